// Numbered images: creating, loading (PNG, JPEG, ICO), saving, grabbing and drawing
// them onto one another.
#include <cstdint>
#include <cstdlib>
#include <array>
#include <string>
#include <vector>

#include "draw_fixture.h"
#include "support/program_folder.h"

namespace {

using namespace drawtest;  // the fixture, colours and pixel helpers
using testsupport::ProgramFolder;
using testsupport::ReadAll;
using testsupport::WriteAll;

// 24 x 8 pixels: 8 columns each of red, green and blue; 4:4:4, quality 95. Made once
// with ImageMagick: convert -size 8x8 xc:'#ff0000' xc:'#00ff00' xc:'#0000ff' +append
// -sampling-factor 1x1 -quality 95 -strip
const std::vector<uint8_t> kJpegBands = {
    0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01,
    0x00, 0x01, 0x00, 0x00, 0xFF, 0xDB, 0x00, 0x43, 0x00, 0x02, 0x01, 0x01, 0x01, 0x01, 0x01, 0x02,
    0x01, 0x01, 0x01, 0x02, 0x02, 0x02, 0x02, 0x02, 0x04, 0x03, 0x02, 0x02, 0x02, 0x02, 0x05, 0x04,
    0x04, 0x03, 0x04, 0x06, 0x05, 0x06, 0x06, 0x06, 0x05, 0x06, 0x06, 0x06, 0x07, 0x09, 0x08, 0x06,
    0x07, 0x09, 0x07, 0x06, 0x06, 0x08, 0x0B, 0x08, 0x09, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x06, 0x08,
    0x0B, 0x0C, 0x0B, 0x0A, 0x0C, 0x09, 0x0A, 0x0A, 0x0A, 0xFF, 0xDB, 0x00, 0x43, 0x01, 0x02, 0x02,
    0x02, 0x02, 0x02, 0x02, 0x05, 0x03, 0x03, 0x05, 0x0A, 0x07, 0x06, 0x07, 0x0A, 0x0A, 0x0A, 0x0A,
    0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A,
    0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A,
    0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0xFF, 0xC0,
    0x00, 0x11, 0x08, 0x00, 0x08, 0x00, 0x18, 0x03, 0x01, 0x11, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11,
    0x01, 0xFF, 0xC4, 0x00, 0x15, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x09, 0x08, 0xFF, 0xC4, 0x00, 0x14, 0x10, 0x01, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xC4,
    0x00, 0x16, 0x01, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x08, 0x09, 0x0A, 0xFF, 0xC4, 0x00, 0x14, 0x11, 0x01, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xDA, 0x00, 0x0C,
    0x03, 0x01, 0x00, 0x02, 0x11, 0x03, 0x11, 0x00, 0x3F, 0x00, 0x8B, 0xC2, 0x99, 0xFE, 0x12, 0x80,
    0xB6, 0x85, 0x70, 0x36, 0xB4, 0xC3, 0x58, 0x7F, 0xFF, 0xD9};

// 8 x 8 grey (128) in one channel: convert -size 8x8 xc:'#808080' -colorspace Gray
// -quality 95 -strip
const std::vector<uint8_t> kJpegGrey = {
    0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01,
    0x00, 0x01, 0x00, 0x00, 0xFF, 0xDB, 0x00, 0x43, 0x00, 0x02, 0x01, 0x01, 0x01, 0x01, 0x01, 0x02,
    0x01, 0x01, 0x01, 0x02, 0x02, 0x02, 0x02, 0x02, 0x04, 0x03, 0x02, 0x02, 0x02, 0x02, 0x05, 0x04,
    0x04, 0x03, 0x04, 0x06, 0x05, 0x06, 0x06, 0x06, 0x05, 0x06, 0x06, 0x06, 0x07, 0x09, 0x08, 0x06,
    0x07, 0x09, 0x07, 0x06, 0x06, 0x08, 0x0B, 0x08, 0x09, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x06, 0x08,
    0x0B, 0x0C, 0x0B, 0x0A, 0x0C, 0x09, 0x0A, 0x0A, 0x0A, 0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x08,
    0x00, 0x08, 0x01, 0x01, 0x11, 0x00, 0xFF, 0xC4, 0x00, 0x14, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xC4, 0x00, 0x14,
    0x10, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00, 0x3F, 0xFF, 0xD9};

// 3 x 2 RGBA, written by a separate encoder (Python's zlib): y = 0 red, green at
// alpha 128, blue; y = 1 white at alpha 0, black, (50, 100, 150).
const std::vector<uint8_t> kPngRgba = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x9D, 0x74, 0x66,
    0x1A, 0x00, 0x00, 0x00, 0x1B, 0x49, 0x44, 0x41, 0x54, 0x78, 0xDA, 0x63, 0xF8, 0xCF, 0xC0, 0xF0,
    0x1F, 0x08, 0x1B, 0x80, 0x14, 0x90, 0x06, 0x62, 0x20, 0xF8, 0x6F, 0x94, 0x32, 0xED, 0x3F, 0x00,
    0x92, 0xB3, 0x0B, 0xA3, 0x6E, 0x13, 0x1D, 0x43, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44,
    0xAE, 0x42, 0x60, 0x82};

