// Shift-JIS texts written readably: every text keeps the bytes it had as escapes, and the character
// table agrees with the code page 932 codec.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/sjis_literal.h"
#include "platform/text_codec.h"

namespace {

// A literal's body as the compiler reads it: the escapes the texts use, the rest as it stands.
std::string Unescape(const std::string& body) {
  std::string out;
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body[i] != '\\') {
      out += body[i];
      continue;
    }
    const char e = body[++i];
    if (e >= '0' && e <= '7') {
      out += static_cast<char>(std::stoi(body.substr(i, 3), nullptr, 8));
      i += 2;
    } else {
      out += e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e;
    }
  }
  return out;
}

std::string FromHex(const std::string& hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

std::string Converted(std::string_view utf8) {
  std::string out;
  sjis_detail::Convert(utf8, [&](char c) { out += c; });
  return out;
}

// Every source file of the program, read whole, with a literal that continues on the next line
// joined to it ("a"<line break>"b" reads "ab").
std::string AllSources() {
  std::string all;
  for (const auto& e : std::filesystem::recursive_directory_iterator(KX_TEST_DATA_DIR "/../../../src")) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    all.append(std::istreambuf_iterator<char>(in), {});
  }
  std::string joined;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i] == '"') {
      std::size_t j = i + 1;
      while (j < all.size() && (all[j] == ' ' || all[j] == '\n')) ++j;
      if (j < all.size() && all[j] == '"' && all.find('\n', i) < j) {
        i = j;
        continue;
      }
    }
    joined += all[i];
  }
  return joined;
}

// The fixture holds each text as it stood in src/ when the sources still wrote it as escapes.
TEST(SjisLiteralTest, EveryTextKeepsItsBytes) {
  std::ifstream in(KX_TEST_DATA_DIR "/sjis_texts.tsv", std::ios::binary);
  ASSERT_TRUE(in);
  const std::string sources = AllSources();
  int rows = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    const std::string body = line.substr(tab + 1);
    EXPECT_EQ(Converted(Unescape(body)), FromHex(line.substr(0, tab))) << body;
    EXPECT_NE(sources.find('"' + body + "\"_sjis"), std::string::npos) << "no \"" << body << "\"_sjis in src/";
    ++rows;
  }
  EXPECT_GT(rows, 0);
}

TEST(SjisLiteralTest, TableAgreesWithTheCodec) {
  std::uint32_t last = 0x7F;
  for (const SJISCODE& e : kSjisTable) {
    EXPECT_GT(e.nCodePoint, last) << "the table is sorted by code point";
    last = e.nCodePoint;
    std::string utf8;
    if (e.nCodePoint < 0x800) {
      utf8 = {static_cast<char>(0xC0 | e.nCodePoint >> 6), static_cast<char>(0x80 | (e.nCodePoint & 0x3F))};
    } else {
      utf8 = {static_cast<char>(0xE0 | e.nCodePoint >> 12), static_cast<char>(0x80 | (e.nCodePoint >> 6 & 0x3F)),
              static_cast<char>(0x80 | (e.nCodePoint & 0x3F))};
    }
    std::string cp932;
    ASSERT_TRUE(plat::Utf8ToCp932(utf8, cp932)) << std::hex << e.nCodePoint;
    const std::string expected = e.nSjis > 0xFF
                                     ? std::string{static_cast<char>(e.nSjis >> 8), static_cast<char>(e.nSjis)}
                                     : std::string{static_cast<char>(e.nSjis)};
    EXPECT_EQ(cp932, expected) << std::hex << e.nCodePoint;
  }
}

// The forms the texts need: ASCII and control bytes as they stand, a trail byte 0x5C, the
// half-width katakana as single bytes; the array's size counts the terminator.
TEST(SjisLiteralTest, LiteralsAreTheCodePageBytes) {
  constexpr const auto& text = "ソ\r\n%d ｺﾞｼｯｸ"_sjis;
  static_assert(sizeof(text) == 13);
  EXPECT_EQ(std::string(text), "\x83\x5C\r\n%d \xBA\xDE\xBC\xAF\xB8");
}

}  // namespace
