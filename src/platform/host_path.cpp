/*
 * Finds the host file that a game path means, one component at a time. HostPath has SplitGamePath
 * cut and tidy the path, then tries each component as UTF-8, against the folder's names with case
 * folded, and as raw bytes. The folded search uses folder listings cached for the whole process
 * under one mutex. Code that changes a folder calls ForgetParentListing afterwards, though a stale
 * listing is also caught by a check on disk.
 */
#include "platform/host_path.h"

#include <algorithm>
#include <map>
#include <mutex>

#include <sys/stat.h>

#include "platform/fs.h"
#include "platform/path_cache.h"
#include "platform/text_codec.h"

namespace plat {
namespace {

// The two vectors run in parallel: folded[i] belongs to entries[i]. Folding once when the listing
// is read leaves only the wanted name to fold at each lookup.
struct Listing {
  std::vector<NamedEntry> entries;
  std::vector<std::string> folded;  // FoldCp932 of each entry's CP932 name
};

std::mutex gCacheLock;
// Keyed by the folder path as HostPath builds it, with "" for the current folder. ParentOf must
// spell folders the same way, or ForgetParentListing misses its entry.
std::map<std::string, Listing> gCache;
constexpr std::size_t kCacheLimit = 256;

// lstat, so a link counts as present even when its target is missing.
bool Lexists(const std::string& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

// An unreadable folder gives an empty listing. Caching that does no harm, as a miss reads the
// folder again.
Listing ReadListing(const std::string& dir) {
  Listing l;
  ListDirectorySorted(dir.empty() ? "." : dir, l.entries);
  for (const NamedEntry& e : l.entries) l.folded.push_back(FoldCp932(e.cp932));
  return l;
}

// The host name in dir whose CP932 form equals comp exactly, else the first that equals it folded.
bool FindInListing(const Listing& l, const std::string& comp, std::string& hostName) {
  // A full pass for the exact name comes first, so that with both "Save" and "SAVE" on disk each
  // can be reached by its own spelling.
  for (const NamedEntry& e : l.entries)
    if (e.cp932 == comp) return hostName = e.hostName, true;
  std::string folded = FoldCp932(comp);
  for (std::size_t i = 0; i < l.entries.size(); ++i)
    if (l.folded[i] == folded) return hostName = l.entries[i].hostName, true;
  return false;
}

// A cached listing may miss names created behind our back, and may still hold removed ones, so a
// hit is checked on disk and a miss looks again at a fresh listing.
bool MatchFolded(const std::string& dir, const std::string& comp, std::string& hostName) {
  // Held while the folder is read as well, so nothing called from here may take this lock again.
  std::lock_guard lk(gCacheLock);
  auto it = gCache.find(dir);
  if (it != gCache.end() && FindInListing(it->second, comp, hostName) && Lexists(Join(dir, hostName))) return true;
  // Emptied whole when full. This invalidates the iterator above, which is not used past this
  // point.
  if (gCache.size() >= kCacheLimit) gCache.clear();
  Listing& l = gCache[dir] = ReadListing(dir);
  return FindInListing(l, comp, hostName);
}

// "save/a.dat" gives "save", "data/sub/" gives "data", "a.dat" gives "" and "/a" gives "/".
std::string ParentOf(const std::string& hostPath) {
  std::size_t end = hostPath.size();
  while (end > 1 && hostPath[end - 1] == '/') --end;
  std::size_t slash = hostPath.rfind('/', end - 1);
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : hostPath.substr(0, slash);
}

}  // namespace

void ForgetParentListing(const std::string& hostPath) {
  std::lock_guard lk(gCacheLock);
  gCache.erase(ParentOf(hostPath));
}

void ForgetAllListings() {
  std::lock_guard lk(gCacheLock);
  gCache.clear();
}

std::string FoldCp932(std::string_view s) {
  std::string out(s);
  for (std::size_t i = 0; i < out.size(); ++i) {
    // A trail byte can have the value of a letter: in 0x83 0x61 the second byte equals 'a', and
    // folding it would make a different character.
    if (IsCp932PairAt(out, i)) {
      ++i;
    } else if (out[i] >= 'a' && out[i] <= 'z') {
      out[i] = static_cast<char>(out[i] - 'a' + 'A');
    }
  }
  return out;
}

bool ListDirectorySorted(const std::string& hostFolder, std::vector<NamedEntry>& out) {
  std::vector<DirEntry> entries;
  out.clear();
  if (!ListDirectory(hostFolder, entries)) return false;
  std::vector<std::pair<std::string, NamedEntry>> keyed;  // (folded name, entry)
  for (DirEntry& e : entries) {
    NamedEntry n{std::move(e.name), "", e.isDirectory};
    n.cp932 = HostNameToCp932(n.hostName);
    // The folded key is a string of its own, and n is moved from only inside emplace_back, after
    // both arguments are evaluated.
    keyed.emplace_back(FoldCp932(n.cp932), std::move(n));
  }
  // Two host names can share one CP932 form, one stored as UTF-8 and one as raw bytes; the host
  // name as last key keeps the order independent of the host's.
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    if (a.second.cp932 != b.second.cp932) return a.second.cp932 < b.second.cp932;
    return a.second.hostName < b.second.hostName;
  });
  for (auto& k : keyed) out.push_back(std::move(k.second));
  return true;
}

