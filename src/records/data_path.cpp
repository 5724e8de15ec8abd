/*
 * Builds the table of game paths and does the folder work that depends on it: looking for game
 * data, copying the default data, making the folders and removing leftover temporaries. DataPath
 * keeps backslash paths, which pass through plat::HostPath before they reach the file system.
 * CreateDefaultData hands the copying to CopyFolderComplete, which fills a temporary sibling
 * folder and renames it at the end, so that `data` appears only once its contents are complete.
 */
#include "records/data_path.h"

#include <vector>

#include "app/report.h"
#include "app/sjis_literal.h"
#include "platform/file_io.h"
#include "platform/fs.h"
#include "platform/host_path.h"
#include "records/record_file.h"

namespace fs = std::filesystem;

// clang-format off
const char* const DataFolders[23] = {
    "user_data",      "user_data\\story", "user_data\\challenge", "user_data\\free", "user_data\\rpl4",
    "data",           "data\\database",   "data\\stg4",           "data\\stg4\\old_ver", "data\\work",
    "data\\plt4",     "bmp",              "bmp\\back",            "bmp\\chara_sp",   "bmp\\effect",
    "bmp\\picture",   "bmp\\sword",       "bmp\\convert",         "bmp\\plt",        "bmp\\hbt",
    "wave",           "bgm",              nullptr};
// clang-format on

const char* const kCreateDefaultDataText = "データが存在しません！デフォルトデータを作成しますか？\n"_sjis;
const char* const kCreateDefaultDataCaption = "デフォルトデータ作成の確認"_sjis;

namespace {

// The literals are tied to the DP_ constants by position alone: head fills from 0, the database
// names fill pairs from DP_ANIMESET, and tail fills from DP_SYSTEM. A constant added or moved
// needs the same change in these lists.
std::array<std::string, DP_COUNT> InitDataPaths() {
  std::array<std::string, DP_COUNT> paths;
  static const char* const kDatabase[] = {"AnimeSet",    "Anime",     "Bmp_CharaExc", "SwordType", "Effect",
                                          "CharaEffect", "ScrEffect", "Picture",      "Sound",     "Bgm"};
  const char* const head[20] = {
      "data\\",
      "default\\",
      "data\\stg4\\",
      "data\\stg4\\old_ver\\",
      "data\\work\\",
      "data_backup\\",
      "e_data\\",
      "e_data\\SheetSize.dat",
      "e_data\\EditConfig.dat",
      "e_data_backup\\",
      "data\\PrjOption.dat",
      "default\\PrjOption.dat",
      "data\\CommonPalette.cplt4",
      "default\\CommonPalette.cplt4",
      "data\\GValInfo.dat",
      "default\\GValInfo.dat",
      "data\\stg4\\Default.stg4_***",
      "default\\stg4\\Default.stg4_***",
      "data\\WorldMap.dat",
      "default\\WorldMap.dat",
  };
  for (int i = 0; i < DP_ANIMESET; ++i) paths[static_cast<std::size_t>(i)] = head[i];
  for (int i = 0; i < 10; ++i) {
    // The data and default paths of a table are written with a stride of two: i = 1 puts Anime.dat
    // two places after AnimeSet.dat in both series.
    paths[static_cast<std::size_t>(DP_ANIMESET + 2 * i)] = std::string("data\\database\\") + kDatabase[i] + ".dat";
    paths[static_cast<std::size_t>(DP_DEFAULTANIMESET + 2 * i)] = std::string("default\\database\\") + kDatabase[i] +
                                                                  ".dat";
  }
  // clang-format off
  const char* const tail[16] = {
      "data\\System.dat",
      "default\\System.dat",
      "data\\stg4\\c",
      "user_data\\story\\",
      "user_data\\challenge\\",
      "user_data\\free\\",
      "user_data\\rpl4\\",
      "user_data\\story\\Story",
      "user_data\\challenge\\Challenge.dat",
      "user_data\\Free.dat",
      "user_data\\Replay.dat",
      "user_data\\Option.dat",
      "user_data\\",
      "user_data\\KeyConfig.dat",
      "user_data\\Boot.dat",
      "user_data\\Window.dat",
  };
  // clang-format on
  for (int i = 0; i < DP_COUNT - DP_SYSTEM; ++i) paths[static_cast<std::size_t>(DP_SYSTEM + i)] = tail[i];
  return paths;
}

std::array<std::string, 5> InitDataExt() { return {"cplt4", "stg4", "plt4", "rpl4", "rkg"}; }

}  // namespace

// Built during static initialisation and never changed: read at run time only, never by another
// unit's static initialisation.
const std::array<std::string, DP_COUNT> DataPath = InitDataPaths();
const std::array<std::string, 5> DataExt = InitDataExt();

