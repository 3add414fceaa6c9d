// The signature analysers' status images.
#include "signature/status_images.h"

#include "platform/draw.h"

namespace {

// Binds fixed image numbers to picture files, so that drawing code such as the status marks of the
// scope can refer to a picture by number alone. The loader walks the table once and hands each
// pair to the platform's image loader.
struct StatusImage {
  int64_t image;
  const char* file;
};

// The numbers are shared with kScopeMarks and kMiniMarks in the scope traces: 5738 to 5742 follow
// the field order of the small marks. Renumbering an entry here needs the same change there.
constexpr StatusImage kStatusImages[] = {
    {5731, "graphics/good_72x23.png"},
    {5732, "graphics/good_grey_72x23.png"},
    {5733, "graphics/bad_72x23.png"},
    {5734, "graphics/bad_grey_72x23.png"},
    {5735, "graphics/nosig_72x23_pink.png"},
    {5736, "graphics/notest_72x23.png"},
    {5737, "graphics/questionmark_72x23_yellow.png"},
    {5738, "graphics/good_23x23.png"},
    {5739, "graphics/bad_23x23.png"},
    {5740, "graphics/nosig_23x23_pink.png"},
    {5741, "graphics/notest_23x23.png"},
    {5742, "graphics/questionmark_23x23_yellow.png"},
    {5743, "graphics/block_23x23_black.png"},
    {5744, "graphics/singlecapture_green.png"},
    {5745, "graphics/singlecapture_grey.png"},
    {5746, "graphics/autocapture_yellow.png"},
    {5747, "graphics/captureinprogress_green.png"},
    {5748, "graphics/autotest_yellow.png"},
    {5749, "graphics/testinprogress_green.png"},
    {5750, "graphics/freeze_72x46.png"},
    {5751, "graphics/freeze_grey.png"},
    {5752, "graphics/unfreeze_blue.png"},
    {5753, "graphics/thaw_72x46.png"},
    {5754, "graphics/blank_72x46.png"},
    {5755, "graphics/snapshot_grey.png"},
    {5756, "graphics/question_72x46.png"},
    {5757, "graphics/reset_72x46.png"},
};

}  // namespace

void SGX_LoadStatusImages() {
  // PNG decoding is always available here (the image loader links libpng directly).
  for (const StatusImage& entry : kStatusImages) {
    // The result is not checked; StampMark tests that an image exists before it draws it.
    plat::LoadImage(entry.image, entry.file);
  }
}

int64_t SGX_EmptyHookB() { return 0; }
