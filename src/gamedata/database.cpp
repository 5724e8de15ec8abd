#include "gamedata/database.h"

#include "app/report.h"
#include "app/sjis_literal.h"
#include "records/data_path.h"
#include "records/records_state.h"

cDatabase::cDatabase() { Init(); }

namespace {
template <class T>
void MakeDefaults(CheckedVector<T>& list, std::size_t count) {
  list.assign(count, T());
}

// Data versions below this stored at most 128 sword types that the player used.
constexpr std::int32_t kSwordTypeLimitUntil = 828;
constexpr std::size_t kOldSwordTypeLimit = 128;
}  // namespace

void cDatabase::Init() {
  Clear();
  MakeDefaults(m_vAnimeSet, 1);
  MakeDefaults(m_vAnime, 2);
  m_vAnime[0].m_strName = "なし"_sjis;
  m_vAnime[1].m_strName = "アクションA"_sjis;
  MakeDefaults(m_vBmpCharaExc, 2);
  MakeDefaults(m_vSwordType, 1);
  MakeDefaults(m_vEffect, 2);
  MakeDefaults(m_vCharaEffect, 2);
  MakeDefaults(m_vScrEffect, 2);
  MakeDefaults(m_vPicture, 2);
  MakeDefaults(m_vSound, 2);
  MakeDefaults(m_vBgm, 2);
}

void cDatabase::ResetNoneEntries() {
  m_vCharaEffect.At(0).m_nKind = 0;
  m_vScrEffect.At(0).m_nKind = 0;
}

void ShowDataLoadError(const std::string& name) {
  if (bFileTooNew)
    ReportErrorf(
        "%s の読み込みに失敗しました！\n実行ファイル(.exe)より上位のバージョンのファイルは使用できません。"_sjis,
        name.c_str());
  else ReportErrorf("%s の読み込みに失敗しました！"_sjis, name.c_str());
}

namespace {
// A list reader: int32 n; n <= 0 keeps the list as it is. Otherwise entries already there load
// over themselves and the others over a default entry. The list changes only when the whole file
// was read; a damaged one leaves it as it was.
template <class T>
int ReadDbList(cRecordReader& file, CheckedVector<T>& list) {
  std::int32_t count;
  if (!file.ReadInt32(count)) return 0;
  if (count <= 0) return 1;
  // Every entry holds at least its member and string counts.
  if (static_cast<std::size_t>(count) > file.Remaining() / 8) {
    file.SetDamaged();
    return 0;
  }
  // Grown as entries arrive: an entry in memory is far larger than its smallest file form, so the
  // claimed count alone must not decide how much is allocated.
  CheckedVector<T> read;
  for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
    read.push_back(i < list.size() ? list[i] : T());
    if (!read.back().Load(file)) return 0;
  }
  list = std::move(read);
  return 1;
}

template <class T>
int LoadDbFile(CheckedVector<T>& list, const std::string& path,
               void (*after)(CheckedVector<T>&, std::int32_t) = nullptr) {
  RecordStatus status = RecordStatus::Ok;
  RecordReadFile file = OpenRecordFile(path, &status);
  if (!file) {
    // Only this open can make the message say "too new"; an earlier file's flag must not.
    if (status != RecordStatus::TooNew) bFileTooNew = 0;
    ShowDataLoadError(path);
    return 0;
  }
  CheckedVector<T> read = list;
  ReadDbList(*file, read);
  const std::int32_t version = file->Version();
  if (!CloseRecordFile(file)) {
    // Damaged: reported like an unreadable file, never as a too-new one.
    bFileTooNew = 0;
    ShowDataLoadError(path);
    return 0;
  }
  if (after) after(read, version);
  if (bStripCR)
    for (T& entry : read) entry.StripCR();
  list = std::move(read);
  return 1;
}

void LimitOldSwordTypes(CheckedVector<cSwordType>& list, std::int32_t version) {
  if (version < kSwordTypeLimitUntil && list.size() > kOldSwordTypeLimit) list.resize(kOldSwordTypeLimit);
}
}  // namespace

int LoadAnimeSetFile(CheckedVector<cAnimeSet>& list, const std::string& path) { return LoadDbFile(list, path); }
int LoadAnimeFile(CheckedVector<cAnime>& list, const std::string& path) { return LoadDbFile(list, path); }
int LoadBmpCharaExcFile(CheckedVector<cBmpCharaExc>& list, const std::string& path) { return LoadDbFile(list, path); }
int LoadSwordTypeFile(CheckedVector<cSwordType>& list, const std::string& path) {
  return LoadDbFile(list, path, LimitOldSwordTypes);
}
int LoadEffectFile(CheckedVector<cEffect>& list, const std::string& path) { return LoadDbFile(list, path); }
int LoadCharaEffectFile(CheckedVector<cCharaEffect>& list, const std::string& path) { return LoadDbFile(list, path); }
int LoadScrEffectFile(CheckedVector<cScrEffect>& list, const std::string& path) { return LoadDbFile(list, path); }
int LoadPictureFile(CheckedVector<cPicture>& list, const std::string& path) { return LoadDbFile(list, path); }
int LoadSoundFile(CheckedVector<cSound>& list, const std::string& path) { return LoadDbFile(list, path); }
int LoadBgmFile(CheckedVector<cBgmEntry>& list, const std::string& path) { return LoadDbFile(list, path); }

int cDatabase::LoadAll() {
  // DataPath 20, 22, ... 38: the ten files under data\database, in this order.
  return LoadAnimeSetFile(m_vAnimeSet, DataPath[DP_ANIMESET]) && LoadAnimeFile(m_vAnime, DataPath[DP_ANIME]) &&
         LoadBmpCharaExcFile(m_vBmpCharaExc, DataPath[DP_BMPCHARAEXC]) &&
         LoadSwordTypeFile(m_vSwordType, DataPath[DP_SWORDTYPE]) && LoadEffectFile(m_vEffect, DataPath[DP_EFFECT]) &&
         LoadCharaEffectFile(m_vCharaEffect, DataPath[DP_CHARAEFFECT]) &&
         LoadScrEffectFile(m_vScrEffect, DataPath[DP_SCREFFECT]) && LoadPictureFile(m_vPicture, DataPath[DP_PICTURE]) &&
         LoadSoundFile(m_vSound, DataPath[DP_SOUND]) && LoadBgmFile(m_vBgm, DataPath[DP_BGM]) &&
         (ResetNoneEntries(), 1);
}
