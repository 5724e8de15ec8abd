// What the stage list and the replay list share: a scrolling list of file names under the heading of
// their title item, with a stretched scroll bar, the row the player left restored when its file is
// still there, and the fades.
#pragma once

#include <cstdint>
#include <string>

#include "frontend/front_scene.h"
#include "scene/scene_manager.h"

class cFileListScene : public cFrontScene {
 public:
  // fontNo draws the names from rowY down, a row every 16 pixels.
  cFileListScene(cGameRecords& records, cFrontendState& front, int slot, int titleItem, int fontNo, int rowY);
  void FadeIn() override;
  void FadeOut() override;

  int m_nScroll = 0;
  int m_nEntryCount = 0;
  int m_nVisibleRows = 0;

  static constexpr int kRows = 20;

 protected:
  virtual int Count() const = 0;
  virtual const std::string& Name(int row) const = 0;
  virtual const std::string& Path(int row) const = 0;

  // The scene's music, its pictures, the list built and the remembered row restored, the screen.
  // Lists the files anew (after the pictures have loaded).
  virtual void BuildList() = 0;
  void InitList(int musicSlot, std::int32_t& lastRow, std::string& lastFile);

  void UpdateCount();
  // The remembered row when the same file is still on it, else row 0 and nothing remembered.
  void RestoreRow(std::int32_t& lastRow, std::string& lastFile);
  void SetRow(int row, int scroll);
  int Row() const;
  bool HasRow() const { return Row() >= 0 && Row() < Count(); }
  // The cursor is on an entry whose file is still there.
  bool RowFileExists() const;
  // The cursor moved through the list: the sound and the screen drawn again. True when it moved.
  bool MoveCursor();
  // The window, the heading, the scroll bar and the names (or the dashes of an empty list).
  void DrawList();
  // The screen and the cursor on the back buffer.
  void DrawFrame();
  void Leave(int next);
  // Decide on an entry whose file is still there: sound 1, start(path); when it started, the row
  // remembered and on to play, else the list stays. On anything else sound 3. Cancel: back to the
  // title. True when either ended the frame.
  template <class F>
  bool DecideOrCancel(F start, std::int32_t& lastRow, std::string& lastFile) {
    if (Decided()) {
      if (!RowFileExists()) {
        Sound(3);
        return true;
      }
      Sound(1);
      if (!start(Path(Row()))) return true;
      lastRow = Row();
      lastFile = Name(Row());
      Leave(SCENE_PLAY);
      return true;
    }
    if (!Cancelled()) return false;
    Sound(2);
    Leave(SCENE_TITLE);
    return true;
  }

 private:
  int m_nTitleItem;
  int m_nFontNo;
  int m_nRowY;
};

// The scroll bar at x 620 from y 160: the track over the visible rows and the thumb over the share of
// the list they show.
void DrawListScrollBar(DDSURFACEDATA* sd, int scroll, int visible, int count);
