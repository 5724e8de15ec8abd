// A sound server that does not answer, in a window (the sound device is opened only there): one that
// takes the connection and never answers (a server stopped before the start), and a real PulseAudio
// server stopped with SIGSTOP while the player plays on it. The start goes on silent within a bounded
// wait, with the report's line; the end of the run and a termination signal never wait for the server.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "demo_routes.h"
#include "process_util.h"
#include "xvfb_util.h"

namespace {
namespace sound_server_test {

namespace fs = std::filesystem;
using kxtest::GameFolder;

// A unix socket that takes connections and never answers: what a client of a stopped server meets.
class SilentServer {
 public:
  explicit SilentServer(const fs::path& path) : path_(path) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 16) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~SilentServer() {
    for (int fd : {client_, fd_})
      if (fd >= 0) ::close(fd);
  }
  bool Listening() const { return fd_ >= 0; }
  // Whether a client has connected (its connection is taken, and kept unanswered).
  bool Connected() {
    pollfd p{fd_, POLLIN, 0};
    if (client_ < 0 && ::poll(&p, 1, 0) == 1) client_ = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    return client_ >= 0;
  }

 private:
  fs::path path_;
  int fd_ = -1, client_ = -1;
};

// The player's window environment with the PulseAudio driver on the server at `socket`.
std::map<std::string, std::string> PulseEnv(const std::string& display, const GameFolder& g, const fs::path& socket) {
  std::map<std::string, std::string> env = kxtest::WindowEnv(display, g);
  env["SDL_AUDIODRIVER"] = "pulseaudio";
  env["PULSE_SERVER"] = "unix:" + socket.string();
  return env;
}

TEST(SoundServerTest, AServerThatNeverAnswersLeavesTheStartSilentAndATerminationDoesNotWaitForIt) {
  const std::string xvfb = kxtest::FindXvfb();
  if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed";
  kxtest::XvfbServer x(xvfb);
  ASSERT_FALSE(x.display.empty());
  struct Case {
    const char* name;
    bool terminate;  // SIGTERM once the player has connected, or the run to its frames
    int status;
    const char* line;
  };
  const Case cases[] = {
      {"to its frames", false, 0, "Sound device: none (tried pulseaudio (no answer within 3 s))"},
      {"terminated", true, 143, "Sound device: none (tried pulseaudio (not waited for: the run is ending))"},
  };
  GameFolder g("sound_server_silent");
  const fs::path route = g.root / "route.txt";
  std::ofstream(route) << "30* 0 0\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path socket = g.root / "silent.sock";
    fs::remove(socket);
    SilentServer server(socket);
    ASSERT_TRUE(server.Listening());
    fs::remove(g.game / "Report_Game.txt");
    kxtest::OwnedProgram player;
    player = kxtest::Spawn({KX_KESTRIX, "--game", g.game.string(), "--input", route.string(), "--unpaced", "--frames",
                            c.terminate ? "100000" : "30"},
                           PulseEnv(x.display, g, socket), g.root);
    if (c.terminate) {
      ASSERT_TRUE(kxtest::WaitUntil([&] { return server.Connected(); }));
      kill(player, SIGTERM);
    }
    EXPECT_EQ(player.Ended(), c.status);
    const std::string report = kxtest::ReadFile(g.game / "Report_Game.txt");
    EXPECT_NE(report.find(std::string("\r\n") + c.line + "\r\n"), std::string::npos) << report;
  }
}

// The player's device open on a real server, which is stopped with the title shown and its music
// loaded: the run ends by itself, or on SIGTERM, without waiting for the server.
TEST(SoundServerTest, AServerStoppedDuringTheRunKeepsNeitherTheEndNorATerminationWaiting) {
  const std::string xvfb = kxtest::FindXvfb(), pulseaudio = kxtest::FindProgram("pulseaudio");
  if (xvfb.empty() || pulseaudio.empty()) GTEST_SKIP() << "Xvfb or pulseaudio is not installed";
  kxtest::XvfbServer x(xvfb);
  ASSERT_FALSE(x.display.empty());
  struct Case {
    const char* name;
    bool terminate;
    int status;
  };
  const Case cases[] = {{"to its end", false, 0}, {"terminated", true, 143}};
  GameFolder g("sound_server_stopped");
  const fs::path home = g.root / "pulse", socket = home / "native", held = g.root / "held";
  fs::create_directories(home);
  // A server of its own, on a sink that plays nowhere; stopped in each case, and let go on after it.
  kxtest::ServerProcess server(pulseaudio,
                               {"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm=yes",
                                "--use-pid-file=no", "-L", "module-null-sink", "-L",
                                "module-native-protocol-unix auth-anonymous=1 socket=" + socket.string()},
                               {{"HOME", home.string()}, {"XDG_RUNTIME_DIR", home.string()}});
  ASSERT_TRUE(kxtest::WaitUntil([&] { return fs::exists(socket); }));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path route = g.root / "route.txt";
    std::ofstream(route) << "@ 0 1\nhold " << held.string() << "\n" << (c.terminate ? "100000* 0 0\n" : "close\n");
    fs::remove(g.game / "Report_Game.txt");
    kxtest::OwnedProgram player;
    player = kxtest::Spawn({KX_SHELL_PROBE, "--route", route.string(), "--", "--game", g.game.string(), "--unpaced",
                            "--frames", "100000"},
                           PulseEnv(x.display, g, socket), g.root);
    ASSERT_TRUE(kxtest::WaitUntil([&] { return fs::exists(held); }));
    kill(server.pid, SIGSTOP);
    fs::remove(held);
    if (c.terminate) kill(player, SIGTERM);
    const int status = player.Ended();
    kill(server.pid, SIGCONT);
    EXPECT_EQ(status, c.status);
    // The device had opened: the report has no line about its search.
    const std::string report = kxtest::ReadFile(g.game / "Report_Game.txt");
    EXPECT_EQ(report.find("Sound device:"), std::string::npos) << report;
  }
}

}  // namespace sound_server_test
}  // namespace
