// Save files written byte by byte as each data version wrote them, and a game folder for slot files.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "../support/raw_bytes.h"
#include "../support/test_world.h"
#include "app/app_state.h"
#include "gamedata/game_records.h"
#include "gamedata/save_data.h"
#include "gamedata/system_data.h"
#include "gamedata/world_map.h"
#include "records/records_state.h"

namespace saveraw {

// First data version of each stored member, in file order (the fourth holds the retired value before 916).
inline const std::int32_t kMemberFrom[40] = {0, 0,   0,   0, 0,   915, 758, 758, 758, 0,   0,   0,   0,   0,
                                             0, 0,   0,   0, 182, 182, 0,   915, 0,   166, 194, 190, 191, 191,
                                             0, 915, 915, 0, 169, 0,   0,   678, 678, 678, 679, 944};
inline const std::int32_t kStringFrom[4] = {0, 724, 915, 0};

// Member i holds 100 + i, string i "s" + i; then the class blocks as given.
struct SaveBlocks {
  std::vector<std::int32_t> carryFlags = std::vector<std::int32_t>(25, 0);
  std::vector<std::int32_t> stageClear = {1, 0, 1};
  std::vector<std::int32_t> commonVar = std::vector<std::int32_t>(1001, 0);
  std::vector<std::int32_t> snapshot;
  std::int32_t scores = 0;  // stage scores, each "k<i>" with score 10 * i
};

inline RawBytes Int32List(const std::vector<std::int32_t>& v) {
  RawBytes b;
  b.I32(static_cast<std::int32_t>(v.size()));
  for (auto x : v) b.I32(x);
  return b;
}

// Without the version word (as inside a replay file) when withHead is false.
inline RawBytes SaveBody(std::int32_t version, const SaveBlocks& blocks = {}) {
  RawBytes b;
  int members = 0;
  for (auto from : kMemberFrom) members += version >= from;
  b.I32(members);
  for (int i = 0; i < 40; ++i)
    if (version >= kMemberFrom[i]) b.I32(100 + i);
  int strings = 0;
  for (auto from : kStringFrom) strings += version >= from;
  b.I32(strings);
  for (int i = 0; i < 4; ++i)
    if (version >= kStringFrom[i]) b.Str("s" + std::to_string(i));
  b.I16(2024).I16(1).I16(5).I16(5).I16(9).I16(30).I16(7).I16(0);
  auto add = [&](const RawBytes& part) { b.Put(part.Get().data(), part.Size()); };
  if (version > 500) add(Int32List(blocks.carryFlags));
  b.I32(0);  // no carry-over records
  b.I32(blocks.scores);
  for (int i = 0; i < blocks.scores; ++i) {
    if (version >= 759) b.I32(4).I32(0).I32(0).I32(0).I32(10 * i).I32(2).Str("st").Str("k" + std::to_string(i));
    else b.I32(1).I32(10 * i).I32(1).Str("k" + std::to_string(i));
  }
  b.I32(0);  // per-stage list
  add(Int32List(blocks.stageClear));
  add(Int32List(blocks.commonVar));
  if (version > 914) add(Int32List(blocks.snapshot));
  return b;
}

inline RawBytes SaveFile(std::int32_t version, const SaveBlocks& blocks = {}) {
  RawBytes b;
  b.I32(version);
  auto body = SaveBody(version, blocks);
  b.Put(body.Get().data(), body.Size());
  return b;
}

// A game folder with user_data\story and user_data\challenge as the current folder, the System
// record and world map at their defaults, and a fixed clock.
class GameFolder {
 public:
  GameFolder() {
    m_Previous = std::filesystem::current_path();
    std::filesystem::create_directories(m_Dir.Path() / "user_data" / "story");
    std::filesystem::create_directories(m_Dir.Path() / "user_data" / "challenge");
    std::filesystem::create_directories(m_Dir.Path() / "user_data" / "rpl4");
    std::filesystem::current_path(m_Dir.Path());
    // Friday 2024-01-05 09:30:07.250
    SetLocalTimeSource([] { return SYSTEMTIME{2024, 1, 5, 5, 9, 30, 7, 250}; });
  }
  ~GameFolder() {
    SetLocalTimeSource({});
    std::filesystem::current_path(m_Previous);
  }
  const std::filesystem::path& Path() const { return m_Dir.Path(); }

 private:
  cTestWorld m_World;
  TempDir m_Dir;
  std::filesystem::path m_Previous;
};

}  // namespace saveraw
