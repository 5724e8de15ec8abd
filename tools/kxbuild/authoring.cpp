#include "authoring.h"

#include <utility>

#include "art.h"
#include "gamedata/block_def.h"
#include "gamedata/stage_data.h"
#include "gamedata/world_map.h"
#include "platform/text_codec.h"

namespace kxbuild {

namespace {

enum : int {
  KIND_WAIT = 1,
  KIND_STRAIGHT_MOVE = 2,
  KIND_TURN = 9,
  KIND_JUMP = 10,
  KIND_SHOT = 11,
  KIND_SWORD = 12,
  KIND_SUMMON_BLOCK = 13,
  KIND_SUMMON_CHARA = 14,
  KIND_STAGE_CLEAR = 17,
  KIND_MESSAGE = 19,
  KIND_STATUS_SWITCH = 23,
  KIND_VANISH = 24,
  KIND_CHARA_EFFECT = 30,
  KIND_SCREEN_EFFECT = 31,
  KIND_PICTURE = 32,
  KIND_SOUND = 35,
  KIND_CODE = 37,
  KIND_ARRANGE = 38,
};
// The status the HP conditions read.
constexpr int kStatusHp = 1;
// The trigger of a hit that took HP (one of 1 or more damage).
constexpr auto kTriggerDamaged = static_cast<FLOWTRIGGER>(2);

cFlowCmd Cmd(int kind, std::vector<std::int32_t> params = {}) {
  cFlowCmd c;
  c.m_cKind = static_cast<std::int8_t>(kind);
  c.m_vParam = std::move(params);
  return c;
}

// The window is as wide as the text's longest line: each line is set a blank in from both sides,
// which keeps its letters off the window's borders.
std::string InWindow(const std::string& text) {
  std::string out = " ";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || (c == '\n' && (i == 0 || text[i - 1] != '\r'))) out += ' ';
    out += c;
    if (c == '\n') out += ' ';
  }
  return out + ' ';
}

}  // namespace

std::string SymbolLetters(std::string_view text) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (plat::IsCp932PairAt(out, i)) ++i;
    else if (out[i] >= 'A' && out[i] <= 'Z') out[i] = static_cast<char>(out[i] - 'A' + 'a');
  }
  return out;
}

cKeyCond Held(int key) {
  cKeyCond k;
  k.m_vKeyState.assign(kKeyStateCount, KEYSTATE_IGNORE);
  k.m_vKeyState[static_cast<std::size_t>(key)] = KEYSTATE_HELD;
  k.m_bAnyLength = 1;
  return k;
}

cKeyCond Released(std::initializer_list<int> keys) {
  cKeyCond k;
  k.m_vKeyState.assign(kKeyStateCount, KEYSTATE_IGNORE);
  for (int key : keys) k.m_vKeyState[static_cast<std::size_t>(key)] = KEYSTATE_RELEASED;
  return k;
}

cBlockDef Block(int x, int y, int graphic) {
  cBlockDef b;
  b.m_nX = static_cast<std::int16_t>(x);
  b.m_nY = static_cast<std::int16_t>(y);
  b.m_nGraphic = static_cast<std::int16_t>(graphic);
  return b;
}

void BuildMapField(cWorldMap& map) {
  // The map scene reloads its back picture under this name each time it starts.
  map.m_strBackPicture = "bmp\\WorldBack.bmp";
  map.m_vTerrain.resize(2);
  map.m_vTerrain[0].m_nCell = 0;
  map.m_vTerrain[1].m_nCell = 1;
  map.m_vTerrain[1].m_bNoWalk = 1;
  for (int x = 0; x < map.m_nWidth; ++x) map.m_vTile.at((10 << map.m_nPitch_Shift) + x) = 1;
}

cWorldMapStage MapNode(int stageNo, const char* title, const char* file) {
  cWorldMapStage s;
  s.m_nStageNo = stageNo;
  s.m_strTitle = title;
  s.m_strFile = file;
  return s;
}

cWorldMapStage MapWall(int opener) {
  cWorldMapStage s;
  s.m_nKind = 2;
  s.m_nStageNo = opener;
  s.m_nEntryValue = kWayRow;
  return s;
}

cWorldMapArea& AddMapArea(cWorldMap& map, int x, int y) {
  map.m_vArea.emplace_back();
  map.m_vArea.back().m_nX = x;
  map.m_vArea.back().m_nY = y;
  map.m_vArea.back().m_vStage.clear();  // a new area holds one default entry
  return map.m_vArea.back();
}

