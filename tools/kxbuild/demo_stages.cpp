// The demo's stages, each drawn as rows of text: '#' ground, '=' wall, '^' spring, '~' floor that
// forbids jumping, '<' '>' conveyor floors, '?' a block that gives an item. They are 40 cells wide and
// 15 high; the time limits keep each between half a minute and a minute and a half.
#include <string>

#include "art.h"
#include "authoring.h"
#include "demo_game.h"
#include "demo_stage.h"
#include "game_builder.h"

#include "gamedata/stage_data.h"

namespace kxbuild {

namespace {

constexpr int kSpeed = kDemoWalkSpeed;
// Sound list entries of the stages' own sounds.
enum : int {
  SOUND_CHIME = kDemoSoundChime,
  SOUND_SHOT = kDemoSoundShot,
  SOUND_ROAR = kDemoSoundRoar,
  SOUND_JUMP = kDemoSoundJump
};
// Music list entries of the stages.
enum : int { BGM_FIELD = kDemoBgmMeadow, BGM_BOSS = kDemoBgmKeep };

// The background layers, back to front, with how fast each follows the view sideways: the first
// is opaque, the others let the ones behind show through.
struct LAYER {
  const char* picture;
  double rate;
};

void Backdrop(cStageData& stage, std::initializer_list<LAYER> layers) {
  stage.m_vBgLayer.clear();
  for (const LAYER& l : layers) {
    cBgLayer layer;
    layer.m_bFill = 0;
    layer.m_strPicture = std::string("bmp\\") + l.picture + ".bmp";
    layer.m_dScrollRateX = l.rate;
    layer.m_dScrollRateY = 0.0;
    stage.m_vBgLayer.push_back(layer);
  }
}

void Frame(cStageData& stage, const char* name, int seconds, int bgm) {
  stage.m_strName = name;
  stage.m_nWidth = kStageWidth;
  stage.m_nHeight = kStageHeight;
  stage.m_nViewExtraX = kStageWidth * 32;
  stage.m_nViewExtraY = kStageHeight * 32;
  Backdrop(stage, {{"Sky", 0.05}, {"Hills", 0.25}, {"Trees", 0.5}});
  stage.m_bTimeLimit = 1;
  stage.m_nTimeLimit = seconds;
  stage.m_nBgm = bgm;
  stage.m_bBgmLoop = 1;
  stage.m_bReplaySave = 1;
  // A hit spares the hero for a moment: a fan of fireballs takes one HP, not three.
  stage.m_nInvinTimePlayer = kDemoMercyFrames;
}

// The hero's flows: walks with the arrows, jumps with button 1, fires with button 2, shows the
// hurt pose when a shot hits, and blinks while a hit spares him.
std::vector<cFlow> HeroFlows() {
  return {WhileHeld(KEY_LEFT, {Walk(DIR_LEFT, 1, kSpeed)}),
          WhileHeld(KEY_RIGHT, {Walk(DIR_RIGHT, 1, kSpeed)}),
          WhileHeld(KEY_BUTTON1, {Sound(SOUND_JUMP), Animated(Jump(kDemoJumpHeight), kDemoAnimeJump)}),
          WhileHeld(KEY_BUTTON2,
                    {Sound(SOUND_SHOT), Animated(Fire(1, 0, 80, 1, kBoltShot), kDemoAnimeAttack), Wait(2)}),
          WhenShot({Animated(Wait(3), kDemoAnimeHurt)}),
          WhenHurt({CharaEffect(kDemoCharaBlink)})};
}

cCharaDef Hero(int x, int y) {
  cCharaDef p = Player(x, y, kHeroRow);
  p.m_nMaxHp = 3;
  p.m_nHitEffect = kDemoEffectSpark;
  p.m_vFlow = HeroFlows();
  return p;
}

// An enemy of the demo: sparks where it is hit, and its defeat scores.
cCharaDef Foe(int x, int y, int graphic, int hp, std::vector<cFlow> flows) {
  cCharaDef e = Enemy(x, y, graphic, hp, std::move(flows));
  e.m_nHitEffect = kDemoEffectSpark;
  e.m_nScore = kDemoFoeScore;
  return e;
}

// A character nobody can hurt and that hurts nobody; nor does it score.
cCharaDef Bystander(int x, int y, int graphic, std::vector<cFlow> flows) {
  cCharaDef c = Enemy(x, y, graphic, 1, std::move(flows));
  c.m_cSide = 2;
  c.m_cInvincible = 2;
  c.m_nPower = 0;
  c.m_nScore = 0;
  return c;
}

// The blocks as each stage shows them: a ground cell under another shows the theme's fill instead
// of its top, and effect blocks show what they do.
enum class THEME { Meadow, Fortress, Grotto, Keep };
void DressBlocks(cStageData& stage, THEME theme) {
  auto solidAt = [&stage](int x, int y) {
    for (const cBlockDef& b : stage.m_vPlacedBlock)
      if (b.m_nX == x && b.m_nY == y && b.m_cEffect == 0 && b.m_cItemSrc == 0) return true;
    return false;
  };
  const int top = theme == THEME::Grotto ? kRockBlock : theme == THEME::Keep ? kStoneBlock : kGroundBlock;
  const int fill = theme == THEME::Grotto ? kRockBlock : theme == THEME::Keep ? kStoneBlock : kEarthBlock;
  const int wall = theme == THEME::Grotto ? kRockBlock : theme == THEME::Keep ? kStoneBlock : kBrickBlock;
  std::vector<std::int16_t> graphics;
  for (const cBlockDef& b : stage.m_vPlacedBlock) {
    int g = b.m_nGraphic;
    if (b.m_cItemSrc != 0) g = kItemBlock;
    else if (b.m_cEffect == 1) g = kSpringBlock;
    else if (b.m_cEffect == 2) g = kGooBlock;
    else if (b.m_cEffect == 3) g = kDashBlock;
    else if (b.m_cEffect == 4) g = kBeltLeftBlock;
    else if (b.m_cEffect == 5) g = kBeltRightBlock;
    else if (g == kGroundBlock) g = solidAt(b.m_nX, b.m_nY - 1) ? fill : top;
    else if (g == kBrickBlock) g = wall;
    graphics.push_back(static_cast<std::int16_t>(g));
  }
  for (std::size_t i = 0; i < graphics.size(); ++i) stage.m_vPlacedBlock[i].m_nGraphic = graphics[i];
}

// An item that lies in view until it is taken. The kit shows a taken item's picture over the hero
// for half a second, which counts only while the stage plays: one taken just before the stage ends
// (the goal itself, above all) or holds would hang over him through the results or the message. The
// player sees such an item where it lies, so it shows nothing when taken; only what a '?' block
// gives, which is seen no other way, shows its picture.
cItemDef LyingItem(int x, int y, int graphic, std::vector<cFlowCmd> cmds) {
  cItemDef i = Item(x, y, graphic, std::move(cmds));
  i.m_bPickUpMessage = 0;
  return i;
}

// The goal at the stage's right end: touching it ends the stage.
cItemDef Goal(int x, int y, int destination) {
  return LyingItem(x, y, kGoalItem, {Sound(SOUND_CHIME), StageClear(destination)});
}

// A coin: a chime and its score.
cItemDef Coin(int x, int y) {
  return LyingItem(x, y, kCoinItem, {Sound(SOUND_CHIME), Code("score = score + " + std::to_string(kDemoCoinScore))});
}

// A row of coins from cell (x, y) rightwards, where a jump on the way carries the hero through them.
void PlaceCoins(cStageData& stage, int x, int y, int count) {
  for (int i = 0; i < count; ++i) stage.m_vPlacedItem.push_back(Coin(x + i, y));
}

// The stage palette's first block: a '?' block once it has given its item.
constexpr int kUsedBlockEntry = 1;

// A condition: common or stage variable `var` (kind COND_COMMONVAR or COND_STAGEVAR) equals `value`.
cCond VarIs(int kind, int var, int value) {
  cCond c;
  c.m_cKind = static_cast<std::int8_t>(kind);
  c.m_nVarIndex = static_cast<std::int16_t>(var);
  c.m_nValue = value;
  return c;
}
cFlowCmd SetStageVar(int var, int value) { return Code("S" + std::to_string(var) + " = " + std::to_string(value)); }

// Every '?' block of the stage gives `item` once in an attempt, then shows itself spent. Left to
// itself, a block gives its item again every second the hero stands on it, and a gem's score would
// grow for as long as he liked. Block k (counted from 1) gives its own copy of the item, which
// also sets stage variable k to 1; a hidden keeper in the block's cell, which nobody can touch,
// then puts the spent block in its place, which gives nothing, and sets the variable to 2. Stage
// variables start at 0 with each attempt, and so do the blocks.
void GiveOnce(cStageData& stage, const cItemDef& item) {
  int k = 0;
  std::vector<cCharaDef> keepers;
  for (cBlockDef& b : stage.m_vPlacedBlock) {
    if (b.m_cItemSrc == 0) continue;
    ++k;
    cItemDef given = item;
    given.m_vCmd.push_back(AsItemCmd(SetStageVar(k, 1)));
    b.m_cItemSrc = 2;
    b.m_nItemIdx = static_cast<std::int16_t>(stage.m_vItemDef.size());
    stage.m_vItemDef.push_back(given);
    cFlow spend = Always({SummonBlock(kUsedBlockEntry, 0, kCell), SetStageVar(k, 2)});
    spend.m_vCond = {VarIs(COND_STAGEVAR, k, 1)};
    cCharaDef keeper = Bystander(b.m_nX, b.m_nY, kSageRow, {spend});
    keeper.m_bTransparent = 1;
    keeper.m_cFly = 1;  // it stays in the block's cell, through the block
    keepers.push_back(keeper);
  }
  if (k == 0) return;
  stage.m_vBlockDef.resize(kUsedBlockEntry);
  stage.m_vBlockDef.push_back(Block(0, 0, kUsedBlock));
  for (cCharaDef& c : keepers) stage.m_vPlacedChara.push_back(c);
}

// A coin, an extra life (the hero's head, as the status bar counts lives) and a potion that gives
// back every HP, and the gem the '?' blocks give: a chime and a flash on the player.
void PlaceItems(cStageData& stage, int x, int y) {
  stage.m_vPlacedItem.push_back(Coin(x, y));
  stage.m_vPlacedItem.push_back(LyingItem(x + 2, y, kLifeItem, {Sound(SOUND_CHIME), Code("life = life + 1")}));
  stage.m_vPlacedItem.push_back(LyingItem(x + 4, y, kPotionItem, {Sound(SOUND_CHIME), Code("hp = mhp")}));
  GiveOnce(stage, Item(0, 0, kGemItem,
                       {Sound(SOUND_CHIME), CharaEffect(kDemoCharaFlash),
                        Code("score = score + " + std::to_string(kDemoGemScore))}));
}

// Distance modes: along X both ways, ahead of the facing or behind it, and along Y both ways.
enum : int { kDistAlong = 0, kDistAhead = 1, kDistBehind = 2, kDistLevel = 3 };
// The yes/no state of a character standing on a block (or riding a block character).
constexpr int kStandsOnBlock = 2;
// How near the guide (pixels beside his cell) the hero stands to be asked: two cells and more from
// the gap past him.
constexpr int kGuideReach = 48;

// The player within `pixels` of the character's box, in distance mode `mode`.
cCond NearPlayer(int mode, int pixels) {
  cCond c;
  c.m_cKind = COND_DISTANCE;
  c.m_cDistMode = static_cast<std::int8_t>(mode);
  c.m_nRightVarIndex = static_cast<std::int16_t>(pixels);
  return c;
}

// A block that slides between two columns, and one that the player can push. Neither is a foe nor
// can be defeated, so neither holds a score.
void PlaceBlockCharas(cStageData& stage, int platformX, int platformY, int pushX, int pushY) {
  cCharaDef platform =
      Enemy(platformX, platformY, kSlabRow, 1, {Always({Walk(DIR_RIGHT, 20, 10), Walk(DIR_LEFT, 20, 10)})});
  platform.m_bBlockChara = 1;
  platform.m_cSide = 2;
  platform.m_cFly = 1;
  platform.m_cInvincible = 2;
  platform.m_nScore = 0;
  stage.m_vPlacedChara.push_back(platform);
  // The crate stays put by itself: it slides a step while the player, level with it and against one
  // of its sides, holds the way into it. Its facing is fixed to the right, so "behind" is its left.
  cFlow pushRight = WhileHeld(KEY_RIGHT, {Walk(DIR_RIGHT, 1, kSpeed)});
  pushRight.m_vCond = {NearPlayer(kDistBehind, 2), NearPlayer(kDistLevel, 0)};
  cFlow pushLeft = WhileHeld(KEY_LEFT, {Walk(DIR_LEFT, 1, kSpeed)});
  pushLeft.m_vCond = {NearPlayer(kDistAhead, 2), NearPlayer(kDistLevel, 0)};
  cCharaDef crate = Enemy(pushX, pushY, kCrateRow, 1, {pushRight, pushLeft});
  crate.m_bBlockChara = 1;
  crate.m_cSide = 2;
  crate.m_cInvincible = 1;
  crate.m_cStartDir = 1;
  crate.m_bTurn = 1;
  crate.m_nScore = 0;
  stage.m_vPlacedChara.push_back(crate);
}

}  // namespace

void BuildMeadow(cStageData& stage) {
  // The small folder's first stage, with a question at the start and a goal past the pit.
  Frame(stage, "Meadow", 60, BGM_FIELD);
  BuildDemoStage(stage);
  stage.m_nTimeLimit = 60;
  // The first stage's gap and pit each a cell narrower at their far side. The gap, a new player's
  // first jump, is one cell wide: at a run, the shortest tap of Z clears it when it starts within a
  // quarter of a second before the edge, and a press of a tenth of a second within two fifths, where
  // the kit's two cells asked for a tenth and a quarter. A walk into it still costs a life. The pit
  // takes a full jump, which at a run clears it when it starts within two fifths of a second of the
  // edge, not within a fifth.
  for (int y = kDemoFloorRow; y < kStageHeight; ++y) {
    stage.m_vPlacedBlock.push_back(Block(kDemoGapColumn + 1, y, 1));
    stage.m_vPlacedBlock.push_back(Block(kDemoPitColumn + 3, y, 1));
  }
  // The hero of every stage: it fires here too.
  cCharaDef& hero = stage.m_vPlacedChara.At(stage.FindPlayerChara());
  hero.m_nGraphic = kHeroRow;
  hero.m_nMaxHp = 3;
  hero.m_nHitEffect = kDemoEffectSpark;
  hero.m_vFlow = HeroFlows();
  // The walker between the gap and the pit goes down to two shots, scores, and its touch takes an
  // HP, as every stage's foes do.
  for (cCharaDef& c : stage.m_vPlacedChara)
    if (c.m_cOperator != OPERATOR_PLAYER) {
      c.m_nHitEffect = kDemoEffectSpark;
      c.m_nMaxHp = 2;
      c.m_nScore = kDemoFoeScore;
      c.m_nPower = 1;
    }
  // The coin before the gap scores as every coin does; more hang where a full jump over the gap or
  // the pit, and the spring's bounce, carry the hero.
  for (cItemDef& i : stage.m_vPlacedItem) i = Coin(i.m_nX, i.m_nY);
  PlaceCoins(stage, kDemoGapColumn, kDemoFloorRow - 4, 2);
  PlaceCoins(stage, kDemoPitColumn, kDemoFloorRow - 4, 3);
  PlaceCoins(stage, kDemoEffectColumn + 1, kDemoFloorRow - 5, 3);
  // A guide nobody can hurt and who hurts nobody asks which way to go; the answer stays in a common
  // variable the map reads. He asks once: when the hero stands beside him, on the ground, with no
  // direction and no jump held, so that the question never opens on a run or a jump towards the
  // gap and never takes a press meant as a jump. A death keeps the variables (the System record
  // does not restore them in the story), so a retry does not ask again.
  cCharaDef guide = Bystander(5, kDemoFloorRow - 1, kSageRow, {});
  cFlow ask = Always({Code("C" + std::to_string(kDemoAskedVar) + " = 1"),
                      Message("WHICH WAY TO THE RIDGE?\r\n#R3 THROUGH THE GROTTO\r\n#R0 ALONG THE WALL", true),
                      Code("C" + std::to_string(kDemoPathVar) + " = fA"), ScreenEffect(1)});
  cCond grounded;
  grounded.m_cKind = COND_STATUS3;
  grounded.m_cLeftObject = 1;  // target 1: the hero
  grounded.m_cLeftStatus = kStandsOnBlock;
  ask.m_vCond = {VarIs(COND_COMMONVAR, kDemoAskedVar, 0), NearPlayer(kDistAlong, kGuideReach),
                 NearPlayer(kDistLevel, 0), grounded};
  ask.m_vKeyCond = {Released({KEY_ANY_DIRECTION, KEY_BUTTON1})};
  guide.m_vFlow.push_back(ask);
  stage.m_vPlacedChara.push_back(guide);
  // The '?' block stands where a jump over the pit lands, not in the row of effect blocks by the
  // goal: what it gives shows over the hero for half a second, which would not be over before he
  // reached the goal two cells on, and would hang over him through the results. It gives a heart,
  // as the status bar's HP icon shows one: an HP back, which the walker may have taken.
  for (cBlockDef& b : stage.m_vPlacedBlock) {
    if (b.m_nY != kDemoFloorRow) continue;
    if (b.m_nX == kDemoEffectColumn + 5) b = Block(b.m_nX, b.m_nY, kGroundBlock);
    if (b.m_nX == kDemoHeartColumn) b.m_cItemSrc = 2;
  }
  stage.m_vItemDef.resize(1);
  GiveOnce(stage, Item(0, 0, kHeartItem, {Sound(SOUND_CHIME), CharaEffect(kDemoCharaFlash), Code("hp = hp + 1")}));
  stage.m_vPlacedItem.push_back(Goal(kStageWidth - 3, kDemoFloorRow - 1, 3));
  DressBlocks(stage, THEME::Meadow);
}

void BuildFortress(cStageData& stage) {
  Frame(stage, "Fortress", 90, kDemoBgmFortress);
  PlaceBlockRows(stage, {
                            "=                                      =",
                            "=                                      =",
                            "=                                      =",
                            "=                                      =",
                            "=                 ?                    =",
                            "=           ####                       =",
                            "=                         ######       =",
                            "=     ?                                =",
                            "=                                      =",
                            "=                                      =",
                            "=                 ==       ~~~         =",
                            "=          ^      ==                   =",
                            "########>>>####  #######   #############",
                            "################  ######   #############",
                            "################  ######   #############",
                        });
  stage.m_vPlacedChara.push_back(Hero(2, 11));
  // A sign over the gate for three seconds; the long wait keeps the flow from showing it again.
  cCharaDef herald = Bystander(1, 1, kSageRow, {Always({Wait(5), ShowPicture(1, 30), Wait(32767)})});
  herald.m_bTransparent = 1;
  stage.m_vPlacedChara.push_back(herald);
  // A shooter that fires three in a fan, a jumper, and a swordsman that turns to face the player.
  stage.m_vPlacedChara.push_back(Foe(14, 11, kSpitterRow, 3,
                                     {Always({Wait(10), Sound(SOUND_SHOT),
                                              Animated(Fire(3, 30, 40, 1, kFireShot), kDemoAnimeAttack), Wait(10)})}));
  stage.m_vPlacedChara.push_back(Foe(22, 11, kFrogRow, 2,
                                     {Always({Animated(Jump(4), kDemoAnimeJump), Walk(DIR_LEFT, 8, 10),
                                              Animated(Jump(4), kDemoAnimeJump), Walk(DIR_RIGHT, 8, 10)})}));
  stage.m_vPlacedChara.push_back(Foe(31, 11, kKnightRow, 4,
                                     {Always({Turn(2), Animated(Swing(0, 2), kDemoAnimeAttack), Wait(15),
                                              Walk(DIR_LEFT, 5, 15), Walk(DIR_RIGHT, 5, 15)})}));
  PlaceBlockCharas(stage, 19, 8, 8, 11);
  PlaceItems(stage, 12, 4);
  stage.m_vPlacedItem.push_back(Goal(kStageWidth - 3, 11, 3));
  Backdrop(stage, {{"Dusk", 0.05}, {"Towers", 0.3}});
  DressBlocks(stage, THEME::Fortress);
}

void BuildGrotto(cStageData& stage) {
  Frame(stage, "Grotto", 45, kDemoBgmGrotto);
  PlaceBlockRows(stage, {
                            "########################################",
                            "=                                      =",
                            "=                                      =",
                            "=                                      =",
                            "=                                      =",
                            "=        ######          ######        =",
                            "=                                      =",
                            "=                 ?                    =",
                            "=                                      =",
                            "=                                      =",
                            "=                                      =",
                            "=      ^         ^        ^            =",
                            "###########  ############  #############",
                            "###########  ############  #############",
                            "###########  ############  #############",
                        });
  stage.m_vPlacedChara.push_back(Hero(2, 11));
  // Bats that fly in a ring of shots around themselves.
  for (int x : {13, 24, 33}) {
    cCharaDef bat =
        Foe(x, 6, kBatRow, 2,
            {Always({Walk(DIR_LEFT, 6, 15), Fire(6, 360, 30, 1, kFireShot), Walk(DIR_RIGHT, 6, 15), Wait(6)})});
    bat.m_cFly = 1;
    stage.m_vPlacedChara.push_back(bat);
  }
  PlaceItems(stage, 9, 4);
  // Coins under the ledges, at the top of the first and the last spring's bounce.
  PlaceCoins(stage, 9, 6, 2);
  PlaceCoins(stage, 28, 6, 2);
  stage.m_vPlacedItem.push_back(Goal(kStageWidth - 3, 11, 3));
  Backdrop(stage, {{"Cave", 0.1}, {"Crystals", 0.4}});
  DressBlocks(stage, THEME::Grotto);
}

// The story's last words, when the keep's lord has fallen.
constexpr const char* kEnding =
    "THE LORD OF THE KEEP HAS FALLEN,\r\n"
    "AND THE ROAD OVER THE RIDGE IS FREE.\r\n"
    "\r\n"
    "THANK YOU FOR PLAYING ";

// One of the keep's lord's fireballs, sent the way he faces, level, and low: it rolls along the floor
// (its 16 pixels on the floor's top), so it meets a hero who stands, and any jump that is in the
// air as it passes clears it.
cFlowCmd Fireball() {
  cFlowCmd c = Fire(1, 0, kDemoFireballSpeed, 1, kFireShot);
  c.m_spShot->m_nOffsetY = kCell - kCell / 4;
  return c;
}

void BuildKeep(cStageData& stage) {
  Frame(stage, "Keep", 90, BGM_BOSS);
  PlaceBlockRows(stage, {
                            "========================================",
                            "=                                      =",
                            "=                                      =",
                            "=                                      =",
                            "=                                      =",
                            "=                                      =",
                            "=        ####              ####        =",
                            "=                                      =",
                            "=                                      =",
                            "=                                      =",
                            "=                                      =",
                            "=                                      =",
                            "########################################",
                            "########################################",
                            "########################################",
                        });
  stage.m_vPlacedChara.push_back(Hero(3, 11));
  // The boss (on screen from the start, so it wakes at once) paces and, turned to the hero, rolls a
  // fireball along the floor at him after each way; below half its HP it roars, shakes the screen
  // and leaps, and after each landing sends two. A fireball takes over a second to reach the hero
  // where he starts, so a new player sees each coming and jumps it: the first fight is won in a try
  // or two, jumping while shooting back. A hero who only stands and fires is hit by each one
  // and falls on the third, with the lord still at half his HP. Both phases have the same flow ID,
  // so the second starts only once the first has run through: no fireball leaves him in mid-leap,
  // where it would fly at the height of a jump. Its death ends the stage.
  cFlow pacing = WhileHp(50, true,
                         {Walk(DIR_LEFT, 10, 10), Turn(2), Sound(SOUND_SHOT), Animated(Fireball(), kDemoAnimeAttack),
                          Walk(DIR_RIGHT, 10, 10), Turn(2), Wait(3), Sound(SOUND_SHOT),
                          Animated(Fireball(), kDemoAnimeAttack), Wait(3)});
  cFlow raging = WhileHp(50, false,
                         {Sound(SOUND_ROAR), ScreenEffect(1), Animated(Jump(6), kDemoAnimeJump), Wait(8), Turn(2),
                          Sound(SOUND_SHOT), Animated(Fireball(), kDemoAnimeAttack), Wait(7), Turn(2),
                          Sound(SOUND_SHOT), Animated(Fireball(), kDemoAnimeAttack), Wait(7)});
  pacing.m_cFlowID = raging.m_cFlowID = 1;
  cCharaDef boss = Foe(15, 10, kBossRow, kDemoLordHp, {pacing, raging});
  // His facing is fixed, so that he turns to the hero before each fireball, however he paces.
  boss.m_bTurn = 1;
  boss.m_cGiant = 2;
  boss.m_nScore = kDemoLordScore;
  // His fall: his death leaves his body where he was, which drops to the floor while his fireballs
  // vanish. Facing the hero, it flashes from the hit, slumps and lies down flat away from him (its
  // animation set, in as many frames as the first wait), and the hall shakes with it; the story's
  // last words show for a while, and the clear returns to the title.
  cCharaDef fallen = Bystander(0, 0, kFallenLordRow,
                               {Always({Turn(2), VanishShots(1), Sound(SOUND_ROAR), Wait(7), ScreenEffect(1), Wait(10),
                                        TimedMessage(kEnding + std::string(kDemoTitle) + "!", 50), StageClear(3)})});
  fallen.m_nAnimeSet = kDemoAnimeSetFallen;
  fallen.m_bTurn = 1;  // its facing is fixed, which the turn to face the hero asks for
  fallen.m_cGiant = 2;
  stage.m_vCharaDef.push_back(fallen);
  cFlow fall;
  fall.m_cTrigger = TRIGGER_DEATH;
  // Onto the lord himself: his box stands 16 pixels right of his cell's middle, 32 below its top.
  fall.m_vCmd = {Summon(static_cast<int>(stage.m_vCharaDef.size()) - 1, 16, 64 + 32)};
  boss.m_vFlow.push_back(fall);
  stage.m_vPlacedChara.push_back(boss);
  // The coin, the extra life and the potion hang two cells over the floor, where a jump takes them
  // (a full one rises three cells), between the hero and where the lord paces. The ledges stand
  // higher, out of the way of the hero's shots.
  PlaceItems(stage, 6, 9);
  Backdrop(stage, {{"Hall", 0.2}, {"Pillars", 0.5}});
  DressBlocks(stage, THEME::Keep);
}

void BuildChallenge(cStageData& stage, int world, int part) {
  const std::string name = "c0" + std::to_string(world) + "-" + std::to_string(part);
  Frame(stage, name.c_str(), 40, kDemoBgmChallenge);
  PlaceBlockRows(stage, {
                            "=                                      =",
                            "=                                      =",
                            "=                                      =",
                            "=                                      =",
                            "=                                      =",
                            "=                                      =",
                            "=              ?                       =",
                            "=                                      =",
                            "=          ####        ####            =",
                            "=                                      =",
                            "=                                      =",
                            "=                    ^                 =",
                            "#######  ########################  #####",
                            "#######  ########################  #####",
                            "#######  ########################  #####",
                        });
  stage.m_vPlacedChara.push_back(Hero(2, 11));
  for (int k = 0; k < world + part; ++k)
    stage.m_vPlacedChara.push_back(
        Foe(12 + 5 * k, 11, kSpitterRow + k % 3, 2, {Always({Walk(DIR_LEFT, 10, 10), Walk(DIR_RIGHT, 10, 10)})}));
  PlaceItems(stage, 20, 4);
  // World 1 goes on to its second part; the last part clears the world.
  stage.m_vPlacedItem.push_back(Goal(kStageWidth - 3, 11, world == 1 && part == 1 ? 0 : 3));
  DressBlocks(stage, THEME::Meadow);
}

}  // namespace kxbuild
