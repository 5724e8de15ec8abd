/*
 * Converts between 0xAARRGGBB pixels in memory and PNG files. Writing encodes row by row into a
 * byte vector through libpng's write callback, and the file is touched only once the whole image
 * is encoded. Reading loads the whole file first, then decodes it with libpng's simplified API.
 */
#include "platform/png_io.h"

#include <png.h>

#include <cstring>

#include "platform/file_io.h"

namespace plat {

namespace {
void Append(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}
void Flush(png_structp) {}
}  // namespace

bool WritePng(const std::string& hostPath, const std::uint32_t* pixels, int width, int height, int pitchPixels) {
  if (width <= 0 || height <= 0) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  std::vector<std::uint8_t> encoded;
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 4);
  // libpng reports an error by jumping back here, so both vectors are declared above: the jump
  // passes over no constructor, and the return frees them.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_set_write_fn(png, &encoded, Append, Flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    // The pitch counts pixels, not bytes; those beyond width in a row are not written.
    const std::uint32_t* p = pixels + static_cast<std::size_t>(y) * pitchPixels;
    for (int x = 0; x < width; ++x) {
      // Shifts make the byte order independent of the machine: 0x80FF4020 becomes FF 40 20 80.
      row[4 * x + 0] = static_cast<std::uint8_t>(p[x] >> 16);
      row[4 * x + 1] = static_cast<std::uint8_t>(p[x] >> 8);
      row[4 * x + 2] = static_cast<std::uint8_t>(p[x]);
      row[4 * x + 3] = static_cast<std::uint8_t>(p[x] >> 24);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return WriteFileAtomic(hostPath, encoded.data(), encoded.size());
}

bool ReadPng(const std::string& hostPath, std::vector<std::uint32_t>& pixels, int& width, int& height) {
  std::vector<std::uint8_t> bytes;
  if (ReadWholeFile(hostPath, bytes, std::size_t{256} << 20) != ReadStatus::Ok) return false;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
  image.format = PNG_FORMAT_BGRA;  // little-endian 0xAARRGGBB
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  pixels.assign(static_cast<std::size_t>(width) * height, 0);
  // A stride of 0 means rows packed without gaps, matching the size assigned above. On failure
  // here the outputs are already overwritten.
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  return true;
}

}  // namespace plat
