// Animations of the database: the frames of Anime.dat entries and the animation sets of
// AnimeSet.dat (a character's base appearance: standing, walking, flying, flying and moving).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/record.h"

class cAnimeFrame : public cRecord {
 public:
  cAnimeFrame();
  void RegisterMembers(unsigned version) override;

  std::int32_t m_nPicture = 0;
  std::int32_t m_nTime = 0;  // 1/10 s
  std::int32_t m_bLock = 0;  // from this frame on the animation cannot be replaced unless forced
};

class cAnime : public cRecord {
 public:
  cAnime();
  void Init();
  void RegisterMembers(unsigned version) override;
  void Blocks(cBlockVisitor& v) override;

  std::string m_strName;
  std::vector<cAnimeFrame> m_vFrame;
  // Kept for the editor and written back; the player does not use them.
  std::int16_t m_sExtra1 = 0;
  std::int8_t m_cExtra2 = 0;
  std::int16_t m_sExtra3 = 0;
};

class cAnimeSet : public cRecord {
 public:
  cAnimeSet();
  void Init();
  void RegisterMembers(unsigned version) override;
  void Blocks(cBlockVisitor& v) override;
  int Load(cRecordReader& file) override;

  std::string m_strName;
  std::int32_t m_nInvincibleOffset = 0;  // added to the picture number while invincible
  std::int32_t m_nBlockCharaOffset = 0;  // ... while a block character
  std::int32_t m_nFlyingOffset = 0;      // ... while flying
  std::vector<cAnime> m_vAnime;          // 0 standing, 1 walking, 2 flying, 3 flying and moving
};

// Names of the four animations of a new set (Shift-JIS).
extern const char* const kAnimeSetSlotNames[4];
