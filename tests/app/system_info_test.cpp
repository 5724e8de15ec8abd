/*
 * Checks the machine and display sections of the report as exact text. The first tests fill the
 * structures by hand and call the formatters directly, so they need neither a window nor a
 * graphics back end. The last one installs providers, runs the report functions and reads back the
 * file the fixture opened.
 */
#include <gtest/gtest.h>

#include <climits>
#include <sstream>

#include "app/system_info.h"
#include "services_fixture.h"

namespace {

SYSTEMREPORT SampleMachine() {
  SYSTEMREPORT r;
  r.strOS = "Debian GNU/Linux 12 (bookworm) Linux 6.1.0 #1 SMP x86_64 PID 2 Build 0";
  r.cpu.strVendor = "GenuineIntel";
  // 2399999999 / 1e6 is 2399.999999 and the expected text says 2399: the clock is cut to whole
  // MHz, not rounded.
  r.cpu.dClock = 2399999999.0;
  r.mem.dwTotalPhys = 8ull << 30;
  r.mem.dwAvailPhys = 5ull << 20;
  // 1 GiB plus 512 KiB gives 1024.5, which shows that totals keep their fraction.
  r.mem.dwTotalVirtual = (1ull << 30) + (1ull << 19);
  r.mem.dwAvailVirtual = 1536ull << 20;
  r.nDiskFree = INT_MAX;
  return r;
}

TEST(SystemReport, SectionKeepsItsLineShapes) {
  // No brand text (no extended leaves): two blanks between vendor and clock. Free amounts have no
  // decimals in a field of three; INT_MAX of disk space shows as 2048MB.
  EXPECT_EQ(FormatSystemSection(SampleMachine()),
            "OS : Debian GNU/Linux 12 (bookworm) Linux 6.1.0 #1 SMP x86_64 PID 2 Build 0\n"
            "CPU : GenuineIntel  2399\n"
            "Mem Total : 8192.000MB\n"
            "Mem Free :   5MB\n"
            "Vir Total : 1024.500MB\n"
            "Vir Free : 1536MB\n"
            "HD Free : 2048MB\n"
            "Display : (0,0)\n"
            "System Font :  (0,0) 0\n");
}

// Keeping only the low 32 bits of 5ull << 40 would give 0, a full disk, so sizes past INT_MAX must
// stop there. An unknown size counts as 0.
TEST(SystemReport, DiskFreeSpaceIsClampedToAnInt) {
  struct Case {
    std::optional<std::uint64_t> bytes;
    int result;
  } cases[] = {
      {std::nullopt, 0},
      {0, 0},
      {123289600, 123289600},
      {static_cast<std::uint64_t>(INT_MAX), INT_MAX},
      {static_cast<std::uint64_t>(INT_MAX) + 1, INT_MAX},
      {5ull << 40, INT_MAX},
  };
  for (const Case& c : cases) EXPECT_EQ(DiskFreeToInt(c.bytes), c.result);
}

TEST(SystemReport, DisplaySectionOfEachBackEnd) {
  DISPLAYREPORT dd;
  dd.bWindowed = 1;
  dd.nBpp = 32;
  dd.dVramTotal = 64.0 * 1048576;
  dd.nRefreshRate = 60;
  dd.vExtraLine = {"Video driver : dummy"};
  EXPECT_EQ(FormatDisplaySection(dd, 1),
            "Mode : Window\nBpp : 32\nVRAM Total : 64.000MB\nVRAM Free : 0.000MB\nRR : 60\nVideo driver : dummy\n");

  DISPLAYREPORT d3d;
  d3d.nBpp = 32;
  d3d.bDirect3D = 1;
  d3d.strDirectXVersion = "DirectX 9.0c";
  d3d.nTextureMem = 256;
  ADAPTERREPORT a;
  a.strDescription = "Software";
  a.strDriver = "soft";
  a.nDriverVersionLow = 7;
  a.nMaxTextureWidth = a.nMaxTextureHeight = 4096;
  a.nMaxTextureBlendStages = 8;
  a.nMaxSimultaneousTextures = 4;
  a.bTexturePow2 = true;
  // Two formats with two results each cover the four statuses, and each status has its own
  // two-byte mark in the grid.
  a.aFormat[0] = {FS_SUPPORTED, FS_NOTAVAILABLE};
  a.aFormat[1] = {FS_INVALIDCALL, FS_FAILED};
  d3d.vAdapter = {a};
  std::string withGrid = FormatDisplaySection(d3d, 1);
  // The expected literal is split before "0\n" because a hex escape takes in every hex digit that
  // follows it, so \x58 would swallow the 0.
  EXPECT_EQ(withGrid.substr(0, withGrid.find("DE-SU")),
            "Mode : Fullscreen\nBpp : 32\nDirectX 9.0c\nTextureMem : 256MB\n"
            "---\x83\x66\x83\x6f\x83\x43\x83\x58"
            "0\n"
            "Description : Software\nDriver : soft 7\nTextureMaxSize : (4096,4096)\nTextureMaxBlend : (8,4)\n"
            "D3DPTEXTURECAPS_POW2\n"
            "AU-SU\x81\x9b AU-TE\x81\x7e \n");
  EXPECT_NE(withGrid.find("DE-SU\x81\x48 DE-TE\x81\x7c \n"), std::string::npos);
  EXPECT_EQ(FormatDisplaySection(d3d, 0).find("AU-SU"), std::string::npos);
}

using SystemReportFile = ServicesTest;

TEST_F(SystemReportFile, SectionGoesToTheReportWithWhatTheProvidersKnow) {
  SYSTEMREPORTPROVIDERS providers;
  providers.pfnScreenSize = [](int& w, int& h) { w = 1920, h = 1080; };
  providers.pfnSystemFont = [] { return SYSTEMFONTINFO{"IPAGothic", 0, 12, 0}; };
  providers.pfnDisplayReport = [](DISPLAYREPORT&) { return false; };
  SetSystemReportProviders(providers);
  EXPECT_EQ(ReportDisplayInfo(1), 0);  // no graphics back end yet
  int ok = ReportSystemInfo();
  // Taken out before the first ASSERT, which leaves the test on failure and would let these
  // providers reach later tests.
  SetSystemReportProviders({});

  ASSERT_EQ(ok, 1);
  std::string report = Report();
  EXPECT_EQ(report.rfind("OS : ", 0), 0u);
  EXPECT_NE(report.find("\r\nCPU : "), std::string::npos);
  EXPECT_NE(report.find("\r\nDisplay : (1920,1080)\r\nSystem Font : IPAGothic (0,12) 0\r\n"), std::string::npos);
  // Nine lines are the system section alone, so the refused display report wrote nothing.
  int lines = 0;
  for (char c : report) lines += c == '\n';
  EXPECT_EQ(lines, 9);
}

}  // namespace
