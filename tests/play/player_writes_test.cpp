// What play writes into the player's definition and flows is saved by the carry-over (a story slot,
// Challenge.dat; the next stage's player and so its replays get the same definition), and must load
// back through the records' own checks: every limit of the variable-linked parameters, of the status
// operations, and every value of the status switches and the picture change that a file may hold.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gamedata/flow_cmd.h"
#include "gamedata/game_records.h"
#include "gamedata/save_data.h"
#include "gamedata/system_data.h"
#include "play/flow/param_desc.h"
#include "play/objects/object_cmds.h"
#include "play/objects/player.h"
#include "play/objects/status_access.h"
#include "play/objects/status_ops.h"
#include "play/world/play_math.h"
#include "play/world/stage_world.h"
#include "flow_fixture.h"
#include "stage_world_access.h"

namespace {

// One write of play into the player: what it is, and the write itself.
struct WRITE {
  std::string strWhat;
  std::function<void(cPlayer&)> fnWrite;
};

// A command of the kind with both settings parts, as the editor makes them.
cFlowCmd WithParts(int kind) {
  cFlowCmd cmd = MakeCmd(kind);
  cmd.m_spMove.emplace();
  cmd.m_spMove->SetDefaults();
  cmd.m_spShot.emplace();
  cmd.m_spShot->SetDefaults();
  return cmd;
}

// Each descriptor's limits written by its kind's writer into a command of the player's flow; the
// status operation also with each choice of its target and value sources, which decide the parameter
// some of its descriptors write.
std::vector<WRITE> ArrangeWrites() {
  InitParamDesc();
  const PARAMTABLE& table = ParamTable();
  std::vector<WRITE> writes;
  for (int kind = 0; kind < kCmdKindCount; ++kind) {
    const auto& group = table.vDesc.At(static_cast<std::size_t>(kind));
    for (std::size_t index = 0; index < group.size(); ++index) {
      const PARAMDESC& d = group[index];
      std::vector<std::pair<int, int>> sources = {{0, 0}};
      if (kind == CMD_STATUS)
        for (int target : {0, 1, 2})
          for (int source : {2, 3, 4}) sources.emplace_back(target, source);
      for (std::int32_t v : {d.nMin, d.nMax}) {
        for (const auto& [target, source] : sources) {
          const std::string what = "arrange " + std::to_string(kind) + "/" + std::to_string(index) + " = " +
                                   std::to_string(v) + " (target " + std::to_string(target) + ", value " +
                                   std::to_string(source) + ")";
          writes.push_back({what, [=, &table](cPlayer& p) {
                              cFlowCmd cmd = WithParts(kind);
                              if (kind == CMD_STATUS) {
                                cmd.m_vParam[0] = target;
                                cmd.m_vParam[7] = source;
                              }
                              table.fnSet[kind](v, static_cast<int>(index), cmd);
                              p.m_CharaDef.m_vFlow = {MakeFlow(0, {cmd})};
                            }});
        }
      }
    }
  }
  return writes;
}

// A status operation setting one of the player's statuses to a limit of that status.
cFlowCmd SetStatus(int status, std::int32_t value) {
  cFlowCmd cmd = MakeCmd(CMD_STATUS);
  cmd.m_vParam.assign(25, 0);
  cmd.m_vParam[4] = status;
  cmd.m_vParam[6] = VALOP_SET;
  cmd.m_vParam[8] = value;
  return cmd;
}

std::vector<WRITE> StatusWrites() {
  std::vector<WRITE> writes;
  for (int status = 0; status < kStatusCount; ++status) {
    const STATUSINFO& info = *GetStatusInfo(status);
    for (std::int32_t v : {info.nMin, info.nMax})
      writes.push_back({"status " + std::to_string(status) + " = " + std::to_string(v),
                        [=](cPlayer& p) { DoStatusOp(p.World(), &p, SetStatus(status, v), nullptr); }});
  }
  return writes;
}

// A command as a file holds it: written and read back through its own load; none when the load
// refuses it.
std::optional<cFlowCmd> AsLoaded(cFlowCmd cmd) {
  std::vector<std::uint8_t> bytes;
  if (cmd.SaveToBytes(bytes) != 1) return std::nullopt;
  cFlowCmd loaded;
  if (loaded.LoadFromBytes(bytes) != 1) return std::nullopt;
  return loaded;
}

// Each value a file may hold for the setting the command writes, tried against the command's load:
// the ends of the int and of the byte, and the editor's values (low to high) with one past each end.
// The editor's must load; every one that loads is written into the player by the executor.
template <void (*Execute)(cCharaBase*, const cFlowCmd&)>
void AddLoadedWrites(std::vector<WRITE>& writes, int kind, std::vector<std::int32_t> params, std::size_t setting,
                     std::int32_t low, std::int32_t high, const std::string& what) {
  for (std::int32_t v : {INT32_MIN, -129, -128, 127, 128, INT32_MAX, low - 1, low, high, high + 1}) {
    cFlowCmd cmd = MakeCmd(kind);
    params[setting] = v;
    cmd.m_vParam = params;
    const std::optional<cFlowCmd> loaded = AsLoaded(cmd);
    if (v >= low && v <= high) {
      EXPECT_TRUE(loaded.has_value()) << what << " = " << v << ", one the editor offers";
    }
    if (!loaded) continue;
    writes.push_back({what + " = " + std::to_string(v), [c = *loaded](cPlayer& p) { Execute(&p, c); }});
  }
}

// The switches of the second status operation on the player itself (vanishing changes no
// definition) and the picture change's kinds, each with the values the editor offers.
std::vector<WRITE> SwitchAndPictureWrites() {
  const struct {
    int which, low, high;
  } kSwitches[] = {{1, 0, 1}, {2, 0, 1}, {3, 0, 3}, {4, 0, 2}, {5, 1, 10}, {6, 0, 1}};
  std::vector<WRITE> writes;
  for (const auto& s : kSwitches)
    AddLoadedWrites<DoStatusOp2>(writes, 23, {0, s.which, 0, 0, 0, 0}, 2, s.low, s.high,
                                 "switch " + std::to_string(s.which));
  // The kinds 0 to 4, with the numbers the variable-linked parameter sets.
  for (int number : {1, 999})
    AddLoadedWrites<DoChangeGraphic>(writes, 26, {0, number, 0}, 0, 0, 4,
                                     "picture number " + std::to_string(number) + ", kind");
  return writes;
}

class PlayerWritesTest : public FlowTest {
 protected:
  PlayerWritesTest() { GameRecords().recSystem.m_vCarryOver.assign(kCarryOverItems, 1); }
};

TEST_F(PlayerWritesTest, WhatPlayWritesIntoThePlayerLoadsBackFromTheCarryOver) {
  std::vector<WRITE> writes = ArrangeWrites();
  for (const std::vector<WRITE>& more : {StatusWrites(), SwitchAndPictureWrites()})
    writes.insert(writes.end(), more.begin(), more.end());
  cPlayer& player = StageWorld().m_vPlayer.front();
  const cCharaDef start = player.m_CharaDef;
  for (const WRITE& w : writes) {
    SCOPED_TRACE(w.strWhat);
    player.m_CharaDef = start;
    w.fnWrite(player);
    cSaveData& save = GameRecords().recSave;
    save.StoreCarryOver(GameRecords().recSystem, 0, player.m_CharaDef, CARRYOVERVALUES{});
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(save.SaveToBytes(bytes), 1);
    cSaveData back;
    RecordStatus status = RecordStatus::Ok;
    EXPECT_EQ(back.LoadFromBytes(bytes, &status), 1);
    EXPECT_EQ(status, RecordStatus::Ok);
  }
}

}  // namespace
