// The firing of shot commands: every formation in every direction against golden tables of the
// firing records (captured in place of the emission), angled and aimed rows, the auto-scroll
// intercept, thunder lines, the generator's advance per firing and the emission itself.
#include <gtest/gtest.h>

#include <cstdio>

#include "app/random.h"
#include "gamedata/flow_cmd.h"
#include "gamedata/game_records.h"
#include "play/flow/flow_run.h"
#include "play/objects/chara.h"
#include "play/objects/shot_fire.h"
#include "tiny_stage.h"

namespace {

// Fire empties this before each firing, so it holds the records of the latest one. Tests that call
// FireShot themselves start from the empty list the constructor leaves, and clear it again where
// each case needs its own count.
std::vector<SHOTFIRE> gFired;
// Installed as pfnEmitShot, it takes the place of the real emission: the record is copied and no
// shot is made from it, so positions and velocities can be checked as the firing worked them out.
void Capture(const SHOTCTX&, const SHOTFIRE& fire) { gFired.push_back(fire); }

// The shooter faces right and its target, in slot 1, stands 14 - 8 = 6 cells to the right and 9 -
// 6 = 3 cells below. Tests change the settings step by step without resetting them, so a value set
// for one firing still holds for the next; moving a block of a test can change its golden lines.
class ShotFireTest : public ::testing::Test {
 protected:
  ShotFireTest() : stage(std::vector<std::string>(20, std::string(30, '.'))), shooter(stage.AddChara(8, 6)) {
    stage.world.m_Seams.pfnEmitShot = Capture;
    gFired.clear();
    target = &stage.AddChara(14, 9);
    shooter.SetTarget(1, target, 0);
    shooter.m_nDir = 1;
    settings.m_cShotCount = 3;
    settings.m_nSpeed = 50;
    settings.m_cAimRef = 2;
    settings.m_cAimSlot = 1;
    settings.m_bMirrorAngle = 0;
  }

  // One line per firing record: position, velocity and speed.
  void Fire(std::vector<std::string>& lines, const std::string& label) {
    // Without this the count line and the rows below would include those of the firing before.
    gFired.clear();
    std::list<cShot> shots;
    FireShot(shots, &shooter, nullptr, settings);
    // The count gets a line of its own, so a firing without a single record still shows in the
    // golden table.
    lines.push_back(label + ": " + std::to_string(gFired.size()) + " shots");
    for (const SHOTFIRE& f : gFired) {
      char buf[160];
      std::snprintf(buf, sizeof buf, "  row %d at %d,%d v %.4f,%.4f speed %.4f", f.nRow, f.nX, f.nY, f.dSpeedX,
                    f.dSpeedY, f.dSpeed);
      lines.push_back(buf);
    }
  }
  void ExpectGolden(const std::string& name, const std::vector<std::string>& lines) {
    const std::string diff = CompareGoldenLines(name, lines);
    EXPECT_TRUE(diff.empty()) << diff;
  }

