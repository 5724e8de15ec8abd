// Integers of definitions and flows in a stage file: a side, an operator, a flow number or ID, or a
// variable a condition reads, outside what the game has for it is damage of the whole file; the
// values the editor offers load.
#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "stage_fixtures.h"

namespace {

using DefsStoredIntsTest = StageTest;

// The smallest stage whose player character carries the flow given (none when empty).
RawBytes StageWithPlayer(const Values& chara, const std::vector<RawBytes>& flows = {}) {
  RawStage raw;
  raw.placedCharas.push_back(
      RawCharaDef(996, Merge({{CHR_OPERATOR, 0}, {CHR_GRAPHIC, 1}}, chara), Switches(37), "", flows));
  return raw.Build();
}

int LoadStageBytes(const RawBytes& bytes) {
  cStageData s;
  return s.LoadFromBytes(bytes);
}

// The smallest stage holding the command: in its player's flow for set 0, else in an item's list.
RawBytes StageWithCmd(int set, const RawBytes& cmd) {
  if (set == 0) return StageWithPlayer({}, {FlowBlock(996, {}, {}, {}, {cmd})});
  RawStage raw;
  raw.placedCharas.push_back(PlayerChara());
  // An item with the command in its list: the item record ends with its command count.
  RawBytes item;
  RawBlock(item, 996, kItemLayout, kItemDefaults, {""});
  item.I16(0).I16(0).I32(0).I32(0).I32(1).Put(cmd.Get().data(), cmd.Size());
  raw.placedItems = {item};
  return raw.Build();
}

TEST_F(DefsStoredIntsTest, SidesOperatorsFlowNumbersAndIDsOutsideTheirValuesAreDamage) {
  struct Case {
    const char* what;
    std::function<RawBytes(std::int64_t)> stage;
    std::int64_t low, high;
  };
  const auto shotFlow = [](std::int64_t side) {
    return FlowBlock(996, {}, {}, {}, {CmdBlock(996, RawCmd(0, 11).Shot(ShotBlock(996, {{24, side}})))});
  };
  const Case cases[] = {
      {"character's side",
       [](std::int64_t v) {
         return StageWithPlayer({{CHR_SIDE, v}});
       },
       0, 7},
      {"character's operator",
       [](std::int64_t v) {
         return StageWithPlayer({{CHR_OPERATOR, v}});
       },
       0, 1},
      {"flow number",
       [](std::int64_t v) {
         return StageWithPlayer({}, {FlowBlock(996, {{FLOW_NUM, v}})});
       },
       0, 26},
      {"flow ID",
       [](std::int64_t v) {
         return StageWithPlayer({}, {FlowBlock(996, {{FLOW_ID, v}})});
       },
       0, 26},
      {"shot's side", [&](std::int64_t v) { return StageWithPlayer({}, {shotFlow(v)}); }, 0, 7},
  };
  for (const Case& c : cases) {
    for (std::int64_t v : {c.low, c.high, c.low - 1, c.high + 1, std::int64_t{-128}, std::int64_t{127}}) {
      SCOPED_TRACE(std::string(c.what) + " " + std::to_string(v));
      EXPECT_EQ(LoadStageBytes(c.stage(v)), v >= c.low && v <= c.high ? 1 : 0);
    }
  }
}

// The settings the editor picks from a list, and a few numbers with fixed bounds (sides, slots, sizes):
// the list's values load, any other is damage of the stage file that holds the definition.
TEST_F(DefsStoredIntsTest, ChoicesOutsideTheirListsAreDamage) {
  struct Case {
    const char* what;
    std::function<RawBytes(std::int64_t)> stage;
    std::int64_t low, high;
    std::vector<std::int64_t> outside;
  };
  const auto block = [](int position) {
    return [position](std::int64_t v) {
      RawStage raw;
      raw.placedCharas.push_back(PlayerChara());
      raw.placedBlocks.push_back(RawBlockDef(996, {{BLK_GRAPHIC, 1}, {position, v}}));
      return raw.Build();
    };
  };
  const auto item = [](int position) {
    return [position](std::int64_t v) {
      RawStage raw;
      raw.placedCharas.push_back(PlayerChara());
      raw.placedItems.push_back(RawItemDef(996, {{position, v}}));
      return raw.Build();
    };
  };
  const auto chara = [](int position) {
    return [position](std::int64_t v) { return StageWithPlayer({{position, v}}); };
  };
  const auto move = [](int position) {
    return [position](std::int64_t v) {
      const RawBytes cmd = CmdBlock(996, RawCmd(0, 2).Move(MoveBlock(996, {{position, v}})));
      return StageWithPlayer({}, {FlowBlock(996, {}, {}, {}, {cmd})});
    };
  };
  const auto shot = [](int position) {
    return [position](std::int64_t v) {
      const RawBytes cmd = CmdBlock(996, RawCmd(0, 11).Shot(ShotBlock(996, {{SHOT_SIZE, 1}, {position, v}})));
      return StageWithPlayer({}, {FlowBlock(996, {}, {}, {}, {cmd})});
    };
  };
  const std::vector<std::int64_t> byte = {-128, 127, -1}, ubyte = {255}, word = {-32768, 32767};
  const Case cases[] = {
      {"block's picture kind", block(BLK_KIND), 0, 4, {5, 255}},
      {"block's draw layer", block(BLK_LAYER), 0, 1, {2, 255}},
      {"block's overlay", block(10), 0, 2, {3, 255}},
      {"block's hit kind", block(BLK_HIT), 0, 2, {3, 255}},
      {"block's passing side", block(BLK_PASS), -1, 7, {8, -2, -128, 127}},
      {"block's effect", block(BLK_EFFECT), 0, 5, {6, 255}},
      {"item's picture kind", item(ITM_KIND), 0, 4, {5, 255}},
      {"item's pick-up rule", item(ITM_RULE), 0, 2, {3, 255}},
      {"item's scale (0 and below taken as 1)", item(ITM_SCALE), -128, 10, {11, 127}},
      {"character's picture kind", chara(CHR_KIND), 0, 4, {5, -1, 127}},
      {"character's appearance effect mode", chara(CHR_APPEARMODE), 0, 2, {3, -1, 127}},
      {"character's death effect mode", chara(23), 0, 2, {3, -128}},
      {"character's flying", chara(30), 0, 3, {4, -1}},
      {"character's invincibility", chara(32), 0, 2, {3, -1}},
      {"character's size (0 and below taken as 1)", chara(CHR_GIANT), -128, 10, {11, 127}},
      {"character's sight shape", chara(37), 0, 4, {5, -1}},
      {"character's hit box", chara(CHR_HITBOX), 0, 3, {4, -1}},
      {"character's activation range", chara(52), 0, 3, {4, -1}},
      {"character's activation rule", chara(53), 0, 2, {3, -1}},
      {"move's destination mode", move(MOVE_DESTMODE), 0, 5, byte},
      {"move's direction", move(MOVE_DIRECTION), 0, 12, byte},
      {"move's coordinates", move(12), 0, 3, byte},
      {"move's position unit", move(13), 0, 1, byte},
      {"move's anchor", move(MOVE_ANCHOR), 0, 2, byte},
      {"move's time mode", move(23), 0, 2, byte},
      {"move's distance unit", move(MOVE_DISTUNIT), 0, 1, byte},
      {"move's animation", move(MOVE_ANIMMODE), 0, 2, byte},
      {"shot's formation", shot(2), 0, 5, byte},
      {"shot's direction", shot(5), 0, 12, byte},
      // The editor's cells 0 to 119, and 120, which the variable-linked parameter sets.
      {"shot's picture", shot(SHOT_GRAPHIC), 0, 120, word},
  };
  for (const Case& c : cases) {
    std::vector<std::int64_t> values = {c.low, c.high, c.low - 1, c.high + 1};
    values.insert(values.end(), c.outside.begin(), c.outside.end());
    for (std::int64_t v : values) {
      if (v == c.low - 1 && v < -128) continue;
      SCOPED_TRACE(std::string(c.what) + " " + std::to_string(v));
      EXPECT_EQ(LoadStageBytes(c.stage(v)), v >= c.low && v <= c.high ? 1 : 0);
    }
  }
  // A key condition's combination.
  for (std::int64_t v : {0, 2, 3, -1}) {
    std::vector<std::int8_t> states(19, 0);
    const RawBytes keys = KeyCondBlock({{5, v}}, states);
    EXPECT_EQ(LoadStageBytes(StageWithPlayer({}, {FlowBlock(996, {}, {}, {keys})})), v >= 0 && v <= 2 ? 1 : 0) << v;
  }
}

// A condition reads common variables C0 to C1000, stage variables S0 to S999 and a character's nine
// variables; a number that names none of its kind is damage, a number the condition does not read
// as a variable loads whatever it is.
TEST_F(DefsStoredIntsTest, ConditionVariablesBeyondTheVariablesAreDamage) {
  enum { KIND = 1, LOBJ = 5, LSTATUS = 6, LTYPE = 7, LVARKIND = 8, LVAR = 9 };
  enum { RTYPE = 11, ROBJ = 12, RSTATUS = 13, RVARKIND = 14, RVAR = 15 };
  struct Case {
    const char* what;
    Values cond;
    int loads;
  };
  const Case cases[] = {
      {"common variable 1000", {{KIND, 1}, {LVAR, 1000}}, 1},
      {"common variable 1001", {{KIND, 1}, {LVAR, 1001}}, 0},
      {"common variable -1", {{KIND, 1}, {LVAR, -1}}, 0},
      {"stage variable 999", {{KIND, 2}, {LVAR, 999}}, 1},
      {"stage variable 1000", {{KIND, 2}, {LVAR, 1000}}, 0},
      {"character variable 8", {{KIND, 3}, {LVAR, 8}}, 1},
      {"character variable 9", {{KIND, 3}, {LVAR, 9}}, 0},
      {"character variable -32768", {{KIND, 3}, {LVAR, -32768}}, 0},
      {"status: own variable 8", {{KIND, 4}, {LTYPE, 0}, {LOBJ, 0}, {LSTATUS, 0}, {LVAR, 8}}, 1},
      {"status: target 2's variable 9", {{KIND, 4}, {LTYPE, 0}, {LOBJ, 2}, {LSTATUS, 0}, {LVAR, 9}}, 0},
      {"status: the system's time", {{KIND, 4}, {LTYPE, 0}, {LOBJ, 5}, {LSTATUS, 0}, {LVAR, 32767}}, 1},
      {"status: own HP", {{KIND, 4}, {LTYPE, 0}, {LOBJ, 0}, {LSTATUS, 1}, {LVAR, 32767}}, 1},
      {"status: stage variable 1000", {{KIND, 4}, {LTYPE, 1}, {LVARKIND, 1}, {LVAR, 1000}}, 0},
      {"status: a variable of no kind", {{KIND, 4}, {LTYPE, 1}, {LVARKIND, 2}, {LVAR, 32767}}, 1},
      {"status: flow variable", {{KIND, 4}, {LTYPE, 2}, {LVAR, -32768}}, 1},
      {"status: right common variable 1001", {{KIND, 4}, {RTYPE, 3}, {RVARKIND, 0}, {RVAR, 1001}}, 0},
      {"status: right common variable 1000", {{KIND, 4}, {RTYPE, 3}, {RVARKIND, 0}, {RVAR, 1000}}, 1},
      {"status: right target 1's variable 9", {{KIND, 4}, {RTYPE, 2}, {ROBJ, 1}, {RSTATUS, 0}, {RVAR, 9}}, 0},
      {"status: right constant", {{KIND, 4}, {RTYPE, 0}, {RVAR, 32767}}, 1},
      {"distance", {{KIND, 7}, {LVAR, 32767}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LoadStageBytes(StageWithPlayer({}, {FlowBlock(996, {}, {CondBlock(996, c.cond)})})), c.loads);
  }
}

// The variable numbers a status operation and a target search store in their parameters: each must
// name a variable of its kind, in a character's flow and in an item's list alike; a parameter the
// command does not read as a variable number loads whatever it is.
TEST_F(DefsStoredIntsTest, CommandVariablesBeyondTheVariablesAreDamage) {
  struct Case {
    const char* what;
    int kind;  // character kind
    std::map<int, std::int32_t> params;
    int loads;
  };
  const Case cases[] = {
      {"status: common variable 1000", 22, {{0, 1}, {1, 0}, {2, 1000}}, 1},
      {"status: common variable 1001", 22, {{0, 1}, {1, 0}, {2, 1001}}, 0},
      {"status: stage variable 1000", 22, {{0, 1}, {1, 1}, {2, 1000}}, 0},
      {"status: flow variable", 22, {{0, 2}, {2, INT_MIN}}, 1},
      {"status: own variable 8", 22, {{0, 0}, {3, 0}, {4, 0}, {2, 8}}, 1},
      {"status: target 4's variable 9", 22, {{0, 0}, {3, 4}, {4, 0}, {2, 9}}, 0},
      {"status: own HP", 22, {{0, 0}, {3, 0}, {4, 1}, {2, INT_MAX}}, 1},
      {"status: the system", 22, {{0, 0}, {3, 5}, {4, 0}, {2, INT_MAX}}, 1},
      {"status: a value from stage variable 999", 22, {{0, 2}, {7, 3}, {11, 1}, {12, 999}}, 1},
      {"status: a value from common variable -1", 22, {{0, 2}, {7, 3}, {11, 0}, {12, -1}}, 0},
      {"status: a value from target 1's variable 9", 22, {{0, 2}, {7, 2}, {13, 1}, {14, 0}, {12, 9}}, 0},
      {"status: a constant value", 22, {{0, 2}, {7, 0}, {11, 0}, {12, INT_MIN}}, 1},
      {"target: by variable 8", 21, {{11, 1}, {12, 8}}, 1},
      {"target: by variable 9", 21, {{11, 1}, {12, 9}}, 0},
      {"target: by variable 65536 + 3 (16 bits: 3)", 21, {{11, 1}, {12, 65539}}, 1},
      {"target: not by a variable", 21, {{11, 0}, {12, INT_MAX}}, 1},
  };
  for (const Case& c : cases) {
    for (int set : {0, 1}) {
      SCOPED_TRACE(std::string(c.what) + (set ? " (item set)" : ""));
      std::vector<std::int32_t> params(c.kind == 22 ? 25 : 17, 0);
      for (const auto& [k, v] : c.params) params[static_cast<std::size_t>(k)] = v;
      const RawBytes cmd = CmdBlock(996, RawCmd(set, set ? c.kind - 15 : c.kind, params));
      EXPECT_EQ(LoadStageBytes(StageWithCmd(set, cmd)), c.loads);
    }
  }
}

// The status switches and the picture change write a stored value into the definition of their
// subject, which play carries into a story slot and Challenge.dat: a value outside the range the
// definition declares for that member is damage, in a character's flow and in an item's list alike.
// The system's switches, vanishing, the members without a range and a subject that names no object
// load whatever they hold; an old file is checked after its subjects were renumbered.
TEST_F(DefsStoredIntsTest, SwitchAndPictureValuesOutsideTheirMembersAreDamage) {
  struct Case {
    const char* what;
    int kind;  // character kind
    std::vector<std::int32_t> params;
    int loads;
    int version = 996;
  };
  const Case cases[] = {
      {"size 1", 23, {0, 5, 1}, 1},
      {"size 10", 23, {0, 5, 10}, 1},
      {"size -128 (taken as 1)", 23, {0, 5, -128}, 1},
      {"size 11", 23, {0, 5, 11}, 0},
      {"size 50 on target 4", 23, {4, 5, 50}, 0},
      {"size -129", 23, {0, 5, -129}, 0},
      {"size 256 + 5 (a byte: 5)", 23, {0, 5, 261}, 0},
      {"flying 0", 23, {0, 3, 0}, 1},
      {"flying 3", 23, {0, 3, 3}, 1},
      {"flying 4", 23, {0, 3, 4}, 0},
      {"flying -1", 23, {0, 3, -1}, 0},
      {"invincible 2", 23, {0, 4, 2}, 1},
      {"invincible 3", 23, {0, 4, 3}, 0},
      {"transparent INT_MAX", 23, {0, 1, INT_MAX}, 1},
      {"fixed facing INT_MIN", 23, {0, 2, INT_MIN}, 1},
      {"following the scroll 2", 23, {0, 6, 2}, 1},
      {"vanishing 50", 23, {0, 0, 50}, 1},
      {"the system's scrolling 50", 23, {5, 0, 50}, 1},
      {"the system, switch 5, 50", 23, {5, 5, 50}, 1},
      {"subject 6 (none), size 50", 23, {6, 5, 50}, 1},
      {"an unknown switch, 50", 23, {0, 7, 50}, 1},
      {"picture kind 0", 26, {0, 1, 0}, 1},
      {"picture kind 4", 26, {4, 1, 0}, 1},
      {"picture kind 5", 26, {5, 1, 0}, 0},
      {"picture kind -1", 26, {-1, 1, 0}, 0},
      {"766: subject 2 becomes the system, size 50", 23, {2, 5, 50}, 1, 766},
      {"766: subject 1 stays target 1, size 50", 23, {1, 5, 50}, 0, 766},
  };
  for (const Case& c : cases) {
    for (int set : {0, 1}) {
      if (set && c.version != 996) continue;
      SCOPED_TRACE(std::string(c.what) + (set ? " (item set)" : ""));
      std::vector<std::int32_t> params = c.params;
      params.resize(c.kind == 23 ? 6 : 3, 0);
      const RawBytes cmd = CmdBlock(c.version, RawCmd(set, set ? c.kind - 15 : c.kind, params));
      if (c.version == 996) {
        EXPECT_EQ(LoadStageBytes(StageWithCmd(set, cmd)), c.loads);
        continue;
      }
      RawStage raw;
      raw.version = c.version;
      raw.placedCharas.push_back(RawCharaDef(c.version, {{CHR_OPERATOR, 0}, {CHR_GRAPHIC, 1}}, Switches(37), "",
                                             {FlowBlock(c.version, {}, {}, {}, {cmd})}));
      EXPECT_EQ(LoadStageBytes(raw.Build()), c.loads);
    }
  }
}

// A stage file of an older version: each range applies to the value its fix-ups leave. A flow that
// does not always run lost its ID before 163, whatever the ID held; a hit box of 2 and up moved up
// one between 201 and 205, and a warp's destinations of 2 and up moved up three before 767: a value
// those moves take past the choices is damage.
TEST_F(DefsStoredIntsTest, AnOldStageIsCheckedAfterItsFixups) {
  struct Case {
    const char* what;
    int version;
    Values chara;
    std::vector<RawBytes> flows;
    int loads;
    int id = -1;  // the loaded flow's ID, where it is checked
  };
  const auto flow = [](int version, std::int64_t trigger, std::int64_t id) {
    return FlowBlock(version, {{FLOW_TRIGGER, trigger}, {FLOW_ID, id}});
  };
  const auto warp = [](std::int64_t dest) {
    return FlowBlock(766, {}, {}, {}, {CmdBlock(766, RawCmd(0, 20).Move(MoveBlock(766, {{MOVE_DESTMODE, dest}})))});
  };
  const Case cases[] = {
      {"161: a key flow's ID 30, cleared", 161, {}, {flow(161, 3, 30)}, 1, 0},
      {"161: a key flow's ID -128, cleared", 161, {}, {flow(161, 3, -128)}, 1, 0},
      {"161: an always flow keeps its ID 26", 161, {}, {flow(161, 0, 26)}, 1, 26},
      {"161: an always flow keeps its ID 27", 161, {}, {flow(161, 0, 27)}, 0},
      {"163: a key flow's ID 30", 163, {}, {flow(163, 3, 30)}, 0},
      {"203: hit box 2 becomes 3", 203, {{CHR_HITBOX, 2}}, {}, 1},
      {"203: hit box 3 becomes 4", 203, {{CHR_HITBOX, 3}}, {}, 0},
      {"766: warp destination 2 becomes 5", 766, {}, {warp(2)}, 1},
      {"766: warp destination 3 becomes 6", 766, {}, {warp(3)}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RawStage raw;
    raw.version = c.version;
    raw.placedCharas.push_back(
        RawCharaDef(c.version, Merge({{CHR_OPERATOR, 0}, {CHR_GRAPHIC, 1}}, c.chara), Switches(37), "", c.flows));
    cStageData s;
    EXPECT_EQ(s.LoadFromBytes(raw.Build()), c.loads);
    if (c.id < 0) continue;
    ASSERT_EQ(s.m_vPlacedChara.size(), 1u);
    ASSERT_EQ(s.m_vPlacedChara[0].m_vFlow.size(), 1u);
    EXPECT_EQ(s.m_vPlacedChara[0].m_vFlow[0].m_cFlowID, c.id);
  }
}
}  // namespace