namespace {

bool IsFolder(const std::string& gamePath) { return plat::IsDirectory(plat::HostPath(gamePath)); }

// With a trailing separator, filename() would be empty and parent_path() would name the folder
// itself, which would spoil the temporary name in CopyFolderComplete. A lone "/" is kept.
fs::path WithoutTrailingSeparator(fs::path p) {
  std::string s = p.string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

bool CopyFileAtomic(const fs::path& from, const fs::path& to) {
  std::vector<std::uint8_t> bytes;
  if (plat::ReadWholeFile(from.string(), bytes) != plat::ReadStatus::Ok) return false;
  return plat::WriteFileAtomic(to.string(), bytes.data(), bytes.size());
}
}  // namespace

bool CopyFolderComplete(const fs::path& from, const fs::path& to, const CopyFileFn& copyFile) {
  // An empty copyFile selects CopyFileAtomic; binding to a const reference keeps the chosen
  // function object alive until the return.
  const CopyFileFn& copy = copyFile ? copyFile : CopyFileFn(CopyFileAtomic);
  std::error_code ec;
  // Dot-named, so no listing of the game's folders ever takes it for data.
  fs::path temp = to.parent_path() / ("." + to.filename().string() + ".copying");
  // What a copy killed half way left behind.
  fs::remove_all(temp, ec);
  // create_directory also returns false when the folder already exists, so leftovers that could
  // not be removed stop the copy and are not mixed into it.
  bool ok = fs::create_directory(temp, ec);
  if (ok) {
    fs::recursive_directory_iterator it(from, ec), end;
    ok = !ec;
    for (; ok && it != end; it.increment(ec)) {
      // The path below `from` is repeated below temp: default/stg4/x becomes .data.copying/stg4/x.
      // The walk gives a folder before its contents, so the target's parent has been made by then.
      fs::path target = temp / fs::relative(it->path(), from, ec);
      if (ec) ok = false;
      else if (it->is_directory(ec)) ok = fs::create_directory(target, ec) || fs::is_directory(target);
      else ok = copy(it->path(), target);
    }
    // A failed increment turns the iterator into the end iterator, so the loop stops as if it had
    // finished; only ec tells the two apart.
    if (ec) ok = false;
  }
  // Never over a `data` that appeared meanwhile; durable once renamed.
  if (ok) ok = plat::RenamePath(temp.string(), to.string(), false) && plat::SyncDirectory(to.parent_path().string());
  if (!ok) fs::remove_all(temp, ec);
  return ok;
}

bool HoldsGame() { return IsFolder(DataPath[DP_DATA]) || IsFolder(DataPath[DP_DEFAULT]); }

// Returns 1 when `data` is already there or was copied whole, and 0 without a default folder, on a
// refusal or on a failed copy. Both folder tests come before the question, so the user is asked
// only when there is something to copy and a need for it.
int CreateDefaultData(HWND owner) {
  if (IsFolder(DataPath[DP_DATA])) return 1;
  if (!IsFolder(DataPath[DP_DEFAULT])) return 0;
  if (ShowMessageBox(kCreateDefaultDataText, kCreateDefaultDataCaption, MB_YESNO) != IDYES) return 0;
  // Absolute paths give CopyFolderComplete a real parent folder; for a plain relative `data`,
  // parent_path() would be empty.
  fs::path from = fs::absolute(WithoutTrailingSeparator(plat::HostPath(DataPath[DP_DEFAULT])));
  fs::path to = fs::absolute(WithoutTrailingSeparator(plat::HostPath(DataPath[DP_DATA])));
  return CopyFolderComplete(from, to) ? 1 : 0;
}

// Belongs after CreateDefaultData: `data` is among the folders made here, and once it exists
// CreateDefaultData returns 1 without copying.
void CreateDataFolders() {
  // The list ends at its null entry and names parents before their subfolders, an order to keep
  // when adding one.
  for (int i = 0; DataFolders[i]; ++i) {
    const std::string folder = plat::HostPath(DataFolders[i]);
    // One that is there (a link to a folder too) needs nothing; a missing one is not made outside the
    // game folder.
    if (!plat::IsDirectory(folder) && !ThroughLinkedFolder(folder)) plat::MakeDirectory(folder);
  }
}

int RemoveStaleTemporaryFiles() {
  // The game folder itself holds the report and the debug log.
  int removed = plat::RemoveStaleTemporaries(".");
  for (int i = 0; DataFolders[i]; ++i) {
    const std::string folder = DataFolders[i];
    // Accepts user_data itself and names that begin with "user_data\\"; the separator keeps out a
    // folder that merely starts with the same letters.
    if (folder != "user_data" && folder.rfind("user_data\\", 0) != 0) continue;
    // Behind a link are another folder's files, perhaps another program's temporaries.
    const std::string host = plat::HostPath(folder);
    if (!ThroughLinkedFolder(host, true)) removed += plat::RemoveStaleTemporaries(host);
  }
  return removed;
}
