#include "platform/console_text.h"

#include <iconv.h>

#include <cerrno>

namespace plat {

std::string ConsoleTextFromCp932(std::string_view cp932) {
  // "CP932", not "SHIFT_JIS": the latter turns 0x5C into a yen sign and breaks every path.
  iconv_t cd = iconv_open("UTF-8", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(cp932);
  std::string out;
  out.reserve(cp932.size() * 3 / 2 + 4);
  char* in = const_cast<char*>(cp932.data());
  std::size_t inLeft = cp932.size();
  char buf[256];
  while (inLeft > 0) {
    char* o = buf;
    std::size_t oLeft = sizeof buf;
    std::size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
    out.append(buf, static_cast<std::size_t>(o - buf));
    if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
      // An invalid or cut sequence: show one byte as '?' and go on after it.
      out.push_back('?');
      ++in;
      --inLeft;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace plat
