#include "gamedata/flow_cmd.h"

#include <algorithm>

#include "app/report.h"
#include "gamedata/chara_def.h"
#include "gamedata/cmd_kind_tables.h"
#include "gamedata/data_refs.h"
#include "gamedata/var_counts.h"
#include "records/record_blocks.h"

cFlowCmd::cFlowCmd() { Init(); }
cFlowCmd::cFlowCmd(const cFlowCmd& source) = default;
cFlowCmd& cFlowCmd::operator=(const cFlowCmd& source) = default;
cFlowCmd::~cFlowCmd() = default;

void cFlowCmd::Init() {
  Clear();
  m_vParam.clear();
  m_spMove.reset();
  m_spShot.reset();
  m_spCondList.reset();
  m_vFlow.clear();
  m_bSoundWhenActive = 1;
}

void cFlowCmd::RegisterMembers(unsigned version) {
  // clang-format off
  RECORD_MEMBERS(version)
    REC_MEMBER(m_cCmdSet)
    REC_MEMBER(m_cKind)
    REC_MEMBER(m_nTime)
    REC_MEMBER(m_nTimeStep)
    REC_MEMBER(m_bNoHold)
    REC_MEMBER(m_nSound)
    REC_MEMBER(m_bSoundWhenActive)
    REC_MEMBER(m_nAnime)
    REC_STRING(m_strCode);
  // clang-format on
}

int cFlowCmd::CharaKind() const {
  if (!IsItemSet()) return m_cKind;
  return m_cKind >= 2 ? m_cKind + kItemCmdOffset : -1;
}

int cFlowCmd::ItemKind() const {
  if (IsItemSet()) return m_cKind;
  return m_cKind >= 2 + kItemCmdOffset ? m_cKind - kItemCmdOffset : -1;
}

namespace {
// int32 flag, then the part's record when the flag is set, loaded over what the part held.
template <class T>
class cPartBlock final : public cRecordBlock {
 public:
  explicit cPartBlock(std::optional<T>& part) : m_part(part) {}
  int Read(cRecordReader& file) override {
    std::int32_t present;
    if (!file.ReadInt32(present, nullptr, "present")) return 0;
    if (!present) {
      m_part.reset();
      return 1;
    }
    if (!m_part) m_part.emplace();
    return m_part->Load(file);
  }
  void Write(cRecordWriter& file) override {
    file.WriteInt32(m_part ? 1 : 0);
    if (m_part) m_part->Save(file);
  }
  void Dump(cRecordDump& dump, const char* name) override {
    if (m_part) dump.Record(name, *m_part);
  }

 private:
  std::optional<T>& m_part;
};

thread_local int nFlowNesting = 0;

struct NestingGuard {
  NestingGuard() { ++nFlowNesting; }
  ~NestingGuard() { --nFlowNesting; }
};

// The command's flows: a count of 0 or less is none. Flows hold commands that hold flows; past
// kMaxFlowNesting the file is taken as damaged before the stack is.
class cNestedFlowsBlock final : public cRecordBlock {
 public:
  explicit cNestedFlowsBlock(std::vector<cFlow>& flows) : m_flows(flows) {}
  int Read(cRecordReader& file) override {
    NestingGuard nest;
    if (nFlowNesting > kMaxFlowNesting) {
      Reportf("flows nested deeper than %d: the file is damaged", kMaxFlowNesting);
      file.SetDamaged();
      return 0;
    }
    return ReadRecordBlock(file, m_flows, EmptyBlock::ClearsNegative);
  }
  void Write(cRecordWriter& file) override { WriteRecordBlock(file, m_flows); }
  void Dump(cRecordDump& dump, const char* name) override { dump.Records(name, m_flows); }

 private:
  std::vector<cFlow>& m_flows;
};
}  // namespace

void cFlowCmd::Blocks(cBlockVisitor& v) {
  cPartBlock<cEdMove> move(m_spMove);
  cPartBlock<cEdShot> shot(m_spShot);
  cPartBlock<cCondList> condList(m_spCondList);
  cNestedFlowsBlock flows(m_vFlow);
  v.Block("m_spMove", move);
  v.Block("m_spShot", shot);
  v.Block("m_spCondList", condList, 764);
  v.Block("m_vFlow", flows);
  v.Values("m_vParam", m_vParam, EmptyBlock::KeepsOld);  // a count of 0 keeps the parameters the command had
}

