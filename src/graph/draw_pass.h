// Raster drawing passes for the shared drawers: one that joins a pass the caller holds
// open (IsDrawingStarted 1) instead of opening its own, and one for measuring text
// when no image is at hand. Main thread only.
#pragma once
#include <cstdint>

// Opens a raster pass on output unless the caller holds one open (IsDrawingStarted is
// 1), in which case everything is drawn into that pass; the destructor closes only a
// pass this object opened. Open() tells whether there is a pass to draw into.
class SharedDrawPass {
 public:
  explicit SharedDrawPass(int64_t output);
  ~SharedDrawPass();
  SharedDrawPass(const SharedDrawPass&) = delete;
  SharedDrawPass& operator=(const SharedDrawPass&) = delete;
  bool Open() const { return open_; }

 private:
  bool owned_ = false;
  bool open_ = false;
};

// Makes text measurable: when no raster pass is open it opens one on a 1 x 1 scratch
// image (created on first use and kept), so that fonts chosen for measuring apply even
// before any display image exists; the destructor closes only that pass.
class MeasurePass {
 public:
  MeasurePass();
  ~MeasurePass();
  MeasurePass(const MeasurePass&) = delete;
  MeasurePass& operator=(const MeasurePass&) = delete;

 private:
  bool owned_ = false;
};

// Opens a pass on output when the image exists, else on the scratch image, for text
// that must be measured on output's fonts whether or not it has been created yet.
// Returns true when a pass is open. The caller closes it with plat::StopDrawing.
bool ALL_StartMeasuringOn(int64_t output);
