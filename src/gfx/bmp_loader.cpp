#include "gfx/bmp_loader.h"

#include <algorithm>

#include "platform/file_io.h"
#include "platform/host_path.h"
#include "platform/prefault.h"

namespace {

std::uint32_t U16(const std::uint8_t* p) { return p[0] | p[1] << 8; }
std::uint32_t U32(const std::uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Large enough for any picture the game draws, small enough that a damaged header cannot ask for
// gigabytes.
constexpr long long kMaxPixels = 16384ll * 16384ll;

}  // namespace

BmpError ReadBmpHeader(const std::uint8_t* data, std::size_t size, cBmpImage& out, cBmpRows& rows) {
  out = cBmpImage{};
  rows = cBmpRows{};
  if (size < 14 + 40) return BmpError::Truncated;
  if (data[0] != 'B' || data[1] != 'M') return BmpError::BadHeader;
  std::uint32_t bitsOffset = U32(data + 10);
  std::uint32_t headerSize = U32(data + 14);
  if (headerSize < 40 || headerSize > size - 14) return headerSize < 40 ? BmpError::Unsupported : BmpError::Truncated;
  std::int32_t width = static_cast<std::int32_t>(U32(data + 18));
  std::int32_t rawHeight = static_cast<std::int32_t>(U32(data + 22));
  std::uint32_t planes = U16(data + 26);
  std::uint32_t bitCount = U16(data + 28);
  std::uint32_t compression = U32(data + 30);
  std::uint32_t colorsUsed = U32(data + 46);
  if (planes != 1) return BmpError::BadHeader;
  if (bitCount != 8 && bitCount != 24 && bitCount != 32) return BmpError::Unsupported;
  // BI_RGB only; BI_BITFIELDS is accepted at 32 bits when its masks are the plain layout.
  if (compression == 3 && bitCount == 32 && headerSize >= 52) {
    if (U32(data + 54) != 0xFF0000 || U32(data + 58) != 0xFF00 || U32(data + 62) != 0xFF) return BmpError::Unsupported;
  } else if (compression != 0) {
    return BmpError::Unsupported;
  }
  if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN) return BmpError::BadHeader;
  bool topDown = rawHeight < 0;
  std::int64_t height = topDown ? -static_cast<std::int64_t>(rawHeight) : rawHeight;
  if (static_cast<long long>(width) * height > kMaxPixels) return BmpError::TooLarge;

  if (bitCount == 8) {
    std::uint32_t n = colorsUsed == 0 ? 256 : colorsUsed;
    if (n > 256) return BmpError::BadHeader;
    std::size_t tableAt = 14 + static_cast<std::size_t>(headerSize);
    if (tableAt + 4ull * n > size) return BmpError::Truncated;
    for (std::uint32_t i = 0; i < n; ++i) {
      const std::uint8_t* q = data + tableAt + 4 * i;
      out.vColors[i] = static_cast<std::uint32_t>(q[2]) << 16 | q[1] << 8 | q[0];
    }
    out.nColors = static_cast<int>(n);
  }
  std::size_t stride = (static_cast<std::size_t>(width) * bitCount + 31) / 32 * 4;
  if (bitsOffset > size || stride * static_cast<std::size_t>(height) > size - bitsOffset) return BmpError::Truncated;

  out.nWidth = width;
  out.nHeight = static_cast<int>(height);
  out.nBitCount = static_cast<int>(bitCount);
  rows.lpData = data;
  rows.nStride = stride;
  rows.nBitsOffset = bitsOffset;
  rows.bTopDown = topDown;
  return BmpError::None;
}

void cBmpRows::RowRGB(const cBmpImage& img, int y, std::uint32_t* rgb) const {
  const std::uint8_t* row = Row(img, y);
  if (img.nBitCount == 8) {
    for (int x = 0; x < img.nWidth; ++x) rgb[x] = img.vColors[row[x]];
    return;
  }
  const std::size_t step = static_cast<std::size_t>(img.nBitCount / 8);
  for (int x = 0; x < img.nWidth; ++x) {
    const std::uint8_t* q = row + static_cast<std::size_t>(x) * step;
    rgb[x] = static_cast<std::uint32_t>(q[2]) << 16 | q[1] << 8 | q[0];
  }
}

BmpError DecodeBmp(const std::uint8_t* data, std::size_t size, cBmpImage& out) {
  cBmpRows rows;
  if (BmpError e = ReadBmpHeader(data, size, out, rows); e != BmpError::None) return e;
  const std::size_t width = static_cast<std::size_t>(out.nWidth);
  const std::size_t count = width * static_cast<std::size_t>(out.nHeight);
  out.vRGB.reserve(count);
  plat::PrefaultForWrite(out.vRGB.data(), count * sizeof(std::uint32_t));
  out.vRGB.resize(count);
  if (out.nBitCount == 8) {
    out.vIndex.reserve(count);
    plat::PrefaultForWrite(out.vIndex.data(), count);
    out.vIndex.resize(count);
  }
  for (int y = 0; y < out.nHeight; ++y) {
    const std::size_t at = static_cast<std::size_t>(y) * width;
    if (out.nBitCount == 8) std::copy_n(rows.Row(out, y), width, out.vIndex.data() + at);
    rows.RowRGB(out, y, out.vRGB.data() + at);
  }
  return BmpError::None;
}

namespace {
BmpError ReadPictureFile(const char* gamePath, std::vector<std::uint8_t>& bytes) {
  if (!gamePath || !*gamePath) return BmpError::Missing;
  switch (plat::ReadWholeFile(plat::HostPath(gamePath), bytes, std::size_t{1} << 30)) {
    case plat::ReadStatus::Ok: return BmpError::None;
    case plat::ReadStatus::TooLarge: return BmpError::TooLarge;
    default: return BmpError::Missing;
  }
}
}  // namespace

BmpError LoadBmpFile(const char* gamePath, cBmpImage& out) {
  out = cBmpImage{};
  std::vector<std::uint8_t> bytes;
  if (BmpError e = ReadPictureFile(gamePath, bytes); e != BmpError::None) return e;
  return DecodeBmp(bytes.data(), bytes.size(), out);
}

BmpError LoadBmpFileRows(const char* gamePath, std::vector<std::uint8_t>& bytes, cBmpImage& out, cBmpRows& rows) {
  out = cBmpImage{};
  rows = cBmpRows{};
  if (BmpError e = ReadPictureFile(gamePath, bytes); e != BmpError::None) return e;
  return ReadBmpHeader(bytes.data(), bytes.size(), out, rows);
}

const char* BmpErrorText(BmpError e) {
  switch (e) {
    case BmpError::None: return "ok";
    case BmpError::Missing: return "missing";
    case BmpError::Truncated: return "truncated";
    case BmpError::BadHeader: return "damaged header";
    case BmpError::Unsupported: return "unsupported format";
    case BmpError::TooLarge: return "too large";
  }
  return "?";
}
