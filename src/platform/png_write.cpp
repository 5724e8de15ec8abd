/*
 * Encodes the picture into memory through libpng's write callback; only a complete encoding
 * reaches WriteFileAtomic, so a libpng error leaves the disk untouched.
 */
#include "platform/png_write.h"

#include <png.h>

#include <vector>

#include "platform/file_io.h"

namespace plat {

namespace {
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
// With a null flush callback libpng would use its stdio default and take the vector for a FILE.
void NoFlush(png_structp) {}
}  // namespace

bool WritePngRgb(const std::string& hostPath, const std::uint32_t* pixels, int width, int height) {
  if (!pixels || width <= 0 || height <= 0) return false;
  std::vector<std::uint8_t> file;
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // A libpng error in a later call jumps back here; both vectors are built before this point, so
  // the jump skips no destructor.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_set_write_fn(png, &file, AppendBytes, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* src = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    for (int x = 0; x < width; ++x) {
      // The casts keep the low byte and drop the alpha: 0xFF102030 becomes 0x10, 0x20, 0x30,
      // whatever the host's byte order.
      row[3 * static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(src[x] >> 16);
      row[3 * static_cast<std::size_t>(x) + 1] = static_cast<std::uint8_t>(src[x] >> 8);
      row[3 * static_cast<std::size_t>(x) + 2] = static_cast<std::uint8_t>(src[x]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return WriteFileAtomic(hostPath, file.data(), file.size());
}

}  // namespace plat
