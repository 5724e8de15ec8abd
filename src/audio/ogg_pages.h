// A look at an Ogg file's page structure, apart from decoding it: whether the stream ends as a
// writer ends it, so that a file cut short (or damaged at its end) can be named in the report.
#pragma once

#include <cstddef>
#include <cstdint>

// The bytes at the end of a file that the check below looks at: a page is at most its header (27
// bytes), 255 lacing values and 255 x 255 bytes of body, and a capture pattern may start just before.
inline constexpr std::size_t kOggEndBytes = 27 + 255 + 255 * 255 + 4;

// True when the file's last whole page (its checksum right) marks the end of the stream and nothing
// of a page follows it cut short. `data` may be the file's last kOggEndBytes bytes alone: the answer
// is the same.
bool OggEndsCleanly(const std::uint8_t* data, std::size_t size);

// Where the last whole page (its checksum right) that starts in data[0, starts) ends; 0 when there is
// none. Pages may run on past `starts`, up to `size`.
std::size_t OggLastPageEnd(const std::uint8_t* data, std::size_t size, std::size_t starts);
