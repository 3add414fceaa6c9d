// Image file codecs: PNG read through libpng's simplified interface and written through
// libpng with the image data deflated here, JPEG through libjpeg,
// and Windows icon files whose images are PNG or bitmap (DIB) data. Pure functions:
// bytes in, pixels out.
#include <png.h>
#include <zlib.h>
// jpeglib.h needs size_t and FILE declared first.
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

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

// The image data of a PNG file (rows, each after its filter byte 0) as one zlib stream,
// deflated in horizontal strips on several threads and joined as a parallel gzip does:
// every strip but the last ends on a byte boundary (sync flush) without a final block,
// the checksums are combined. The fastest level without filtering packs the program's
// flat fills, lines and text about as small as the default settings, and the strips
// bring a whole-display capture well under the time of one frame.
static bool DeflateRows(const QImage& rows, size_t rowBytes, std::vector<uint8_t>& out) {
  const int height = rows.height();
  const int strips = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 4);
  struct Strip {
    int first = 0, end = 0;
    std::vector<uint8_t> bytes;
    uLong adler = 1;
    bool ok = false;
  };
  std::vector<Strip> parts(static_cast<size_t>(std::min(strips, std::max(height, 1))));
  for (size_t i = 0; i < parts.size(); ++i) {
    parts[i].first = static_cast<int>(int64_t{height} * i / parts.size());
    parts[i].end = static_cast<int>(int64_t{height} * (i + 1) / parts.size());
  }
  // Output goes through a small buffer: fresh megabyte buffers cost more in page faults
  // than the deflating itself.
  auto deflateStrip = [&rows, rowBytes](Strip& part, bool last) {
    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
    Bytef chunk[16384];
    bool ok = true;
    auto feed = [&](const Bytef* bytes, size_t size, int flush) {
      if (size != 0) part.adler = adler32_z(part.adler, bytes, size);   // a null buffer resets it
      z.next_in = const_cast<Bytef*>(bytes);
      z.avail_in = static_cast<uInt>(size);
      int result = Z_OK;
      do {
        z.next_out = chunk;
        z.avail_out = sizeof chunk;
        result = deflate(&z, flush);
        part.bytes.insert(part.bytes.end(), chunk, chunk + (sizeof chunk - z.avail_out));
      } while (z.avail_out == 0 && result == Z_OK);
      ok = ok && z.avail_in == 0 &&
           (flush == Z_FINISH ? result == Z_STREAM_END : result == Z_OK || result == Z_BUF_ERROR);
    };
    static const Bytef kFilterNone = 0;
    for (int y = part.first; ok && y < part.end; ++y) {
      feed(&kFilterNone, 1, Z_NO_FLUSH);
      feed(rows.constScanLine(y), rowBytes, Z_NO_FLUSH);
    }
    feed(nullptr, 0, last ? Z_FINISH : Z_SYNC_FLUSH);
    deflateEnd(&z);
    part.ok = ok;
  };
  {
    // Threads end with their strip; the joins below bound their life to this call. A
    // thread that cannot be started leaves its strip (and the rest) to this one.
    std::vector<std::thread> workers;
    size_t started = 0;
    try {
      for (; started + 1 < parts.size(); ++started) {
        workers.emplace_back(deflateStrip, std::ref(parts[started]), false);
      }
    } catch (const std::system_error&) {
    }
    for (size_t i = started; i < parts.size(); ++i) deflateStrip(parts[i], i + 1 == parts.size());
    for (std::thread& w : workers) w.join();
  }
  out = {0x78, 0x01};   // deflate, 32 KiB window, fastest level, no dictionary
  uLong adler = 1;
  for (const Strip& part : parts) {
    if (!part.ok) return false;
    out.insert(out.end(), part.bytes.begin(), part.bytes.end());
    adler = adler32_combine(adler, part.adler,
                            static_cast<z_off_t>(part.end - part.first) * (rowBytes + 1));
  }
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(adler >> shift));
  return true;
}

// The file through libpng: signature, header, the image data as one chunk, end. libpng's
// error handler jumps back here; nothing with a destructor is made after the setjmp.
static bool WritePngChunks(FILE* file, const QImage& rows, bool alpha,
                           const std::vector<uint8_t>& data) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(rows.width()),
               static_cast<png_uint_32>(rows.height()), 8,
               alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  static const png_byte kData[5] = "IDAT";
  static const png_byte kEnd[5] = "IEND";
  png_write_chunk(png, kData, data.data(), data.size());
  png_write_chunk(png, kEnd, nullptr, 0);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool WritePngFile(const QImage& image, const std::string& path) {
  if (image.isNull()) return false;
  const bool alpha = image.hasAlphaChannel();
  // Bytes R, G, B (and A, not premultiplied) in memory order, as the file stores them.
  const QImage rows =
      image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
  if (rows.isNull()) return false;
  const size_t rowBytes = static_cast<size_t>(rows.width()) * (alpha ? 4 : 3);
  std::vector<uint8_t> data;
  if (!DeflateRows(rows, rowBytes, data)) return false;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool ok = WritePngChunks(file, rows, alpha, data);
  ok = std::fflush(file) == 0 && ok && std::ferror(file) == 0;
  ok = std::fclose(file) == 0 && ok;
  if (!ok) std::remove(path.c_str());
  return ok;
}

}  // namespace plat::drawdetail
