/*
 * Evaluates a text of integer arithmetic and assignments on behalf of an object and writes the
 * results into the running game. RunCode sets up one context and enters EvalParen, which replaces
 * groups and rand calls by their values, recursing for the text inside them, and passes the flat
 * rest to EvalExpr. There cTokenizer turns words into tokens that hold the value read and, for
 * assignable ones, the address, width and range; Operate combines them, and AfterAssign carries a
 * stored value on to the state that depends on it. The levels of recursion share the context's
 * error flag and depth count.
 */
#include "play/objects/expr_eval.h"

#include <cstring>
#include <string>
#include <vector>

#include "app/random.h"
#include "app/report.h"
#include "app/sjis_literal.h"
#include "app/text_utils.h"
#include "gamedata/flow_cmd.h"
#include "gamedata/game_records.h"
#include "gamedata/save_data.h"
#include "gamedata/stage_data.h"
#include "play/objects/chara_base.h"
#include "play/objects/player.h"
#include "play/objects/status_access.h"
#include "play/world/play_math.h"
#include "play/world/rules.h"
#include "play/world/stage_world.h"

namespace {

constexpr const char* kNoCloseParen = "\")\"が見つかりません！"_sjis;
constexpr const char* kCallNoCloseParen = "関数 %s で\")\"が見つかりません！"_sjis;
constexpr const char* kBadArguments = "関数 %s の引数が不正です！"_sjis;
constexpr const char* kUnknownObject = "オブジェクト \"%s.\" が認識できません！"_sjis;
constexpr const char* kDivideByZero = "0除算が行われました！(%s)"_sjis;
constexpr const char* kBadAssignTarget = "代入先が不正です！"_sjis;
constexpr const char* kOperatorError = "演算子のエラー（未定義？）"_sjis;

const char* const kFunctions[] = {"rand"};
// An operator token's value is its index here. The same index picks the entry of kOperatorPriority
// and the OP_ case in Operate, so all three keep one order. Priority 0 is reduced first.
const char* const kOperators[] = {"=", "+", "-", "*", "/", "%"};
constexpr int kOperatorPriority[] = {2, 1, 1, 0, 0, 0};
enum : int { OP_ASSIGN = 0, OP_ADD, OP_SUB, OP_MUL, OP_DIV, OP_REM };

// The PREFIX_ values are indices into this table, and ResolvePrefix computes a target slot from
// the distance to PREFIX_TG, so tg to tg4 must stay adjacent and in order.
const char* const kPrefixes[] = {"my", "tg", "tg1", "tg2", "tg3", "tg4", "pl", "sys"};
enum : int { PREFIX_MY = 0, PREFIX_TG = 1, PREFIX_TG4 = 5, PREFIX_PL = 6, PREFIX_SYS = 7 };

const char* const kFlowVars[] = {"fA", "fB", "rA", "rB"};

// Object fields: what each names, at which width and within which range an assignment stores.
enum : int {
  // Numbering starts at 8 because v1 to v8 take indices 0 to 7 of kObjectFields. A new field needs
  // the same place here, in kObjectFields and in kFieldStatus, which is read at field - FIELD_HP.
  // The x and y fields stay in two runs of three, since their mode is computed from the offset.
  FIELD_HP = 8,
  FIELD_SP,
  FIELD_MHP,
  FIELD_MSP,
  FIELD_CID,
  FIELD_XREL,
  FIELD_XABS,
  FIELD_XSCR,
  FIELD_YREL,
  FIELD_YABS,
  FIELD_YSCR,
  FIELD_Z,
  FIELD_MARK,
  FIELD_SIGHT,
  FIELD_POWER,
  FIELD_IMP,
  FIELD_DEF,
  FIELD_IMPD,
  FIELD_STOP,
  FIELD_GETSC,
};
const char* const kObjectFields[] = {
    "v1",    "v2",    "v3",    "v4",    "v5",    "v6", "v7",   "v8",    "hp",    "sp",  "mhp", "msp",  "cid",  "x_rel",
    "x_abs", "x_scr", "y_rel", "y_abs", "y_scr", "z",  "mark", "sight", "power", "imp", "def", "impd", "stop", "getsc",
};
// The status each field after the variables and the positions reads.
constexpr int kFieldStatus[] = {
    STATUS_HP,
    STATUS_SP,
    STATUS_MAXHP,
    STATUS_MAXSP,
    STATUS_CHARAID,
    0,
    0,
    0,
    0,
    0,
    0,
    STATUS_Z,
    STATUS_MARK,
    STATUS_SIGHT,
    STATUS_POWER,
    STATUS_IMPACT,
    STATUS_DEFENCE,
    STATUS_IMPACTRESIST,
    STATUS_STOP,
    STATUS_SCORE,
};

// The index found here goes unchanged to SysStatusStorage and is compared with the SYS_ values,
// which ties the order to them.
const char* const kSysFields[] = {"time", "scrlx", "scrly", "score", "life"};

// Exact, case-sensitive lookup that gives the index, or -1 when the word is not in the table.
template <std::size_t N>
int FindName(const char* const (&table)[N], std::string_view word) {
  for (std::size_t i = 0; i < N; ++i)
    if (word == table[i]) return static_cast<int>(i);
  return -1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Nothing here clears the flag again, so an error inside a group still makes RunCode return 0,
// although the group itself only hands back a plain 0.
void Fail(EXPRCONTEXT& ctx) { ctx.bError = 1; }

// The internal errors: silent to the player, one report line.
void InternalError(EXPRCONTEXT& ctx, const char* text) {
  DebugErrorBoxf("%s", text);
  Reportf("%s", text);
  Fail(ctx);
}

// Counts a level of groups and calls for as long as it lives.
class cNesting {
 public:
  // EvalParen holds one of these for its whole scope, so every early return gives its level back.
  // The outermost text is already level 1, which leaves 255 levels for the groups and arguments
  // inside it.
  explicit cNesting(EXPRCONTEXT& ctx) : m_Ctx(ctx) { ++m_Ctx.nDepth; }
  ~cNesting() { --m_Ctx.nDepth; }
  cNesting(const cNesting&) = delete;
  cNesting& operator=(const cNesting&) = delete;
  bool TooDeep() const { return m_Ctx.nDepth > kMaxCodeNesting; }

 private:
  EXPRCONTEXT& m_Ctx;
};

// The ")" that closes the "(" at open, or npos.
std::size_t MatchingParen(std::string_view w, std::size_t open) {
  int level = 0;
  for (std::size_t i = open; i < w.size(); ++i) {
    // open has to point at a "(" so that level is 1 before a ")" is met. For "((1) + 2)" it runs
    // 1, 2, 1, 0, and the last ")" is returned.
    if (w[i] == '(') ++level;
    if (w[i] == ')' && --level == 0) return i;
  }
  return std::string_view::npos;
}

// The text with [from, to] replaced by the value; false when it would grow past the limit.
bool Splice(EXPRCONTEXT& ctx, std::string& w, std::size_t from, std::size_t to, int value) {
  // to is the index of the closing ")", so to + 1 is at most the size and the tail may be empty.
  // "(1 + 2) * 3" with from 0 and to 6 becomes "3 * 3".
  std::string rebuilt = w.substr(0, from) + std::to_string(value) + w.substr(to + 1);
  if (rebuilt.size() > kMaxCodeBytes) {
    Reportf("code text grows past %zu bytes: not evaluated", kMaxCodeBytes);
    Fail(ctx);
    return false;
  }
  w = std::move(rebuilt);
  return true;
}

// A call of a function: its values, one per non-empty argument up to the closing ")".
bool CallArgs(EXPRCONTEXT& ctx, std::string_view w, std::size_t open, std::vector<int>& values, std::size_t& close) {
  int level = 0;
  std::size_t start = open + 1;
  for (std::size_t i = open + 1; i < w.size(); ++i) {
    const char c = w[i];
    // Only a comma or ")" at level 0 ends an argument. In "rand(1,rand(2,3))" the inner comma is
    // passed over at level 1, so EvalParen gets "1" and then "rand(2,3)".
    if (c == '(') ++level;
    if (c == ')' && level > 0) {
      --level;
      continue;
    }
    if (level > 0) continue;
    if (c == ',' || c == ')') {
      // An empty argument adds no value, so "rand(1,,5)" still passes the caller's test for two.
      if (i > start) values.push_back(EvalParen(ctx, w.substr(start, i - start)));
      start = i + 1;
      if (c == ')') {
        close = i;
        return true;
      }
    }
  }
  return false;
}

// A stage variable through the checked access; null when there is none at all.
std::int32_t* StageVarSlot(cStageWorld& w, int index) {
  std::vector<std::int32_t>& vars = w.m_vStageVar;
  // An index outside the list is reported and then answered with the first variable, so the
  // evaluation goes on; only an empty list gives null.
  if (index >= 0 && static_cast<std::size_t>(index) < vars.size()) return &vars[static_cast<std::size_t>(index)];
  ReportBadIndex('V', index, static_cast<int>(vars.size()), static_cast<int>(sizeof(std::int32_t)));
  return vars.empty() ? nullptr : &vars.front();
}

std::int32_t* CommonVarSlot(cStageWorld& w, int index) {
  CheckedVector<std::int32_t>& vars = w.Records().recSave.m_vCommonVar;
  // At gives a reference, which cannot stand for "none", so the empty list is caught before it.
  if (vars.empty()) {
    ReportBadIndex('V', index, 0, static_cast<int>(sizeof(std::int32_t)));
    return nullptr;
  }
  return &vars.At(index);
}

class cTokenizer {
 public:
  cTokenizer(EXPRCONTEXT& ctx, std::string_view text) : m_Ctx(ctx), m_Text(text) {}

  // The tokens of the text; false when the evaluation ends here.
  bool Run(std::vector<cExprToken>& tokens);
  // The last token finished, operators included. It supplies the result of a text without
  // operators and keeps its default value when the text is blank.
  cExprToken m_Last;

 private:
  bool EndPrefix(const std::string& word);
  bool MakeToken(const std::string& word, cExprToken& token);
  bool ResolvePrefix(cCharaBase*& obj);
  bool ObjectField(int field, cCharaBase* obj, cExprToken& token);
  void SysField(int field, cExprToken& token);

  EXPRCONTEXT& m_Ctx;
  std::string_view m_Text;
  int m_nPrefix = PREFIX_MY;
  int m_nFinished = 0;  // tokens finished since the start or since the last word ending in "."
};

bool cTokenizer::Run(std::vector<cExprToken>& tokens) {
  std::string word;
  // The extra round at i == size supplies a '\0' that finishes a last word with no blank after it.
  for (std::size_t i = 0; i <= m_Text.size(); ++i) {
    const char c = i < m_Text.size() ? m_Text[i] : '\0';
    if (c == '.') {
      if (!EndPrefix(word)) return false;
      word.clear();
      continue;
    }
    if (c != '\0' && !IsBlank(c)) {
      word += c;
      continue;
    }
    if (word.empty()) continue;
    cExprToken token;
    if (!MakeToken(word, token)) return false;
    tokens.push_back(token);
    m_Last = token;
    ++m_nFinished;
    // A prefix holds for one token only: in "tg.hp - sp" the hp is the target's and the sp is the
    // running object's.
    m_nPrefix = PREFIX_MY;
    word.clear();
  }
  return true;
}

bool cTokenizer::EndPrefix(const std::string& word) {
  // An unknown word before "." is an error only if no token was finished since the start or the
  // last "."; after a finished token it is passed over and the prefix stays at my.
  const int prefix = FindName(kPrefixes, word);
  if (prefix >= 0) {
    m_nPrefix = prefix;
  } else if (m_nFinished == 0) {
    ErrorBoxf(kUnknownObject, word.c_str());
    Fail(m_Ctx);
    return false;
  }
  m_nFinished = 0;
  return true;
}

// Returns false when a named player or target is missing. sys gives null with true, and my gives
// lpObj, which may be null: variables and constants need no object, and ObjectField refuses a null
// one.
bool cTokenizer::ResolvePrefix(cCharaBase*& obj) {
  obj = nullptr;
  if (m_nPrefix == PREFIX_SYS) return true;
  if (m_nPrefix == PREFIX_PL) {
    if (m_Ctx.lpWorld->m_vPlayer.empty()) return false;
    obj = &m_Ctx.lpWorld->m_vPlayer.At(0);
    return true;
  }
  if (m_nPrefix >= PREFIX_TG && m_nPrefix <= PREFIX_TG4) {
    if (!m_Ctx.lpObj) return false;
    // tg and tg1 both mean slot 0: tg1 is prefix 2, and 2 - 1 - 1 = 0. tg4 is prefix 5 and gives
    // slot 3.
    const int slot = m_nPrefix == PREFIX_TG ? 0 : m_nPrefix - PREFIX_TG - 1;
    obj = m_Ctx.lpObj->m_vTarget.At(slot);
    return obj != nullptr;
  }
  obj = m_Ctx.lpObj;
  return true;
}

bool cTokenizer::MakeToken(const std::string& word, cExprToken& token) {
  // Operators come before the prefix is resolved, so they need no object. Every other word goes
  // through ResolvePrefix, so even "tg.5" fails without a target.
  const int op = FindName(kOperators, word);
  if (op >= 0) {
    token = cExprToken(op, nullptr, cExprToken::OPERATOR);
    return true;
  }
  cCharaBase* obj = nullptr;
  // A missing object ends the evaluation without a word.
  if (!ResolvePrefix(obj)) {
    Fail(m_Ctx);
    return false;
  }
  // Run passes no empty word, so word[0] exists. Any word starting with a capital C or S is taken
  // as a variable before the name tables are searched.
  if (word[0] == 'C' || word[0] == 'S') {
    const int n = IniAtoi(std::string_view(word).substr(1));
    std::int32_t* slot = word[0] == 'C' ? CommonVarSlot(*m_Ctx.lpWorld, n) : StageVarSlot(*m_Ctx.lpWorld, n);
    if (!slot) {
      Fail(m_Ctx);
      return false;
    }
    token = cExprToken(*slot, slot, cExprToken::VARIABLE);
    return true;
  }
  const int flowVar = FindName(kFlowVars, word);
  if (flowVar >= 0) {
    std::int32_t* pair = m_Ctx.lpWorld->m_lpFlowVal;
    if (!pair) {
      Fail(m_Ctx);
      return false;
    }
    // The four names share two values: fA and rA (indices 0 and 2) are the first of the pair, fB
    // and rB (1 and 3) the second.
    std::int32_t* slot = &pair[flowVar % 2];
    token = cExprToken(*slot, slot, cExprToken::FLOWVAR);
    return true;
  }
  const int field = FindName(kObjectFields, word);
  if (field >= 0) return ObjectField(field, obj, token);
  // The prefix is not checked for these names, so "time" reads the same value as "sys.time".
  const int sysField = FindName(kSysFields, word);
  if (sysField >= 0) {
    SysField(sysField, token);
    return true;
  }
  token = cExprToken(IniAtoi(word), nullptr, cExprToken::CONSTANT);
  return true;
}

bool cTokenizer::ObjectField(int field, cCharaBase* obj, cExprToken& token) {
  // No object (sys.) has no fields to read.
  if (!obj) {
    Fail(m_Ctx);
    return false;
  }
  token.nKind = cExprToken::FIELD;
  token.nField = field;
  token.lpOwner = obj;
  if (field < FIELD_HP) {
    // v1 is field 0 but lives at index 1 of m_vVar, hence the + 1.
    token.lpStorage = &obj->m_vVar.At(field + 1);
    token.nValue = obj->m_vVar.At(field + 1);
    return true;
  }
  if (field >= FIELD_XREL && field <= FIELD_YSCR) {
    // Gives 0 for rel, 1 for abs and 2 for scr on both axes: y_abs is 4 past FIELD_XREL, and 4 % 3
    // = 1.
    const int mode = (field - FIELD_XREL) % 3;
    const bool ok = field < FIELD_YREL ? GetStatusX(obj->m_nExprTemp, obj, mode, m_Ctx.lpObj)
                                       : GetStatusY(obj->m_nExprTemp, obj, mode, 0, m_Ctx.lpObj);
    if (!ok) {
      Fail(m_Ctx);
      return false;
    }
    // A position has no storage of its own to hand out, so the object's scratch value serves as
    // the assignment's address. The next position read from the same object overwrites it, which
    // is why the token keeps its own copy in nValue.
    token.lpStorage = &obj->m_nExprTemp;
    token.nValue = obj->m_nExprTemp;
    token.nMin = -16384;
    token.nMax = 16384;
    return true;
  }
  // The position fields have returned by now, so their 0 entries in kFieldStatus are not looked
  // up.
  const int status = kFieldStatus[field - FIELD_HP];
  const STATUSREF ref = StatusStorage(*obj, status, 0);
  const STATUSINFO& info = *GetStatusInfo(status);
  token.lpStorage = ref.lpStorage;
  token.nWidth = ref.nWidth;
  token.nValue = ReadStorage(ref.lpStorage, ref.nWidth);
  token.nMin = info.nMin;
  token.nMax = info.nMax;
  // These limits replace those of the status table: HP and SP are capped by the object's own
  // maximum, and neither maximum can be set below 1.
  switch (field) {
    case FIELD_HP: token.nMax = obj->m_CharaDef.m_nMaxHp; break;
    case FIELD_SP: token.nMax = obj->m_CharaDef.m_nMaxSp; break;
    case FIELD_MHP:
    case FIELD_MSP: token.nMin = 1; break;
    default: break;
  }
  return true;
}

void cTokenizer::SysField(int field, cExprToken& token) {
  const STATUSREF ref = SysStatusStorage(*m_Ctx.lpWorld, field);
  const STATUSINFO& info = *GetSysStatusInfo(field);
  token.nKind = cExprToken::SYSFIELD;
  token.nField = field;
  token.lpStorage = ref.lpStorage;
  token.nValue = ReadStorage(ref.lpStorage, ref.nWidth);
  token.nMin = info.nMin;
  token.nMax = info.nMax;
  // With both limits at kUnlimitedLives, the clamp turns any assigned value back into that mark,
  // so unlimited lives stay unlimited. Reading gives 0 or 100, depending on the rule, instead of
  // the mark.
  if (field == SYS_LIVES && token.nValue == kUnlimitedLives) {
    token.nMin = token.nMax = kUnlimitedLives;
    token.nValue = UnlimitedLivesReadZero(*m_Ctx.lpWorld) ? 0 : 100;
  }
}

// What an assignment does beyond storing.
void AfterAssign(EXPRCONTEXT& ctx, const cExprToken& left, std::int32_t v) {
  cStageWorld& w = *ctx.lpWorld;
  if (left.nKind == cExprToken::SYSFIELD) {
    if (left.nField == SYS_SCROLLX)
      w.m_ScrollX.SetAutoScroll(w.Records().recStageFile.m_bAutoScrollX, v, w.m_dSubSteps);
    if (left.nField == SYS_SCROLLY)
      w.m_ScrollY.SetAutoScroll(w.Records().recStageFile.m_bAutoScrollY, v, w.m_dSubSteps);
    return;
  }
  if (left.nKind != cExprToken::FIELD || !left.lpOwner) return;
  cCharaBase& o = *left.lpOwner;
  switch (left.nField) {
    case FIELD_HP:
      if (&o != ctx.lpObj && o.m_nHp < 1) w.m_bDeathCheck = 1;
      break;
    // A lowered maximum pulls the current value down with it: HP 80 under a new maximum of 50
    // becomes 50.
    case FIELD_MHP: cExprToken::Clamp(o.m_nHp, 0, o.m_CharaDef.m_nMaxHp); break;
    case FIELD_MSP: cExprToken::Clamp(o.m_nSp, 0, o.m_CharaDef.m_nMaxSp); break;
    case FIELD_XREL:
    case FIELD_XABS:
    // The assignment itself only filled m_nExprTemp; this call hands the position to the object,
    // with the same mode numbers as the read.
    case FIELD_XSCR: SetStatusX(v, &o, left.nField - FIELD_XREL); break;
    case FIELD_YREL:
    case FIELD_YABS:
    case FIELD_YSCR: SetStatusY(v, &o, left.nField - FIELD_YREL, StatusYCentre(w) ? 0 : 2); break;
    case FIELD_SIGHT:
      if (o.m_nOperation != 0) break;
      o.m_nSightPx = HblToDot(v);
      if (w.fnSightChanged) w.fnSightChanged(w);
      break;
    default: break;
  }
}

// One operation of the reduction; false when the evaluation ends here.
bool Operate(EXPRCONTEXT& ctx, std::string_view text, int op, cExprToken& left, const cExprToken& right,
             std::int32_t& result) {
  // In 64 bits the sum, difference or product of two 32-bit values is exact, so nothing overflows
  // before Wrap32 brings it back to 32 bits.
  const std::int64_t a = left.nValue;
  const std::int64_t b = right.nValue;
  switch (op) {
    case OP_ADD: result = Wrap32(a + b); return true;
    case OP_SUB: result = Wrap32(a - b); return true;
    case OP_MUL: result = Wrap32(a * b); return true;
    case OP_DIV:
    case OP_REM:
      if (b == 0) {
        ErrorBoxf(kDivideByZero, std::string(text).c_str());
        Fail(ctx);
        return false;
      }
      result = op == OP_DIV ? DivTrunc(left.nValue, right.nValue) : RemTrunc(left.nValue, right.nValue);
      return true;
    case OP_ASSIGN: {
      if (!left.lpStorage) {
        ErrorBoxf("%s", kBadAssignTarget);
        Fail(ctx);
        return false;
      }
      std::int32_t v = right.nValue;
      // The clamped value is both stored and returned as the result: "my.x_rel = 20000" stores and
      // yields 16384. AfterAssign comes after the store because it works on the updated object.
      cExprToken::Clamp(v, left.nMin, left.nMax);
      WriteStorage(left.lpStorage, left.nWidth, v);
      result = v;
      AfterAssign(ctx, left, v);
      return true;
    }
    default: InternalError(ctx, kOperatorError); return false;
  }
}

}  // namespace

int EvalExpr(EXPRCONTEXT& ctx, std::string_view text) {
  std::vector<cExprToken> tokens;
  cTokenizer tokenizer(ctx, text);
  if (!tokenizer.Run(tokens)) return 0;
  // Stands when no operator follows to replace it, so "1 2" gives 2.
  std::int32_t result = tokenizer.m_Last.nValue;
  // One pass per priority, left to right: each operator of the pass takes the result so far on its
  // left and the token after it on its right.
  std::vector<cExprToken> reduced;
  for (int priority = 0; priority <= 2; ++priority) {
    reduced.clear();
    for (std::size_t k = 0; k < tokens.size(); ++k) {
      const cExprToken& t = tokens[k];
      // Equal priorities work from the left because the running result is the last entry of
      // reduced: "10 - 4 - 3" becomes 6 and then 3.
      if (t.nKind != cExprToken::OPERATOR || kOperatorPriority[t.nValue] != priority) {
        reduced.push_back(t);
        continue;
      }
      // An operator at either end reaches before the first token or past the last: the checked
      // access's failure, which closes the program. The evaluation goes no further.
      if (reduced.empty() || k + 1 >= tokens.size()) {
        const int count = static_cast<int>(reduced.size() + (tokens.size() - k));
        ReportBadIndex('V', reduced.empty() ? -1 : count, count, static_cast<int>(sizeof(cExprToken)));
        Fail(ctx);
        return 0;
      }
      if (!Operate(ctx, text, t.nValue, reduced.back(), tokens[k + 1], result)) return 0;
      // The result is a constant without storage. In "C1 = C2 = 5" the first "=" stores C2's value
      // in C1, and the second then finds nothing to assign to and fails.
      reduced.back() = cExprToken(result, nullptr, cExprToken::CONSTANT);
      // Data of older versions left the right operand standing after the result.
      if (!ExprKeepsRightOperand(*ctx.lpWorld)) ++k;
    }
    tokens.swap(reduced);
  }
  return result;
}

int EvalParen(EXPRCONTEXT& ctx, std::string_view text) {
  cNesting nesting(ctx);
  if (nesting.TooDeep()) {
    Reportf("code text nests groups deeper than %d: not evaluated", kMaxCodeNesting);
    Fail(ctx);
    return 0;
  }
  std::string w(text);
  // Start of the current word. A "(" found exactly there opens a group; one further on may belong
  // to a function name, so "rand (1,5)" with a blank is read as a group and not as a call.
  std::size_t s = 0;
  for (std::size_t i = 0; i < w.size();) {
    const char c = w[i];
    if (IsBlank(c)) {
      s = ++i;
      continue;
    }
    if (c != '(') {
      ++i;
      continue;
    }
    const std::size_t close = MatchingParen(w, i);
    if (close == std::string::npos) {
      ErrorBoxf("%s", kNoCloseParen);
      Fail(ctx);
      return 0;
    }
    if (i == s) {
      // Groups are evaluated before any word of the flat text is read, so their assignments are
      // seen on both sides: "C1 + (C1 = 5)" becomes "C1 + 5" and gives 10.
      const int value = EvalParen(ctx, std::string_view(w).substr(i + 1, close - i - 1));
      if (!Splice(ctx, w, s, close, value)) return 0;
      i = s;
      continue;
    }
    const std::string name = w.substr(s, i - s);
    // After a word that is no function the "(" stays part of the text, and the scan goes on behind
    // it.
    if (FindName(kFunctions, name) < 0) {
      ++i;
      continue;
    }
    std::vector<int> values;
    std::size_t callClose = 0;
    if (!CallArgs(ctx, w, i, values, callClose)) {
      ErrorBoxf(kCallNoCloseParen, name.c_str());
      Fail(ctx);
      return 0;
    }
    if (values.size() != 2) {
      ErrorBoxf(kBadArguments, name.c_str());
      Fail(ctx);
      return 0;
    }
    if (!Splice(ctx, w, s, callClose, RandRange(values[0], values[1]))) return 0;
    // Scanning resumes at the start of the spliced number, because w has changed length and the
    // old i no longer fits.
    i = s;
  }
  return EvalExpr(ctx, w);
}

int RunCode(cStageWorld& w, std::string_view text, cCharaBase* obj) {
  EXPRCONTEXT ctx;
  ctx.lpWorld = &w;
  ctx.lpObj = obj;
  if (text.size() > kMaxCodeBytes) {
    Reportf("code text of %zu bytes is longer than %zu: not evaluated", text.size(), kMaxCodeBytes);
    return 0;
  }
  // The gauges show what the text did to HP and SP, unless it changed the maximum as well.
  const std::int32_t hp = obj ? obj->m_nHp : 0, sp = obj ? obj->m_nSp : 0;
  const std::int32_t maxHp = obj ? obj->m_CharaDef.m_nMaxHp : 0, maxSp = obj ? obj->m_CharaDef.m_nMaxSp : 0;
  // The value is dropped; only the assignments and the error flag matter here.
  EvalParen(ctx, text);
  if (ctx.bError) return 0;
  if (obj) {
    // The gauge gets the signed change over the whole text, so HP going from 80 to 50 passes -30.
    // Targets changed by the text get no gauge from here.
    if (obj->m_nHp != hp && obj->m_CharaDef.m_nMaxHp == maxHp)
      obj->StartHpGauge(static_cast<int>(Wrap32(std::int64_t{obj->m_nHp} - hp)));
    if (obj->m_nSp != sp && obj->m_CharaDef.m_nMaxSp == maxSp)
      obj->StartSpGauge(static_cast<int>(Wrap32(std::int64_t{obj->m_nSp} - sp)));
  }
  return 1;
}

// Unlike in RunCode, obj must not be null, since the world is taken from it.
void DoCode(cCharaBase* obj, const cFlowCmd& cmd) { RunCode(obj->World(), cmd.m_strCode, obj); }
