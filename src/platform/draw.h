// Numbered images, fonts, the windowed drawing screen of a window, and drawing onto
// them: raster passes (boxes, lines, circles, text, images, pixels) and vector paths.
// Main thread only. Colours are 0x00BBGGRR (red in the low byte); where alpha
// matters 0xAABBGGRR. Images and fonts are kept by the program's own numbers; pass
// kNewNumber (ui.h) for a fresh one (>= 100000).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

// --- images
// Creates an image filled with `colour`; depth 24 (no alpha) or 32 (alpha, filled
// opaque). An image of the same number is freed first. Returns the number, 0 on failure.
int64_t CreateImage(int64_t number, int width, int height, int depth = 24, int64_t colour = 0);
// Loads a PNG, JPEG or ICO (PNG or DIB payload) file, recognised by its content; 0
// when it cannot be read, leaving an image of the same number as it was. Images with
// transparency keep their alpha (depth 32). Numbers are > 0 (or kNewNumber).
int64_t LoadImage(int64_t number, std::string_view file);
bool SaveImagePng(int64_t image, std::string_view file);
// A new image holding a copy of the rectangle (clipped to the source).
int64_t GrabImage(int64_t source, int64_t number, int x, int y, int width, int height);
void FreeImage(int64_t image);
bool ImageExists(int64_t image);
int ImageWidth(int64_t image);
int ImageHeight(int64_t image);
int ImageDepth(int64_t image);

// A number that changes whenever the image's pixels may have changed: at every store
// (create, load, grab into it) and at every pass opened on it, except in a dry
// fingerprint. 0 when the image does not exist.
uint64_t ImageGeneration(int64_t image);

// --- frame fingerprints: a 64-bit digest of what is drawn on one image, so that a
// caller can tell whether drawing a picture again would give the same pixels without
// painting them. Between BeginFingerprint and EndFingerprint every raster and vector
// pass on the image, and CreateImage and FreeImage of its number, is folded into the
// digest (the operations with their arguments, texts, fonts and the generations of the
// images drawn). With dry set, those operations paint nothing and leave the image as
// it is: measuring text, reading pixels and the passes' modes and fonts work as
// always, and CreateImage of the number succeeds only when the image exists. Drawing
// on every other image is done as always. Passes open on the image are ended.
void BeginFingerprint(int64_t image, bool dry);
// Ends the fingerprint (and every pass on its image); returns the digest, 0 when none
// was begun.
uint64_t EndFingerprint();
// Each operation of a fingerprint is also summed up per tile of 32 x 32 pixels (the
// tiles its bounds touch). After a dry fingerprint of the image, begins a real one that
// paints only the tiles whose drawing differs from the one the image was last painted
// with in a real fingerprint, clipped to them; the caller then draws the frame again.
// False, beginning nothing, when that is not known (the image was drawn on since, made
// at another size, replaced...) or more than largestShare (0..1) of the tiles changed:
// paint in full then.
bool BeginDamagedRepaint(int64_t image, double largestShare);
// After EndFingerprint of such a repaint: false when the drawing differed from the dry
// one in a tile left alone (state that moved between the two): paint in full then.
bool DamagedRepaintHeld();
// The share (0..1) of tiles the last real fingerprint drew otherwise than the frame
// the image held before it; 1 when that frame's tiles were not known.
double ChangedTileShare();

// --- fonts
enum FontFlag : unsigned { kFontBold = 1u << 0, kFontProof = 1u << 1, kFontItalic = 1u << 2 };
// Loads a font by face name ("Calibri" resolves to the metric-compatible Carlito) and
// size in points at 96 dpi. Returns the number, 0 on failure.
int64_t LoadFont(int64_t number, std::string_view face, double points, unsigned flags = 0);
void FreeFont(int64_t font);
bool FontExists(int64_t font);

// --- the windowed drawing screen: a double-buffered surface on a window's inner area
// at (x, y) with the given pixel size (not stretched with the window). Frames are drawn
// onto the back buffer (a pass on ScreenTarget()) and shown by FlipScreen, after which
// the back buffer holds an earlier frame: each frame is drawn in full. A new screen
// starts black. Closing the window closes its screen.
bool OpenScreen(int64_t window, int x, int y, int width, int height);
void CloseScreen();
bool ScreenOpen();
// A number that changes whenever a screen is opened (its front buffer starts black);
// 0 while none is open.
uint64_t ScreenGeneration();
void FlipScreen();
// Shows an image on the screen from its own pixels, without copying it to the buffers:
// the screen repaints what was painted on the image since the last show (only the
// tiles a damaged repaint drew), or all of it when that is not known. The screen
// follows the image until the next FlipScreen. Nothing without an open screen.
void ShowImageOnScreen(int64_t image);
int ScreenWidth();
int ScreenHeight();
// Mouse position relative to the window's inner area; -1 (both) when outside it, or
// when the window is hidden or minimised. While scripting is on (ui.h) there is no
// real mouse: the position is that of the script's last button message on the window.
int WindowMouseX(int64_t window);
int WindowMouseY(int64_t window);