namespace {
// The variable numbers a command's stored parameters name, as its kind reads them: each must name a
// variable of its kind. (A run can change them by arrangement; what a file stores is checked here.)
bool ParamVarsExist(const cFlowCmd& c) {
  const auto p = [&c](std::size_t k) -> std::int64_t { return k < c.m_vParam.size() ? c.m_vParam[k] : 0; };
  switch (c.CharaKind()) {
    case CMD_TARGET:
      // Characters searched by one of their variables, its number taken as 16 bits.
      return p(11) == 0 || StatusVarExists(0, 0, static_cast<std::int16_t>(p(12)));
    case CMD_STATUS: {
      // The operation's target: a variable (1), or a status of an object (0); its value from a
      // variable (3) or a status (2).
      const bool target = p(0) == 1 ? VarNumberExists(p(1), p(2)) : p(0) != 0 || StatusVarExists(p(3), p(4), p(2));
      const bool value = p(7) == 3 ? VarNumberExists(p(11), p(12)) : p(7) != 2 || StatusVarExists(p(13), p(14), p(12));
      return target && value;
    }
    default: return true;
  }
}

// The member of a character's definition that a status switch sets (none for vanishing).
std::int8_t* SwitchedMember(cCharaDef& d, std::int64_t which) {
  switch (which) {
    case 1: return &d.m_bTransparent;
    case 2: return &d.m_bTurn;  // fixed facing
    case 3: return &d.m_cFly;
    case 4: return &d.m_cInvincible;
    case 5: return &d.m_cGiant;
    case 6: return &d.m_bScrollSync;
    default: return nullptr;
  }
}

// The status switches and the picture change write a stored parameter into the definition of a
// character, the player's included, and play carries the player's definition into the story slot and
// Challenge.dat. No variable-linked parameter reaches these parameters, so the file holds the only
// value they take: one outside the range the definition declares for that member would have the
// player write a file it then refuses.
bool DefWritesInRange(const cFlowCmd& c) {
  const auto p = [&c](std::size_t k) -> std::int64_t { return k < c.m_vParam.size() ? c.m_vParam[k] : 0; };
  // Subjects 0 to 4 are the object and its targets; 5, the system, switches the stage's scrolling.
  constexpr std::int64_t kCharaSubjects = 5;
  const int kind = c.CharaKind();
  if (kind != CMD_STATUS_SWITCH && kind != CMD_GRAPHIC) return true;
  const bool status = kind == CMD_STATUS_SWITCH;
  if (status && (p(0) < 0 || p(0) >= kCharaSubjects)) return true;
  // A definition only to find the member's declared range: every other command goes without one.
  cCharaDef def;
  const std::int8_t* member = status ? SwitchedMember(def, p(1)) : &def.m_cGraphicKind;
  const std::int64_t value = status ? p(2) : p(0);
  const RECORDMEMBER* m = member ? def.FindMember(member) : nullptr;
  if (!m || !m->bRanged || (value >= m->nMin && value <= m->nMax)) return true;
  Reportf("command of kind %d of set %d sets %s to %lld, outside %lld to %lld: the file is damaged", c.m_cKind,
          c.m_cCmdSet, m->szName, static_cast<long long>(value), static_cast<long long>(m->nMin),
          static_cast<long long>(m->nMax));
  return false;
}

bool PartsInRange(cFlowCmd& c) {
  return (!c.m_spMove || c.m_spMove->RangesHold()) && (!c.m_spShot || c.m_spShot->RangesHold());
}
}  // namespace

int cFlowCmd::Load(cRecordReader& file) {
  // The parts and lists change only once the whole command has been read and found whole.
  return LoadWhole(*this, file, [&] {
    if (file.Version() < kCurrentDataVersion) {
      MigrateFlowCmd(*this, file.Version());
      // Some rows move values of the settings: their ranges apply to what the rows left.
      if (!PartsInRange(*this)) return false;
    }
    if (!DataRefs().KeepTestPlayFlows()) RemoveTestPlayFlows(m_vFlow);
    ValidateRefs();
    if (!ParamVarsExist(*this)) {
      Reportf("command of kind %d of set %d names a variable beyond the variables: the file is damaged", m_cKind,
              m_cCmdSet);
      return false;
    }
    return DefWritesInRange(*this);
  });
}

void cFlowCmd::Save(cRecordWriter& file) {
  ValidateRefs();
  cRecord::Save(file);
}

namespace {
// Kinds whose parameter 0 indexes a database list, and what replaces an index outside it.
struct ParamRef {
  int nCharaKind;
  DbList list;
  std::int32_t nReplacement;
};
const ParamRef kParamRefs[] = {
    {27, DbList::AnimeSet, 0},  {28, DbList::Anime, 1},   {29, DbList::Effect, 1}, {30, DbList::CharaEffect, 1},
    {31, DbList::ScrEffect, 1}, {32, DbList::Picture, 1}, {35, DbList::Sound, 1},  {36, DbList::Bgm, 1},
};

// The sword's time is the length of its sword type's frames, at most 9999.
std::int16_t SwordTime(const cDataRefs& refs, std::int32_t swordType) {
  std::int64_t sum = 0;
  const std::int32_t frames = refs.SwordFrameCount(swordType);
  for (std::int32_t i = 0; i < frames && sum < 9999; ++i) sum += refs.SwordFrameTime(swordType, i);
  return static_cast<std::int16_t>(std::clamp<std::int64_t>(sum, 0, 9999));
}

enum class Part { None, Move, Shot, CondList };

Part PartOfKind(int charaKind) {
  if ((charaKind >= CMD_MOVE_FIRST && charaKind <= CMD_MOVE_LAST) || charaKind == CMD_WARP) return Part::Move;
  if (charaKind >= CMD_SHOT && charaKind <= CMD_SUMMON_ITEM) return Part::Shot;
  if (charaKind == CMD_FLOW) return Part::CondList;
  return Part::None;
}
}  // namespace