// Built from the iterator range, so zero bytes inside the file data stay in the string instead of
// ending it.
std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// Low byte first, as ICO and bitmap files store numbers: 0x1234 becomes 0x34, 0x12. Bits above the
// lowest 16 are dropped.
void Put16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
// The low half goes out first, so the four bytes are little-endian as a whole: 40 gives 0x28, 0,
// 0, 0.
void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// An icon's bitmap: the 40-byte header (height doubled for the mask), the palette,
// the colour rows and the mask rows, as given (bottom row first).
std::string Dib(int width, int height, int bits, const std::string& palette,
                const std::string& rows, const std::string& mask) {
  // The fields below follow the BITMAPINFOHEADER layout, so their order and widths must stay as
  // they are. The rows and the mask are appended untouched: the caller pads each of their rows to
  // a multiple of 4 bytes.
  std::string s;
  Put32(s, 40);
  Put32(s, static_cast<uint32_t>(width));
  Put32(s, static_cast<uint32_t>(2 * height));
  // The number of colour planes, which the format fixes at 1.
  Put16(s, 1);
  Put16(s, static_cast<uint32_t>(bits));
  Put32(s, 0);   // uncompressed
  // Size of the pixel data, colour rows and mask together; the header and the palette are not
  // counted.
  Put32(s, static_cast<uint32_t>(rows.size() + mask.size()));
  Put32(s, 0);
  Put32(s, 0);
  // A palette entry takes 4 bytes, so the 24-byte palette of the 4-bit case gives 6 colours and an
  // empty palette gives 0.
  Put32(s, static_cast<uint32_t>(palette.size() / 4));
  Put32(s, 0);
  return s + palette + rows + mask;
}

// One entry of an icon file. The width, height and bits go into the directory as given and are not
// checked against the data, so a test can let the two differ.
struct IconImage {
  int width, height, bits;
  std::string data;   // bitmap or PNG bytes
};

// Writes the header, then a 16-byte directory entry for each image, then the images' data in the
// same order. The data is gathered separately because the whole directory has to come before it.
std::string Ico(const std::vector<IconImage>& images) {
  std::string s;
  Put16(s, 0);
  // Type 1 marks an icon; a cursor file has 2 here.
  Put16(s, 1);
  Put16(s, static_cast<uint32_t>(images.size()));
  // The first data starts right after the 6-byte header and the directory. With two images that is
  // 6 + 32 = 38; if the first holds 48 bytes, the second starts at 86.
  uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
  std::string data;
  for (const IconImage& i : images) {
    // The directory keeps a size in a single byte, in which the format writes 256 as 0; the mask
    // gives just that.
    s += static_cast<char>(i.width & 0xFF);
    s += static_cast<char>(i.height & 0xFF);
    // The palette count and the reserved byte, both 0.
    s += '\0';
    s += '\0';
    Put16(s, 1);
    Put16(s, static_cast<uint32_t>(i.bits));
    Put32(s, static_cast<uint32_t>(i.data.size()));
    Put32(s, offset);
    offset += static_cast<uint32_t>(i.data.size());
    data += i.data;
  }
  return s + data;
}

// Bitmaps store blue first, the reverse of the arguments' usual reading order. The braces make a
// string of exactly 4 characters, zeros included. Palette entries are built with this too, their
// fourth byte being 0.
std::string Bgra(uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
  return {static_cast<char>(b), static_cast<char>(g), static_cast<char>(r), static_cast<char>(a)};
}
std::string Bgr(uint8_t b, uint8_t g, uint8_t r) {
  return {static_cast<char>(b), static_cast<char>(g), static_cast<char>(r)};
}

