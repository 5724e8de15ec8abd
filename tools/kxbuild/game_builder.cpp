#include "game_builder.h"

#include <fstream>

#include "art.h"
#include "authoring.h"
#include "canvas.h"
#include "demo_stage.h"
#include "folder_writer.h"

#include "app/app_state.h"
#include "gamedata/chara_def.h"
#include "gamedata/anime_rec.h"
#include "gamedata/common_palette.h"
#include "gamedata/database.h"
#include "gamedata/game_records.h"
#include "gamedata/stage_data.h"
#include "gamedata/system_data.h"
#include "gamedata/world_map.h"
#include "records/record_file.h"
#include "records/records_state.h"

namespace kxbuild {
namespace fs = std::filesystem;

namespace {

// The one sound every sound slot plays, and the music the front end asks for first.
constexpr const char* kSoundFile = "sound\\Demo.wav";
constexpr const char* kSoundHost = "sound/Demo.wav";
constexpr const char* kMusicHost = "bgm/Title.mid";
constexpr const char* kStageHost = "data/stg4/Stage1.stg4_001";
// A newer numbered file of the same stage, played in its place.
constexpr const char* kQuestionStageHost = "data/stg4/Stage1.stg4_002";
// The stage as the map's nodes name it: the newest numbered file of that name is played.
constexpr const char* kStageFile = "data\\stg4\\Stage1.stg4";
// The stage's background layer.
constexpr const char* kBackFile = "bmp\\Back.bmp";
constexpr const char* kBackHost = "bmp/Back.bmp";

// Every picture of the surface table that has a file.
constexpr const char* kPictures[] = {
    "Debug",        "Block",      "Character1",   "Character2", "Character3", "Character4", "Character5",
    "Character6",   "Character7", "Character8",   "Shot",       "Item",       "Item_Mini",  "Mark",
    "Loading",      "Window",     "StatusWindow", "GameMode",   "Accessory",  "Symbol",     "Word",
    "WorldMapChip", "WorldEvent", "WorldBack",    "Title",
};

// The picture of the surface table's file `name`.
PICTURE SystemPicture(const std::string& name) {
  if (name == "Debug") return MakeDebugSheet();
  if (name == "Block") return MakeBlockSheet();
  if (name == "Character1") return MakeCharacterSheet();
  if (name.starts_with("Character")) return MakeNightCharacterSheet();
  if (name == "Shot") return MakeShotSheet();
  if (name == "Item") return MakeItemSheet();
  if (name == "Item_Mini") return MakeItemMiniSheet();
  if (name == "Mark") return MakeMarkSheet();
  if (name == "Loading") return MakeLoadingPicture();
  if (name == "Window") return MakeWindowPicture();
  if (name == "StatusWindow") return MakeStatusWindowPicture();
  if (name == "GameMode") return MakeTitleMenuPicture();
  if (name == "Accessory") return MakeAccessorySheet();
  if (name == "Symbol") return MakeSymbolSheet();
  if (name == "Word") return MakeCaptionSheet();
  if (name == "WorldMapChip") return MakeWorldMapChips();
  if (name == "WorldEvent") return MakeWorldEvents();
  if (name == "WorldBack") return MakeWorldBack();
  return MakeTitlePicture("DEMO");
}

// The stage's one background: the sky with the hills and trees in front.
PICTURE MakeMeadowBack() {
  cCanvas c(640, 480, 0);
  for (const char* layer : {"Sky", "Hills", "Trees"}) c.Paste(0, 0, MakeBackdrop(layer));
  return c.Take();
}

}  // namespace

void AddCastAnimations(cDatabase& db) {
  // One set for the whole cast, whose sheet rows all keep the same columns: standing, two walking
  // frames, and two flying frames. Offsets are 0, as every row draws its own blocks and guards.
  cAnimeSet& set = db.m_vAnimeSet.at(0);
  set.m_strName = "Cast";
  set.m_nInvincibleOffset = set.m_nBlockCharaOffset = set.m_nFlyingOffset = 0;
  const struct {
    const char* name;
    std::vector<std::pair<int, int>> frames;  // column, tenths of a second
  } anims[] = {{"Stand", {{kStandColumn, 1}}},
               {"Walk", {{kWalkColumn, 2}, {kWalkColumn + 1, 2}}},
               {"Fly", {{kFlyColumn, 2}, {kFlyColumn + 1, 2}}},
               {"Fly on", {{kFlyColumn, 1}, {kFlyColumn + 1, 1}}}};
  set.m_vAnime.resize(std::size(anims));
  for (std::size_t i = 0; i < std::size(anims); ++i) {
    cAnime& a = set.m_vAnime[i];
    a.m_strName = anims[i].name;
    a.m_vFrame.resize(anims[i].frames.size());
    for (std::size_t f = 0; f < a.m_vFrame.size(); ++f) {
      a.m_vFrame[f].m_nPicture = anims[i].frames[f].first;
      a.m_vFrame[f].m_nTime = anims[i].frames[f].second;
    }
  }
}

namespace {

cDatabase MakeDatabase() {
  cDatabase db;
  AddCastAnimations(db);
  db.m_vSound.resize(2);
  db.m_vSound[1].m_strName = "Demo";
  db.m_vSound[1].m_strFile = kSoundFile;
  return db;
}

bool WriteSystem(cBuilder& b, const cDatabase& db) {
  cSystemData system(db);
  system.m_strTitle = "Demo";
  system.m_nStageCount = 1;
  system.m_bPauseKey = 1;
  system.m_bMapShowLives = 1;
  system.m_bStoryMapInfo = 1;
  for (std::string& file : system.m_vSoundFile) file = kSoundFile;
  return b.Record("data/System.dat", system);
}

// The story's map: a field crossed by a wall, with a node open from the start, one that stays a wall
// until the first is cleared, and one that opens while common variable 5 is at least 3.
void BuildDemoMap(cWorldMap& map) {
  BuildMapField(map);
  auto node = [](int stageNo, const char* title) { return MapNode(stageNo, title, kStageFile); };
  auto area = [&map](int x, int y) -> cWorldMapArea& { return AddMapArea(map, x, y); };
  area(11, 7).m_vStage.push_back(node(1, "Stage 1"));
  cWorldMapArea& second = area(13, 7);
  second.m_vStage.push_back(node(2, "Stage 2"));
  second.m_vStage.back().m_nNeedStage = 1;
  second.m_vStage.push_back(MapWall(1));
  cWorldMapArea& third = area(9, 5);
  third.m_vStage.push_back(node(3, "Stage 3"));
  third.m_vStage.back().m_nNeedVar = 5;
  third.m_vStage.back().m_nNeedOp = 2;
  third.m_vStage.back().m_nNeedValue = 3;
  third.m_vStage.back().m_nEntryValue = 0;
}

bool WritePictures(cBuilder& b) {
  const std::uint32_t* colors = DemoColors();
  // The palette picture: rows 0-7 the transparent colour, then the 256 colours in 16 x 16 cells.
  std::vector<std::uint8_t> pal(16 * 24, 0);
  for (int i = 0; i < 256; ++i) pal[static_cast<std::size_t>(8 + i / 16) * 16 + i % 16] = static_cast<std::uint8_t>(i);
  if (!b.Bytes("bmp/plt/Palette.bmp", MakeBmp8(16, 24, colors, pal))) return false;
  for (const char* name : kPictures) {
    const PICTURE p = SystemPicture(name);
    if (!b.Bytes(std::string("bmp/") + name + ".bmp", MakeBmp8(p.w, p.h, colors, p.ix))) return false;
  }
  const PICTURE back = MakeMeadowBack();
  return b.Bytes(kBackHost, MakeBmp8(back.w, back.h, colors, back.ix));
}

}  // namespace

std::vector<std::string> GameFolderFiles() {
  std::vector<std::string> files = {"System.ini"};
  for (const char* n : {"AnimeSet", "Anime", "Bmp_CharaExc", "SwordType", "Effect", "CharaEffect", "ScrEffect",
                        "Picture", "Sound", "Bgm"})
    files.push_back(std::string("data/database/") + n + ".dat");
  files.insert(files.end(),
               {"data/System.dat", "data/WorldMap.dat", "data/CommonPalette.cplt4", kStageHost, "bmp/plt/Palette.bmp"});
  for (const char* name : kPictures) files.push_back(std::string("bmp/") + name + ".bmp");
  files.insert(files.end(), {kBackHost, kSoundHost, kMusicHost});
  return files;
}

namespace {

// One stage with its player character placed, so that it can be started directly.
void BuildStageRecord(cStageData& stage) {
  stage.Init();
  stage.m_strName = "Stage1";
  stage.m_nWidth = kStageWidth;
  stage.m_nHeight = kStageHeight;
  // The world's extent along each axis is 640 pixels more than the value stored here: the stage's
  // size in pixels goes there.
  stage.m_nViewExtraX = kStageWidth * 32;
  stage.m_nViewExtraY = kStageHeight * 32;
  // One background layer with a picture, behind everything.
  stage.m_vBgLayer.front().m_bFill = 0;
  stage.m_vBgLayer.front().m_strPicture = kBackFile;
  BuildDemoStage(stage);
}

}  // namespace

bool WriteQuestionStage(const fs::path& dir, std::string& error) {
  const std::int32_t version = nDataVersion;
  nDataVersion = 996;
  const cDatabase db = MakeDatabase();
  const cFolderRefs refs(db);
  cStageData stage;
  BuildStageRecord(stage);
  AddQuestion(stage);
  cBuilder b(dir);
  const bool ok = b.Record(kQuestionStageHost, stage);
  nDataVersion = version;
  if (!ok) error = b.m_strError;
  return ok;
}

bool BuildGameFolder(const fs::path& dir, std::string& error) {
  // The files carry the data version the player writes.
  const std::int32_t version = nDataVersion;
  nDataVersion = 996;
  cBuilder b(dir);
  cDatabase db = MakeDatabase();
  const cFolderRefs refs(db);
  // A window of the picture's own size and colours the desktop always has.
  const std::string ini = "Direct3D=1\r\nWindowMode=1\r\nBpp=32\r\nVSync=1\r\nShowFps=0\r\nExit\r\n";
  cWorldMap map;
  cCommonPalette palette;
  BuildStageRecord(GameRecords().recStageFile);
  BuildDemoMap(map);
  const bool ok = b.Text("System.ini", ini) && b.Database(db) && WriteSystem(b, db) &&
                  b.Record("data/WorldMap.dat", map) && b.Record("data/CommonPalette.cplt4", palette) &&
                  b.Record(kStageHost, GameRecords().recStageFile) && WritePictures(b) &&
                  b.Bytes(kSoundHost, MakeWav8(22050, 4410, 50)) && b.Bytes(kMusicHost, MakeMidi());
  nDataVersion = version;
  std::error_code ec;
  for (const char* folder : {"user_data", "data/work"}) fs::create_directories(dir / folder, ec);
  if (!ok) error = b.m_strError;
  return ok;
}

}  // namespace kxbuild
