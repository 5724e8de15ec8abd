#include "game_builder.h"

#include <fstream>

#include "authoring.h"
#include "demo_stage.h"
#include "folder_writer.h"

#include "app/app_state.h"
#include "gamedata/chara_def.h"
#include "gamedata/common_palette.h"
#include "gamedata/database.h"
#include "gamedata/gamedata_state.h"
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

struct Picture {
  const char* name;
  int w, h;
};
// Every picture of the surface table that has a file; sheets are cut in 32-pixel cells.
constexpr Picture kPictures[] = {
    {"Debug", 64, 32},       {"Block", 224, 64},        {"Character1", 128, 64}, {"Character2", 128, 64},
    {"Character3", 128, 64}, {"Character4", 128, 64},   {"Character5", 128, 64}, {"Character6", 128, 64},
    {"Character7", 128, 64}, {"Character8", 128, 64},   {"Shot", 64, 32},        {"Item", 96, 32},
    {"Item_Mini", 32, 32},   {"Mark", 64, 64},          {"Loading", 640, 480},   {"Window", 96, 64},
    {"StatusWindow", 64, 32}, {"GameMode", 256, 224},    {"Accessory", 96, 64},   {"Symbol", 160, 16},
    {"Word", 160, 32},       {"WorldMapChip", 160, 32}, {"WorldEvent", 64, 32},  {"WorldBack", 640, 480},
    {"Title", 640, 480},
};

std::vector<std::uint8_t> Sheet(int w, int h, int seed) {
  std::vector<std::uint8_t> ix(static_cast<std::size_t>(w) * h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int cx = x % 32, cy = y % 32, cell = (x / 32) + (y / 32) * 7 + seed;
      const bool body = cx >= 4 && cx < 28 && cy >= 2 && cy < 30;
      if (body) ix[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint8_t>(16 + (cell * 23 + cy) % 190);
    }
  return ix;
}

// The full-screen pictures are opaque gradients.
std::vector<std::uint8_t> Backdrop(int w, int h, int seed) {
  std::vector<std::uint8_t> ix(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      ix[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint8_t>(1 + (x / 20 + y / 15 + seed) % 254);
  return ix;
}

cDatabase MakeDatabase() {
  cDatabase db;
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
  second.m_vStage.emplace_back();
  second.m_vStage.back().m_nKind = 2;
  cWorldMapArea& third = area(9, 5);
  third.m_vStage.push_back(node(3, "Stage 3"));
  third.m_vStage.back().m_nNeedVar = 5;
  third.m_vStage.back().m_nNeedOp = 2;
  third.m_vStage.back().m_nNeedValue = 3;
  third.m_vStage.back().m_nEntryValue = 0;
}

// The pictures drawn for what they show rather than cut from the generic sheet.
bool IsDrawnPicture(const std::string& name) {
  return name == "Word" || name == "Accessory" || name == "Window" || name == "StatusWindow" || name == "GameMode";
}

bool WritePictures(cBuilder& b) {
  const std::uint32_t* colors = DemoColors();
  // The palette picture: rows 0-7 the transparent colour, then the 256 colours in 16 x 16 cells.
  std::vector<std::uint8_t> pal(16 * 24, 0);
  for (int i = 0; i < 256; ++i) pal[static_cast<std::size_t>(8 + i / 16) * 16 + i % 16] = static_cast<std::uint8_t>(i);
  if (!b.Bytes("bmp/plt/Palette.bmp", MakeBmp8(16, 24, colors, pal))) return false;
  int seed = 0;
  for (const Picture& p : kPictures) {
    const bool full = p.w == 640;
    const auto index = full ? Backdrop(p.w, p.h, seed) : Sheet(p.w, p.h, seed);
    ++seed;
    if (IsDrawnPicture(p.name)) continue;
    if (!b.Bytes(std::string("bmp/") + p.name + ".bmp", MakeBmp8(p.w, p.h, colors, index))) return false;
  }
  // What play shows of the system pictures: captions, the menu cursor and gauges, the window boxes.
  const struct {
    const char* name;
    PICTURE picture;
  } drawn[] = {{"Word", MakeCaptionSheet()},
               {"Accessory", MakeAccessorySheet()},
               {"Window", MakeWindowPicture()},
               {"StatusWindow", MakeStatusWindowPicture()},
               {"GameMode", MakeTitleMenuPicture()}};
  for (const auto& d : drawn)
    if (!b.Bytes(std::string("bmp/") + d.name + ".bmp", MakeBmp8(d.picture.w, d.picture.h, colors, d.picture.ix)))
      return false;
  return b.Bytes(kBackHost, MakeBmp8(640, 480, colors, Backdrop(640, 480, seed)));
}

}  // namespace

const std::uint32_t* DemoColors() {
  static std::uint32_t colors[256];
  static bool made = false;
  if (!made) {
    colors[0] = 0xFF00FF;  // the transparent colour
    for (int i = 1; i < 256; ++i) {
      const int r = (i * 53) % 256, g = (i * 97 + 40) % 256, b = (i * 31 + 90) % 256;
      colors[i] = static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b);
    }
    colors[16] = 0x203040;
    SetSystemPictureColours(colors);
    made = true;
  }
  return colors;
}

std::vector<std::string> GameFolderFiles() {
  std::vector<std::string> files = {"System.ini"};
  for (const char* n : {"AnimeSet", "Anime", "Bmp_CharaExc", "SwordType", "Effect", "CharaEffect", "ScrEffect",
                        "Picture", "Sound", "Bgm"})
    files.push_back(std::string("data/database/") + n + ".dat");
  files.insert(files.end(), {"data/System.dat", "data/WorldMap.dat", "data/CommonPalette.cplt4", kStageHost,
                             "bmp/plt/Palette.bmp"});
  for (const Picture& p : kPictures) files.push_back(std::string("bmp/") + p.name + ".bmp");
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
  BuildStageRecord(recStageFile);
  BuildDemoMap(map);
  const bool ok = b.Text("System.ini", ini) && b.Database(db) && WriteSystem(b, db) &&
                  b.Record("data/WorldMap.dat", map) && b.Record("data/CommonPalette.cplt4", palette) &&
                  b.Record(kStageHost, recStageFile) && WritePictures(b) &&
                  b.Bytes(kSoundHost, MakeWav8(22050, 4410, 50)) && b.Bytes(kMusicHost, MakeMidi());
  nDataVersion = version;
  std::error_code ec;
  for (const char* folder : {"user_data", "data/work"}) fs::create_directories(dir / folder, ec);
  if (!ok) error = b.m_strError;
  return ok;
}

}  // namespace kxbuild
