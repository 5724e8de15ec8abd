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

struct Listing {
  std::vector<std::string> names;  // host names, sorted by their folded CP932 form
  std::vector<std::string> keys;   // CP932 forms, same order
};

std::mutex gCacheLock;
std::map<std::string, Listing> gCache;
constexpr std::size_t kCacheLimit = 256;

bool Lexists(const std::string& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

Listing ReadListing(const std::string& dir) {
  Listing l;
  std::vector<DirEntry> entries;
  if (!ListDirectory(dir.empty() ? "." : dir, entries)) return l;
  std::vector<std::pair<std::string, std::string>> v;  // (key, host name)
  for (auto& e : entries) v.emplace_back(HostNameToCp932(e.name), std::move(e.name));
  std::sort(v.begin(), v.end(), [](const auto& a, const auto& b) {
    std::string fa = FoldCp932(a.first), fb = FoldCp932(b.first);
    return fa != fb ? fa < fb : a.second < b.second;
  });
  for (auto& [k, n] : v) {
    l.keys.push_back(std::move(k));
    l.names.push_back(std::move(n));
  }
  return l;
}

// The host name in dir whose CP932 form equals comp exactly, else the first that equals it folded.
bool FindInListing(const Listing& l, const std::string& comp, std::string& hostName) {
  for (std::size_t i = 0; i < l.keys.size(); ++i)
    if (l.keys[i] == comp) return hostName = l.names[i], true;
  std::string folded = FoldCp932(comp);
  for (std::size_t i = 0; i < l.keys.size(); ++i)
    if (FoldCp932(l.keys[i]) == folded) return hostName = l.names[i], true;
  return false;
}

// A cached listing may miss names created behind our back, and may still hold removed ones, so a
// hit is checked on disk and a miss looks again at a fresh listing.
bool MatchFolded(const std::string& dir, const std::string& comp, std::string& hostName) {
  std::lock_guard lk(gCacheLock);
  auto it = gCache.find(dir);
  if (it != gCache.end() && FindInListing(it->second, comp, hostName) && Lexists(Join(dir, hostName)))
    return true;
  if (gCache.size() >= kCacheLimit) gCache.clear();
  Listing& l = gCache[dir] = ReadListing(dir);
  return FindInListing(l, comp, hostName);
}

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
    if (IsCp932PairAt(out, i)) {
      ++i;
    } else if (out[i] >= 'a' && out[i] <= 'z') {
      out[i] = static_cast<char>(out[i] - 'a' + 'A');
    }
  }
  return out;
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
    if (c.size() > 2 && c.find_first_not_of('.') == std::string_view::npos) return;  // "..." is "."
    while (!c.empty() && (c.back() == '.' || c.back() == ' ') && c != "." && c != "..") c.remove_suffix(1);
    if (c.empty() || c == ".") return;
    if (c == "..") {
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
  flush(gamePath.substr(start));
  if (absolute) *absolute = abs;
  return parts;
}

std::string HostPath(std::string_view gamePath) {
  gamePath = gamePath.substr(0, gamePath.find('\0'));
  if (!gamePath.empty() && gamePath[0] == '/' && gamePath.find('\\') == std::string_view::npos &&
      IsValidUtf8(gamePath))
    return std::string(gamePath);

  bool abs = false;
  std::vector<std::string> parts = SplitGamePath(gamePath, &abs);
  std::string out = abs ? "/" : "";
  bool resolving = true;
  for (const std::string& comp : parts) {
    std::string utf8;
    bool convertible = Cp932ToUtf8(comp, utf8);
    std::string name = convertible ? utf8 : comp;
    if (resolving && comp != "..") {
      std::string found;
      if (convertible && Lexists(Join(out, utf8))) {
        name = utf8;
      } else if (MatchFolded(out, comp, found)) {
        name = found;
      } else if (Lexists(Join(out, comp))) {
        name = comp;
      } else {
        resolving = false;
      }
    }
    out = Join(out, name);
  }
  if (out.empty()) return gamePath.empty() ? "" : ".";
  return out;
}

}  // namespace plat
