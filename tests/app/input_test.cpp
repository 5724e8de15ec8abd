#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "../support/test_world.h"
#include "app/app_state.h"
#include "app/input.h"
#include "app/key_config.h"
#include "app/report.h"
#include "platform/input_devices.h"

namespace {

class InputTest : public ::testing::Test {
 protected:
  cTestWorld world;
  void SetUp() override {
    plat::ReleaseAllKeys();
    plat::RemoveAllJoysticks();
    s.SetDefaultJoyButtons();
  }
  void TearDown() override {
    plat::ReleaseAllKeys();
    plat::RemoveAllJoysticks();
  }
  void Hold(std::initializer_list<int> keys) {
    plat::ReleaseAllKeys();
    for (int k : keys) plat::SetKeyDown(k, true);
  }
  // Binds joystick slot 0 the way detection does.
  void BindJoystick(const plat::JoystickPos& pos, bool hat) {
    plat::SetJoystick(0, pos, hat);
    ResetJoystickDetection();
    CheckedVector<cInputState> states(1);
    states[0].SetDefaultJoyButtons();
    DetectJoysticks(60, states);
    s = states[0];
  }
  cInputState s;
};

TEST_F(InputTest, PollReadsKeyboardAndJoystickIntoTheTwoWords) {
  struct Case {
    const char* name;
    std::initializer_list<int> keys;
    bool joystick;
    plat::JoystickPos pos;
    std::uint16_t dir, button;
    int code;
  };
  plat::JoystickPos centred;
  plat::JoystickPos left = centred;
  left.x = 0;
  plat::JoystickPos hat = centred;
  hat.pov = 13500;
  plat::JoystickPos button3 = centred;
  button3.buttons = 4;
  const Case cases[] = {
      {"nothing", {}, false, centred, 0, 0, 5},
      {"left and right keys", {VK_LEFT, VK_RIGHT}, false, centred, 3, 0, 5},
      {"up-right keys", {VK_UP, VK_RIGHT}, false, centred, 6, 0, 3},
      {"Z and F", {'Z', 'F'}, false, centred, 0, 0x81, 5},
      {"joystick left beats the right arrow", {VK_RIGHT, 'X'}, true, left, 1, 2, 4},
      {"hat down-right", {}, true, hat, 10, 0, 9},
      {"joystick button beats the keys", {'Z'}, true, button3, 0, 4, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plat::RemoveAllJoysticks();
    s = cInputState{};
    s.SetDefaultJoyButtons();
    if (c.joystick) BindJoystick(c.pos, true);
    Hold(c.keys);
    s.Poll(3);
    EXPECT_EQ(s.m_wDir, c.dir);
    EXPECT_EQ(s.m_wButton, c.button);
    EXPECT_EQ(s.m_nDirCode, c.code);
  }
  EXPECT_EQ(cInputState::GetDirection(3), 4);
  EXPECT_EQ(cInputState::GetDirection(12), 2);
}

TEST_F(InputTest, CentredHatAndLostJoystick) {
  BindJoystick(plat::JoystickPos{}, true);
  ASSERT_EQ(s.m_bJoystick, 1);
  EXPECT_EQ(s.m_nJoyXLow, 21845u);
  EXPECT_EQ(s.m_nJoyXHigh, 43690u);
  EXPECT_EQ(s.m_bJoyPov, 1);
  s.Poll(3);
  EXPECT_EQ(s.m_wDir, 0);
  plat::RemoveJoystick(0);
  Hold({VK_LEFT});
  s.Poll(3);
  EXPECT_EQ(s.m_bJoystick, 0);
  EXPECT_EQ(s.m_wDir, KEY_LEFT);
}

TEST_F(InputTest, MenuRepeatReportsFirstFrameThenAfterDelayThenEveryInterval) {
  s.SetRepeat(18, 6);
  std::vector<int> reported;
  for (int f = 0; f < 30; ++f) {
    s.m_wDir = KEY_RIGHT | KEY_DOWN;
    s.RepeatDirection();
    if (s.m_wDir & KEY_RIGHT) reported.push_back(f);
    EXPECT_EQ(s.m_wDir & KEY_RIGHT ? 1 : 0, s.m_wDir & KEY_DOWN ? 1 : 0);
  }
  EXPECT_EQ(reported, (std::vector<int>{0, 18, 24}));
}

TEST_F(InputTest, TriggerButtonsReportsOncePerPressOfTheMask) {
  struct Frame {
    std::uint16_t held, reported;
  };
  const Frame frames[] = {{1, 1}, {1, 0}, {1, 0}, {3, 0}, {2, 0}, {0, 0}, {2, 2}, {2, 0}};
  for (const Frame& f : frames) {
    s.m_wButton = f.held;
    s.TriggerButtons(0);
    EXPECT_EQ(s.m_wButton, f.reported) << "held " << f.held;
  }
}

TEST_F(InputTest, HistoryKeepsThirtyTwoRunsAndSaturates) {
  for (int i = 1; i <= 40; ++i) {
    for (int k = 0; k < i % 3 + 1; ++k) {
      s.m_wDir = static_cast<std::uint16_t>(i);
      s.RecordHistory();
    }
  }
  EXPECT_EQ(s.GetHistory(0, 0), 40);
  EXPECT_EQ(s.GetHistory(0, 2), 39);  // run of 40 is 2 frames long (40 % 3 + 1)
  EXPECT_EQ(s.GetHistory(1, 0), 0);
  s.m_HistRing[0][s.m_nHistPos[0]].nFrames = 2147483647;
  s.RecordHistory();
  EXPECT_EQ(s.m_HistRing[0][s.m_nHistPos[0]].nFrames, 2147483647);
}

TEST_F(InputTest, EdgeListsTrackRunsAndStayThirtyTwoLong) {
  const std::uint16_t dirs[] = {0, 0, 1, 1, 1, 5, 0};
  for (std::uint16_t d : dirs) {
    s.m_wDir = d;
    s.m_wButton = d == 1 ? 2 : 0;
    s.UpdateEdgeLists();
  }
  const auto& left = s.m_vDirEdge[1];
  ASSERT_EQ(left.size(), 32u);
  EXPECT_EQ(left[0].nState, 0);
  EXPECT_EQ(left[0].nFrames, 2);  // 5, then 0
  EXPECT_EQ(left[1].nState, 1);
  EXPECT_EQ(left[1].nFrames, 3);
  const auto& any = s.m_vDirEdge[9];
  EXPECT_EQ(any[0].nState, 0);
  EXPECT_EQ(any[1].nState, 1);
  EXPECT_EQ(any[1].nFrames, 4);
  EXPECT_EQ(s.m_vButtonEdge[2][1].nFrames, 3);

  cInputState snapshot;
  s.SaveTo(snapshot);
  s.Reset();
  EXPECT_EQ(s.m_vDirEdge[1][1].nFrames, 0);
  s.LoadFrom(snapshot);
  EXPECT_EQ(s.m_vDirEdge[1][1].nFrames, 3);
  EXPECT_EQ(s.m_wDir, 0);
}

class KeyConfigTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    dir = std::filesystem::temp_directory_path() /
          ("kx_keycfg_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir);
    InputTest::TearDown();
  }
  std::string Write(const std::vector<std::uint8_t>& bytes) {
    const auto p = dir / "KeyConfig.dat";
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return p.string();
  }
  static std::vector<std::uint8_t> DefaultBytes() {
    std::vector<std::uint8_t> b;
    for (int vk : {0x25, 0x27, 0x26, 0x28, 0x5A, 0x58, 0x43, 0x56, 0x41, 0x53, 0x44, 0x46})
      b.insert(b.end(), {8, 0, 0, 0, static_cast<std::uint8_t>(vk), 0, 0, 0});
    b.insert(b.end(), {12, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0});
    return b;
  }
  std::filesystem::path dir;
};

TEST_F(KeyConfigTest, DefaultsMatchTheStoredBlock) {
  KEYCONFIG def{};
  SetDefaultKeyConfig(def);
  KEYCONFIG loaded{};
  ASSERT_TRUE(LoadKeyConfig(Write(DefaultBytes()).c_str(), loaded));
  EXPECT_EQ(std::memcmp(&def, &loaded, sizeof def), 0);
}

// The block is read raw: a shorter file fills what it holds and the rest is zero, so a file that ends
// before the switch leaves the bindings off. Counts the block cannot hold make the file damaged, and
// the block stays as it was.
TEST_F(KeyConfigTest, ShortFilesFillWhatTheyHoldAndDamagedCountsLeaveTheBlock) {
  struct Short {
    std::size_t size;
    int bindingCount, playerCount, enabled;
  };
  for (const Short& c : {Short{100, 12, 0, 0}, Short{105, 12, 1, 1}, Short{8, 0, 0, 0}}) {
    SCOPED_TRACE(c.size);
    auto bytes = DefaultBytes();
    bytes[104] = 1;
    bytes[8 * 2] = 0;  // up on input state 0's pad
    bytes.resize(c.size);
    KEYCONFIG block{};
    SetDefaultKeyConfig(block);
    ASSERT_TRUE(LoadKeyConfig(Write(bytes).c_str(), block));
    EXPECT_EQ(block.Binding[0].wCode, 0x25);
    EXPECT_EQ(block.Binding[1].nDevice, c.size > 8 ? 8 : 0);
    EXPECT_EQ(block.nBindingCount, c.bindingCount);
    EXPECT_EQ(block.nPlayerCount, c.playerCount);
    EXPECT_EQ(block.bEnabled, c.enabled);
  }
  auto tooMany = DefaultBytes();
  tooMany[96] = 40;
  auto twoSets = DefaultBytes();
  twoSets[100] = 2;
  for (const auto& bytes : {tooMany, twoSets}) {
    KEYCONFIG block{};
    SetDefaultKeyConfig(block);
    block.bEnabled = 7;
    EXPECT_FALSE(LoadKeyConfig(Write(bytes).c_str(), block));
    EXPECT_EQ(block.bEnabled, 7);
    EXPECT_EQ(block.nBindingCount, 12);
  }
  KEYCONFIG block{};
  EXPECT_FALSE(LoadKeyConfig((dir / "missing.dat").string().c_str(), block));
}

TEST_F(KeyConfigTest, EnabledBindingsMapJoystickLeftAndKeys) {
  auto bytes = DefaultBytes();
  bytes[0] = 0;  // binding 0 (left): device 0 (input state 0's joystick), code 0x100
  bytes[4] = 0x00;
  bytes[5] = 0x01;
  bytes[8 * 5 + 4] = 'Q';  // button 2 on Q
  bytes[104] = 1;
  ASSERT_TRUE(LoadKeyConfig(Write(bytes).c_str(), KeyConfig));
  plat::JoystickPos left;
  left.x = 0;
  CheckedVector<cInputState> states(1);
  states[0].SetDefaultJoyButtons();
  plat::SetJoystick(0, left, false);
  DetectJoysticks(60, states);
  Hold({'Q', VK_RIGHT, 'X'});
  EXPECT_EQ(PollKeyConfig(states), 1);
  EXPECT_EQ(states[0].m_wDir, KEY_LEFT);  // left wins over the right key
  EXPECT_EQ(states[0].m_nDirCode, 4);
  EXPECT_EQ(states[0].m_wButton, 2);  // Q is button 2 now, X nothing
  KeyConfig.bEnabled = 0;
  EXPECT_EQ(PollKeyConfig(states), 0);
}

// The four direction bindings are read whatever the binding count says; the count only says how
// many button bindings follow them.
TEST_F(KeyConfigTest, DirectionBindingsAreReadWhateverTheBindingCount) {
  const struct {
    int vk;
    std::uint16_t dir;
    int code;
  } kKeys[] = {{VK_LEFT, KEY_LEFT, 4}, {VK_RIGHT, KEY_RIGHT, 6}, {VK_UP, KEY_UP, 2}, {VK_DOWN, KEY_DOWN, 8}};
  for (const int count : {0, 1, 3, 4}) {
    for (const auto& k : kKeys) {
      SCOPED_TRACE(testing::Message() << "count " << count << " key " << k.vk);
      auto bytes = DefaultBytes();
      bytes[96] = static_cast<std::uint8_t>(count);
      bytes[104] = 1;
      ASSERT_TRUE(LoadKeyConfig(Write(bytes).c_str(), KeyConfig));
      CheckedVector<cInputState> states(1);
      Hold({k.vk, 'Z'});
      EXPECT_EQ(PollKeyConfig(states), 1);
      EXPECT_EQ(states[0].m_wDir, k.dir);
      EXPECT_EQ(states[0].m_nDirCode, k.code);
      EXPECT_EQ(states[0].m_wButton, 0) << "button 1 is not in use";
    }
  }
}

// A binding the poll tests names the keyboard or the one input state the program keeps. Any other
// device (a second pad, or a number that is no device at all) would stop the program at the first
// poll through the checked access, so such a file is damaged: the report names it and the block
// stays as it was. A binding the count leaves unused is never tested, and loads whatever it names.
TEST_F(KeyConfigTest, BindingsToADeviceWithoutAnInputStateMakeTheFileDamaged) {
  struct Case {
    int binding;
    std::int32_t device;
    int count;
    bool loads;
  };
  const Case cases[] = {
      {4, 0, 12, true},           {4, 8, 12, true},          {4, 1, 12, false},
      {4, 9, 12, false},          {0, -1, 12, false},        {3, INT32_MIN, 0, false},
      {11, INT32_MAX, 12, false}, {11, INT32_MAX, 11, true}, {4, 0x40000000, 4, true},
  };
  const std::string report = (dir / "Report_Game.txt").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "binding " << c.binding << " on device " << c.device << ", count " << c.count);
    auto bytes = DefaultBytes();
    for (int i = 0; i < 4; ++i) bytes[8 * c.binding + i] = static_cast<std::uint8_t>(c.device >> (8 * i));
    bytes[96] = static_cast<std::uint8_t>(c.count);
    bytes[104] = 1;
    ASSERT_EQ(ReportOpen(report.c_str()), 1);
    KEYCONFIG block{};
    SetDefaultKeyConfig(block);
    const std::string path = Write(bytes);
    EXPECT_EQ(LoadKeyConfig(path.c_str(), block), c.loads);
    ReportOpen("/dev/null");
    std::ifstream in(report, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (c.loads) {
      EXPECT_EQ(block.Binding[c.binding].nDevice, c.device);
      EXPECT_EQ(text, "");
    } else {
      EXPECT_EQ(block.Binding[c.binding].nDevice, 8);
      EXPECT_EQ(block.bEnabled, 0);
      EXPECT_EQ(text, path + ": damaged; the defaults take its place\r\n");
    }
  }
}

