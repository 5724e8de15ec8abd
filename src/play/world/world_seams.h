// What a stage world is handed besides its records: the character command set's routines, which its
// flows run (the world is made with them), and the seams through which a test puts a part of its own
// in place of one of stage play's, for that world alone.
#pragma once

#include <functional>
#include <string>

#include "gfx/dd_types.h"

class cCharaBase;
class cFlowCmd;
class cFlowCmdRun;
class cFlowRun;
class cItem;
class cPlayer;
class cStageScene;
class cStageWorld;
struct SHOTCTX;
struct SHOTFIRE;

// A kind's executor, run on every tick of a command, and its start routine, run once when the
// command's flow is added to an object.
using CMDEXEC = void (*)(cCharaBase* obj, cFlowCmdRun* run);
using CMDSTART = void (*)(cFlowCmdRun* run, cCharaBase* obj);
// What every command but an arrange does as it begins: the arranges queued on its flow change it.
using CMDARRANGE = void (*)(const cStageWorld& w, cFlowCmd& cmd, cCharaBase* obj, cFlowRun* flow);

// The command set as the flows of a world run it. Its routines live beside what they act on, on every
// floor of stage play; the tables that name them all stand above them (play/stage/cmd_tables.h).
struct CMDTABLES {
  const CMDEXEC* lpExec = nullptr;    // kCmdKindCount entries
  const CMDSTART* lpStart = nullptr;  // kCmdKindCount entries, null for the kinds without a start
  CMDARRANGE pfnArrange = nullptr;
};

// Where a fired shot goes; a hold of the stage or the ranking view run to its end (1 when it ended on
// a decision); a taken item's commands run (1 the stage ends, 2 the player dies, else 0); a picture
// file read into a surface (DDSR_OK when it was).
using EMITSHOTFN = void (*)(const SHOTCTX& ctx, const SHOTFIRE& fire);
using HOLDRUNNER = int (*)(cStageScene& scene);
using ITEMCMDRUNNER = std::function<int(cItem& item, cPlayer& player)>;
using PICTURELOADER = int (*)(DDSURFACEDATA* surface, const std::string& file);

// A test's parts in place of stage play's own, for one world. Each is empty in the program, where
// stage play does its own: the command tables' executors, shots into the world's lists, holds and the
// ranking view on thPause and thRanking while the game thread waits, the item command set, pictures
// read from their files, nothing between the sub-steps of a play frame.
struct WORLDSEAMS {
  const CMDEXEC* lpCmdExec = nullptr;  // kCmdKindCount entries
  EMITSHOTFN pfnEmitShot = nullptr;
  HOLDRUNNER pfnHold = nullptr;
  HOLDRUNNER pfnRankingView = nullptr;
  ITEMCMDRUNNER fnItemCmds;
  PICTURELOADER pfnLoadPicture = nullptr;
  // After every sub-step of the play frame that ran to its end (checks look at the world between
  // sub-steps).
  std::function<void()> fnAfterSubStep;
};
