// The play scene (scene slot 6): one stage from its fade-in through the start caption, play, the
// pause menu, the end wait, the retry prompt and game over to its fade-out. It owns the stage world
// that objects and flows reach while it exists.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "app/checked.h"
#include "app/input.h"
#include "gamedata/menu_cmd.h"
#include "gfx/dd_types.h"
#include "play/stage/message_wnd.h"
#include "play/stage/msg_request.h"
#include "play/stage/screen_color.h"
#include "play/stage/stage_pictures.h"
#include "play/world/stage_view.h"
#include "play/world/stage_world.h"
#include "scene/scene.h"
#include "scene/scene_host.h"

// The scene's states, in handler order.
enum STAGESTATE : int {
  STAGE_FADEIN = 0,
  STAGE_CAPTION = 1,
  STAGE_PLAY = 2,
  STAGE_PAUSE = 3,
  STAGE_ENDWAIT = 4,
  STAGE_RETRY = 5,
  STAGE_GAMEOVER = 6,
  STAGE_FADEOUT = 7,
};

// Pause menu entries (System texts 19-25).
enum PAUSEENTRY : int {
  PAUSE_QUIT = 0,
  PAUSE_RESUME = 1,
  PAUSE_RETRY = 2,
  PAUSE_TO_MAP = 3,
  PAUSE_NEXT_REPLAY = 4,
  PAUSE_PREV_REPLAY = 5,
  PAUSE_REPLAY_LIST = 6,
};
inline constexpr int kPauseEntries = 7;
inline constexpr int kResultValues = 5;
// Frames a start caption is counted for; it shows on the frames before the count reaches this.
inline constexpr int kCaptionFrames = 80;

class cChara;
class cCharaBase;
class cPlayer;

// What a character's moves ask for: its death, or its removal without one.
struct CHARAMOVE {
  bool bKill = false;
  bool bErase = false;
};

// Which sub-steps of a frame of n run the character pass for `passes` passes a frame (0 or less:
// every one; more than n: every one).
std::vector<std::int32_t> CharaPassSchedule(int n, int passes);

class cStageScene : public cScene {
 public:
  // The scene's world plays on these records; the host hands it the frame's input, how the run plays
  // and the scene manager and window thread around it. Both outlive the scene.
  cStageScene(cGameRecords& records, ISceneHost& host);
  ~cStageScene() override;

  cGameRecords& Records() const { return m_World.Records(); }
  ISceneHost& Host() const { return m_Host; }
  // How the run plays, as the host told the scene when it was made (the frame rate as the stage set
  // it since).
  const RUNSETTINGS& Settings() const { return m_World.m_Settings; }
  // The first input state (the keyboard's, and the first player's) as the scene manager polled it
  // for this frame.
  cInputState& FirstInput() const { return m_Host.Input().At(0); }

  // No key repeat and no press-once filter: play and replays take the raw input words; the pause
  // menu and the retry prompt filter them themselves.
  void Run() override { RunStates(); }
  void Init() override;
  void FadeIn() override;
  void FadeOut() override;

  void StartCaption();
  void Play();
  void PauseMenu();
  void EndWait();
  void RetryPrompt();
  void GameOver();

