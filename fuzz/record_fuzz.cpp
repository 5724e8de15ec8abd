// libFuzzer target: loads arbitrary bytes as every record class kxrec knows. A load either fails as
// damaged or gives a record that saves and loads back, and whose saves settle on fixed bytes.
//
// KX_FUZZ_SEEDS=DIR: write each class's default file into DIR first (a seed corpus).
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "gamedata/game_records.h"
#include "record_classes.h"
#include "records/record.h"
#include "records/records_state.h"

namespace {

std::vector<std::uint8_t> SaveToBytes(cRecord& record) {
  std::vector<std::uint8_t> bytes;
  record.SaveToBytes(bytes);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The game's records the record classes resolve against (the System record's music list).
  static cGameRecordsOwner records;
  nDataVersion = kCurrentDataVersion;
  bStripCR = 1;
  if (const char* seeds = std::getenv("KX_FUZZ_SEEDS")) {
    std::filesystem::create_directories(seeds);
    for (const KxrecClass& cls : RecordClasses()) {
      auto bytes = SaveToBytes(*cls.make());
      std::ofstream(std::filesystem::path(seeds) / cls.name, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (const KxrecClass& cls : RecordClasses()) {
    auto record = cls.make();
    RecordStatus status;
    if (!record->LoadFromBytes(std::vector<std::uint8_t>(data, data + size), &status)) {
      if (status != RecordStatus::Damaged && status != RecordStatus::TooNew) std::abort();
      continue;
    }
    auto first = SaveToBytes(*record);
    auto again = cls.make();
    if (!again->LoadFromBytes(first)) std::abort();
    auto second = SaveToBytes(*again);
    if (second == first) continue;
    // An upgrade may move text from a block that keeps carriage returns into a record string that
    // drops them on its next load; from then on the file must stay as it is.
    auto third = cls.make();
    if (!third->LoadFromBytes(second)) std::abort();
    if (SaveToBytes(*third) != second) std::abort();
  }
  return 0;
}
