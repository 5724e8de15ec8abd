/*
 * Builds default animations and animation sets and maps both to their database records. A set
 * holds animations and an animation holds frames, so Blocks leads from one level down to the next.
 * Init supplies the defaults; cAnimeSet::Load does the base load first and, only if that succeeds,
 * patches sets from older files.
 */
#include "gamedata/anime_rec.h"

#include "app/sjis_literal.h"
#include "records/record_blocks.h"

const char* const kAnimeSetSlotNames[4] = {"立ち"_sjis, "立ち移動"_sjis, "飛行"_sjis, "飛行移動"_sjis};

cAnimeFrame::cAnimeFrame() {
  Clear();
  m_nTime = 1;
}

void cAnimeFrame::RegisterMembers(unsigned version) {
  // clang-format off
  RECORD_MEMBERS(version)
    REC_MEMBER(m_nPicture)
    REC_MEMBER(m_nTime)
    REC_MEMBER(m_bLock);
  // clang-format on
}

cAnime::cAnime() { Init(); }

void cAnime::Init() {
  Clear();
  // Replaces whatever frames there were with one blank frame of time 1 (0.1 s), so a fresh
  // animation has a frame to show.
  m_vFrame.assign(1, cAnimeFrame());
  m_cExtra2 = 1;
}

void cAnime::RegisterMembers(unsigned version) {
  // clang-format off
  RECORD_MEMBERS(version)
    REC_STRING(m_strName)
    REC_MEMBER(m_sExtra1, 55)
    REC_MEMBER(m_cExtra2, 55)
    REC_MEMBER(m_sExtra3, 55);
  // clang-format on
}

void cAnime::Blocks(cBlockVisitor& v) {
  // clang-format off
  RECORD_BLOCKS(v)
    BLOCK_RECORDS(m_vFrame);
  // clang-format on
}

cAnimeSet::cAnimeSet() { Init(); }

namespace {
// Sets written before the flying animations existed have exactly the four slots.
void MakeFourAnimations(cAnimeSet& set) { set.m_vAnime.resize(4, cAnime()); }
}  // namespace

void cAnimeSet::Init() {
  Clear();
  m_nInvincibleOffset = 4;
  m_nBlockCharaOffset = 8;
  m_nFlyingOffset = 0;
  // Emptied first so that the resize builds four fresh animations; old entries would otherwise
  // survive it.
  m_vAnime.clear();
  MakeFourAnimations(*this);
  for (int i = 0; i < 4; ++i) m_vAnime[static_cast<std::size_t>(i)].m_strName = kAnimeSetSlotNames[i];
}

void cAnimeSet::RegisterMembers(unsigned version) {
  // clang-format off
  RECORD_MEMBERS(version)
    REC_STRING(m_strName)
    REC_MEMBER(m_nInvincibleOffset)
    REC_MEMBER(m_nBlockCharaOffset)
    REC_MEMBER(m_nFlyingOffset, 119);
  // clang-format on
}

namespace {
// A set from version 120 needs only the 128 row: it is brought to four slots, then slots 2 and 3
// get the standard names while 0 and 1 keep theirs.
const RecordFixup<cAnimeSet> kAnimeSetFixups[] = {
    {119, MakeFourAnimations},
    {128,
     [](cAnimeSet& set) {
       MakeFourAnimations(set);
       set.m_vAnime[2].m_strName = kAnimeSetSlotNames[2];
       set.m_vAnime[3].m_strName = kAnimeSetSlotNames[3];
     }},
};
}  // namespace

void cAnimeSet::Blocks(cBlockVisitor& v) {
  // clang-format off
  RECORD_BLOCKS(v)
    BLOCK_RECORDS(m_vAnime);
  // clang-format on
}

int cAnimeSet::Load(cRecordReader& file) { return cRecord::Load(file) && ApplyFixups(*this, file, kAnimeSetFixups); }
