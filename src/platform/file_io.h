// Whole-file reads, reads at any offset of a file kept open, and crash-safe writes on host paths
// (already resolved by HostPath).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace plat {

enum class ReadStatus { Ok, Missing, Error, TooLarge };

// Reads the whole file into memory. Files larger than maxBytes are refused with TooLarge; anything
// but a regular file (a folder, a FIFO, a device) is an Error, found without waiting on it.
ReadStatus ReadWholeFile(const std::string& hostPath, std::vector<std::uint8_t>& out,
                         std::size_t maxBytes = std::size_t{1} << 30);

// A regular file kept open for reads at any offset, as a decoder reads its stream while it plays. No
// read moves a shared position, so the bytes read do not depend on the thread that reads. The file
// stays the one opened: renamed over or removed meanwhile, it reads on as it was; rewritten in place,
// it reads as it now is.
class FileReader {
 public:
  FileReader() = default;
  ~FileReader();
  FileReader(FileReader&& other) noexcept;
  FileReader& operator=(FileReader&& other) noexcept;

  // What ReadWholeFile would answer, without reading anything: Missing, Error (anything but a regular
  // file, found without waiting on it), TooLarge (larger than maxBytes) or Ok.
  ReadStatus Open(const std::string& hostPath, std::size_t maxBytes);
  // The size at the open, or where Clip put the end. Nothing beyond it is read, not even bytes the
  // file gained since.
  std::uint64_t Size() const { return m_nSize; }
  // From now on the file reads as if it ended at `end` (when that is before its end).
  void Clip(std::uint64_t end) { m_nSize = std::min(m_nSize, end); }
  // Up to n bytes from `offset`, fewer only at the end; -1 on a read error, with errno set.
  long ReadAt(std::uint64_t offset, void* out, std::size_t n);
  // Whether a read has failed since the open.
  bool Failed() const { return m_bFailed; }

 private:
  void Close();

  int m_fd = -1;
  std::uint64_t m_nSize = 0;
  bool m_bFailed = false;
};

// Opens a regular file for reading as a binary stdio stream; null for anything else (a folder, a
// FIFO, a device), found without waiting on it, and for a file that cannot be opened.
std::FILE* OpenRegularFile(const std::string& hostPath);

// Opens a regular file for appending as a binary stdio stream, creating it when missing; null, with
// the reason in `why`, for a read-only file and anything else (a folder, a FIFO, a device), found
// without waiting on it.
std::FILE* OpenRegularFileForAppend(const std::string& hostPath, std::string* why = nullptr);

// Text files written in place, line by line (the report and the debug log): only into a regular
// file that is not read-only (its owner may not write it), never through a symbolic link at the final
// name, and never waiting on a FIFO. On failure `why`, when given, says what stands in the way ("it is
// a symbolic link", "it is a folder", "it is read-only", ...).
// Starts the file empty: a new empty file takes the name, replacing the regular file that was there
// (never emptying it in place, so a file hard-linked at the name keeps its bytes elsewhere). A
// read-only file is never replaced.
bool CreateEmptyFile(const std::string& hostPath, std::string* why = nullptr);
// Whether the name itself (not a link there) holds a regular file that is read-only.
bool IsReadOnlyRegularFile(const std::string& hostPath);
// Up to n bytes from the start of a regular file (fewer when it is shorter). A file larger than
// maxBytes is refused with TooLarge, as ReadWholeFile refuses it.
ReadStatus ReadFileHead(const std::string& hostPath, std::vector<std::uint8_t>& out, std::size_t n,
                        std::size_t maxBytes = SIZE_MAX);
// Appends the bytes; with `create`, a missing file is made first, else a missing file fails.
bool AppendToFile(const std::string& hostPath, const void* data, std::size_t size, bool create,
                  std::string* why = nullptr);

struct AtomicWriteOptions {
  bool noReplace = false;  // fail when the target exists (replay files are never overwritten)
  bool readOnly = false;   // the finished file gets the read-only attribute
  // A read-only target is replaced as well: its user said so (the save chooser asked first).
  bool replaceReadOnly = false;
};

// Writes to a temporary file in the target's folder, flushes, syncs and renames it over the target.
// On any failure the previous file is left as it was, the temporary file is removed and false is
// returned. A read-only target is refused, as Windows refuses to open one for writing, unless the
// options say its user chose to replace it.
bool WriteFileAtomic(const std::string& hostPath, const void* data, std::size_t size);
bool WriteFileAtomic(const std::string& hostPath, const void* data, std::size_t size,
                     const AtomicWriteOptions& options);

// Removes what atomic writes of earlier runs left in the folder when they were cut off (a crash, a
// kill, a power cut): regular files of this user named as the writer names its temporary files by
// a process that no longer runs, never through a link. Only while no other instance can be writing
// there, that is while the game folder's lock is held. Returns how many were removed.
int RemoveStaleTemporaries(const std::string& hostFolder);

// For an end that cannot wait for the writes under way (the display lost while a save syncs): removes
// the temporary file of every atomic write not yet finished, and refuses every write from now on (the
// previous files stay as they were). Returns how many were removed.
int EndWritesRemovingTemporaries();

// Tests make one step of the next atomic writes fail, to show that the old file survives.
enum class WriteFault { None, Create, Write, Sync, Rename };
void SetWriteFaultForTest(WriteFault fault);

}  // namespace plat
