#include "platform/file_io.h"

#include <atomic>
#include <chrono>
#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fs.h"
#include "platform/path_cache.h"
#include "platform/prefault.h"

namespace plat {
namespace {

std::atomic<WriteFault> gFault{WriteFault::None};
std::atomic<unsigned> gTempCounter{0};

bool Injected(WriteFault step) { return gFault.load() == step; }

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The name holds none of the target's name, so no game listing ("*.rpl4*", "*.stg4*") can take a
// temporary file, even one left behind by a crash, for a game file: ".kxtmp-" pid "-" counter.
constexpr char kTempPrefix[] = ".kxtmp-";

// The temporary files this process has made and not yet renamed or removed, so that an end that
// cannot wait for their writers (the display lost while a save syncs) removes them all the same. A
// temporary is made and listed under one hold of the lock, so the end finds every file there is; once
// the end has taken the list, no write makes another.
std::timed_mutex gInFlightLock;
std::vector<std::string> gInFlight;
bool gWritesEnded = false;

int CreateTemp(const std::string& target, std::string& tmpPath) {
  std::size_t slash = target.rfind('/');
  std::string prefix = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  std::lock_guard lk(gInFlightLock);
  if (gWritesEnded) {
    errno = ECANCELED;
    return -1;
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    tmpPath = prefix + kTempPrefix + std::to_string(::getpid()) + "-" + std::to_string(gTempCounter++);
    int fd = ::open(tmpPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      try {
        gInFlight.push_back(tmpPath);
      } catch (...) {
        ::close(fd);
        ::unlink(tmpPath.c_str());
        throw;
      }
    }
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// The temporary has been renamed over its target or removed: no end needs to remove it any more.
void TempDone(const std::string& tmpPath) {
  std::lock_guard lk(gInFlightLock);
  std::erase(gInFlight, tmpPath);
}

bool WriteAll(int fd, const std::uint8_t* p, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

constexpr char kReadOnly[] = "it is read-only";

// A file without its owner's write permission is read-only, as the read-only attribute makes a file
// on Windows: it is not written, not even by a user whom the system would let write it.
bool ReadOnlyMode(const struct stat& st) { return !(st.st_mode & S_IWUSR); }

// Opens with the flags given, never waiting on a FIFO, and keeps the descriptor only for a
// regular file, and for writing only one that is not read-only; otherwise -1 with `why` filled.
int OpenRegular(const std::string& hostPath, int flags, std::string* why) {
  const bool writing = (flags & O_ACCMODE) != O_RDONLY;
  const int fd = ::open(hostPath.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
  if (fd < 0) {
    const int err = errno;
    struct stat st;
    if (why) {
      // O_NOFOLLOW answers ELOOP for a link at the final name; a FIFO without a reader, ENXIO.
      *why = err == ELOOP    ? "it is a symbolic link"
             : err == EISDIR ? "it is a folder"
             : err == ENXIO  ? "it is not a regular file"
             : err == EACCES && writing && ::stat(hostPath.c_str(), &st) == 0 && ReadOnlyMode(st) ? kReadOnly
                                                                                                  : std::strerror(err);
    }
    errno = err;
    return -1;
  }
  struct stat st;
  const bool stated = ::fstat(fd, &st) == 0;
  if (!stated || !S_ISREG(st.st_mode) || (writing && ReadOnlyMode(st))) {
    if (why)
      *why = !stated                ? std::strerror(errno)
             : S_ISDIR(st.st_mode)  ? "it is a folder"
             : !S_ISREG(st.st_mode) ? "it is not a regular file"
                                    : kReadOnly;
    ::close(fd);
    return -1;
  }
  // Regular files never wait; the flag would only confuse a later reader of the descriptor.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// Opens a file for reading: Ok only for a regular file of at most maxBytes (its descriptor in `fd`,
// its size in `size`); the descriptor is closed for anything else. Non-blocking, so that a FIFO in a
// file's place cannot hold the program up in open(); reading a regular file never waits.
ReadStatus OpenForReading(const std::string& hostPath, std::size_t maxBytes, int& fd, std::uint64_t& size) {
  fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return (errno == ENOENT || errno == ENOTDIR) ? ReadStatus::Missing : ReadStatus::Error;
  struct stat st;
  ReadStatus status = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? ReadStatus::Ok : ReadStatus::Error;
  if (status == ReadStatus::Ok && static_cast<std::uint64_t>(st.st_size) > maxBytes) status = ReadStatus::TooLarge;
  if (status != ReadStatus::Ok) {
    ::close(fd);
    fd = -1;
  }
  size = status == ReadStatus::Ok ? static_cast<std::uint64_t>(st.st_size) : 0;
  return status;
}

}  // namespace

void SetWriteFaultForTest(WriteFault fault) { gFault = fault; }

std::FILE* OpenRegularFile(const std::string& hostPath) {
  const int fd = OpenRegular(hostPath, O_RDONLY, nullptr);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, "rb");
  if (!f) ::close(fd);
  return f;
}

std::FILE* OpenRegularFileForAppend(const std::string& hostPath, std::string* why) {
  const int fd = OpenRegular(hostPath, O_WRONLY | O_APPEND | O_CREAT, why);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, "ab");
  if (!f) {
    if (why) *why = std::strerror(errno);
    ::close(fd);
  }
  return f;
}

bool CreateEmptyFile(const std::string& hostPath, std::string* why) {
  // Only a regular file (or nothing) at the name is replaced: a link, a folder or a FIFO there is
  // refused, as appending would refuse it.
  struct stat st;
  if (::lstat(hostPath.c_str(), &st) == 0 && (!S_ISREG(st.st_mode) || ReadOnlyMode(st))) {
    if (why)
      *why = S_ISLNK(st.st_mode)    ? "it is a symbolic link"
             : S_ISDIR(st.st_mode)  ? "it is a folder"
             : !S_ISREG(st.st_mode) ? "it is not a regular file"
                                    : kReadOnly;
    return false;
  }
  // A new file renamed over the old one: emptied in place, a file hard-linked at the name would be
  // emptied wherever else it lives.
  std::string tmp;
  const int fd = CreateTemp(hostPath, tmp);
  if (fd < 0) {
    if (why) *why = std::strerror(errno);
    return false;
  }
  bool ok = ::close(fd) == 0;
  if (!ok && why) *why = std::strerror(errno);
  if (ok && !RenamePath(tmp, hostPath, true)) {
    ok = false;
    if (why) *why = std::strerror(errno);
  }
  if (!ok) ::unlink(tmp.c_str());
  TempDone(tmp);
  if (!ok) return false;
  ForgetParentListing(hostPath);
  return true;
}

bool IsReadOnlyRegularFile(const std::string& hostPath) {
  struct stat st;
  return ::lstat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ReadOnlyMode(st);
}

bool AppendToFile(const std::string& hostPath, const void* data, std::size_t size, bool create, std::string* why) {
  const int fd = OpenRegular(hostPath, O_WRONLY | O_APPEND | O_NOFOLLOW | (create ? O_CREAT : 0), why);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, static_cast<const std::uint8_t*>(data), size);
  if (!ok && why) *why = std::strerror(errno);
  ok = ::close(fd) == 0 && ok;
  if (create) ForgetParentListing(hostPath);
  return ok;
}

ReadStatus ReadWholeFile(const std::string& hostPath, std::vector<std::uint8_t>& out, std::size_t maxBytes) {
  int fd = -1;
  std::uint64_t size = 0;
  if (const ReadStatus s = OpenForReading(hostPath, maxBytes, fd, size); s != ReadStatus::Ok) return s;
  out.clear();
  try {
    out.reserve(static_cast<std::size_t>(size));
  } catch (...) {
    // No memory for the file: the caller hears of it, and the descriptor is not left open.
    ::close(fd);
    throw;
  }
  PrefaultForWrite(out.data(), static_cast<std::size_t>(size));
  std::uint8_t buf[65536];
  ReadStatus status = ReadStatus::Ok;
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      status = ReadStatus::Error;
      break;
    }
    if (n == 0) break;
    // The file may grow while we read it.
    if (out.size() + static_cast<std::size_t>(n) > maxBytes) {
      status = ReadStatus::TooLarge;
      break;
    }
    out.insert(out.end(), buf, buf + n);
  }
  ::close(fd);
  if (status != ReadStatus::Ok) out.clear();
  return status;
}

ReadStatus ReadFileHead(const std::string& hostPath, std::vector<std::uint8_t>& out, std::size_t n,
                        std::size_t maxBytes) {
  out.clear();
  FileReader file;
  if (const ReadStatus s = file.Open(hostPath, maxBytes); s != ReadStatus::Ok) return s;
  out.resize(n);
  const long got = file.ReadAt(0, out.data(), n);
  out.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
  return got < 0 ? ReadStatus::Error : ReadStatus::Ok;
}

FileReader::~FileReader() { Close(); }

FileReader::FileReader(FileReader&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_nSize(other.m_nSize), m_bFailed(other.m_bFailed) {}

FileReader& FileReader::operator=(FileReader&& other) noexcept {
  if (this != &other) {
    Close();
    m_fd = std::exchange(other.m_fd, -1);
    m_nSize = other.m_nSize;
    m_bFailed = other.m_bFailed;
  }
  return *this;
}

void FileReader::Close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

ReadStatus FileReader::Open(const std::string& hostPath, std::size_t maxBytes) {
  Close();
  m_bFailed = false;
  return OpenForReading(hostPath, maxBytes, m_fd, m_nSize);
}

long FileReader::ReadAt(std::uint64_t offset, void* out, std::size_t n) {
  if (m_fd < 0) {
    errno = EBADF;
    m_bFailed = true;
    return -1;
  }
  if (offset >= m_nSize) return 0;
  n = static_cast<std::size_t>(std::min<std::uint64_t>({n, LONG_MAX, m_nSize - offset}));
  std::size_t got = 0;
  while (got < n) {
    const ssize_t r = ::pread(m_fd, static_cast<std::uint8_t*>(out) + got, n - got, static_cast<off_t>(offset + got));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      m_bFailed = true;
      return -1;
    }
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  return static_cast<long>(got);
}

bool WriteFileAtomic(const std::string& hostPath, const void* data, std::size_t size) {
  return WriteFileAtomic(hostPath, data, size, AtomicWriteOptions{});
}

namespace {
// No pid is larger (the kernel's own limit, PID_MAX_LIMIT).
constexpr long kMaxPid = 4194304;

// The pid of a temporary file's name, or -1 for a name the writer does not make.
long TempOwnerPid(const std::string& name) {
  const std::size_t prefix = sizeof kTempPrefix - 1;
  if (name.compare(0, prefix, kTempPrefix) != 0) return -1;
  const std::size_t dash = name.find('-', prefix);
  auto digits = [&](std::size_t from, std::size_t to) {
    if (from >= to || to - from > 18) return false;
    for (std::size_t i = from; i < to; ++i)
      if (name[i] < '0' || name[i] > '9') return false;
    return true;
  };
  if (dash == std::string::npos || !digits(prefix, dash) || !digits(dash + 1, name.size())) return -1;
  return std::stol(name.substr(prefix, dash - prefix));
}
}  // namespace

int RemoveStaleTemporaries(const std::string& hostFolder) {
  std::vector<DirEntry> entries;
  if (!ListDirectory(hostFolder, entries)) return 0;
  const std::string prefix = hostFolder.empty() ? "" : hostFolder + "/";
  int removed = 0;
  for (const DirEntry& e : entries) {
    const long pid = TempOwnerPid(e.name);
    // A process that runs (this one too) may be writing it now; a pid beyond what the kernel gives is
    // no process, and none is 0.
    if (pid < 1 || (pid <= kMaxPid && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM))) continue;
    const std::string path = prefix + e.name;
    struct stat st;
    // Not through a link, and never another user's (whose own instance may be writing it now).
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) continue;
    if (::unlink(path.c_str()) == 0) ++removed;
  }
  if (removed) ForgetParentListing(prefix + ".");
  return removed;
}

