// The database: the ten lists the game author edits once for the whole game and that stages refer
// to by index, read at start-up from data\database and unchanged afterwards.
#pragma once

#include <string>

#include "app/checked.h"
#include "gamedata/anime_rec.h"
#include "gamedata/effect_rec.h"
#include "gamedata/picture_rec.h"
#include "records/record.h"

class cDatabase : public cRecord {
 public:
  cDatabase();
  // Never read or written as one record: it registers nothing.
  void RegisterMembers(unsigned version) override { ClearRegistration(); }

  // Every list back to its default entries; the working copies are left alone.
  void Init();
  // Reads the ten files in their fixed order; 0 at the first one that is missing, too new or
  // damaged (after its message), and the rest are then not read.
  int LoadAll();
  // Entry 0 of both effect lists means "no effect".
  void ResetNoneEntries();

  CheckedVector<cAnimeSet> m_vAnimeSet;
  CheckedVector<cAnime> m_vAnime;
  CheckedVector<cBmpCharaExc> m_vBmpCharaExc;
  CheckedVector<cSwordType> m_vSwordType;
  CheckedVector<cEffect> m_vEffect;
  CheckedVector<cCharaEffect> m_vCharaEffect;
  CheckedVector<cScrEffect> m_vScrEffect;
  CheckedVector<cPicture> m_vPicture;
  CheckedVector<cSound> m_vSound;
  CheckedVector<cBgmEntry> m_vBgm;
  // Working copies for reverse play; preparing the reverse tables swaps parameters in them.
  CheckedVector<cCharaEffect> m_vCharaEffectRev;
  CheckedVector<cScrEffect> m_vScrEffectRev;
};

// The failure message of a database file: too new, or unreadable for any other reason.
void ShowDataLoadError(const std::string& name);

// The per-file loaders: open, read the list, strip carriage returns, close; 1 when read.
int LoadAnimeSetFile(CheckedVector<cAnimeSet>& list, const std::string& path);
int LoadAnimeFile(CheckedVector<cAnime>& list, const std::string& path);
int LoadBmpCharaExcFile(CheckedVector<cBmpCharaExc>& list, const std::string& path);
int LoadSwordTypeFile(CheckedVector<cSwordType>& list, const std::string& path);
int LoadEffectFile(CheckedVector<cEffect>& list, const std::string& path);
int LoadCharaEffectFile(CheckedVector<cCharaEffect>& list, const std::string& path);
int LoadScrEffectFile(CheckedVector<cScrEffect>& list, const std::string& path);
int LoadPictureFile(CheckedVector<cPicture>& list, const std::string& path);
int LoadSoundFile(CheckedVector<cSound>& list, const std::string& path);
int LoadBgmFile(CheckedVector<cBgmEntry>& list, const std::string& path);
