// The demo's texts in English: every text the System record holds (menus, captions, result and
// ranking labels, messages, the option screen's help). The player's own texts keep their language;
// the demo's System.ini asks for their English form.
#include "demo_game.h"

#include <iterator>

#include "gamedata/system_data.h"

namespace kxbuild {

namespace {

// The system texts, in their fixed order. They are drawn in 16-pixel cells, a letter a cell, into
// boxes of fixed size: a label a number follows directly ends in a space; the result names (5-9)
// follow "Ranking  " in the ranking's 270-pixel box, so they keep to 7 letters; the stage select
// shows its heading (3) in 32-pixel cells beside the score column; the replay list's sort line
// (32 and 35-38) starts 50 pixels in.
// clang-format off
const char* const kSysText[39] = {
    "World ", "Stage", "Score ", "Best", "Total score ", "Score", "Timer", "Time", "HP left", "SP left",
    // The world map's stage prompt, the save prompt and the auto-save switch.
    "Play this stage", "Not now", "Save", "Not now", "Auto-save ON", "Auto-save OFF",
    "Save once from the menu first!",
    // The pause menu, the retry prompt, the replay end.
    "Back to the title", "Not now", "Quit", "Go on", "Retry", "Back to the map", "Next replay",
    "Previous replay", "Replay list", "Retry", "Back to the map",
    // Hints at the bottom of the screen and the lists' keys.
    "V: next ranking", "Space: back to the title", "Space: quit", "F3: enter the ranking",
    "C: sort order", "V: open the folder", "A: read the files again", "Newest first (best)", "Oldest first",
    "Name A-Z", "Name Z-A",
};
// clang-format on
const char* const kTitleCmd[7] = {"New game", "Continue", "Challenge", "Free play", "Replays", "Options", "Quit"};
const char* const kMapMenuCmd[4] = {"Save", "Auto-save", "Back", "To the title"};
const char* const kOptionCmd[10] = {"Colours",      "Gamepad",       "Music",        "Sound",           "Ranking entry",
                                    "Ranking name", "Replay saving", "Replay order", "Message seconds", "Back"};
const char* const kRankingModeText[4] = {"F3, ask a name", "F3, fixed name", "Auto, ask a name", "Auto, fixed name"};
const char* const kAutoSaveText[3] = {"Never", "Cleared stages", "Every play"};
const char* const kReplayOrderText[3] = {"In order", "Cleared only", "Repeat one"};
const char* const kHudLabel[5] = {"Total", "Score", "HP", "SP", "Lives"};
// The screen shows about 38 letters a line.
constexpr const char* kOptionHelp =
    "Ranking by hand: F3 after a clear.\r\n"
    "\r\n"
    "F1: save this play as a replay\r\n"
    "F2: save the play before it\r\n"
    "\r\n"
    "\"Cleared only\" plays the replays\r\n"
    "whose names end in _CLEAR_.";

template <std::size_t N>
void SetCaptions(CheckedVector<cCmd>& menu, const char* const (&captions)[N]) {
  for (std::size_t i = 0; i < N && i < menu.size(); ++i) menu[i].m_strCaption = captions[i];
}

template <std::size_t N>
void SetTexts(CheckedVector<std::string>& texts, const char* const (&values)[N]) {
  texts.assign(std::begin(values), std::end(values));
}

}  // namespace

void SetEnglishTexts(cSystemData& system) {
  SetTexts(system.m_vSysText, kSysText);
  SetCaptions(system.m_vTitleCmd, kTitleCmd);
  SetCaptions(system.m_vMapMenuCmd, kMapMenuCmd);
  SetCaptions(system.m_vOptionCmd, kOptionCmd);
  SetTexts(system.m_vRankingModeText, kRankingModeText);
  SetTexts(system.m_vAutoSaveText, kAutoSaveText);
  SetTexts(system.m_vReplayOrderText, kReplayOrderText);
  for (std::size_t i = 0; i < system.m_vHudItem.size() && i < std::size(kHudLabel); ++i)
    system.m_vHudItem[i].m_strLabel = kHudLabel[i];
  system.m_strOptionHelp = kOptionHelp;
  for (cSystemSetting& s : system.m_vSetting)
    if (s.m_strName == "English") s.m_nValue = 1;
}

}  // namespace kxbuild