// Loads a file's bytes from a temporary file.
int64_t LoadBytes(int64_t number, const std::string& bytes) {
  // The name is relative and the same for each call, so the tests calling this set up a
  // ProgramFolder first. The result is that of LoadImage: the image's number, or 0 where the file
  // cannot be read.
  WriteAll("image.bin", bytes);
  return plat::LoadImage(number, "image.bin");
}

// Compares channel by channel, bounds included, for colours that rounding or lossy compression may
// shift a little. A tolerance of 1 lets 63 to 65 pass for 64.
bool Near(int64_t colour, int r, int g, int b, int tolerance) {
  return std::abs(Red(colour) - r) <= tolerance &&
         std::abs(Green(colour) - g) <= tolerance &&
         std::abs(Blue(colour) - b) <= tolerance;
}

TEST_F(DrawTest, CreateFreeSizeAndDepth) {
  // The refused cases each break one rule: a width of 0, a negative height, a depth other than 24
  // or 32, the numbers 0 and -7, and a width of 20000.
  struct Case {
    int64_t number;
    int width, height, depth;
    bool made;
  } cases[] = {
      {1, 5, 3, 24, true},   {2, 1, 1, 32, true},    {3, 0, 4, 24, false},
      {4, 4, -1, 24, false}, {5, 4, 4, 16, false},   {0, 4, 4, 24, false},
      {-7, 4, 4, 24, false}, {6, 20000, 2, 24, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    // As 0x00BBGGRR this is red 0x99, green 0x66, blue 0x33: three different channels, so a
    // swapped order would show.
    const int64_t n = plat::CreateImage(c.number, c.width, c.height, c.depth, 0x336699);
    EXPECT_EQ(n, c.made ? c.number : 0);
    // A refused create must leave nothing behind: the number does not exist, and its width, height
    // and depth read as 0.
    EXPECT_EQ(plat::ImageExists(c.number), c.made);
    EXPECT_EQ(plat::ImageWidth(c.number), c.made ? c.width : 0);
    EXPECT_EQ(plat::ImageHeight(c.number), c.made ? c.height : 0);
    EXPECT_EQ(plat::ImageDepth(c.number), c.made ? c.depth : 0);
    // Filled with the colour, opaque whatever the depth.
    if (c.made) {
      // The corner farthest from the origin, so a fill that stops a row or a column short is
      // caught.
      EXPECT_EQ(PixelOf(c.number, c.width - 1, c.height - 1), 0x336699);
    }
  }
  // New numbers; a number in use is replaced; a freed one is gone.
  const int64_t a = plat::CreateImage(plat::kNewNumber, 2, 2);
  const int64_t b = plat::CreateImage(plat::kNewNumber, 2, 2);
  // Holds only while no image has a dynamic number yet; the fixture's TearDown frees the first 99
  // of them after each test for this reason.
  EXPECT_EQ(a, plat::kFirstDynamicNumber);
  EXPECT_EQ(b, a + 1);
  // Number 1 still holds the 5 x 3 image of 24 bits from the table, so the new size and depth show
  // that it was replaced.
  EXPECT_EQ(plat::CreateImage(1, 7, 9, 32), 1);
  EXPECT_EQ(plat::ImageWidth(1), 7);
  EXPECT_EQ(plat::ImageDepth(1), 32);
  EXPECT_EQ(PixelOf(1, 0, 0), kBlack);   // images start black
  plat::FreeImage(1);
  EXPECT_FALSE(plat::ImageExists(1));
  EXPECT_EQ(plat::ImageWidth(1), 0);
  // The failed start must not leave a pass open either, as the next check confirms.
  EXPECT_FALSE(plat::StartDrawing(plat::ImageTarget(1)));
  EXPECT_FALSE(plat::DrawingStarted());
}

TEST_F(DrawTest, PngDecodesAndRoundTripsEveryPixel) {
  ProgramFolder folder;
  // Another encoder's file, drawn onto grey.
  ASSERT_EQ(LoadBytes(3, Bytes(kPngRgba)), 3);
  // The file has an alpha channel, so the image keeps 32 bits.
  EXPECT_EQ(plat::ImageDepth(3), 32);
  const int64_t grey = 0x808080;
  ASSERT_EQ(plat::CreateImage(4, 3, 2, 24, grey), 4);
  ASSERT_TRUE(plat::StartDrawing(plat::ImageTarget(4)));
  plat::DrawImage(3, 0, 0);
  plat::StopDrawing();
  EXPECT_EQ(PixelOf(4, 0, 0), kRed);
  // Green at alpha 128 over grey 128: red and blue become 128 * 127 / 255, about 64, and green 255
  // * 128 / 255 + 64, about 192. The tolerance of 1 allows for either way of rounding.
  EXPECT_TRUE(Near(PixelOf(4, 1, 0), 64, 192, 64, 1)) << std::hex << PixelOf(4, 1, 0);
  EXPECT_EQ(PixelOf(4, 2, 0), kBlue);
  // White at alpha 0: the grey below must stay exactly as it was.
  EXPECT_EQ(PixelOf(4, 0, 1), grey);
  EXPECT_EQ(PixelOf(4, 1, 1), kBlack);
  // Red 50, green 100, blue 150 are 0x32, 0x64, 0x96, written with blue on top.
  EXPECT_EQ(PixelOf(4, 2, 1), 0x966432);

  ASSERT_EQ(plat::CreateImage(1, 7, 5), 1);
  ASSERT_TRUE(plat::StartDrawing(plat::ImageTarget(1)));
  for (int y = 0; y < 5; ++y) {
    // Red follows x, green follows y and blue their product, so a moved or flipped pixel shows.
    // The largest values, at (6, 4), are 222, 204 and 168: each stays below 256 and does not spill
    // into the next channel.
    for (int x = 0; x < 7; ++x) plat::Plot(x, y, (x * 37) | ((y * 51) << 8) | ((x * y * 7) << 16));
  }
  plat::StopDrawing();
  ASSERT_TRUE(plat::SaveImagePng(1, "out.png"));
  ASSERT_EQ(plat::LoadImage(2, "out.png"), 2);
  // An image without transparency comes back with 24 bits, while the icon test below gets 32 from
  // one that has it.
  EXPECT_EQ(plat::ImageDepth(2), 24);
  ASSERT_EQ(plat::ImageWidth(2), 7);
  ASSERT_EQ(plat::ImageHeight(2), 5);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 7; ++x) ASSERT_EQ(PixelOf(2, x, y), PixelOf(1, x, y)) << x << "," << y;
  }
  // Nothing is written for a missing image or into a missing folder.
  EXPECT_FALSE(plat::SaveImagePng(99, "none.png"));
  EXPECT_FALSE(plat::SaveImagePng(1, "no/such/folder/out.png"));
  EXPECT_EQ(ReadAll("none.png"), "");
}

