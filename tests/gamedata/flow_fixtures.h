// Shared by the flow data tests: stand-in database and palette sizes, record layouts written out
// independently of the record classes, and the raw byte blocks built from them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../support/raw_bytes.h"
#include "../support/test_world.h"
#include "app/report.h"
#include "gamedata/data_refs.h"
#include "records/record.h"
#include "records/records_state.h"

// Database and palette lists of known sizes; sword types 0.. with the frame times given.
class cFakeDataRefs : public cDataRefs {
 public:
  // Sizes for particular lists; a list without an entry here reports nDefaultSize instead.
  std::map<DbList, std::int32_t> lists;
  std::int32_t nDefaultSize = 1000;
  // The outer index is the sword type and the inner index the frame. The value is that frame's
  // time, so {{5, 5}, {8}} describes type 0 with two frames and type 1 with one.
  std::vector<std::vector<std::int32_t>> swordFrames;
  std::int32_t nPaletteSize[2][3] = {{1000, 1000, 1000}, {1000, 1000, 1000}};
  bool bKeepTestPlay = false;

  // Sword types are answered from swordFrames before the map is consulted, so an entry for them in
  // lists has no effect. This keeps the reported size equal to the number of types that have
  // frames.
  std::int32_t ListSize(DbList list) const override {
    if (list == DbList::SwordType) return static_cast<std::int32_t>(swordFrames.size());
    auto it = lists.find(list);
    return it == lists.end() ? nDefaultSize : it->second;
  }
  // The at calls here and in SwordFrameTime throw std::out_of_range for a type or frame outside
  // the table, so a bad index ends the test with an error instead of returning a made-up number.
  std::int32_t SwordFrameCount(std::int32_t type) const override {
    return static_cast<std::int32_t>(swordFrames.at(static_cast<std::size_t>(type)).size());
  }
  std::int32_t SwordFrameTime(std::int32_t type, std::int32_t frame) const override {
    return swordFrames.at(static_cast<std::size_t>(type)).at(static_cast<std::size_t>(frame));
  }
  // The array is indexed unchecked: palette must be 0 or 1, and the list's numeric value 0 to 2.
  std::int32_t PaletteSize(int palette, PaletteList list) const override {
    return nPaletteSize[palette][static_cast<int>(list)];
  }
  bool KeepTestPlayFlows() const override { return bKeepTestPlay; }
};

// Every flow data test runs at data version 996 against the stand-in lists, with a report file of
// its own.
class FlowDataTest : public ::testing::Test {
 protected:
  cTestWorld world;
  // Points the data code at this fixture's lists, then opens the report in the test's temporary
  // directory and listens to its lines. Tests can still change refs afterwards, since the pointer
  // leads to the member itself.
  void SetUp() override {
    SetDataRefs(&refs);
    ASSERT_EQ(ReportOpen((dir / "Report_Game.txt").c_str()), 1);
    SetReportHook([this](const std::string& line) {
      // Searching backwards from position 0 can match only at the start of the line, which makes
      // this a prefix test.
      if (line.rfind("data repaired", 0) == 0) repairs.push_back(line);
    });
  }
  // refs is a member and dies with the fixture, so the global pointer to it is dropped first.
  void TearDown() override { SetDataRefs(nullptr); }

  // The "data repaired" lines written so far.
  const std::vector<std::string>& Repairs() const { return repairs; }

  std::vector<std::string> repairs;
  TempDir dir;
  cFakeDataRefs refs;
};

// One stored member as the file holds it: element size, element count, first data version.
struct RawField {
  int size;
  int count;
  int from;
  // The first version that no longer stores the field: it is present while from <= version <
  // until. The default lies far above the versions used here, so such a field is never dropped.
  int until = 1 << 30;
};

