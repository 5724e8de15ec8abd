// Stage files and definition records written byte by byte from layout tables of their own, so a
// layout mistake in the record classes cannot hide behind the same mistake here; and the
// surroundings a stage load needs (a game folder, the database's list sizes, a box recorder).
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/message_box.h"
#include "flow_fixtures.h"
#include "gamedata/common_palette.h"
#include "gamedata/game_records.h"
#include "gamedata/palette_lists.h"
#include "gamedata/stage_data.h"

inline std::int64_t Dbl(double d) { return std::bit_cast<std::int64_t>(d); }

// Values by 1-based layout position; later maps override earlier ones.
using Values = std::map<int, std::int64_t>;
inline Values Merge(Values base, const Values& over) {
  for (const auto& [k, v] : over) base[k] = v;
  return base;
}

// cBlockDef: 18 members, no version gates.
inline const std::vector<RawField> kBlockLayout = {{1, 1, 0}, {2, 1, 0}, {1, 1, 0}, {1, 1, 0}, {2, 1, 0}, {1, 1, 0},
                                                   {2, 1, 0}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {2, 1, 0}, {1, 1, 0},
                                                   {1, 1, 0}, {1, 1, 0}, {4, 1, 0}, {1, 1, 0}, {2, 1, 0}, {1, 1, 0}};
enum {
  BLK_SRC = 1,
  BLK_IDX = 2,
  BLK_GRAPHIC = 5,
  BLK_KIND = 6,
  BLK_SUB = 7,
  BLK_LAYER = 8,
  BLK_HIDDEN = 9,
  BLK_HIT = 12,
  BLK_PASS = 13,
  BLK_EFFECT = 14,
  BLK_ITEMSRC = 16,
  BLK_ITEMIDX = 17,
  BLK_NOSUMMON = 18
};
inline const Values kBlockDefaults = {{BLK_HIT, 1}, {BLK_PASS, -1}};

// cItemDef: 17 members, the message flag stored before the pick-up rule.
inline const std::vector<RawField> kItemLayout = {{1, 1, 0}, {2, 1, 0}, {1, 1, 0}, {1, 1, 0}, {2, 1, 0}, {2, 1, 0},
                                                  {2, 1, 0}, {1, 1, 0}, {2, 1, 0}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0},
                                                  {2, 1, 0}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {2, 1, 0}};
enum {
  ITM_SRC = 1,
  ITM_IDX = 2,
  ITM_GRAPHIC = 7,
  ITM_KIND = 8,
  ITM_OPT3 = 10,
  ITM_MESSAGE = 14,
  ITM_RULE = 15,
  ITM_SCALE = 16,
  ITM_SOUND = 17
};
inline const Values kItemDefaults = {{ITM_KIND, 2}, {ITM_OPT3, 6}, {ITM_MESSAGE, 1}, {ITM_SCALE, 1}};

