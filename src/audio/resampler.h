// Linear-interpolation rate conversion with exact lengths: n source frames at rate `in` give
// ceil(n * out / in) frames at rate `out`, and a source that loops without a break (music) is
// converted without a seam. Integer phase arithmetic keeps it free of drift.
#pragma once

#include <cstdint>

class cResampler {
 public:
  void Reset(int inRate, int outRate) {
    m_nIn = inRate > 0 ? inRate : 1;
    m_nOut = outRate > 0 ? outRate : 1;
    m_nPhase = 0;
    m_bPrimed = m_bPrev = m_bCur = false;
  }

  // Writes up to `frames` stereo frames into `out`; fewer only when the source ends. `pull(float[2])`
  // gives the next source frame and returns false at the end of the source. It is called about
  // in / out times a frame: the callers keep the source's rate bounded (an OGG song's is at most 384
  // kHz, 9 pulls a frame at the mix rate).
  template <class Pull>
  int Run(float* out, int frames, Pull&& pull) {
    if (!m_bPrimed) {
      m_bPrimed = true;
      m_bPrev = pull(m_Prev);
      m_bCur = m_bPrev && pull(m_Cur);
    }
    int n = 0;
    while (n < frames && m_bPrev) {
      if (m_bCur && m_nPhase != 0) {
        const float t = static_cast<float>(m_nPhase) / static_cast<float>(m_nOut);
        out[2 * n] = m_Prev[0] + (m_Cur[0] - m_Prev[0]) * t;
        out[2 * n + 1] = m_Prev[1] + (m_Cur[1] - m_Prev[1]) * t;
      } else {
        out[2 * n] = m_Prev[0];
        out[2 * n + 1] = m_Prev[1];
      }
      ++n;
      m_nPhase += m_nIn;
      while (m_nPhase >= m_nOut && m_bPrev) {
        m_nPhase -= m_nOut;
        if (m_bCur) {
          m_Prev[0] = m_Cur[0];
          m_Prev[1] = m_Cur[1];
          m_bCur = pull(m_Cur);
        } else {
          m_bPrev = false;
        }
      }
    }
    return n;
  }

  // Frames that `frames` source frames become.
  static std::int64_t OutputLength(std::int64_t frames, int inRate, int outRate) {
    return (frames * outRate + inRate - 1) / inRate;
  }

 private:
  std::int64_t m_nIn = 1;
  std::int64_t m_nOut = 1;
  std::int64_t m_nPhase = 0;
  float m_Prev[2]{};
  float m_Cur[2]{};
  bool m_bPrimed = false;
  bool m_bPrev = false;
  bool m_bCur = false;
};