  // Each start and restart of the stage (restart: the stage ran already or a replay steps on; new
  // play: a fresh run). False when the stage does not go on: the program is closing, or no replay
  // could be played and the scene fades out to the replay list (state 7).
  enum : int { SETUP_FIRST = 0, SETUP_RESTART = 1 };
  enum : int { SETUP_SAME_PLAY = 0, SETUP_NEW_PLAY = 1 };
  virtual bool Setup(int restart, int newPlay);
  // The stage set up again (Setup's restart) and its start caption next; a stage that does not go on
  // keeps the state Setup left.
  void RestartStage(int newPlay);
  // The stage's music: the number and loop flag go into the progress (RequestStageBgm).
  void PlayBgm(int number, int loop);
  // Sub-step e of the play frame; 1 when the frame ends in it (not drawn).
  int SubStep(int e);
  // The stage's picture in the back buffer. full 0 lets the pause menu hide the stage; frozen 1
  // stands every animation still; timerSound lets the timer warn; hints draws the bottom hint.
  virtual void Draw(int full, int frozen, int timerSound, int hints);
  // The next replay of the list: manual with its step, else as the replay order option says.
  virtual void NextReplay(int manual, int step);
  // Loads the replay the last step to another replay chose, with its backgrounds. One that cannot be
  // played is said in a box and passed over for the next of the list in the same direction, until one
  // loads (Loaded) or the step comes back to one that failed (NonePlayable). None: no step chose one;
  // Failed: the backgrounds did not load, and the program closes.
  enum class PENDING { None, Loaded, NonePlayable, Failed };
  PENDING LoadPendingReplay();

  // The parts of the stage's picture, in the order Draw paints them. layer -1 draws every object.
  void DrawBackgrounds(DDSURFACEDATA* target, int front);
  void DrawMapChips(DDSURFACEDATA* target, int layer);
  void DrawPictures(DDSURFACEDATA* target, int layer, int frozen);
  void DrawHitEffects(DDSURFACEDATA* target, int layer, int frozen);
  void DrawPlayer(int layer, int frozen);
  // 1 when a dead character's dying picture has ended (the caller removes it).
  int DrawChara(cChara& chara, int frozen);
  void DrawObjects(int layer, int frozen);
  void DrawMessageWindows(int frozen);
  void RunScrEffect(int frozen);
  void DrawStatusBar();
  void DrawTimer(int timerSound);
  void DrawHints();
  void DrawScreenColor(int frozen) { m_ScreenColor.Draw(frozen); }
  // Holds the stage for m_MsgRequest (filled by the caller) until the hold loop ends; the window
  // the caller pushed for it (if any) goes afterwards. 1 when the loop ran.
  int HoldGame(const cMessageWnd* pushed);
  // The cursor of the held message's choices; null outside a hold or without choices.
  const MSGCHOICESTATE* HeldChoice();
  // Cells of the stage proper whose block has a picture and appears now.
  int CountBlocks();
  // What pictures, effects and message windows are told about the stage this frame.
  STAGEVIEW MakeStageView();
  // At every set-up: the pictures of the picture command and of the message windows go.
  void ClearPictures();
  void ClearWindowPictures();

  // The stage's end (from the play frame and the death consequences; the caller enters state 4):
  // the results added up, extra lives, the ranks reached.
  void EndStage();
  // This run's values added to the progress's running results, and the extra lives they give.
  void ShowStageEnd();
  // The results entered in the rankings (by hand with F3, or at the end of the wait), then the
  // ranking view.
  void RegisterRanking();
  // The progress after the stage by game type (next part, cleared flags, scores, the challenge
  // file, a slot save); the scene to go to.
  int UpdateProgress();
  // The end wait's picture: the stage, the F3 hint, the clear caption and the result panel.
  void DrawEndWait();
  // The ranking view's picture: the stage, the table of the selected kind with this run's rank
  // marked.
  void DrawRankingView();

  // The end of the player's death, once its dying animation has been drawn to the end.
  void CompletePlayerDeath();
  // The player's base animation from its start (slot 2 when it flies, else 0).
  void RestartPlayerAnime();
  // The death consequences of an object: 0 go on, 1 the stage ended (state 4), 2 the player died.
  int KillObject(cCharaBase& obj);
  // In states 2, 4 and 6: Space held opens the pause menu (1) when pausing is allowed.
  int TestPauseKey();
  // A life for a new try: 1 when one was taken or none is needed, 0 when none is left.
  int TakeLife();
  // The progress and the scene back to the start of a stage.
  void NewStageReset();
  // The seven pause entries with their captions, enabled by play mode and progress.
  void BuildPauseMenu();
  // What choosing pause entry `entry` does (an entry that maps to none quits).
  void DecidePause(int entry);

