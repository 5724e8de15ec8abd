// The demo's stages, each drawn as rows of text: '#' ground, '=' wall, '^' spring, '~' floor that
// forbids jumping, '<' '>' conveyor floors, '?' a block that gives an item. They are 40 cells wide and
// 15 high; the time limits keep each between half a minute and a minute and a half.
#include "authoring.h"
#include "demo_game.h"
#include "demo_stage.h"
#include "game_builder.h"

#include "gamedata/stage_data.h"

namespace kxbuild {

namespace {

constexpr int kSpeed = kDemoWalkSpeed;
// Sound list entries of the stages' own sounds.
enum : int { SOUND_CHIME = 2, SOUND_SHOT = 3, SOUND_ROAR = 4 };
// Music list entries of the stages.
enum : int { BGM_FIELD = 7, BGM_BOSS = 8 };

void Frame(cStageData& stage, const char* name, int seconds, int bgm) {
  stage.m_strName = name;
  stage.m_nWidth = kStageWidth;
  stage.m_nHeight = kStageHeight;
  stage.m_nViewExtraX = kStageWidth * 32;
  stage.m_nViewExtraY = kStageHeight * 32;
  stage.m_vBgLayer.front().m_bFill = 0;
  stage.m_vBgLayer.front().m_strPicture = "bmp\\Back.bmp";
  stage.m_bTimeLimit = 1;
  stage.m_nTimeLimit = seconds;
  stage.m_nBgm = bgm;
  stage.m_bBgmLoop = 1;
  stage.m_bReplaySave = 1;
}

// The player: walks with the arrows, jumps with button 1, fires with button 2.
cCharaDef Hero(int x, int y) {
  cCharaDef p = Player(x, y, 1);
  p.m_nMaxHp = 3;
  p.m_vFlow = {WhileHeld(KEY_LEFT, {Walk(DIR_LEFT, 1, kSpeed)}), WhileHeld(KEY_RIGHT, {Walk(DIR_RIGHT, 1, kSpeed)}),
               WhileHeld(KEY_BUTTON1, {Jump(kDemoJumpHeight)}),
               WhileHeld(KEY_BUTTON2, {Sound(SOUND_SHOT), Fire(1, 0, 80, 1), Wait(3)})};
  return p;
}

// The goal at the stage's right end: touching it ends the stage.
cItemDef Goal(int x, int y, int destination) { return Item(x, y, 3, {Sound(SOUND_CHIME), StageClear(destination)}); }

// Score, extra life, HP, and the stage palette's first item (given by '?' blocks): a chime and a
// flash on the player.
void PlaceItems(cStageData& stage, int x, int y) {
  stage.m_vPlacedItem.push_back(Item(x, y, 1, {Code("score = score + 500")}));
  stage.m_vPlacedItem.push_back(Item(x + 2, y, 2, {Code("life = life + 1")}));
  stage.m_vPlacedItem.push_back(Item(x + 4, y, 4, {Code("hp = mhp")}));
  stage.m_vItemDef.push_back(Item(0, 0, 5, {Sound(SOUND_CHIME), CharaEffect(1), Code("score = score + 100")}));
}

// Distance modes: along X ahead of the facing or behind it, and along Y both ways.
enum : int { kDistAhead = 1, kDistBehind = 2, kDistLevel = 3 };

// The player within `pixels` of the character's box, in distance mode `mode`.
cCond NearPlayer(int mode, int pixels) {
  cCond c;
  c.m_cKind = COND_DISTANCE;
  c.m_cDistMode = static_cast<std::int8_t>(mode);
  c.m_nRightVarIndex = static_cast<std::int16_t>(pixels);
  return c;
}

// A block that slides between two columns, and one that the player can push.
void PlaceBlockCharas(cStageData& stage, int platformX, int platformY, int pushX, int pushY) {
  cCharaDef platform = Enemy(platformX, platformY, 6, 1, {Always({Walk(DIR_RIGHT, 20, 10), Walk(DIR_LEFT, 20, 10)})});
  platform.m_bBlockChara = 1;
  platform.m_cSide = 2;
  platform.m_cFly = 1;
  platform.m_cInvincible = 2;
  stage.m_vPlacedChara.push_back(platform);
  // The crate stays put by itself: it slides a step while the player, level with it and against one
  // of its sides, holds the way into it. Its facing is fixed to the right, so "behind" is its left.
  cFlow pushRight = WhileHeld(KEY_RIGHT, {Walk(DIR_RIGHT, 1, kSpeed)});
  pushRight.m_vCond = {NearPlayer(kDistBehind, 2), NearPlayer(kDistLevel, 0)};
  cFlow pushLeft = WhileHeld(KEY_LEFT, {Walk(DIR_LEFT, 1, kSpeed)});
  pushLeft.m_vCond = {NearPlayer(kDistAhead, 2), NearPlayer(kDistLevel, 0)};
  cCharaDef crate = Enemy(pushX, pushY, 7, 1, {pushRight, pushLeft});
  crate.m_bBlockChara = 1;
  crate.m_cSide = 2;
  crate.m_cInvincible = 1;
  crate.m_cStartDir = 1;
  crate.m_bTurn = 1;
  stage.m_vPlacedChara.push_back(crate);
}

}  // namespace

void BuildMeadow(cStageData& stage) {
  // The small folder's first stage, with a question at the start and a goal past the pit.
  Frame(stage, "Meadow", 60, BGM_FIELD);
  BuildDemoStage(stage);
  stage.m_nTimeLimit = 60;
  // A guide nobody can touch asks which way to go; the answer stays in a common variable the map reads.
  cCharaDef guide = Enemy(5, kDemoFloorRow - 1, 8, 1, {});
  guide.m_cSide = 2;
  guide.m_cInvincible = 2;
  cFlow ask = Always({Wait(5), Code("C6 = 1"),
                      Message("Which way to the ridge?\r\n#R3 Through the grotto\r\n#R0 Along the wall", true),
                      Code("C" + std::to_string(kDemoPathVar) + " = fA"), ScreenEffect(1)});
  cCond once;
  once.m_cKind = COND_COMMONVAR;
  once.m_nVarIndex = 6;
  once.m_nValue = 0;
  ask.m_vCond.push_back(once);
  guide.m_vFlow.push_back(ask);
  stage.m_vPlacedChara.push_back(guide);
  stage.m_vPlacedItem.push_back(Goal(kStageWidth - 3, kDemoFloorRow - 1, 3));
}

void BuildFortress(cStageData& stage) {
  Frame(stage, "Fortress", 90, BGM_FIELD);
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
  cCharaDef herald = Enemy(1, 1, 8, 1, {Always({Wait(5), ShowPicture(1, 30), Wait(32767)})});
  herald.m_cSide = 2;
  herald.m_cInvincible = 2;
  stage.m_vPlacedChara.push_back(herald);
  // A shooter that fires three in a fan, a jumper, and a swordsman that turns to face the player.
  stage.m_vPlacedChara.push_back(Enemy(14, 11, 2, 3, {Always({Wait(10), Sound(SOUND_SHOT), Fire(3, 30, 40, 1), Wait(10)})}));
  stage.m_vPlacedChara.push_back(Enemy(22, 11, 3, 2, {Always({Jump(4), Walk(DIR_LEFT, 8, 10), Jump(4), Walk(DIR_RIGHT, 8, 10)})}));
  stage.m_vPlacedChara.push_back(Enemy(31, 11, 4, 4, {Always({Turn(2), Swing(0, 2), Wait(15), Walk(DIR_LEFT, 5, 15), Walk(DIR_RIGHT, 5, 15)})}));
  PlaceBlockCharas(stage, 19, 8, 8, 11);
  PlaceItems(stage, 12, 4);
  stage.m_vPlacedItem.push_back(Goal(kStageWidth - 3, 11, 3));
}

void BuildGrotto(cStageData& stage) {
  Frame(stage, "Grotto", 45, BGM_FIELD);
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
    cCharaDef bat = Enemy(x, 6, 5, 2, {Always({Walk(DIR_LEFT, 6, 15), Fire(6, 360, 30, 1), Walk(DIR_RIGHT, 6, 15), Wait(6)})});
    bat.m_cFly = 1;
    stage.m_vPlacedChara.push_back(bat);
  }
  PlaceItems(stage, 9, 4);
  stage.m_vPlacedItem.push_back(Goal(kStageWidth - 3, 11, 3));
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
  // The boss (on screen from the start, so it wakes at once) paces and fires while it is strong; below half its HP it jumps, fans its shots wider
  // and shakes the screen. Its death ends the stage.
  cCharaDef boss = Enemy(15, 10, 8, 40,
                         {WhileHp(50, true, {Walk(DIR_LEFT, 10, 10), Sound(SOUND_SHOT), Fire(3, 20, 40, 1),
                                             Walk(DIR_RIGHT, 10, 10)}),
                          WhileHp(50, false, {Sound(SOUND_ROAR), ScreenEffect(1), Jump(6), Fire(8, 120, 50, 1), Wait(8)})});
  boss.m_cGiant = 2;
  boss.m_nScore = 5000;
  cFlow fall;
  fall.m_cTrigger = TRIGGER_DEATH;
  fall.m_vCmd = {StageClear(3), Sound(SOUND_CHIME)};
  boss.m_vFlow.push_back(fall);
  stage.m_vPlacedChara.push_back(boss);
  PlaceItems(stage, 9, 5);
}

void BuildChallenge(cStageData& stage, int world, int part) {
  const std::string name = "c0" + std::to_string(world) + "-" + std::to_string(part);
  Frame(stage, name.c_str(), 40, BGM_FIELD);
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
    stage.m_vPlacedChara.push_back(Enemy(12 + 5 * k, 11, 2 + k % 3, 2, {Always({Walk(DIR_LEFT, 10, 10), Walk(DIR_RIGHT, 10, 10)})}));
  PlaceItems(stage, 20, 4);
  // World 1 goes on to its second part; the last part clears the world.
  stage.m_vPlacedItem.push_back(Goal(kStageWidth - 3, 11, world == 1 && part == 1 ? 0 : 3));
}

}  // namespace kxbuild
