/*
 * Gathers facts about the machine and turns them into the text of the report. Each section is
 * built in two steps: a Report function fills a plain struct from the platform queries and the
 * installed providers, then a Format function makes the text from that struct alone, which keeps
 * the layout independent of the machine. The providers are the one shared state here; they are set
 * and copied under a lock, and a provider that was not installed leaves zeros, empty texts or no
 * display section.
 */
#include "app/system_info.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "app/report.h"
#include "app/sjis_literal.h"
#include "platform/host_path.h"
#include "platform/system_info.h"

namespace {

std::mutex gProviderLock;
SYSTEMREPORTPROVIDERS gProviders;

// A copy, so that a provider runs outside the lock.
template <class F>
F Provider(F SYSTEMREPORTPROVIDERS::*entry) {
  std::lock_guard lk(gProviderLock);
  return gProviders.*entry;
}

void Appendf(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Appends formatted text of any length in two passes: the first only measures, the second writes
// into the grown string. An empty result or a format error leaves out unchanged.
void Appendf(std::string& out, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  va_list copy;
  // The measuring pass uses up the argument list it is given, so it gets a copy and ap stays
  // usable for the writing pass.
  va_copy(copy, ap);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n > 0) {
    std::size_t at = out.size();
    // vsnprintf also writes a terminating null, so one extra byte is reserved here and cut off
    // again afterwards.
    out.resize(at + static_cast<std::size_t>(n) + 1);
    std::vsnprintf(out.data() + at, static_cast<std::size_t>(n) + 1, format, ap);
    out.resize(at + static_cast<std::size_t>(n));
  }
  va_end(ap);
}

constexpr double kMB = 1.0 / 1048576;

// The usage labels of the format grid, in the order of the grid's lines.
constexpr const char* kUsageLabel[nFormatUsageCount] = {"AU", "DE", "DM", "DO", "DY", "NP",
                                                        "PO", "RT", "RE", "SO", "WR"};

// FS_FAILED has no case of its own and takes the dash. Each mark carries a trailing space that
// separates the columns of the grid.
const char* SupportMark(FORMATSUPPORT s) {
  switch (s) {
    case FS_SUPPORTED: return "○ "_sjis;
    case FS_NOTAVAILABLE: return "× "_sjis;
    case FS_INVALIDCALL: return "？ "_sjis;
    default: return "－ "_sjis;
  }
}

// The version numbers the program's checks see: those of the newest system it was made for.
constexpr int kReportedMajor = 10;
constexpr int kReportedMinor = 0;
// The platform id of the system family the program treats this one as (the NT family).
constexpr int kReportedPlatformId = 2;

// Takes the third number of the release: "6.1.55" gives 55 and "6.8.0-41-generic" gives 0. A
// release with fewer than three numbers also gives 0.
int KernelPatchLevel(const std::string& release) {
  int major = 0, minor = 0, patch = 0;
  if (std::sscanf(release.c_str(), "%d.%d.%d", &major, &minor, &patch) == 3) return patch;
  return 0;
}

}  // namespace

void SetSystemReportProviders(SYSTEMREPORTPROVIDERS providers) {
  std::lock_guard lk(gProviderLock);
  gProviders = std::move(providers);
}

SYSTEMREPORTPROVIDERS SystemReportProviders() {
  std::lock_guard lk(gProviderLock);
  return gProviders;
}

