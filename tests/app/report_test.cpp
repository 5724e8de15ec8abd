#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <new>
#include <sstream>
#include <thread>

#include "../support/fifo.h"
#include "services_fixture.h"
#include "app/app_state.h"
#include "app/checked.h"
#include "app/held_report.h"

namespace {

// "%s のロードに失敗！" as the start-up passes it.
const char* const kLoadFailed = "%s \x82\xcc\x83\x8d\x81\x5b\x83\x68\x82\xc9\x8e\xb8\x94\x73\x81\x49";
const char* const kOutOfMemory =
    "\x83\x81\x83\x82\x83\x8a\x82\xaa\x95\x73\x91\xab\x82\xb5\x82\xc4\x82\xa2\x82\xdc\x82\xb7\x81\x49";

using ReportTest = ServicesTest;

TEST_F(ReportTest, LinesEndInCrLfAndFormattedTextIsWrittenAsItStands) {
  Reportf("App : ver %s", "996");
  ReportErrorf(kLoadFailed, "data\\100%d%s.dat");
  ReportWrite("two\nlines");

  std::string failed = std::string("data\\100%d%s.dat ") + (kLoadFailed + 3);
  EXPECT_EQ(Report(), "App : ver 996\r\n" + failed + "\r\ntwo\r\nlines\r\n");
  auto calls = m_Host.Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].strText, failed);
  EXPECT_EQ(calls[0].strCaption, "\x83\x47\x83\x89\x81\x5b");  // エラー
  EXPECT_EQ(calls[0].nType, MB_OK);
}

TEST_F(ReportTest, RemovedReportIsNotMadeAgain) {
  std::filesystem::remove(ReportPath());
  EXPECT_EQ(Reportf("lost %d", 1), 0);
  EXPECT_FALSE(std::filesystem::exists(ReportPath()));
}

// The report and the debug log go only into a regular file of their own name: never through a
// symbolic link to a file elsewhere, never into a folder or a FIFO (and never waiting on one).
TEST_F(ReportTest, ReportAndLogAreWrittenOnlyIntoARegularFileOfTheirName) {
  const std::string outside = m_Dir.File("outside.txt"), name = m_Dir.File("Report_Game.txt");
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* why;
  };
  const Case cases[] = {
      {"link to a file", [&] { std::filesystem::create_symlink(outside, name); }, "it is a symbolic link"},
      {"dangling link", [&] { std::filesystem::create_symlink(m_Dir.File("none.txt"), name); },
       "it is a symbolic link"},
      {"folder", [&] { std::filesystem::create_directory(name); }, "it is a folder"},
      {"FIFO", [&] { ASSERT_TRUE(MakeFifo(name)); }, "it is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(outside, "keep\n");
    std::filesystem::remove_all(name);
    c.make();
    std::string why;
    int opened = -1;
    EXPECT_TRUE(ReturnsPromptly(name, [&] { opened = ReportOpen(name.c_str(), &why); }));
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(why, c.why);
    EXPECT_EQ(Reportf("line"), 0);
    SetDebugLog(1, name.c_str());
    EXPECT_TRUE(ReturnsPromptly(name, [] { DebugLog("log line"); }));
    SetDebugLog(0, "EC_Game.txt");
    EXPECT_EQ(ReadBytes(outside), "keep\n");
    EXPECT_FALSE(std::filesystem::exists(m_Dir.File("none.txt")));
  }
}

TEST_F(ReportTest, FormattedLinesAreCutAt1023Bytes) {
  ReportDebugf("%s", std::string(3000, 'x').c_str());
  EXPECT_EQ(Report(), std::string(1023, 'x') + "\r\n");
}

TEST_F(ReportTest, LinesFromManyThreadsStayWhole) {
  constexpr int kThreads = 4, kLines = 250;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) Reportf("thread %d line %04d %s", t, i, std::string(40, 'a' + t).c_str());
    });
  for (auto& th : threads) th.join();

  std::istringstream in(Report());
  std::string line;
  int count = 0;
  while (std::getline(in, line)) {
    int t = -1, i = -1;
    ASSERT_EQ(std::sscanf(line.c_str(), "thread %d line %d", &t, &i), 2) << line;
    char expected[96];
    std::snprintf(expected, sizeof expected, "thread %d line %04d %s\r", t, i,
                  std::string(40, static_cast<char>('a' + t)).c_str());
    EXPECT_EQ(line, expected);
    ++count;
  }
  EXPECT_EQ(count, kThreads * kLines);
}

// With the debug log off, a fatal error's cause is still in the report (what the user sends) and it
// closes the program; the first cause is the run's. Memory refused is named as such.
TEST_F(ReportTest, WithTheDebugLogOffFatalErrorStillReportsItsCauseAndCloses) {
  std::string debugPath = m_Dir.File("EC_Game.txt");
  SetDebugLog(0, debugPath.c_str());

  DebugErrorBoxf("CREATESURFACE_ERR %d", 4);
  FatalErrorf(hWndMain, "thrown %s", "text");
  try {
    throw std::bad_alloc();
  } catch (...) {
    FatalCaughtError("Song loader");
  }
  Pump();

  EXPECT_TRUE(m_Host.Calls().empty());
  EXPECT_FALSE(std::filesystem::exists(debugPath));
  EXPECT_EQ(Report(), "thrown text\r\nSong loader: not enough memory\r\n");
  EXPECT_EQ(FatalStopCause(), "thrown text");
  EXPECT_EQ(bQuit, 1);
  EXPECT_TRUE(Received(WM_CLOSE));
}

