#include "platform/text_codec.h"

#include <cerrno>

#include <iconv.h>

namespace plat {
namespace {

// iconv descriptors carry shift state and are not thread-safe, so each thread keeps its own pair.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts as much as it can. Stops at the first byte it cannot convert and returns its offset
  // (in.size() when everything was converted). Output is appended to out.
  std::size_t Convert(std::string_view in, std::string& out) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    std::size_t left = in.size();
    char buf[1024];
    while (left > 0) {
      char* dst = buf;
      std::size_t room = sizeof buf;
      std::size_t r = iconv(cd_, &src, &left, &dst, &room);
      out.append(buf, static_cast<std::size_t>(dst - buf));
      if (r == static_cast<std::size_t>(-1) && errno != E2BIG) break;
    }
    if (left == 0) {
      char* dst = buf;
      std::size_t room = sizeof buf;
      iconv(cd_, nullptr, nullptr, &dst, &room);
      out.append(buf, static_cast<std::size_t>(dst - buf));
    }
    return in.size() - left;
  }

 private:
  iconv_t cd_;
};

Converter& FromCp932() {
  thread_local Converter c("UTF-8", "CP932");
  return c;
}
Converter& ToCp932() {
  thread_local Converter c("CP932", "UTF-8");
  return c;
}

}  // namespace

bool Cp932ToUtf8(std::string_view in, std::string& out) {
  out.clear();
  Converter& c = FromCp932();
  if (!c.ok()) return false;
  bool clean = true;
  while (!in.empty()) {
    std::size_t done = c.Convert(in, out);
    if (done == in.size()) break;
    clean = false;
    out += "\xEF\xBF\xBD";
    // Only the offending byte is replaced, so an ASCII byte after a stray lead byte survives.
    in.remove_prefix(done + 1);
  }
  return clean;
}

bool Utf8ToCp932(std::string_view in, std::string& out) {
  out.clear();
  Converter& c = ToCp932();
  if (!c.ok() || c.Convert(in, out) != in.size()) {
    out.clear();
    return false;
  }
  return true;
}

namespace {
// The length of the valid UTF-8 sequence that starts at s[i] (1 for ASCII), 0 when none does there.
std::size_t Utf8SequenceAt(std::string_view s, std::size_t i) {
  const auto b = static_cast<std::uint8_t>(s[i]);
  std::size_t n;
  std::uint32_t cp;
  if (b < 0x80) {
    return 1;
  } else if ((b & 0xE0) == 0xC0) {
    n = 1, cp = b & 0x1F;
  } else if ((b & 0xF0) == 0xE0) {
    n = 2, cp = b & 0x0F;
  } else if ((b & 0xF8) == 0xF0) {
    n = 3, cp = b & 0x07;
  } else {
    return 0;
  }
  if (i + n >= s.size()) return 0;
  for (std::size_t k = 1; k <= n; ++k) {
    auto t = static_cast<std::uint8_t>(s[i + k]);
    if ((t & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (t & 0x3F);
  }
  static constexpr std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n + 1;
}
}  // namespace

bool IsValidUtf8(std::string_view s) {
  for (std::size_t i = 0, n; i < s.size(); i += n)
    if ((n = Utf8SequenceAt(s, i)) == 0) return false;
  return true;
}

std::string ShowableUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = Utf8SequenceAt(s, i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(s, i, n);
      i += n;
    }
  }
  return out;
}

}  // namespace plat
