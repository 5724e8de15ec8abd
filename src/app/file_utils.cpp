/*
 * Finds, lists and deletes files by the program's own paths, which are turned into host paths
 * before the platform layer sees them. Searches share one sorted listing, compare folded CP932
 * names and give back paths in the program's form. Deleting a tree stays on host names once its
 * top folder is resolved.
 */
#include "app/file_utils.h"

#include <algorithm>

#include "app/path_utils.h"
#include "platform/fs.h"
#include "platform/host_path.h"
#include "platform/process.h"
#include "platform/text_codec.h"

namespace {

// Windows wildcard match over CP932 texts, both already folded; '?' takes one whole character.
bool WildMatch(std::string_view pat, std::string_view name) {
  // Each '*' first takes nothing; on a mismatch the latest one takes one more character and
  // matching resumes behind it. For "*.a" and "x.b.a" the star grows over x, the try at ".b" fails
  // at n = 2, the star grows on to n = 3, and ".a" then ends both texts.
  auto charLen = [](std::string_view s, std::size_t i) -> std::size_t { return plat::IsCp932PairAt(s, i) ? 2 : 1; };
  std::size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pat.size() && pat[p] == '*') {
      starP = p++;
      starN = n;
      continue;
    }
    if (p < pat.size()) {
      std::size_t pl = charLen(pat, p), nl = charLen(name, n);
      if (pat[p] == '?' || (pl == nl && pat.compare(p, pl, name, n, nl) == 0)) {
        p += pat[p] == '?' ? 1 : pl;
        n += nl;
        continue;
      }
    }
    if (starP == std::string_view::npos) return false;
    p = starP + 1;
    // Steps by a whole character, so that a retry cannot begin on the second byte of a pair.
    starN += charLen(name, starN);
    n = starN;
  }
  while (p < pat.size() && pat[p] == '*') ++p;
  return p == pat.size();
}

// Works on host names, so that two names with one CP932 form are still told apart.
bool DeleteTree(const std::string& hostFolder) {
  std::vector<plat::NamedEntry> entries;
  if (!plat::ListDirectorySorted(hostFolder, entries)) return false;
  for (const plat::NamedEntry& e : entries) {
    std::string child = hostFolder + "/" + e.hostName;
    // Children go before their folder, which must be empty to be removed. What was deleted before
    // a failure stays deleted.
    if (!(e.isDirectory ? DeleteTree(child) : plat::RemoveFile(child))) return false;
  }
  return plat::RemoveDirectory(hostFolder);
}

std::string HostFolder(std::string_view folder) {
  std::string host = plat::HostPath(folder);
  // An empty host path means the current folder.
  return host.empty() ? "." : host;
}

// A folder that cannot be read lists nothing.
std::vector<plat::NamedEntry> SortedListing(std::string_view folder) {
  std::vector<plat::NamedEntry> entries;
  plat::ListDirectorySorted(HostFolder(folder), entries);
  return entries;
}

}  // namespace

std::uint64_t FileTimeToU64(const FILETIME& ft) {
  // The high half is widened before the shift, since a 32-bit value cannot be shifted by 32: high
  // 1 and low 5 give 4294967301.
  return (static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

bool FileExists(std::string_view path) { return plat::PathExists(plat::HostPath(path)); }

int GetFileTimes(std::string_view path, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite) {
  plat::FileTimes t;
  if (!plat::GetFileTimes(plat::HostPath(path), t)) return 0;
  auto put = [](FILETIME* ft, std::uint64_t v) {
    if (ft) *ft = {static_cast<std::uint32_t>(v), static_cast<std::uint32_t>(v >> 32)};
  };
  put(creation, t.creation);
  put(lastAccess, t.lastAccess);
  put(lastWrite, t.lastWrite);
  return 1;
}

int DeleteDirectory(std::string_view path) {
  std::string host = HostFolder(path);
  std::vector<plat::DirEntry> entries;
  // As the walk over "folder\*" did: nothing to enumerate is a failure, and the folder stays.
  if (!plat::ListDirectory(host, entries) || entries.empty()) return 0;
  return DeleteTree(host) ? 1 : 0;
}

int ListFiles(std::vector<std::string>& list, std::string_view folder, std::string_view extension) {
  std::string prefix(folder);
  if (!EndsWithSeparator(prefix)) prefix += '\\';
  std::string pattern = plat::FoldCp932("*." + std::string(extension));
  int found = 0;
  for (const plat::NamedEntry& e : SortedListing(prefix)) {
    if (!WildMatch(pattern, plat::FoldCp932(e.cp932))) continue;
    // Folding serves the comparison alone; the listed path keeps the name's own letter case.
    list.push_back(prefix + e.cp932);
    found = 1;
  }
  return found;
}

int FindLastNumberedFile(std::string& out, std::string_view path, const char* extension) {
  std::string base;
  ReplaceExtension(base, path, extension && *extension ? extension : nullptr);
  std::string folder = base, name = base;
  PathRemoveFileName(folder);
  name.erase(0, folder.size());
  const std::string want = plat::FoldCp932(name + "_");
  int best = -1;
  for (const plat::NamedEntry& e : SortedListing(folder)) {
    std::string n = plat::FoldCp932(e.cp932);
    if (n.size() != want.size() + 3 || n.compare(0, want.size(), want) != 0) continue;
    int v = 0;
    // A character that is no digit turns v to -1 and ends the loop: "007" gives 7, while "01x"
    // gives -1 and leaves best as it was.
    for (std::size_t i = want.size(); i < n.size() && v >= 0; ++i)
      v = (n[i] >= '0' && n[i] <= '9') ? v * 10 + (n[i] - '0') : -1;
    best = std::max(best, v);
  }
  if (best < 0) return 0;
  // The length check above keeps best at 999 or less, so three digits are enough: 42 becomes
  // "042".
  char digits[4] = {static_cast<char>('0' + best / 100), static_cast<char>('0' + best / 10 % 10),
                    static_cast<char>('0' + best % 10), '\0'};
  out = base + "_" + digits;
  return 1;
}

bool OpenExplorerSelect(std::string_view path, HWND /*owner*/) {
  // The file manager is opened on the folder; selecting the file itself has no portable request.
  std::string folder(path);
  PathRemoveFileName(folder);
  std::string host = plat::HostPath(folder);
  return plat::OpenInFileManager(host.empty() ? "." : host);
}
