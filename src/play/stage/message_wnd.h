// Run-time messages of play: a text window (the message command's text with its variables and
// choice marks), or a small rising icon (an item just picked up, or a system icon).
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "app/checked.h"
#include "gfx/dd_types.h"
#include "play/world/stage_view.h"

struct DDSURFACEDEF;
class cFont;

// One choice mark of a message text: where it stands in the text and what it stands for.
struct MSGCHOICE {
  std::int32_t x;  // pen position of the mark, from the text's origin
  std::int32_t y;
  std::int32_t value;  // -999999..999999
  std::int32_t reserved;
  std::int32_t kind;  // 0 plain, 1 default, 2 common, 3 stage, 4 character, 5 flow variable
  std::int32_t var;   // variable number of kinds 2 to 5
};
static_assert(sizeof(MSGCHOICE) == 24);

// The variables a message text may show; the play scene points these at the common ones of its
// save data, at the stage's and at those of the character and flow whose commands run (null: none
// is running).
struct TEXTVARS {
  const std::vector<std::int32_t>* lpCommonVar = nullptr;
  const std::vector<std::int32_t>* lpStageVar = nullptr;
  const std::int32_t* lpCharaVar = nullptr;
  int nCharaVarCount = 0;
  const std::int32_t* lpFlowVar = nullptr;  // fA, fB
};

// The font messages are measured and drawn with (the second system font); start-up points it
// there once, before any scene exists, and every play scene shares it. Without one, texts measure
// 8 pixels a byte and 16 a line, and draw nothing.
extern cFont* lpMessageFont;

// What the message windows of one play scene share (the scene owns one; every window is made with
// it): the variables their texts show, and their surfaces, one per text window, in step with their
// definitions (released by the scene before it goes, and at every set-up).
struct MSGWNDSTORE {
  TEXTVARS vars;
  std::list<DDSURFACEDATA> lstSurface;
  std::list<DDSURFACEDEF> lstSurfaceDef;
  // Every surface released and the lists emptied.
  void ReleaseSurfaces();
};

// Rewrites the text in place: variables of #C, #S, #V, #F (with expandVars; #S, #V and #F from
// vars), choice marks of #R (with choices; appended to the list when there is one). noContext: #V
// and #F show "?".
void ExpandTextVars(std::string& text, const TEXTVARS& vars, int expandVars, int choices, std::vector<MSGCHOICE>* list,
                    int noContext);
// The size of a text in the message font, 2 more each way.
void GetTextSize(int& width, int& height, const std::string& text);

// The play scene's current choice of a message request, for the cursor.
struct MSGCHOICESTATE {
  const std::vector<MSGCHOICE>* lpList = nullptr;
  int nCurrent = 0;
};

// What a window shows.
enum MSGWNDKIND {
  MSGWND_TIMER,  // nothing: it only counts the frames of a game wait
  MSGWND_TEXT,
  MSGWND_PICTUREICON,  // a 16 x 16 picture of the database, rising
  MSGWND_SYSTEMICON,   // a 16 x 16 mark of the accessory sheet, rising
};

// Where it stands, as the message command numbers it: the screen centre; above, below or on the
// character whose command shows it, or the player; at a screen or stage position, by its corner or
// centred on it.
enum MSGPLACE {
  MSGPLACE_CENTRE,
  MSGPLACE_ABOVE_CHARA,
  MSGPLACE_BELOW_CHARA,
  MSGPLACE_ON_CHARA,
  MSGPLACE_ABOVE_PLAYER,
  MSGPLACE_BELOW_PLAYER,
  MSGPLACE_ON_PLAYER,
  MSGPLACE_SCREEN,
  MSGPLACE_SCREEN_CENTRED,
  MSGPLACE_STAGE,
  MSGPLACE_STAGE_CENTRED,
};

// The unit of a screen or stage position.
enum MSGUNIT { MSGUNIT_CELLS, MSGUNIT_PIXELS };

// How long it stays: until the advance key, until the stage ends, or for a number of frames.
enum MSGMODE { MSGMODE_DECIDE, MSGMODE_STAGE, MSGMODE_TIMED };

