#include "record_classes.h"

#include <cstring>

#include "gamedata/anime_rec.h"
#include "gamedata/block_def.h"
#include "gamedata/chara_def.h"
#include "gamedata/common_palette.h"
#include "gamedata/cond.h"
#include "gamedata/ed_move.h"
#include "gamedata/ed_shot.h"
#include "gamedata/effect_rec.h"
#include "gamedata/flow.h"
#include "gamedata/game_records.h"
#include "gamedata/item_def.h"
#include "gamedata/key_cond.h"
#include "gamedata/menu_cmd.h"
#include "gamedata/picture_rec.h"
#include "gamedata/ranking_data.h"
#include "gamedata/replay_data.h"
#include "gamedata/save_data.h"
#include "gamedata/stage_data.h"
#include "gamedata/system_data.h"
#include "gamedata/world_map.h"
#include "records/boot_data.h"
#include "records/option_data.h"
#include "records/record_blocks.h"
#include "records/window_data.h"

#define KXREC_CLASS(T) \
  KxrecClass { \
#T, []() -> std::unique_ptr < cRecord> { return std::make_unique<T>(); } \
  }

namespace {
// A stage file read as the game reads it: into recStageFile, whose palette is the one that "stage
// palette" references name. Read into a record of its own, its placed definitions would look into
// another palette and lose their references on the next save.
class cPlayedStageFile : public cStageData {
 public:
  int Load(cRecordReader& file) override {
    GameRecords().recStageFile.Init();
    const int ok = GameRecords().recStageFile.Load(file);
    static_cast<cStageData&>(*this) = GameRecords().recStageFile;
    return ok;
  }
  void Save(cRecordWriter& file) override {
    static_cast<cStageData&>(GameRecords().recStageFile) = *this;
    GameRecords().recStageFile.Save(file);
  }
};

// A file of the database: its version, then int32 n and n entries, with no record block of its own.
template <class T>
class cDbListFile : public cRecord {
 public:
  int Load(cRecordReader& file) override { return LoadBlocks(file); }
  void Save(cRecordWriter& file) override { SaveBlocks(file); }
  void Blocks(cBlockVisitor& v) override { RECORD_BLOCKS(v) BLOCK_RECORDS(m_vEntries, EmptyBlock::KeepsOld); }

 private:
  std::vector<T> m_vEntries;
};

#define KXREC_DB_LIST(T) \
  KxrecClass { \
#T "List", []() -> std::unique_ptr < cRecord> { return std::make_unique<cDbListFile<T>>(); } \
  }

// One line per record class.
const KxrecClass kClasses[] = {
    KXREC_CLASS(cOptionData),
    KXREC_CLASS(cReplayListData),
    KXREC_CLASS(cFreeListData),
    KXREC_CLASS(cBootData),
    KXREC_CLASS(cWindowData),
    KXREC_CLASS(cCmd),
    KXREC_CLASS(cFlow),
    KXREC_CLASS(cFlowCmd),
    KXREC_CLASS(cCond),
    KXREC_CLASS(cCondList),
    KXREC_CLASS(cKeyCond),
    KXREC_CLASS(cEdMove),
    KXREC_CLASS(cEdShot),
    KXREC_CLASS(cAnimeFrame),
    KXREC_CLASS(cAnime),
    KXREC_CLASS(cAnimeSet),
    KXREC_CLASS(cEffectFrame),
    KXREC_CLASS(cEffect),
    KXREC_CLASS(cCharaEffect),
    KXREC_CLASS(cScrEffect),
    KXREC_CLASS(cPicture),
    KXREC_CLASS(cSound),
    KXREC_CLASS(cBgmEntry),
    KXREC_CLASS(cBmpCharaExc),
    KXREC_CLASS(cSwordFrame),
    KXREC_CLASS(cSwordType),
    KXREC_CLASS(cHudItem),
    KXREC_CLASS(cMenuSetting),
    KXREC_CLASS(cSystemSetting),
    KXREC_CLASS(cSystemData),
    KXREC_CLASS(cBlockDef),
    KXREC_CLASS(cItemDef),
    KXREC_CLASS(cCharaDef),
    KXREC_CLASS(cCommonPalette),
    KXREC_CLASS(cOutRange),
    KXREC_CLASS(cBgLayer),
    KXREC_CLASS(cStageVarInfo),
    KxrecClass{"cStageData", []() -> std::unique_ptr<cRecord> { return std::make_unique<cPlayedStageFile>(); }},
    KXREC_CLASS(cWorldMapTerrain),
    KXREC_CLASS(cWorldMapStage),
    KXREC_CLASS(cWorldMapArea),
    KXREC_CLASS(cWorldMap),
    KXREC_CLASS(cStageScore),
    KXREC_CLASS(cSaveIntPair),
    KXREC_CLASS(cSaveData),
    KXREC_CLASS(cReplayData),
    KXREC_CLASS(cReplayFile),
    KXREC_CLASS(cRankEntry),
    KXREC_CLASS(cRanking),
    KXREC_CLASS(cRankingData),
    KXREC_DB_LIST(cAnimeSet),
    KXREC_DB_LIST(cAnime),
    KXREC_DB_LIST(cBmpCharaExc),
    KXREC_DB_LIST(cSwordType),
    KXREC_DB_LIST(cEffect),
    KXREC_DB_LIST(cCharaEffect),
    KXREC_DB_LIST(cScrEffect),
    KXREC_DB_LIST(cPicture),
    KXREC_DB_LIST(cSound),
    KXREC_DB_LIST(cBgmEntry),
};

// Short names for whole files.
struct KxrecAlias {
  const char* alias;
  const char* name;
};
// clang-format off
const KxrecAlias kAliases[] = {
    {"stage", "cStageData"},
    {"palette", "cCommonPalette"},
    {"worldmap", "cWorldMap"},
    {"save", "cSaveData"},
    {"replay", "cReplayFile"},
    {"ranking", "cRankingData"},
};
// clang-format on
}  // namespace

std::span<const KxrecClass> RecordClasses() { return kClasses; }

const KxrecClass* FindRecordClass(const char* name) {
  for (const KxrecAlias& a : kAliases)
    if (std::strcmp(a.alias, name) == 0) name = a.name;
  for (const KxrecClass& c : kClasses)
    if (std::strcmp(c.name, name) == 0) return &c;
  return nullptr;
}
