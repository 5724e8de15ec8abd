/*
 * Turns message text and icons into windows on the stage. Setup expands the # escapes, measures
 * the result, takes a surface from the shared store and renders the text there, in that order,
 * since each step needs the one before. UpdateDraw then runs once a frame: it counts the time
 * down, refreshes variables, finds the position and blits. A return of 1 means the window is over
 * and has already given its surface back. The store also holds the variable pointers read during
 * expansion, so these must be valid at Setup and at each refresh.
 */
#include "play/stage/message_wnd.h"

#include <cstring>

#include "app/app_state.h"
#include "gamedata/game_records.h"
#include "gamedata/save_data.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_device.h"
#include "gfx/dd_surface.h"
#include "gfx/dd_text.h"
#include "gfx/gfx_state.h"
#include "gfx/surface_table.h"
#include "platform/messages.h"
#include "play/objects/picture_obj.h"

// May be null: sizes are then estimated, and text and frames are not drawn.
cFont* lpMessageFont = nullptr;

// Windows keep raw pointers into these lists, so none may draw or release its surface after this
// until Setup has given it a new one.
void MSGWNDSTORE::ReleaseSurfaces() {
  DDReleaseSurfaceList(lstSurface);
  lstSurface.clear();
  lstSurfaceDef.clear();
}

