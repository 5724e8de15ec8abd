/*
 * Gathers the host's identity and capacity from uname, /proc, /sys, statvfs and, on x86, the CPUID
 * instruction. Each query reads its sources anew and keeps nothing between calls, so the order of
 * the queries does not matter. A source that cannot be read leaves its fields empty, false or
 * zero; only the disk query reports failure apart from a zero.
 */
#include "platform/system_info.h"

#include <sys/statvfs.h>
#include <sys/utsname.h>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>

namespace plat {
namespace {

std::string Trim(std::string_view s) {
  // Text of blanks alone gives an empty string. Otherwise both ends are inclusive, hence the + 1:
  // "  ab " has b = 2 and e = 3, so two characters are kept.
  std::size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  std::size_t e = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(b, e - b + 1));
}

// The value of the first "key : value" line of /proc/cpuinfo whose key is `key`.
std::string CpuInfoField(const char* key) {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line)) {
    std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    // The key is trimmed because the kernel pads it with tabs before the colon. Only the first
    // colon splits the line, so a value may hold more of them.
    if (Trim(std::string_view(line).substr(0, colon)) == key) return Trim(std::string_view(line).substr(colon + 1));
  }
  return {};
}

std::string OsReleaseName(const char* path) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    // Searching backwards from position 0 can match only at the start of the line; 12 below is the
    // length of this prefix.
    if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
    std::string v = Trim(std::string_view(line).substr(12));
    // Quotes go only as a matching pair. The size test keeps a lone quote from counting as both
    // ends.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
      v = v.substr(1, v.size() - 2);
    return v;
  }
  return {};
}

#if defined(__i386__) || defined(__x86_64__)
// Copies each register's bytes in memory order, low byte first on x86, which is how CPUID packs
// its text.
void AppendRegs(std::string& out, std::initializer_list<unsigned> regs) {
  for (unsigned r : regs) {
    char b[4];
    std::memcpy(b, &r, 4);
    out.append(b, 4);
  }
}

// Without a NUL, find gives npos and the whole string stays, as when a text fills all its bytes.
std::string UpToNul(const std::string& s) { return s.substr(0, s.find('\0')); }
#endif

}  // namespace

OsRelease QueryOsRelease() {
  OsRelease r;
  r.prettyName = OsReleaseName("/etc/os-release");
  if (r.prettyName.empty()) r.prettyName = OsReleaseName("/usr/lib/os-release");
  struct utsname u;
  if (uname(&u) == 0) {
    r.sysname = u.sysname;
    r.release = u.release;
    r.version = u.version;
    r.machine = u.machine;
  }
  return r;
}

CpuIdentity QueryCpuIdentity() {
  CpuIdentity c;
#if defined(__i386__) || defined(__x86_64__)
  unsigned a, b, cx, d;
  // A maximum of 0 means no usable CPUID: the flags stay false and /proc/cpuinfo supplies the two
  // texts below.
  unsigned maxLeaf = __get_cpuid_max(0, nullptr);
  if (maxLeaf >= 1) {
    c.hasCpuid = true;
    __cpuid(0, a, b, cx, d);
    std::string v;
    AppendRegs(v, {b, d, cx});
    c.vendor = UpToNul(v);
    __cpuid(1, a, b, cx, d);
    c.mmx = (d >> 23) & 1;
    c.sse = (d >> 25) & 1;
    c.sse2 = (d >> 26) & 1;
    // Extended leaves have a maximum of their own, and each is read only when that maximum covers
    // it.
    unsigned maxExt = __get_cpuid_max(0x80000000u, nullptr);
    if (maxExt >= 0x80000001u) {
      __cpuid(0x80000001u, a, b, cx, d);
      c.amd3dNow = (d >> 31) & 1;
      c.amd3dNowExt = (d >> 30) & 1;
    }
    if (maxExt >= 0x80000004u) {
      std::string brand;
      // Three leaves of four 4-byte registers make up the 48 bytes.
      for (unsigned leaf = 0x80000002u; leaf <= 0x80000004u; ++leaf) {
        __cpuid(leaf, a, b, cx, d);
        AppendRegs(brand, {a, b, cx, d});
      }
      c.brand = UpToNul(brand);
    }
    return c;
  }
#endif
  c.vendor = CpuInfoField("vendor_id");
  c.brand = CpuInfoField("model name");
  return c;
}

double QueryCpuClockHz() {
  std::string mhz = CpuInfoField("cpu MHz");
  if (!mhz.empty()) {
    double v = std::strtod(mhz.c_str(), nullptr);
    // Text that is no number parses as 0 and falls through to cpufreq; "2400.000" gives 2.4e9.
    if (v > 0) return v * 1e6;
  }
  std::ifstream in("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
  double khz = 0;
  if (in >> khz && khz > 0) return khz * 1e3;
  return 0;
}

MemoryAmounts QueryMemory() {
  MemoryAmounts m;
  std::ifstream in("/proc/meminfo");
  // A flag rather than a test for zero, so that a reported MemAvailable of 0 is kept.
  bool haveAvail = false;
  std::uint64_t memFree = 0;
  std::string line;
  while (std::getline(in, line)) {
    std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string key = line.substr(0, colon);
    // strtoull skips the blanks after the colon and stops before the unit: "16 kB" gives 16384.
    std::uint64_t bytes = std::strtoull(line.c_str() + colon + 1, nullptr, 10) * 1024;  // kB
    if (key == "MemTotal") m.totalPhys = bytes;
    else if (key == "MemAvailable") m.availPhys = bytes, haveAvail = true;
    else if (key == "MemFree") memFree = bytes;
    else if (key == "SwapTotal") m.totalSwap = bytes;
    else if (key == "SwapFree") m.availSwap = bytes;
  }
  if (!haveAvail) m.availPhys = memFree;  // kernels before 3.14
  return m;
}

std::optional<std::uint64_t> QueryDiskFreeBytes(const std::string& hostPath) {
  struct statvfs s;
  if (statvfs(hostPath.empty() ? "." : hostPath.c_str(), &s) != 0) return std::nullopt;
  // f_bavail counts fragments of f_frsize bytes and leaves out those reserved for root. Both are
  // widened before multiplying, so the product is formed in 64 bits.
  return static_cast<std::uint64_t>(s.f_bavail) * static_cast<std::uint64_t>(s.f_frsize);
}

}  // namespace plat