TEST_F(InputTest, DetectionReprobesOnlyAfterFourQuietSeconds) {
  CheckedVector<cInputState> states(1);
  states[0].SetDefaultJoyButtons();
  DetectJoysticks(60, states);  // first frame probes: nothing there
  plat::SetJoystick(0, plat::JoystickPos{}, false);
  auto frames = [&](int n, std::uint16_t button) {
    for (int f = 0; f < n; ++f) {
      states[0].m_wButton = button;
      DetectJoysticks(60, states);
    }
  };
  frames(100, 0);
  frames(1, 1);  // a key held restarts the four seconds
  frames(239, 0);
  EXPECT_EQ(states[0].m_bJoystick, 0);
  frames(1, 0);
  EXPECT_EQ(states[0].m_bJoystick, 1);
  // A lost joystick makes the next call probe at once.
  frames(1, 0);
  plat::RemoveJoystick(0);
  states[0].Poll(1);
  EXPECT_EQ(states[0].m_bJoystick, 0);
  plat::SetJoystick(0, plat::JoystickPos{}, false);
  frames(1, 0);
  EXPECT_EQ(states[0].m_bJoystick, 1);
}

// The rate is a stage's own setting and may be any int: four seconds of a huge rate wait as long
// as an int can count instead of wrapping to a wait of none.
TEST_F(InputTest, DetectionAtAHugeFrameRateWaitsInsteadOfProbingEveryFrame) {
  for (int fps : {0x40000000, INT_MAX}) {
    SCOPED_TRACE(fps);
    plat::RemoveAllJoysticks();
    ResetJoystickDetection();
    CheckedVector<cInputState> states(1);
    states[0].SetDefaultJoyButtons();
    DetectJoysticks(fps, states);  // the first frame probes: nothing there
    plat::SetJoystick(0, plat::JoystickPos{}, false);
    for (int f = 0; f < 10; ++f) DetectJoysticks(fps, states);
    EXPECT_EQ(states[0].m_bJoystick, 0);
  }
}

}  // namespace