// What a window is set up with; zero is "off" or "none" throughout.
struct MSGWNDSETUP {
  int nKind = MSGWND_TIMER;
  const char* lpText = nullptr;  // null keeps the text the window has
  int nIconKind = 0;             // the picture of MSGWND_PICTUREICON
  int nIconNo = 0;
  int nIconSub = 0;
  int nPlace = MSGPLACE_CENTRE;
  int nUnit = MSGUNIT_CELLS;
  int nX = 0;
  int nY = 0;
  int nOffsetX = 0;
  int nOffsetY = 0;
  bool bClamp = false;   // kept inside the screen
  bool bFixPos = false;  // stays at its first screen position
  int nMode = MSGMODE_DECIDE;
  int nFrames = 0;               // the time of MSGMODE_TIMED
  bool bCountWhileHeld = false;  // the time runs on while the game is held for the window
  int nOwnerKey = 0;             // the character of the placements on a character or the player
  bool bNoOpening = false;       // it continues a held window: no opening animation
  bool bExpandVars = false;
  bool bRefresh = false;  // the variables are expanded again every nRefreshInterval frames
  int nRefreshInterval = 0;
  bool bFrame = false;  // the text is drawn in a window box
  int nExtra1 = 0;      // the message command's use-ID flag and ID
  int nExtra2 = 0;
  bool bChoices = false;  // the text's choice marks (MSGMODE_DECIDE only) go to lpChoiceList
  std::vector<MSGCHOICE>* lpChoiceList = nullptr;
  bool bKeepSurface = false;  // set up again: a text of the same size is drawn into its surface
};

class cMessageWnd {
 public:
  // A window of the scene whose store is given: its texts' variables and its surface come from it.
  explicit cMessageWnd(MSGWNDSTORE& store) : m_lpStore(&store) {}

  void Setup(const MSGWNDSETUP& s);
  // Once per drawn frame; 1 when the window has ended (its surface already released).
  int UpdateDraw(DDSURFACEDATA* target, int held, const STAGEVIEW& view, const MSGCHOICESTATE* choice = nullptr);
  void AllocSurface(int slot);
  // The window leaves the screen: its surface goes back to the list.
  void Close() { ReleaseSurface(); }
  void RenderText(DDSURFACEDATA* sd);
  // The window box of the opening animation after `open` of its 20 frames, centred on the window.
  void OpeningBox(int x, int y, double open, int& bx, int& by, int& bw, int& bh) const;
  // This frame's top-left, by the placement rule, the position memory and the clamp; false when
  // the owner of an attached window is gone (an icon with a fixed place keeps it).
  bool Place(int& x, int& y, const STAGEVIEW& view);

  DDSURFACEDATA* m_lpSurface = nullptr;
  DDSURFACEDEF* m_lpSurfaceDef = nullptr;
  int m_nKind = 0;  // MSGWNDKIND
  std::string m_strText;
  std::string m_strSource;
  int m_nIconKind = 0, m_nIconNo = 0, m_nIconSub = 0;
  bool m_bExpandVars = false;
  bool m_bRefresh = false;
  int m_nRefreshInterval = 0;
  bool m_bFrame = false;
  int m_nPlace = 0;
  int m_nPlaceUnit = 0;
  int m_nPlaceX = 0, m_nPlaceY = 0;
  int m_nOffsetX = 0, m_nOffsetY = 0;
  int m_nWidth = 0, m_nHeight = 0;
  bool m_bClamp = false;
  int m_nMode = 0;
  bool m_bFixPos = false;
  bool m_bMemSet = false;
  int m_nMemX = 0, m_nMemY = 0;
  int m_nExtra1 = 0, m_nExtra2 = 0;
  bool m_bChoices = false;
  int m_nOwnerKey = 0;
  int m_nRemain = 0;
  bool m_bCountWhileHeld = false;
  bool m_bOpening = false;
  double m_dOpen = 0;

 private:
  MSGWNDSTORE* m_lpStore;
  void ReleaseSurface();
  // The position of this window's surface in the list (the list's size when it has none there).
  int SurfaceSlot() const;
};
