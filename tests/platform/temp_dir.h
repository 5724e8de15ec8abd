// A fresh folder for one test, made the current folder while the test runs, removed afterwards.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/path_cache.h"

class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = std::filesystem::current_path();
    auto base = std::filesystem::temp_directory_path();
    for (int i = 0;; ++i) {
      root_ = base / ("kx_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                      std::to_string(reinterpret_cast<std::uintptr_t>(this)) + "_" + std::to_string(i));
      if (std::filesystem::create_directory(root_)) break;
    }
    std::filesystem::current_path(root_);
    plat::ForgetAllListings();
  }
  void TearDown() override {
    std::filesystem::current_path(saved_);
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
    std::filesystem::remove_all(root_);
    plat::ForgetAllListings();
  }

  // Creates a file (and its folders) under the test folder; name is a host path (raw bytes allowed).
  static void Touch(const std::string& hostPath, const std::string& content = "x") {
    std::filesystem::path p(hostPath);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
  }
  static std::string Slurp(const std::string& hostPath) {
    std::ifstream f(hostPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }

  std::filesystem::path saved_;
  std::filesystem::path root_;
};
