// A look at an Ogg file's page structure, apart from decoding it: whether the stream ends as a
// writer ends it, so that a file cut short (or damaged at its end) can be named in the report.
#pragma once

#include <cstddef>
#include <cstdint>

// True when the file's last whole page (its checksum right) marks the end of the stream and nothing
// of a page follows it cut short.
bool OggEndsCleanly(const std::uint8_t* data, std::size_t size);
