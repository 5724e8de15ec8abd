// The system and display sections of the report, and the machine queries the rest of the program asks.
//
// On Linux: the OS line names the distribution and the kernel; the CPU line comes from CPUID (or
// /proc/cpuinfo) with the clock the kernel reports; memory from /proc/meminfo: "Mem" is physical memory
// (MemTotal, MemAvailable) and "Vir" is what programs can be given, physical memory and swap together
// (a 64-bit process's address space says nothing about the machine, and swap alone reads 0 on the many
// machines without it); disk space from the file system of the game folder. The display size, the system font, the
// display section and the video memory are known only to the floors above: the composition root
// installs their providers (SYSTEMREPORTPROVIDERS) before the report is written.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct MEMORYSTATUS {
  std::uint32_t dwLength = 0;
  std::uint32_t dwMemoryLoad = 0;  // percent of physical memory in use
  std::uint64_t dwTotalPhys = 0;
  std::uint64_t dwAvailPhys = 0;
  std::uint64_t dwTotalPageFile = 0;  // physical memory and swap together
  std::uint64_t dwAvailPageFile = 0;
  std::uint64_t dwTotalVirtual = 0;  // physical memory and swap together
  std::uint64_t dwAvailVirtual = 0;  // available physical memory and free swap
};

struct CPUINFO {
  std::string strVendor;  // empty when it cannot be read
  std::string strBrand;   // empty without the extended leaves
  bool bMMX = false, bSSE = false, bSSE2 = false, b3DNow = false, b3DNowExt = false;
  double dClock = 0;  // Hz
};

// The icon-title font of the desktop: the font the window layer uses for its own texts.
struct SYSTEMFONTINFO {
  std::string strFace;
  int nWidth = 0;
  int nHeight = 0;
  unsigned nPitchAndFamily = 0;
};

// Result of a format-support check of one usage: surface or texture.
enum FORMATSUPPORT { FS_SUPPORTED, FS_NOTAVAILABLE, FS_INVALIDCALL, FS_FAILED };
inline constexpr int nFormatUsageCount = 11;

struct ADAPTERREPORT {
  std::string strDescription;
  std::string strDriver;
  int nDriverVersionLow = 0;
  int nMaxTextureWidth = 0, nMaxTextureHeight = 0;
  int nMaxTextureBlendStages = 0, nMaxSimultaneousTextures = 0;
  bool bAlphaFullscreenFlipOrDiscard = false, bTexturePow2 = false, bTextureSquareOnly = false,
       bDynamicTextures = false;
  // Per usage, in the order of the report's grid: {surface, texture}.
  std::array<std::array<FORMATSUPPORT, 2>, nFormatUsageCount> aFormat{};
};

// What the graphics back end tells about the display once it has started.
struct DISPLAYREPORT {
  bool bWindowed = false;
  int nBpp = 0;
  bool bDirect3D = false;
  double dVramTotal = 0, dVramFree = 0;  // bytes (DirectDraw-style back end)
  unsigned nRefreshRate = 0;
  std::string strDirectXVersion;  // Direct3D-style back end
  int nTextureMem = 0;            // bytes >> 20
  std::vector<ADAPTERREPORT> vAdapter;
  std::vector<std::string> vExtraLine;  // further "Key : value" lines of this platform
};

// Everything the system section shows.
struct SYSTEMREPORT {
  std::string strOS;
  CPUINFO cpu;
  MEMORYSTATUS mem;
  int nDiskFree = 0;
  int nScreenWidth = 0, nScreenHeight = 0;
  SYSTEMFONTINFO font;
};

// What only the floors above know, installed together by the composition root before the report is
// written and before the worker threads start.
struct SYSTEMREPORTPROVIDERS {
  std::function<void(int& width, int& height)> pfnScreenSize;  // the desktop; (0, 0) without a display
  std::function<SYSTEMFONTINFO()> pfnSystemFont;               // the face of the program's own UI text
  std::function<bool(DISPLAYREPORT& out)> pfnDisplayReport;    // false before the graphics layer started
  std::function<void(int& totalMB, int& freeMB)> pfnVideoMemory;
};
void SetSystemReportProviders(SYSTEMREPORTPROVIDERS providers);
SYSTEMREPORTPROVIDERS SystemReportProviders();

int ReportSystemInfo();
int ReportDisplayInfo(int grid);
std::string FormatSystemSection(const SYSTEMREPORT& report);
std::string FormatDisplaySection(const DISPLAYREPORT& report, int grid);

// The system's name; major and minor are those the program's version checks see (10.0: the newest
// system it knows, so that every "at least" check passes).
void GetOSName(std::string* name, int* major, int* minor);
bool IsOSVersionAtLeast(int major, int minor);
void GetMemoryStatus(MEMORYSTATUS* status);
void GetCpuInfo(CPUINFO* info);
double MeasureCpuClock();
// Bytes available on the file system of path (a game path; empty or null: the current folder),
// INT_MAX when more, 0 when it cannot be asked.
int GetDiskFreeBytes(const char* path);
int DiskFreeToInt(std::optional<std::uint64_t> bytes);
void GetVideoMemory(int* totalMB, int* freeMB);  // 0 and 0 without a provider
int GetDDIVersion();
