/*
 * Checks what the checked containers do with an index out of range: write a report line, start
 * closing the program, then hand back a substitute element, or throw if a vector is empty. A hook
 * on the report line copies the state at that moment into a record the tests read afterwards,
 * which separates what precedes the line from what follows it. The expected lines give the index,
 * then the element count and the element size in bytes.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "../support/test_world.h"
#include "app/app_state.h"
#include "app/checked.h"
#include "services_fixture.h"

namespace {

struct SIDEEFFECTS {
  std::string strDebugAtReport;  // the debug log when the report line was closed
  // Neither 0 nor 1, so a hook that never ran fails the test's check for 0.
  int nQuitAtReport = -1;
  bool bClosePostedAtReport = false;
};

class CheckedTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    WatchSideEffects();
  }
  // The debug log on, and the report line seeing what had already happened and what had not yet.
  void WatchSideEffects() {
    SetDebugLog(1, DebugPath().c_str());
    SetReportHook([this](const std::string&) {
      m_Seen.strDebugAtReport = ReadBytes(DebugPath());
      m_Seen.nQuitAtReport = bQuit;
      plat::Msg m;
      m_Seen.bClosePostedAtReport = plat::PeekMessage(m, false) && m.message == WM_CLOSE;
    });
  }
  std::string DebugPath() const { return m_Dir.File("EC_Game.txt"); }

  SIDEEFFECTS m_Seen;
};

TEST_F(CheckedTest, BadVectorIndexReportsThenClosesInOrderAndGivesElementZero) {
  struct Case {
    int index;
    const char* line;
  } cases[] = {{3, "err V[3] ( 3 , 4 )"}, {-1, "err V[-1] ( 3 , 4 )"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    cTestWorld world;
    hWndMain = m_Window;
    ASSERT_EQ(ReportOpen(ReportPath().c_str()), 1);
    WatchSideEffects();
    // Otherwise the first case's WM_CLOSE would satisfy the second case's check.
    m_vReceived.clear();
    CheckedVector<int> v{10, 20, 30};

    // The write goes through the returned reference: with index 3 or -1 it lands in element 0,
    // turning 10 into 99.
    v.At(c.index) = 99;

    EXPECT_EQ(v[0], 99);
    EXPECT_EQ(Report(), std::string(c.line) + "\r\n");
    EXPECT_NE(m_Seen.strDebugAtReport.find(std::string(c.line) + "\r\n"), std::string::npos);
    EXPECT_EQ(m_Seen.nQuitAtReport, 0);
    EXPECT_FALSE(m_Seen.bClosePostedAtReport);
    EXPECT_EQ(bQuit, 1);
    Pump();
    EXPECT_TRUE(Received(WM_CLOSE));
  }
}

TEST_F(CheckedTest, EmptyVectorThrowsAfterTheCloseIsUnderWay) {
  CheckedVector<double> v;
  EXPECT_THROW(
      {
        try {
          v.At(0);
        } catch (const std::out_of_range& e) {
          // The text is checked here, then the exception is rethrown for EXPECT_THROW to see.
          EXPECT_STREQ(e.what(), "invalid vector<T> subscript");
          throw;
        }
      },
      std::out_of_range);
  EXPECT_EQ(Report(), "err V[0] ( 0 , 8 )\r\n");
  EXPECT_EQ(bQuit, 1);
  Pump();
  EXPECT_TRUE(Received(WM_CLOSE));
}

TEST_F(CheckedTest, BadListIndexGivesOneFallbackElementPerType) {
  struct ITEM {
    int nValue;
    std::string strName;
  };
  CheckedList<ITEM> a{{1, "a"}, {2, "b"}};
  CheckedList<ITEM> b;
  EXPECT_EQ(a.At(1).nValue, 2);

  // The fallback belongs to the element type, not the list, so the 7 written through a is read
  // back through b.
  ITEM& first = a.At(5);
  first.nValue = 7;
  ITEM& second = b.At(-1);

  EXPECT_EQ(&first, &second);
  EXPECT_EQ(second.nValue, 7);
  // The size of std::string varies between libraries, so it is computed.
  std::string size = std::to_string(sizeof(ITEM));
  EXPECT_EQ(Report(), "err L[5] ( 2 , " + size + " )\r\nerr L[-1] ( 0 , " + size + " )\r\n");
  EXPECT_EQ(bQuit, 1);
}

TEST_F(CheckedTest, FillSetsEveryElementAndLeavesAnEmptyVectorAlone) {
  CheckedVector<char> full(4, 'a');
  CheckedVector<int> empty;
  full.Fill('z');
  empty.Fill(5);

  EXPECT_EQ(std::string(full.begin(), full.end()), "zzzz");
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(Report(), "");
  EXPECT_EQ(bQuit, 0);
}

}  // namespace
