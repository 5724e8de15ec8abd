// Database files written byte by byte (never through the record classes), and a game folder with
// data\database in it for the loader.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../support/raw_bytes.h"
#include "../support/test_world.h"
#include "app/app_state.h"
#include "app/message_box.h"
#include "app/report.h"
#include "records/record_file.h"
#include "records/records_state.h"

namespace dbraw {

// A record block of int32 members and strings.
inline RawBytes& Block(RawBytes& b, std::initializer_list<std::int32_t> members,
                       std::initializer_list<std::string> strings) {
  b.I32(static_cast<std::int32_t>(members.size()));
  for (std::int32_t m : members) b.I32(m);
  b.I32(static_cast<std::int32_t>(strings.size()));
  for (const std::string& s : strings) b.Str(s);
  return b;
}

struct Frame {
  std::int32_t picture, time, lock;
};

inline RawBytes& AnimeFrames(RawBytes& b, const std::vector<Frame>& frames) {
  b.I32(static_cast<std::int32_t>(frames.size()));
  for (const Frame& f : frames) Block(b, {f.picture, f.time, f.lock}, {});
  return b;
}

// cAnime: the name, from version 55 the 2 + 1 + 2 bytes of the editor's values, then the frames.
inline RawBytes& Anime(RawBytes& b, std::int32_t version, const std::string& name, const std::vector<Frame>& frames,
                       std::int16_t e1 = 0, std::int8_t e2 = 1, std::int16_t e3 = 0) {
  if (version >= 55) b.I32(3).I16(e1).I8(e2).I16(e3);
  else b.I32(0);
  b.I32(1).Str(name);
  return AnimeFrames(b, frames);
}

// cAnimeSet: name, the offsets (the flying one from 119), then its animations (one frame each).
inline RawBytes& AnimeSet(RawBytes& b, std::int32_t version, const std::vector<std::string>& animeNames,
                          std::int32_t inv = 4, std::int32_t blk = 8, std::int32_t fly = 0) {
  if (version >= 119) Block(b, {inv, blk, fly}, {"set"});
  else Block(b, {inv, blk}, {"set"});
  b.I32(static_cast<std::int32_t>(animeNames.size()));
  for (const std::string& n : animeNames) Anime(b, version, n, {{1, 1, 0}});
  return b;
}

// cEffect: name, extra (from 151), file, cell w/h, giant flag, frames.
inline RawBytes& Effect(RawBytes& b, std::int32_t version, std::int32_t extra, const std::vector<Frame>& frames,
                        std::int32_t cellW = 32, std::int32_t cellH = 32) {
  if (version >= 151) b.I32(4).I32(extra);
  else b.I32(3);
  b.I32(cellW).I32(cellH).I32(0);
  b.I32(2).Str("fx").Str("fx.bmp");
  b.I32(static_cast<std::int32_t>(frames.size()));
  for (const Frame& f : frames) Block(b, {f.picture, f.time}, {});
  return b;
}

// cCharaEffect / cScrEffect: kind and its five parameters as one member, the name.
inline RawBytes& KindEffect(RawBytes& b, std::int32_t kind, std::array<std::int32_t, 5> p) {
  b.I32(2).I32(kind);
  for (std::int32_t v : p) b.I32(v);
  return b.I32(1).Str("e");
}

// cSwordType: name, extra (151), two files, frames (8 members before 138, 10 from it).
inline RawBytes& SwordType(RawBytes& b, std::int32_t version, std::int32_t frames) {
  if (version >= 151) b.I32(1).I32(0);
  else b.I32(0);
  b.I32(3).Str("sword").Str("r.bmp").Str("l.bmp");
  b.I32(frames);
  for (std::int32_t i = 0; i < frames; ++i) {
    if (version >= 138) Block(b, {1, 2, 0, 1, 3, 4, 5, 6, 7, 8}, {});
    else Block(b, {1, 2, 3, 4, 5, 6, 7, 8}, {});
  }
  return b;
}

// A whole database file: version, count, then the entries the callback writes.
inline RawBytes File(std::int32_t version, std::int32_t count, const std::function<void(RawBytes&)>& entries = {}) {
  RawBytes b;
  b.I32(version).I32(count);
  if (entries) entries(b);
  return b;
}

}  // namespace dbraw

// The ten files' names in load order.
inline const char* const kDbFiles[10] = {"AnimeSet",    "Anime",     "Bmp_CharaExc", "SwordType", "Effect",
                                         "CharaEffect", "ScrEffect", "Picture",      "Sound",     "Bgm"};

// A game folder as the current directory, with data/database; report lines and boxes recorded.
class DbFolderTest : public ::testing::Test {
 protected:
  cTestWorld world;
  void SetUp() override {
    m_Previous = std::filesystem::current_path();
    std::filesystem::current_path(m_Dir.Path());
    std::filesystem::create_directories("data/database");
    SetMessageBoxHost(&m_Host);
    ASSERT_EQ(ReportOpen((m_Dir / "Report_Game.txt").c_str()), 1);
    SetReportHook([this](const std::string& line) { m_vReport.push_back(line); });
  }
  void TearDown() override {
    SetMessageBoxHost(nullptr);
    std::filesystem::current_path(m_Previous);
  }
  void Write(const char* name, const RawBytes& bytes) { bytes.WriteTo(std::string("data/database/") + name + ".dat"); }
  // Every file present and empty (count 0).
  void WriteAllEmpty() {
    for (const char* name : kDbFiles) Write(name, dbraw::File(996, 0));
  }

  TempDir m_Dir;
  std::filesystem::path m_Previous;
  cScriptedMessageBoxHost m_Host;
  std::vector<std::string> m_vReport;
};
