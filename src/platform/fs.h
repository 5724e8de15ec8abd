// Small file-system calls on host paths (already resolved by HostPath).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

bool PathExists(const std::string& hostPath);  // file, folder or anything else; symbolic links followed
bool IsDirectory(const std::string& hostPath);
bool IsRegularFile(const std::string& hostPath);

// File times as Windows keeps them: 100-nanosecond ticks since 1601-01-01 UTC.
struct FileTimes {
  std::uint64_t creation = 0;  // birth time when the file system records it, else the last write
  std::uint64_t lastAccess = 0;
  std::uint64_t lastWrite = 0;
};
// Opens the file for reading (anything but a regular file is refused, without waiting on it) and
// reads its times.
bool GetFileTimes(const std::string& hostPath, FileTimes& out);
std::uint64_t UnixNanosToFileTime(std::int64_t seconds, std::int64_t nanos);

// What tells a file from itself changed: another file put in its place, or any write to it (the
// change time, which no caller can set back), gives another identity.
struct FileIdentity {
  std::uint64_t device = 0, inode = 0, size = 0;
  std::int64_t changedNanos = 0;
  bool operator==(const FileIdentity&) const = default;
};
// False for anything but a regular file.
bool GetFileIdentity(const std::string& hostPath, FileIdentity& out);

// Local calendar fields of a file time (the host's time zone).
struct LocalTimeFields {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
bool FileTimeToLocal(std::uint64_t fileTime, LocalTimeFields& out);

struct DirEntry {
  std::string name;          // as the host stores it (normally UTF-8)
  bool isDirectory = false;  // a symbolic link counts as a file, so tree walks never follow one
};
// The entries of a folder except "." and "..", in the host's order. False when it cannot be read.
bool ListDirectory(const std::string& hostPath, std::vector<DirEntry>& out);

bool RemoveFile(const std::string& hostPath);
bool RemoveDirectory(const std::string& hostPath);  // empty folders only
bool MakeDirectory(const std::string& hostPath);    // false when it exists already, as on Windows
// Moves a file or folder. Without replace an existing target makes it fail (checked atomically).
bool RenamePath(const std::string& from, const std::string& to, bool replace);
// Read-only is the missing owner write bit (the Windows attribute); setting it clears every write bit.
bool SetReadOnly(const std::string& hostPath, bool readOnly);
bool IsReadOnly(const std::string& hostPath);
// Bytes available to the caller on the file system that holds the path.
bool DiskFreeBytes(const std::string& hostPath, std::uint64_t& out);
bool GetCurrentDir(std::string& out);
// Makes a newly created or renamed entry of the folder durable.
bool SyncDirectory(const std::string& hostPath);
// The first folder on the path that is a symbolic link inside the current folder (in it or in a folder
// below it, wherever the path comes from: relative, absolute, through ".." or through a link outside),
// as its path from the current folder; "" when there is none. Links outside the current folder do not
// count. With wholePath the path's last component counts too (a folder the caller works in); else only
// the folders that hold it.
std::string LinkedFolderOnPath(const std::string& hostPath, bool wholePath);

}  // namespace plat
