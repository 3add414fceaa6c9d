// The image decoders (PNG, JPEG, and icon files holding PNG or bitmap images): any
// bytes decoded as a file the program loads would be. A decoded image lies within
// the size limits. Seeds: the program's own artwork and small hand-made files.
#include <cstdlib>

#include "platform/draw_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QImage image = plat::drawdetail::DecodeImage(data, size);
  if (!image.isNull() &&
      (image.width() > plat::drawdetail::kMaxImageSide || image.height() > plat::drawdetail::kMaxImageSide ||
       int64_t{image.width()} * image.height() > plat::drawdetail::kMaxImagePixels)) {
    std::abort();
  }
  return 0;
}