// The pixels of an image, row by row, read in one pass.
static std::vector<int64_t> AllPixels(int64_t image) {
  // One pass for all pixels, where PixelOf would open one for each, 700,000 times for the largest
  // image below. Stays empty if the image cannot be drawn on.
  std::vector<int64_t> pixels;
  if (!plat::StartDrawing(plat::ImageTarget(image))) return pixels;
  for (int y = 0; y < plat::ImageHeight(image); ++y) {
    for (int x = 0; x < plat::ImageWidth(image); ++x) pixels.push_back(plat::Point(x, y));
  }
  plat::StopDrawing();
  return pixels;
}

// The writer packs the rows in strips on several threads; whatever the size, the strips
// must join into one image with nothing lost or moved: flat fills (long repeats), noise
// (no repeats), and images with fewer rows than strips.
TEST_F(DrawTest, PngKeepsEveryPixelWhateverTheImageSize) {
  ProgramFolder folder;
  const struct {
    int width, height;
  } sizes[] = {{1, 1}, {640, 3}, {5, 2}, {1000, 700}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    ASSERT_EQ(plat::CreateImage(1, size.width, size.height, 24, 0x404040), 1);
    ASSERT_TRUE(plat::StartDrawing(plat::ImageTarget(1)));
    // Seeded anew for each size, so a failing picture can be made again exactly.
    uint32_t noise = 12345;
    for (int y = 0; y < size.height; ++y) {
      for (int x = 0; x < size.width; ++x) {
        // A linear congruential generator; the unsigned product wraps modulo 2^32 by definition.
        // It advances in the flat rows too, so a pixel's noise depends only on its position and
        // the image's width.
        noise = noise * 1103515245u + 12345u;
        // Bands of 16 rows in turn: 0 to 15 noise, 16 to 31 flat, and so on. The three small
        // images lie wholly in the first band and are all noise.
        if ((y / 16) % 2 == 0) {
          // The shift drops the lowest bits, which repeat after short cycles in such a generator,
          // and leaves 24 bits for the colour.
          plat::Plot(x, y, (noise >> 8) & 0xFFFFFF);
        } else if (x % 50 == 0) {
          // A red dot in every 50th column breaks the flat fill, so a sideways shift within these
          // rows is noticed as well.
          plat::Plot(x, y, 0x0000FF);
        }
      }
    }
    plat::StopDrawing();
    ASSERT_TRUE(plat::SaveImagePng(1, "size.png"));
    ASSERT_EQ(plat::LoadImage(2, "size.png"), 2);
    ASSERT_EQ(plat::ImageWidth(2), size.width);
    ASSERT_EQ(plat::ImageHeight(2), size.height);
    // Compared inside EXPECT_TRUE so that a failure does not print the pixel lists. The lists are
    // flat and do not tell 2 x 3 from 3 x 2, which is why width and height are asserted first.
    EXPECT_TRUE(AllPixels(2) == AllPixels(1));
  }
}

