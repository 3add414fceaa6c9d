// Image file codecs: PNG through libpng's simplified interface, JPEG through libjpeg,
// and Windows icon files whose images are PNG or bitmap (DIB) data. Pure functions:
// bytes in, pixels out.
#include <png.h>
// jpeglib.h needs size_t and FILE declared first.
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

#include <csetjmp>
#include <cstring>

#include "platform/draw_internal.h"

namespace plat::drawdetail {

namespace {

// Byte order of QImage's 32-bit pixels in memory (0xAARRGGBB as a native integer).
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr uint32_t kPngPixelFormat = PNG_FORMAT_BGRA;
constexpr J_COLOR_SPACE kJpegPixelFormat = JCS_EXT_BGRA;
#else
constexpr uint32_t kPngPixelFormat = PNG_FORMAT_ARGB;
constexpr J_COLOR_SPACE kJpegPixelFormat = JCS_EXT_ARGB;
#endif

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool SizeAcceptable(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
         width * height <= kMaxImagePixels;
}

// --- JPEG: libjpeg reports fatal errors through error_exit, which must not return;
// it jumps back to the decoder, which frees the decompressor and fails.
struct JpegErrors {
  jpeg_error_mgr manager;
  jmp_buf jump;
  bool truncated = false;   // the data ended before the image did
};

void JpegFatal(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

void JpegMessage(j_common_ptr info, int level) {
  // Warnings stay quiet; only running out of data matters: libjpeg would pad the rest
  // of the picture with grey and call it a success.
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) errors->truncated = true;
}

// Decodes into *out (an object of the caller's, so that nothing of this frame needs
// to survive the jump). The image is opaque: Format_RGB32.
bool DecodeJpegInto(const uint8_t* data, size_t size, QImage* out) {
  jpeg_decompress_struct info;
  JpegErrors errors;
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = JpegFatal;
  errors.manager.emit_message = JpegMessage;
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  // Four-channel (CMYK, YCCK) files are print artwork, not something the program shows.
  if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK ||
      !SizeAcceptable(info.image_width, info.image_height)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  info.out_color_space = kJpegPixelFormat;   // the fourth byte comes out 0xFF
  jpeg_start_decompress(&info);
  *out = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                QImage::Format_RGB32);
  if (out->isNull()) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  while (info.output_scanline < info.output_height && !errors.truncated) {
    JSAMPROW row = out->scanLine(static_cast<int>(info.output_scanline));
    jpeg_read_scanlines(&info, &row, 1);
  }
  if (!errors.truncated) jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return !errors.truncated;
}

// --- icons
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The bitmap of an icon entry: a BITMAPINFOHEADER (40 bytes or a later, longer
// version), a palette for 1, 4 and 8 bits a pixel, the colour rows and the 1-bit
// transparency (AND) mask rows. The header's height counts both: it is twice the
// icon's height. Rows are bottom-up (top-down for a negative height) and padded to
// 4 bytes. Uncompressed (BI_RGB) data only.
QImage DecodeIconBitmap(const uint8_t* d, size_t size) {
  constexpr size_t kBaseHeaderSize = 40;
  if (size < kBaseHeaderSize) return {};
  const uint32_t headerSize = U32(d);
  const int64_t width = static_cast<int32_t>(U32(d + 4));
  const int64_t doubledHeight = static_cast<int32_t>(U32(d + 8));
  const int bits = U16(d + 14);
  const uint32_t compression = U32(d + 16);
  const uint32_t coloursUsed = U32(d + 32);
  const bool bottomUp = doubledHeight > 0;
  const int64_t height = (doubledHeight < 0 ? -doubledHeight : doubledHeight) / 2;
  if (headerSize < kBaseHeaderSize || headerSize > size || compression != 0 ||
      !SizeAcceptable(width, height)) {
    return {};
  }
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return {};

  const uint64_t paletteEntries = bits <= 8 ? (coloursUsed ? coloursUsed : 1u << bits) : 0;
  if (paletteEntries > 256) return {};
  const uint64_t colourStart = headerSize + paletteEntries * 4;
  const uint64_t colourStride = ((static_cast<uint64_t>(width) * bits + 31) / 32) * 4;
  const uint64_t maskStart = colourStart + colourStride * height;
  const uint64_t maskStride = ((static_cast<uint64_t>(width) + 31) / 32) * 4;
  if (maskStart > size) return {};
  // 32-bit icons carry their alpha and may leave the mask out.
  const bool hasMask = maskStart + maskStride * height <= size;
  if (!hasMask && bits != 32) return {};

  const auto w = static_cast<int>(width), h = static_cast<int>(height);
  QImage out(w, h, QImage::Format_ARGB32);
  if (out.isNull()) return {};
  bool alphaSeen = false;   // 32-bit data with any alpha other than 0
  bool maskSeen = false;    // any pixel that the mask makes transparent
  for (int row = 0; row < h; ++row) {
    const int y = bottomUp ? h - 1 - row : row;
    const uint8_t* src = d + colourStart + colourStride * row;
    const uint8_t* mask = hasMask ? d + maskStart + maskStride * row : nullptr;
    auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < w; ++x) {
      uint8_t b, g, r, a = 0xFF;
      if (bits == 32) {
        b = src[4 * x], g = src[4 * x + 1], r = src[4 * x + 2], a = src[4 * x + 3];
        alphaSeen = alphaSeen || a != 0;
      } else if (bits == 24) {
        b = src[3 * x], g = src[3 * x + 1], r = src[3 * x + 2];
      } else {
        const int perByte = 8 / bits;
        const int shift = 8 - bits * (x % perByte + 1);
        const uint32_t index = (src[x / perByte] >> shift) & ((1u << bits) - 1);
        if (index >= paletteEntries) return {};
        const uint8_t* entry = d + headerSize + index * 4;
        b = entry[0], g = entry[1], r = entry[2];
      }
      const bool masked = mask && ((mask[x / 8] >> (7 - x % 8)) & 1);
      maskSeen = maskSeen || masked;
      if (bits != 32 && masked) a = 0;
      dst[x] = qRgba(r, g, b, a);
    }
  }
  if (bits == 32 && !alphaSeen) {
    // Older 32-bit icons leave the alpha bytes 0 and rely on the mask alone.
    for (int row = 0; row < h; ++row) {
      const int y = bottomUp ? h - 1 - row : row;
      const uint8_t* mask = hasMask ? d + maskStart + maskStride * row : nullptr;
      auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
      for (int x = 0; x < w; ++x) {
        const bool masked = mask && ((mask[x / 8] >> (7 - x % 8)) & 1);
        dst[x] = (dst[x] & 0x00FFFFFFu) | (masked ? 0u : 0xFF000000u);
      }
    }
  }
  if (bits != 32 && !maskSeen) return out.convertToFormat(QImage::Format_RGB32);
  return out;
}

}  // namespace

