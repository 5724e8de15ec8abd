// The stage's picture: everything cStageScene::Draw paints, in its order, and the object passes.
#include <iterator>

#include "app/text_utils.h"
#include "gamedata/game_records.h"
#include "gamedata/stage_data.h"
#include "gamedata/system_data.h"
#include "gfx/dd_batch.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_device.h"
#include "gfx/dd_present.h"
#include "gfx/dd_surface.h"
#include "gfx/dd_text.h"
#include "gfx/gfx_state.h"
#include "gfx/surface_table.h"
#include "gfx/system_colors.h"
#include "play/objects/chara.h"
#include "play/objects/distance_display.h"
#include "play/objects/effect_obj.h"
#include "play/objects/graphic_src.h"
#include "play/objects/item.h"
#include "play/objects/picture_obj.h"
#include "play/objects/player.h"
#include "play/objects/shot.h"
#include "play/stage/message_wnd.h"
#include "play/stage/stage_pictures.h"
#include "play/stage/stage_scene.h"
#include "play/world/rules.h"
#include "scene/menu_draw.h"

namespace {

constexpr int kObjectLayers = 8;

// The characters' sprite batch draws its textures in this order, whatever order they are used in.
void RegisterCharaTextures(CheckedVector<DDSURFACEDATA>& own) {
  // Textures are registered before the first character is drawn, since the order of these calls
  // fixes the order of painting within the batch.
  DDBatchAddTexture(&SurfaceTable[2]);
  DDBatchAddTexture(&SurfaceTable[3]);
  // Entries come in groups of four, of which the first two are registered; a group whose first
  // entry has neither a buffer nor lpDT is passed over. The i + 1 bound keeps a short last group
  // from being read past its end.
  for (std::size_t i = 0; i + 1 < own.size(); i += 4) {
    if (!DDSurfaceBuf(&own[i]) && !own[i].lpDT) continue;
    DDBatchAddTexture(&own[i]);
    DDBatchAddTexture(&own[i + 1]);
  }
  for (int i = 4; i <= 19; ++i) DDBatchAddTexture(&SurfaceTable[i]);
  for (int i : {20, 64, 21, 65, 40, 43, 42}) DDBatchAddTexture(&SurfaceTable[i]);
  // Two columns (x 0 and 64) by five rows (y 208 to 216 in steps of 2) register ten rectangles of
  // the one sheet.
  for (int x : {0, 64})
    for (int y = 208; y <= 216; y += 2) DDBatchAddTextureRect(&SurfaceTable[SF_ACCESSORY], x, y);
}

// A negative layer means no layering and matches every object.
bool OnLayer(int layer, int objectLayer) { return layer < 0 || objectLayer == layer; }

}  // namespace

// Paints from back to front, so each call covers what earlier ones left. Pictures, hit effects,
// map chips and backgrounds are painted twice: pass 0 goes behind the objects, pass 1 in front of
// them. Message windows, status bar, timer and hints follow, and the screen colour comes last to
// lie over all of them.
void cStageScene::Draw(int full, int frozen, int timerSound, int hints) {
  DDSURFACEDATA* back = &BackBuffer;
  RestoreLostStagePictures(m_World);
  if (m_World.m_ScrEffect.m_nEffect != 0) DDSetVirtualBackBuffer(1);
  // The automatic background scroll stands still during a pause. It is stepped once here and not
  // in DrawBackgrounds, which runs twice a frame.
  if (m_nState != STAGE_PAUSE) {
    for (std::size_t i = 0; i < Records().recStageFile.m_vBgLayer.size() && i < kBackgroundLayers; ++i) {
      const DDSURFACEDATA& picture = SurfaceTable[kFirstBackground + i];
      Records().recStageFile.m_vBgLayer[i].StepAutoOffset(picture.nWidth, picture.nHeight);
    }
  }
  DrawBackgrounds(back, 0);
  // The pause menu may hide the stage: only the front layers and the colour stay.
  if (!full && m_nState == STAGE_PAUSE && !Records().recSystem.m_bPauseMenuDraw) {
    DrawBackgrounds(back, 1);
    DrawScreenColor(frozen);
    return;
  }
  DrawPictures(back, 0, frozen);
  DrawHitEffects(back, 0, frozen);
  DrawMapChips(back, 0);
  // With layers on, a higher m_cZ covers a lower one whatever the kind of object. Otherwise a
  // single pass takes all objects and only the kind decides what covers what.
  if (Records().recStageFile.m_bDrawLayers) {
    for (int layer = 0; layer < kObjectLayers; ++layer) DrawObjects(layer, frozen);
  } else {
    DrawObjects(-1, frozen);
  }
  DrawMapChips(back, 1);
  DrawBackgrounds(back, 1);
  DrawDistanceConds(m_World, back);
  if (!m_World.m_vPlayer.empty()) m_World.m_vPlayer.front().DrawSightMask(back);
  DrawPictures(back, 1, frozen);
  DrawHitEffects(back, 1, frozen);
  DrawMessageWindows(frozen);
  RunScrEffect(frozen);
  if (m_World.m_bShowStatusBar) DrawStatusBar();
  DrawTimer(timerSound);
  if (hints) DrawHints();
  CycleSystemColors();
  DrawScreenColor(frozen);
}

