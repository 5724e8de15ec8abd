// Trace lines of two runs compared field by field: the first frame and field that differ.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

// The lines of a trace file.
inline std::vector<std::string> ReadLines(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The scalar fields of a trace line in order, each with its path ("objects[1].m_dX").
inline std::vector<std::pair<std::string, std::string>> Fields(const std::string& line) {
  struct LEVEL {
    bool array;
    int index;
    std::string key;
  };
  std::vector<LEVEL> stack;
  std::vector<std::pair<std::string, std::string>> out;
  auto path = [&] {
    std::string p;
    for (const LEVEL& l : stack) {
      if (l.array) p += "[" + std::to_string(l.index) + "]";
      else if (!l.key.empty()) p += (p.empty() ? "" : ".") + l.key;
    }
    return p;
  };
  bool wantKey = false;
  for (std::size_t i = 0; i < line.size();) {
    const char c = line[i];
    if (c == '{' || c == '[') {
      stack.push_back({c == '[', 0, ""});
      wantKey = c == '{';
      ++i;
    } else if (c == '}' || c == ']') {
      if (!stack.empty()) stack.pop_back();
      ++i;
    } else if (c == ',') {
      if (!stack.empty() && stack.back().array) ++stack.back().index;
      wantKey = !stack.empty() && !stack.back().array;
      ++i;
    } else if (c == ':') {
      wantKey = false;
      ++i;
    } else {
      std::size_t end = i;
      if (c == '"') end = line.find('"', i + 1) + 1;
      while (end < line.size() && line[end] != ',' && line[end] != '}' && line[end] != ']' && line[end] != ':') ++end;
      const std::string token = line.substr(i, end - i);
      if (wantKey && !stack.empty()) stack.back().key = token.size() >= 2 ? token.substr(1, token.size() - 2) : token;
      else out.emplace_back(path(), token);
      i = end;
    }
  }
  return out;
}

// "" when the runs agree frame for frame, else the first frame that differs and its first field.
inline std::string FirstDifference(const std::vector<std::string>& expected, const std::vector<std::string>& got) {
  const std::size_t n = std::min(expected.size(), got.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (expected[i] == got[i]) continue;
    const auto a = Fields(expected[i]), b = Fields(got[i]);
    std::string where = "frame " + std::to_string(i + 1) + ": ";
    // The digest differs whenever anything does: name a field behind it, else the digest itself.
    std::size_t digest = a.size();
    for (std::size_t k = 0; k < std::min(a.size(), b.size()); ++k) {
      if (a[k] == b[k]) continue;
      if (a[k].first == "digest" && b[k].first == "digest") {
        digest = k;
        continue;
      }
      return where + a[k].first + " recorded " + a[k].second + ", played back " +
             (b[k].first == a[k].first ? "" : b[k].first + " ") + b[k].second;
    }
    if (a.size() == b.size() && digest < a.size())
      return where + "digest recorded " + a[digest].second + ", played back " + b[digest].second;
    // Equal as far as the shorter line goes: a list of one is longer.
    const bool longer = a.size() > b.size();
    const auto& extra = longer ? a[b.size()] : b[a.size()];
    return where + extra.first +
           (longer ? " recorded " + extra.second + ", played back nothing"
                   : " recorded nothing, played back " + extra.second);
  }
  if (expected.size() != got.size())
    return "the recording ends on frame " + std::to_string(expected.size()) + ", the playback on frame " +
           std::to_string(got.size());
  return "";
}

// The attempt ends within its last frame, which then sets up the next one: a game asks for the
// stage music again only when it changes, a replay always does, and a game's new attempt takes a
// life where a replay's does not. That frame is compared without its requests and lives (and so
// without its digest); every other field must agree.
inline std::vector<std::string> WithoutNextAttemptRequests(std::vector<std::string> lines) {
  if (lines.empty()) return lines;
  std::string& last = lines.back();
  last = std::regex_replace(last, std::regex(R"("digest":"[0-9a-f]*")"), R"("digest":"")");
  last = std::regex_replace(last, std::regex(R"("sounds":\[[^\]]*\])"), R"("sounds":[])");
  last = std::regex_replace(last, std::regex(R"("m_nLives":-?[0-9]*)"), R"("m_nLives":)");
  return lines;
}
