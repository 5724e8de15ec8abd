// Every audio test pulls the mix itself: no device is opened, and the layer believes one is there.
#include <gtest/gtest.h>

#include "audio/mixer.h"

namespace {
class cManualOutput : public ::testing::Environment {
 public:
  void SetUp() override { cMixer::Get().UseManualOutput(true); }
};
const auto* const gEnv = ::testing::AddGlobalTestEnvironment(new cManualOutput);
}  // namespace
