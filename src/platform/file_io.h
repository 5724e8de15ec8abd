// Whole-file reads and crash-safe writes on host paths (already resolved by HostPath).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

enum class ReadStatus { Ok, Missing, Error, TooLarge };

// Reads the whole file into memory. Files larger than maxBytes are refused with TooLarge.
ReadStatus ReadWholeFile(const std::string& hostPath, std::vector<std::uint8_t>& out,
                         std::size_t maxBytes = std::size_t{1} << 30);

struct AtomicWriteOptions {
  bool noReplace = false;  // fail when the target exists (replay files are never overwritten)
  bool readOnly = false;   // the finished file gets the read-only attribute
};

// Writes to a temporary file in the target's folder, flushes, syncs and renames it over the target.
// On any failure the previous file is left as it was, the temporary file is removed and false is
// returned. A read-only target is refused, as Windows refuses to open one for writing.
bool WriteFileAtomic(const std::string& hostPath, const void* data, std::size_t size);
bool WriteFileAtomic(const std::string& hostPath, const void* data, std::size_t size,
                     const AtomicWriteOptions& options);

// Tests make one step of the next atomic writes fail, to show that the old file survives.
enum class WriteFault { None, Create, Write, Sync, Rename };
void SetWriteFaultForTest(WriteFault fault);

}  // namespace plat