namespace {

constexpr int kCell = 16;  // every character takes one 16-pixel cell of the pen
constexpr int kOpeningFrames = 20;
constexpr std::int64_t kChoiceLimit = 999999;

// The lead byte ranges of Shift_JIS: such a byte and the next form one character.
bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// A run of digits at j; false when there is none. Long runs saturate instead of overflowing.
bool ReadNumber(const std::string& s, std::size_t& j, std::int64_t& value) {
  if (j >= s.size() || !IsDigit(s[j])) return false;
  value = 0;
  while (j < s.size() && IsDigit(s[j])) {
    // Growth stops once the value reaches 100000000000, so it stays below 10^12; the remaining
    // digits are still consumed and do not leak into the text.
    if (value < 100000000000LL) value = value * 10 + (s[j] - '0');
    ++j;
  }
  return true;
}

std::int64_t Clamp(std::int64_t v, std::int64_t lo, std::int64_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// The width counts digits, not the sign, which goes before the padding: -42 with width 5 gives "-
// 42", or "-00042" with zeros.
std::string FormatVar(std::int64_t value, int width, bool plus, bool zeros) {
  const std::int64_t magnitude = value < 0 ? -value : value;
  std::string digits = std::to_string(magnitude);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
  // The last digit is spared, so a value of 0 still shows one 0.
  if (!zeros)
    for (std::size_t k = 0; k + 1 < digits.size() && digits[k] == '0'; ++k) digits[k] = ' ';
  if (value < 0) return "-" + digits;
  return plus ? "+" + digits : digits;
}

// The escape starting at text[i] == '#': its end and replacement, or false to leave it as text.
bool ParseEscape(const std::string& s, std::size_t i, const TEXTVARS& tv, int expandVars, int choices, int noContext,
                 std::size_t& end, std::string& replacement, MSGCHOICE& choice, bool& isChoice) {
  std::size_t j = i + 1;
  if (j >= s.size()) return false;
  const char letter = Upper(s[j++]);
  isChoice = false;
  // A choice mark: #R, a number, then optionally _ with a kind letter and a variable number.
  // "#R-5_S12." gives value -5, kind 3, variable 12.
  if (letter == 'R') {
    if (!choices) return false;
    bool negative = j < s.size() && s[j] == '-';
    if (negative) ++j;
    std::int64_t value;
    if (!ReadNumber(s, j, value)) return false;
    choice = MSGCHOICE{};
    choice.value = static_cast<std::int32_t>(Clamp(negative ? -value : value, -kChoiceLimit, kChoiceLimit));
    if (j < s.size() && s[j] == '_') {
      ++j;
      const char k = j < s.size() ? Upper(s[j]) : 0;
      const char* kinds = "DCSVF";
      // strchr also finds the terminating zero, so a k of 0 at the end of the text must be kept
      // out or it would count as a sixth kind.
      const char* found = k ? std::strchr(kinds, k) : nullptr;
      if (found) {
        choice.kind = static_cast<std::int32_t>(found - kinds) + 1;
        ++j;
      }
      std::int64_t var = 0;
      // The result may be ignored: without digits var stays 0, and the clamp below makes it 1 for
      // the kinds that use a variable.
      ReadNumber(s, j, var);
      std::int64_t hi = choice.kind == 4   ? (tv.nCharaVarCount > 1 ? tv.nCharaVarCount - 1 : 8)
                        : choice.kind == 5 ? 2
                                           : 1000;
      choice.var = choice.kind >= 2 ? static_cast<std::int32_t>(Clamp(var, 1, hi)) : 0;
    }
    // The optional dot ends the escape and is swallowed, so text that starts with a digit or an
    // option letter can follow directly.
    if (j < s.size() && s[j] == '.') ++j;
    isChoice = true;
    // The mark becomes one blank cell, which leaves room for the cursor drawn there by UpdateDraw.
    replacement = " ";
    end = j;
    return true;
  }
  if (std::strchr("CSVF", letter) == nullptr || !letter || !expandVars) return false;
  std::int64_t n;
  if (!ReadNumber(s, j, n)) return false;
  int width = 0;
  bool plus = false, zeros = false;
  if (j < s.size() && s[j] == '_') {
    ++j;
    // Options come in any order and case. A width is one digit and the last one wins, so "_12"
    // means width 2.
    for (; j < s.size(); ++j) {
      const char o = Upper(s[j]);
      if (IsDigit(o)) width = o - '0';
      else if (o == 'P') plus = true;
      else if (o == 'Z') zeros = true;
      else break;
    }
  }
  if (j < s.size() && s[j] == '.') ++j;
  // Character and flow variables need both pointers and a caller that allows them; otherwise #V
  // and #F show "?" while #C and #S still expand.
  const bool inFlow = !noContext && tv.lpCharaVar && tv.lpFlowVar;
  std::int64_t value = 0;
  switch (letter) {
    case 'C':
      if (!tv.lpCommonVar || n < 1 || n >= static_cast<std::int64_t>(tv.lpCommonVar->size())) return false;
      value = (*tv.lpCommonVar)[static_cast<std::size_t>(n)];
      break;
    case 'S':
      if (!tv.lpStageVar || n < 1 || n >= static_cast<std::int64_t>(tv.lpStageVar->size())) return false;
      value = (*tv.lpStageVar)[static_cast<std::size_t>(n)];
      break;
    case 'V':
      // A number outside 1 to 8 leaves the escape as plain text; one in that range that the
      // character lacks shows "?".
      if (n < 1 || n >= 9) return false;
      if (!inFlow || n >= tv.nCharaVarCount) {
        replacement = "?";
        end = j;
        return true;
      }
      value = tv.lpCharaVar[n];
      break;
    default:  // 'F'
      if (n < 1 || n > 2) return false;
      if (!inFlow) {
        replacement = "?";
        end = j;
        return true;
      }
      // #F1 and #F2 are entries 0 and 1 of the pair.
      value = tv.lpFlowVar[n - 1];
      break;
  }
  replacement = FormatVar(value, width, plus, zeros);
  end = j;
  return true;
}

// The system picture "bmp\Accessory.bmp" (looked up once, after the tables are built).
int AccessorySurface() {
  static const int index = [] {
    for (int i = 0; i < kSurfaceTableCount; ++i)
      if (std::strcmp(SurfaceDefTable[i].szFileName, "bmp\\Accessory.bmp") == 0) return i;
    return -1;
  }();
  return index;
}

void DrawAccessoryCell(DDSURFACEDATA* target, int x, int y, int sx, int sy) {
  if (const int i = AccessorySurface(); i >= 0) DDBlt(target, x, y, 16, 16, &SurfaceTable[i], sx, sy, 1);
}

// The message is posted, not sent, so the caller runs on after this and must still return in
// order.
void FatalClose() {
  bQuit = 1;
  plat::PostMessage(hWndMain, WM_CLOSE, 0, 0);
}

}  // namespace

// Rewrites the text in one pass, so inserted values are not scanned for escapes again. The pen
// position is tracked along the way because a choice stores where its mark stands: in "Yes #R1"
// the mark is at x 64, y 0.
void ExpandTextVars(std::string& text, const TEXTVARS& vars, int expandVars, int choices, std::vector<MSGCHOICE>* list,
                    int noContext) {
  std::string out;
  out.reserve(text.size());
  int x = 0, y = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      out += '\n';
      x = 0;
      y += kCell;
      ++i;
      continue;
    }
    // A lead byte that ends the text has no partner and is copied below as a single character.
    if (IsLeadByte(c) && i + 1 < text.size()) {
      out.append(text, i, 2);
      x += kCell;
      i += 2;
      continue;
    }
    if (c == '#') {
      std::size_t end;
      std::string replacement;
      MSGCHOICE choice;
      bool isChoice;
      if (ParseEscape(text, i, vars, expandVars, choices, noContext, end, replacement, choice, isChoice)) {
        // Without a list the mark is still replaced by its blank, but its position is not
        // recorded.
        if (isChoice && list) {
          choice.x = x;
          choice.y = y;
          list->push_back(choice);
        }
        out += replacement;
        x += kCell * static_cast<int>(replacement.size());
        i = end;
        continue;
      }
    }
    // A # that is no valid escape also ends up here: it alone is copied, and the scan goes on with
    // the character after it.
    out += static_cast<char>(c);
    x += kCell;
    ++i;
  }
  text = std::move(out);
}