void PlaceBlockRows(cStageData& stage, const std::vector<std::string>& rows, int top) {
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::string& row = rows[r];
    for (std::size_t c = 0; c < row.size(); ++c) {
      cBlockDef b = Block(static_cast<int>(c), top + static_cast<int>(r), 1);
      switch (row[c]) {
        case '#': break;
        case '=': b.m_nGraphic = 2; break;
        case '^':
          b.m_nGraphic = 3;
          b.m_cEffect = 1;
          b.m_nEffectValue = 8;
          break;
        case '~':
          b.m_nGraphic = 4;
          b.m_cEffect = 2;
          break;
        case '>':
          b.m_nGraphic = 5;
          b.m_cEffect = 5;
          b.m_nEffectValue = 10;
          break;
        case '<':
          b.m_nGraphic = 5;
          b.m_cEffect = 4;
          b.m_nEffectValue = 10;
          break;
        case '?':
          b.m_nGraphic = 6;
          b.m_cItemSrc = 2;
          b.m_nItemIdx = 1;  // entry 0 of a palette is the reference to nothing
          break;
        default: continue;
      }
      stage.m_vPlacedBlock.push_back(b);
    }
  }
}

cFlowCmd Walk(int direction, int tenths, int speed) {
  cFlowCmd c = Cmd(KIND_STRAIGHT_MOVE);
  c.m_nTime = static_cast<std::int16_t>(tenths);
  cEdMove m;
  m.m_cDirection = static_cast<std::int8_t>(direction);
  m.m_bMirrorAngle = 0;
  m.m_nSpeed = static_cast<std::int16_t>(speed);
  c.m_spMove = m;
  return c;
}

cFlowCmd Wait(int tenths) {
  cFlowCmd c = Cmd(KIND_WAIT);
  c.m_nTime = static_cast<std::int16_t>(tenths);
  return c;
}

cFlowCmd Turn(int direction) { return Cmd(KIND_TURN, {direction}); }

cFlowCmd Jump(int halfBlocks) {
  // The rise lasts while the key is held (for the computer's characters: the whole height).
  return Cmd(KIND_JUMP, {1, 0, halfBlocks, 0, 0});
}

cFlowCmd Fire(int count, int spread, int speed, int power, int graphic, bool aimed) {
  cFlowCmd c = Cmd(KIND_SHOT);
  cEdShot s;
  s.m_cShotCount = static_cast<std::int8_t>(count);
  s.m_nSpread = static_cast<std::int16_t>(spread);
  s.m_nSpeed = static_cast<std::int16_t>(speed);
  s.m_nPower = power;
  s.m_nGraphic = static_cast<std::int16_t>(graphic);
  s.m_bAimTarget = aimed ? 1 : 0;
  c.m_spShot = s;
  return c;
}

cFlowCmd Swing(int swordType, int power) {
  cFlowCmd c = Cmd(KIND_SWORD);
  c.m_nTime = 3;
  cEdShot s;
  s.m_cPathOrSword = static_cast<std::int8_t>(swordType);
  s.m_nPower = power;
  c.m_spShot = s;
  return c;
}

cFlowCmd Code(const std::string& text) {
  cFlowCmd c = Cmd(KIND_CODE);
  c.m_strCode = text;
  return c;
}

cFlowCmd Arrange(int kind, int setting, int commonVar) {
  // Operator 0 sets the value; source 0 is the common variables.
  return Cmd(KIND_ARRANGE, {kind, setting, 0, 0, commonVar});
}

cFlowCmd StatusSwitch(int which, int value) {
  // Subject 0 is the running character; the flying switch's two extras and the result's store off.
  return Cmd(KIND_STATUS_SWITCH, {0, which, value, 0, 0, 0});
}

cFlowCmd Sound(int number) { return Cmd(KIND_SOUND, {number}); }
cFlowCmd CharaEffect(int number) { return Cmd(KIND_CHARA_EFFECT, {number, 0, 0}); }
cFlowCmd ScreenEffect(int number) { return Cmd(KIND_SCREEN_EFFECT, {number, 0, 0}); }

cFlowCmd ShowPicture(int entry, int tenths) {
  // The size is a percentage of the picture's own, which a zero shrinks to nothing; a time counts
  // only in the timed mode, and any other mode keeps the picture until a command removes it. Drawn
  // on the back layer, the stage's blocks and characters would cover it.
  std::vector<std::int32_t> p(16, 0);
  p[0] = entry;
  p[6] = 1;    // on the front layer
  p[7] = 100;  // its own size
  p[8] = 2;    // for a time
  p[9] = tenths;
  return Cmd(KIND_PICTURE, std::move(p));
}

cFlowCmd Message(const std::string& text, bool choices) {
  // Place 0 (the screen), centred, waiting for decide and holding the game; choices store their value.
  std::vector<std::int32_t> p(21, 0);
  p[6] = 0;   // shown until decide
  p[8] = 1;   // the game holds while it shows
  p[14] = 1;  // in a window box
  p[19] = choices ? 1 : 0;
  p[20] = choices ? 1 : 0;
  cFlowCmd c = Cmd(KIND_MESSAGE, std::move(p));
  c.m_strCode = InWindow(SymbolLetters(text));
  return c;
}

cFlowCmd TimedMessage(const std::string& text, int tenths) {
  cFlowCmd c = Message(text, false);
  c.m_vParam[6] = 2;  // shown for a time
  c.m_vParam[7] = tenths;
  return c;
}

