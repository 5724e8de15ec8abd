// Replays in play: the start of each attempt, the automatic save at its end and the F1/F2 save keys;
// each on the records it is given (the replays, the save data, the System record, the stage).
#pragma once

#include <cstdint>
#include <functional>

#include "app/game_mode.h"
#include "records/record.h"

class cGameRecords;
class cInputState;
struct RUNSETTINGS;

// The start of every stage attempt: in playback the replay's seed and its streams from the start;
// otherwise clockSeed, and (when replays are recorded) the previous attempt and its save data move
// to recReplayPrev and recSaveAtReplayPrev, recSaveAtReplay takes recSave and recReplay starts
// empty. Seeds the calling thread's generator and returns the seed. The caller clears its attempt's
// auto-save flag.
std::uint32_t BeginReplayAttempt(cGameRecords& records, int playback, std::uint32_t clockSeed);

// Free bytes below which replays are not saved automatically.
inline constexpr std::uint64_t kReplayMinFreeBytes = 123289600;

// What decides an automatic replay save at the end of an attempt.
struct REPLAYAUTOSAVE {
  int nGameType = 0;  // GAMETYPE_REPLAY: playback
  bool bDirectStartToTitle = false;
  bool bTestPlay = false;
  bool bReplayOnSetting2 = false;  // System.ini's Replay_On is on with value 2
  bool bAlreadySaved = false;      // this attempt was saved automatically already (set here)
  // The free bytes of the replay folder's drive; tests give their own.
  std::uint64_t (*diskFree)() = nullptr;
};
// 1 when a save was attempted. A failed write is reported (box and report line) and play goes on,
// so the clear's own save still happens.
int AutoSaveReplay(cGameRecords& records, REPLAYAUTOSAVE& ctx, RecordStatus* status = nullptr);
// The same for the running game: its game type and start mode as the run's settings give them,
// System.ini, and the attempt's own flag (the play scene's m_bReplayAutoSaved).
int AutoSaveReplay(cGameRecords& records, const RUNSETTINGS& run, bool& alreadySaved);

// The F1/F2 save keys of play and of the pause loop, once a frame.
struct REPLAYKEYS {
  int nGameType = 0;                         // GAMETYPE_REPLAY: playback
  bool bReplayOnSetting2 = false;            // System.ini's Replay_On is on with value 2
  int nCooldown = 0;                         // frames before the refusal sound may play again
  int nWhich = 0;                            // 0 the current attempt, 1 the previous one
  std::function<bool(int key)> keyHeld;      // 1 F1, 2 F2
  std::function<void(int sound)> playSound;  // defaults to the system sounds
  // Hands the save of `which` to the window thread (which asks the player for the name as the
  // System record says) and returns once it is done.
  std::function<void(int which)> requestSave;
};
// 1 when a save was handed to the window thread.
int CheckReplaySaveKeys(cGameRecords& records, REPLAYKEYS& ctx);
// The same for the running game: its game type as the run's settings give it, F1/F2 from the stage's
// keys of the frame's first input state, the system sounds, the window thread's save requests, and
// one cool-down shared by play and the pause loop.
int CheckReplaySaveKeys(cGameRecords& records, const RUNSETTINGS& run, const cInputState& input);
