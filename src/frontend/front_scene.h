// What every front-end scene repeats: its input preparation, its pictures, the work surface its
// screen is drawn into once, the fades with the switch to the next scene, the cursor pictures and the
// menu sounds.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "frontend/frontend_state.h"
#include "gfx/dd_types.h"
#include "scene/scene.h"

class cGameRecords;
class cFrontendState;

class cFrontScene : public cScene {
 public:
  // records: the game's records the scene reads and changes; front: the front end's state kept across
  // its scenes; both kept by whoever made the scene for as long as it lives. triggerMask: the buttons
  // reported once per press; the others repeat while held.
  cFrontScene(cGameRecords& records, cFrontendState& front, int slot, std::uint16_t triggerMask);
  ~cFrontScene() override;
  void Run() override { RunStates(); }

 protected:
  void PrepareInput() override;
  // The first player's direction and button words, as the cursor moves read them.
  const std::uint16_t* Keys() const { return m_wKeys; }
  std::uint16_t Dir() const { return m_wKeys[0]; }
  bool Decided() const { return (m_wKeys[1] & 1) != 0; }
  bool Cancelled() const { return (m_wKeys[1] & 2) != 0; }

  // Loads surface-table pictures the scene releases when it ends; a missing one stops the program.
  bool LoadPictures(std::initializer_list<int> ids);

  // Replaces the work surfaces by one of w x h (colour-keyed with key set) and draws it; a surface
  // that cannot be made stops the program.
  bool BuildMenuSurface(int w, int h, int key);
  // Draws the scene's screen into the work surface; called whenever its content may have changed.
  virtual void DrawMenuSurface() {}
  void RedrawMenuSurface();
  DDSURFACEDATA* MenuSD();
  // The work surface on the back buffer; a surface whose memory was lost is drawn again first.
  void BlitMenuSurface(int x, int y, int keyed);

  // One step of the fade from black; in 8-bit colour the work surface is drawn again first, as its
  // colours follow the palette. drawScreen paints the frame under the fade. True when done.
  template <class F>
  bool FadeInStep(F drawScreen) {
    if (Is8Bit()) RedrawMenuSurface();
    drawScreen();
    return FadeInDone();
  }
  // One step of the fade to black; when done the back buffer is cleared, the cursor stack reset
  // (resetCursor), and the manager switches to nNextScene. True when done.
  bool FadeOutStep(bool resetCursor);

  void DrawCursor16(int x, int y);  // the list cursor
  void DrawCursor32(int x, int y);  // the title menu's cursor
  void DrawMarker16(int x, int y);  // the chosen entry's marker

  // System text n of the records; an empty text for a number outside the list.
  const std::string& SysText(int n) const;

  static void Sound(int n);
  // The cursor sound for a move of the direction word: mode 1 left/right, 2 up/down, 3 both.
  void CursorSound(int mode) const;
  static bool Is8Bit();
  // Sets bQuit and asks the main window to close: the orderly stop of a scene that cannot go on.
  static void Stop();

  int m_nSlot;
  cGameRecords& m_Records;
  cFrontendState& m_Front;

 private:
  bool FadeInDone();
  std::uint16_t m_wTriggerMask;
  std::uint16_t m_wKeys[2] = {};
  std::vector<int> m_vPicture;
};
