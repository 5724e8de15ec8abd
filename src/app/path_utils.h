// Paths as the program keeps them: Shift-JIS bytes with backslashes ('/' also separates), relative
// to the game folder. A 0x5C that is the trail byte of a double-byte character is no separator.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The position of the last separator in s[0, end), or npos.
std::size_t FindLastSeparator(std::string_view s, std::size_t end = std::string_view::npos);
// True when the path ends with a separator (a trail byte 0x5C does not count).
bool EndsWithSeparator(std::string_view s);

// Keeps only the part after the last separator, searched over all characters but the last.
void PathStripDir(std::string& path);
inline void PathStripDirStr(std::string& path) { PathStripDir(path); }
// Removes everything after the last separator, keeping it; a path without one becomes "".
void PathRemoveFileName(std::string& path);

// Copies path to out and, at the last '.' of the whole text (folders included), replaces what follows
// by extension, or with none (nullptr) removes the dot and what follows. 0 and the plain copy when
// there is no dot.
int ReplaceExtension(std::string& out, std::string_view path, const char* extension);
// Removes the extension and its dot; 0 when there is none.
int CutExtension(std::string& path);
inline int CutExtensionStr(std::string& path) { return CutExtension(path); }
// The text after the last '.'; 0 (out unchanged) when there is none.
int GetExtension(std::string& out, std::string_view name);

// "%s (%d).%s" from the name without its extension, n and the extension. 0 when the name has no
// extension or the extension is longer than 29 characters.
inline constexpr std::size_t kMaxNumberedExtension = 29;
int MakeNumberedName(std::string& out, std::string_view name, int n);

// Whether Windows would take the path as relative (no leading separator, no drive letter).
bool IsRelativePath(std::string_view path);
// Relative to the current folder; with strip a leading ".\" is removed. An already relative path is
// kept (1); 0 when the current folder cannot be read or no relative path leads there.
int MakeRelativePath(std::string& path, int strip);
inline int MakeRelativePathStr(std::string& path, int strip) { return MakeRelativePath(path, strip); }
// The full path from the current folder ("\" + folders, backslashes, "." and ".." resolved). An
// absolute path is kept (1); 0 when the current folder cannot be read.
int MakeAbsolutePath(std::string& path);
inline int MakeAbsolutePathStr(std::string& path) { return MakeAbsolutePath(path); }
// A file's path as the player names it to the user (the report, stderr, boxes): relative to the game
// folder (the current folder) when it lies in it, as the game names its own files
// (user_data\rpl4\NAME); a path leading elsewhere stays as it is.
std::string ShownPath(const std::string& path);
