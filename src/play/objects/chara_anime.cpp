// The animation overlays of a character: which one is drawn over the base animation, and their
// removal, pause and resume by flow or animation number.
#include <climits>
#include <cstdint>

#include "play/objects/chara_base.h"
#include "play/world/rules.h"

// While at most one scheduled overlay has reached its command, the scheduled one with the fewest
// frames left wins: of 12, 5 and -3 it is the last. Null comes back when the list is empty or
// everything in it is paused.
const ANIMEOVERLAY* ChooseAnimeOverlay(const std::list<ANIMEOVERLAY>& overlays) {
  const ANIMEOVERLAY* best = nullptr;
  int a = INT_MAX;
  bool expired = false;
  for (const ANIMEOVERLAY& o : overlays) {
    if (o.bPaused) continue;
    if (expired) {
      // Once two scheduled overlays have reached their commands, the one that reached it most
      // recently is shown.
      if (o.nLeft <= 0 && a <= 0 && o.nLeft > a) {
        best = &o;
        a = o.nLeft;
      }
    } else if (o.bScheduled) {
      if (o.nLeft <= 0 && a <= 0) {
        best = &o;
        a = o.nLeft;
        expired = true;
      } else if (o.nLeft < a) {
        best = &o;
        a = o.nLeft;
      }
    } else if (!best) {
      // The first unscheduled overlay only stands in: INT_MAX lets a scheduled one found later
      // take its place.
      best = &o;
      a = INT_MAX;
    }
  }
  return best;
}

int cCharaBase::AdvanceAnime(int noAdvance) {
  if (!noAdvance) {
    m_AnimeSeq.Update();
    for (auto it = m_lstAnime.begin(); it != m_lstAnime.end();) {
      if (it->bPaused) {
        ++it;
      } else if (it->Seq.Update() == kStepEnd) {
        it = m_lstAnime.erase(it);
      } else {
        // The count runs on below 0 because the choice and StopAnimesByFlow read from it how long
        // ago the command was reached; the test keeps it from overflowing.
        if (it->nLeft > INT_MIN) --it->nLeft;
        ++it;
      }
    }
  }
  if (m_lstAnime.empty()) return m_AnimeSeq.GetValue();
  const ANIMEOVERLAY* best = ChooseAnimeOverlay(m_lstAnime);
  return best ? best->Seq.GetValue() : m_AnimeSeq.GetValue();
}

void cCharaBase::RemoveAnimesByFlow(int serial) {
  m_lstAnime.remove_if([serial](const ANIMEOVERLAY& o) { return o.nFlowSerial == serial; });
}

void cCharaBase::RemoveAnimesByNumber(int anime) {
  m_lstAnime.remove_if([anime](const ANIMEOVERLAY& o) { return o.nAnime == anime; });
}

void cCharaBase::StopAnimesByFlow(int serial) {
  const bool eraseEnded = StopErasesEndedAnime(World());
  for (auto it = m_lstAnime.begin(); it != m_lstAnime.end();) {
    if (it->nFlowSerial != serial) {
      ++it;
    } else if (eraseEnded && static_cast<std::int64_t>(it->nLeft) + it->nHold - 1 < 0) {
      // With a hold of 10 the overlay is only paused at nLeft -9 (-9 + 10 - 1 = 0) and erased from
      // -10 on.
      it = m_lstAnime.erase(it);
    } else {
      it->bPaused = 1;
      ++it;
    }
  }
}

// Paused overlays neither step nor count down in AdvanceAnime, so they go on where they stopped.
void cCharaBase::ResumeAnimesByFlow(int serial) {
  for (ANIMEOVERLAY& o : m_lstAnime)
    if (o.nFlowSerial == serial) o.bPaused = 0;
}
