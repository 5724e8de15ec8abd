// The fixed paths of the data tree, the extensions of its files, the folders made at every start,
// and the first-start copy of `default` as `data`.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/messages.h"

// Game paths (backslashes, relative to the game folder), by index.
extern std::array<std::string, 56> DataPath;
// File extensions without the dot: 0 "cplt4", 1 "stg4", 2 "plt4", 3 "rpl4", 4 "rkg".
extern std::array<std::string, 5> DataExt;
// The folders made at every start, in order; ends with a null pointer.
extern const char* const DataFolders[23];

void InitDataPaths();
void InitDataExt();

// 1 when a `data` folder exists afterwards; 0 when start-up must stop (no `data` and no `default`,
// the user declined, or the copy failed). The question goes to the dialog host.
int CreateDefaultData(HWND owner);
// Makes the folders of DataFolders; existing ones are fine, failures are ignored.
void CreateDataFolders();
// Removes from the folders the player saves into (user_data and its folders) the temporary files
// that interrupted saves of earlier runs left there. Only while the instance lock is held, so that
// no other run of this user is saving. Returns how many were removed.
int RemoveStaleSaveTemporaries();

// Copies the folder `from` as the new folder `to`: into a temporary sibling first, renamed to `to`
// only when every file is in place, so an interrupted copy never leaves a partial `to`. copyFile
// copies one file (host paths); the default one writes each file atomically.
using CopyFileFn = std::function<bool(const std::filesystem::path& from, const std::filesystem::path& to)>;
bool CopyFolderComplete(const std::filesystem::path& from, const std::filesystem::path& to,
                        const CopyFileFn& copyFile = {});

// The question CreateDefaultData asks (Shift-JIS).
extern const char* const kCreateDefaultDataText;
extern const char* const kCreateDefaultDataCaption;
