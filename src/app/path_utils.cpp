/*
 * Edits CP932 paths as byte strings and converts them between relative and absolute form against
 * the current folder. Searches for the last separator share one forward scan that steps over
 * double-byte characters. Both conversions split paths into components, work on those lists and
 * join them again with backslashes, and they assign the caller's string only once the result is
 * complete.
 */
#include "app/path_utils.h"

#include <vector>

#include "platform/fs.h"
#include "platform/host_path.h"
#include "platform/text_codec.h"

namespace {

bool IsSep(char c) { return c == '\\' || c == '/'; }

// The current folder in the program's form: CP932 components (raw bytes where a name has none).
bool CurrentDirComponents(std::vector<std::string>& out) {
  std::string cwd;
  // Without a leading '/' this fails before out is touched, because the loop starts at index 1,
  // just past that slash.
  if (!plat::GetCurrentDir(cwd) || cwd.empty() || cwd[0] != '/') return false;
  out.clear();
  std::size_t start = 1;
  while (start <= cwd.size()) {
    std::size_t slash = cwd.find('/', start);
    if (slash == std::string::npos) slash = cwd.size();
    if (slash > start) out.push_back(plat::HostNameToCp932(cwd.substr(start, slash - start)));
    start = slash + 1;
  }
  return true;
}

std::string JoinBackslash(const std::vector<std::string>& parts, std::size_t from) {
  std::string s;
  for (std::size_t i = from; i < parts.size(); ++i) {
    if (i > from) s += '\\';
    s += parts[i];
  }
  return s;
}

}  // namespace

std::size_t FindLastSeparator(std::string_view s, std::size_t end) {
  if (end > s.size()) end = s.size();
  std::size_t found = std::string_view::npos;
  // Forward from the first byte: seen from the end, a 0x5C could be a separator or a trail byte,
  // and only the bytes before it decide.
  for (std::size_t i = 0; i < end; ++i) {
    if (plat::IsCp932PairAt(s, i)) ++i;
    else if (IsSep(s[i])) found = i;
  }
  return found;
}

bool EndsWithSeparator(std::string_view s) { return !s.empty() && FindLastSeparator(s) == s.size() - 1; }

void PathStripDir(std::string& path) {
  if (path.empty()) return;
  std::size_t sep = FindLastSeparator(path, path.size() - 1);
  if (sep != std::string::npos) path.erase(0, sep + 1);
}

void PathRemoveFileName(std::string& path) {
  std::size_t sep = FindLastSeparator(path);
  path.resize(sep == std::string::npos ? 0 : sep + 1);
}

int ReplaceExtension(std::string& out, std::string_view path, const char* extension) {
  // A copy, because CutExtension passes one string as both path and out. The byte search cannot
  // hit half a character: CP932 trail bytes start at 0x40, above '.' (0x2E).
  std::string s(path);
  std::size_t dot = s.rfind('.');
  if (dot == std::string::npos) {
    out = std::move(s);
    return 0;
  }
  if (extension) s.replace(dot + 1, std::string::npos, extension);
  else s.resize(dot);
  out = std::move(s);
  return 1;
}

int CutExtension(std::string& path) { return ReplaceExtension(path, path, nullptr); }

int GetExtension(std::string& out, std::string_view name) {
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return 0;
  out = name.substr(dot + 1);
  return 1;
}

int MakeNumberedName(std::string& out, std::string_view name, int n) {
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || name.size() - dot - 1 > kMaxNumberedExtension) return 0;
  out = std::string(name.substr(0, dot)) + " (" + std::to_string(n) + ")." + std::string(name.substr(dot + 1));
  return 1;
}

bool IsRelativePath(std::string_view path) {
  if (!path.empty() && IsSep(path[0])) return false;
  bool drive = path.size() >= 2 && path[1] == ':' &&
               ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  return !drive;
}

int MakeAbsolutePath(std::string& path) {
  if (!IsRelativePath(path)) return 1;
  std::vector<std::string> cwd;
  if (!CurrentDirComponents(cwd)) return 0;
  std::string full = "\\" + JoinBackslash(cwd, 0) + "\\" + path;
  std::vector<std::string> parts = plat::SplitGamePath(full);
  std::string out = "\\" + JoinBackslash(parts, 0);
  // Joining leaves no trailing separator, so it is put back, except on the bare root, which
  // already is one.
  if (EndsWithSeparator(path) && out.size() > 1) out += '\\';
  path = std::move(out);
  return 1;
}

int MakeRelativePath(std::string& path, int strip) {
  if (IsRelativePath(path)) return 1;
  // Paths on a drive letter come from another machine; nothing here leads to them.
  if (!IsSep(path[0])) return 0;
  std::vector<std::string> from;
  if (!CurrentDirComponents(from)) return 0;
  std::vector<std::string> to = plat::SplitGamePath(path);
  std::size_t common = 0;
  // From \home\game, \home\other\x shares one component and becomes ..\other\x, while \home\game\x
  // shares both and becomes .\x.
  while (common < from.size() && common < to.size() && plat::FoldCp932(from[common]) == plat::FoldCp932(to[common]))
    ++common;
  std::string out;
  if (common == from.size()) {
    out = ".\\";
  } else {
    for (std::size_t i = common; i < from.size(); ++i) out += "..\\";
  }
  out += JoinBackslash(to, common);
  if (out.size() > 2 && EndsWithSeparator(path) && !EndsWithSeparator(out)) out += '\\';
  if (strip && out.compare(0, 2, ".\\") == 0) out.erase(0, 2);
  path = std::move(out);
  return 1;
}

std::string ShownPath(const std::string& path) {
  std::string inside = path;
  if (IsRelativePath(path) || !MakeRelativePath(inside, 1) || inside.empty() || inside.compare(0, 3, "..\\") == 0)
    return path;
  return inside;
}