QImage DecodePng(const uint8_t* data, size_t size) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, data, size)) return {};
  // A tRNS chunk counts as alpha too.
  const bool alpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  if (!SizeAcceptable(png.width, png.height)) {
    png_image_free(&png);
    return {};
  }
  QImage out(static_cast<int>(png.width), static_cast<int>(png.height),
             alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (out.isNull()) {
    png_image_free(&png);
    return {};
  }
  // Opaque files read as BGRA get alpha 0xFF, which is what Format_RGB32 wants.
  png.format = kPngPixelFormat;
  const bool ok = png_image_finish_read(&png, nullptr, out.bits(),
                                        static_cast<png_int_32>(out.bytesPerLine()), nullptr);
  png_image_free(&png);
  return ok ? out : QImage();
}

QImage DecodeJpeg(const uint8_t* data, size_t size) {
  QImage out;
  if (!DecodeJpegInto(data, size, &out)) return {};
  return out;
}

// An icon file: a 6-byte header (0, type 1, count) and a 16-byte entry per image
// (width, height, colours, reserved, planes, bits per pixel, data size, data offset).
// The largest image wins, then the deepest.
QImage DecodeIco(const uint8_t* data, size_t size) {
  if (size < 6 || U16(data) != 0 || U16(data + 2) != 1) return {};
  const size_t count = U16(data + 4);
  if (count == 0 || size < 6 + 16 * count) return {};
  const uint8_t* best = nullptr;
  int64_t bestArea = -1;
  int bestBits = -1;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* e = data + 6 + 16 * i;
    const uint64_t length = U32(e + 8), offset = U32(e + 12);
    if (length == 0 || offset + length > size) continue;
    // A size byte of 0 stands for 256.
    const int64_t area = int64_t{e[0] ? e[0] : 256} * (e[1] ? e[1] : 256);
    const int bits = U16(e + 6);
    if (area > bestArea || (area == bestArea && bits > bestBits)) {
      best = e, bestArea = area, bestBits = bits;
    }
  }
  if (!best) return {};
  const uint8_t* payload = data + U32(best + 12);
  const size_t length = U32(best + 8);
  if (length >= sizeof kPngSignature &&
      std::memcmp(payload, kPngSignature, sizeof kPngSignature) == 0) {
    return DecodePng(payload, length);
  }
  return DecodeIconBitmap(payload, length);
}

QImage DecodeImage(const uint8_t* data, size_t size) {
  if (size >= sizeof kPngSignature && std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0) {
    return DecodePng(data, size);
  }
  if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
    return DecodeJpeg(data, size);
  }
  if (size >= 4 && U16(data) == 0 && U16(data + 2) == 1) return DecodeIco(data, size);
  return {};
}

bool WritePngFile(const QImage& image, const std::string& path) {
  if (image.isNull()) return false;
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width());
  png.height = static_cast<png_uint_32>(image.height());
  QImage rows;
  if (image.hasAlphaChannel()) {
    rows = image.convertToFormat(QImage::Format_ARGB32);
    png.format = kPngPixelFormat;
  } else {
    rows = image.convertToFormat(QImage::Format_RGB888);   // bytes R, G, B
    png.format = PNG_FORMAT_RGB;
  }
  if (rows.isNull()) return false;
  const bool ok = png_image_write_to_file(&png, path.c_str(), 0, rows.constBits(),
                                          static_cast<png_int_32>(rows.bytesPerLine()),
                                          nullptr) != 0;
  png_image_free(&png);
  if (!ok) std::remove(path.c_str());
  return ok;
}

}  // namespace plat::drawdetail