// On a thread that must not wait for a disk (the mix's), whatever the report is given is held, through
// whichever call: a report line, a debug-log line, a checked container's bad index and the close it
// asks for, a fatal error. No file is written and nothing closes until a thread that may wait writes
// it all, in its order.
TEST_F(ReportTest, EveryLineOfAThreadThatMustNotWaitIsHeldForAThreadThatMay) {
  const std::string debugPath = m_Dir.File("EC_Game.txt");
  SetDebugLog(1, debugPath.c_str());
  std::thread([] {
    cNoWaitScope noWait;
    Reportf("report %d", 1);
    DebugLog("log");
    CheckedVector<std::int32_t> two(2);
    two.At(5) = 1;
    FatalErrorf(hWndMain, "fatal %s", "cause");
  }).join();
  Pump();
  EXPECT_EQ(Report(), "");
  EXPECT_FALSE(std::filesystem::exists(debugPath));
  EXPECT_EQ(bQuit, 0);
  EXPECT_FALSE(Received(WM_CLOSE));

  WriteHeldReports();
  Pump();
  EXPECT_EQ(Report(), "report 1\r\nerr V[5] ( 2 , 4 )\r\nfatal cause\r\n");
  EXPECT_EQ(ReadBytes(debugPath), "log\r\nerr V[5] ( 2 , 4 )\r\nfatal cause\r\n");
  EXPECT_EQ(FatalStopCause(), "fatal cause");
  EXPECT_EQ(bQuit, 1);
  EXPECT_TRUE(Received(WM_CLOSE));
}

TEST_F(ReportTest, DebugLogStartsAfreshOnItsFirstLineAndAppendsLater) {
  std::string debugPath = m_Dir.File("EC_Game.txt");
  WriteBytes(debugPath, "old run\r\n");
  SetDebugLog(1, debugPath.c_str());

  DebugLog("DDInit");
  DebugLogf("%d", 3);
  DebugErrorBoxf("CREATESURFACE_ERR");

  EXPECT_EQ(ReadBytes(debugPath), "DDInit\r\n3\r\n");
  ASSERT_EQ(m_Host.Calls().size(), 1u);
  EXPECT_EQ(m_Host.Calls()[0].strText, "CREATESURFACE_ERR");
}

TEST_F(ReportTest, OutOfMemoryShowsItsBoxThenCloses) {
  OutOfMemoryError();
  Pump();

  ASSERT_EQ(m_Host.Calls().size(), 1u);
  EXPECT_EQ(m_Host.Calls()[0].strText, kOutOfMemory);
  EXPECT_EQ(bQuit, 1);
  EXPECT_TRUE(Received(WM_CLOSE));
}

TEST_F(ReportTest, BoxOfAWorkerThreadIsShownOnTheWindowThread) {
  m_Host.QueueAnswer(IDNO);
  std::atomic<int> answer{0};
  std::atomic<bool> done{false};
  std::thread worker([&] {
    answer = ShowMessageBox("\x8f\x49\x97\xb9\x82\xb5\x82\xdc\x82\xb7\x82\xa9\x81\x48", "", MB_YESNO);
    done = true;
  });
  while (!done) plat::PumpOnce();
  worker.join();

  EXPECT_EQ(answer, IDNO);
  auto calls = m_Host.Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_TRUE(calls[0].bOnWindowThread);
  EXPECT_EQ(calls[0].nType, MB_YESNO);
}

// Every box the window thread shows, its own or a worker's, is inside the bracket start-up installs
// (the full-screen game's dialog mode), and nothing is left open after it.
TEST_F(ReportTest, EveryBoxOnTheWindowThreadIsInsideTheBracket) {
  static std::vector<std::string> events;
  events.clear();
  struct cNotingHost : IMessageBoxHost {
    int MessageBox(const std::string& text, const std::string&, unsigned) override {
      events.push_back(text);
      return IDOK;
    }
  } host;
  SetMessageBoxHost(&host);
  SetMessageBoxBracket([](bool open) { events.push_back(open ? "open" : "close"); });
  ShowMessageBox("window thread", "", MB_OK);
  std::atomic<bool> done{false};
  std::thread worker([&] {
    ShowMessageBox("worker", "", MB_OK);
    done = true;
  });
  while (!done) plat::PumpOnce();
  worker.join();
  SetMessageBoxBracket(nullptr);
  EXPECT_EQ(events, (std::vector<std::string>{"open", "window thread", "close", "open", "worker", "close"}));
}

TEST(DialogHost, DefaultAnswerIsTheBoxsDefaultButton) {
  struct Case {
    unsigned type;
    int answer;
  } cases[] = {
      {MB_OK, IDOK},
      {MB_YESNO, IDYES},
      {MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_OKCANCEL | MB_DEFBUTTON3, IDOK},  // no third button: the first
  };
  for (const Case& c : cases) EXPECT_EQ(DefaultMessageBoxAnswer(c.type), c.answer) << std::hex << c.type;
}

}  // namespace

namespace {

TEST(DialogHost, ConsoleShowsTheBoxAsUtf8AndTakesTheDefaultButton) {
  cConsoleMessageBoxHost host;
  testing::internal::CaptureStderr();
  int answer = host.MessageBox("data\\a.dat \x82\xcc", "\x83\x47\x83\x89\x81\x5b", MB_YESNO | MB_DEFBUTTON2);
  std::string shown = testing::internal::GetCapturedStderr();
  EXPECT_EQ(answer, IDNO);
  EXPECT_EQ(shown, "[\xe3\x82\xa8\xe3\x83\xa9\xe3\x83\xbc] data\\a.dat \xe3\x81\xae -> No\n");
}

}  // namespace
