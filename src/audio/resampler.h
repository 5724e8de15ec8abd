// Linear-interpolation rate conversion with exact lengths: n source frames at rate `in` give
// ceil(n * out / in) frames at rate `out`, and a source that loops without a break (music) is
// converted without a seam. Integer phase arithmetic keeps it free of drift. Each source frame comes
// with its rate, so that a source may change its rate between two frames (a chained song's links):
// the time from a frame to the next is that frame's.
#pragma once

#include <cstdint>

class cResampler {
 public:
  void Reset(int outRate) {
    m_nOut = outRate > 0 ? outRate : 1;
    m_nIn = m_nOut;
    m_nPhase = 0;
    m_bPrimed = false;
    m_nPrevRate = m_nCurRate = 0;
  }

  // Writes up to `frames` stereo frames into `out`; fewer only when the source ends. `pull(float[2])`
  // gives the next source frame and returns its rate, 0 at the end of the source (the frame is then
  // not used). It is called about in / out times a frame: the callers keep the source's rate bounded
  // (an OGG song's is at most 384 kHz, 9 pulls a frame at the mix rate).
  template <class Pull>
  int Run(float* out, int frames, Pull&& pull) {
    if (!m_bPrimed) {
      m_bPrimed = true;
      m_nPrevRate = pull(m_Prev);
      m_nCurRate = m_nPrevRate != 0 ? pull(m_Cur) : 0;
      if (m_nPrevRate != 0) m_nIn = m_nPrevRate;
    }
    int n = 0;
    while (n < frames && m_nPrevRate != 0) {
      if (m_nPhase == 0 && m_nIn == m_nOut) {
        // Frame for frame (what the general step below comes to at the same rate, in fewer steps).
        out[2 * n] = m_Prev[0];
        out[2 * n + 1] = m_Prev[1];
        ++n;
        if (m_nCurRate == 0) {
          m_nPrevRate = 0;
          break;
        }
        m_Prev[0] = m_Cur[0];
        m_Prev[1] = m_Cur[1];
        m_nIn = m_nPrevRate = m_nCurRate;
        m_nCurRate = pull(m_Cur);
        continue;
      }
      if (m_nCurRate != 0 && m_nPhase != 0) {
        const float t = static_cast<float>(m_nPhase) / static_cast<float>(m_nOut);
        out[2 * n] = m_Prev[0] + (m_Cur[0] - m_Prev[0]) * t;
        out[2 * n + 1] = m_Prev[1] + (m_Cur[1] - m_Prev[1]) * t;
      } else {
        out[2 * n] = m_Prev[0];
        out[2 * n + 1] = m_Prev[1];
      }
      ++n;
      m_nPhase += m_nIn;
      while (m_nPhase >= m_nOut && m_nPrevRate != 0) {
        m_nPhase -= m_nOut;
        if (m_nCurRate != 0) {
          m_Prev[0] = m_Cur[0];
          m_Prev[1] = m_Cur[1];
          if (m_nCurRate != m_nIn) {
            // What is left of the step past the frame, in the new frame's time.
            m_nPhase = m_nPhase * m_nCurRate / m_nIn;
            m_nIn = m_nCurRate;
          }
          m_nPrevRate = m_nCurRate;
          m_nCurRate = pull(m_Cur);
        } else {
          m_nPrevRate = 0;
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
  std::int64_t m_nIn = 1;  // the rate of m_Prev, whose step the phase counts
  std::int64_t m_nOut = 1;
  std::int64_t m_nPhase = 0;
  float m_Prev[2]{};
  float m_Cur[2]{};
  bool m_bPrimed = false;
  int m_nPrevRate = 0;  // 0: no such frame (the source has ended)
  int m_nCurRate = 0;
};
