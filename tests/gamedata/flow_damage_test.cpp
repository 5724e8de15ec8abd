// Damaged files: every truncation and every corrupted count of the flow records must be refused or
// read within the file, never crash, and leave a record that failed to load as it was.
#include <functional>

#include "../support/damage_sample.h"
#include "flow_fixtures.h"
#include "gamedata/flow.h"
#include "gamedata/menu_cmd.h"

namespace {

class FlowDamageTest : public FlowDataTest {
 protected:
  // Loads every prefix and every corruption of the file into a fresh T.
  template <class T>
  void Sweep(const std::vector<std::uint8_t>& file) {
    T original;
    ASSERT_EQ(original.LoadFromBytes(file), 1) << "the undamaged file must load";
    const std::vector<std::uint8_t> intact = SavedBytes(original);

    for (std::size_t length : DamageSample::CutLengths(file.size())) {
      T record = original;
      std::vector<std::uint8_t> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
      ASSERT_EQ(record.LoadFromBytes(cut), 0) << "a file cut to " << length << " bytes loaded";
      ASSERT_EQ(SavedBytes(record), intact) << "a failed load of " << length << " bytes changed the record";
    }
    const std::uint32_t values[] = {0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0x00010000u, 0x00000100u};
    for (const DamageSample::Corruption& c : DamageSample::Corruptions(file.size(), std::size(values))) {
      std::vector<std::uint8_t> damaged = file;
      for (int b = 0; b < 4; ++b)
        damaged[c.at + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(values[c.value] >> (8 * b));
      T record = original;
      if (!record.LoadFromBytes(damaged)) {
        ASSERT_EQ(SavedBytes(record), intact) << "a failed load changed the record, offset " << c.at;
      }
      // Whatever loaded is safe to save again.
      SavedBytes(record);
    }
  }
};

TEST_F(FlowDamageTest, FlowWithEveryPart) { Sweep<cFlow>(FileOf(996, FixtureFlowBlock())); }

TEST_F(FlowDamageTest, CommandsOfOlderLayouts) {
  Sweep<cFlowCmd>(FileOf(763, CmdBlock(763, RawCmd(0, 22, std::vector<std::int32_t>(25, 3)).Move(MoveBlock(763)))));
  Sweep<cFlowCmd>(FileOf(219, CmdBlock(219, RawCmd(0, 11).Shot(ShotBlock(219, {{SHOT_GRAPHIC, 4}})))));
}

TEST_F(FlowDamageTest, SmallRecords) {
  Sweep<cCond>(FileOf(100, CondBlock(100, {{1, 1}, {2, 5}})));
  Sweep<cCondList>(FileOf(996, CondListBlock(996, 1, 0, {CondBlock(996, {{1, 4}})})));
  Sweep<cKeyCond>(FileOf(996, KeyCondBlock({{2, 1}}, std::vector<std::int8_t>(19, 1))));
  Sweep<cEdMove>(FileOf(996, MoveBlock(996, {{MOVE_SPEED, 4}})));
  Sweep<cEdShot>(FileOf(996, ShotBlock(996, {{SHOT_SIZE, 2}})));
  Sweep<cCmd>(RawBytes().I32(996).I32(1).I32(1).I32(1).Str("Start").Get());
}

TEST_F(FlowDamageTest, ListCountsBeyondTheFileAreRefusedBeforeAnythingIsAllocated) {
  cFlow flow;
  RawBytes block;
  RawBlock(block, 996, kFlowLayout, {}, {""});
  block.I32(0x7FFFFFFF);
  EXPECT_EQ(LoadBlock(flow, 996, block), 0);
  // A negative count is an empty list, as the writer never stores one.
  RawBytes negative;
  RawBlock(negative, 996, kFlowLayout, {}, {""});
  negative.I32(-5).I32(0).I32(0);
  EXPECT_EQ(LoadBlock(flow, 996, negative), 1);
  EXPECT_TRUE(flow.m_vCond.empty());
}

}  // namespace

namespace {

// A target slot a move, a shot or a flow names: 0 to 3 (targets 1 to 4) load; any other stored
// value is damage of the file, not a slot some later frame looks up.
TEST_F(FlowDamageTest, TargetSlotsOutsideTheFourAreDamage) {
  struct Case {
    const char* what;
    std::function<int(std::int64_t)> load;
  };
  const Case cases[] = {
      {"move's target slot",
       [](std::int64_t v) {
         cEdMove m;
         return LoadBlock(m, 996, MoveBlock(996, {{35, v}}));
       }},
      {"shot's aim slot",
       [](std::int64_t v) {
         cEdShot s;
         return LoadBlock(s, 996, ShotBlock(996, {{7, v}}));
       }},
      {"shot's target slot",
       [](std::int64_t v) {
         cEdShot s;
         return LoadBlock(s, 996, ShotBlock(996, {{30, v}}));
       }},
      {"flow's partner slot",
       [](std::int64_t v) {
         cFlow f;
         return LoadBlock(f, 996, FlowBlock(996, {{FLOW_SLOT, v}}));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (std::int64_t v : {0, 1, 2, 3}) EXPECT_EQ(c.load(v), 1) << v;
    for (std::int64_t v : {4, 127, -1, -128}) EXPECT_EQ(c.load(v), 0) << v;
  }
}

}  // namespace
