/*
 * Gives front-end scenes their common steps: input words taken once per preparation, pictures
 * loaded, and a work surface built and then copied to the back buffer. That surface lives in the
 * shared front-end state, not in the scene, so the destructor empties it. FadeOutStep hands over
 * to nNextScene, which must be set before the fade ends.
 */
#include "frontend/front_scene.h"

#include "app/app_state.h"
#include "app/input.h"
#include "frontend/frontend_state.h"
#include "gamedata/game_records.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_device.h"
#include "gfx/dd_palette.h"
#include "gfx/dd_surface.h"
#include "gfx/gfx_state.h"
#include "gfx/surface_table.h"
#include "platform/messages.h"
#include "play/world/play_services.h"
#include "scene/menu_cursor.h"
#include "scene/scene_manager.h"
#include "scene/scene_state.h"

cFrontScene::cFrontScene(cGameRecords& records, cFrontendState& front, int slot, std::uint16_t triggerMask)
    : m_nSlot(slot), m_Records(records), m_Front(front), m_wTriggerMask(triggerMask) {}

cFrontScene::~cFrontScene() {
  for (int id : m_vPicture) DDReleaseSurface(&SurfaceTable[id]);
  DDReleaseSurfaceVector(m_Front.vecMenuSD);
  m_Front.vecMenuSD.clear();
  m_Front.vecMenuSDDef.clear();
}

void cFrontScene::PrepareInput() {
  cInputState& in = vecKeyState.At(0);
  in.RepeatDirection();
  in.TriggerButtons(m_wTriggerMask);
  // Copied after both calls have worked on the state, so Keys, Decided and Cancelled read their
  // result.
  m_wKeys[0] = in.m_wDir;
  m_wKeys[1] = in.m_wButton;
}

DDSURFACEDATA* cFrontScene::MenuSD() { return m_Front.vecMenuSD.empty() ? nullptr : &m_Front.vecMenuSD.front(); }

const std::string& cFrontScene::SysText(int n) const {
  static const std::string none;
  const CheckedVector<std::string>& texts = m_Records.recSystem.m_vSysText;
  // The cast turns a negative number into a huge one, so one test covers both ends; the static
  // empty text keeps the returned reference valid.
  return static_cast<std::size_t>(n) < texts.size() ? texts.At(n) : none;
}

bool cFrontScene::LoadPictures(std::initializer_list<int> ids) {
  // Stored before loading, so the destructor also releases the pictures that did load when another
  // one fails.
  m_vPicture.assign(ids.begin(), ids.end());
  if (DDLoadSurfaces(SurfaceTable, m_vPicture.data(), static_cast<int>(m_vPicture.size()))) return true;
  Stop();
  return false;
}

bool cFrontScene::BuildMenuSurface(int w, int h, int key) {
  DDReleaseSurfaceVector(m_Front.vecMenuSD);
  // Pointers taken from MenuSD() earlier are invalid from here on.
  m_Front.vecMenuSD.clear();
  m_Front.vecMenuSDDef.clear();
  if (!DDAddSurfaceToVector(m_Front.vecMenuSD, m_Front.vecMenuSDDef, w, h, key, 0, 0, 0)) {
    Stop();
    return false;
  }
  RedrawMenuSurface();
  return true;
}

void cFrontScene::RedrawMenuSurface() {
  if (MenuSD()) DrawMenuSurface();
}

void cFrontScene::BlitMenuSurface(int x, int y, int keyed) {
  DDSURFACEDATA* sd = MenuSD();
  if (!sd) return;
  if (sd->bLost) {
    DrawMenuSurface();
    // Cleared after the redraw, so the next frames copy the surface without drawing it again.
    sd->bLost = 0;
  }
  DDBlt(&BackBuffer, x, y, sd->nWidth, sd->nHeight, sd, 0, 0, keyed);
}

bool cFrontScene::FadeInDone() { return DDFadeIn(palWork, 0, 255, 0, 0, 0, SceneMgr.nFadeStep, palMain, false); }

bool cFrontScene::FadeOutStep(bool resetCursor) {
  if (!DDFadeOut(palWork, 0, 255, 0, 0, 0, SceneMgr.nFadeStep, palMain, false)) return false;
  DDClearSurface(&BackBuffer, 16);
  if (resetCursor) MenuCursor.Reset();
  SceneMgr.nPrevScene = m_nSlot;
  SceneMgr.nCurScene = SceneMgr.nNextScene;
  return true;
}

void cFrontScene::DrawCursor16(int x, int y) {
  DDBlt(&BackBuffer, x, y, 16, 16, &SurfaceTable[SF_ACCESSORY], 64, 0, 1);
}
void cFrontScene::DrawCursor32(int x, int y) { DDBlt(&BackBuffer, x, y, 32, 32, &SurfaceTable[SF_ACCESSORY], 0, 0, 1); }
void cFrontScene::DrawMarker16(int x, int y) {
  DDBlt(&BackBuffer, x, y, 16, 16, &SurfaceTable[SF_ACCESSORY], 80, 0, 1);
}

void cFrontScene::Sound(int n) { PlayServices().PlaySystemSound(n); }

void cFrontScene::CursorSound(int mode) const { PlayServices().PlayCursorSound(m_wKeys[0], mode); }

bool cFrontScene::Is8Bit() { return !bDirect3D && nDDBpp == 8; }

void cFrontScene::Stop() {
  bQuit = 1;
  // The close is only posted and the caller runs on, which is why LoadPictures and
  // BuildMenuSurface return false after it.
  plat::PostMessage(hWndMain.load(), WM_CLOSE, 0, 0);
}
