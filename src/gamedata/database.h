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

  V<cAnimeSet> m_vAnimeSet;
  V<cAnime> m_vAnime;
  V<cBmpCharaExc> m_vBmpCharaExc;
  V<cSwordType> m_vSwordType;
  V<cEffect> m_vEffect;
  V<cCharaEffect> m_vCharaEffect;
  V<cScrEffect> m_vScrEffect;
  V<cPicture> m_vPicture;
  V<cSound> m_vSound;
  V<cBgmEntry> m_vBgm;
  // Working copies for reverse play; preparing the reverse tables swaps parameters in them.
  V<cCharaEffect> m_vCharaEffectRev;
  V<cScrEffect> m_vScrEffectRev;
};

// The failure message of a database file: too new, or unreadable for any other reason.
void ShowDataLoadError(const std::string& name);

// The per-file loaders: open, read the list, strip carriage returns, close; 1 when read.
int LoadAnimeSetFile(V<cAnimeSet>& list, const std::string& path);
int LoadAnimeFile(V<cAnime>& list, const std::string& path);
int LoadBmpCharaExcFile(V<cBmpCharaExc>& list, const std::string& path);
int LoadSwordTypeFile(V<cSwordType>& list, const std::string& path);
int LoadEffectFile(V<cEffect>& list, const std::string& path);
int LoadCharaEffectFile(V<cCharaEffect>& list, const std::string& path);
int LoadScrEffectFile(V<cScrEffect>& list, const std::string& path);
int LoadPictureFile(V<cPicture>& list, const std::string& path);
int LoadSoundFile(V<cSound>& list, const std::string& path);
int LoadBgmFile(V<cBgmEntry>& list, const std::string& path);
