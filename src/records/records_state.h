// The record layer's long-lived state: the data versions of the last files opened.
// ResetRecordsState gives all of it the state the program starts with.
#pragma once

#include <atomic>
#include <cstdint>

// The program's data version: written first in every record file; a file with a higher one is refused.
// 0 until start-up sets it.
extern std::atomic<std::int32_t> nDataVersion;
// The version of the record file opened last; record loaders test it for their fix-ups.
extern std::atomic<std::int32_t> nFileVersion;
// 1 when the last open refused a file for being newer than nDataVersion, 0 after each accepted one.
extern std::atomic<bool> bFileTooNew;
// When set, strings loaded from record files lose every carriage return.
extern std::atomic<bool> bStripCR;

// The version words and flags back to 0, the held and failed saves forgotten.
void ResetRecordsState();