bool WriteFileAtomic(const std::string& hostPath, const void* data, std::size_t size,
                     const AtomicWriteOptions& options) {
  struct stat old;
  bool existed = ::stat(hostPath.c_str(), &old) == 0;
  const bool writable = (old.st_mode & S_IWUSR) || options.replaceReadOnly;
  if (existed && (options.noReplace || !S_ISREG(old.st_mode) || !writable)) return false;

  std::string tmp;
  int fd = Injected(WriteFault::Create) ? -1 : CreateTemp(hostPath, tmp);
  if (fd < 0) return false;
  bool ok = !Injected(WriteFault::Write) && WriteAll(fd, static_cast<const std::uint8_t*>(data), size);
  // Keep the permissions of the file we replace, as rewriting a file in place would.
  if (ok && existed) ok = ::fchmod(fd, old.st_mode & 07777) == 0;
  if (ok && options.readOnly) {
    struct stat now;
    ok = ::fstat(fd, &now) == 0 && ::fchmod(fd, now.st_mode & 07777 & ~static_cast<mode_t>(0222)) == 0;
  }
  ok = ok && !Injected(WriteFault::Sync) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = !Injected(WriteFault::Rename) && RenamePath(tmp, hostPath, !options.noReplace);
  if (!ok) ::unlink(tmp.c_str());
  TempDone(tmp);
  if (!ok) return false;
  ForgetParentListing(hostPath);
  // The data is safe once the rename is; a folder that cannot be synced does not undo the write.
  SyncDirectory(FolderOf(hostPath));
  return true;
}

int EndWritesRemovingTemporaries() {
  // A writer holds the lock only while it makes a file; one stuck there (a file system that does not
  // answer) is not waited for long.
  std::unique_lock lk(gInFlightLock, std::defer_lock);
  if (!lk.try_lock_for(std::chrono::milliseconds(200))) return 0;
  gWritesEnded = true;
  int removed = 0;
  for (const std::string& tmp : gInFlight)
    if (::unlink(tmp.c_str()) == 0) ++removed;
  gInFlight.clear();
  return removed;
}

}  // namespace plat