TEST_F(DrawTest, JpegDecodesColoursInTheirOrder) {
  ProgramFolder folder;
  ASSERT_EQ(LoadBytes(1, Bytes(kJpegBands)), 1);
  EXPECT_EQ(plat::ImageWidth(1), 24);
  EXPECT_EQ(plat::ImageHeight(1), 8);
  EXPECT_EQ(plat::ImageDepth(1), 24);
  // Band middles, away from the lossy edges between bands.
  const struct {
    // The bands cover x 0 to 7, 8 to 15 and 16 to 23; the columns 3, 11 and 19 lie in their
    // middles. Exchanged red and blue would fail at the first and the last.
    int x, r, g, b;
  } bands[] = {{3, 255, 0, 0}, {11, 0, 255, 0}, {19, 0, 0, 255}};
  for (const auto& band : bands) {
    for (int y : {0, 4, 7}) {
      const int64_t p = PixelOf(1, band.x, y);
      EXPECT_TRUE(Near(p, band.r, band.g, band.b, 16)) << band.x << "," << y << ": " << std::hex << p;
    }
  }
  // A single grey channel has to be spread over red, green and blue alike.
  ASSERT_EQ(LoadBytes(2, Bytes(kJpegGrey)), 2);
  EXPECT_TRUE(Near(PixelOf(2, 4, 4), 128, 128, 128, 3)) << std::hex << PixelOf(2, 4, 4);
}

TEST_F(DrawTest, IconWithTransparentBitmapBlendsAndSurvivesPng) {
  ProgramFolder folder;
  // 2 x 2, 32 bits: top row red and fully transparent, bottom row half-transparent
  // blue and green. Rows bottom first.
  const std::string rows = Bgra(255, 0, 0, 128) + Bgra(0, 255, 0, 255) +   // y = 1
                           Bgra(0, 0, 255, 255) + Bgra(0, 255, 0, 0);      // y = 0
  // One bit per pixel, each row padded to 4 bytes: 2 rows make 8 bytes. All bits are 0, so the
  // mask hides nothing and the transparency comes from the pixels' alpha alone.
  const std::string mask(8, '\0');
  ASSERT_EQ(LoadBytes(1, Ico({{2, 2, 32, Dib(2, 2, 32, "", rows, mask)}})), 1);
  EXPECT_EQ(plat::ImageDepth(1), 32);

  ASSERT_TRUE(plat::SaveImagePng(1, "alpha.png"));
  ASSERT_EQ(plat::LoadImage(2, "alpha.png"), 2);
  EXPECT_EQ(plat::ImageDepth(2), 32);
  // The icon and its saved PNG must draw alike, so alpha has to survive both writing and reading.
  // The target is made white again for each.
  for (int64_t source : {1, 2}) {
    SCOPED_TRACE(source);
    ASSERT_EQ(plat::CreateImage(3, 2, 2, 24, kWhite), 3);
    ASSERT_TRUE(plat::StartDrawing(plat::ImageTarget(3)));
    plat::DrawImage(source, 0, 0);
    plat::StopDrawing();
    EXPECT_EQ(PixelOf(3, 0, 0), kRed);
    EXPECT_EQ(PixelOf(3, 1, 0), kWhite);
    // Blue at alpha 128 over white: red and green keep 255 * 127 / 255 = 127, and blue stays 255.
    EXPECT_TRUE(Near(PixelOf(3, 0, 1), 127, 127, 255, 1)) << std::hex << PixelOf(3, 0, 1);
    EXPECT_EQ(PixelOf(3, 1, 1), kGreen);
  }
}