// cCharaDef: 53 members.
// clang-format off
inline const std::vector<RawField> kCharaLayout = {
    {1, 1, 0}, {2, 1, 0}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {2, 1, 0}, {2, 1, 0}, {2, 1, 0},
    {2, 1, 0}, {1, 1, 0}, {1, 1, 0}, {2, 1, 0}, {1, 1, 0}, {2, 1, 0}, {2, 1, 0}, {1, 1, 0}, {1, 1, 0},
    {2, 1, 0}, {1, 1, 196}, {1, 1, 0}, {2, 1, 0}, {1, 1, 196}, {1, 1, 0}, {2, 1, 0}, {1, 1, 0}, {1, 1, 0},
    {1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {1, 1, 285}, {1, 1, 0}, {1, 1, 0}, {1, 1, 210},
    {1, 1, 0}, {1, 1, 0}, {4, 1, 0}, {4, 1, 0}, {2, 1, 0}, {1, 1, 201}, {4, 1, 0}, {1, 1, 0}, {2, 1, 0},
    {4, 1, 168}, {1, 1, 0}, {4, 1, 0}, {1, 1, 0}, {1, 1, 0}, {2, 1, 0}, {1, 1, 0}, {1, 1, 0}};
// clang-format on
enum {
  CHR_SRC = 1,
  CHR_IDX = 2,
  CHR_GRAPHIC = 13,
  CHR_KIND = 14,
  CHR_ANIMESET = 16,
  CHR_APPEARMODE = 20,
  CHR_OPERATOR = 26,
  CHR_SIDE = 28,
  CHR_INVDRAW = 33,
  CHR_GIANT = 35,
  CHR_SCROLLSYNC = 36,
  CHR_MAXHP = 39,
  CHR_MAXSP = 40,
  CHR_HITBOX = 42,
  CHR_POWER = 43,
  CHR_DEFENCE = 46
};
inline const Values kCharaDefaults = {{CHR_KIND, 1}, {17, 3},        {21, 1},         {CHR_OPERATOR, 1}, {CHR_SIDE, 1},
                                      {31, 1},       {CHR_GIANT, 1}, {CHR_MAXHP, 10}, {41, 10},          {49, 1}};

// One definition record: the record block of the version, position, switches, no conditions,
// (characters: no flows; items: no commands).
inline RawBytes RawBlockDef(int version, const Values& values = {}, const std::vector<std::int8_t>& switches = {},
                            std::int16_t x = 0, std::int16_t y = 0, const std::string& name = "") {
  RawBytes out;
  RawBlock(out, version, kBlockLayout, Merge(kBlockDefaults, values), {name});
  out.I16(x).I16(y).I32(static_cast<std::int32_t>(switches.size()));
  for (std::int8_t s : switches) out.I8(s);
  return out.I32(0);
}
inline RawBytes RawItemDef(int version, const Values& values = {}, const std::vector<std::int8_t>& switches = {},
                           const std::string& name = "") {
  RawBytes out;
  RawBlock(out, version, kItemLayout, Merge(kItemDefaults, values), {name});
  out.I16(0).I16(0).I32(static_cast<std::int32_t>(switches.size()));
  for (std::int8_t s : switches) out.I8(s);
  return out.I32(0).I32(0);
}
inline RawBytes RawCharaDef(int version, const Values& values = {}, const std::vector<std::int8_t>& switches = {},
                            const std::string& name = "", const std::vector<RawBytes>& flows = {}) {
  RawBytes out;
  RawBlock(out, version, kCharaLayout, Merge(kCharaDefaults, values), {name});
  out.I16(0).I16(0).I32(0).I32(static_cast<std::int32_t>(switches.size()));
  for (std::int8_t s : switches) out.I8(s);
  out.I32(0).I32(static_cast<std::int32_t>(flows.size()));
  for (const RawBytes& f : flows) out.Put(f.Get().data(), f.Size());
  return out;
}
// A definition loaded from its record written for the given version.
template <class T>
T LoadDef(const RawBytes& record, int version = 996) {
  T d;
  EXPECT_EQ(d.LoadFromBytes(RawBytes().I32(version).Put(record.Get().data(), record.Size())), 1);
  return d;
}

// Switch vectors with the given groups on.
inline std::vector<std::int8_t> Switches(std::size_t count, const std::vector<int>& on = {}) {
  std::vector<std::int8_t> v(count, 0);
  for (int g : on) v.at(static_cast<std::size_t>(g)) = 1;
  return v;
}

// cStageData's base record: 99 members.
inline std::vector<RawField> StageLayout() {
  std::vector<RawField> l(99, RawField{4, 1, 0});
  for (int p : {21, 89, 90, 91, 92, 93}) l[p - 1].size = 8;
  const std::pair<int, int> gates[] = {{25, 166}, {26, 199}, {30, 183}, {31, 184}, {32, 968}, {34, 225}, {37, 200},
                                       {38, 200}, {39, 200}, {40, 200}, {43, 155}, {44, 155}, {49, 200}, {50, 200},
                                       {51, 155}, {52, 155}, {53, 200}, {57, 200}, {61, 200}, {62, 200}, {63, 200},
                                       {64, 200}, {67, 155}, {68, 155}, {71, 200}, {72, 200}, {73, 155}, {74, 155}};
  for (auto [p, from] : gates) l[p - 1].from = from;
  return l;
}
enum {
  STG_WIDTH = 1,
  STG_HEIGHT = 4,
  STG_SCROLLMINX = 9,
  STG_SCROLLMAXX = 10,
  STG_FPS = 13,
  STG_GRAVITY = 21,
  STG_LEVEL = 22,
  STG_BGM = 24,
  STG_BGMLOOP = 25,
  STG_SHOWSTATUS = 30,
  STG_REPLAYSAVE = 32,
  STG_CAPTION2 = 34,
  STG_PLAYERHITW = 41,
  STG_PLAYERHITFLYW = 43,
  STG_CHARAWALKH = 62,
  STG_FRAMECOLOR0 = 57
};
inline Values StageDefaults() {
  Values v = {{13, 60}, {15, 200}, {16, 20}, {21, Dbl(0.4)}, {22, 10}, {27, 1}, {30, 1}, {34, 1},  {35, 1},
              {36, 1},  {49, 1},   {51, 1},  {71, 1},        {73, 1},  {85, 1}, {95, 1}, {96, 30}, {98, 30}};
  const int boxes[][3] = {{37, 16, 24}, {39, 16, 16}, {41, 16, 24}, {43, 16, 16}, {45, 12, 8},  {47, 16, 16},
                          {61, 16, 24}, {63, 16, 16}, {65, 12, 24}, {67, 12, 16}, {69, 30, 30}, {75, 28, 28},
                          {77, 16, 16}, {79, 16, 16}, {81, 16, 16}, {83, 16, 16}};
  for (const auto& b : boxes) v[b[0]] = b[1], v[b[0] + 1] = b[2];
  return v;
}

// cBgLayer as version 876 and later store it: visible, fill, colour, group, the two rates, the two
// auto-move switches, the two auto speeds, the two offsets; then the picture.
inline const std::vector<RawField> kLayerLayout = {{4, 1, 0}, {4, 1, 0}, {4, 1, 0}, {4, 1, 0}, {8, 1, 0}, {8, 1, 0},
                                                   {4, 1, 0}, {4, 1, 0}, {8, 1, 0}, {8, 1, 0}, {8, 1, 0}, {8, 1, 0}};
enum { LAYER_RATEX = 5, LAYER_RATEY = 6, LAYER_AUTOX = 7, LAYER_SPEEDX = 9, LAYER_OFFSETX = 11 };
inline RawBytes RawLayer(const Values& values, const std::string& picture = "") {
  RawBytes out;
  RawBlock(out, 996, kLayerLayout, Merge({{1, 1}, {3, 16}, {LAYER_RATEX, Dbl(0.1)}, {LAYER_RATEY, Dbl(0.1)}}, values),
           {picture});
  return out;
}

// A whole stage file, settings at their defaults unless overridden.
struct RawStage {
  int version = 996;
  Values settings;
  std::string title;
  std::vector<std::int32_t> resultSwitches{1, 1, 1, 1, 1};
  std::vector<RawBytes> blockPalette, charaPalette, itemPalette;
  std::vector<RawBytes> placedBlocks, placedCharas, placedItems;
  std::int32_t placedLead = 0;  // the int32 before each placed record
  std::vector<RawBytes> layers;
  int varNames = 0;
  bool trailer = true;
  std::int32_t trailerValue = 123456789;
  // Stored counts that differ from the list they lead (damaged files); the list's elements follow.
  enum CountOf {
    kResultSwitches,
    kBlockPalette,
    kCharaPalette,
    kItemPalette,
    kPlacedBlocks,
    kPlacedCharas,
    kPlacedItems
  };
  std::map<CountOf, std::int32_t> counts;

  RawBytes Build() const {
    auto count = [&](CountOf which, std::size_t size) {
      auto it = counts.find(which);
      return it != counts.end() ? it->second : static_cast<std::int32_t>(size);
    };
    RawBytes out;
    out.I32(version);
    RawBlock(out, version, StageLayout(), Merge(StageDefaults(), settings), {title});
    out.I32(count(kResultSwitches, resultSwitches.size()));
    for (std::int32_t s : resultSwitches) out.I32(s);
    const std::vector<RawField> range = {{4, 1, 0}, {4, 1, 125}, {4, 1, 125}, {4, 1, 125},
                                         {4, 1, 0}, {4, 1, 0},   {4, 1, 0},   {4, 1, 0}};
    for (int k = 0; k < 5; ++k) {
      const std::int64_t on = k >= 3 ? 1 : 0, margin = k == 4 ? 10 : 0;
      RawBlock(out, version, range,
               {{1, on}, {2, on}, {3, on}, {4, on}, {5, margin}, {6, margin}, {7, margin}, {8, margin}});
    }
    int which = kBlockPalette;
    for (const auto* list : {&blockPalette, &charaPalette, &itemPalette}) {
      out.I32(count(static_cast<CountOf>(which++), list->size()));
      for (const RawBytes& r : *list) out.Put(r.Get().data(), r.Size());
    }
    for (const auto* list : {&placedBlocks, &placedCharas, &placedItems}) {
      out.I32(count(static_cast<CountOf>(which++), list->size()));
      for (const RawBytes& r : *list) out.I32(placedLead).Put(r.Get().data(), r.Size());
    }
    out.I32(static_cast<std::int32_t>(layers.size()));
    for (const RawBytes& r : layers) out.Put(r.Get().data(), r.Size());
    out.I32(varNames);
    for (int i = 0; i < varNames; ++i) out.I32(0).I32(1).Str("v" + std::to_string(i));
    if (trailer) out.I32(trailerValue);
    return out;
  }
};

// The placed player character of the smallest playable stage.
inline RawBytes PlayerChara(int version = 996) {
  return RawCharaDef(version, {{CHR_OPERATOR, 0}, {CHR_GRAPHIC, 1}}, Switches(37));
}

// Every stage test: data version 996, the database lists of the fake (palette sizes from the real
// palettes), a fresh recStageFile and common palette, a box recorder and a game folder.
class StageTest : public FlowDataTest {
 protected:
  void SetUp() override {
    FlowDataTest::SetUp();
    paletteRefs.SetDatabase(&refs);
    SetDataRefs(&paletteRefs);
    SetMessageBoxHost(&host);
    previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    std::filesystem::create_directories(dir.Path() / "data" / "stg4");
    // Every stage here inherits from a common palette of blank entries.
    GameRecords().recCommonPalette.ClearPalette();
    GameRecords().recCommonPalette.Normalize();
  }
  void TearDown() override {
    std::filesystem::current_path(previous);
    SetMessageBoxHost(nullptr);
    FlowDataTest::TearDown();
  }
  // The texts of the boxes shown so far.
  std::vector<std::string> Boxes() const {
    std::vector<std::string> texts;
    for (const auto& c : host.Calls()) texts.push_back(c.strText);
    return texts;
  }
  // A stage file in data\stg4 (host name), returned as its game path.
  std::string WriteStage(const std::string& name, const RawBytes& bytes) {
    bytes.WriteTo(dir.Path() / "data" / "stg4" / name);
    return "data\\stg4\\" + name;
  }

  cPaletteDataRefs paletteRefs;
  cScriptedMessageBoxHost host;
  std::filesystem::path previous;
};
