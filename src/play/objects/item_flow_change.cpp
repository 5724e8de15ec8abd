#include "play/objects/item_flow_change.h"

#include <vector>

#include "gamedata/flow.h"
#include "gamedata/flow_cmd.h"
#include "play/flow/cmd_dispatch.h"
#include "play/objects/player.h"
#include "play/world/stage_world.h"

namespace {
enum : int { FLOWCHANGE_ADD = 0, FLOWCHANGE_CHANGE = 1, FLOWCHANGE_DELETE = 2 };
}  // namespace

int ItemCmdFlowChange(cPlayer* player, cFlowCmd* cmd) {
  if (player && cmd) DoItemFlowChange(*player, *cmd, 0);
  return 0;
}

void DoItemFlowChange(cPlayer& player, const cFlowCmd& cmd, int runNow) {
  if (!runNow && StageWorld().m_lpCurChara == &player) {
    player.m_vQueuedCmd.push_back(cmd);
    return;
  }
  // AddFlows unrolls the flows it is given: it works on a copy, so that the item keeps its own.
  std::vector<cFlow> flows = cmd.m_vFlow;
  switch (CmdParam(cmd, 0)) {
    case FLOWCHANGE_ADD: player.AddFlows(flows, 1, -1); break;
    case FLOWCHANGE_CHANGE: {
      const int position = player.RemoveFlowsByNo(CmdParam(cmd, 1));
      player.AddFlows(flows, 1, position);
      break;
    }
    case FLOWCHANGE_DELETE: player.RemoveFlowsByNo(CmdParam(cmd, 1)); break;
    default: break;
  }
}

void RunQueuedItemCmds(cPlayer& player) {
  // A change may queue nothing more (it runs now), but the queue is taken first all the same.
  std::vector<cFlowCmd> queued;
  queued.swap(player.m_vQueuedCmd);
  for (const cFlowCmd& cmd : queued) DoItemFlowChange(player, cmd, 1);
}
