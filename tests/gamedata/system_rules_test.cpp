// The rule switches by name: each reads the member the loader's upgrade turns on for exactly the
// data versions its rule belongs to.
#include <gtest/gtest.h>

#include "../support/test_world.h"
#include "app/app_state.h"
#include "gamedata/system_data.h"
#include "records/records_state.h"

namespace {

struct RuleCase {
  int (cSystemData::*rule)() const;
  const char* name;
  int from;   // the first version the upgrade turns it on for (0: every older one)
  int until;  // the first version that keeps the stored value
};
#define R(x) &cSystemData::x, #x

// clang-format off
const RuleCase kRules[] = {
    {R(OldScrollFollow), 0, 214},        {R(ScaleKeepBoxBottom), 0, 261},    {R(NoFlowFrameLimit), 0, 525},
    {R(ThunderNoGap), 0, 555},           {R(KeySeqLenient), 0, 669},         {R(KeepNegativeMoveTime), 0, 695},
    {R(WarpDiagonalFlyOnly), 0, 721},    {R(ChargeAngleAlt), 0, 728},        {R(FlowTryOnTrigger), 0, 744},
    {R(ExprKeepsRightOperand), 0, 752},  {R(BodyTriggersAtOnce), 0, 763},    {R(IgnoreNoAxis), 0, 773},
    {R(KeepImpactOnHeadHit), 0, 781},    {R(DistNoPartnerUpdate), 0, 782},   {R(TurnIgnoresSign), 0, 805},
    {R(KeepImpactOnCharaHeadHit), 0, 808}, {R(UnstickByContacts), 0, 818},   {R(UnlimitedLivesReadZero), 0, 819},
    {R(WarpToCell), 0, 822},             {R(OldGiantScale), 0, 831},         {R(LooseBlockCharaTests), 0, 839},
    {R(ImpactYAlwaysApply), 0, 841},     {R(JumpRule), 0, 845},              {R(RideYOnlyAirborne), 656, 845},
    {R(JumpDamping), 0, 845},            {R(NoCharaBatch), 0, 855},          {R(FlowTryBeforeConds), 0, 861},
    {R(KeepKeyEdgeOnStop), 0, 875},      {R(WarpBottomAlt), 822, 894},       {R(OldStatusPosition), 0, 895},
    {R(StatusYCentre), 890, 896},        {R(ImpactKeepsApplied), 0, 897},    {R(StopErasesEndedAnime), 0, 904},
    {R(OldPushRules), 0, 912},           {R(ResultClearsFB), 980, 981},      {R(CharaPicRows16), 0, 986},
};
// clang-format on
#undef R

int After(int version, int (cSystemData::*rule)() const) {
  cSystemData rec;
  rec.Upgrade(version);
  return (rec.*rule)();
}

TEST(SystemRulesTest, EachRuleIsOnForTheVersionsItBelongsTo) {
  cTestWorld world;
  for (const RuleCase& c : kRules) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(After(c.until - 1, c.rule), 1);
    EXPECT_EQ(After(c.until, c.rule), 0);
    if (c.from > 0) {
      EXPECT_EQ(After(c.from, c.rule), 1);
      EXPECT_EQ(After(c.from - 1, c.rule), 0);
    }
  }
  EXPECT_EQ(After(100, &cSystemData::AlwaysSaveOnClear), 0) << "read as stored";
}

}  // namespace
