/*
 * Turns the bytes of a BMP file into colour-table indices and 0x00RRGGBB pixels. ReadBmpHeader
 * does the checking: it fills the image with size and colours and the row reader with the place
 * and layout of the pixel data. The row methods rely on those numbers without testing them again,
 * so they may run only after it has returned None. DecodeBmp then builds the whole picture from
 * top to bottom, while LoadBmpFileRows stops after the header and leaves the caller to fetch
 * single rows from the byte buffer. Run-length-encoded pictures are expanded already in the header
 * step.
 */
#include "gfx/bmp_loader.h"

#include <algorithm>
#include <bit>

#include "platform/file_io.h"
#include "platform/host_path.h"
#include "platform/prefault.h"

namespace {

// Built byte by byte, lowest first, so neither the alignment of the pointer nor the byte order of
// the machine matters: 34 12 in the file gives 0x1234.
std::uint32_t U16(const std::uint8_t* p) { return p[0] | p[1] << 8; }
std::uint32_t U32(const std::uint8_t* p) {
  // The top byte becomes unsigned before its shift; as an int, a value of 0x80 or more would land
  // in the sign bit.
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Large enough for any picture the game draws, small enough that a damaged header cannot ask for
// gigabytes.
constexpr long long kMaxPixels = 16384ll * 16384ll;

constexpr std::size_t kFileHeader = 14;
constexpr std::uint32_t kCoreHeader = 12;  // the OS/2 header: 16-bit sizes, 3-byte colours
constexpr std::uint32_t kInfoHeader = 40;

enum : std::uint32_t { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3 };

// A channel from its mask; false when the mask's bits are not one run.
bool ChannelOf(std::uint32_t mask, BMPCHANNEL& c) {
  c = BMPCHANNEL{mask, 0, 0};
  // An absent channel is valid: it has no bits and Widen gives 0 for it. Leaving here also avoids
  // a shift by 32 below, since countr_zero(0) is 32.
  if (mask == 0) return true;
  c.nShift = std::countr_zero(mask);
  c.nBits = std::popcount(mask);
  // One unbroken run, moved down to bit 0, equals nBits ones: 0x7E0 gives shift 5, 6 bits and
  // 0x3F. A mask of 5 has two bits but is not 3, so it fails. 32 bits need their own case because
  // 1u << 32 is undefined.
  return (mask >> c.nShift) == (c.nBits == 32 ? 0xFFFFFFFFu : (1u << c.nBits) - 1);
}

// A channel's value widened to 8 bits: a narrower field repeats its bits (full gives 255), a wider
// one keeps its top 8.
std::uint32_t Widen(std::uint32_t pixel, const BMPCHANNEL& c) {
  if (c.nBits == 0) return 0;
  const std::uint32_t v = (pixel & c.nMask) >> c.nShift;
  if (c.nBits >= 8) return v >> (c.nBits - 8);
  std::uint32_t out = 0;
  // Copies of the field are joined until there are at least 8 bits, then the surplus is dropped.
  // With 5 bits, 16 becomes 10000 10000 (528), extra is 2, and the result is 132; 31 becomes 1023
  // and then 255.
  for (int have = 0; have < 8; have += c.nBits) out = out << c.nBits | v;
  const int extra = (8 + c.nBits - 1) / c.nBits * c.nBits - 8;
  return out >> extra;
}

// Expands run-length-encoded rows (8 or 4 bits an index) into one index a pixel, top row first.
// Runs and copied stretches that pass the right edge are cut there; pixels the stream skips (line
// ends, jumps) stay index 0. False when the stream ends before its end mark or its last row.
bool ExpandRle(const std::uint8_t* p, std::size_t n, int bits, int width, int height,
               plat::ZeroedVector<std::uint8_t>& out) {
  out.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  // x is reset only by an end-of-row code and jumps keep adding to it, so a long stream can carry
  // it far past the width; 64 bits leave room for that.
  long long x = 0, y = 0;  // y counts rows from the bottom, as the file stores them
  auto put = [&](std::uint8_t index) {
    if (x < width && y < height)
      out[static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
          index;
    ++x;
  };
  std::size_t at = 0;
  while (y < height) {
    // Subtracting is valid because `at` never exceeds n here: each advance is covered by a length
    // test.
    if (n - at < 2) return false;
    const std::uint8_t count = p[at], value = p[at + 1];
    at += 2;
    if (count > 0) {
      // A run: one index, or two alternating nibbles.
      for (int i = 0; i < count; ++i)
        put(bits == 8 ? value : static_cast<std::uint8_t>(i % 2 == 0 ? value >> 4 : value & 15));
      continue;
    }
    if (value == 0) {  // end of the row
      x = 0;
      ++y;
    } else if (value == 1) {  // end of the picture
      return true;
    } else if (value == 2) {  // a jump right and up
      if (n - at < 2) return false;
      x += p[at];
      y += p[at + 1];
      at += 2;
    } else {  // `value` indices as they stand, padded to a whole 16-bit word
      // Two 4-bit indices share a byte, so 5 of them take 3 bytes, and the padding below moves on
      // by 4.
      const std::size_t bytes = bits == 8 ? value : (static_cast<std::size_t>(value) + 1) / 2;
      if (n - at < bytes) return false;
      for (int i = 0; i < value; ++i)
        put(bits == 8 ? p[at + static_cast<std::size_t>(i)]
                      : static_cast<std::uint8_t>(i % 2 == 0 ? p[at + static_cast<std::size_t>(i / 2)] >> 4
                                                             : p[at + static_cast<std::size_t>(i / 2)] & 15));
      at += (bytes + 1) & ~std::size_t{1};
      // The padding byte can lie one past the end. Without this test n - at would wrap to a huge
      // number and the next length tests would pass.
      if (at > n) return false;
    }
  }
  return true;
}

}  // namespace

// The tests are ordered so that each read is covered by an earlier size check, and the colour
// table and pixel data are located only once the header's own numbers are known to be in range.
// After an error the caller must go by the returned code, as some fields may already be filled.
BmpError ReadBmpHeader(const std::uint8_t* data, std::size_t size, cBmpImage& out, cBmpRows& rows) {
  out = cBmpImage{};
  rows = cBmpRows{};
  // The 4 extra bytes are the header-size field at offset 14, which is read before anything else
  // is known about the header.
  if (size < kFileHeader + 4) return BmpError::Truncated;
  if (data[0] != 'B' || data[1] != 'M') return BmpError::BadHeader;
  const std::uint32_t bitsOffset = U32(data + 10);
  const std::uint32_t headerSize = U32(data + 14);
  if (headerSize != kCoreHeader && headerSize < kInfoHeader) return BmpError::Unsupported;
  // From here on the whole header is in the buffer: at least 40 bytes for the Windows form, whose
  // last field read ends at byte 36, or 12 for the OS/2 form, read to its end.
  if (headerSize > size - kFileHeader) return BmpError::Truncated;
  const std::uint8_t* h = data + kFileHeader;
  const bool core = headerSize == kCoreHeader;
  // 64 bits let the lowest 32-bit height be negated and hold the product of any two 32-bit sizes
  // in the pixel limit test.
  std::int64_t width, height;
  std::uint32_t planes, bitCount, compression = BI_RGB, colorsUsed = 0;
  if (core) {
    width = U16(h + 4);
    height = U16(h + 6);
    planes = U16(h + 8);
    bitCount = U16(h + 10);
  } else {
    width = static_cast<std::int32_t>(U32(h + 4));
    height = static_cast<std::int32_t>(U32(h + 8));
    planes = U16(h + 12);
    bitCount = U16(h + 14);
    compression = U32(h + 16);
    colorsUsed = U32(h + 32);
  }
  if (planes != 1) return BmpError::BadHeader;
  const bool bitsOk =
      core ? (bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 24)
           : (bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 || bitCount == 32);
  if (!bitsOk) return BmpError::Unsupported;
  const bool rle = compression == BI_RLE8 || compression == BI_RLE4;
  if ((compression == BI_RLE8 && bitCount != 8) || (compression == BI_RLE4 && bitCount != 4) ||
      (compression == BI_BITFIELDS && bitCount != 16 && bitCount != 32) || compression > BI_BITFIELDS)
    return BmpError::Unsupported;
  const bool topDown = height < 0;
  if (topDown) height = -height;
  // Run-length-encoded rows are stored bottom-up only.
  if (width <= 0 || height == 0 || (topDown && rle)) return BmpError::BadHeader;
  if (width * height > kMaxPixels) return BmpError::TooLarge;

  // What follows the header: the bit-field masks of a 40-byte header, then the colour table.
  std::size_t tableAt = kFileHeader + headerSize;
  if (bitCount == 16 || bitCount == 32) {
    std::uint32_t masks[3] = {0x7C00, 0x3E0, 0x1F};  // 16 bits without masks: 5-5-5
    if (bitCount == 32) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
    if (compression == BI_BITFIELDS) {
      // A header of 52 bytes or more holds the masks itself, at file offset 54; after a shorter
      // one they follow directly.
      const std::size_t at = headerSize >= kInfoHeader + 12 ? kFileHeader + kInfoHeader : tableAt;
      if (at + 12 > size) return BmpError::Truncated;
      for (int i = 0; i < 3; ++i) masks[i] = U32(data + at + 4 * static_cast<std::size_t>(i));
      if (headerSize < kInfoHeader + 12) tableAt += 12;
    }
    for (int i = 0; i < 3; ++i)
      if (!ChannelOf(masks[i], rows.channel[i]) || (bitCount == 16 && masks[i] > 0xFFFF)) return BmpError::Unsupported;
  }
  if (bitCount <= 8) {
    const std::uint32_t full = 1u << bitCount;
    // The OS/2 header has no colour count, and a count of 0 means a full table: 16 entries at 4
    // bits.
    std::uint32_t n = core || colorsUsed == 0 ? full : colorsUsed;
    if (n > 256) return BmpError::BadHeader;
    // Entries no index can reach are not read: a 4-bit picture that claims 200 colours gets 16.
    n = std::min(n, full);
    const std::size_t entry = core ? 3 : 4;
    if (tableAt + entry * n > size) return BmpError::Truncated;
    for (std::uint32_t i = 0; i < n; ++i) {
      const std::uint8_t* q = data + tableAt + entry * i;
      // Entries are stored blue, green, red: 10 20 30 becomes 0x302010. A fourth byte, where there
      // is one, is ignored.
      out.vColors[i] = static_cast<std::uint32_t>(q[2]) << 16 | q[1] << 8 | q[0];
    }
    out.nColors = static_cast<int>(n);
  }
  // Must come before both uses of size - bitsOffset, which would wrap otherwise.
  if (bitsOffset > size) return BmpError::Truncated;
  out.nWidth = static_cast<int>(width);
  out.nHeight = static_cast<int>(height);
  out.nBitCount = static_cast<int>(bitCount);
  if (rle) {
    if (!ExpandRle(data + bitsOffset, size - bitsOffset, static_cast<int>(bitCount), out.nWidth, out.nHeight,
                   rows.vExpanded)) {
      out = cBmpImage{};
      rows = cBmpRows{};
      return BmpError::Truncated;
    }
    return BmpError::None;
  }
  // Rows are padded to whole 32-bit words: 3 pixels of 24 bits are 72 bits, which round up to 96,
  // or 12 bytes.
  const std::size_t stride = (static_cast<std::size_t>(width) * bitCount + 31) / 32 * 4;
  if (stride * static_cast<std::size_t>(height) > size - bitsOffset) {
    out = cBmpImage{};
    return BmpError::Truncated;
  }
  // Only the pointer is kept, so the caller's buffer has to outlive the rows.
  rows.lpData = data;
  rows.nStride = stride;
  rows.nBitsOffset = bitsOffset;
  rows.bTopDown = topDown;
  return BmpError::None;
}

const std::uint8_t* cBmpRows::FileRow(const cBmpImage& img, int y) const {
  // In a bottom-up picture of 10 rows, row 0 is file row 9.
  const int fileRow = bTopDown ? y : img.nHeight - 1 - y;
  return lpData + nBitsOffset + nStride * static_cast<std::size_t>(fileRow);
}

const std::uint8_t* cBmpRows::IndexRow(const cBmpImage& img, int y, std::uint8_t* scratch) const {
  // Expanded pictures have to be caught first: their lpData was never set, so FileRow has nothing
  // to point at.
  if (!vExpanded.empty()) return vExpanded.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(img.nWidth);
  const std::uint8_t* row = FileRow(img, y);
  if (img.nBitCount == 8) return row;
  const int bits = img.nBitCount, perByte = 8 / bits, mask = (1 << bits) - 1;
  for (int x = 0; x < img.nWidth; ++x)
    scratch[x] = static_cast<std::uint8_t>(row[x / perByte] >> (8 - bits * (x % perByte + 1)) & mask);
  return scratch;
}

void cBmpRows::RowRGB(const cBmpImage& img, int y, std::uint32_t* rgb) const {
  if (img.Indexed()) {
    // The indices go first into the output's own memory, which is at least as large.
    std::uint8_t* scratch = reinterpret_cast<std::uint8_t*>(rgb) + 3 * static_cast<std::size_t>(img.nWidth);
    const std::uint8_t* index = IndexRow(img, y, scratch);
    for (int x = 0; x < img.nWidth; ++x) rgb[x] = img.vColors[index[x]];
    return;
  }
  const std::uint8_t* row = FileRow(img, y);
  if (img.nBitCount == 24) {
    for (int x = 0; x < img.nWidth; ++x, row += 3)
      rgb[x] = static_cast<std::uint32_t>(row[2]) << 16 | row[1] << 8 | row[0];
    return;
  }
  // With these masks the pixel is already in output order, so dropping its top byte replaces three
  // Widen calls.
  const bool plain = channel[0].nMask == 0xFF0000 && channel[1].nMask == 0xFF00 && channel[2].nMask == 0xFF;
  for (int x = 0; x < img.nWidth; ++x) {
    const std::uint32_t p = img.nBitCount == 16 ? U16(row + 2 * static_cast<std::size_t>(x))
                                                : U32(row + 4 * static_cast<std::size_t>(x));
    rgb[x] = plain ? p & 0xFFFFFF : Widen(p, channel[0]) << 16 | Widen(p, channel[1]) << 8 | Widen(p, channel[2]);
  }
}

BmpError DecodeBmp(const std::uint8_t* data, std::size_t size, cBmpImage& out) {
  cBmpRows rows;
  if (BmpError e = ReadBmpHeader(data, size, out, rows); e != BmpError::None) return e;
  const std::size_t width = static_cast<std::size_t>(out.nWidth);
  const std::size_t count = width * static_cast<std::size_t>(out.nHeight);
  // Reserving first gives data() the address that the resize then keeps, so the pages touched
  // ahead are the ones the pixels go into.
  out.vRGB.reserve(count);
  plat::PrefaultForWrite(out.vRGB.data(), count * sizeof(std::uint32_t));
  out.vRGB.resize(count);
  if (out.Indexed()) {
    out.vIndex.reserve(count);
    plat::PrefaultForWrite(out.vIndex.data(), count);
    out.vIndex.resize(count);
  }
  for (int y = 0; y < out.nHeight; ++y) {
    const std::size_t at = static_cast<std::size_t>(y) * width;
    if (out.Indexed()) {
      std::uint8_t* index = out.vIndex.data() + at;
      // The output row doubles as scratch: 1 and 4 bits are unpacked in place, while 8-bit and
      // expanded rows come back as a pointer elsewhere and are copied.
      const std::uint8_t* row = rows.IndexRow(out, y, index);
      if (row != index) std::copy_n(row, width, index);
      // Any index byte is in range, because vColors has 256 entries whatever the file supplied.
      for (std::size_t x = 0; x < width; ++x) out.vRGB[at + x] = out.vColors[index[x]];
    } else {
      rows.RowRGB(out, y, out.vRGB.data() + at);
    }
  }
  return BmpError::None;
}

namespace {
BmpError ReadPictureFile(const char* gamePath, std::vector<std::uint8_t>& bytes) {
  if (!gamePath || !*gamePath) return BmpError::Missing;
  // Files are limited to 1 GiB; every status other than Ok and TooLarge is reported as Missing.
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
  // The decoded picture holds its own pixels, so the file's bytes may go when this returns.
  return DecodeBmp(bytes.data(), bytes.size(), out);
}

// The caller must keep `bytes` alive and unresized while it reads rows, since a reallocation would
// leave lpData dangling.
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
  // Reached only by a value outside the enumeration. All results are string literals, so the
  // caller frees nothing.
  return "?";
}
