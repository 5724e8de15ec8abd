/*
 * Wraps POSIX and Linux file calls on host paths for the rest of the program, turning their
 * results into a bool plus an out parameter, or a string that is empty when there is nothing to
 * report. The calls here that create, remove or rename an entry also drop the cached listing of
 * its parent folder, which the path lookup would otherwise go on using. File times pass through
 * UnixNanosToFileTime on the way in and FileTimeToLocal on the way out, both shifted by the same
 * epoch distance. Nothing is kept between calls.
 */
#include "platform/fs.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "platform/path_cache.h"

namespace plat {

namespace {
// Seconds between 1601-01-01 and 1970-01-01.
constexpr std::int64_t kEpochDelta = 11644473600LL;

// The path with every link, "." and ".." resolved; "" when it cannot be.
std::string RealPath(const std::string& hostPath) {
  // Given a null buffer, realpath allocates the result itself, so it is copied and then freed
  // here.
  char* real = ::realpath(hostPath.c_str(), nullptr);
  if (!real) return {};
  std::string out = real;
  std::free(real);
  return out;
}
}  // namespace

// stat follows links, so a link whose target is gone counts as missing.
bool PathExists(const std::string& hostPath) {
  struct stat st;
  return ::stat(hostPath.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& hostPath) {
  struct stat st;
  return ::stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegularFile(const std::string& hostPath) {
  struct stat st;
  return ::stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Drops what is left below 100 ns and gives 0 for times before 1601, which an unsigned count
// cannot hold. Example: seconds 0 and nanos 250 give 11644473600 * 10000000 + 2 =
// 116444736000000002.
std::uint64_t UnixNanosToFileTime(std::int64_t seconds, std::int64_t nanos) {
  std::int64_t s = seconds + kEpochDelta;
  if (s < 0) return 0;
  return static_cast<std::uint64_t>(s) * 10000000u + static_cast<std::uint64_t>(nanos / 100);
}

bool GetFileTimes(const std::string& hostPath, FileTimes& out) {
  // Non-blocking: a FIFO in a file's place must not hold the caller up in open().
  int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  struct statx sx;
  // Asks about the open descriptor, not the path again, so the type check and the times belong to
  // one and the same file even if the name is replaced meanwhile.
  bool ok = ::statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &sx) == 0 && S_ISREG(sx.stx_mode);
  ::close(fd);
  if (!ok) return false;
  out.lastAccess = UnixNanosToFileTime(sx.stx_atime.tv_sec, sx.stx_atime.tv_nsec);
  out.lastWrite = UnixNanosToFileTime(sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec);
  // The birth time field means something only when the returned mask has its bit; asking for it
  // does not guarantee it.
  out.creation = (sx.stx_mask & STATX_BTIME) ? UnixNanosToFileTime(sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec)
                                             : out.lastWrite;
  return true;
}

bool GetFileIdentity(const std::string& hostPath, FileIdentity& out) {
  struct stat st;
  if (::stat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  out.device = static_cast<std::uint64_t>(st.st_dev);
  out.inode = static_cast<std::uint64_t>(st.st_ino);
  out.size = static_cast<std::uint64_t>(st.st_size);
  // Seconds and nanoseconds joined into one number, so that two changes within the same second
  // still differ where the file system's clock is fine enough.
  out.changedNanos = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return true;
}

bool FileTimeToLocal(std::uint64_t fileTime, LocalTimeFields& out) {
  // Signed before the subtraction, since times before 1970 come out negative: file time 0 gives
  // -11644473600.
  std::time_t t = static_cast<std::time_t>(static_cast<std::int64_t>(fileTime / 10000000u) - kEpochDelta);
  struct tm tm;
  if (!::localtime_r(&t, &tm)) return false;
  // struct tm counts years from 1900 and months from 0, so 125 and 0 become 2025 and 1.
  out = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
  return true;
}

bool ListDirectory(const std::string& hostPath, std::vector<DirEntry>& out) {
  DIR* d = ::opendir(hostPath.empty() ? "." : hostPath.c_str());
  if (!d) return false;
  // Cleared only once the folder is open; on failure the caller's list stays as it was.
  out.clear();
  int dfd = ::dirfd(d);
  while (struct dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    bool dir = e->d_type == DT_DIR;
    // Some file systems leave the type out of the entry. The extra look must not follow links, or
    // a link to a folder would count as a folder here and as a file elsewhere.
    if (e->d_type == DT_UNKNOWN) {
      struct stat st;
      dir = ::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
    }
    out.push_back({std::move(name), dir});
  }
  ::closedir(d);
  return true;
}

bool RemoveFile(const std::string& hostPath) {
  bool ok = ::unlink(hostPath.c_str()) == 0;
  if (ok) ForgetParentListing(hostPath);
  return ok;
}

bool RemoveDirectory(const std::string& hostPath) {
  bool ok = ::rmdir(hostPath.c_str()) == 0;
  if (ok) ForgetParentListing(hostPath);
  return ok;
}

bool MakeDirectory(const std::string& hostPath) {
  bool ok = ::mkdir(hostPath.c_str(), 0777) == 0;
  if (ok) ForgetParentListing(hostPath);
  return ok;
}

bool RenamePath(const std::string& from, const std::string& to, bool replace) {
  int r = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), replace ? 0u : RENAME_NOREPLACE);
  // EINVAL comes from a file system that lacks the flag, ENOSYS from a kernel that lacks the call.
  // Other errors, such as an existing target, are final.
  if (r != 0 && !replace && (errno == EINVAL || errno == ENOSYS)) {
    // File systems without no-replace renames: a hard link fails on an existing target just the same.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    r = ::unlink(from.c_str());
  }
  // Done even when r reports failure: if the link was made but the old name could not be removed,
  // the target's folder has a new entry all the same.
  ForgetParentListing(from);
  ForgetParentListing(to);
  return r == 0;
}

bool SetReadOnly(const std::string& hostPath, bool readOnly) {
  struct stat st;
  if (::stat(hostPath.c_str(), &st) != 0) return false;
  // Keeps the permission, set-id and sticky bits and drops the file type, which is no part of what
  // chmod sets.
  mode_t m = st.st_mode & 07777;
  // Clearing takes every write bit, setting gives back the owner's alone: 0664 becomes 0444, and
  // then 0644.
  m = readOnly ? (m & ~static_cast<mode_t>(0222)) : (m | S_IWUSR);
  return ::chmod(hostPath.c_str(), m) == 0;
}

bool IsReadOnly(const std::string& hostPath) {
  struct stat st;
  return ::stat(hostPath.c_str(), &st) == 0 && !(st.st_mode & S_IWUSR);
}

bool DiskFreeBytes(const std::string& hostPath, std::uint64_t& out) {
  struct statvfs vs;
  if (::statvfs(hostPath.empty() ? "." : hostPath.c_str(), &vs) != 0) return false;
  // f_bavail leaves out blocks reserved for the superuser and counts in units of f_frsize; widened
  // first so that the product is made in 64 bits.
  out = static_cast<std::uint64_t>(vs.f_bavail) * vs.f_frsize;
  return true;
}

bool GetCurrentDir(std::string& out) {
  std::string buf(256, '\0');
  for (;;) {
    if (::getcwd(buf.data(), buf.size())) {
      buf.resize(std::char_traits<char>::length(buf.c_str()));
      out = std::move(buf);
      return true;
    }
    // Only a buffer that is too small is worth another try. The size doubles from 256 bytes, and
    // the last attempt is made with 2 MiB.
    if (errno != ERANGE || buf.size() > (1u << 20)) return false;
    buf.resize(buf.size() * 2);
  }
}

bool SyncDirectory(const std::string& hostPath) {
  int fd = ::open(hostPath.empty() ? "." : hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0 || errno == EINVAL;  // some file systems cannot sync folders
  ::close(fd);
  return ok;
}

// Walks the path one component at a time, testing each prefix with lstat, and for a link finds the
// real folder that holds it. With /game as the current folder and data/save a link, "data/save/x"
// stops at "save": its holder "data/" is really /game/data, so the result is "data/save".
std::string LinkedFolderOnPath(const std::string& hostPath, bool wholePath) {
  if (hostPath.empty()) return {};
  // The folder a link sits in is judged by where it really is: an absolute path, one through ".." or
  // one that reaches the current folder through a link outside it lands in the same folders.
  const std::string here = RealPath(".");
  if (here.empty()) return {};
  // The closing slash keeps a sibling such as /game2 from passing as a folder inside /game; the
  // root already ends in one.
  const std::string inside = here == "/" ? here : here + "/";
  for (std::size_t at = hostPath[0] == '/' ? 1 : 0; at < hostPath.size();) {
    std::size_t slash = hostPath.find('/', at);
    if (slash == std::string::npos) {
      if (!wholePath) break;
      slash = hostPath.size();
    }
    const std::string_view part = std::string_view(hostPath).substr(at, slash - at);
    at = slash + 1;
    struct stat st;
    // "." and ".." are never links themselves; what they do to the position is settled when the
    // holder is resolved below.
    if (part.empty() || part == "." || part == ".." || ::lstat(hostPath.substr(0, slash).c_str(), &st) != 0 ||
        !S_ISLNK(st.st_mode))
      continue;
    // A link outside the current folder is where its user put the path; one inside leads out of it.
    const std::string holder = hostPath.substr(0, slash - part.size());
    const std::string where = RealPath(holder.empty() ? "." : holder);
    if (where == here) return std::string(part);
    if (where.compare(0, inside.size(), inside) == 0) return where.substr(inside.size()) + "/" + std::string(part);
  }
  return {};
}

}  // namespace plat
