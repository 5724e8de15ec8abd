// The fixed paths of the data tree, the extensions of its files, the folders made at every start,
// and the first-start copy of `default` as `data`.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/messages.h"

// The entries of DataPath. The editor's files and the `default` twins stay in the table though the game
// does not read them.
// clang-format off
enum DATAPATHID : int {
  DP_DATA,                 // the data folder
  DP_DEFAULT,              // the default folder, copied as data at the first start
  DP_STAGEFOLDER,          // data\stg4
  DP_OLDSTAGEFOLDER,       // data\stg4\old_ver
  DP_WORKFOLDER,           // data\work
  DP_DATABACKUP,           // data_backup
  DP_EDITORDATA,           // e_data
  DP_SHEETSIZE,            // e_data\SheetSize.dat
  DP_EDITCONFIG,           // e_data\EditConfig.dat
  DP_EDITORDATABACKUP,     // e_data_backup
  DP_PRJOPTION,            // data\PrjOption.dat
  DP_DEFAULTPRJOPTION,
  DP_COMMONPALETTE,        // data\CommonPalette.cplt4
  DP_DEFAULTCOMMONPALETTE,
  DP_GVALINFO,             // data\GValInfo.dat
  DP_DEFAULTGVALINFO,
  DP_DEFAULTSTAGE,         // data\stg4\Default.stg4_***
  DP_DEFAULTDEFAULTSTAGE,
  DP_WORLDMAP,             // data\WorldMap.dat
  DP_DEFAULTWORLDMAP,
  // The database's files (data\database\NAME.dat), each followed by its twin in default\database.
  DP_ANIMESET, DP_DEFAULTANIMESET, DP_ANIME, DP_DEFAULTANIME, DP_BMPCHARAEXC, DP_DEFAULTBMPCHARAEXC,
  DP_SWORDTYPE, DP_DEFAULTSWORDTYPE, DP_EFFECT, DP_DEFAULTEFFECT, DP_CHARAEFFECT, DP_DEFAULTCHARAEFFECT,
  DP_SCREFFECT, DP_DEFAULTSCREFFECT, DP_PICTURE, DP_DEFAULTPICTURE, DP_SOUND, DP_DEFAULTSOUND, DP_BGM,
  DP_DEFAULTBGM,
  DP_SYSTEM,               // data\System.dat
  DP_DEFAULTSYSTEM,
  DP_NUMBEREDSTAGE,        // data\stg4\c, the prefix of the numbered stage files
  // The ranking folders of story, challenge and free play, picked by play mode from the first.
  DP_STORYFOLDER, DP_CHALLENGEFOLDER, DP_FREEFOLDER,
  DP_REPLAYFOLDER,         // user_data\rpl4
  DP_STORYSLOT,            // user_data\story\Story, the prefix of the story save slots
  DP_CHALLENGE,            // user_data\challenge\Challenge.dat
  DP_FREE,                 // user_data\Free.dat
  DP_REPLAY,               // user_data\Replay.dat
  DP_OPTION,               // user_data\Option.dat
  DP_USERDATA,             // user_data
  DP_KEYCONFIG,            // user_data\KeyConfig.dat
  DP_BOOT,                 // user_data\Boot.dat
  DP_WINDOW,               // user_data\Window.dat
  DP_COUNT
};
// clang-format on

// Game paths (backslashes, relative to the game folder); fixed tables, not state.
extern const std::array<std::string, DP_COUNT> DataPath;
// File extensions without the dot: 0 "cplt4", 1 "stg4", 2 "plt4", 3 "rpl4", 4 "rkg".
extern const std::array<std::string, 5> DataExt;
// The entries of DataExt the program asks for by name.
inline constexpr int kStageExt = 1, kReplayExt = 3, kRankingExt = 4;
// The folders made at every start, in order; ends with a null pointer.
extern const char* const DataFolders[23];

// Whether the game folder (the current folder) holds a game: a `data` folder, or a `default` folder
// that the first start copies as `data`.
bool HoldsGame();
// 1 when a `data` folder exists afterwards; 0 when start-up must stop (no `data` and no `default`,
// the user declined, or the copy failed). The question goes to the dialog host.
int CreateDefaultData(HWND owner);
// Makes the folders of DataFolders; existing ones are fine, failures are ignored.
void CreateDataFolders();
// Removes from the folders the player writes into (the game folder's own, for the report, and user_data
// with its folders) the temporary files that interrupted writes of earlier runs left there. Only while
// the game folder's lock is held, so that no other run is writing. Returns how many were removed.
int RemoveStaleTemporaryFiles();

// Copies the folder `from` as the new folder `to`: into a temporary sibling first, renamed to `to`
// only when every file is in place, so an interrupted copy never leaves a partial `to`. copyFile
// copies one file (host paths); the default one writes each file atomically.
using CopyFileFn = std::function<bool(const std::filesystem::path& from, const std::filesystem::path& to)>;
bool CopyFolderComplete(const std::filesystem::path& from, const std::filesystem::path& to,
                        const CopyFileFn& copyFile = {});

// The question CreateDefaultData asks (Shift-JIS).
extern const char* const kCreateDefaultDataText;
extern const char* const kCreateDefaultDataCaption;