  // Must stay declared before the shooter: members are initialized in this order, and the
  // reference is bound to a character that the stage creates.
  cTinyStage stage;
  cChara& shooter;
  cChara* target = nullptr;
  cEdShot settings;
};

// Directions 2, 3, 6..11 are direction codes as they stand; 13 names none.
constexpr int kDirections[] = {2, 3, 6, 7, 8, 9, 10, 11, 13};

TEST_F(ShotFireTest, EveryFormationInEveryDirection) {
  std::vector<std::string> lines;
  settings.m_nFormParam[0] = 1;
  for (int form = 0; form < 6; ++form) {
    settings.m_cForm = static_cast<std::int8_t>(form);
    // The thunder form takes its number of lines from parameter 1, here 2; the other forms run
    // with 0 in both parameters.
    settings.m_nFormParam[1] = form == 3 ? 2 : 0;
    settings.m_nFormParam[2] = form == 3 ? 1 : 0;
    // The 30 is not taken back afterwards: forms 0 and 1 run with 1 in this parameter, forms 2, 3
    // and 4 with 30, and form 5 with 6. The golden table depends on this order.
    if (form == 2) settings.m_nFormParam[0] = 30;
    if (form == 5) settings.m_nFormParam[0] = 6;
    for (int dir : kDirections) {
      settings.m_cDirection = static_cast<std::int8_t>(dir);
      Fire(lines, "form " + std::to_string(form) + " direction " + std::to_string(dir));
    }
  }
  ExpectGolden("shotfire_formations.txt", lines);
}

// A stage's box as tall and wide as an int puts the shooter's cell far beyond the world's right and
// bottom: every formation places its rows on that side, or at the view's edges (a cell at most
// beyond them), and none wraps round to the other end of the int range.
TEST_F(ShotFireTest, AShooterFarBeyondTheWorldPlacesEveryRowOnItsSide) {
  // The value is 32 - 2147483647: a box of INT_MAX whose bottom edge meets that of a 32 pixel cell
  // starts this far above and to the left of it. Sums with such a box leave the int range unless
  // they are made wider or clamped.
  shooter.m_nBoxOffsetX = shooter.m_nBoxOffsetY = -2147483615;  // a body box of INT_MAX at the bottom
  const int kCell = 32;
  settings.m_nFormParam[0] = 1;
  for (int form = 0; form < 6; ++form) {
    settings.m_cForm = static_cast<std::int8_t>(form);
    settings.m_nFormParam[1] = form == 3 ? 2 : 0;
    settings.m_nFormParam[2] = form == 3 ? 1 : 0;
    for (int dir : kDirections) {
      settings.m_cDirection = static_cast<std::int8_t>(dir);
      std::vector<std::string> lines;
      // The text lines are thrown away; the call is made for the records it leaves in gFired.
      Fire(lines, "");
      for (const SHOTFIRE& f : gFired) {
        // A position that wrapped would be a huge negative number, while a row at the view's left
        // or top edge may lie up to 31 pixels outside it.
        EXPECT_GT(f.nX, -kCell) << "form " << form << " direction " << dir;
        EXPECT_GT(f.nY, -kCell) << "form " << form << " direction " << dir;
      }
    }
  }
}

TEST_F(ShotFireTest, AngledAndAimedRows) {
  std::vector<std::string> lines;
  // One extra row makes two per firing, so the angle step of 15 and the vertical offset step of -4
  // show in the second row.
  settings.m_cExtraRows = 1;
  settings.m_nAngle = 30;
  settings.m_nAngleStep = 15;
  settings.m_nOffsetX = 8;
  settings.m_nOffsetYStep = -4;
  for (int form : {0, 1}) {
    settings.m_cForm = static_cast<std::int8_t>(form);
    for (int dir : {2, 7, 10}) {
      settings.m_cDirection = static_cast<std::int8_t>(dir);
      for (int rotate : {0, 1})
        for (int aim : {0, 1}) {
          settings.m_bRotateRow = static_cast<std::int8_t>(rotate);
          settings.m_bAimTarget = static_cast<std::int8_t>(aim);
          Fire(lines, "form " + std::to_string(form) + " direction " + std::to_string(dir) + " rotate " +
                          std::to_string(rotate) + " aim " + std::to_string(aim));
        }
    }
  }
  // Plain rows (no angle, no aim) with a mirrored offset.
  settings.m_nAngle = settings.m_nAngleStep = 0;
  // The loops above end with both flags at 1. The aim is cleared here, but m_bRotateRow stays 1
  // for the rest of the test, and so do the offsets set at its start.
  settings.m_bAimTarget = 0;
  for (int form : {0, 1}) {
    settings.m_cForm = static_cast<std::int8_t>(form);
    settings.m_cDirection = 0;
    Fire(lines, "form " + std::to_string(form) + " front, plain");
  }
  // Aimed at a target the auto-scroll carries: the speed is compensated along with the angle.
  stage.world.m_ScrollX.SetAutoScroll(1, 20, 1);
  // Set after SetAutoScroll so that the scroll counts as moving; the compensated speed is what
  // this firing is recorded for.
  stage.world.m_ScrollX.m_bAtLimit = 0;
  target->m_nScrollSync = 1;
  settings.m_cForm = 0;
  settings.m_cDirection = 3;
  settings.m_bAimTarget = 1;
  settings.m_cExtraRows = 0;
  Fire(lines, "aimed under auto-scroll");
  ExpectGolden("shotfire_angled.txt", lines);
}

TEST_F(ShotFireTest, SpreadsThunderBurstAndSurround) {
  std::vector<std::string> lines;
  settings.m_cForm = 2;
  settings.m_cDirection = 2;
  settings.m_nFormParam[0] = 30;
  // An odd and an even count, since a fan has a middle shot in one case and none in the other.
  for (int n : {3, 4}) {
    settings.m_cShotCount = static_cast<std::int8_t>(n);
    Fire(lines, "spread of " + std::to_string(n));
  }
  // Front, facing right, mirrored angle 30: 180 + 330 = 510, that is 30 degrees above right.
  settings.m_cDirection = 0;
  settings.m_bMirrorAngle = 1;
  settings.m_nAngle = 30;
  settings.m_cShotCount = 1;
  Fire(lines, "spread front mirrored 30 facing right");
  shooter.m_nDir = 0;
  Fire(lines, "spread front mirrored 30 facing left");
  shooter.m_nDir = 1;
  // Facing and angle go back to plain values for the thunder lines; m_bMirrorAngle stays 1 until
  // the test ends.
  settings.m_nAngle = 0;

  settings.m_cForm = 3;
  settings.m_cShotCount = 2;
  settings.m_nFormParam[0] = 1;
  settings.m_nFormParam[2] = 2;
  for (int tight : {0, 1})
    for (int n : {1, 2, 3})
      for (int dir : {2, 8}) {
        // The rule lives in the global game records, which outlast this fixture, so it is put back
        // to 0 after the loops; otherwise later tests in the process would fire tight lines too.
        GameRecords().recSystem.m_bRule555 = tight;
        settings.m_nFormParam[1] = static_cast<std::int16_t>(n);
        settings.m_cDirection = static_cast<std::int8_t>(dir);
        Fire(lines,
             "thunder " + std::to_string(n) + " lines direction " + std::to_string(dir) + (tight ? " tight" : ""));
      }
  GameRecords().recSystem.m_bRule555 = 0;

  settings.m_cForm = 4;
  settings.m_cShotCount = 8;
  settings.m_cDirection = 2;
  Fire(lines, "burst of 8");
  settings.m_cForm = 5;
  settings.m_cShotCount = 4;
  // A half block is 16 pixels, so the ring lies 6 * 16 = 96 pixels out.
  settings.m_nFormParam[0] = 6;
  Fire(lines, "surround of 4 at 6 half blocks");
  ExpectGolden("shotfire_patterns.txt", lines);
}

// Three cases have no shots to fire (counts 0 and -3), two name target slot 2, which the fixture
// leaves empty, one uses reference 3, and the last two have forms just outside 0 to 5.
TEST_F(ShotFireTest, PatternsThatFireNothing) {
  struct {
    int form, count, aimRef, slot;
  } cases[] = {{0, 0, 2, 1}, {2, -3, 2, 1}, {4, 0, 2, 1}, {3, 3, 0, 2},
               {5, 3, 0, 2}, {3, 3, 3, 1},  {6, 3, 2, 1}, {-1, 3, 2, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "form " << c.form << " count " << c.count << " reference " << c.aimRef);
    settings.m_cForm = static_cast<std::int8_t>(c.form);
    settings.m_cShotCount = static_cast<std::int8_t>(c.count);
    settings.m_cAimRef = static_cast<std::int8_t>(c.aimRef);
    settings.m_cAimSlot = static_cast<std::int8_t>(c.slot);
    gFired.clear();
    std::list<cShot> shots;
    FireShot(shots, &shooter, nullptr, settings);
    EXPECT_TRUE(gFired.empty());
  }
}

TEST_F(ShotFireTest, ThunderLinesAreCappedAtFifty) {
  settings.m_cForm = 3;
  settings.m_cShotCount = 1;
  // The largest value the 16-bit parameter holds. With one shot per line the number of records
  // equals the number of lines, so the cap can be read from gFired directly.
  settings.m_nFormParam[1] = 32767;
  std::list<cShot> shots;
  FireShot(shots, &shooter, nullptr, settings);
  EXPECT_EQ(gFired.size(), 50u);
}

// The number of draws matters beyond the shot itself: the generator's state is shared, so one draw
// more or less shifts every later random value, and a replay would no longer follow its recording.
TEST_F(ShotFireTest, ASpreadDrawsOneValueBeforeTheFirstRowAndOneAfterEach) {
  for (int rows : {0, 2, -1}) {
    for (int spread : {0, 10}) {
      SCOPED_TRACE(testing::Message() << rows << " extra rows, spread " << spread);
      settings.m_cExtraRows = static_cast<std::int8_t>(rows);
      settings.m_nSpread = static_cast<std::int16_t>(spread);
      RandSeed(99);
      std::list<cShot> shots;
      FireShot(shots, &shooter, nullptr, settings);
      const std::uint32_t after = RandState();
      RandSeed(99);
      // The draws are counted by seeding again with 99 and stepping until the state left by the
      // firing comes up. The limit of 100 ends the search if it never does.
      int draws = 0;
      while (RandState() != after && draws < 100) RandNext(), ++draws;
      // With 2 extra rows there are 3 rows: 1 + 3 = 4 draws. With -1 there is no row at all and
      // just the first draw remains; without a spread the generator is not touched.
      EXPECT_EQ(draws, spread ? rows + 2 : 0);
    }
  }
}

TEST_F(ShotFireTest, EmittedShotsAreFiledAndLinkedOnlyInTheList) {
  // Takes the capture out again, so FireShot builds real shots in the world's list.
  stage.world.m_Seams.pfnEmitShot = nullptr;
  cFlowCmd cmd;
  cmd.m_cKind = 11;
  cFlowCmdRun run;
  run.m_lpCmd = &cmd;
  settings.m_cShotCount = 2;
  settings.m_cPathOrSword = 6;
  settings.m_cTargetSlot = 1;
  // With this flag off the shots take side 3 from the settings instead of the shooter's side,
  // which is why they are looked up in m_vShotBySide[3] below.
  settings.m_bSideOfShooter = 0;
  settings.m_cSide = 3;
  stage.world.m_nNextShotKey = 40;
  FireShot(stage.world.m_lstShot, &shooter, &run, settings);
  ASSERT_EQ(stage.world.m_lstShot.size(), 2u);
  // The two shots took keys 40 and 41.
  EXPECT_EQ(stage.world.m_nNextShotKey, 42);
  EXPECT_EQ(stage.world.m_vShotBySide[3].size(), 2u);
  // The links run both ways: each shot points to its target and shooter, and both of these list
  // the shot. They must refer to the stored shots, not to a temporary that is copied into the
  // list.
  for (cShot& s : stage.world.m_lstShot) {
    EXPECT_EQ(s.m_lpTarget, target);
    EXPECT_EQ(s.m_lpShooter, &shooter);
  }
  EXPECT_EQ(target->m_vShotLink.size(), 2u);
  EXPECT_EQ(shooter.m_vShotLink.size(), 2u);
  // Removing the shots leaves nothing pointing at them.
  for (auto it = stage.world.m_lstShot.begin(); it != stage.world.m_lstShot.end();) it = RemoveShot(it);
  EXPECT_TRUE(target->m_vShotLink.empty());
  EXPECT_TRUE(shooter.m_vShotLink.empty());
  EXPECT_TRUE(stage.world.m_vShotBySide[3].empty());

  // Other trajectories keep no target.
  settings.m_cPathOrSword = 1;
  FireShot(stage.world.m_lstShot, &shooter, &run, settings);
  // The list was emptied above, so the front is a shot of this second firing.
  EXPECT_EQ(stage.world.m_lstShot.front().m_lpTarget, nullptr);
  EXPECT_TRUE(target->m_vShotLink.empty());
}

}  // namespace