void GetTextSize(int& width, int& height, const std::string& text) {
  if (lpMessageFont) {
    lpMessageFont->GetExtent(text.c_str(), width, height);
  } else {
    width = 0;
    int lines = 1, line = 0;
    for (char ch : text) {
      if (ch == '\n') {
        ++lines;
        line = 0;
      } else if (++line * 8 > width) {
        width = line * 8;
      }
    }
    height = lines * kCell;
  }
  // One pixel of margin on each side, matching RenderText, which draws at 1, 1.
  width += 2;
  height += 2;
}

void cMessageWnd::Setup(const MSGWNDSETUP& s) {
  m_nKind = s.nKind;
  // The source keeps its escapes for later refreshes, while m_strText is expanded in place. A null
  // text keeps both as they were.
  if (s.lpText) m_strText = m_strSource = s.lpText;
  m_nIconKind = s.nIconKind;
  m_nIconNo = s.nIconNo;
  m_nIconSub = s.nIconSub;
  m_nPlace = s.nPlace;
  m_nPlaceUnit = s.nUnit;
  m_nPlaceX = s.nX;
  m_nPlaceY = s.nY;
  m_nOffsetX = s.nOffsetX;
  m_nOffsetY = s.nOffsetY;
  m_bClamp = s.bClamp;
  m_bFixPos = s.bFixPos;
  m_nMode = s.nMode;
  m_bExpandVars = s.bExpandVars;
  m_bRefresh = s.bRefresh;
  m_nRefreshInterval = s.nRefreshInterval;
  m_bFrame = s.bFrame;
  m_nExtra1 = s.nExtra1;
  m_nExtra2 = s.nExtra2;
  // Choices exist only in windows closed by the decide button; in other modes a #R mark stays as
  // text.
  m_bChoices = s.nMode != MSGMODE_DECIDE ? 0 : s.bChoices;
  // Forgets a remembered position, so a window that is set up again is placed anew.
  m_bMemSet = 0;
  if (m_bExpandVars || m_bChoices)
    ExpandTextVars(m_strText, m_lpStore->vars, m_bExpandVars, m_bChoices, s.lpChoiceList, 0);
  if (s.nKind == MSGWND_TEXT) GetTextSize(m_nWidth, m_nHeight, m_strText);
  else m_nWidth = m_nHeight = 16;
  m_nOwnerKey = s.nOwnerKey;
  m_bCountWhileHeld = s.bCountWhileHeld;
  m_nRemain = s.nFrames;
  m_dOpen = 0;
  m_bOpening = s.nMode == MSGMODE_DECIDE && s.bNoOpening == 0;
  if (s.nKind == MSGWND_TEXT) {
    if (!s.bKeepSurface || !m_lpSurface) {
      // A slot equal to the list size asks AllocSurface to append a new surface.
      AllocSurface(static_cast<int>(m_lpStore->lstSurface.size()));
    } else if (m_lpSurface->nWidth != m_nWidth || m_lpSurface->nHeight != m_nHeight) {
      // A reset with a text of another size: the kept surface is made again in its slot, so the
      // blit never reads outside it.
      AllocSurface(SurfaceSlot());
    }
    if (m_lpSurface) RenderText(m_lpSurface);
  } else {
    m_lpSurface = nullptr;
    m_lpSurfaceDef = nullptr;
  }
}