// A record block of the given version: the fields stored by that version, element values from
// `values` by the field's 1-based position in the layout (0 when absent), then the strings.
inline RawBytes& RawBlock(RawBytes& out, int version, const std::vector<RawField>& layout,
                          const std::map<int, std::int64_t>& values = {},
                          const std::vector<std::string>& strings = {}) {
  // The block opens with the number of fields this version stores, counting an array field once.
  // kFlowLayout at version 763 gives 9 of its 10 fields, because position 8 starts at 767.
  int stored = 0;
  for (const RawField& f : layout) stored += version >= f.from && version < f.until;
  out.I32(stored);
  for (std::size_t i = 0; i < layout.size(); ++i) {
    const RawField& f = layout[i];
    if (version < f.from || version >= f.until) continue;
    // Values are looked up by position in the full layout, not among the stored fields, so
    // positions mean the same in every version. A value given for a field this version lacks is
    // silently left out.
    auto it = values.find(static_cast<int>(i) + 1);
    std::int64_t v = it == values.end() ? 0 : it->second;
    // An array field repeats the one value in each element. Bytes go out lowest first, cut to the
    // field's size; a negative value keeps its two's complement form, so -7 in four bytes becomes
    // F9 FF FF FF.
    for (int e = 0; e < f.count; ++e)
      for (int b = 0; b < f.size; ++b) out.U8(static_cast<std::uint8_t>(static_cast<std::uint64_t>(v) >> (8 * b)));
  }
  // The string count is written even when it is 0, so a record without strings still ends in four
  // zero bytes.
  out.I32(static_cast<std::int32_t>(strings.size()));
  for (const std::string& s : strings) out.Str(s);
  return out;
}

// The layouts, in file order.
inline const std::vector<RawField> kCmdLayout = {{1, 1, 0}, {1, 1, 0}, {2, 1, 0}, {2, 1, 0},
                                                 {1, 1, 0}, {2, 1, 0}, {1, 1, 0}, {2, 1, 0}};
// clang-format off
inline const std::vector<RawField> kMoveLayout = {
    {1, 1, 0}, {1, 1, 0}, {2, 1, 0}, {2, 1, 0}, {1, 1, 158}, {1, 1, 0}, {1, 1, 0}, {2, 1, 0}, {2, 1, 0},
    {2, 1, 0}, {2, 1, 0}, {1, 1, 0}, {1, 1, 891}, {1, 1, 892}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0},
    {1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {1, 1, 162}, {1, 1, 0}, {2, 1, 0}, {2, 1, 0}, {2, 1, 0}, {2, 1, 0},
    {1, 1, 159}, {2, 1, 0}, {2, 1, 0}, {1, 1, 0}, {2, 1, 0}, {8, 1, 0}, {1, 1, 162}, {1, 1, 767}};
// Positions 3 and 29 hold three 16-bit elements each but count as one position. The value {3, 4}
// therefore stores 4 three times, in six bytes.
inline const std::vector<RawField> kShotLayout = {
    {1, 1, 0},   {1, 1, 0}, {2, 3, 0}, {1, 1, 671}, {1, 1, 0}, {1, 1, 0},   {1, 1, 767}, {2, 1, 0},
    {2, 1, 0},   {1, 1, 158}, {2, 1, 0}, {1, 1, 0},   {1, 1, 0}, {2, 1, 0},   {2, 1, 0},   {2, 1, 0},
    {2, 1, 0},   {1, 1, 0}, {1, 1, 0}, {2, 1, 0},   {1, 1, 0}, {1, 1, 0},   {1, 1, 0},   {1, 1, 0},
    {1, 1, 0},   {1, 1, 0}, {1, 1, 0}, {1, 1, 0},   {2, 3, 0}, {1, 1, 767}, {1, 1, 211}, {2, 1, 0},
    {2, 1, 0},   {1, 1, 213}, {2, 1, 213}, {2, 1, 213}, {2, 1, 0}, {1, 1, 0}, {2, 1, 0}, {1, 1, 0},
    {1, 1, 0},   {2, 1, 0}, {2, 1, 0}, {1, 1, 0},   {1, 1, 0}, {1, 1, 636}, {1, 1, 0},   {1, 1, 0},
    {4, 1, 0},   {2, 1, 0}, {1, 1, 0}, {2, 1, 0},   {1, 1, 0}, {2, 1, 0},   {1, 1, 0},   {1, 1, 0},
    {1, 1, 197}, {1, 1, 0}, {2, 1, 0}, {1, 1, 0},   {1, 1, 0}, {1, 1, 0},   {1, 1, 762}, {1, 1, 762}};
// clang-format on
inline const std::vector<RawField> kCondLayout = {{1, 1, 0},   {4, 1, 0},   {4, 1, 110}, {4, 1, 110}, {1, 1, 110},
                                                  {1, 1, 110}, {1, 1, 110}, {1, 1, 110}, {2, 1, 110}, {1, 1, 973},
                                                  {1, 1, 110}, {1, 1, 110}, {1, 1, 110}, {1, 1, 110}, {2, 1, 110},
                                                  {1, 1, 970}, {1, 1, 0},   {1, 1, 43},  {1, 1, 883}, {1, 1, 883},
                                                  {1, 1, 893}, {1, 1, 893}, {1, 1, 0}};