// Within one layer the player lies lowest, then items, characters and shots. With layers on this
// runs eight times a frame, but an object matches just one layer, so its drawing and animation
// still advance once.
void cStageScene::DrawObjects(int layer, int frozen) {
  DDSURFACEDATA* back = &BackBuffer;
  DrawPlayer(layer, frozen);

  DDBeginBatch(1);
  DDBatchAddTexture(&SurfaceTable[SF_MARK]);
  for (cItem& item : m_World.m_lstItem) {
    // A carried item is left out here even when it is on screen.
    if (!OnLayer(layer, item.m_ItemDef.m_cZ) || !item.m_bOnScreen || item.m_bCarried) continue;
    item.UpdateScreenRect();
    item.Draw(back, frozen);
  }
  DDEndBatch();

  // Decided once and kept, so that the begin and end of the batch match even if drawing a
  // character changes what the test looks at.
  const bool batched = lpDTCon && !NoCharaBatch(m_World);
  if (batched) {
    DDBeginBatch(1);
    RegisterCharaTextures(m_World.m_Pictures.vChara);
  }
  {
    // A character whose dying picture ended leaves under the walk rule: the frame may be drawing
    // from inside a walk over the list.
    cCharaWalk walk(m_World);
    for (cChara& c : m_World.m_lstChara) {
      // A character already marked as removed can still be in the list during a walk, so it is
      // skipped here.
      if (c.m_bRemoved || !OnLayer(layer, c.m_CharaDef.m_cZ)) continue;
      if (DrawChara(c, frozen)) m_World.RemoveChara(c);
    }
  }
  if (batched) DDEndBatch();

  DDBeginBatch(0);
  for (cShot& shot : m_World.m_lstShot) {
    if (!OnLayer(layer, shot.m_EdShot.m_cZ) || !shot.IsOnScreen()) continue;
    shot.UpdateScreenRect();
    shot.Draw(back, frozen);
  }
  DDEndBatch();
}

void cStageScene::DrawPlayer(int layer, int frozen) {
  if (m_World.m_vPlayer.empty()) return;
  cPlayer& player = m_World.m_vPlayer.front();
  if (!OnLayer(layer, player.m_CharaDef.m_cZ)) return;
  DDSURFACEDATA* back = &BackBuffer;
  player.UpdateScreenRect();
  if (player.m_bDead) {
    // A non-zero result means the dying picture has ended, and only then is the death completed. A
    // dead player gets no gauges.
    if (player.DrawDying(back, frozen)) CompletePlayerDeath();
    return;
  }
  player.Draw(back, frozen);
  player.DrawHpGauge(back);
  player.DrawSpGauge(back);
}

// Returns non-zero only when a dead character's dying picture has ended, which tells DrawObjects
// to remove it. A living one always gives 0.
int cStageScene::DrawChara(cChara& c, int frozen) {
  DDSURFACEDATA* back = &BackBuffer;
  if (c.m_bDead) {
    c.UpdateScreenRect();
    return c.DrawDying(back, frozen);
  }
  if (c.m_bOnScreen) {
    c.UpdateScreenRect();
    // A transparent character is not painted, but its animation and effects must still move on;
    // its gauges are shown, its item icon is not.
    if (c.m_CharaDef.m_bTransparent) {
      c.AdvanceAnime(frozen);
      c.UpdateCharaEffect(frozen);
    } else {
      c.Draw(back, frozen);
    }
    c.DrawHpGauge(back);
    c.DrawSpGauge(back);
    // An active character off the screen keeps its animation running, so it is in the right frame
    // when it comes into view.
    if (!c.m_CharaDef.m_bTransparent) c.DrawItemIcon(back);
  } else if (c.m_bActive) {
    c.UpdateScreenRect();
    c.AdvanceAnime(frozen);
    c.UpdateCharaEffect(frozen);
  }
  return 0;
}

// The box offset is taken off the world position but added to the screen corner: with an offset of
// 8, m_dX 100 gives dX 92, while a screen left of 40 gives nBoxX 48.
OBJECTPLACE ObjectPlaceOf(const cCharaBase& o) {
  OBJECTPLACE out;
  out.dX = o.m_dX - o.m_nBoxOffsetX;
  out.dY = o.m_dY - o.m_nBoxOffsetY;
  out.nCellW = o.m_nCellW;
  out.nCellH = o.m_nCellH;
  out.nBoxX = o.m_rcScreen.left + o.m_nBoxOffsetX;
  out.nBoxY = o.m_rcScreen.top + o.m_nBoxOffsetY;
  out.nBoxW = o.m_nBoxW;
  out.nBoxH = o.m_nBoxH;
  return out;
}

