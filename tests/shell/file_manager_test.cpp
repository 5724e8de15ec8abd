// The replay list's file-manager key as the program serves it: the opener gets the folder as its one
// argument (no shell in between), and a run without a display starts nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "shell/window_front_services.h"

namespace {

namespace fs = std::filesystem;

class FileManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("kx_fm_" + std::to_string(::getpid()));
    fs::create_directories(root / "bin");
    fs::create_directories(root / "game" / "user_data" / "rpl4");
    std::ofstream(root / "game" / "user_data" / "rpl4" / "a b.rpl4") << "r";
    // A stand-in opener that writes its argument count and arguments, one a line.
    const fs::path opener = root / "bin" / "xdg-open";
    std::ofstream(opener) << "#!/bin/sh\n{ echo $#; for a in \"$@\"; do echo \"$a\"; done; } > \""
                          << (root / "args.tmp").string() << "\"\nmv \"" << (root / "args.tmp").string() << "\" \""
                          << (root / "args").string() << "\"\n";
    fs::permissions(opener, fs::perms::owner_all);
    prevPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", ((root / "bin").string() + ":" + prevPath).c_str(), 1);
    prevDir = fs::current_path();
    fs::current_path(root / "game");
  }
  void TearDown() override {
    fs::current_path(prevDir);
    setenv("PATH", prevPath.c_str(), 1);
    fs::remove_all(root);
  }
  // What the opener was given, once it has run (empty after two seconds without it).
  std::string Arguments() const {
    for (int i = 0; i < 200 && !fs::exists(root / "args"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(root / "args");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path root, prevDir;
  std::string prevPath;
};

TEST_F(FileManagerTest, TheOpenerGetsTheFolderAsItsOneArgument) {
  cWindowFrontServices services;
  EXPECT_TRUE(services.OpenFileManager("user_data\\rpl4\\a b.rpl4"));
  EXPECT_EQ(Arguments(), "1\n" + (fs::current_path() / "user_data" / "rpl4").string() + "\n");
}

TEST_F(FileManagerTest, AHeadlessRunStartsNothing) {
  cWindowFrontServices services;
  services.m_bHeadless = true;
  EXPECT_FALSE(services.OpenFileManager("user_data\\rpl4\\a b.rpl4"));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(fs::exists(root / "args"));
}

}  // namespace
