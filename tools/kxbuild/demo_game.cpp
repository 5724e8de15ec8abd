#include "demo_game.h"

#include <string>
#include <vector>

#include "art.h"
#include "art_palette.h"
#include "demo_music.h"
#include "authoring.h"
#include "folder_writer.h"
#include "game_builder.h"

#include "gamedata/common_palette.h"
#include "gamedata/database.h"
#include "gamedata/anime_rec.h"
#include "gamedata/effect_rec.h"
#include "gamedata/picture_rec.h"
#include "gamedata/game_records.h"
#include "gamedata/ranking_data.h"
#include "gamedata/stage_data.h"
#include "gamedata/system_data.h"
#include "gamedata/world_map.h"
#include "records/records_state.h"

namespace kxbuild {

namespace {

std::string HostPath(std::string file) {
  for (char& c : file)
    if (c == '\\') c = '/';
  return file;
}

// The music list: entry 0 is none; each front-end slot and each stage has its own tune, some in
// MIDI and some in OGG.
bool WriteMusic(cBuilder& b) {
  for (const SONG& song : DemoSongs()) {
    const std::string file = HostPath(song.file);
    if (!b.Bytes(file, file.ends_with(".mid") ? ComposeMidi(song) : ComposeOgg(song))) return false;
  }
  return true;
}

// System sounds 0 to 17 and the stages' own, each telling its event apart.
constexpr int kSystemSounds = 18;
std::string SystemSoundFile(int i) {
  return "sound\\Sys" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".wav";
}
const struct {
  const char* name;
  const char* file;
  SFX sfx;
} kStageSounds[] = {{"Chime", "sound\\Chime.wav", SFX::Chime},
                    {"Shot", "sound\\Shot.wav", SFX::Shot},
                    {"Roar", "sound\\Roar.wav", SFX::Roar},
                    {"Jump", "sound\\Jump.wav", SFX::Jump}};

bool WriteSounds(cBuilder& b) {
  for (int i = 0; i < kSystemSounds; ++i)
    if (!b.Bytes(HostPath(SystemSoundFile(i)), SystemSoundWav(i))) return false;
  for (const auto& s : kStageSounds)
    if (!b.Bytes(HostPath(s.file), StageSoundWav(s.sfx))) return false;
  return true;
}

template <class T>
void SetEffect(T& effect, const char* name, int kind, const auto& params) {
  effect.m_strName = name;
  effect.m_nKind = kind;
  for (int i = 0; i < 5; ++i)
    effect.m_nParam[static_cast<std::size_t>(i)] = params[static_cast<std::size_t>(kind * 5 + i)].m_sDefault;
}

}  // namespace

cDatabase MakeDemoDatabase() {
  cDatabase db;
  AddCastAnimations(db);
  // A fallen character, standing, moving or falling, steps once through the fall its sheet row
  // draws: the hit's flash, the slump, then lying. A base animation starts over after its last
  // frame, so the lying frame lasts longer than any stage.
  db.m_vAnimeSet.resize(kDemoAnimeSetFallen + 1);
  db.m_vAnimeSet[kDemoAnimeSetFallen] = db.m_vAnimeSet[kDemoAnimeSetCast];
  db.m_vAnimeSet[kDemoAnimeSetFallen].m_strName = "Fallen";
  for (cAnime& a : db.m_vAnimeSet[kDemoAnimeSetFallen].m_vAnime) {
    a.m_vFrame.resize(3);
    const int fall[3][2] = {{kStaggerColumn, 4}, {kSlumpColumn, 3}, {kLyingColumn, 6000}};
    for (std::size_t f = 0; f < 3; ++f) {
      a.m_vFrame[f].m_nPicture = fall[f][0];
      a.m_vFrame[f].m_nTime = fall[f][1];
    }
  }
  // Sound 1 is the small folder's; from kDemoSoundChime on the stages'.
  db.m_vSound.resize(kDemoSoundChime + std::size(kStageSounds));
  db.m_vSound[1].m_strName = "Demo";
  db.m_vSound[1].m_strFile = "sound\\Demo.wav";
  for (std::size_t i = 0; i < std::size(kStageSounds); ++i) {
    db.m_vSound[kDemoSoundChime + i].m_strName = kStageSounds[i].name;
    db.m_vSound[kDemoSoundChime + i].m_strFile = kStageSounds[i].file;
  }
  const std::vector<SONG>& songs = DemoSongs();
  db.m_vBgm.resize(songs.size() + 1);
  for (std::size_t i = 0; i < songs.size(); ++i) {
    db.m_vBgm[i + 1].m_strName = songs[i].name;
    db.m_vBgm[i + 1].m_strFile = songs[i].file;
    db.m_vBgm[i + 1].m_nVolume = 100;
  }
  // The poses flows lead into: a jump, an attack and being hurt (frame columns of every sheet row).
  // A pose only leads into its command, and is skipped whole when nothing timed comes before that
  // command in its flow; the hurt pose starts its flow (a short wait when a shot hits), so its frame
  // is locked: it then shows from the wait's start and holds through it.
  const struct {
    const char* name;
    int column, tenths, lock;
  } poses[] = {{"Jump", kJumpColumn, 4, 0}, {"Attack", kAttackColumn, 2, 0}, {"Hurt", kHurtColumn, 4, 1}};
  db.m_vAnime.resize(kDemoAnimeHurt + 1);
  for (const auto& pose : poses) {
    cAnime& a = db.m_vAnime[static_cast<std::size_t>(&pose - poses + kDemoAnimeJump)];
    a.m_strName = pose.name;
    a.m_vFrame.resize(1);
    a.m_vFrame[0].m_nPicture = pose.column;
    a.m_vFrame[0].m_nTime = pose.tenths;
    a.m_vFrame[0].m_bLock = pose.lock;
  }
  // The spark where a character is hit: four frames of 32 x 32.
  cEffect& spark = db.m_vEffect.at(kDemoEffectSpark);
  spark.m_strName = "Spark";
  spark.m_strFile = "bmp\\Spark.bmp";
  spark.m_nCellW = spark.m_nCellH = 32;
  spark.m_vFrame.resize(4);
  for (int f = 0; f < 4; ++f) {
    spark.m_vFrame[static_cast<std::size_t>(f)].m_nPicture = f;
    spark.m_vFrame[static_cast<std::size_t>(f)].m_nTime = 1;
  }
  // The knight's sword: three frames of a swing in front of him.
  cSwordType& sword = db.m_vSwordType.at(0);
  sword.m_strName = "Sword";
  sword.m_strFileLeft = "bmp\\SwordL.bmp";
  sword.m_strFileRight = "bmp\\SwordR.bmp";
  sword.m_vFrame.resize(3);
  for (int f = 0; f < 3; ++f) {
    cSwordFrame& frame = sword.m_vFrame[static_cast<std::size_t>(f)];
    frame.m_bFlipOffsetX = 1;
    frame.m_nPlace = 0;
    frame.m_nSrcX = 32 * f;
    frame.m_nWidth = frame.m_nHeight = 32;
    frame.m_nTime = 1;
  }
  db.m_vPicture.resize(2);
  db.m_vPicture[1].m_strName = "Gate";
  db.m_vPicture[1].m_strFile = "bmp\\Gate.bmp";
  db.m_vCharaEffect.resize(kDemoCharaBlink + 1);
  // A pick-up's flash: the hero's picture pulled nearly all the way to white, and back in three
  // tenths of a second.
  cCharaEffect& flash = db.m_vCharaEffect[kDemoCharaFlash];
  SetEffect(flash, "Flash", 13, CharaEffectParams);
  flash.m_nParam[0] = 3;
  flash.m_nParam[1] = 4;
  flash.m_nParam[2] = 1;
  flash.m_nParam[3] = P_CLOUD;
  // On and off every four frames for as long as the hero is spared.
  cCharaEffect& blink = db.m_vCharaEffect[kDemoCharaBlink];
  SetEffect(blink, "Blink", 6, CharaEffectParams);
  blink.m_nParam[0] = kDemoMercyFrames / 6;
  blink.m_nParam[1] = 4;
  SetEffect(db.m_vScrEffect[1], "Shake", 2, ScrEffectParams);
  return db;
}

namespace {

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
  // A death in the story keeps the common variables: the guide's answer stands, and he does not ask
  // again on the retry.
  system.m_bStoryRestoreVars = 0;
  // The pause menu of a story stage cleared before offers RETRY and BACK TO THE MAP, and that of a
  // challenge world cleared before RETRY (the nodes let a cleared stage be played again).
  system.m_bStoryRetryMenu = system.m_bStoryMapMenu = system.m_bChallengeRetryMenu = 1;
  // The status bar shows what a stage counts: its score (coins and foes), labelled, then the hero's
  // HP and the lives left by their icons. The running total of a world's parts and the SP gauge
  // (nobody in the demo has SP) are not shown.
  enum : int { HUD_TOTAL, HUD_SCORE, HUD_HP, HUD_SP, HUD_LIVES };
  system.m_vHudItem.At(HUD_TOTAL).m_bShow = 0;
  system.m_vHudItem.At(HUD_SP).m_bShow = 0;
  system.m_vHudItem.At(HUD_SCORE).m_bIcon = 0;
  system.m_vHudItem.At(HUD_SCORE).m_nDigits = 5;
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
// clear returns to the title. The fortress and the keep stand behind shut gates (walls) until the
// stage before each is cleared.
bool WriteMap(cBuilder& b) {
  cWorldMap map;
  // Wider than the screen: the view follows the walker, so the far nodes show field to their right,
  // not the colour beyond the map's edge.
  map.m_nWidth = 1 << map.m_nPitch_Shift;
  // Above the top row (a node near it scrolls the view past it) the field's own colour.
  map.m_nBackColor = P_FIELD;
  BuildMapField(map);
  // A node's title shows in the 16-pixel font in a box as wide as the title: a blank at each end
  // keeps its letters off the box's borders. Every stage can be played again once cleared (Z on its
  // node asks first), and its pause menu then offers RETRY and BACK TO THE MAP.
  const auto node = [](int stageNo, const std::string& title, const char* file) {
    cWorldMapStage s = MapNode(stageNo, SymbolLetters(" " + title + " ").c_str(), file);
    s.m_bReplayable = 1;
    return s;
  };
  auto area = [&map](int x, int y) -> cWorldMapArea& { return AddMapArea(map, x, y); };
  area(11, 7).m_vStage.push_back(node(1, "MEADOW", "data\\stg4\\Stage1.stg4"));
  cWorldMapArea& fortress = area(13, 7);
  fortress.m_vStage.push_back(node(2, "FORTRESS", "data\\stg4\\Fortress.stg4"));
  fortress.m_vStage.back().m_nNeedStage = 1;
  fortress.m_vStage.push_back(MapWall(1));
  cWorldMapArea& grotto = area(9, 5);
  grotto.m_vStage.push_back(node(3, "GROTTO", "data\\stg4\\Grotto.stg4"));
  grotto.m_vStage.back().m_nNeedVar = kDemoPathVar;
  grotto.m_vStage.back().m_nNeedOp = 2;
  grotto.m_vStage.back().m_nNeedValue = kDemoGrottoValue;
  cWorldMapArea& keep = area(15, 7);
  keep.m_vStage.push_back(node(4, "KEEP", "data\\stg4\\Keep.stg4"));
  keep.m_vStage.back().m_nNeedStage = 2;
  keep.m_vStage.back().m_nClearAction = 2;
  keep.m_vStage.push_back(MapWall(2));
  return b.Record("data/WorldMap.dat", map);
}

// The stages' background layers, the hit spark and the sword.
bool WriteStagePictures(cBuilder& b) {
  auto write = [&b](const std::string& name, const PICTURE& p) {
    return b.Bytes("bmp/" + name + ".bmp", MakeBmp8(p.w, p.h, DemoColors(), p.ix));
  };
  for (const char* layer : {"Sky", "Hills", "Trees", "Dusk", "Towers", "Cave", "Crystals", "Hall", "Pillars"})
    if (!write(layer, MakeBackdrop(layer))) return false;
  return write("Spark", MakeSparkSheet()) && write("SwordL", MakeSwordSheet(false)) &&
         write("SwordR", MakeSwordSheet(true));
}

// The ranking tables the game starts with. A fresh table is twenty empty rows, and the ranking
// panel after a clear always has room for all twenty: a first clear alone in it reads as an empty
// box. As on an arcade machine, every story stage and challenge world starts with ten made-up
// score results instead, from a coin under the largest score a clear can reach (every coin, gem
// and foe of the stage, or of the world's parts together) down to what nearly any clear beats: a
// clear that takes everything beats them all, and most clears rank among names. A table is written
// only where there is none yet: a player's own results are never replaced.
bool WriteRankings(cBuilder& b, const std::filesystem::path& dir) {
  const char* const names[] = {"KAI", "RIN", "MEI", "SAM", "ANN", "LEO", "IDA", "TOM", "EVA", "MAX"};
  // The largest scores: the meadow 1100, the grotto 1200, the fortress 900, the keep 5100, challenge
  // world 1 1400 (600 and 800) and world 2 800.
  const struct {
    const char* file;
    int top;
  } tables[] = {{"user_data/story/Stage1.rkg", 1000},  {"user_data/story/Grotto.rkg", 1100},
                {"user_data/story/Fortress.rkg", 800}, {"user_data/story/Keep.rkg", 5000},
                {"user_data/challenge/c01.rkg", 1300}, {"user_data/challenge/c02.rkg", 700}};
  for (const auto& t : tables) {
    if (std::filesystem::exists(dir / t.file)) continue;
    cRankingData set;
    const auto n = static_cast<int>(std::size(names));
    const int first = static_cast<int>(&t - tables);
    for (int row = 0; row < n; ++row)
      set.m_vRanking.At(0).Insert(names[(first + row) % n], (t.top - row * t.top / n) / 50 * 50);
    if (!b.Record(t.file, set)) return false;
  }
  return true;
}

bool WriteStage(cBuilder& b, const std::string& name, void (*build)(cStageData&)) {
  GameRecords().recStageFile.Init();
  build(GameRecords().recStageFile);
  return b.Record("data/stg4/" + name + ".stg4_001", GameRecords().recStageFile);
}

bool WriteStages(cBuilder& b) {
  if (!WriteStage(b, "Stage1", BuildMeadow) || !WriteStage(b, "Fortress", BuildFortress) ||
      !WriteStage(b, "Grotto", BuildGrotto) || !WriteStage(b, "Keep", BuildKeep))
    return false;
  const int parts[][2] = {{1, 1}, {1, 2}, {2, 1}};
  for (const auto& [world, part] : parts) {
    GameRecords().recStageFile.Init();
    BuildChallenge(GameRecords().recStageFile, world, part);
    if (!b.Record("data/stg4/c0" + std::to_string(world) + "-" + std::to_string(part) + ".stg4_001",
                  GameRecords().recStageFile))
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
  const bool ok = b.Text("System.ini", ini) && b.Database(db) && WriteDemoSystem(b, db) && WriteMap(b) &&
                  WriteStages(b) && WriteMusic(b) && WriteSounds(b) &&
                  b.Bytes("bmp/Title.bmp", MakeBmp8(title.w, title.h, DemoColors(), title.ix)) &&
                  b.Bytes("bmp/Gate.bmp", MakeBmp8(gate.w, gate.h, DemoColors(), gate.ix)) &&
                  b.Bytes("bmp/WorldMapChip.bmp", MakeBmp8(chips.w, chips.h, DemoColors(), chips.ix)) &&
                  WriteStagePictures(b) && WriteRankings(b, dir);
  nDataVersion = version;
  if (!ok) error = b.m_strError;
  return ok;
}

}  // namespace kxbuild