TEST_F(DrawTest, IconBitmapsWithMaskAndPalette) {
  ProgramFolder folder;
  const int64_t grey = 0x808080, other = 0x966432;   // other: red 50, green 100, blue 150
  // 3 x 2, 24 bits, rows padded to 12 bytes: y = 0 red, green, blue; y = 1 white,
  // black, other.
  const std::string pad(3, '\0');
  // Three pixels of 3 bytes make 9, and the 3 bytes of padding bring the row to 12. The bottom
  // row, y = 1, comes first.
  const std::string rows24 = Bgr(255, 255, 255) + Bgr(0, 0, 0) + Bgr(150, 100, 50) + pad +
                             Bgr(0, 0, 255) + Bgr(0, 255, 0) + Bgr(255, 0, 0) + pad;
  const std::string noMask(8, '\0');
  std::string blackMasked(8, '\0');
  // The highest bit of a mask byte is the leftmost pixel, so 0x40 is x = 1; byte 0 belongs to the
  // bottom row, y = 1.
  blackMasked[0] = 0x40;   // bottom row first: (1, 1) transparent
  // The same picture with a 4-bit palette: red, green, blue, white, black, other.
  const std::string palette = Bgra(0, 0, 255, 0) + Bgra(0, 255, 0, 0) + Bgra(255, 0, 0, 0) +
                              Bgra(255, 255, 255, 0) + Bgra(0, 0, 0, 0) + Bgra(150, 100, 50, 0);
  // Two pixels a byte, the left one in the high half: 0x34, 0x50 are the entries 3, 4, 5 (white,
  // black, other) for y = 1, and 0x01, 0x20 are 0, 1, 2 (red, green, blue) for y = 0. Zeros pad
  // each row to 4 bytes.
  std::string rows4 = {0x34, 0x50, 0, 0, 0x01, 0x20, 0, 0};

  const struct {
    const char* name;
    std::string dib;
    // The depth expected after loading: 32 once the mask hides a pixel, otherwise 24, for the
    // palette picture too.
    int depth;
    int64_t atOneOne;   // (1, 1) drawn on grey
  } cases[] = {
      {"24-bit, empty mask", Dib(3, 2, 24, "", rows24, noMask), 24, kBlack},
      {"24-bit, masked", Dib(3, 2, 24, "", rows24, blackMasked), 32, grey},
      {"4-bit palette", Dib(3, 2, 4, palette, rows4, noMask), 24, kBlack},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The directory entry says 24 bits for all three cases, so the 4-bit one loads correctly only
    // if the bitmap's own header is followed.
    ASSERT_EQ(LoadBytes(1, Ico({{3, 2, 24, c.dib}})), 1);
    EXPECT_EQ(plat::ImageDepth(1), c.depth);
    ASSERT_EQ(plat::CreateImage(2, 3, 2, 24, grey), 2);
    ASSERT_TRUE(plat::StartDrawing(plat::ImageTarget(2)));
    plat::DrawImage(1, 0, 0);
    plat::StopDrawing();
    // Indexed by y, then x, with the top row first, unlike the file. Only (1, 1) differs between
    // the cases.
    const int64_t expected[2][3] = {{kRed, kGreen, kBlue}, {kWhite, c.atOneOne, other}};
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 3; ++x) EXPECT_EQ(PixelOf(2, x, y), expected[y][x]) << x << "," << y;
    }
  }
}