// Before 110: kind, value, two 16-bit values nothing keeps, comparison, calculation mode, distance mode.
inline const std::vector<RawField> kCondOldLayout = {{1, 1, 0}, {4, 1, 0},  {2, 1, 0}, {2, 1, 0},
                                                     {1, 1, 0}, {1, 1, 43}, {1, 1, 0}};
// Position 7 is stored from version 762 and position 8 from 767, so FLOW_PARTNER and FLOW_SLOT
// have no effect in blocks of older versions.
inline const std::vector<RawField> kFlowLayout = {{1, 1, 0}, {1, 1, 0},   {1, 1, 0},   {1, 1, 0}, {1, 1, 0},
                                                  {1, 1, 0}, {1, 1, 762}, {1, 1, 767}, {1, 1, 0}, {1, 1, 0}};
inline const std::vector<RawField> kKeyCondLayout = {{1, 1, 0}, {2, 1, 0}, {2, 1, 0}, {1, 1, 0}, {1, 1, 0}};
inline const std::vector<RawField> kCondListLayout = {{1, 1, 0}, {1, 1, 0}};

// Member positions used by the tests (1-based, as in the layouts).
enum {
  MOVE_DESTMODE = 1,
  MOVE_DIRECTION = 2,
  MOVE_ANGLE = 3,
  MOVE_ANGLESTEP = 4,
  MOVE_MIRRORANGLE = 5,
  MOVE_SETX = 6,
  MOVE_SETY = 7,
  MOVE_ANCHOR = 14,
  MOVE_KEEPFACING = 22,
  MOVE_SPEED = 24,
  MOVE_DISTUNIT = 28,
  // The field is eight bytes wide and read as a double, so tests give the bit pattern and not the
  // number: 0x3FF8000000000000 is 1.5.
  MOVE_TURNFACTOR = 33,
  MOVE_ANIMMODE = 34
};
enum {
  SHOT_OPT2 = 4,
  SHOT_MIRRORANGLE = 10,
  SHOT_GRAPHIC = 20,
  SHOT_SIZE = 26,
  SHOT_PATH = 28,
  SHOT_HOMING = 31,
  SHOT_ACCEL = 34,
  SHOT_NACCEL = 35,
  SHOT_OPT8 = 45,
  SHOT_OPT9 = 46,
  SHOT_EFFECT = 52,
  SHOT_ITEMSOURCE = 53,
  SHOT_ITEMINDEX = 54,
  SHOT_OPT11 = 56,
  SHOT_OPT12 = 57,
  SHOT_SUMMONSOURCE = 58,
  SHOT_SUMMONINDEX = 59
};
// CMD_SET and CMD_KIND are filled by CmdBlock from the command's own set and kind; CMD_ACTIVE
// becomes 1 there unless a test sets it.
enum { CMD_SET = 1, CMD_KIND = 2, CMD_TIME = 3, CMD_SOUND = 6, CMD_ACTIVE = 7, CMD_ANIME = 8 };
enum {
  FLOW_NUM = 1,
  FLOW_ID = 2,
  FLOW_TESTONLY = 3,
  FLOW_TRIGGER = 6,
  FLOW_PARTNER = 7,
  FLOW_SLOT = 8,
  FLOW_KEYFRAMES = 9
};

inline RawBytes MoveBlock(int version, const std::map<int, std::int64_t>& values = {}) {
  RawBytes b;
  return RawBlock(b, version, kMoveLayout, values);
}
inline RawBytes ShotBlock(int version, const std::map<int, std::int64_t>& values = {}) {
  RawBytes b;
  return RawBlock(b, version, kShotLayout, values);
}
// The conditions and their count are written only from version 766. For an older version conds is
// ignored and the block ends after its two members and the empty string count.
inline RawBytes CondListBlock(int version, int use, int mode, const std::vector<RawBytes>& conds = {}) {
  RawBytes b;
  RawBlock(b, version, kCondListLayout, {{1, use}, {2, mode}});
  if (version >= 766) {
    b.I32(static_cast<std::int32_t>(conds.size()));
    // Each condition arrives as a finished block and is copied as it is, so it must have been
    // built for the same version as the list.
    for (const RawBytes& c : conds) b.Put(c.Get().data(), c.Size());
  }
  return b;
}

// A flow command as a file of the given version holds it.
struct RawCmd {
  int set = 0;
  int kind = 0;
  std::map<int, std::int64_t> members;  // by kCmdLayout position, beyond set and kind
  std::string code;
  // A part left unset is written as a zero flag with nothing after it, which differs from a part
  // whose members are all zero.
  std::optional<RawBytes> move, shot, condList;
  std::vector<RawBytes> flows;
  std::vector<std::int32_t> params;