void cFlowCmd::ValidateRefs() {
  const cDataRefs& refs = DataRefs();
  if (!HoldsRef(m_nAnime, refs.ListSize(DbList::Anime))) m_nAnime = 0;
  if (!HoldsRef(m_nSound, refs.ListSize(DbList::Sound))) m_nSound = 0;

  const CMDKIND* row = FindCmdKind(m_cCmdSet, m_cKind);
  if (!row) {
    ReportDataRepair("command kind %d of set %d is unknown; the command does nothing", m_cKind, m_cCmdSet);
    m_cKind = CMD_NONE;
    row = FindCmdKind(m_cCmdSet, m_cKind);
  }
  m_vParam.resize(static_cast<std::size_t>(row->nParamCount));

  // The executors of these kinds read their part without asking whether it is there.
  const int kind = CharaKind();
  const Part part = PartOfKind(kind);
  if ((part == Part::Move && !m_spMove) || (part == Part::Shot && !m_spShot) ||
      (part == Part::CondList && !m_spCondList)) {
    ReportDataRepair("command kind %d of set %d has no settings; defaults used", m_cKind, m_cCmdSet);
    if (part == Part::Move) NewMovePart(m_spMove);
    if (part == Part::Shot) NewShotPart(m_spShot);
    if (part == Part::CondList) NewCondListPart(m_spCondList);
  }

  if (kind == CMD_SWORD) {
    // Without the sword types their frame times are unknown too: the stored time stays.
    const std::int32_t types = refs.ListSize(DbList::SwordType);
    if (types != kListUnknown) {
      if (!InList(m_spShot->m_cPathOrSword, types)) m_spShot->m_cPathOrSword = 0;
      m_nTime = types > 0 ? SwordTime(refs, m_spShot->m_cPathOrSword) : 0;
    }
  } else if (kind == CMD_GRAPHIC) {
    if (m_vParam[0] == 4 && !HoldsRef(m_vParam[1], refs.ListSize(DbList::BmpCharaExc))) m_vParam[1] = 1;
  } else {
    for (const ParamRef& ref : kParamRefs)
      if (kind == ref.nCharaKind && !HoldsRef(m_vParam[0], refs.ListSize(ref.list))) m_vParam[0] = ref.nReplacement;
  }

  for (cFlow& flow : m_vFlow) flow.Validate();
}

void cFlowCmd::ValidatePaletteRefs() {
  const cDataRefs& refs = DataRefs();
  // Item sources count 1 common, 2 stage; summon sources 0 common, 1 stage.
  auto size = [&](int source, PaletteList list) { return refs.PaletteSize(source, list); };
  const int kind = CharaKind();
  if (m_spShot && (kind == CMD_SHOT || kind == CMD_SWORD)) {
    cEdShot& s = *m_spShot;
    if ((s.m_cItemPalette == 1 || s.m_cItemPalette == 2) &&
        !HoldsRef(s.m_sItemIndex, size(s.m_cItemPalette - 1, PaletteList::Item))) {
      s.m_cItemPalette = 0;
      s.m_sItemIndex = 0;
    }
  } else if (m_spShot && kind >= CMD_SUMMON_BLOCK && kind <= CMD_SUMMON_ITEM) {
    static constexpr PaletteList kList[] = {PaletteList::Block, PaletteList::Chara, PaletteList::Item};
    cEdShot& s = *m_spShot;
    if ((s.m_cPalette == 0 || s.m_cPalette == 1) &&
        !HoldsRef(s.m_sDefIndex, size(s.m_cPalette, kList[kind - CMD_SUMMON_BLOCK])))
      s.m_sDefIndex = 1;
  } else if (kind == CMD_GET_ITEM && m_vParam.size() >= 2) {
    if ((m_vParam[0] == 0 || m_vParam[0] == 1) && !HoldsRef(m_vParam[1], size(m_vParam[0], PaletteList::Item)))
      m_vParam[1] = 1;
  }
  for (cFlow& flow : m_vFlow) flow.ValidatePaletteRefs();
}
