// Whole-file reads and crash-safe writes on host paths (already resolved, UTF-8).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

enum class ReadStatus { Ok, Missing, Error, TooLarge };

// Reads the whole file into memory. Files larger than maxBytes are refused with TooLarge.
ReadStatus ReadWholeFile(const std::string& hostPath, std::vector<std::uint8_t>& out,
                         std::size_t maxBytes = std::size_t{1} << 30);

// Writes to a temporary file in the target's folder, flushes, syncs and renames it over the target.
// On any failure the previous file is left as it was and false is returned.
bool WriteFileAtomic(const std::string& hostPath, const void* data, std::size_t size);

}  // namespace plat