  RawCmd() = default;
  RawCmd(int set_, int kind_, std::vector<std::int32_t> params_ = {})
      : set(set_), kind(kind_), params(std::move(params_)) {}
  // The setters return the command itself so that calls can be chained on a temporary, as in
  // CmdBlock(996, RawCmd(0, 1).Member(CMD_TIME, 30)). The temporary lives until the end of that
  // expression, so the returned reference must not be kept longer.
  RawCmd& Move(RawBytes b) {
    move = std::move(b);
    return *this;
  }
  RawCmd& Shot(RawBytes b) {
    shot = std::move(b);
    return *this;
  }
  RawCmd& CondList(RawBytes b) {
    condList = std::move(b);
    return *this;
  }
  RawCmd& Flows(std::vector<RawBytes> f) {
    flows = std::move(f);
    return *this;
  }
  // A second call for the same position replaces the first value. Positions CMD_SET and CMD_KIND
  // cannot be set this way, as CmdBlock overwrites them.
  RawCmd& Member(int position, std::int64_t value) {
    members[position] = value;
    return *this;
  }
  RawCmd& Code(std::string text) {
    code = std::move(text);
    return *this;
  }
};

// Writes the members and the code string, then a flag for each optional part followed by its block
// if present, then the nested flows and the parameters, each list led by its count.
inline RawBytes CmdBlock(int version, const RawCmd& c) {
  RawBytes b;
  auto members = c.members;
  members[CMD_SET] = c.set;
  members[CMD_KIND] = c.kind;
  // Only a missing entry gets the default, so a test can still store an inactive command by giving
  // 0.
  if (!members.count(CMD_ACTIVE)) members[CMD_ACTIVE] = 1;
  RawBlock(b, version, kCmdLayout, members, {c.code});
  for (const std::optional<RawBytes>* part : {&c.move, &c.shot, &c.condList}) {
    // The condition list has a flag only from version 764. The loop compares addresses to
    // recognise it, and since it comes last, leaving the loop skips nothing else.
    if (part == &c.condList && version < 764) break;
    b.I32(part->has_value() ? 1 : 0);
    if (part->has_value()) b.Put((*part)->Get().data(), (*part)->Size());
  }
  b.I32(static_cast<std::int32_t>(c.flows.size()));
  for (const RawBytes& f : c.flows) b.Put(f.Get().data(), f.Size());
  b.I32(static_cast<std::int32_t>(c.params.size()));
  for (std::int32_t p : c.params) b.I32(p);
  return b;
}

// A flow of the given version: its members by kFlowLayout position, then its three lists.
inline RawBytes FlowBlock(int version, std::map<int, std::int64_t> members, const std::vector<RawBytes>& conds = {},
                          const std::vector<RawBytes>& keyConds = {}, const std::vector<RawBytes>& cmds = {},
                          const std::string& memo = "") {
  RawBytes b;
  // As with the command's active member, 3 is only a default: an explicit 0 is stored as 0.
  if (!members.count(FLOW_KEYFRAMES)) members[FLOW_KEYFRAMES] = 3;
  std::vector<std::string> strings;
  // Below version 676 the block has no string at all and memo is dropped; from 676 on one string
  // is stored even when memo is empty.
  if (version >= 676) strings.push_back(memo);
  RawBlock(b, version, kFlowLayout, members, strings);
  // The three lists follow in this fixed order, each with its own count, and an empty list is a
  // lone 0.
  for (const auto* list : {&conds, &keyConds, &cmds}) {
    b.I32(static_cast<std::int32_t>(list->size()));
    for (const RawBytes& e : *list) b.Put(e.Get().data(), e.Size());
  }
  return b;
}

// The layout is always that of version 996, so the result belongs only in files and flows of that
// version. The key states follow as a count and one signed byte each.
inline RawBytes KeyCondBlock(const std::map<int, std::int64_t>& members, const std::vector<std::int8_t>& states) {
  RawBytes b;
  RawBlock(b, 996, kKeyCondLayout, members);
  b.I32(static_cast<std::int32_t>(states.size()));
  for (std::int8_t s : states) b.I8(s);
  return b;
}

inline RawBytes CondBlock(int version, const std::map<int, std::int64_t>& members) {
  RawBytes b;
  // The two layouts number their members differently, so positions written for one do not carry
  // over. Position 5, for instance, is the comparison before 110 but a field first stored at 110
  // in the newer layout.
  return RawBlock(b, version, version < 110 ? kCondOldLayout : kCondLayout, members);
}

