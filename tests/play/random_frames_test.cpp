// Random play on random stages: walk speeds, jumps, giant scales (boxes of 320 pixels and more),
// objects put at the world's edges, links made and broken. After every sub-step every object's
// edges and tiles match its position, nothing is NaN, and every link has its back-reference and
// the reverse. Nothing may report a bad index.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>

#include "../support/damage_sample.h"
#include "app/app_state.h"
#include "app/random.h"
#include "flow_fixture.h"
#include "movement_driver.h"
#include "gamedata/game_records.h"
#include "play/objects/chara.h"
#include "play/objects/player.h"
#include "play/objects/shot.h"
#include "play/world/play_math.h"
#include "play/world/stage_world.h"
#include "tiny_stage.h"
#include "stage_world_access.h"

namespace {

// Draws a map of equally long rows, with density as the percentage of tiles that are not '.'. It
// may be 0, which gives an empty map.
std::vector<std::string> RandomMap() {
  const int w = RandRange(1, 40), h = RandRange(1, 25);
  const int density = RandRange(0, 40);
  std::vector<std::string> rows(static_cast<std::size_t>(h), std::string(static_cast<std::size_t>(w), '.'));
  for (std::string& row : rows)
    for (char& c : row) {
      const int r = RandRange(0, 99);
      // The same draw decides both whether there is a tile and which one. With density 10, the
      // draws 0 to 9 fill the tile: 0 and 7 make 'X', the other eight make '#'.
      if (r < density) c = r % 7 == 0 ? 'X' : '#';
    }
  return rows;
}

// Everything that must hold between sub-steps; "" when it does.
std::string Check(const cStageWorld& w) {
  // The addresses of all players, characters and shots that exist now. A link is looked up here
  // before it is followed, so a dangling pointer is reported as text instead of being
  // dereferenced.
  std::set<const void*> live;
  for (const cPlayer& p : StageWorld().m_vPlayer) live.insert(&p);
  for (const cChara& c : StageWorld().m_lstChara) live.insert(&c);
  for (const cShot& s : w.m_lstShot) live.insert(&s);
  std::ostringstream err;
  for (const cChara& c : StageWorld().m_lstChara) {
    const double values[] = {c.m_dX, c.m_dY, c.m_dRight, c.m_dBottom, c.m_dSpeedX, c.m_dSpeedY, c.m_dWalkSpeed};
    for (double v : values)
      if (std::isnan(v)) err << "key " << c.m_nKey << " NaN\n";
    // Right and bottom are the last pixel inside the box: x 64 with a width of 32 gives 95. The
    // comparison is exact, so code that stores an edge must calculate it in a way that rounds to
    // the same double.
    if (c.m_dRight != c.m_nBoxW + c.m_dX - 1 || c.m_dBottom != c.m_nBoxH + c.m_dY - 1)
      err << "key " << c.m_nKey << " edges\n";
    // A tile is 32 pixels, and the shift rounds down for negative positions too: pixel -1 is in
    // tile -1, where a division by 32 would give 0. Pixels 64 to 95 are all in tile 2.
    if (c.m_nTileLeft != TruncToInt(c.m_dX) >> 5 || c.m_nTileRight != TruncToInt(c.m_dRight) >> 5 ||
        c.m_nTileTop != TruncToInt(c.m_dY) >> 5 || c.m_nTileBottom != TruncToInt(c.m_dBottom) >> 5)
      err << "key " << c.m_nKey << " tiles\n";
  }
  // Tests the links of one object in both directions: what it points at must list it, and what it
  // lists must point at it. The const_casts only build a link value to compare with; nothing is
  // changed through them.
  const auto checkLinks = [&](const cCharaBase& x) {
    for (std::size_t s = 0; s < x.m_vTarget.size(); ++s) {
      const cCharaBase* t = x.m_vTarget[s];
      if (!t) continue;
      if (!live.count(t)) err << "key " << x.m_nKey << " targets a dead object\n";
      else if (std::find(t->m_vCharaLink.begin(), t->m_vCharaLink.end(),
                         CHARALINK{const_cast<cCharaBase*>(&x), static_cast<int>(s)}) == t->m_vCharaLink.end())
        err << "key " << x.m_nKey << " slot " << s << " without back-reference\n";
    }
    // The parent is recorded in the same back-reference list as the targets, under kParentSlot
    // instead of a target slot number.
    if (x.m_lpParent) {
      if (!live.count(x.m_lpParent)) err << "key " << x.m_nKey << " parent dead\n";
      else if (std::find(x.m_lpParent->m_vCharaLink.begin(), x.m_lpParent->m_vCharaLink.end(),
                         CHARALINK{const_cast<cCharaBase*>(&x), kParentSlot}) == x.m_lpParent->m_vCharaLink.end())
        err << "key " << x.m_nKey << " parent without back-reference\n";
    }
    for (const CHARALINK& l : x.m_vCharaLink) {
      if (!live.count(l.lpChara)) {
        err << "key " << x.m_nKey << " referred to by a dead object\n";
        continue;
      }
      // kParentSlot is not an index into the targets, so it must be told apart before m_vTarget is
      // read.
      const bool holds = l.nSlot == kParentSlot ? l.lpChara->m_lpParent == &x : l.lpChara->m_vTarget.At(l.nSlot) == &x;
      if (!holds) err << "key " << x.m_nKey << " back-reference without link\n";
    }
    for (const SHOTLINK& l : x.m_vShotLink) {
      if (!live.count(l.lpShot)) err << "key " << x.m_nKey << " shot link to a dead shot\n";
      else if ((l.nRole == SHOTLINK_TARGET ? l.lpShot->m_lpTarget : l.lpShot->m_lpShooter) != &x)
        err << "key " << x.m_nKey << " shot back-reference without link\n";
    }
  };
  for (const cPlayer& p : StageWorld().m_vPlayer) checkLinks(p);
  for (const cChara& c : StageWorld().m_lstChara) checkLinks(c);
  for (const cShot& s : w.m_lstShot) {
    // The forward half for shots: checkLinks starts from the objects and would miss a shot whose
    // target or shooter has no entry for it.
    for (auto [who, role] : {std::pair{s.m_lpTarget, SHOTLINK_TARGET}, {s.m_lpShooter, SHOTLINK_SHOOTER}}) {
      if (!who) continue;
      if (!live.count(who)) err << "shot links a dead object\n";
      else if (std::find(who->m_vShotLink.begin(), who->m_vShotLink.end(), SHOTLINK{const_cast<cShot*>(&s), role}) ==
               who->m_vShotLink.end())
        err << "shot link without back-reference\n";
    }
  }
  return err.str();
}

// Returns null when there are no characters, and the callers pass that on as a link to nobody. The
// early return also keeps the range from becoming 0 to -1.
cChara* Pick() {
  if (StageWorld().m_lstChara.empty()) return nullptr;
  return &StageWorld().m_lstChara.At(RandRange(0, static_cast<int>(StageWorld().m_lstChara.size()) - 1));
}

// Fills the move settings with draws that mix the modes freely, including combinations that make
// little sense together. Speed and distance may be negative or 0, and the turn factor goes from
// 0.0 to 3.0 in tenths.
cEdMove RandomMove() {
  cEdMove m;
  m.m_cDestMode = static_cast<std::int8_t>(RandRange(0, 1));
  m.m_cDirection = static_cast<std::int8_t>(RandRange(0, 13));
  // Three moves in four keep the angle 0; the rest may go past a full turn either way, up to 400.
  m.m_nAngle = static_cast<std::int16_t>(RandRange(0, 3) == 0 ? RandRange(-400, 400) : 0);
  m.m_nAngleStep = static_cast<std::int16_t>(RandRange(-2, 2));
  m.m_cTimeMode = static_cast<std::int8_t>(RandRange(0, 3));
  m.m_nSpeed = static_cast<std::int16_t>(RandRange(-100, 100));
  m.m_nDistance = static_cast<std::int16_t>(RandRange(-100, 300));
  m.m_cDistUnit = static_cast<std::int8_t>(RandRange(0, 1));
  m.m_bInertia = static_cast<std::int8_t>(RandRange(0, 1));
  m.m_nMaxSpeed = static_cast<std::int16_t>(RandRange(0, 100));
  m.m_dTurnFactor = RandRange(0, 30) / 10.0;
  m.m_cCoordMode = static_cast<std::int8_t>(RandRange(0, 4));
  m.m_cPosUnit = static_cast<std::int8_t>(RandRange(0, 1));
  m.m_nPosX = static_cast<std::int16_t>(RandRange(-20, 20));
  m.m_nPosY = static_cast<std::int16_t>(RandRange(-20, 20));
  m.m_bEndOnArrival = static_cast<std::int8_t>(RandRange(0, 1));
  m.m_bStopAtGoal = static_cast<std::int8_t>(RandRange(0, 1));
  m.m_bFixX = static_cast<std::int8_t>(RandRange(0, 4) == 0);
  m.m_bFixY = static_cast<std::int8_t>(RandRange(0, 4) == 0);
  m.m_bKeepFacing = static_cast<std::int8_t>(RandRange(0, 3) == 0);
  m.m_cAnimMode = static_cast<std::int8_t>(RandRange(0, 2));
  return m;
}

// Commands of every sort, loops and a damaged kind now and then among them.
cFlowCmd RandomCmd() {
  // Repeated entries raise the odds: of the 16 places, kind 2 has three and kind 1 has two. The
  // index range below must follow the length of this table.
  static const int kinds[] = {1, 1, 2, 2, 2, 10, 11, 12, 13, 14, 16, 19, 22, 37, 39, 0};
  int kind = kinds[RandRange(0, 15)];
  // About one command in 61 gets a kind from the whole signed byte range. The tests on kind below
  // use this new value, so the settings still go with the kind that was drawn last.
  if (RandRange(0, 60) == 0) kind = RandRange(-128, 127);
  cFlowCmd c = MakeCmd(kind, RandRange(0, 1), RandRange(-2, 8));
  c.m_nTimeStep = static_cast<std::int16_t>(RandRange(-1, 1));
  if (kind == CMD_LOOP) c.m_vParam = {RandRange(-1, 5), RandRange(-1, 4)};
  if (kind == 10) c.m_vParam[2] = RandRange(-5, 10);
  // The kinds 2 to 7 must have move settings here; about one in six of the others gets them as
  // well, so settings on a command of another kind are also played.
  if ((kind >= 2 && kind <= 7) || RandRange(0, 5) == 0) c.m_spMove = RandomMove();
  if (kind >= 11 && kind <= 15) c.m_spShot.emplace();
  c.m_nSound = static_cast<std::int16_t>(RandRange(0, 2));
  return c;
}

// Makes none to three flows, each with up to two key conditions and up to six commands. Empty
// lists are wanted too: a character without flows and a flow without commands must keep the
// invariants as well.
std::vector<cFlow> RandomFlows() {
  static const int triggers[] = {0, 0, 0, 11, 17, 25, 26};
  std::vector<cFlow> flows(static_cast<std::size_t>(RandRange(0, 3)));
  for (cFlow& f : flows) {
    f.m_cTrigger = static_cast<std::int8_t>(triggers[RandRange(0, 6)]);
    f.m_cFlowID = static_cast<std::int8_t>(RandRange(0, 2));
    f.m_cFlowNum = static_cast<std::int8_t>(RandRange(0, 2));
    f.m_bKeyHold = static_cast<std::int8_t>(RandRange(0, 1));
    f.m_cKeyFrames = static_cast<std::int8_t>(RandRange(0, 4));
    // About one flow in three also has a condition on a variable.
    if (RandRange(0, 2) == 0) {
      cCond c;
      c.m_cKind = static_cast<std::int8_t>(RandRange(1, 3));
      c.m_nVarIndex = static_cast<std::int16_t>(RandRange(0, 8));
      c.m_nValue = RandRange(-1, 1);
      c.m_cCompare = static_cast<std::int8_t>(RandRange(0, 7));
      f.m_vCond.push_back(c);
      f.m_bCondOnce = static_cast<std::int8_t>(RandRange(0, 1));
    }
    for (int k = RandRange(0, 2); k > 0; --k)
      f.m_vKeyCond.push_back(MakeKeyCond({{RandRange(0, 18), RandRange(1, 2)}}, RandRange(0, 2), RandRange(0, 1),
                                         RandRange(0, 3), RandRange(0, 30)));
    for (int k = RandRange(0, 6); k > 0; --k) f.m_vCmd.push_back(RandomCmd());
  }
  return flows;
}

// Adds one character near or outside the map, with random flows or as a plain walker. The links,
// the position and then the trigger are set after it has been added, as they work on the object in
// the stage and not on its definition.
void Spawn(cTinyStage& stage, bool withFlows = false) {
  const cStageWorld& w = stage.world;
  cChara* made;
  if (withFlows) {
    cCharaDef def;
    def.m_nGraphic = 1;
    def.m_cFly = static_cast<std::int8_t>(RandRange(0, 3));
    def.m_cOperator = static_cast<std::int8_t>(RandRange(0, 1));
    def.m_cGiant = static_cast<std::int8_t>(RandRange(1, 4));
    def.m_bTurn = static_cast<std::int8_t>(RandRange(0, 1));
    def.m_vFlow = RandomFlows();
    made = &stage.AddChara(RandRange(-9, 30), RandRange(-9, 25), def);
  } else {
    made = &stage.AddChara(RandRange(-9, 30), RandRange(-9, 25), RandRange(0, 3), RandRange(0, 1), RandRange(1, 10));
  }
  cChara& c = *made;
  c.InitLinks(RandRange(0, 3) == 0 ? Pick() : nullptr);
  if (RandRange(0, 2) == 0) {  // at a world's edge
    // Puts x within 400 pixels of either side: -400 to 0 on the left, or, in a world 640 pixels
    // wide, 240 to 640 on the right. With a large box this can straddle the edge or lie outside
    // it.
    c.m_dX = RandRange(0, 1) ? -RandRange(0, 400) : w.m_ScrollX.m_nWorldPixels - RandRange(0, 400);
    c.m_dY = RandRange(0, 1) ? -RandRange(0, 400) : w.m_ScrollY.m_nWorldPixels - RandRange(0, 400);
    // The position was written directly, so the edges and tiles derived from it must be brought up
    // to date; Check compares them before the next sub-step.
    c.OnMovedX();
    c.OnMovedY();
  }
  if (withFlows) {
    c.m_bOnScreen = RandRange(0, 1);
    // Raised last, when the links and the position are in place, so that flows waiting for this
    // trigger can start from them.
    c.RaiseTrigger(TRIGGER_BEFORE_START);
  }
}

// Between objects no object, flow or command is left current (a trigger dispatch may leave the flow
// variables it looked at last), and every object's runs point at its own flows.
std::string CheckFlows(const cStageWorld& w) {
  std::ostringstream err;
  if (w.m_lpCurChara || w.m_lpCurFlow || w.m_lpCurCmd) err << "context left between objects\n";
  for (const cChara& c : StageWorld().m_lstChara) {
    if (c.m_vFlowRun.size() != c.m_CharaDef.m_vFlow.size()) err << "key " << c.m_nKey << " runs and flows differ\n";
    for (std::size_t i = 0; i < c.m_vFlowRun.size(); ++i) {
      const cFlowRun& r = c.m_vFlowRun[i];
      // The runs hold pointers into the character's own definition. Copying the character or
      // letting m_vFlow reallocate without setting them again would leave them pointing at another
      // object's flows or at freed memory.
      if (r.m_lpFlow != &c.m_CharaDef.m_vFlow[i] || r.m_nIndex != static_cast<int>(i))
        err << "key " << c.m_nKey << " flow " << i << " not its own\n";
      for (std::size_t j = 0; j < r.m_vCmdRun.size(); ++j)
        if (r.m_vCmdRun[j].m_lpCmd != &c.m_CharaDef.m_vFlow[i].m_vCmd[j]) err << "key " << c.m_nKey << " command\n";
      // m_nCur may equal the number of commands, which means the flow is past its last one;
      // anything beyond that is an error.
      if (r.m_nCur < 0 || static_cast<std::size_t>(r.m_nCur) > r.m_vCmdRun.size())
        err << "key " << c.m_nKey << " cur\n";
    }
  }
  return err.str();
}

// Twenty stages in the normal build; the sanitizer builds play the first six of them (the same seed,
// so the same stages and frames), as each frame costs them tens of times more.
TEST(RandomFramesTest, TenThousandFramesKeepEveryInvariant) {
  // A fixed seed makes a failure repeatable, but every draw moves the ones after it: adding or
  // removing a RandRange call changes all later stages and frames.
  RandSeed(20240517);
  const int kStages = DamageSample::Sampled() ? 6 : 20;
  constexpr int kFramesPerStage = 500;
  const int levels[] = {1, 2, 5, 10, 13};
  const double gravities[] = {0.4, 0.1, 1.5, 0.0};
  for (int s = 0; s < kStages; ++s) {
    cTinyStage stage(RandomMap(), levels[RandRange(0, 4)], gravities[RandRange(0, 3)]);
    GameRecords().recStageFile.m_nCharaWalkW = RandRange(1, 32);
    GameRecords().recStageFile.m_nCharaWalkH = RandRange(24, 32);
    GameRecords().recStageFile.m_nCharaFlyW = RandRange(1, 32);
    GameRecords().recStageFile.m_nCharaFlyH = 32;
    GameRecords().recSystem.m_bRule912 = RandRange(0, 1);
    GameRecords().recSystem.m_bRule677 = RandRange(0, 1);
    StageWorld().MakePlayers(1);
    cStageWorld& w = stage.world;
    w.m_bLogTriggers = 0;
    for (int i = 0; i < 5; ++i) Spawn(stage);
    for (int frame = 0; frame < kFramesPerStage; ++frame) {
      // Links made and broken.
      if (cChara* a = Pick(); a && RandRange(0, 3) == 0) a->SetTarget(RandRange(0, 3), Pick(), RandRange(0, 1));
      if (RandRange(0, 5) == 0) {
        w.m_lstShot.emplace_back();
        // Pick may return null or the same character twice, so a shot can have one end, none, or
        // both ends on one object.
        w.m_lstShot.back().LinkShooter(Pick());
        w.m_lstShot.back().LinkTarget(Pick());
      }
      // Destroys a shot that may still be linked; its entries in the lists of its shooter and
      // target must go with it, or Check finds a dead shot there.
      if (!w.m_lstShot.empty() && RandRange(0, 4) == 0) w.m_lstShot.pop_front();
      if (cChara* c = Pick(); c && RandRange(0, 20) == 0) {
        // A status changes the giant scale.
        const int old = c->m_CharaDef.m_cGiant, scale = RandRange(1, 10);
        c->m_CharaDef.m_cGiant = static_cast<std::int8_t>(scale);
        c->SetScale(scale, old, RandRange(0, 1));
      }
      for (int e = 1; e <= w.m_nSubSteps; ++e) {
        w.m_nSubStep = e;
        for (auto it = StageWorld().m_lstChara.begin(); it != StageWorld().m_lstChara.end();) {
          // Drawn outside the callback, so these two draws are made whatever the sub-step does
          // with it.
          const double walk = RandRange(-80, 80) / 10.0;
          const bool jump = RandRange(0, 30) == 0;
          const SUBSTEPRESULT r = RunCharaSubStep(*it, [&](cChara& ch) {
            // Speeds are drawn per frame and divided among the sub-steps: 8.0 with 10 sub-steps is
            // 0.8 in each.
            ch.m_dWalkSpeed = walk / w.m_dSubSteps;
            ch.m_bDecelX = RandRange(0, 1);
            if (ch.m_bFlying) ch.m_dFlySpeed = RandRange(-80, 80) / 10.0 / w.m_dSubSteps;
            if (jump && ch.IsOnBlock()) {
              ch.m_dSpeedY =
                  CalcJumpSpeed(StageWorld(), static_cast<std::int8_t>(RandRange(-128, 127)), ch.m_nOperation);
              ch.m_bJumping = 1;
            }
            if (RandRange(0, 200) == 0) ch.m_dImpactY = RandRange(-50, 50) / 10.0;
          });
          // Erasing ends the life of the current list node, so the loop goes on from the iterator
          // that EraseChara returns.
          it = r.bKill || r.bErase ? StageWorld().EraseChara(it) : std::next(it);
        }
        while (StageWorld().m_lstChara.size() < 3) Spawn(stage);
        // Runs after the losses have been refilled, so new characters are checked too before they
        // first move.
        const std::string problems = Check(w);
        ASSERT_EQ(problems, "") << "stage " << s << " frame " << frame << " sub-step " << e;
      }
      // An erasure outside the sub-step loop; links left behind by it show up at the first check
      // of the next frame.
      if (RandRange(0, 30) == 0 && !StageWorld().m_lstChara.empty())
        StageWorld().EraseChara(std::next(StageWorld().m_lstChara.begin(),
                                          RandRange(0, static_cast<int>(StageWorld().m_lstChara.size()) - 1)));
    }
    // The shots go while the characters they link to still exist.
    w.m_lstShot.clear();
  }
  EXPECT_EQ(bQuit.load(), 0);
}

// The same with every character running random flows on random input: moves, jumps, loops, waits
// and the commands that only take their time, started by their triggers and key conditions.
// Ten stages in the normal build, the first six under the sanitizers (the sixth plays the first sound).
TEST(RandomFramesTest, FlowsOnRandomInputKeepEveryInvariant) {
  RandSeed(777);
  // Installed before the first stage and kept for the whole test, so the sounds of all stages are
  // collected together.
  cRecordingPlayServices sounds;
  const int kStages = DamageSample::Sampled() ? 6 : 10;
  constexpr int kFramesPerStage = 500;
  const int levels[] = {1, 2, 5, 10, 13};
  for (int s = 0; s < kStages; ++s) {
    cTinyStage stage(RandomMap(), levels[RandRange(0, 4)], 0.4);
    GameRecords().recSystem.m_bRule744 = RandRange(0, 1);
    GameRecords().recSystem.m_bRule525 = RandRange(0, 1);
    GameRecords().recSystem.m_bRule861 = RandRange(0, 1);
    GameRecords().recSystem.m_bRule669 = RandRange(0, 1);
    StageWorld().MakePlayers(1);
    cStageWorld& w = stage.world;
    w.m_bLogTriggers = 0;
    for (int i = 0; i < 6; ++i) Spawn(stage, true);
    for (int frame = 0; frame < kFramesPerStage; ++frame) {
      cInputState& input = vecKeyState.At(0);
      // Three frames in four keep the old input, so keys stay held long enough for key conditions
      // that need several frames. The 16 values include opposite directions pressed together.
      if (RandRange(0, 3) == 0) input.m_wDir = static_cast<std::uint16_t>(RandRange(0, 15));
      if (RandRange(0, 3) == 0) input.m_wButton = static_cast<std::uint16_t>(RandRange(0, 3));
      // Called every frame, also without a new draw, because a key that stays held must stop
      // counting as newly pressed.
      input.UpdateEdgeLists();
      // Done once per frame, ahead of the sub-steps, so triggers raised in an earlier sub-step are
      // not cleared by a later one.
      for (cChara& c : StageWorld().m_lstChara) c.ResetFlowTriggers();
      if (cChara* a = Pick(); a && RandRange(0, 5) == 0) a->SetTarget(RandRange(0, 3), Pick(), 0);
      for (int e = 1; e <= w.m_nSubSteps; ++e) {
        w.m_nSubStep = e;
        for (auto it = StageWorld().m_lstChara.begin(); it != StageWorld().m_lstChara.end();) {
          const SUBSTEPRESULT r = RunCharaSubStep(*it, [](cChara& ch) {
            ch.StartScheduledAnimes();
            ch.RunFlows(0, 1);
            ch.EndFlowFrame();
          });
          it = r.bKill || r.bErase ? StageWorld().EraseChara(it) : std::next(it);
          // Checked after every character and not just after the sub-step, because the current
          // object, flow and command are shared by the world: the next character would overwrite
          // what this one left behind.
          const std::string between = CheckFlows(w);
          ASSERT_EQ(between, "") << "stage " << s << " frame " << frame << " sub-step " << e;
        }
        while (StageWorld().m_lstChara.size() < 4) Spawn(stage, true);
        const std::string problems = Check(w) + CheckFlows(w);
        ASSERT_EQ(problems, "") << "stage " << s << " frame " << frame << " sub-step " << e;
      }
    }
  }
  // Guards against a test that passes because nothing happened: a data sound must have been
  // requested at least once while the flows ran.
  EXPECT_FALSE(sounds.vDataSound.empty());
  EXPECT_EQ(bQuit.load(), 0);
}

}  // namespace
