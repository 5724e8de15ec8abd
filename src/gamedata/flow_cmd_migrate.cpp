// Commands of older data versions, brought up to the current layout one change at a time. Rows up
// to the renumbering at 734 name kinds by their old numbers (old character kinds above 23 and old
// item kinds above 8 are one lower than today's): each row is matched against the kind as the
// rows before it left it.
#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "gamedata/data_refs.h"
#include "gamedata/flow_cmd.h"

namespace {

// What a row may do to a command.
class cCmdEdit {
 public:
  explicit cCmdEdit(cFlowCmd& cmd) : m_cmd(cmd) {}

  // Parameter i. Files of the row's version always hold it; a damaged one that does not gets
  // zeros up to it, so that no row reads outside the list.
  std::int32_t& P(int i) {
    auto& v = m_cmd.m_vParam;
    if (static_cast<std::size_t>(i) >= v.size()) {
      ReportDataRepair("command kind %d of set %d has %d parameters, parameter %d is missing", m_cmd.m_cKind,
                       m_cmd.m_cCmdSet, static_cast<int>(v.size()), i);
      v.resize(static_cast<std::size_t>(i) + 1);
    }
    return v[static_cast<std::size_t>(i)];
  }
  void Resize(int n) { m_cmd.m_vParam.resize(static_cast<std::size_t>(n)); }
  // Moves parameters i .. n-2 one place up and drops the last; p[i] keeps its value.
  void OpenSlot(int i) {
    auto& v = m_cmd.m_vParam;
    for (std::size_t j = v.size(); j-- > static_cast<std::size_t>(i) + 1;) v[j] = v[j - 1];
  }
  void Set(std::initializer_list<std::pair<int, std::int32_t>> values) {
    for (auto [i, value] : values) P(i) = value;
  }
  cEdMove* Move() { return m_cmd.m_spMove ? &*m_cmd.m_spMove : nullptr; }
  cEdShot* Shot() { return m_cmd.m_spShot ? &*m_cmd.m_spShot : nullptr; }
  cFlowCmd& Cmd() { return m_cmd; }

 private:
  cFlowCmd& m_cmd;
};

// Every row reads and writes parameters below this.
constexpr std::size_t kMaxRowParams = 32;

// Kinds a row applies to, as bit masks per set.
constexpr std::uint64_t K(std::initializer_list<int> kinds) {
  std::uint64_t mask = 0;
  for (int k : kinds) mask |= std::uint64_t{1} << k;
  return mask;
}
constexpr std::uint64_t kNone = 0;
constexpr std::uint64_t kAll = ~std::uint64_t{0};

struct CmdMigration {
  std::int32_t before;
  std::uint64_t charaKinds;
  std::uint64_t itemKinds;
  void (*apply)(cCmdEdit& c);
};

// Adds as the 32-bit original did, wrapping instead of overflowing on values a damaged file holds.
void AddIf(std::int32_t& value, bool condition, int n = 1) {
  if (condition) value = static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + static_cast<std::uint32_t>(n));
}

// Status operations: a status number above `above` on either side moves up by n, unless the side
// reads the object `notObject`.
void ShiftOpStatuses(cCmdEdit& c, int notObject, int above, int n) {
  AddIf(c.P(4), c.P(0) == 0 && c.P(3) != notObject && c.P(4) > above, n);
  AddIf(c.P(13), c.P(6) == 2 && c.P(12) != notObject && c.P(13) > above, n);
}

