// What the window procedure does in the parts around it: the file choosers, the replay file's name
// and save, the sound-effect table, and the music of the front end and the stage.
#pragma once

#include <string>
#include <vector>

#include "gamedata/replay_data.h"

// The file choosers: false when cancelled.
bool ChooseStageFile(std::string& path);
bool ChooseReplayFile(std::string& path);
bool ChooseReplaySaveFile(std::string& path);

// The replay of the current (0) or previous (1) play: the name proposed for it, the save dialog that
// asks for one (name empty when cancelled), and the save itself, which replaces a file only as target
// allows. A save that fails is in the report and in a box; the caller goes on.
bool ProposeReplayFileName(int which, std::string& name);
void RunReplaySaveDialog(int which, std::string& name);
bool SaveReplayFile(int which, const std::string& path, REPLAYTARGET target);

// Sound effects (the start-up table) and music (the System record's front-end slots).
int SoundTableSize();
void PlaySoundEntry(int index);
int FrontBgm(int slot);  // m_vFrontBgm of the System record; 0: no music configured
// A music request of the game: slot 0-5 (front end) or 6 (stage) with Bgm list entry `number`, 0
// stopping the music; `restart` starts a front-end slot's music again even when it is the one playing.
// What it did is noted for the trace.
void ServeBgmRequest(int slot, int number, bool restart);
// The window's own stop (the close's): not traced.
void StopBgm();
// What the game's music requests did since the last call while a frame trace is written: "play
// <slot>:<entry>" for each track started, "stop" for each stop. What the window does on its own (the
// stop of the close) is not listed.
std::vector<std::string> TakeMusicEvents();
// The music system released (off) or started again as start-up starts it (on).
void SwitchMusic(bool on);
