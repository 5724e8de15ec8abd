// A temporary folder, a headless main window that records what reaches it, and a scripted dialog host:
// the surroundings the report, the boxes and the checked containers act on.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "../support/test_world.h"
#include "app/app_state.h"
#include "app/message_box.h"
#include "app/report.h"
#include "platform/messages.h"

class TempFolder {
 public:
  TempFolder() {
    std::random_device rd;
    for (;;) {
      auto p = std::filesystem::temp_directory_path() / ("kx-services-" + std::to_string(rd()));
      if (std::filesystem::create_directory(p)) {
        m_Path = p.string();
        break;
      }
    }
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(m_Path, ec);
  }
  std::string File(const std::string& name) const { return m_Path + "/" + name; }

 private:
  std::string m_Path;
};

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class ServicesTest : public ::testing::Test {
 protected:
  cTestWorld world;
  void SetUp() override {
    m_Window = plat::CreateMainWindow([this](HWND, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
      if (msg == WM_MESSAGEBOXREQUEST) return OnMessageBoxRequest(w, l);
      m_vReceived.push_back(msg);
      return 0;
    });
    hWndMain = m_Window;
    SetMessageBoxHost(&m_Host);
    ASSERT_EQ(ReportOpen(ReportPath().c_str()), 1);
    Pump();  // whatever earlier tests left in the window's queue
    m_vReceived.clear();
  }
  void TearDown() override {
    SetMessageBoxHost(nullptr);
    plat::DestroyMainWindow(m_Window);
  }

  // Serves what has been posted to the main window so far.
  void Pump() {
    for (int i = 0; i < 64; ++i) plat::PumpOnce();
  }
  bool Received(UINT msg) const {
    for (UINT m : m_vReceived)
      if (m == msg) return true;
    return false;
  }
  std::string ReportPath() const { return m_Dir.File("Report_Game.txt"); }
  std::string Report() const { return ReadBytes(ReportPath()); }

  TempFolder m_Dir;
  HWND m_Window = 0;
  cScriptedMessageBoxHost m_Host;
  std::vector<UINT> m_vReceived;
};
