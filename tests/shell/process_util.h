// Child processes, temporary game folders and small file helpers for the process tests.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <stdexcept>
#include <vector>

#include "../support/damage_sample.h"

#include <gtest/gtest.h>

#include "game_builder.h"

namespace kxtest {

// A complete game folder (the demo game's data tree), and its own runtime folder for the lock and socket.
class GameFolder {
 public:
  explicit GameFolder(const std::string& name, bool withData = true) {
    root = std::filesystem::temp_directory_path() / ("kx_shell_" + name + "_" + std::to_string(getpid()));
    std::filesystem::remove_all(root);
    game = root / "game";
    runtime = root / "run";
    std::filesystem::create_directories(game / "user_data");
    std::filesystem::create_directories(runtime);
    if (withData) {
      std::string error;
      if (!kxbuild::BuildGameFolder(game, error)) throw std::runtime_error(error);
    }
  }
  ~GameFolder() { std::filesystem::remove_all(root); }
  void Write(const std::string& rel, const std::string& bytes) const {
    std::ofstream(game / rel, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& rel) const {
    std::ifstream in(game / rel, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool Exists(const std::string& rel) const { return std::filesystem::exists(game / rel); }
  // The environment a program runs in on this folder: its own runtime folder, SDL's dummy drivers.
  std::map<std::string, std::string> Env() const {
    return {{"XDG_RUNTIME_DIR", runtime.string()}, {"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}};
  }
  std::filesystem::path root, game, runtime;
};

// Starts argv with the extra environment; returns the pid. With stderrFile the child's stderr goes
// there; with an output descriptor, its stdout and stderr both go to it. Everything is prepared before
// the fork: the child of a threaded test program only changes folder, moves its outputs and executes.
inline pid_t Spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                   const std::filesystem::path& cwd, const std::filesystem::path& stderrFile = {}, int output = -1) {
  std::vector<std::string> envStrings;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (!env.count(entry.substr(0, entry.find('=')))) envStrings.push_back(entry);
  }
  for (const auto& [k, v] : env) envStrings.push_back(k + "=" + v);
  std::vector<char*> a, envp;
  for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
  a.push_back(nullptr);
  for (auto& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);
  const std::string dir = cwd.string();
  const int err = stderrFile.empty() ? -1 : open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(98);
    if (err >= 0) dup2(err, 2);
    if (output >= 0) {
      dup2(output, 1);
      dup2(output, 2);
    }
    execve(a[0], a.data(), envp.data());
    _exit(97);
  }
  if (err >= 0) close(err);
  return pid;
}

// A sanitizer build runs the player several times slower, and its run shares a busy machine with the
// others: every wait for a child or for what it shows is that much longer there.
inline constexpr int kSlowBuildFactor = DamageSample::kSampled ? 3 : 1;

// Waits for the child: its exit code, -signal when a signal ended it, or -1000 after the timeout
// (the child is then killed).
inline int Wait(pid_t pid, std::chrono::seconds timeout = std::chrono::seconds(60)) {
  const auto end = std::chrono::steady_clock::now() + timeout * kSlowBuildFactor;
  for (;;) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    if (r < 0) return -2000;
    if (std::chrono::steady_clock::now() > end) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1000;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// A program a test started. One still running when the test ends (a test that stopped half-way)
// goes with it.
class OwnedProgram {
 public:
  OwnedProgram() = default;
  OwnedProgram(const OwnedProgram&) = delete;
  OwnedProgram& operator=(const OwnedProgram&) = delete;
  ~OwnedProgram() {
    if (m_pid > 0) Wait(m_pid, std::chrono::seconds(0));
  }
  OwnedProgram& operator=(pid_t pid) {
    m_pid = pid;
    return *this;
  }
  operator pid_t() const { return m_pid; }
  // Its status once it has ended by itself (Wait's, with a minute's wait).
  int Ended() {
    const int code = Wait(m_pid, std::chrono::seconds(60));
    m_pid = -1;
    return code;
  }

 private:
  pid_t m_pid = -1;
};

// Polls until pred holds or the timeout passes.
template <class Pred>
bool WaitUntil(Pred pred, std::chrono::milliseconds timeout = std::chrono::milliseconds(20000)) {
  const auto end = std::chrono::steady_clock::now() + timeout * kSlowBuildFactor;
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// The report of a start on the demo game (a window of 32 bits on the Direct3D-style back end) names the
// system font with its size and has the display section: mode, depth, the device's lines, and what
// shows the frames on this system (the video driver given, or "none" without a display).
inline void ExpectDisplayReport(const std::string& report, const std::string& videoDriver) {
  const std::string device =
      "\r\n---\x83\x66\x83\x6f\x83\x43\x83\x58"
      "0\r\nDescription : ";  // ---デバイス0
  for (const std::string& line :
       {std::string("\r\nMode : Window\r\nBpp : 32\r\n"), device, "\r\nDriver : " + videoDriver + " ",
        std::string("\r\nTextureMaxSize : ("), "\r\nVideo driver : " + videoDriver + "\r\n"})
    EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
  const std::size_t font = report.find("\r\nSystem Font : ");
  ASSERT_NE(font, std::string::npos) << report;
  const std::string fontLine = report.substr(font + 2, report.find("\r\n", font + 2) - font - 2);
  EXPECT_TRUE(std::regex_match(fontLine, std::regex(R"(System Font : \S.* \(0,[1-9][0-9]*\) 0)"))) << fontLine;
}

inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The pid of the player that holds the folder's runtime lock (one per user), 0 when none does.
inline int LockHolder(const GameFolder& g) {
  const std::string pid = ReadFile(g.runtime / "kestrix.lock");
  return pid.empty() ? 0 : std::atoi(pid.c_str());
}

// The first sanitizer report a program's stderr holds (AddressSanitizer, UndefinedBehaviorSanitizer,
// ThreadSanitizer), "" when none.
inline std::string SanitizerReportIn(const std::string& text) {
  for (const char* report : {"ERROR: AddressSanitizer", "runtime error:", "WARNING: ThreadSanitizer"})
    if (text.find(report) != std::string::npos) return report;
  return "";
}

#ifdef KX_SHELL_PROBE
// Runs the program under the test probe on its manual clock, driven by the route file (waits, input,
// shots) with the probe's other switches, headless and unpaced on the folder's game for frames frames,
// writing its trace; stderr goes to err when given. The exit code, as Wait gives it.
inline int RunProbeRoute(const GameFolder& g, const std::filesystem::path& route, int frames,
                         const std::filesystem::path& trace, const std::vector<std::string>& probe = {},
                         const std::filesystem::path& err = {}) {
  std::vector<std::string> argv = {KX_SHELL_PROBE, "--manual-clock", "--route", route.string()};
  argv.insert(argv.end(), probe.begin(), probe.end());
  argv.insert(argv.end(), {"--", "--headless", "--unpaced", "--game", g.game.string(), "--frames",
                           std::to_string(frames), "--trace", trace.string()});
  return Wait(Spawn(argv, g.Env(), g.root, err), std::chrono::seconds(240));
}
#endif

}  // namespace kxtest