// A whole file: version word, then the block.
inline std::vector<std::uint8_t> FileOf(int version, const RawBytes& block) {
  RawBytes f;
  f.I32(version).Put(block.Get().data(), block.Size());
  return f.Get();
}

template <class T>
int LoadBlock(T& record, int version, const RawBytes& block) {
  // Passes on the loader's result, which the tests expect to be 1 for a loaded record and 0 for a
  // refused one.
  return record.LoadFromBytes(FileOf(version, block));
}

// What Save writes for a record (without the file's version word).
template <class T>
std::vector<std::uint8_t> SavedBytes(T& record) {
  // The bytes are taken straight from the writer, so two records can be compared by their full
  // saved state without reading a file back.
  cRecordWriter out("");
  record.Save(out);
  return out.Bytes();
}

// A version-996 flow with two conditions, a key condition and one command with each optional part:
// a move, a shot, a flow operation with its condition list, a code command, and an item-set flow
// change that carries a flow of its own. Every value is one the loader keeps as it is.
inline RawBytes FixtureFlowBlock() {
  // Positions not listed are stored as 0. The second condition is used twice: in the flow itself
  // and in the condition list of the third command.
  const std::vector<RawBytes> conds = {
      CondBlock(996, {{1, 4},
                      {2, -7},
                      {3, 1},
                      {4, 9},
                      {5, 2},
                      {6, 6},
                      {7, 0},
                      {9, 12},
                      {10, 1},
                      {11, 2},
                      {12, 3},
                      {13, 1},
                      {16, 2},
                      {17, 4},
                      {18, 1},
                      {19, 2},
                      {20, 1},
                      {21, 1},
                      {22, 2}}),
      CondBlock(996, {{1, 1}, {2, 100000}, {9, 999}, {17, 6}, {23, 3}}),
  };
  // The 19 states are released from a zeroed list with two different non-zero values, at indexes 1
  // and 11, so a shifted or shortened list shows up in the tests.
  std::vector<std::int8_t> states(19, 0);
  states[1] = 1;
  states[11] = 2;
  const std::vector<RawBytes> keyConds = {KeyCondBlock({{1, 1}, {2, 3}, {3, 20}, {4, 0}, {5, 2}}, states)};
  // No key frame count is given, so FlowBlock stores 3. The time of 30 is what the load test looks
  // for at the deepest level.
  const RawBytes nested =
      FlowBlock(996, {{FLOW_TRIGGER, 26}, {FLOW_NUM, 2}}, {}, {}, {CmdBlock(996, RawCmd(0, 1).Member(CMD_TIME, 30))});
  // The round trip tests address these commands by index: 0 has the move, 1 the shot, 2 the
  // condition list, 3 the code and 4 the nested flow. A new command belongs at the end, and the
  // tested count of five must follow.
  const std::vector<RawBytes> cmds = {
      CmdBlock(996,
               RawCmd(0, 2)
                   .Move(MoveBlock(996, {{MOVE_DIRECTION, 3}, {MOVE_SPEED, 25}, {MOVE_TURNFACTOR, 0x3FF8000000000000}}))
                   .Member(CMD_TIME, 12)
                   .Member(CMD_SOUND, 4)
                   .Member(CMD_ANIME, 2)),
      CmdBlock(996, RawCmd(0, 11).Shot(ShotBlock(996, {{2, 3},
                                                       {3, 4},
                                                       {SHOT_GRAPHIC, 17},
                                                       {SHOT_SIZE, 2},
                                                       {SHOT_PATH, 8},
                                                       {49, 250},
                                                       {SHOT_EFFECT, 3},
                                                       {SHOT_ITEMSOURCE, 1},
                                                       {SHOT_ITEMINDEX, 2},
                                                       {64, 5}}))),
      CmdBlock(996, RawCmd(0, 16, {1, 2, 3, 4, 0}).CondList(CondListBlock(996, 1, 1, {conds[1]}))),
      CmdBlock(996, RawCmd(0, 37).Code("x = x + 1")),
      CmdBlock(996, RawCmd(1, 1, {3, 0}).Flows({nested})),
  };
  // The memo is left empty, which at this version still writes one empty string.
  return FlowBlock(996,
                   {{FLOW_NUM, 1},
                    {FLOW_ID, 4},
                    {4, 1},
                    {5, 1},
                    {FLOW_TRIGGER, 9},
                    {FLOW_PARTNER, 1},
                    {FLOW_SLOT, 2},
                    {FLOW_KEYFRAMES, 5},
                    {10, 1}},
                   conds, keyConds, cmds);
}