// Surface and definition lists run in step, one index for both. An existing slot is rebuilt in
// place, so the pointers to its entries stay good; a slot outside the list appends.
void cMessageWnd::AllocSurface(int slot) {
  // Software surfaces: there is no video memory to run short of.
  if (slot < 0 || static_cast<std::size_t>(slot) >= m_lpStore->lstSurface.size()) {
    if (!DDAddSurfaceToList(m_lpStore->lstSurface, m_lpStore->lstSurfaceDef, m_nWidth, m_nHeight, 1, 0, 0, 0)) {
      // The failed entry leaves both lists, so their indexes keep matching.
      m_lpStore->lstSurface.pop_back();
      m_lpStore->lstSurfaceDef.pop_back();
      m_lpSurface = nullptr;
      m_lpSurfaceDef = nullptr;
      FatalClose();
      return;
    }
    m_lpSurface = &m_lpStore->lstSurface.back();
    m_lpSurfaceDef = &m_lpStore->lstSurfaceDef.back();
    return;
  }
  auto it = std::next(m_lpStore->lstSurface.begin(), slot);
  auto dit = std::next(m_lpStore->lstSurfaceDef.begin(), slot);
  DDReleaseSurface(&*it);
  m_lpSurface = &*it;
  m_lpSurfaceDef = &*dit;
  m_lpSurfaceDef->nWidth = m_nWidth;
  m_lpSurfaceDef->nHeight = m_nHeight;
  if (!DDCreateSurface(m_lpSurface, m_nWidth, m_nHeight, 1, 0, 0, 0, 0)) FatalClose();
}

// A surface that is not in the list, null included, gives the list size, which AllocSurface takes
// as a request to append.
int cMessageWnd::SurfaceSlot() const {
  int slot = 0;
  for (auto it = m_lpStore->lstSurface.begin(); it != m_lpStore->lstSurface.end() && &*it != m_lpSurface; ++it) ++slot;
  return slot;
}

void cMessageWnd::RenderText(DDSURFACEDATA* sd) {
  if (!sd) return;
  // 8-bit DirectDraw surfaces keep what they hold: colour 0 there is a real colour of the palette.
  if (lpDTCon || nDDBpp != 8) DDClearSurface(sd, 0);
  if (!lpMessageFont) return;
  if (m_bFrame) lpMessageFont->DrawTextBox(sd, 1, 1, 0, 0, m_strText.c_str());
  else lpMessageFont->Draw(sd, 1, 1, m_strText.c_str());
}

// Clearing the pointers makes a second call harmless to the lists.
void cMessageWnd::ReleaseSurface() {
  if (m_lpSurface) DDRemoveSurfaceFromList(m_lpStore->lstSurface, m_lpStore->lstSurfaceDef, m_lpSurface);
  m_lpSurface = nullptr;
  m_lpSurfaceDef = nullptr;
}