namespace {
// One entry of the stage's palette made "upwards", which puts its cell centred above the summoner's
// cell whichever way the summoner faces, then moved (dx, dy).
cFlowCmd SummonCmd(int kind, int entry, int dx, int dy) {
  cFlowCmd c = Cmd(kind, {0});
  cEdShot s;
  s.m_cShotCount = 1;
  s.m_cPalette = 1;
  s.m_sDefIndex = static_cast<std::int16_t>(entry);
  s.m_cDirection = 6;
  s.m_nOffsetX = static_cast<std::int16_t>(dx);
  s.m_nOffsetY = static_cast<std::int16_t>(dy);
  s.m_bMirrorOffsetX = 0;
  c.m_spShot = s;
  return c;
}
}  // namespace

// A character on the side its definition gives.
cFlowCmd Summon(int entry, int dx, int dy) { return SummonCmd(KIND_SUMMON_CHARA, entry, dx, dy); }

// A block in place of whatever the cell holds.
cFlowCmd SummonBlock(int entry, int dx, int dy) { return SummonCmd(KIND_SUMMON_BLOCK, entry, dx, dy); }

// Vanish mode 1 takes the shots of a side; the third parameter reaches those off screen too.
cFlowCmd VanishShots(int side) { return Cmd(KIND_VANISH, {1, side, 1, 0}); }

cFlowCmd StageClear(int destination) {
  std::vector<std::int32_t> p(11, 0);
  p[0] = destination;
  p[10] = 1;
  return Cmd(KIND_STAGE_CLEAR, std::move(p));
}

cFlowCmd Animated(cFlowCmd cmd, int anime) {
  cmd.m_nAnime = static_cast<std::int16_t>(anime);
  return cmd;
}

cFlowCmd AsItemCmd(cFlowCmd cmd) {
  // Item kinds from 2 on are the character kinds from 17 on.
  cmd.m_cCmdSet = 1;
  cmd.m_cKind = static_cast<std::int8_t>(cmd.m_cKind - 15);
  return cmd;
}

cFlow Always(std::vector<cFlowCmd> cmds) {
  cFlow f;
  f.m_cTrigger = TRIGGER_ALWAYS;
  f.m_vCmd = std::move(cmds);
  return f;
}

cFlow WhileHeld(int key, std::vector<cFlowCmd> cmds) {
  cFlow f = Always(std::move(cmds));
  f.m_bKeyHold = 1;
  f.m_vKeyCond.push_back(Held(key));
  return f;
}

cFlow WhenShot(std::vector<cFlowCmd> cmds) {
  cFlow f = Always(std::move(cmds));
  f.m_cTrigger = TRIGGER_HIT_BY_SHOT;
  return f;
}

cFlow WhenHurt(std::vector<cFlowCmd> cmds) {
  cFlow f = Always(std::move(cmds));
  f.m_cTrigger = kTriggerDamaged;
  return f;
}

cFlow WhileHp(int percent, bool above, std::vector<cFlowCmd> cmds) {
  cFlow f = Always(std::move(cmds));
  cCond c;
  c.m_cKind = COND_STATUS;
  c.m_cLeftStatus = kStatusHp;
  c.m_cCalcMode = 1;
  c.m_nValue = percent;
  c.m_cCompare = above ? 4 : 3;
  f.m_vCond.push_back(c);
  return f;
}

cCharaDef Player(int x, int y, int graphic) {
  cCharaDef p;
  p.m_nGraphic = static_cast<std::int16_t>(graphic);
  p.m_cOperator = OPERATOR_PLAYER;
  p.m_cSide = 0;
  p.m_cStartDir = 1;
  p.m_bTurn = 0;
  p.m_nX = static_cast<std::int16_t>(x);
  p.m_nY = static_cast<std::int16_t>(y);
  return p;
}

cCharaDef Enemy(int x, int y, int graphic, int hp, std::vector<cFlow> flows) {
  cCharaDef e;
  e.m_nGraphic = static_cast<std::int16_t>(graphic);
  e.m_cSide = 1;
  e.m_nX = static_cast<std::int16_t>(x);
  e.m_nY = static_cast<std::int16_t>(y);
  e.m_nPlaceExtra = -1;
  e.m_bTurn = 0;
  e.m_nMaxHp = hp;
  e.m_nPower = 1;
  e.m_nScore = 100;
  e.m_vFlow = std::move(flows);
  return e;
}

cItemDef Item(int x, int y, int graphic, std::vector<cFlowCmd> cmds) {
  cItemDef i;
  i.m_nX = static_cast<std::int16_t>(x);
  i.m_nY = static_cast<std::int16_t>(y);
  i.m_nGraphic = static_cast<std::int16_t>(graphic);
  for (cFlowCmd& c : cmds) i.m_vCmd.push_back(AsItemCmd(std::move(c)));
  return i;
}

}  // namespace kxbuild