// Gathers what pictures, effects and windows need to know of the stage. The view holds a pointer
// into the world and callbacks bound to this scene, so it must not outlive them; the drawing
// passes build a fresh one each time.
STAGEVIEW cStageScene::MakeStageView() {
  STAGEVIEW view;
  view.dScrollX = m_World.m_ScrollX.m_dPos;
  view.dScrollY = m_World.m_ScrollY.m_dPos;
  view.nBorderX = m_World.m_ScrollX.m_nBorder;
  view.nBorderY = m_World.m_ScrollY.m_nBorder;
  view.nFrame = m_World.m_nFrameCount;
  view.lpEffectSurfaces = &m_World.m_Pictures.vEffect;
  view.bVideoStretch = IsVideoStretch() ? 1 : 0;
  view.bFollowOwner = Records().recSystem.PicturesFollowOwner();
  view.findObject = [this](int key, OBJECTPLACE& out) {
    const cCharaBase* o = FindObjectByKey(m_World, key);
    // On a key that finds no object, out is left untouched, so the caller has to check the result
    // first.
    if (!o) return false;
    out = ObjectPlaceOf(*o);
    return true;
  };
  view.drawPicture = [this](DDSURFACEDATA* target, int kind, int no, int sub, int x, int y, int, int) {
    DrawGraphicIcon(m_World, target, x, y, kind, no, sub);
  };
  return view;
}

// Walks three lists side by side: the pictures, their surfaces and the surfaces' definitions.
// Every step forward or erase must be made in all of them, or later pictures would be drawn with
// another's surface. Pictures beyond the end of the surface list are drawn with a null surface.
void cStageScene::DrawPictures(DDSURFACEDATA* target, int layer, int frozen) {
  const STAGEVIEW view = MakeStageView();
  auto surface = m_World.m_lstPictureSurface.begin();
  auto def = m_World.m_lstPictureSurfaceDef.begin();
  for (auto it = m_World.m_lstPicture.begin(); it != m_World.m_lstPicture.end();) {
    const bool hasSurface = surface != m_World.m_lstPictureSurface.end();
    // A picture of the other pass is not drawn, yet its surface has to be stepped over too.
    if (it->m_nPictureValue != layer) {
      ++it;
      if (hasSurface) ++surface, ++def;
      continue;
    }
    if (!it->Draw(target, hasSurface ? &*surface : nullptr, frozen, view)) {
      ++it;
      if (hasSurface) ++surface, ++def;
      continue;
    }
    // The picture's surface goes with it: the two lists stay in step.
    it = m_World.m_lstPicture.erase(it);
    if (hasSurface) {
      // The surface is released while its entry still exists; the erase then hands back the next
      // one.
      DDReleaseSurface(&*surface);
      surface = m_World.m_lstPictureSurface.erase(surface);
      if (def != m_World.m_lstPictureSurfaceDef.end()) def = m_World.m_lstPictureSurfaceDef.erase(def);
    }
  }
}

void cStageScene::DrawHitEffects(DDSURFACEDATA* target, int layer, int frozen) {
  const cDatabase& db = Records().recDatabase;
  const STAGEVIEW view = MakeStageView();
  DDBeginBatch(0);
  for (auto it = m_World.m_lstHitEffect.begin(); it != m_World.m_lstHitEffect.end();) {
    // The layer test comes first, so an effect's Draw runs only in its own pass. One that reports
    // its end is erased, and the iterator moves to the one after it.
    if (it->m_nEffectArg == layer && it->Draw(db, target, frozen, view)) it = m_World.m_lstHitEffect.erase(it);
    else ++it;
  }
  DDEndBatch();
}

void cStageScene::DrawMessageWindows(int frozen) {
  const STAGEVIEW view = MakeStageView();
  const MSGCHOICESTATE* choice = HeldChoice();
  for (auto it = m_lstMsgWnd.begin(); it != m_lstMsgWnd.end();) {
    // UpdateDraw both advances and paints a window; a non-zero result ends it and takes it off the
    // list.
    if (it->UpdateDraw(&BackBuffer, frozen, view, choice)) it = m_lstMsgWnd.erase(it);
    else ++it;
  }
}

void cStageScene::DrawHints() {
  const RUNSETTINGS& run = Settings();
  // Text 30 is for a direct start that does not lead to the title, 29 for other test play, and 0
  // stands for no hint.
  const std::size_t text = !run.bDirectStartToTitle && run.bDirectStart ? 30 : run.bTestPlay ? 29 : 0;
  if (!text || text >= Records().recSystem.m_vSysText.size()) return;
  cFont* font = MenuFont(1);
  if (!font) return;
  const std::string& s = Records().recSystem.m_vSysText[text];
  // Centred on x 320 at 16 pixels a character: 20 characters start at 320 - 160 = 160.
  font->Draw(&BackBuffer, 320 - 16 * CountChars(s) / 2, 456, s.c_str());
}

void cStageScene::ClearPictures() {
  // Surfaces are released before their list is emptied, and the three lists are cleared together
  // to stay in step for DrawPictures.
  DDReleaseSurfaceList(m_World.m_lstPictureSurface);
  m_World.m_lstPictureSurface.clear();
  m_World.m_lstPictureSurfaceDef.clear();
  m_World.m_lstPicture.clear();
}

void cStageScene::ClearWindowPictures() { m_MsgStore.ReleaseSurfaces(); }
