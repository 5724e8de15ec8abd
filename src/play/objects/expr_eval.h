// The code command's expression language: integer arithmetic and assignment over the common and
// stage variables, the flow variables, the statuses of objects and a few stage-wide values, with
// one function, rand. Groups and calls are resolved first by splicing their decimal values back into
// the text; the flat text left is then reduced by operator priority.
//
// Tokens are separated by blanks; a word ending in "." names the object of the next token (my, tg,
// tg1..tg4, pl, sys). Errors show a box (or, for the internal ones, a silent debug box and a
// report line), set the evaluation's error flag and end the evaluation; what was assigned before
// stays assigned.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class cCharaBase;
class cFlowCmd;
class cStageWorld;

// The longest text evaluated, also after groups are spliced back (the formatting buffer's limit).
inline constexpr std::size_t kMaxCodeBytes = 5119;
// Groups and calls nest at most this deep.
inline constexpr int kMaxCodeNesting = 256;

// One evaluation: the world whose variables and objects it reads, the object that runs it, its
// error flag and how deep groups and calls nest.
struct EXPRCONTEXT {
  cStageWorld* lpWorld = nullptr;
  cCharaBase* lpObj = nullptr;
  bool bError = false;
  int nDepth = 0;
};

// 1 when the text was evaluated without an error; a text longer than kMaxCodeBytes is refused.
int RunCode(cStageWorld& w, std::string_view text, cCharaBase* obj);
// Resolves groups and calls, then evaluates the flat text; 0 on its own errors.
int EvalParen(EXPRCONTEXT& ctx, std::string_view text);
// The value of the last operation done, or of the last token when there is no operator; 0 on error.
int EvalExpr(EXPRCONTEXT& ctx, std::string_view text);

// The code command (kind 37): the command's text for obj.
void DoCode(cCharaBase* obj, const cFlowCmd& cmd);