// --- drawing targets
struct DrawTarget {
  enum Kind { kNone, kImage, kScreen } kind = kNone;
  int64_t image = 0;
};
DrawTarget ImageTarget(int64_t image);
DrawTarget ScreenTarget();

// --- raster drawing passes. One pass is open at a time; every call draws on it and is
// clipped to the target. StartDrawing closes a pass still open, and fails (false) when
// the target does not exist. Freeing or replacing the target image, or closing the
// screen, ends the pass on it. A raster and a vector pass may be open at once.
// Modes: kDrawDefault draws opaque colours (replacing pixels, alpha included) and text
// on an opaque background box; kDrawTransparentText leaves the box out;
// kDrawAlphaBlend reads every colour as 0xAABBGGRR and blends it (text box included,
// so a background of 0 draws no box). Each StartDrawing begins in kDrawDefault with
// the default font (Carlito, 10 points).
bool StartDrawing(DrawTarget target);
void StopDrawing();
bool DrawingStarted();
enum DrawMode { kDrawDefault, kDrawTransparentText, kDrawAlphaBlend };
void SetDrawingMode(DrawMode mode);  // text background opaque (default) or transparent
void SetDrawingFont(int64_t font);   // 0: the default font
void Box(int x, int y, int width, int height, int64_t colour);           // filled
void Line(int x1, int y1, int x2, int y2, int64_t colour);               // 1 pixel, both ends
void Circle(int x, int y, int radius, int64_t colour);                   // filled
// Text with its top-left corner at (x, y): ink colour and, unless the mode is
// transparent, a background box of the text's size. Returns the x after the text.
int DrawText(int x, int y, std::string_view text, int64_t colour, int64_t background = 0);
// Text turned by 90 degrees counter-clockwise (reads bottom to top), its top-left
// corner (before turning) at (x, y): it covers x .. x + height and y - width .. y.
// No background box.
void DrawRotatedText(int x, int y, std::string_view text, int64_t colour);
// Text turned by 90 degrees clockwise (reads top to bottom), anchored at (x, y): its
// glyphs lie to the left of the anchor, covering x - height .. x and y .. y + width.
// No background box.
void DrawTextDownwards(int x, int y, std::string_view text, int64_t colour);
int TextWidth(std::string_view text);   // in the pass's font; stable run after run
// The font's line height, whatever the text (outside a pass: the default font).
int TextHeight(std::string_view text);
void DrawImage(int64_t image, int x, int y);                       // alpha sources blend
void DrawImageScaled(int64_t image, int x, int y, int width, int height);
int64_t Point(int x, int y);               // 0x00BBGGRR; 0 outside the target
void Plot(int x, int y, int64_t colour);   // fast single pixel (blends in kDrawAlphaBlend)

// --- vector drawing on a target, anti-aliased. Source colours are 0xAABBGGRR.
// The pass starts with an empty path and opaque black; StartVectorDrawing closes a
// vector pass still open.
bool StartVectorDrawing(DrawTarget target);
void StopVectorDrawing();
void MovePathCursor(double x, double y);
void AddPathLine(double x, double y);          // to an absolute point
struct PathPoint {
  double x, y;
};
// Adds lines to `count` points in turn, as AddPathLine on each, at a fraction of the
// cost of that many calls (a plot's traces). Main thread.
void AddPathLines(const PathPoint* points, size_t count);
void AddPathCircle(double x, double y, double radius);
void ClosePath();
void SetVectorSourceColour(int64_t abgr);
enum StrokeStyle { kStrokeSolid, kStrokeDash, kStrokeDot };
// Strokes the current path with round ends and joins, then clears the path. Dashes
// and gaps are 5 widths long; dots are round, their centres 4 widths apart.
void StrokePath(double width, StrokeStyle style = kStrokeSolid);
void FillPath();                               // fills, then clears the path

// --- stroke layers: what a vector pass strokes and fills, kept to be drawn onto later
// images again without stroking it again (a plot's traces, kept while their data stay).
// A layer is made for images of one size; numbers as for images.
// Begins a vector pass (ending one still open) whose strokes and fills go into layer
// `layer`, emptied first, for 24-bit images of width x height; nothing is painted.
// Returns the layer's number (kNewNumber: the lowest free one >= 100000), 0 for an
// invalid number or size.
int64_t StartLayerDrawing(int64_t layer, int width, int height);
// Draws the layer onto the target, giving the pixels its pass would have given there,
// and counts as drawing on it (generation, fingerprint). False, drawing nothing, when
// the layer does not exist or the target is not a 24-bit image of the layer's size.
bool DrawLayer(int64_t layer, DrawTarget target);
bool LayerExists(int64_t layer);
void FreeLayer(int64_t layer);   // ends its pass when one is open

}  // namespace plat