  int m_nSavedState = 0;  // where the pause menu returns to
  int m_nSavedStep = 0;
  int m_nCaptionCount = 0;      // start, replay caption; the end wait's count
  int m_nCaptionCount2 = 0;     // ready caption
  bool m_bHoldButtons = false;  // the first player's buttons read as 0 until all are released
  bool m_bRankable = false;
  bool m_bRegistered = false;
  bool m_bSaveOnClear = false;  // the stage-clear command asks for a slot save when the next part starts
  CheckedVector<std::int32_t> m_vRank;
  CheckedVector<std::int32_t> m_vResult;
  std::string m_strRankName;
  // The message windows' shared variables and surfaces, then the windows made with them.
  MSGWNDSTORE m_MsgStore;
  std::list<cMessageWnd> m_lstMsgWnd;
  cMsgRequest m_MsgRequest;
  bool m_bHolding = false;
  MSGCHOICESTATE m_HeldChoice;
  CheckedVector<cCmd> m_vPauseCmd;
  // Set by the window thread when it asked to close while a hold loop ran; the next play frame
  // closes.
  std::atomic<bool> m_bCloseRequest{false};
  int m_nFps = 0;  // frames per second last measured by the tick
  cScreenColor m_ScreenColor;
  std::int32_t m_nSeed = 0;         // the attempt's random seed
  bool m_bReplayAutoSaved = false;  // the attempt was saved automatically already; each attempt clears it
  ISceneHost& m_Host;
  cStageWorld m_World;
  // The background layers' small pictures laid out screen-wide, each drawn with one blit.
  DDSURFACEDATA m_BackTiles[kBackgroundLayers];

 private:
  // Parts of the play frame; those returning int give 1 when the frame ends there.
  int ReadPlayInput();
  int CountClocks();
  int RunBlockCharas();
  int RunPlayer(cPlayer& player);
  int RunCharas();
  void RunShots(int e);
  void RemoveOutsideObjects();
  // A character whose update reported its death; 1 when the frame ends.
  int CharaDiedInUpdate(cChara& chara);
  // A character killed by its moves; 1 when the frame ends.
  int KillMovedChara(cChara& chara);
  // After a character's moves: killed, removed, or its impacts decay; 1 when the frame ends.
  int SettleMovedChara(cChara& chara, const CHARAMOVE& moved);
  // Sound 9 and the player's death; 1.
  int PlayerDies();
  // The stage ends: state 4; 1.
  int StageEnds();
  // A pass's result: 1 ends the stage, 2 kills the player, 0 goes on.
  int PassResult(int result);
  // The combat operations the frame calls.
  int CheckDeaths();
  int BlockCharaPass(cCharaBase& obj);
  void CarryRider(cCharaBase& obj);
  int CharaPass();
  int ItemPass(cPlayer& player);

  // Both pictures loads of Init (all, or the backgrounds only); false when a picture could not be made.
  bool LoadPictures(bool all);
  void DrawCursor();
};

// The hold loop of thPause over the scene (arg): 1 when it ended on a decision, 0 when its time ran
// out or the program is closing.
unsigned PauseThreadLoop(void* scene);
// What runs a hold in the program: thPause with PauseThreadLoop while the caller waits (a test of the
// scene's world may run holds its own way: its seams' pfnHold).
int RunHoldOnPauseThread(cStageScene& scene);
// The ranking view of thRanking over the scene (arg), after a registration: the tables of the kinds
// the play mode shows, this run's ranks marked, until the decide button. Returns 1.
unsigned RankingViewLoop(void* scene);
// What runs the ranking view in the program: thRanking with RankingViewLoop while the caller waits,
// as a hold.
int RunRankingViewOnThread(cStageScene& scene);
// Runs the ranking view (as a test of the scene's world may ask: its seams' pfnRankingView) and
// returns when it has ended.
int RunRankingView(cStageScene& scene);
