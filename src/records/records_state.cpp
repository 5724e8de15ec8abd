/*
 * Defines the record layer's shared atomics and a reset that also clears the held saves,
 * failed-save flag and reported links.
 */
#include "records/records_state.h"

#include "records/record_file.h"

std::atomic<std::int32_t> nDataVersion{0};
std::atomic<std::int32_t> nFileVersion{0};
std::atomic<bool> bFileTooNew{false};
std::atomic<bool> bStripCR{false};

void ResetRecordsState() {
  nDataVersion = 0;
  nFileVersion = 0;
  bFileTooNew = 0;
  bStripCR = 0;
  ForgetHeldSaves();
  ForgetFailedSaves();
  ForgetLinkedFolders();
}
