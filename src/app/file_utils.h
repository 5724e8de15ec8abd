// Files and folders named by the program's paths (CP932, backslashes), resolved on the host.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/messages.h"

// A file time as Windows keeps it: 100-nanosecond ticks since 1601-01-01 UTC, split in two halves.
struct FILETIME {
  std::uint32_t dwLowDateTime = 0;
  std::uint32_t dwHighDateTime = 0;
};
std::uint64_t FileTimeToU64(const FILETIME& ft);

bool FileExists(std::string_view path);
// Opens the file for reading and reads its times (any pointer may be null); 0 when it cannot be opened.
int GetFileTimes(std::string_view path, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite);

// Deletes a folder tree. The first failure stops the walk and gives 0; an empty or missing folder
// gives 0 and is left alone. Symbolic links are removed, never followed.
int DeleteDirectory(std::string_view path);

// Appends the path (folder + name) of every entry matching "*." + extension (the extension may hold
// '*' and '?'), compared without regard to ASCII case. The entries come sorted as Windows lists them:
// by the CP932 names with ASCII letters folded. 0 (the list unchanged) when nothing matches.
int ListFiles(std::vector<std::string>& list, std::string_view folder, std::string_view extension);

// The newest numbered file "<base>_NNN" where base is path with its extension replaced by the given
// one (cut when it is null or empty): the highest NNN from 999 down to 000 that exists, in out (1);
// 0 when none exists.
int FindLastNumberedFile(std::string& out, std::string_view path, const char* extension);
inline int FindLastNumberedFileStr(std::string& out, std::string_view path, const char* extension) {
  return FindLastNumberedFile(out, path, extension);
}

// Opens the folder that holds path in the desktop's file manager. False when it could not be started.
bool OpenExplorerSelect(std::string_view path, HWND owner);