std::string FormatSystemSection(const SYSTEMREPORT& r) {
  std::string s;
  // The clock is cut to whole MHz, not rounded: 2999500000 Hz prints 2999.
  Appendf(s, "OS : %s\n", r.strOS.c_str());
  Appendf(s, "CPU : %s %s %d\n", r.cpu.strVendor.c_str(), r.cpu.strBrand.c_str(),
          static_cast<int>(r.cpu.dClock * 0.000001));
  // Totals with three decimals, free amounts with none in a field of three: the report has always
  // shown them so.
  Appendf(s, "Mem Total : %.3fMB\n", static_cast<double>(r.mem.dwTotalPhys) * kMB);
  Appendf(s, "Mem Free : %3.fMB\n", static_cast<double>(r.mem.dwAvailPhys) * kMB);
  Appendf(s, "Vir Total : %.3fMB\n", static_cast<double>(r.mem.dwTotalVirtual) * kMB);
  Appendf(s, "Vir Free : %3.fMB\n", static_cast<double>(r.mem.dwAvailVirtual) * kMB);
  // nDiskFree is an int capped at INT_MAX, so this line never shows more than 2048MB, however
  // large the disk is.
  Appendf(s, "HD Free : %3.fMB\n", r.nDiskFree * kMB);
  Appendf(s, "Display : (%d,%d)\n", r.nScreenWidth, r.nScreenHeight);
  Appendf(s, "System Font : %s (%d,%d) %u\n", r.font.strFace.c_str(), r.font.nWidth, r.font.nHeight,
          r.font.nPitchAndFamily);
  return s;
}

int ReportSystemInfo() {
  SYSTEMREPORT r;
  GetOSName(&r.strOS, nullptr, nullptr);
  GetCpuInfo(&r.cpu);
  GetMemoryStatus(&r.mem);
  r.nDiskFree = GetDiskFreeBytes(nullptr);
  // Without these two providers the report still appears, with a display size of (0,0) and an
  // empty font name.
  if (auto size = Provider(&SYSTEMREPORTPROVIDERS::pfnScreenSize)) size(r.nScreenWidth, r.nScreenHeight);
  if (auto font = Provider(&SYSTEMREPORTPROVIDERS::pfnSystemFont)) r.font = font();
  return ReportAppend(FormatSystemSection(r));
}

std::string FormatDisplaySection(const DISPLAYREPORT& r, int grid) {
  std::string s;
  s += r.bWindowed ? "Mode : Window\n" : "Mode : Fullscreen\n";
  Appendf(s, "Bpp : %d\n", r.nBpp);
  // The back end decides which fields count: video memory and refresh rate without Direct3D,
  // version text and adapters with it. The extra lines at the end are printed for both.
  if (!r.bDirect3D) {
    Appendf(s, "VRAM Total : %.3fMB\n", r.dVramTotal * kMB);
    Appendf(s, "VRAM Free : %.3fMB\n", r.dVramFree * kMB);
    Appendf(s, "RR : %u\n", r.nRefreshRate);
  } else {
    Appendf(s, "%s\n", r.strDirectXVersion.substr(0, 100).c_str());
    Appendf(s, "TextureMem : %dMB\n", r.nTextureMem);
    for (std::size_t i = 0; i < r.vAdapter.size(); ++i) {
      const ADAPTERREPORT& a = r.vAdapter[i];
      Appendf(s, "---デバイス%d\n"_sjis, static_cast<int>(i));
      Appendf(s, "Description : %s\n", a.strDescription.c_str());
      Appendf(s, "Driver : %s %d\n", a.strDriver.c_str(), a.nDriverVersionLow);
      Appendf(s, "TextureMaxSize : (%d,%d)\n", a.nMaxTextureWidth, a.nMaxTextureHeight);
      Appendf(s, "TextureMaxBlend : (%d,%d)\n", a.nMaxTextureBlendStages, a.nMaxSimultaneousTextures);
      if (a.bAlphaFullscreenFlipOrDiscard) s += "D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD\n";
      if (a.bTexturePow2) s += "D3DPTEXTURECAPS_POW2\n";
      if (a.bTextureSquareOnly) s += "D3DPTEXTURECAPS_SQUAREONLY\n";
      if (a.bDynamicTextures) s += "D3DCAPS2_DYNAMICTEXTURES\n";
      if (!grid) continue;
      for (int u = 0; u < nFormatUsageCount; ++u) {
        // For the first usage, supported as a surface but not available as a texture, the line
        // reads "AU-SU○ AU-TE× ".
        Appendf(s, "%s-SU%s%s-TE%s\n", kUsageLabel[u], SupportMark(a.aFormat[u][0]), kUsageLabel[u],
                SupportMark(a.aFormat[u][1]));
      }
    }
  }
  for (const std::string& line : r.vExtraLine) Appendf(s, "%s\n", line.c_str());
  return s;
}

