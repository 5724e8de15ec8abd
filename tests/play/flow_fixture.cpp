/*
 * Builds commands, flows and characters for the flow tests and steps them under controlled input,
 * with command execution swapped for a logger. Record is a free function, so it reaches the live
 * recorder and the per-kind actions through two file-level variables that the recorder sets and
 * clears. Only one recorder may therefore be alive at a time.
 */
#include "flow_fixture.h"

#include <unistd.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "app/report.h"
#include "gamedata/game_records.h"
#include "gamedata/save_data.h"
#include "play/flow/cmd_dispatch.h"
#include "play/flow/flow_run.h"
#include "play/objects/chara.h"
#include "play/objects/player.h"
#include "play/world/stage_world.h"
#include "stage_world_access.h"

cFlowCmd MakeCmd(int kind, int noWait, int tenths) {
  cFlowCmd c;
  c.m_cKind = static_cast<std::int8_t>(kind);
  c.m_bNoHold = static_cast<std::int8_t>(noWait);
  c.m_nTime = static_cast<std::int16_t>(tenths);
  // The lookup uses the kind after narrowing to 8 bits; a kind without a table row leaves the
  // parameter list empty.
  if (const CMDKIND* row = FindCmdKind(0, c.m_cKind)) c.m_vParam.assign(static_cast<std::size_t>(row->nParamCount), 0);
  return c;
}

cFlow MakeFlow(int trigger, std::vector<cFlowCmd> cmds) {
  cFlow f;
  f.m_cTrigger = static_cast<std::int8_t>(trigger);
  f.m_vCmd = std::move(cmds);
  return f;
}

cCharaDef DefWithFlows(std::vector<cFlow> flows) {
  cCharaDef def;
  def.m_nGraphic = 1;
  def.m_vFlow = std::move(flows);
  return def;
}

namespace {
cRecordingExecutors* gRecorder = nullptr;
std::map<int, std::function<void(cCharaBase*, cFlowCmdRun*)>> gActions;

void Record(cCharaBase* obj, cFlowCmdRun* run) {
  const cFlowRun* flow = StageWorld().m_lpCurFlow;
  char letter = '?';
  // The letter is the instance's offset in the current flow's array, so run must point into that
  // array: the third instance gives 'a' + 2 = 'c'.
  if (flow && !flow->m_vCmdRun.empty()) letter = static_cast<char>('a' + (run - flow->m_vCmdRun.data()));
  gRecorder->vRuns.emplace_back(gRecorder->nTick, letter);
  // The action runs after the logging, so an instance is in the log even if its action stops the
  // flow.
  auto action = gActions.find(run->m_lpCmd->m_cKind);
  if (action != gActions.end()) action->second(obj, run);
}
}  // namespace

cRecordingExecutors::cRecordingExecutors() : m_World(StageWorld()) {
  std::fill(std::begin(m_vExec), std::end(m_vExec), Record);
  m_World.m_Seams.lpCmdExec = m_vExec;
  gRecorder = this;
}

cRecordingExecutors::~cRecordingExecutors() {
  m_World.m_Seams.lpCmdExec = nullptr;
  gRecorder = nullptr;
  // Actions may capture a test's locals by reference, so none may outlive the recorder.
  gActions.clear();
}

void cRecordingExecutors::OnKind(int kind, std::function<void(cCharaBase*, cFlowCmdRun*)> action) {
  gActions[kind] = std::move(action);
}

// Groups consecutive entries of equal tick: (1,a) (1,b) (2,b) becomes "1:ab 2:b". A tick in which
// nothing ran leaves no group.
std::string cRecordingExecutors::Trace() const {
  std::string out;
  int tick = -1;
  for (const auto& [t, letter] : vRuns) {
    if (t != tick) {
      if (!out.empty()) out += ' ';
      out += std::to_string(t) + ':';
      tick = t;
    }
    out += letter;
  }
  return out;
}

cReportCapture::cReportCapture() {
  // The process ID keeps test processes running side by side out of each other's folder.
  m_Dir = std::filesystem::temp_directory_path() / ("kx_flow_report_" + std::to_string(::getpid()));
  std::filesystem::create_directories(m_Dir);
  ReportOpen((m_Dir / "Report_Game.txt").c_str());
  SetReportHook([this](const std::string& line) { vLines.push_back(line); });
}

cReportCapture::~cReportCapture() {
  // The hook captures this, so it has to go before vLines does.
  SetReportHook(nullptr);
  std::error_code ec;
  std::filesystem::remove_all(m_Dir, ec);
}

cInputScript& cInputScript::Hold(std::uint16_t dir, std::uint16_t buttons, int frames) {
  // Zero frames feed nothing and leave the previous words in place.
  for (int i = 0; i < frames; ++i) {
    state.m_wDir = dir;
    state.m_wButton = buttons;
    state.UpdateEdgeLists();
  }
  return *this;
}

cKeyCond MakeKeyCond(std::initializer_list<std::pair<int, int>> keys, int combine, int anyLength, int minFrames,
                     int maxFrames) {
  cKeyCond k;
  for (const auto& [key, state] : keys)
    k.m_vKeyState.at(static_cast<std::size_t>(key)) = static_cast<std::int8_t>(state);
  k.m_cKeyMode = static_cast<std::int8_t>(combine);
  k.m_bAnyLength = static_cast<std::int8_t>(anyLength);
  k.m_nMinFrames = static_cast<std::int16_t>(minFrames);
  k.m_nMaxFrames = static_cast<std::int16_t>(maxFrames);
  return k;
}

int StartAndRunToEnd(cChara& c, cFlowRun& run, int limit) {
  StageWorld().m_lpCurChara = &c;
  run.Start(c.World());
  for (int tick = 1; tick <= limit; ++tick) {
    c.RunFlows(0, 0);
    if (!run.m_bRun) return tick;
  }
  // Ticks count from 1, so 0 can't be mistaken for a real duration.
  return 0;
}

FlowTest::FlowTest(int subSteps) : stage(std::vector<std::string>(12, std::string(20, '.')), subSteps) {
  GameRecords().recSave.m_vCommonVar.assign(kCommonVarCount, 0);
  StageWorld().MakePlayers(1);
  StageWorld().m_vPlayer.front().Reset(nullptr, 0, 0, 0);
  // The player reads through this pointer, so later Hold calls reach it.
  StageWorld().m_vPlayer.front().m_lpInput = &input.state;
}

cChara& FlowTest::AddFlowChara(std::vector<cFlow> flows, int column, int row) {
  return stage.AddChara(column, row, DefWithFlows(std::move(flows)));
}

int FlowTest::SubStep(cCharaBase& obj) {
  // Raised before the step, so a flow it starts already runs in this sub-step.
  obj.RaiseTrigger(TRIGGER_ALWAYS);
  const int gone = obj.RunFlows(0, 0);
  obj.EndFlowFrame();
  return gone;
}
