// A process killed while it saves never leaves a partial or empty record file behind.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "../support/raw_bytes.h"
#include "../support/test_world.h"
#include "app/app_state.h"
#include "records/record.h"
#include "records/records_state.h"

namespace {

// Two contents of different sizes, so a torn write would show as neither.
struct cBlob : cRecord {
  std::int32_t m_nRound = 0;
  std::string m_strText;
  void RegisterMembers(unsigned version) override {
    // clang-format off
    RECORD_MEMBERS(version)
      REC_MEMBER(m_nRound)
      REC_STRING(m_strText);
    // clang-format on
  }
};

cBlob Content(int round) {
  cBlob b;
  b.m_nRound = round % 2;
  b.m_strText = std::string(round % 2 ? 100000 : 10, 'a' + round % 2);
  return b;
}

// Runs in the child process only: saves forever until it is killed.
TEST(RecordKillChild, DISABLED_SaveLoop) {
  const char* target = std::getenv("KX_SAVE_LOOP_TARGET");
  ASSERT_NE(target, nullptr);
  cTestWorld world;
  for (int round = 0;; ++round) {
    cBlob b = Content(round);
    ASSERT_EQ(b.SaveToHostFile(target), 1);
    if (round == 0) std::ofstream(std::string(target) + ".started") << "1";
  }
}

int Shell(const std::string& command) { return std::system(command.c_str()); }

// Alive: neither gone nor a zombie (its parent shell has already left, so nobody may reap it soon).
bool Alive(const std::string& pid) {
  std::ifstream stat("/proc/" + pid + "/stat");
  std::string line;
  return std::getline(stat, line) && line.find(") Z") == std::string::npos;
}

TEST(RecordKillTest, KilledDuringSaveLoopLeavesACompleteFile) {
  cTestWorld world;
  TempDir dir;
  std::string target = dir / "Option.dat";
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::vector<std::vector<std::uint8_t>> valid;
  for (int round = 0; round < 2; ++round) {
    cBlob b = Content(round);
    ASSERT_EQ(b.SaveToHostFile(target), 1);
    valid.push_back(RawBytes::ReadFile(target));
  }
  std::filesystem::remove(target);

  for (int attempt = 0; attempt < 6; ++attempt) {
    SCOPED_TRACE(attempt);
    std::filesystem::remove(target + ".started");
    std::string pidFile = dir / "child.pid";
    ASSERT_EQ(Shell("KX_SAVE_LOOP_TARGET='" + target + "' '" + self +
                    "' --gtest_also_run_disabled_tests --gtest_filter=RecordKillChild.DISABLED_SaveLoop"
                    " >/dev/null 2>&1 & echo $! > '" +
                    pidFile + "'"),
              0);
    std::string pid;
    std::ifstream(pidFile) >> pid;
    ASSERT_FALSE(pid.empty());
    while (!std::filesystem::exists(target + ".started")) {
      ASSERT_TRUE(Alive(pid)) << "the saving child ended by itself";
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Let it run a varying while, so the kill lands at different points of a save.
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * attempt + 1));
    ASSERT_EQ(Shell("kill -9 " + pid), 0);
    while (Alive(pid)) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    auto bytes = RawBytes::ReadFile(target);
    EXPECT_TRUE(bytes == valid[0] || bytes == valid[1]) << "target holds " << bytes.size() << " bytes";
    cBlob loaded;
    EXPECT_EQ(loaded.LoadFromHostFile(target), 1);
  }
}

}  // namespace
