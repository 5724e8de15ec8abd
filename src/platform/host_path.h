// Turns a game path (Shift-JIS bytes, backslashes, relative to the game folder) into a host path.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plat {

// The host path of an existing file or folder, matching components case-insensitively when the exact
// name is missing. For a path that does not exist, the path a new file of that name should get.
//
// Components are split at '/' and at a 0x5C that is not the trail byte of a double-byte character.
// Each is looked up as its UTF-8 form, then case-insensitively against the folder's names seen as
// CP932 (ASCII letters folded, trail bytes never), then as its raw bytes. From the first component
// that does not exist on, the UTF-8 forms are used, so new files get UTF-8 names.
// "." is dropped and ".." removes the previous component, as Windows reads paths; a leading ".."
// stays and reaches the parent folder. Trailing dots and blanks of a component are dropped, as
// Windows drops them. The path ends at an embedded NUL. A path starting with a separator is absolute;
// an absolute path that is valid UTF-8 and holds no backslash is a host path and passes unchanged.
std::string HostPath(std::string_view gamePath);

// The components of a game path after the rules above (CP932 bytes), and whether it was absolute.
std::vector<std::string> SplitGamePath(std::string_view gamePath, bool* absolute = nullptr);

// Folds ASCII letters to upper case, leaving both bytes of every double-byte character as they are.
// Upper case, because Windows sorts names by their upper-case forms ("A" < "_" < "b").
std::string FoldCp932(std::string_view s);

// A folder entry with both its host name and its CP932 form.
struct NamedEntry {
  std::string hostName;
  std::string cp932;
  bool isDirectory = false;  // symbolic links count as files
};
// The entries of a folder in the order Windows lists them: by the CP932 names with ASCII letters
// folded (ties by the bytes). False when the folder cannot be read.
bool ListDirectorySorted(const std::string& hostFolder, std::vector<NamedEntry>& out);

// The CP932 form of a host file name: converted when it is UTF-8 with a CP932 form, else its raw bytes.
std::string HostNameToCp932(const std::string& hostName);

}  // namespace plat
