// The two numbers that say what the current game is: the game type (SceneMgr.nGameType) and the play
// mode (SceneMgr.nPlayMode). Plain enums: both are stored as int and the play mode indexes the System
// record's per-mode lists and the mode's folders.
#pragma once

// The title item chosen last, which started the current game; the title menu's item ids.
enum GAMETYPE {
  GAMETYPE_NEWGAME,
  GAMETYPE_CONTINUE,
  GAMETYPE_CHALLENGE,  // the stage select
  GAMETYPE_FREE,       // a stage file, from the list or the dialog, or named at start
  GAMETYPE_REPLAY,     // replay playback
  GAMETYPE_OPTION,
  GAMETYPE_QUIT,
};

// Whose rankings, lives, saves and variable rules a play uses.
enum PLAYMODE {
  PLAYMODE_STORY,
  PLAYMODE_CHALLENGE,
  PLAYMODE_FREE,
  PLAYMODE_REPLAY,
};

// A story game, new or continued: the world map, its save slots and the stage's in-stage mark.
inline bool IsStoryGame(int gameType) { return gameType == GAMETYPE_NEWGAME || gameType == GAMETYPE_CONTINUE; }
