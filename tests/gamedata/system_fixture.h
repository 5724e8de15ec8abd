// System.dat files of any data version, written byte by byte from the member table as each version
// stored it (independently of the record class, so that a gate or width mistake in the class
// cannot hide behind the same mistake here).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../support/raw_bytes.h"

namespace sysraw {

// Builds System.dat images for tests at whichever data version the caller names. A caller fills a
// SystemFile; Write walks the ordered member table, lets Stored decide which rows belong to the
// version, and then appends the strings and the lists behind them, with version gates on those
// that came later. The order of the table rows and of the block calls is the file layout itself,
// so moving one changes the files written. Apart from the constant table, nothing is shared
// between calls.
struct Member {
  const char* name;
  std::int32_t from;
  int size;                    // bytes
  std::int32_t until = 99999;  // first version that no longer stores it
};

// File order; "from" is the first data version that stores the member.
inline const std::vector<Member>& Members() {
  // clang-format off
  static const std::vector<Member> members = {
      {"m_bExtraLife", 185, 4}, {"m_nExtraLifeScore", 0, 4}, {"m_bPauseKey", 838, 4}, {"m_bPauseMenuDraw", 0, 4},
      {"m_nTextOption", 0, 4}, {"m_nFontFace", 205, 4}, {"m_nTextDecoration", 966, 4}, {"m_nDigitSheetMode", 170, 4},
      {"m_nDamageMinPercent", 989, 4}, {"m_nDamageMinAdd", 989, 4}, {"m_nImpactMinPercent", 991, 4},
      {"m_nImpactMinAdd", 991, 4}, {"m_bCmdLoadRule", 113, 4}, {"m_bRule855", 855, 4}, {"m_bReplayRecord", 184, 4},
      {"m_bReplayKeySave", 943, 4}, {"m_nReplayFileName", 933, 4}, {"m_bReplaySaveDialog", 943, 4},
      {"m_bRule157", 157, 4}, {"m_bChooseNewGameSlot", 821, 4}, {"m_bShowOptionHelp", 932, 4}, {"m_bRule296", 0, 4},
      {"m_bRetryPrompt", 191, 4}, {"m_bMapShowLives", 191, 4}, {"m_bRule915", 915, 4}, {"m_nStageCount", 0, 4},
      {"m_bStageSelectAll", 0, 4}, {"m_bStoryMapInfo", 167, 4}, {"m_bStoryShowTotal", 167, 4},
      {"m_bStoryRestoreVars", 188, 4}, {"m_bStoryRetryMenu", 224, 4}, {"m_bChallengeSelectInfo", 167, 4},
      {"m_bChallengeShowTotal", 167, 4}, {"m_bChallengeRestoreVars", 188, 4}, {"m_bChallengeRetryMenu", 224, 4},
      {"m_bFreeRestoreVars", 188, 4}, {"m_bDirectRestoreVars", 192, 4}, {"m_bFullColour", 187, 4},
      {"m_cTransRed", 187, 1}, {"m_cTransGreen", 187, 1}, {"m_cTransBlue", 187, 1}, {"m_bRule214", 214, 4},
      {"scratch", 221, 4, 260}, {"m_bRule261", 261, 4}, {"m_bRule272", 272, 4}, {"m_bRule287", 287, 4},
      {"m_nColorCycleStep", 515, 4}, {"m_bPaletteCycle", 289, 4}, {"m_bStoryMapMenu", 757, 4},
      {"m_bRule525", 525, 4}, {"m_bRule555", 555, 4}, {"m_bRule637", 637, 4}, {"m_bRule669", 669, 4},
      {"m_bRule677", 677, 4}, {"m_bRule695", 695, 4}, {"m_bRule696", 696, 4}, {"m_bRule697", 697, 4},
      {"m_bRule721", 721, 4}, {"m_bRule728", 728, 4}, {"m_bRule733", 733, 4}, {"m_bRule744", 744, 4},
      {"m_bRule749", 749, 4}, {"m_bRule752", 752, 4}, {"m_bRule763A", 763, 4}, {"m_bRule763B", 763, 4},
      {"m_bRule768", 768, 4}, {"m_bRule773", 773, 4}, {"m_bRule781", 781, 4}, {"m_bRule782", 782, 4},
      {"m_bRule783", 783, 4}, {"m_bRule793", 793, 4}, {"m_bRule805", 805, 4}, {"m_bRule808", 808, 4},
      {"m_bRule818A", 818, 4}, {"m_bRule818B", 818, 4}, {"m_bRule819", 819, 4}, {"m_bRule822", 822, 4},
      {"m_bRule827", 827, 4}, {"m_bRule831", 831, 4}, {"m_bRule833", 833, 4}, {"m_bRule837", 837, 4},
      {"m_bRule839", 839, 4}, {"m_bRule841", 841, 4}, {"m_bRule845A", 845, 4}, {"m_bRule845B", 845, 4},
      {"m_bRule845C", 845, 4}, {"m_bRule845D", 845, 4}, {"m_bRule861", 861, 4}, {"m_bRule875", 875, 4},
      {"m_bRule894", 894, 4}, {"m_bRule895", 895, 4}, {"m_bRule896", 896, 4}, {"m_bRule897", 897, 4},
      {"m_bRule904", 904, 4}, {"m_bRule912", 912, 4}, {"m_bRule913", 913, 4}, {"m_bRule981", 981, 4},
      {"m_bRule986", 986, 4}, {"m_nFullDepth2", 670, 4}, {"m_nFullDepth3", 670, 4}, {"m_bRule880", 880, 4},
  };
  // clang-format on
  return members;
}

// The last three integers reach the file only from certain versions on: showNumber from 204,
// lowMark and lowPercent from 587. Below those versions Write leaves out what is set here.
struct Hud {
  std::int32_t show, icon, digits, showNumber, lowMark, lowPercent;
  std::string label;
};
struct Ranking {
  std::int32_t enabled;
  std::vector<std::uint8_t> flags;
};
struct Cmd {
  std::int32_t enabled;
  std::string caption;
};
struct Setting {
  std::int32_t type, value;
  std::string name, text;
};

// What a file holds; members not named in `values` are 0, blocks are empty unless given.
struct SystemFile {
  // Keyed by the names in Members(). Write looks the names up from the table's side, so a misspelt
  // key, or one the version does not store, raises no error: its value simply never reaches the
  // file.
  std::map<std::string, std::int32_t> values;
  std::string title, help;
  std::vector<std::uint8_t> carryOver, resetMark, frontBgmFlag;
  std::vector<Hud> hud;
  std::vector<std::int32_t> startLives, noLivesLimit, frontBgm;
  std::vector<Ranking> ranking;
  std::vector<std::string> sysText, soundFile, rankingModeText, autoSaveText, replayOrderText;
  std::vector<Cmd> titleCmd, mapMenuCmd, optionCmd;
  std::vector<Setting> setting;
};

// `from` is included and `until` is not: the row with 221 and 260 is stored at 221 and at 259, but
// not at 220 or 260.
inline bool Stored(const Member& m, std::int32_t version) { return version >= m.from && version < m.until; }

inline RawBytes Write(std::int32_t version, const SystemFile& f) {
  RawBytes b;
  b.I32(version);
  int count = 0;
  // The count stands before the first member, so it takes a pass of its own with the same test as
  // the writing loop. At 996 it is 100: the 101 rows less the one that ended at 260.
  for (const Member& m : Members()) count += Stored(m, version);
  b.I32(count);
  for (const Member& m : Members()) {
    if (!Stored(m, version)) continue;
    auto it = f.values.find(m.name);
    std::int32_t v = it == f.values.end() ? 0 : it->second;
    // A one-byte member keeps only the low eight bits, so 300 would be written as 44. With three
    // such members the block at 996 takes 97 * 4 + 3 = 391 bytes.
    if (m.size == 1) b.U8(static_cast<std::uint8_t>(v));
    else b.I32(v);
  }
  // The number of strings precedes them, so this condition and the one on the help text have to
  // change together.
  b.I32(version >= 932 ? 2 : 1).Str(f.title);
  if (version >= 932) b.Str(f.help);
  auto bytes = [&](const std::vector<std::uint8_t>& v) {
    b.I32(static_cast<std::int32_t>(v.size()));
    for (std::uint8_t x : v) b.U8(x);
  };
  auto ints = [&](const std::vector<std::int32_t>& v) {
    b.I32(static_cast<std::int32_t>(v.size()));
    for (std::int32_t x : v) b.I32(x);
  };
  auto texts = [&](const std::vector<std::string>& v) {
    b.I32(static_cast<std::int32_t>(v.size()));
    for (const std::string& s : v) b.Str(s);
  };
  auto cmds = [&](const std::vector<Cmd>& v) {
    b.I32(static_cast<std::int32_t>(v.size()));
    // An entry is a counted group of integers followed by a counted group of strings; a command
    // has one of each.
    for (const Cmd& c : v) b.I32(1).I32(c.enabled).I32(1).Str(c.caption);
  };
  bytes(f.carryOver);
  if (version >= 501) bytes(f.resetMark);
  b.I32(static_cast<std::int32_t>(f.hud.size()));
  for (const Hud& h : f.hud) {
    // The count must match the integers that follow. Each true comparison adds as 1, which gives 3
    // below 204, 4 from 204 to 586 and 6 from 587 on.
    b.I32(3 + (version >= 204) + 2 * (version >= 587)).I32(h.show).I32(h.icon).I32(h.digits);
    if (version >= 204) b.I32(h.showNumber);
    if (version >= 587) b.I32(h.lowMark).I32(h.lowPercent);
    b.I32(1).Str(h.label);
  }
  ints(f.startLives);
  // A gated block leaves nothing in an older file, not even a zero count. That differs from an
  // empty list at a version that has the block, which is written as a count of 0.
  if (version >= 191) ints(f.noLivesLimit);
  if (version >= 186) {
    b.I32(static_cast<std::int32_t>(f.ranking.size()));
    for (const Ranking& r : f.ranking) {
      // One integer, an empty string group, then the flags under a count of their own.
      b.I32(1).I32(r.enabled).I32(0);
      bytes(r.flags);
    }
  }
  texts(f.sysText);
  texts(f.soundFile);
  ints(f.frontBgm);
  if (version >= 202) bytes(f.frontBgmFlag);
  cmds(f.titleCmd);
  cmds(f.mapMenuCmd);
  cmds(f.optionCmd);
  if (version >= 674) texts(f.rankingModeText);
  if (version >= 961) {
    texts(f.autoSaveText);
    texts(f.replayOrderText);
  }
  b.I32(static_cast<std::int32_t>(f.setting.size()));
  for (const Setting& s : f.setting) b.I32(2).I32(s.type).I32(s.value).I32(2).Str(s.name).Str(s.text);
  return b;
}

}  // namespace sysraw
