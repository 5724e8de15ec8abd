// The demo's story played in parts, one process each: a part's route runs through the probe on its
// manual clock, and the save it leaves (the options and both slots) is compared with a save committed
// under data/, which the next part starts from. KX_UPDATE_GOLDENS=1 rewrites those saves as well as
// the goldens; run the parts in their order then (they are in story order in the test program).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "demo_game.h"
#include "process_util.h"
#include "screen_golden.h"

namespace story {

namespace fs = std::filesystem;
using kxtest::GameFolder;

struct FRAME {
  int scene, state;
  std::string digest, sounds;
  int score = -1;  // the stage's score while stage play runs
};

struct RUN {
  int nCode = -1;
  std::size_t nLimit = 0;      // the frames the program was given
  std::vector<FRAME> vFrames;  // vFrames[n - 1] is frame n
};

// The files of a save a part hands on, under user_data/.
inline constexpr const char* kSaveFiles[] = {"Option.dat", "story/Story01.dat", "story/Story02.dat"};

inline fs::path SaveDir(const char* save) { return fs::path(KX_TEST_DATA_DIR) / save; }

// The demo game in g, with the save data/SAVE in its user_data when save is given.
inline std::string MakeGame(const GameFolder& g, const char* save) {
  std::string error;
  if (!kxbuild::BuildDemoGame(g.game, error)) return error;
  if (!save) return "";
  for (const char* rel : kSaveFiles) {
    std::error_code ec;
    fs::create_directories((g.game / "user_data" / rel).parent_path(), ec);
    fs::copy_file(SaveDir(save) / rel, g.game / "user_data" / rel, fs::copy_options::overwrite_existing, ec);
    if (ec) return "cannot copy " + (SaveDir(save) / rel).string() + ": " + ec.message();
  }
  return "";
}

// "" when g's save is data/SAVE byte for byte (the probe fixes the local time the slots record), else
// what differs. KX_UPDATE_GOLDENS=1 writes the save instead.
inline std::string SaveDiffers(const GameFolder& g, const char* save) {
  std::string why;
  for (const char* rel : kSaveFiles) {
    const fs::path mine = g.game / "user_data" / rel, kept = SaveDir(save) / rel;
    if (UpdatingGoldens()) {
      std::error_code ec;
      fs::create_directories(kept.parent_path(), ec);
      fs::copy_file(mine, kept, fs::copy_options::overwrite_existing, ec);
      if (ec) why += "cannot write " + kept.string() + "; ";
    } else if (!fs::exists(mine) || kxtest::ReadFile(mine) != kxtest::ReadFile(kept)) {
      why += std::string(rel) + " differs from " + kept.string() + "; ";
    }
  }
  return why;
}

// Runs the route (its "shot NAME" lines write NAME.png beside the game) and reads the trace.
inline RUN Play(const GameFolder& g, const std::string& route, int frames) {
  const auto file = g.root / "story.route";
  std::ofstream(file) << std::regex_replace(route, std::regex(R"(shot (\w+))"), "shot " + g.root.string() + "/$1.png");
  const auto trace = g.root / "story.jsonl";
  RUN r;
  r.nLimit = static_cast<std::size_t>(frames);
  r.nCode = kxtest::RunProbeRoute(g, file, frames, trace, {}, g.root / "stderr.txt");
  // Each line begins {"frame":N,"scene":S,"state":T,"rand":R,"digest":"HEX"; read by hand, since a
  // regular expression over thousands of lines is slow in the sanitizer build.
  std::istringstream in(kxtest::ReadFile(trace));
  for (std::string l; std::getline(in, l);) {
    unsigned long frame = 0;
    int scene = 0, state = 0;
    char digest[17] = {};
    if (std::sscanf(l.c_str(), R"({"frame":%lu,"scene":%d,"state":%d,"rand":%*u,"digest":"%16[0-9a-f]")", &frame,
                    &scene, &state, digest) != 4 ||
        frame != r.vFrames.size() + 1)
      continue;
    const std::size_t at = l.find(R"("sounds":[)");
    const std::size_t from = at == std::string::npos ? 0 : at + 10;
    const std::size_t score = l.find(R"("m_nScore":)");
    r.vFrames.push_back({scene, state, digest, at == std::string::npos ? "" : l.substr(from, l.find(']', from) - from),
                         score == std::string::npos ? -1 : std::atoi(l.c_str() + score + 11)});
  }
  return r;
}

// A point a part passes: the frame a (scene, state) is entered, or with a sound the first frame of
// that (scene, state) that plays it. With a frame, the point is pinned to it, and with a digest the
// state digest there too: a part repeats itself frame for frame on the manual clock.
struct CHECKPOINT {
  int scene, state;
  const char* sound;
  const char* what;
  int frame = 0;
  const char* digest = nullptr;
};

// The frame of each checkpoint, in order (0 from the first one missed on).
inline std::vector<int> Walk(const RUN& r, const std::vector<CHECKPOINT>& points) {
  std::vector<int> at;
  std::size_t f = 0;
  for (const CHECKPOINT& c : points) {
    int found = 0;
    for (; f < r.vFrames.size() && !found; ++f) {
      const FRAME& x = r.vFrames[f];
      const bool entered = f == 0 || r.vFrames[f - 1].scene != x.scene || r.vFrames[f - 1].state != x.state;
      if (x.scene == c.scene && x.state == c.state && (c.sound ? x.sounds.find(c.sound) != std::string::npos : entered))
        found = static_cast<int>(f) + 1;
    }
    at.push_back(found);
  }
  return at;
}

// The stage's score on frame n (from 1) of the run; -1 when there is no such frame or no stage play.
inline int ScoreAt(const RUN& r, int n) {
  return n >= 1 && static_cast<std::size_t>(n) <= r.vFrames.size() ? r.vFrames[static_cast<std::size_t>(n - 1)].score
                                                                   : -1;
}

// Checks the run ended well, before its frame limit (its route ends the program), and passed the points in order with
// their pins; returns their frames.
inline std::vector<int> CheckRun(const GameFolder& g, const RUN& r, const std::vector<CHECKPOINT>& points) {
  EXPECT_EQ(r.nCode, 0) << kxtest::ReadFile(g.root / "stderr.txt");
  EXPECT_LT(r.vFrames.size(), r.nLimit) << "the run went on to its frame limit";
  const std::vector<int> at = Walk(r, points);
  for (std::size_t i = 0; i < at.size(); ++i) {
    const CHECKPOINT& c = points[i];
    if (!at[i]) {
      ADD_FAILURE() << "never reached: " << c.what;
      break;
    }
    if (c.frame) {
      EXPECT_EQ(at[i], c.frame) << c.what;
    }
    if (c.digest) {
      EXPECT_EQ(r.vFrames[static_cast<std::size_t>(at[i] - 1)].digest, c.digest) << c.what;
    }
  }
  return at;
}

inline std::string Dump(const GameFolder& g, const char* cls, const std::string& rel) {
  const std::string cmd = std::string(KX_KXREC) + " --game '" + g.game.string() + "' dump --as " + cls + " '" +
                          (g.game / rel).string() + "'";
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// The stage music a progress record holds: the number the stage last asked for and that request's
// loop flag. From a slot's dump (Dump(g, "cSaveData", ...)), or from a replay's (Dump(g,
// "cReplayFile", ...)), whose progress snapshot follows its stage's settings; -1 for a member missing.
struct MUSIC {
  int nBgm = -1, nParam = -1;
  bool operator==(const MUSIC&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const MUSIC& m) {
  return os << "music " << m.nBgm << ", loop flag " << m.nParam;
}
inline MUSIC StageMusic(const std::string& dump) {
  const std::size_t save = dump.find("\"save\": {");
  const std::size_t from = save == std::string::npos ? 0 : save;
  const auto member = [&dump, from](const std::string& name) {
    const std::size_t at = dump.find("\"" + name + "\": ", from);
    return at == std::string::npos ? -1 : std::atoi(dump.c_str() + at + name.size() + 4);
  };
  return {member("m_nBgm"), member("m_nBgmParam")};
}

// The hash of a slot's dump (Dump(g, "cSaveData", ...)) without its save time's line.
inline std::uint64_t SlotHash(const std::string& dump) {
  std::uint64_t h = 1469598103934665603ull;
  std::istringstream in(dump);
  bool first = true;
  for (std::string l; std::getline(in, l);) {
    if (l.find("\"m_SaveTime\": ") == l.find_first_not_of(' ')) continue;
    for (unsigned char c : (first ? "" : "\n") + l) h = (h ^ c) * 1099511628211ull;
    first = false;
  }
  if (!dump.empty() && dump.back() == '\n') h = (h ^ '\n') * 1099511628211ull;
  return dump.empty() ? 0 : h;
}

// What every part leaves besides its save: the free-play and replay lists as on every run, one replay
// for each play the part made (by the name after the date and time), no half-written file, and a
// report with nothing repaired and no thread left running.
// Every scene the run enters asks for its music (a sound "m<n>" with n not 0) before it is left.
inline void CheckMusicInEveryScene(const RUN& r) {
  std::size_t start = 0;
  for (std::size_t f = 1; f <= r.vFrames.size(); ++f) {
    if (f < r.vFrames.size() && r.vFrames[f].scene == r.vFrames[start].scene) continue;
    bool music = false;
    for (std::size_t i = start; i < f && !music; ++i) {
      const std::string& s = r.vFrames[i].sounds;
      for (std::size_t at = s.find("\"m"); at != std::string::npos && !music; at = s.find("\"m", at + 1))
        music = s.compare(at, 4, "\"m0\"") != 0;
    }
    // A slot that only passes (scene -1 while it is switched) asks for nothing.
    if (r.vFrames[start].scene >= 0) {
      EXPECT_TRUE(music) << "scene " << r.vFrames[start].scene << " entered at frame " << start + 1;
    }
    start = f;
  }
}

// The play a replay's file name names (after its date and time); "" for a name that is no replay's.
inline std::string PlayOfReplay(const std::string& name) {
  std::smatch m;
  return std::regex_match(name, m, std::regex(R"(\d{4}_\d{4}_\d{6}_(\w+)\.rpl4_996)")) ? m[1].str() : "";
}

// The game-relative path of the replay of the play named; "" when there is none.
inline std::string ReplayOf(const GameFolder& g, const std::string& play) {
  for (const auto& e : fs::directory_iterator(g.game / "user_data" / "rpl4")) {
    const std::string name = e.path().filename().string();
    if (PlayOfReplay(name) == play) return "user_data/rpl4/" + name;
  }
  return "";
}

inline void CheckLeftovers(const GameFolder& g, const std::multiset<std::string>& plays) {
  for (const char* rel : {"user_data/Free.dat", "user_data/Replay.dat"})
    EXPECT_EQ(FileHash((g.game / rel).string()), 15107171384929295760ull) << rel;
  std::multiset<std::string> replays;
  for (const auto& e : fs::recursive_directory_iterator(g.game / "user_data")) {
    const std::string name = e.path().filename().string();
    EXPECT_EQ(name.find(".kxtmp"), std::string::npos) << e.path();
    if (const std::string play = PlayOfReplay(name); !play.empty()) replays.insert(play);
  }
  EXPECT_EQ(replays, plays);
  const std::string report = g.Read("Report_Game.txt");
  EXPECT_EQ(report.find("repaired"), std::string::npos);
  EXPECT_EQ(report.find("left running"), std::string::npos);
}

// The frames the route wrote against the goldens data/story_NAME.png.
inline void CheckShots(const GameFolder& g, std::initializer_list<const char*> shots) {
  for (const char* shot : shots) {
    const std::string why = CheckScreenGolden(std::string(KX_TEST_DATA_DIR) + "/story_" + shot + ".png",
                                              g.root / (std::string(shot) + ".png"));
    EXPECT_TRUE(why.empty()) << why;
  }
}

}  // namespace story
