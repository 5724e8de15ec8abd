// Provisional: plain stdio.
#include "platform/file_io.h"

#include <cstdio>

namespace plat {

ReadStatus ReadWholeFile(const std::string& hostPath, std::vector<std::uint8_t>& out, std::size_t maxBytes) {
  std::FILE* f = std::fopen(hostPath.c_str(), "rb");
  if (!f) return ReadStatus::Missing;
  out.clear();
  std::uint8_t buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    if (out.size() + n > maxBytes) {
      std::fclose(f);
      return ReadStatus::TooLarge;
    }
    out.insert(out.end(), buf, buf + n);
  }
  bool err = std::ferror(f);
  std::fclose(f);
  return err ? ReadStatus::Error : ReadStatus::Ok;
}

bool WriteFileAtomic(const std::string& hostPath, const void* data, std::size_t size) {
  std::string tmp = hostPath + ".tmp";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(data, 1, size, f) == size;
  ok = (std::fclose(f) == 0) && ok;
  if (!ok || std::rename(tmp.c_str(), hostPath.c_str()) != 0) {
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace plat