TEST_F(DrawTest, IconWithPngImageTakesTheLargestEntry) {
  ProgramFolder folder;
  // Red and green marks in opposite corners of a blue image, so a flipped picture would not pass.
  ASSERT_EQ(plat::CreateImage(1, 4, 3, 24, kBlue), 1);
  ASSERT_TRUE(plat::StartDrawing(plat::ImageTarget(1)));
  plat::Plot(0, 0, kRed);
  plat::Plot(3, 2, kGreen);
  plat::StopDrawing();
  ASSERT_TRUE(plat::SaveImagePng(1, "icon.png"));
  // A valid 1 x 1 bitmap: 40 bytes of header, a 3-byte pixel padded to 4, and a 4-byte mask row,
  // 48 bytes in all.
  const std::string tiny = Dib(1, 1, 24, "", Bgr(0, 0, 0) + std::string(1, '\0'), std::string(4, '\0'));
  // The small entry stands first, so a loader that simply takes the first one fails here. The
  // PNG's data starts at 38 + 48 = 86.
  ASSERT_EQ(LoadBytes(2, Ico({{1, 1, 24, tiny}, {4, 3, 32, ReadAll("icon.png")}})), 2);
  ASSERT_EQ(plat::ImageWidth(2), 4);
  ASSERT_EQ(plat::ImageHeight(2), 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(PixelOf(2, x, y), PixelOf(1, x, y)) << x << "," << y;
  }
}

TEST_F(DrawTest, UnreadableFilesLeaveTheImageAlone) {
  ProgramFolder folder;
  ASSERT_EQ(plat::CreateImage(1, 2, 2), 1);
  ASSERT_TRUE(plat::SaveImagePng(1, "good.png"));
  const std::string png = ReadAll("good.png");
  const std::string jpeg = Bytes(kJpegBands);
  // The offset field is the last 4 bytes of the entry that begins at byte 6, and holds 6 + 16 = 22
  // at first.
  std::string farOffset = Ico({{2, 2, 32, png}});
  // Byte 21 is the highest of the four, so the offset turns from 0x16 into 0x10000016.
  farOffset[21] = 0x10;   // data offset (bytes 18 to 21) far beyond the end
  const std::string sixteenBits = Ico({{2, 2, 16, Dib(2, 2, 16, "", std::string(16, '\0'), std::string(8, '\0'))}});

  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"text", "not an image at all"},
      {"PNG cut short", png.substr(0, png.size() / 2)},
      {"JPEG cut in its header", jpeg.substr(0, 100)},
      {"JPEG cut in its data", jpeg.substr(0, jpeg.size() - 8)},
      {"icon data beyond the end", farOffset},
      {"icon of 16-bit pixels", sixteenBits},
  };
  // The image each bad file is loaded onto; its size and colour show afterwards whether a failed
  // load touched it.
  ASSERT_EQ(plat::CreateImage(5, 3, 3, 24, kRed), 5);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LoadBytes(5, c.bytes), 0);
    EXPECT_EQ(LoadBytes(plat::kNewNumber, c.bytes), 0);
    EXPECT_EQ(plat::ImageWidth(5), 3);
    EXPECT_EQ(PixelOf(5, 1, 1), kRed);
  }
  EXPECT_EQ(plat::LoadImage(5, "missing.png"), 0);
  // A new image takes the first free dynamic number, so one left behind by any of the failed loads
  // above would be found here.
  EXPECT_FALSE(plat::ImageExists(plat::kFirstDynamicNumber));
}