// The box grows from the window's centre, with open running from 0 to 20. At open 10, a 200 wide
// window at x 100 gives bx 150 and bw 100.
void cMessageWnd::OpeningBox(int x, int y, double open, int& bx, int& by, int& bw, int& bh) const {
  const double u = open * 0.05;
  bx = static_cast<int>(x + m_nWidth / 2 - u * m_nWidth / 2);
  by = static_cast<int>(y + m_nHeight / 2 - u * m_nHeight / 2);
  bw = static_cast<int>(u * m_nWidth);
  bh = static_cast<int>(u * m_nHeight);
}

// False tells UpdateDraw to end the window. The size must be current, as the position depends on
// it.
bool cMessageWnd::Place(int& x, int& y, const STAGEVIEW& view) {
  const int w = m_nWidth, h = m_nHeight, ox = m_nOffsetX, oy = m_nOffsetY;
  // The range test and the remainder below rely on the owner placements being consecutive,
  // starting with MSGPLACE_ABOVE_CHARA.
  if (m_nPlace >= MSGPLACE_ABOVE_CHARA && m_nPlace <= MSGPLACE_ON_PLAYER) {
    OBJECTPLACE owner;
    const bool found = view.findObject && view.findObject(m_nOwnerKey, owner);
    if (!found) {
      // A text window ends with its owner, fixed or not (a speech bubble never floats where its
      // speaker was); an icon that was placed once stays there for the rest of its time.
      const bool icon = m_nKind == MSGWND_PICTUREICON || m_nKind == MSGWND_SYSTEMICON;
      if (icon && m_bFixPos && m_bMemSet) {
        x = m_nMemX;
        y = m_nMemY;
        return true;
      }
      return false;
    }
    x = owner.nBoxX + owner.nBoxW / 2 - w / 2 + ox;
    // The player's three placements are the character's: above, below and on.
    switch (MSGPLACE_ABOVE_CHARA + (m_nPlace - MSGPLACE_ABOVE_CHARA) % 3) {
      case MSGPLACE_ABOVE_CHARA: y = owner.nBoxY - h + oy; break;
      case MSGPLACE_BELOW_CHARA: y = owner.nBoxY + owner.nBoxH + 1 + oy; break;
      default: y = owner.nBoxY + owner.nBoxH / 2 - h / 2 + oy; break;
    }
  } else {
    const PLACEINPUT in{
        w, h, ox, oy, m_nPlaceX, m_nPlaceY, m_nPlaceUnit, view.dScrollX, view.dScrollY, view.nBorderX, view.nBorderY};
    switch (m_nPlace) {
      case MSGPLACE_CENTRE:
        // 320, 240 is the middle of the 640 by 480 screen.
        x = ox + 320 - w / 2;
        y = oy + 240 - h / 2;
        break;
      case MSGPLACE_SCREEN: PlaceOnScreen(in, false, x, y); break;
      case MSGPLACE_SCREEN_CENTRED: PlaceOnScreen(in, true, x, y); break;
      case MSGPLACE_STAGE: PlaceOnStage(in, false, x, y); break;
      case MSGPLACE_STAGE_CENTRED: PlaceOnStage(in, true, x, y); break;
      default: x = y = 0; break;  // the message command makes no other placement
    }
  }
  const bool onScreen = m_nPlace == MSGPLACE_CENTRE || m_nPlace == MSGPLACE_SCREEN ||
                        m_nPlace == MSGPLACE_SCREEN_CENTRED;
  // Runs before the clamp, so the memory is handed the unclamped position and the limits are
  // applied afresh each frame.
  ApplyPositionMemory(onScreen, m_bFixPos, {m_bMemSet, m_nMemX, m_nMemY}, x, y, view);
  if (m_bClamp) {
    // The right and bottom tests come last and win over the left and top: a window 470 high is
    // first put at y 20, then moved to 10.
    if (x < 0) x = 0;
    if (x + w > 638) x = 640 - w;
    if (y <= 19) y = 20;
    if (y + h > 478) y = 480 - h;
  }
  return true;
}

