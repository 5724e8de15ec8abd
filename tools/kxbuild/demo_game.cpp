#include "demo_game.h"

#include <string>
#include <vector>

#include "art.h"
#include "authoring.h"
#include "folder_writer.h"
#include "game_builder.h"

#include "gamedata/common_palette.h"
#include "gamedata/database.h"
#include "gamedata/effect_rec.h"
#include "gamedata/gamedata_state.h"
#include "gamedata/stage_data.h"
#include "gamedata/system_data.h"
#include "gamedata/world_map.h"
#include "records/records_state.h"

namespace kxbuild {

namespace {

// The music list: entry 0 is none; the six menu slots each have their own tune, in both formats.
struct TUNE {
  const char* name;
  const char* file;  // game-relative, '\' separated
  std::vector<std::uint8_t> notes;
  int program;
};
const std::vector<TUNE>& Tunes() {
  static const std::vector<TUNE> tunes = {
      {"Title", "bgm\\Title.mid", {60, 64, 67, 72, 67, 64, 60, 55}, 0},
      {"Map", "bgm\\Map.ogg", {62, 65, 69, 74, 69, 65}, 0},
      {"Menu", "bgm\\Menu.mid", {67, 71, 74, 71}, 11},
      {"Select", "bgm\\Select.ogg", {64, 67, 71, 67}, 0},
      {"Replays", "bgm\\Replays.mid", {57, 60, 64, 60}, 46},
      {"Options", "bgm\\Options.ogg", {60, 62, 64, 65, 67}, 0},
      {"Field", "bgm\\Field.mid", {55, 59, 62, 67, 62, 59, 55, 50}, 73},
      {"Boss", "bgm\\Boss.ogg", {45, 48, 45, 51, 45, 48, 44, 43}, 0},
  };
  return tunes;
}

std::string HostPath(std::string file) {
  for (char& c : file)
    if (c == '\\') c = '/';
  return file;
}

// The period in samples at 22,050 Hz of a MIDI note.
int NotePeriod(int note) {
  static const int base[12] = {337, 318, 300, 283, 267, 252, 238, 225, 212, 200, 189, 178};  // octave of note 60
  const int octave = note / 12 - 5;
  const int p = base[note % 12];
  return octave >= 0 ? p >> octave : p << -octave;
}

bool WriteMusic(cBuilder& b) {
  for (const TUNE& t : Tunes()) {
    const std::string file = HostPath(t.file);
    if (file.ends_with(".mid")) {
      if (!b.Bytes(file, MakeMidiTune(t.notes, t.program))) return false;
    } else {
      std::vector<int> periods;
      for (std::uint8_t n : t.notes) periods.push_back(NotePeriod(n));
      if (!b.Bytes(file, MakeOgg(periods, 5512))) return false;
    }
  }
  return true;
}

// System sounds 0 to 17 and the stages' own: square waves of different pitch and length.
constexpr int kSystemSounds = 18;
std::string SystemSoundFile(int i) { return "sound\\Sys" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".wav"; }
const char* const kStageSounds[] = {"sound\\Chime.wav", "sound\\Shot.wav", "sound\\Roar.wav"};

bool WriteSounds(cBuilder& b) {
  for (int i = 0; i < kSystemSounds; ++i)
    if (!b.Bytes(HostPath(SystemSoundFile(i)), MakeWav8(22050, 1800 + 200 * i, 20 + 4 * i))) return false;
  const int periods[] = {12, 60, 140};
  for (int i = 0; i < 3; ++i)
    if (!b.Bytes(HostPath(kStageSounds[i]), MakeWav8(22050, 3300, periods[i]))) return false;
  return true;
}

template <class T>
void SetEffect(T& effect, const char* name, int kind, const auto& params) {
  effect.m_strName = name;
  effect.m_nKind = kind;
  for (int i = 0; i < 5; ++i) effect.m_nParam[static_cast<std::size_t>(i)] = params[static_cast<std::size_t>(kind * 5 + i)].m_sDefault;
}

cDatabase MakeDemoDatabase() {
  cDatabase db;
  AddCastAnimations(db);
  // Sound 1 is the small folder's; 2 to 4 the stages'.
  db.m_vSound.resize(5);
  db.m_vSound[1].m_strName = "Demo";
  db.m_vSound[1].m_strFile = "sound\\Demo.wav";
  const char* const names[] = {"Chime", "Shot", "Roar"};
  for (int i = 0; i < 3; ++i) {
    db.m_vSound[static_cast<std::size_t>(2 + i)].m_strName = names[i];
    db.m_vSound[static_cast<std::size_t>(2 + i)].m_strFile = kStageSounds[i];
  }
  db.m_vBgm.resize(Tunes().size() + 1);
  for (std::size_t i = 0; i < Tunes().size(); ++i) {
    db.m_vBgm[i + 1].m_strName = Tunes()[i].name;
    db.m_vBgm[i + 1].m_strFile = Tunes()[i].file;
    db.m_vBgm[i + 1].m_nVolume = 100;
  }
  db.m_vPicture.resize(2);
  db.m_vPicture[1].m_strName = "Gate";
  db.m_vPicture[1].m_strFile = "bmp\\Gate.bmp";
  SetEffect(db.m_vCharaEffect[1], "Flash", 1, CharaEffectParams);
  SetEffect(db.m_vScrEffect[1], "Shake", 2, ScrEffectParams);
  return db;
}

bool WriteDemoSystem(cBuilder& b, const cDatabase& db) {
  cSystemData system(db);
  system.m_strTitle = kDemoTitle;
  SetEnglishTexts(system);
  system.m_bPauseKey = 1;
  system.m_bMapShowLives = 1;
  system.m_bStoryMapInfo = 1;
  system.m_nStageCount = 2;  // challenge worlds
  // Every title item shows; the story has three lives, so a death and a retry mean something.
  for (cCmd& item : system.m_vTitleCmd) item.m_bEnabled = 1;
  system.m_vStartLives.assign({3, 5, 5, 99});
  system.m_vNoLivesLimit.assign({0, 0, 1, 1});
  // Rankings in story, challenge and free play (the replay mode keeps none), every kind in challenge.
  for (int m = 0; m < 3; ++m) {
    system.m_vRanking.At(m).m_bEnabled = 1;
    system.m_vRanking.At(m).m_vFlag.assign(5, m == 1 ? 1 : 0);
    system.m_vRanking.At(m).m_vFlag.At(0) = 1;
  }
  system.m_bReplayRecord = 1;
  system.m_bReplayKeySave = 1;  // F1 and F2 save the replays of this play and the last
  for (int i = 0; i < kSystemSounds; ++i) system.m_vSoundFile.At(i) = SystemSoundFile(i);
  for (int slot = 0; slot < 6; ++slot) {
    system.m_vFrontBgm.At(slot) = slot + 1;
    system.m_vFrontBgmFlag.At(slot) = 1;
  }
  return b.Record("data/System.dat", system);
}

// The story's map: the small folder's field and its first two nodes, a third that opens when the
// first stage's question is answered "through the grotto", and the keep beyond the second, whose
// clear returns to the title.
bool WriteMap(cBuilder& b) {
  cWorldMap map;
  BuildMapField(map);
  const auto node = MapNode;
  auto area = [&map](int x, int y) -> cWorldMapArea& { return AddMapArea(map, x, y); };
  area(11, 7).m_vStage.push_back(node(1, "Meadow", "data\\stg4\\Stage1.stg4"));
  cWorldMapArea& fortress = area(13, 7);
  fortress.m_vStage.push_back(node(2, "Fortress", "data\\stg4\\Fortress.stg4"));
  fortress.m_vStage.back().m_nNeedStage = 1;
  fortress.m_vStage.emplace_back();
  fortress.m_vStage.back().m_nKind = 2;
  cWorldMapArea& grotto = area(9, 5);
  grotto.m_vStage.push_back(node(3, "Grotto", "data\\stg4\\Grotto.stg4"));
  grotto.m_vStage.back().m_nNeedVar = kDemoPathVar;
  grotto.m_vStage.back().m_nNeedOp = 2;
  grotto.m_vStage.back().m_nNeedValue = kDemoGrottoValue;
  cWorldMapArea& keep = area(15, 7);
  keep.m_vStage.push_back(node(4, "Keep", "data\\stg4\\Keep.stg4"));
  keep.m_vStage.back().m_nNeedStage = 2;
  keep.m_vStage.back().m_nClearAction = 2;
  keep.m_vStage.emplace_back();
  keep.m_vStage.back().m_nKind = 2;
  return b.Record("data/WorldMap.dat", map);
}

bool WriteStage(cBuilder& b, const std::string& name, void (*build)(cStageData&)) {
  recStageFile.Init();
  build(recStageFile);
  return b.Record("data/stg4/" + name + ".stg4_001", recStageFile);
}

bool WriteStages(cBuilder& b) {
  if (!WriteStage(b, "Stage1", BuildMeadow) || !WriteStage(b, "Fortress", BuildFortress) ||
      !WriteStage(b, "Grotto", BuildGrotto) || !WriteStage(b, "Keep", BuildKeep))
    return false;
  const int parts[][2] = {{1, 1}, {1, 2}, {2, 1}};
  for (const auto& [world, part] : parts) {
    recStageFile.Init();
    BuildChallenge(recStageFile, world, part);
    if (!b.Record("data/stg4/c0" + std::to_string(world) + "-" + std::to_string(part) + ".stg4_001", recStageFile))
      return false;
  }
  return true;
}

}  // namespace

bool BuildDemoGame(const std::filesystem::path& dir, std::string& error) {
  if (!BuildGameFolder(dir, error)) return false;
  const std::int32_t version = nDataVersion;
  nDataVersion = 996;
  cBuilder b(dir);
  cDatabase db = MakeDemoDatabase();
  const cFolderRefs refs(db);
  const PICTURE title = MakeTitlePicture(kDemoTitle);
  const PICTURE gate = MakeSignPicture("FORTRESS");
  const PICTURE chips = MakeWorldMapChips();
  // The small folder's window settings, and the player's own dialogs in English.
  const std::string ini = "Direct3D=1\r\nWindowMode=1\r\nBpp=32\r\nVSync=1\r\nShowFps=0\r\nEnglish=1\r\nExit\r\n";
  const bool ok = b.Text("System.ini", ini) && b.Database(db) && WriteDemoSystem(b, db) && WriteMap(b) && WriteStages(b) && WriteMusic(b) &&
                  WriteSounds(b) && b.Bytes("bmp/Title.bmp", MakeBmp8(title.w, title.h, DemoColors(), title.ix)) &&
                  b.Bytes("bmp/Gate.bmp", MakeBmp8(gate.w, gate.h, DemoColors(), gate.ix)) &&
                  b.Bytes("bmp/WorldMapChip.bmp", MakeBmp8(chips.w, chips.h, DemoColors(), chips.ix));
  nDataVersion = version;
  if (!ok) error = b.m_strError;
  return ok;
}

}  // namespace kxbuild
