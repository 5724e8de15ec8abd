// Flows for the flow tests: commands and flows built in a line, recording executors that stand in
// for every kind, a recording sound service, a report file whose lines the test can read, and a
// synthetic input history.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "app/input.h"
#include "gamedata/flow.h"
#include "play/flow/cmd_dispatch.h"
#include "play/world/play_services.h"
#include "play_services_fake.h"
#include "tiny_stage.h"

// A command of the character set: kind, no-wait flag, time in tenths of a second; its parameters
// as many zeros as the kind takes.
cFlowCmd MakeCmd(int kind, int noWait = 0, int tenths = 0);
// A flow of the trigger with these commands.
cFlow MakeFlow(int trigger, std::vector<cFlowCmd> cmds);
// A character definition with these flows.
cCharaDef DefWithFlows(std::vector<cFlow> flows);

// Every kind's executor of the test's world (StageWorld()) replaced by one that writes "tick:index"
// of the instance it runs (the index in its flow, as a letter a, b, c...) into the log; the world's
// own tables run again when it goes. A kind may get a function of its own instead, called after the
// record.
class cRecordingExecutors {
 public:
  cRecordingExecutors();
  ~cRecordingExecutors();
  cRecordingExecutors(const cRecordingExecutors&) = delete;
  cRecordingExecutors& operator=(const cRecordingExecutors&) = delete;

  void OnKind(int kind, std::function<void(cCharaBase*, cFlowCmdRun*)> action);
  // The log as "1:ab 2:b ...": per tick the letters of the instances that ran.
  std::string Trace() const;

  int nTick = 1;
  std::vector<std::pair<int, char>> vRuns;

 private:
  cStageWorld& m_World;
  CMDEXEC m_vExec[kCmdKindCount];
};

// Sounds asked for by stage play.
// A report file in a folder of its own; the lines written to it.
class cReportCapture {
 public:
  cReportCapture();
  ~cReportCapture();
  std::vector<std::string> vLines;

 private:
  std::filesystem::path m_Dir;
};

// The first player's input built frame by frame: each Hold feeds its words for n frames.
class cInputScript {
 public:
  cInputScript& Hold(std::uint16_t dir, std::uint16_t buttons, int frames);
  cInputState state;
};

// A key condition: (key, state) pairs (keys 0..9 the direction lists, 10..18 the button lists;
// state 1 held, 2 released), its combine mode and, without any length, the frame limits.
cKeyCond MakeKeyCond(std::initializer_list<std::pair<int, int>> keys, int combine = 0, int anyLength = 1,
                     int minFrames = 0, int maxFrames = 0);

// Starts the run on c and steps c's flows until it ends: the ticks it took (0 past the limit).
int StartAndRunToEnd(cChara& c, cFlowRun& run, int limit = 1000);

// A tiny stage of n sub-steps with its own flow rules, common variables and input, all put back
// afterwards; a player (the world's first) reads the script's input.
class FlowTest : public ::testing::Test {
 protected:
  explicit FlowTest(int subSteps = 1);
  // A character of these flows; its flows are built as the character is set up.
  cChara& AddFlowChara(std::vector<cFlow> flows, int column = 3, int row = 3);
  // One sub-step of the object's flows: trigger 0 tried, then every running flow stepped.
  int SubStep(cCharaBase& obj);

  cTinyStage stage;
  cInputScript input;
};
