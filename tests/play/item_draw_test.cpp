// Items through the stage's item pass, in each display configuration: the cell an icon is drawn
// from on the icon sheet, whose cells run down columns of 15; the two cells of an item's column
// taking turns; the layer pass an item is drawn in.
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/dd_blit.h"
#include "gamedata/game_records.h"
#include "gfx/dd_surface.h"
#include "gfx/gfx_state.h"
#include "gfx/surface_table.h"
#include "play/objects/chara.h"
#include "play/objects/item.h"
#include "play/world/stage_world.h"
#include "stage_draw_fixture.h"
#include "stage_world_access.h"

namespace {

class ItemDrawTest : public StageDrawTest {
 protected:
  // An item of the definition on stage cell (5, 5), shown.
  cItem& AddItem(const cItemDef& def) {
    StageWorld().m_lstItem.emplace_back();
    cItem& item = StageWorld().m_lstItem.back();
    item.SetWorld(StageWorld());
    item.Init(nNextKey++, def, 0);
    item.PlaceAtCell(5, 5, 1);
    item.m_bOnScreen = 1;
    item.m_bAppear = 1;
    return item;
  }
  // An item of the item sheet's first column, drawn on the layer.
  cItem& AddSheetItem(int layer) {
    cItemDef def;
    def.m_cGraphicKind = 2;
    def.m_nGraphic = 0;
    def.m_cZ = static_cast<std::uint8_t>(layer);
    return AddItem(def);
  }
};

class ItemIconTest : public ItemDrawTest {};

// A sheet of 2 x 2 cells (the size the game folder's sheet has), each its own colour, with a
// transparent corner that shows how the cell lies: a cell taken from the wrong place or with an
// offset draws other pixels.
void WriteIconSheet(const TempGameDir& dir) {
  constexpr int kSide = 64;
  std::vector<std::uint8_t> ix(kSide * kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const int column = x / 32, row = y / 32, cx = x % 32, cy = y % 32;
      ix[static_cast<std::size_t>(y) * kSide + x] =
          cx + cy < 12 ? 0 : static_cast<std::uint8_t>(20 + column * 70 + row * 20 + (cx / 8 + cy / 8) % 2);
    }
  dir.Write("bmp/Mark.bmp", MakeBmp8(kSide, kSide, TestColors(), ix));
}

TEST_P(ItemIconTest, TheIconIsTheCellOfItsColumnAndRow) {
  NoLayers();
  WriteIconSheet(*dir);
  const int sheets[] = {SF_MARK, SF_MARK_SYS};
  ASSERT_EQ(DDLoadSurfaces(SurfaceTable, sheets, 2), 1);
  const struct {
    int icon, x, y;  // the cell's top-left on the sheet
  } cases[] = {
      {16, 32, 32},  // column 1, row 1
      {1, 0, 32},    // column 0, row 1: a sheet read along rows would take (32, 0)
      {15, 32, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "icon " << c.icon);
    StageWorld().m_lstItem.clear();
    scene->Draw(1, 1, 0, 0);
    const std::vector<std::uint32_t> empty = Frame();

    cItemDef def;
    def.m_cGraphicKind = 5;  // a picture that resolves to nothing: only the icon is drawn
    def.m_nGraphic = 1;
    def.m_cOverlay = 1;
    def.m_nOverlayCell = static_cast<std::int16_t>(c.icon);
    cItem& item = AddItem(def);
    scene->Draw(1, 1, 0, 0);
    const std::vector<std::uint32_t> drawn = Frame();
    ASSERT_NE(drawn, empty);

    // The same frame by hand: the stage without the item, then the cell blitted where it stands.
    const int left = item.m_rcScreen.left, top = item.m_rcScreen.top;
    StageWorld().m_lstItem.clear();
    scene->Draw(1, 1, 0, 0);
    DDBlt(&BackBuffer, left, top, 32, 32, &SurfaceTable[SF_MARK], c.x, c.y, 1);
    EXPECT_TRUE(Frame() == drawn);
  }
}

// An item shows the two cells of its column in turn, eight drawn frames each; a frozen stage keeps
// the cell it shows.
TEST_P(ItemDrawTest, AnItemTakesItsTwoCellsInTurn) {
  NoLayers();
  scene->Draw(1, 1, 0, 0);
  const std::vector<std::uint32_t> empty = Frame();
  cItem item = AddSheetItem(0);
  item.UpdateScreenRect();
  StageWorld().m_lstItem.clear();
  std::vector<std::uint32_t> cell[2];
  for (int c = 0; c < 2; ++c) {
    scene->Draw(1, 1, 0, 0);
    ASSERT_TRUE(Frame() == empty);
    DDBlt(&BackBuffer, item.m_rcScreen.left, item.m_rcScreen.top, 32, 32, &SurfaceTable[SF_ITEM], 32 * c, 0, 1);
    cell[c] = Frame();
  }
  StageWorld().m_lstItem.push_back(item);
  ASSERT_FALSE(cell[0] == cell[1]);
  std::string shown;
  for (int n = 1; n <= 17; ++n) {
    scene->Draw(1, 0, 0, 0);
    const std::vector<std::uint32_t> f = Frame();
    shown += f == cell[0] ? '0' : f == cell[1] ? '1' : '?';
  }
  EXPECT_EQ(shown, "00000001111111100");
  scene->Draw(1, 1, 0, 0);
  EXPECT_TRUE(Frame() == cell[0]);
}

// Drawn by layers, an item is in the pass of its definition's layer byte: over a character of layer 3
// from layer 6, under it from layer 0, and in no pass past 7.
TEST_P(ItemDrawTest, AnItemIsDrawnInTheLayerOfItsDefinition) {
  NoLayers();
  GameRecords().recStageFile.m_bDrawLayers = 1;
  AddChara(1, 5, 5, 3).m_dX += 8;  // half over the item
  scene->Draw(1, 1, 0, 0);
  const std::vector<std::uint32_t> charaOnly = Frame();
  std::vector<std::uint32_t> frame[3];
  const int layers[3] = {0, 6, 8};
  for (int i = 0; i < 3; ++i) {
    StageWorld().m_lstItem.clear();
    AddSheetItem(layers[i]);
    scene->Draw(1, 1, 0, 0);
    frame[i] = Frame();
  }
  EXPECT_FALSE(frame[0] == charaOnly);
  EXPECT_FALSE(frame[0] == frame[1]) << "layer 6 is drawn after the character";
  EXPECT_TRUE(frame[2] == charaOnly) << "layer 8 is in no pass";
}

INSTANTIATE_TEST_SUITE_P(Configs, ItemDrawTest, ::testing::ValuesIn(kGfxConfigs),
                         [](const ::testing::TestParamInfo<GfxConfig>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Configs, ItemIconTest, ::testing::ValuesIn(kGfxConfigs),
                         [](const ::testing::TestParamInfo<GfxConfig>& info) { return std::string(info.param.name); });

}  // namespace