TEST_F(DrawTest, GrabCopiesTheClippedRectangle) {
  ASSERT_EQ(plat::CreateImage(1, 10, 8, 32), 1);
  ASSERT_TRUE(plat::StartDrawing(plat::ImageTarget(1)));
  for (int y = 0; y < 8; ++y) {
    // Each pixel holds its own place, x in red and y in green, so a grabbed pixel tells where it
    // came from: (5, 3) is 0x0305.
    for (int x = 0; x < 10; ++x) plat::Plot(x, y, x | (y << 8));
  }
  plat::StopDrawing();
  const struct {
    int x, y, w, h;
    // The rectangle is cut to the 10 x 8 source before copying: from (-2, -3), 5 x 5 reaches x = 2
    // and y = 1, which leaves 3 x 2 from (0, 0). One that starts at x = 10, just past the last
    // column, leaves nothing, as does a width of 0.
    int width, height, fromX, fromY;   // result; 0 x 0: no image
  } cases[] = {
      {2, 3, 4, 2, 4, 2, 2, 3}, {-2, -3, 5, 5, 3, 2, 0, 0}, {8, 6, 10, 10, 2, 2, 8, 6},
      {10, 0, 3, 3, 0, 0, 0, 0}, {0, 0, 0, 5, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
    const int64_t n = plat::GrabImage(1, plat::kNewNumber, c.x, c.y, c.w, c.h);
    if (c.width == 0) {
      EXPECT_EQ(n, 0);
      continue;
    }
    ASSERT_NE(n, 0);
    EXPECT_EQ(plat::ImageWidth(n), c.width);
    EXPECT_EQ(plat::ImageHeight(n), c.height);
    // The copy takes over the depth of its source.
    EXPECT_EQ(plat::ImageDepth(n), 32);
    EXPECT_EQ(PixelOf(n, 0, 0), c.fromX | (c.fromY << 8));
    // Together with the first pixel, the opposite corner pins down both the origin and the extent
    // of the copy.
    EXPECT_EQ(PixelOf(n, c.width - 1, c.height - 1), (c.fromX + c.width - 1) | ((c.fromY + c.height - 1) << 8));
    plat::FreeImage(n);
  }
  // Into the source's own number.
  EXPECT_EQ(plat::GrabImage(1, 1, 4, 4, 2, 2), 1);
  EXPECT_EQ(plat::ImageWidth(1), 2);
  // The source pixel (4 + 1, 4 + 1): the copy must be taken from the old picture before it is
  // replaced under the same number.
  EXPECT_EQ(PixelOf(1, 1, 1), 5 | (5 << 8));
  // No image 77 exists, so there is nothing to grab and the result is 0.
  EXPECT_EQ(plat::GrabImage(77, 2, 0, 0, 1, 1), 0);
}

TEST_F(DrawTest, DrawImageCoversExactlyItsRectangle) {
  // Plain red, so on a black target the red pixels are exactly the ones the drawing covered.
  ASSERT_EQ(plat::CreateImage(1, 4, 4, 24, kRed), 1);
  ASSERT_EQ(plat::CreateImage(2, 2, 2, 24, kRed), 2);
  ASSERT_TRUE(plat::StartDrawing(plat::ImageTarget(2)));
  plat::Plot(1, 0, kGreen);
  plat::Plot(0, 1, kBlue);
  plat::Plot(1, 1, kWhite);
  plat::StopDrawing();
  const struct {
    const char* name;
    int64_t image;
    int x, y, w, h;   // w 0: unscaled
    // The covered pixels, edges included, cut to the 20 x 10 target. Drawn at (-2, -3), the 4 x 4
    // image spans x -2 to 1 and y -3 to 0, which leaves x 0 to 1 in row 0.
    int left, top, right, bottom;
  } cases[] = {
      {"unscaled", 1, 3, 2, 0, 0, 3, 2, 6, 5},
      {"clipped at the top left", 1, -2, -3, 0, 0, 0, 0, 1, 0},
      {"clipped at the bottom right", 1, 18, 9, 0, 0, 18, 9, 19, 9},
      {"enlarged", 1, 5, 1, 7, 3, 5, 1, 11, 3},
      {"reduced", 1, 2, 2, 2, 2, 2, 2, 3, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew, and so black again, for each case; red from the case before would otherwise be
    // counted too.
    ASSERT_EQ(plat::CreateImage(3, 20, 10), 3);
    ASSERT_TRUE(plat::StartDrawing(plat::ImageTarget(3)));
    if (c.w) {
      plat::DrawImageScaled(c.image, c.x, c.y, c.w, c.h);
    } else {
      plat::DrawImage(c.image, c.x, c.y);
    }
    plat::StopDrawing();
    const drawtest::Changed red = Scan(3, [](int64_t p) { return p == kRed; });
    // The count and the bounds are needed together: the bounds alone would miss holes, and the
    // count alone a shifted rectangle.
    EXPECT_EQ(red.count, (c.right - c.left + 1) * (c.bottom - c.top + 1));
    EXPECT_EQ(red.Bounds(), (std::array{c.left, c.top, c.right, c.bottom}));
  }
  // An enlarged picture keeps its quadrants in place.
  ASSERT_EQ(plat::CreateImage(3, 8, 8), 3);
  ASSERT_TRUE(plat::StartDrawing(plat::ImageTarget(3)));
  // Each source pixel grows to a 4 x 4 block. The corners checked below lie farthest from the
  // block borders, where scaling could mix neighbouring colours.
  plat::DrawImageScaled(2, 0, 0, 8, 8);
  plat::StopDrawing();
  EXPECT_EQ(PixelOf(3, 0, 0), kRed);
  EXPECT_EQ(PixelOf(3, 7, 0), kGreen);
  EXPECT_EQ(PixelOf(3, 0, 7), kBlue);
  EXPECT_EQ(PixelOf(3, 7, 7), kWhite);
}

}  // namespace
