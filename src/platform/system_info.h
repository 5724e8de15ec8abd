// What the host tells about itself, for the system report: plain values, no formatting.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace plat {

struct OsRelease {
  std::string prettyName;  // PRETTY_NAME of os-release; empty when there is none
  std::string sysname;     // uname: "Linux"
  std::string release;     // uname: kernel release
  std::string version;     // uname: kernel build text
  std::string machine;     // uname: "x86_64"
};
OsRelease QueryOsRelease();

struct CpuIdentity {
  bool hasCpuid = false;
  std::string vendor;  // 12 bytes of leaf 0 (EBX, EDX, ECX), or /proc/cpuinfo's vendor_id
  std::string brand;   // 48 bytes of leaves 0x80000002-4, or /proc/cpuinfo's model name
  bool mmx = false, sse = false, sse2 = false, amd3dNow = false, amd3dNowExt = false;
};
CpuIdentity QueryCpuIdentity();

// The processor clock in Hz as the kernel reports it ("cpu MHz"; else cpufreq's maximum); 0 when unknown.
double QueryCpuClockHz();

struct MemoryAmounts {
  std::uint64_t totalPhys = 0, availPhys = 0;  // MemTotal, MemAvailable
  std::uint64_t totalSwap = 0, availSwap = 0;  // SwapTotal, SwapFree
};
MemoryAmounts QueryMemory();

// Bytes available to this user on the file system that holds hostPath; nullopt when it cannot be asked.
std::optional<std::uint64_t> QueryDiskFreeBytes(const std::string& hostPath);

}  // namespace plat
