/*
 * Answers size and frame questions straight from the database lists at the moment of the call, so
 * nothing is cached and a changed list shows at once.
 */
#include "gamedata/db_refs.h"

namespace {
template <class T>
std::int32_t Size(const std::vector<T>& list) {
  return static_cast<std::int32_t>(list.size());
}
}  // namespace

std::int32_t cDatabaseRefs::ListSize(DbList list) const {
  switch (list) {
    case DbList::AnimeSet: return Size(m_db.m_vAnimeSet);
    case DbList::Anime: return Size(m_db.m_vAnime);
    case DbList::BmpCharaExc: return Size(m_db.m_vBmpCharaExc);
    case DbList::SwordType: return Size(m_db.m_vSwordType);
    case DbList::Effect: return Size(m_db.m_vEffect);
    case DbList::CharaEffect: return Size(m_db.m_vCharaEffect);
    case DbList::ScrEffect: return Size(m_db.m_vScrEffect);
    case DbList::Picture: return Size(m_db.m_vPicture);
    case DbList::Sound: return Size(m_db.m_vSound);
    case DbList::Bgm: return Size(m_db.m_vBgm);
  }
  // Reached only by a value outside DbList; size 0 makes HoldsRef reject any index into it.
  return 0;
}

std::int32_t cDatabaseRefs::SwordFrameCount(std::int32_t swordType) const {
  if (!InList(swordType, Size(m_db.m_vSwordType))) return 0;
  return Size(m_db.m_vSwordType[static_cast<std::size_t>(swordType)].m_vFrame);
}

std::int32_t cDatabaseRefs::SwordFrameTime(std::int32_t swordType, std::int32_t frame) const {
  // This one test covers both indexes: an unknown sword type has frame count 0, which no frame
  // lies inside. With 3 types, type 3 therefore gives 0 before the lists are touched.
  if (!InList(frame, SwordFrameCount(swordType))) return 0;
  return m_db.m_vSwordType[static_cast<std::size_t>(swordType)].m_vFrame[static_cast<std::size_t>(frame)].m_nTime;
}
