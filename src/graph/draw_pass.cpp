// Shared and measuring drawing passes.
#include "graph/draw_pass.h"

#include "graph/graph_state.h"
#include "platform/draw.h"
#include "platform/ui.h"

namespace {

// The scratch image of the measuring passes; 0 until first made.
int64_t gScratchImage = 0;

bool StartScratchPass() {
  // A remembered number may belong to an image that has since been freed, so existence is tested
  // too and a new image made.
  if (gScratchImage == 0 || !plat::ImageExists(gScratchImage)) {
    gScratchImage = plat::CreateImage(plat::kNewNumber, 1, 1);
  }
  return gScratchImage != 0 && plat::StartDrawing(plat::ImageTarget(gScratchImage));
}

}  // namespace

SharedDrawPass::SharedDrawPass(int64_t output) {
  // owned_ stays false here, so the destructor leaves the caller's pass running; Open() still
  // reports what the platform says, not the flag.
  if (IsDrawingStarted == 1) {
    open_ = plat::DrawingStarted();
    return;
  }
  owned_ = plat::StartDrawing(plat::ImageTarget(output));
  open_ = owned_;
}

SharedDrawPass::~SharedDrawPass() {
  if (owned_) plat::StopDrawing();
}

MeasurePass::MeasurePass() {
  // With owned_ still false, the destructor leaves this pass open.
  if (plat::DrawingStarted()) return;
  owned_ = StartScratchPass();
}

MeasurePass::~MeasurePass() {
  if (owned_) plat::StopDrawing();
}

bool ALL_StartMeasuringOn(int64_t output) {
  if (plat::ImageExists(output)) return plat::StartDrawing(plat::ImageTarget(output));
  return StartScratchPass();
}
