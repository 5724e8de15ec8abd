// Writes record files byte by byte, independently of the record classes, so that a layout mistake
// in a class cannot hide behind the same mistake in the test that reads its output.
//
//   RawBytes().I32(996).I32(1).I32(7).I32(2).Str("ab").Str("")
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

class RawBytes {
 public:
  RawBytes& U8(std::uint8_t v) { return Put(&v, 1); }
  RawBytes& I8(std::int8_t v) { return Put(&v, 1); }
  RawBytes& I16(std::int16_t v) { return Le(static_cast<std::uint16_t>(v), 2); }
  RawBytes& I32(std::int32_t v) { return Le(static_cast<std::uint32_t>(v), 4); }
  RawBytes& U32(std::uint32_t v) { return Le(v, 4); }
  RawBytes& F64(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    return Le(bits, 8);
  }
  // A stored string: int32 length + 1, then the text and a NUL (nothing after the 1 of "").
  RawBytes& Str(const std::string& text) {
    I32(static_cast<std::int32_t>(text.size() + 1));
    if (!text.empty()) Put(text.data(), text.size()).U8(0);
    return *this;
  }
  RawBytes& Bytes(std::initializer_list<std::uint8_t> bytes) {
    m_v.insert(m_v.end(), bytes);
    return *this;
  }
  RawBytes& Put(const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    m_v.insert(m_v.end(), b, b + n);
    return *this;
  }

  const std::vector<std::uint8_t>& Get() const { return m_v; }
  operator const std::vector<std::uint8_t>&() const { return m_v; }
  std::size_t Size() const { return m_v.size(); }

  void WriteTo(const std::filesystem::path& path) const { WriteFile(path, m_v); }

  static void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  static std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
  }

 private:
  RawBytes& Le(std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) m_v.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
  }
  std::vector<std::uint8_t> m_v;
};

// A temporary folder removed with everything in it when the test ends.
class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    do {
      m_path = std::filesystem::temp_directory_path() / ("kxtest-" + std::to_string(rd()) + std::to_string(rd()));
    } while (!std::filesystem::create_directory(m_path));
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return m_path; }
  std::string operator/(const std::string& name) const { return (m_path / name).string(); }

 private:
  std::filesystem::path m_path;
};
