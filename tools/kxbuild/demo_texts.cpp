// The demo's texts in English: every text the System record holds (menus, captions, result and
// ranking labels, messages, the option screen's help). The player's own texts keep their language;
// the demo's System.ini asks for their English form.
#include "demo_game.h"

#include <iterator>

#include "authoring.h"
#include "gamedata/system_data.h"

namespace kxbuild {

namespace {

// The system texts, in their fixed order. They are drawn in 16-pixel cells, a letter a cell, into
// boxes of fixed size: a label a number follows directly ends in a space; the result names (5-9)
// follow "Ranking  " in the ranking's 270-pixel box, so they keep to 7 letters; the stage select
// shows its heading (3) in 32-pixel cells beside the score column; the replay list's sort line
// (32 and 35-38) starts 50 pixels in.
//
// The player sizes the box of a menu or a prompt on its longest row and the cursor's cell, so a
// letter in the row's last cell stands against the box's right border: the rows of the world map's
// prompts (10-15, 17-18), of the pause menu (19-25) and of the retry prompt (26-27) end in a blank
// cell, which keeps their letters off it. The line that stands alone in its box (16) has a blank at
// both ends.
//
// Every text is written in capitals. A cell takes one letter whatever its width, and the font's
// capitals, about half a cell wide, stand nearly as far apart as words do ("P L A Y   T H I S"); its
// full-width capitals are the same narrow letters. So the texts of the 16-pixel font are stored
// with lower-case letters, which that font draws from the symbol picture, whose capitals fill their
// cells (SymbolLetters). The 32-pixel font never draws symbols: its texts, the title menu's captions
// (the headings of the screens they open) and the challenge list's "WORLD " and "BEST", keep their
// capitals.
// clang-format off
const char* const kSysText[39] = {
    "WORLD ", "STAGE", "SCORE ", "BEST", "TOTAL SCORE ", "SCORE", "TIMER", "TIME", "HP LEFT", "SP LEFT",
    // The world map's stage prompt, the save prompt and the auto-save switch.
    "PLAY THIS STAGE ", "NOT NOW ", "SAVE ", "NOT NOW ", "AUTO-SAVE ON ", "AUTO-SAVE OFF ",
    " SAVE ONCE FROM THE MENU FIRST! ",
    // The map menu's way to the title, the pause menu, the retry prompt.
    "BACK TO THE TITLE ", "NOT NOW ", "QUIT ", "GO ON ", "RETRY ", "BACK TO THE MAP ", "NEXT REPLAY ",
    "PREVIOUS REPLAY ", "REPLAY LIST ", "RETRY ", "BACK TO THE MAP ",
    // Hints at the bottom of the screen and the lists' keys.
    "V: NEXT RANKING", "SPACE: BACK TO THE TITLE", "SPACE: QUIT", "F3: ENTER THE RANKING",
    "C: SORT ORDER", "V: OPEN THE FOLDER", "A: READ THE FILES AGAIN",
    // The replay list's orders 0-3, as it sorts them: by the files' last write, then by name.
    "OLDEST FIRST (BEST)", "NEWEST FIRST", "NAMES A TO Z", "NAMES Z TO A",
};
// clang-format on
const char* const kTitleCmd[7] = {"NEW GAME", "CONTINUE", "CHALLENGE", "FREE PLAY", "REPLAYS", "OPTIONS", "QUIT"};
// The world map's menu, a box as wide as its longest row and the cursor: each row ends in a blank.
const char* const kMapMenuCmd[4] = {"SAVE ", "AUTO-SAVE ", "BACK ", "TO THE TITLE "};
const char* const kOptionCmd[10] = {"COLOURS",      "GAMEPAD",       "MUSIC",        "SOUND",           "RANKING ENTRY",
                                    "RANKING NAME", "REPLAY SAVING", "REPLAY ORDER", "MESSAGE SECONDS", "BACK"};
const char* const kRankingModeText[4] = {"F3, ASK A NAME", "F3, FIXED NAME", "AUTO, ASK A NAME", "AUTO, FIXED NAME"};
const char* const kAutoSaveText[3] = {"NEVER", "CLEARED STAGES", "EVERY PLAY"};
const char* const kReplayOrderText[3] = {"IN ORDER", "CLEARED ONLY", "REPEAT ONE"};
// The status bar's labels; only the score's is shown (the others show icons or nothing), and its
// number follows it directly.
const char* const kHudLabel[5] = {"TOTAL", "SCORE ", "HP", "SP", "LIVES"};
// The screen shows about 38 letters a line.
constexpr const char* kOptionHelp =
    "RANKING BY HAND: F3 AFTER A CLEAR.\r\n"
    "\r\n"
    "F1: SAVE THIS PLAY AS A REPLAY\r\n"
    "F2: SAVE THE PLAY BEFORE IT\r\n"
    "\r\n"
    "\"CLEARED ONLY\" PLAYS THE REPLAYS\r\n"
    "WHOSE NAMES END IN _CLEAR_.";

// The System texts the 32-pixel font shows (0 and 3) and 1, which the player shows nowhere; the
// others are the 16-pixel font's.
bool InBigFont(std::size_t text) { return text <= 1 || text == 3; }

// Captions and texts; those of the 16-pixel font with their letters as symbols.
template <std::size_t N>
void SetCaptions(CheckedVector<cCmd>& menu, const char* const (&captions)[N], bool symbols = true) {
  for (std::size_t i = 0; i < N && i < menu.size(); ++i)
    menu[i].m_strCaption = symbols ? SymbolLetters(captions[i]) : captions[i];
}

template <std::size_t N>
void SetTexts(CheckedVector<std::string>& texts, const char* const (&values)[N]) {
  texts.clear();
  for (const char* v : values) texts.push_back(SymbolLetters(v));
}

}  // namespace

void SetEnglishTexts(cSystemData& system) {
  SetTexts(system.m_vSysText, kSysText);
  for (std::size_t i = 0; i < system.m_vSysText.size(); ++i)
    if (InBigFont(i)) system.m_vSysText[i] = kSysText[i];
  SetCaptions(system.m_vTitleCmd, kTitleCmd, false);
  SetCaptions(system.m_vMapMenuCmd, kMapMenuCmd);
  SetCaptions(system.m_vOptionCmd, kOptionCmd);
  SetTexts(system.m_vRankingModeText, kRankingModeText);
  SetTexts(system.m_vAutoSaveText, kAutoSaveText);
  SetTexts(system.m_vReplayOrderText, kReplayOrderText);
  for (std::size_t i = 0; i < system.m_vHudItem.size() && i < std::size(kHudLabel); ++i)
    system.m_vHudItem[i].m_strLabel = SymbolLetters(kHudLabel[i]);
  system.m_strOptionHelp = SymbolLetters(kOptionHelp);
  // The 16-pixel font draws the letters a to z from the symbol picture, and centres each of its
  // own characters (digits, marks) in its cell (see the texts above).
  system.m_nTextOption = 1;
  system.m_nDigitSheetMode = 1;
  for (cSystemSetting& s : system.m_vSetting)
    if (s.m_strName == "English") s.m_nValue = 1;
}

}  // namespace kxbuild
