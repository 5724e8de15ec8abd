// One axis of the stage view: where the 640 x 480 view stands in the world, how far it may go,
// the world's extent on that axis and automatic scrolling.
#pragma once

class cScrollAxis {
 public:
  // When the position lies at or below the minimum, or the view's far edge at or beyond the
  // maximum, the position is put back inside (the minimum wins) and the axis stands at its limit.
  void Clamp();
  // Once per sub-step: the automatic scroll, then Clamp.
  void Step();
  // speed in tenths of a pixel per frame; n the sub-steps per frame.
  void SetAutoScroll(int on, int speed, double n);
  // Scroll limits by stage cell: the first cell the view may show and the last one, each only
  // when its switch is on; cells far outside the world stand at the world's edges.
  void SetLimits(int firstCell, int lastCell, int useFirst, int useLast);
  // The view moves by itself on this axis now.
  bool IsAutoScrolling() const { return m_dAutoSpeed != 0.0 && !m_bAtLimit; }
  // The speed the view moves by itself this sub-step: 0 while it stands at its limit.
  double MovingSpeed() const { return IsAutoScrolling() ? m_dAutoSpeed : 0.0; }

  double m_dPos = 0.0;
  bool m_bAtLimit = false;
  int m_nAxis = 0;        // 0 horizontal, 1 vertical
  int m_nView = 0;        // 640 or 480
  int m_nMin = 0;         // lowest position
  int m_nMax = 0;         // highest far edge of the view
  int m_nStageStart = 0;  // where the stage proper begins (the border's width)
  int m_nStageEnd = 0;    // where it ends
  int m_nBorder = 0;      // border cells on each side
  int m_nWorldPixels = 0;
  int m_nWorldCells = 0;
  int m_nPitch = 0;           // horizontal: the block map's row pitch; vertical: the rows
  int m_nShift = 0;           // horizontal: log2 of the pitch
  double m_dAutoSpeed = 0.0;  // pixels per sub-step
  bool m_bAuto = false;
};