// clang-format off
const CmdMigration kCmdMigrations[] = {
    {145, K({17}), K({2}), [](cCmdEdit& c) { c.Resize(11); }},
    {166, K({35}), K({20}), [](cCmdEdit& c) { c.Resize(2); c.Set({{1, 1}}); }},
    {168, K({22}), K({7}), [](cCmdEdit& c) { ShiftOpStatuses(c, 2, 9, 1); }},
    {189, K({21}), K({6}), [](cCmdEdit& c) { c.Resize(17); c.OpenSlot(2); c.Set({{2, 0}}); }},
    {194, K({31}), K({16}), [](cCmdEdit& c) { c.Resize(16); c.OpenSlot(6); c.Set({{6, 1}}); }},
    {195, K({29, 30}), K({14, 15}), [](cCmdEdit& c) { c.Resize(3); c.OpenSlot(1); c.Set({{1, 0}}); }},
    {203, K({14, 15}), kNone, [](cCmdEdit& c) { c.Resize(0); }},
    {203, K({16}), kNone, [](cCmdEdit& c) { c.Resize(5); }},
    {203, K({22}), K({7}), [](cCmdEdit& c) { ShiftOpStatuses(c, 2, 4, 1); }},
    {210, K({23}), K({8}), [](cCmdEdit& c) { AddIf(c.P(1), c.P(0) != 2 && c.P(1) > 5); }},
    {219, K({25}), K({10}), [](cCmdEdit& c) {
       if (c.P(0) != 3) return;
       AddIf(c.P(1), true);
       if (c.P(1) > 119) c.P(1) = 119;
     }},
    {220, K({11}), kNone, [](cCmdEdit& c) {
       if (cEdShot* s = c.Shot()) s->m_nGraphic = static_cast<std::int16_t>(std::min(s->m_nGraphic + 1, 119));
     }},
    {514, K({5}), kNone, [](cCmdEdit& c) {
       if (cEdMove* m = c.Move()) {
         m->m_nAngle = 0;
         m->m_nAngleStep = 0;
         m->m_bMirrorAngle = 1;
       }
     }},
    {545, K({19}), K({4}), [](cCmdEdit& c) { c.Resize(21); c.Set({{10, 1}}); }},
    {545, K({31}), K({16}), [](cCmdEdit& c) { c.Resize(16); c.Set({{11, 0}}); }},
    {546, K({19}), K({4}), [](cCmdEdit& c) { c.P(10) = (c.P(0) == 0 || c.P(0) == 7) ? 1 : 0; }},
    {547, K({19}), K({4}), [](cCmdEdit& c) { c.Resize(21); c.Set({{11, 0}, {12, 0}, {13, 0}, {14, 1}, {15, 0}}); }},
    {547, K({31}), K({16}), [](cCmdEdit& c) { c.Resize(16); c.Set({{12, 0}, {13, 0}}); }},
    {556, K({19}), K({4}), [](cCmdEdit& c) { c.Resize(21); c.Set({{16, 1}}); }},
    {722, K({17}), K({2}), [](cCmdEdit& c) { AddIf(c.P(0), c.P(0) > 1); }},
    {723, K({19}), K({4}), [](cCmdEdit& c) { c.Resize(21); c.Set({{17, 0}}); }},
    {723, K({31}), K({16}), [](cCmdEdit& c) { c.Resize(16); c.Set({{14, 0}}); }},
    {726, K({37}), K({22}), [](cCmdEdit& c) { c.Resize(5); c.Set({{0, 11}}); }},
    {727, K({37}), K({22}), [](cCmdEdit& c) {
       if (c.P(0) != 11) return;
       for (int b : {1, 2, 3, 13, 14, 15, 16}) AddIf(c.P(1), c.P(1) > b);
     }},
    // A kind was inserted before character kind 24 (item kind 9); the arrange command names kinds too.
    {734, kAll, kAll, [](cCmdEdit& c) {
       cFlowCmd& cmd = c.Cmd();
       const int last = cmd.IsItemSet() ? 8 : 23;
       if (cmd.m_cKind > last) cmd.m_cKind = static_cast<std::int8_t>(cmd.m_cKind + 1);
       if (cmd.m_cKind == (cmd.IsItemSet() ? 23 : 38)) AddIf(c.P(0), c.P(0) > 23);
     }},
    {747, K({21}), K({6}), [](cCmdEdit& c) { c.Resize(17); c.Set({{10, 0}, {11, 1}, {14, 0}}); }},
    {760, K({16}), kNone, [](cCmdEdit& c) { c.Resize(5); c.Set({{3, 0}}); }},
    {764, K({16}), kNone, [](cCmdEdit& c) { NewCondListPart(c.Cmd().m_spCondList); }},
    {767, K({9}), kNone, [](cCmdEdit& c) { AddIf(c.P(0), c.P(0) > 3, 6); }},
    {767, K({20}), K({5}), [](cCmdEdit& c) {
       if (cEdMove* m = c.Move(); m && m->m_cDestMode > 1)
         m->m_cDestMode = static_cast<std::int8_t>(m->m_cDestMode + 3);
     }},
    {767, K({21}), K({6}), [](cCmdEdit& c) { c.Resize(17); c.OpenSlot(0); c.Set({{0, 0}}); }},
    {767, K({22}), K({7}), [](cCmdEdit& c) {
       AddIf(c.P(3), c.P(0) == 0 && c.P(3) > 1, 3);
       AddIf(c.P(12), c.P(6) == 2 && c.P(12) > 1, 3);
     }},
    {767, K({23}), K({8}), [](cCmdEdit& c) { AddIf(c.P(0), c.P(0) > 1, 3); }},
    {820, K({23}), K({8}), [](cCmdEdit& c) { c.Resize(6); }},
    {879, K({28}), K({13}), [](cCmdEdit& c) { c.Resize(2); c.Set({{1, 0}}); }},
    {882, K({20}), K({5}), [](cCmdEdit& c) {
       if (cEdMove* m = c.Move()) m->m_bSetX = m->m_bSetY = 1;
     }},
    {882, K({22}), K({7}), [](cCmdEdit& c) {
       c.Resize(25);
       c.Set({{18, 0}, {19, 0}});
       ShiftOpStatuses(c, 5, 5, 2);
     }},
    {891, K({19}), K({4}), [](cCmdEdit& c) { c.Resize(21); AddIf(c.P(0), c.P(0) == 8); }},
    {891, K({29}), K({14}), [](cCmdEdit& c) { c.Resize(10); AddIf(c.P(1), c.P(1) == 4); }},
    {891, K({32}), K({17}), [](cCmdEdit& c) { c.Resize(16); AddIf(c.P(1), c.P(1) == 4); }},
    {892, K({20}), K({5}), [](cCmdEdit& c) {
       if (cEdMove* m = c.Move()) m->m_cAnchor = 2;
     }},
    {892, K({22}), K({7}), [](cCmdEdit& c) { c.Resize(25); c.Set({{20, 2}, {21, 0}}); }},
    {898, K({38}), K({23}), [](cCmdEdit& c) { AddIf(c.P(1), c.P(0) == 32 && c.P(1) >= 0); }},
    {899, K({38}), K({23}), [](cCmdEdit& c) {
       switch (c.P(0)) {
         case 11: AddIf(c.P(1), c.P(1) > 13); break;
         case 13: case 14: case 15: case 29: AddIf(c.P(1), c.P(1) >= 0); break;
         case 22:
           AddIf(c.P(1), c.P(1) >= 0);
           AddIf(c.P(1), c.P(1) > 0);
           break;
       }
     }},
    {915, K({17}), K({2}), [](cCmdEdit& c) { c.Resize(11); }},
    {944, K({17}), K({2}), [](cCmdEdit& c) { c.Resize(11); c.Set({{10, 1}}); }},
    {965, K({29}), K({14}), [](cCmdEdit& c) { c.Resize(10); c.OpenSlot(6); c.Set({{6, 1}}); }},
    {969, K({19}), K({4}), [](cCmdEdit& c) { c.Resize(21); c.Set({{19, 0}}); }},
    {969, K({22}), K({7}), [](cCmdEdit& c) { c.Resize(25); c.OpenSlot(14); c.Set({{14, 0}}); }},
    {971, K({16}), K({1}), [](cCmdEdit& c) { c.Resize(5); c.Set({{4, 0}}); }},
    {971, K({19}), K({4}), [](cCmdEdit& c) { c.Resize(21); c.Set({{20, 0}}); }},
    {971, K({20}), K({5}), [](cCmdEdit& c) { c.Resize(1); c.Set({{0, 0}}); }},
    {971, K({21}), K({6}), [](cCmdEdit& c) { c.Resize(17); c.Set({{16, 0}}); }},
    {971, K({22}), K({7}), [](cCmdEdit& c) { c.Resize(25); c.Set({{23, 0}}); }},
    {971, K({23}), K({8}), [](cCmdEdit& c) { c.Resize(6); c.Set({{5, 0}}); }},
    {971, K({24}), K({9}), [](cCmdEdit& c) { c.Resize(4); c.Set({{3, 0}}); }},
    {972, kNone, K({1}), [](cCmdEdit& c) { c.Resize(2); }},
    // The new slot 5 starts as a copy of parameter 4.
    {973, K({22}), K({7}), [](cCmdEdit& c) { c.Resize(25); c.OpenSlot(5); c.P(5) = c.P(4); }},
    {983, K({13, 14}), kNone, [](cCmdEdit& c) { c.Resize(1); c.Set({{0, 0}}); }},
    {984, K({22}), K({7}), [](cCmdEdit& c) {
       AddIf(c.P(5), c.P(0) == 2);
       AddIf(c.P(15), c.P(7) == 4);
     }},
    {985, K({22}), K({7}), [](cCmdEdit& c) {
       if (c.P(5) == 0) c.P(5) = 1;
       if (c.P(15) == 0) c.P(15) = 1;
     }},
};
// clang-format on

bool Matches(const CmdMigration& row, const cFlowCmd& cmd) {
  if (cmd.m_cKind < 0 || cmd.m_cKind >= 64) return row.charaKinds == kAll;
  const std::uint64_t bit = std::uint64_t{1} << cmd.m_cKind;
  return (cmd.IsItemSet() ? row.itemKinds : row.charaKinds) & bit;
}

}  // namespace

void MigrateFlowCmd(cFlowCmd& cmd, std::int32_t fileVersion) {
  cCmdEdit edit(cmd);
  // Rows hold references to parameters while they read others; no row may move the list.
  cmd.m_vParam.reserve(kMaxRowParams);
  for (const CmdMigration& row : kCmdMigrations)
    if (fileVersion < row.before && Matches(row, cmd)) row.apply(edit);
}