int cMessageWnd::UpdateDraw(DDSURFACEDATA* target, int held, const STAGEVIEW& view, const MSGCHOICESTATE* choice) {
  // The decrement stands last so that a held frame, unless the window counts while held, costs no
  // time. With 30 frames the window is drawn 30 times and ends on the 31st call.
  if (m_nMode == MSGMODE_TIMED && !(m_bCountWhileHeld == 0 && held == 1) && --m_nRemain < 0) {
    ReleaseSurface();
    return 1;
  }
  // The interval is tested before the remainder, since an interval of 0 would divide by zero.
  if (m_bRefresh && m_nRefreshInterval && view.nFrame % m_nRefreshInterval == 0 && m_nKind == MSGWND_TEXT &&
      m_bExpandVars) {
    std::string text = m_strSource;
    // Starts from the source because m_strText has lost its escapes. The last argument turns #V
    // and #F into "?", and no list is passed, so the choices keep their first positions.
    ExpandTextVars(text, m_lpStore->vars, m_bExpandVars, m_bChoices, nullptr, 1);
    if (text != m_strText) {
      m_strText = std::move(text);
      int w, h;
      GetTextSize(w, h, m_strText);
      if (w != m_nWidth || h != m_nHeight) {
        m_nWidth = w;
        m_nHeight = h;
        AllocSurface(SurfaceSlot());
      }
      RenderText(m_lpSurface);
    }
  }
  // Comes after the refresh, which may have changed the size used for placing.
  int x = 0, y = 0;
  if (!Place(x, y, view)) {
    ReleaseSurface();
    return 1;
  }
  if (m_nKind == MSGWND_TEXT) {
    // The pixels of a lost surface are gone, so the text is rendered again before the blit.
    if (m_lpSurface && m_lpSurface->bLost) {
      RenderText(m_lpSurface);
      m_lpSurface->bLost = 0;
    }
    // An empty text draws nothing, but the window lives on until its time or its owner ends.
    if (m_strText.empty()) return 0;
    if (m_bOpening && m_dOpen < kOpeningFrames) {
      // Calls 1 to 19 show at most the growing frame; the 20th falls through and draws the text.
      m_dOpen += 1;
      if (m_dOpen < kOpeningFrames) {
        int bx, by, bw, bh;
        OpeningBox(x, y, m_dOpen, bx, by, bw, bh);
        if (m_bFrame && lpMessageFont) lpMessageFont->DrawWindow(target, bx, by, bw, bh);
        return 0;
      }
    }
    if (m_lpSurface) DDBlt(target, x, y, m_nWidth, m_nHeight, m_lpSurface, 0, 0, 1);
    // The choice index is checked against the list because both come from the caller.
    if (m_bChoices && choice && choice->lpList && choice->nCurrent >= 0 &&
        static_cast<std::size_t>(choice->nCurrent) < choice->lpList->size()) {
      const MSGCHOICE& c = (*choice->lpList)[static_cast<std::size_t>(choice->nCurrent)];
      DrawAccessoryCell(target, x + c.x, y + c.y, 64, 0);
    }
    return 0;
  }
  // Icons drift upwards one pixel every four frames: a 30 frame icon starts at 0 (29 left) and
  // ends 7 pixels higher (0 left).
  const int rise = (30 - m_nRemain) >> 2;
  if (m_nKind == MSGWND_PICTUREICON) {
    if (view.drawPicture) view.drawPicture(target, m_nIconKind, m_nIconNo, m_nIconSub, x, y - rise, 16, 16);
  } else if (m_nKind == MSGWND_SYSTEMICON) {
    DrawAccessoryCell(target, x, y - rise, 0, 48);
  }
  return 0;
}
