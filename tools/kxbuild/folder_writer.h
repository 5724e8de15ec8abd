// Writes the files of a game folder: raw bytes, records and record lists, creating folders as
// needed. The first failure is kept as a message naming the file.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/checked.h"
#include "gamedata/data_refs.h"
#include "gamedata/database.h"
#include "gamedata/db_refs.h"
#include "records/record.h"
#include "records/record_file.h"

namespace kxbuild {

class cBuilder {
 public:
  explicit cBuilder(std::filesystem::path dir) : m_dir(std::move(dir)) {}
  std::string m_strError;

  bool Bytes(const std::string& rel, const std::vector<std::uint8_t>& bytes) {
    const std::filesystem::path p = m_dir / rel;
    std::error_code ec;
    std::filesystem::create_directories(p.parent_path(), ec);
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    f.close();
    if (!f) return Fail(rel);
    return true;
  }
  bool Text(const std::string& rel, const std::string& text) {
    return Bytes(rel, std::vector<std::uint8_t>(text.begin(), text.end()));
  }
  bool Record(const std::string& rel, cRecord& record) {
    std::error_code ec;
    std::filesystem::create_directories((m_dir / rel).parent_path(), ec);
    return record.SaveToHostFile((m_dir / rel).string()) == 1 || Fail(rel);
  }
  template <class T>
  bool List(const std::string& rel, CheckedVector<T>& list) {
    std::error_code ec;
    std::filesystem::create_directories((m_dir / rel).parent_path(), ec);
    RecordWriteFile file = CreateRecordHostFile((m_dir / rel).string());
    if (!file) return Fail(rel);
    file->WriteInt32(static_cast<std::int32_t>(list.size()));
    for (T& entry : list) entry.Save(*file);
    return CloseRecordFile(file) == 1 || Fail(rel);
  }
  // The database's lists under data/database.
  bool Database(cDatabase& db) {
    return List("data/database/AnimeSet.dat", db.m_vAnimeSet) && List("data/database/Anime.dat", db.m_vAnime) &&
           List("data/database/Bmp_CharaExc.dat", db.m_vBmpCharaExc) &&
           List("data/database/SwordType.dat", db.m_vSwordType) && List("data/database/Effect.dat", db.m_vEffect) &&
           List("data/database/CharaEffect.dat", db.m_vCharaEffect) &&
           List("data/database/ScrEffect.dat", db.m_vScrEffect) && List("data/database/Picture.dat", db.m_vPicture) &&
           List("data/database/Sound.dat", db.m_vSound) && List("data/database/Bgm.dat", db.m_vBgm);
  }

 private:
  bool Fail(const std::string& rel) {
    m_strError = "cannot write " + (m_dir / rel).string();
    return false;
  }
  std::filesystem::path m_dir;
};

// While a folder is written, the records' checks of stored indexes ask the folder's own database,
// not the game the program may have loaded: a stage's music or sound number is kept when the
// database written beside it holds it.
class cFolderRefs {
 public:
  explicit cFolderRefs(const cDatabase& db) : m_Refs(db), m_lpBefore(&DataRefs()) { SetDataRefs(&m_Refs); }
  ~cFolderRefs() { SetDataRefs(m_lpBefore); }
  cFolderRefs(const cFolderRefs&) = delete;
  cFolderRefs& operator=(const cFolderRefs&) = delete;

 private:
  cDatabaseRefs m_Refs;
  const cDataRefs* m_lpBefore;
};

}  // namespace kxbuild