int ReportDisplayInfo(int grid) {
  DISPLAYREPORT r;
  auto provider = Provider(&SYSTEMREPORTPROVIDERS::pfnDisplayReport);
  // Without a graphics back end there is no display to describe.
  if (!provider || !provider(r)) return 0;
  return ReportAppend(FormatDisplaySection(r, grid));
}

// Any of the three pointers may be null. The name describes the real system, while major and minor
// are the fixed constants whatever kernel runs.
void GetOSName(std::string* name, int* major, int* minor) {
  if (name) {
    plat::OsRelease os = plat::QueryOsRelease();
    std::string base = os.prettyName.empty() ? os.sysname : os.prettyName;
    std::string kernel = os.sysname + " " + os.release + " " + os.version + " " + os.machine;
    std::string s;
    Appendf(s, "%s %s PID %d Build %d", base.c_str(), kernel.c_str(), kReportedPlatformId,
            KernelPatchLevel(os.release));
    *name = s;
  }
  if (major) *major = kReportedMajor;
  if (minor) *minor = kReportedMinor;
}

// Compares the major number first and the minor only on a tie: (6, 1) and (10, 0) are true, (10,
// 1) and (11, 0) false.
bool IsOSVersionAtLeast(int major, int minor) {
  return kReportedMajor > major || (kReportedMajor == major && kReportedMinor >= minor);
}

void GetMemoryStatus(MEMORYSTATUS* status) {
  if (!status) return;
  plat::MemoryAmounts m = plat::QueryMemory();
  MEMORYSTATUS s;
  s.dwLength = sizeof(MEMORYSTATUS);
  s.dwTotalPhys = m.totalPhys;
  s.dwAvailPhys = m.availPhys;
  // The amounts are unsigned, so min keeps the subtraction from wrapping if more is available than
  // the total. With 16000 total and 4000 available the load is 12000 * 100 / 16000 = 75; a total
  // of 0 gives 0 instead of a division by zero.
  s.dwMemoryLoad =
      m.totalPhys ? static_cast<std::uint32_t>((m.totalPhys - std::min(m.availPhys, m.totalPhys)) * 100 / m.totalPhys)
                  : 0;
  s.dwTotalPageFile = m.totalPhys + m.totalSwap;
  s.dwAvailPageFile = m.availPhys + m.availSwap;
  s.dwTotalVirtual = s.dwTotalPageFile;
  s.dwAvailVirtual = s.dwAvailPageFile;
  *status = s;
}

void GetCpuInfo(CPUINFO* info) {
  if (!info) return;
  plat::CpuIdentity id = plat::QueryCpuIdentity();
  CPUINFO c;
  c.strVendor = id.vendor;
  c.strBrand = id.brand;
  c.bMMX = id.mmx;
  c.bSSE = id.sse;
  c.bSSE2 = id.sse2;
  c.b3DNow = id.amd3dNow;
  c.b3DNowExt = id.amd3dNowExt;
  c.dClock = MeasureCpuClock();
  *info = c;
}

// The kernel already knows the clock: no second of busy waiting at every start.
double MeasureCpuClock() { return plat::QueryCpuClockHz(); }

// Clamps instead of letting the cast overflow: 5000000000 bytes become 2147483647. A failed query
// gives 0, the same as a full disk.
int DiskFreeToInt(std::optional<std::uint64_t> bytes) {
  if (!bytes) return 0;
  return *bytes > static_cast<std::uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(*bytes);
}

int GetDiskFreeBytes(const char* path) {
  std::string host = (path && *path) ? plat::HostPath(path) : std::string(".");
  return DiskFreeToInt(plat::QueryDiskFreeBytes(host));
}

void GetVideoMemory(int* totalMB, int* freeMB) {
  int total = 0, free = 0;
  // The provider writes to locals that start at 0, so it runs even when the caller passes null for
  // one or both results.
  if (auto provider = Provider(&SYSTEMREPORTPROVIDERS::pfnVideoMemory)) provider(total, free);
  if (totalMB) *totalMB = total;
  if (freeMB) *freeMB = free;
}

// The Direct3D 9 driver model, as on every system the program treats this one as.
int GetDDIVersion() { return 9; }