std::string HostNameToCp932(const std::string& hostName) {
  std::string k;
  if (IsValidUtf8(hostName) && Utf8ToCp932(hostName, k)) return k;
  return hostName;
}

std::vector<std::string> SplitGamePath(std::string_view gamePath, bool* absolute) {
  gamePath = gamePath.substr(0, gamePath.find('\0'));
  std::vector<std::string> parts;
  bool abs = !gamePath.empty() && (gamePath[0] == '\\' || gamePath[0] == '/');
  auto flush = [&](std::string_view c) {
    // Must come before the trimming, which stops at ".." and would so turn "..." into the parent
    // folder.
    if (c.size() > 2 && c.find_first_not_of('.') == std::string_view::npos) return;  // "..." is "."
    while (!c.empty() && (c.back() == '.' || c.back() == ' ') && c != "." && c != "..") c.remove_suffix(1);
    if (c.empty() || c == ".") return;
    if (c == "..") {
      // Only a real name can be cancelled: "a/../../x" leaves "..", "x", while "/a/../../x" leaves
      // just "x".
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
        return;
      }
      if (abs) return;  // the root's parent is the root
    }
    parts.emplace_back(c);
  };
  std::size_t start = 0;
  for (std::size_t i = 0; i < gamePath.size(); ++i) {
    if (IsCp932PairAt(gamePath, i)) {
      ++i;
    } else if (gamePath[i] == '\\' || gamePath[i] == '/') {
      flush(gamePath.substr(start, i - start));
      start = i + 1;
    }
  }
  // The last component has no separator after it; if the path ends in one, this piece is empty and
  // is dropped.
  flush(gamePath.substr(start));
  if (absolute) *absolute = abs;
  return parts;
}

std::string HostPath(std::string_view gamePath) {
  gamePath = gamePath.substr(0, gamePath.find('\0'));
  if (!gamePath.empty() && gamePath[0] == '/' && gamePath.find('\\') == std::string_view::npos && IsValidUtf8(gamePath))
    return std::string(gamePath);

  bool abs = false;
  std::vector<std::string> parts = SplitGamePath(gamePath, &abs);
  std::string out = abs ? "/" : "";
  bool resolving = true;
  for (const std::string& comp : parts) {
    std::string utf8;
    bool convertible = Cp932ToUtf8(comp, utf8);
    std::string name = convertible ? utf8 : comp;
    // A ".." left by the split is joined as it stands, with no lookup.
    if (resolving && comp != "..") {
      std::string found;
      // The exact name is tried first because it costs one lstat and no listing.
      if (convertible && Lexists(Join(out, utf8))) {
        name = utf8;
      } else if (MatchFolded(out, comp, found)) {
        // Takes the spelling on disk, so the next component is looked up in the folder that really
        // exists.
        name = found;
      } else if (Lexists(Join(out, comp))) {
        // Catches a name whose raw bytes also happen to be valid UTF-8: the listing holds it in
        // converted form, where comp does not match.
        name = comp;
      } else {
        // Nothing can exist below a missing component, so the rest is joined without touching the
        // disk.
        resolving = false;
      }
    }
    out = Join(out, name);
  }
  // A path such as "data/.." cancels out to nothing and means the current folder; an empty game
  // path stays empty.
  if (out.empty()) return gamePath.empty() ? "" : ".";
  return out;
}

}  // namespace plat
