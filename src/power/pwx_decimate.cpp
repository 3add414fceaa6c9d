// Display decimation of the sample ring.
#include "power/pwx_decimate.h"

#include <algorithm>
#include <cmath>

#include "graph/graph_state.h"
#include "power/pwx_state.h"

namespace {

// Reduces a window of the sample ring to a fixed number of buckets, each with a low and a high
// value per channel and their window indexes, and publishes the window's extremes.
// PWX_DecimateFull computes every bucket; PWX_DecimateScroll moves the buckets left by the
// previous call and computes only those at the right edge, so it relies on an earlier full pass
// over a window of the same size. Both end by storing the extremes and setting
// PWX_DecimationValid.
constexpr double kNoMinimum = 1e38;    // an extreme that has seen no sample
constexpr double kNoMaximum = -1e38;

struct Extremes {
  double vMin = kNoMinimum, vMax = kNoMaximum, iMin = kNoMinimum, iMax = kNoMaximum;

  void Take(double v, double c) {
    vMin = std::min(vMin, v);
    vMax = std::max(vMax, v);
    iMin = std::min(iMin, c);
    iMax = std::max(iMax, c);
  }

  void Store() const {
    PWX_Trace1Min = vMin;
    PWX_DecimatedMax1 = vMax;
    PWX_BlockMinimum = iMin;
    PWX_Trace2Max = iMax;
  }
};

// The window being decimated: its indexes and the block its index 0 starts.
struct Window {
  // Both ends are inclusive window indexes. The oldest block must already lie within the ring,
  // because PWX_WindowRingPosition wraps only once.
  int64_t first = 0;
  int64_t last = 0;
  int64_t oldest = 0;
  double perBucket = 1.0;   // samples per bucket, d

  double V(int64_t j) const { return PWX_VoltageSamples[PWX_WindowRingPosition(j, oldest)]; }
  double I(int64_t j) const { return PWX_CurrentSamples[PWX_WindowRingPosition(j, oldest)]; }

  // Bucket i's indexes: never past last, never empty.
  void Range(int64_t i, int64_t* start, int64_t* end) const {
    *start = first + static_cast<int64_t>(std::trunc(static_cast<double>(i) * perBucket));
    *end = first + static_cast<int64_t>(std::trunc(static_cast<double>(i + 1) * perBucket)) - 1;
    // A bucket ends just before the truncated start of the next, so neighbours meet without gap or
    // overlap: 2.5 samples per bucket give 0..1, 2..4, 5..6.
    if (*end > last) *end = last;
    // With at least one index per bucket, the searches always see a sample and the mean in
    // TriangleBuckets never divides by zero.
    if (*end < *start) *end = *start;
  }
};

void SetBucket(int64_t i, double vLow, int64_t vLowPos, double vHigh, int64_t vHighPos,
               double iLow, int64_t iLowPos, double iHigh, int64_t iHighPos) {
  PWX_BucketVLow[i] = vLow;
  PWX_BucketVLowPos[i] = vLowPos;
  PWX_BucketVHigh[i] = vHigh;
  PWX_BucketVHighPos[i] = vHighPos;
  PWX_BucketILow[i] = iLow;
  PWX_BucketILowPos[i] = iLowPos;
  PWX_BucketIHigh[i] = iHigh;
  PWX_BucketIHighPos[i] = iHighPos;
}

// Buckets from..to-1 by their lowest and highest sample; strict comparisons keep the
// earliest of equal samples. The window extremes follow every sample when given.
void MinMaxBuckets(const Window& w, int64_t from, int64_t to, Extremes* extremes) {
  for (int64_t i = from; i < to; ++i) {
    int64_t start = 0, end = 0;
    w.Range(i, &start, &end);
    double vLow = kNoMinimum, vHigh = kNoMaximum, iLow = kNoMinimum, iHigh = kNoMaximum;
    int64_t vLowPos = start, vHighPos = start, iLowPos = start, iHighPos = start;
    for (int64_t j = start; j <= end; ++j) {
      const double v = w.V(j);
      const double c = w.I(j);
      if (v < vLow) { vLow = v; vLowPos = j; }
      if (v > vHigh) { vHigh = v; vHighPos = j; }
      if (c < iLow) { iLow = c; iLowPos = j; }
      if (c > iHigh) { iHigh = c; iHighPos = j; }
      if (extremes != nullptr) extremes->Take(v, c);
    }
    SetBucket(i, vLow, vLowPos, vHigh, vHighPos, iLow, iLowPos, iHigh, iHighPos);
  }
}

// Buckets from..to-1 by the largest triangle on the voltage, starting from the kept
// point (px, py) in window-relative x; the current takes the voltage's chosen sample.
void TriangleBuckets(const Window& w, int64_t from, int64_t to, int64_t count, double px,
                     double py, Extremes* extremes) {
  for (int64_t i = from; i < to; ++i) {
    int64_t start = 0, end = 0;
    w.Range(i, &start, &end);
    double ax = 0.0, ay = 0.0;
    // The last bucket has no successor to average, so the window's last sample serves as the
    // triangle's third corner.
    if (i == count - 1) {
      ax = static_cast<double>(w.last - w.first);
      ay = w.V(w.last);
    } else {
      int64_t nextStart = 0, nextEnd = 0;
      w.Range(i + 1, &nextStart, &nextEnd);
      double sumX = 0.0, sumY = 0.0;
      for (int64_t j = nextStart; j <= nextEnd; ++j) {
        sumX += static_cast<double>(j - w.first);
        sumY += w.V(j);
      }
      const double n = static_cast<double>(nextEnd - nextStart + 1);
      ax = sumX / n;
      ay = sumY / n;
    }
    // Areas are never negative, so -1 lets the first sample win even when all points lie on one
    // line.
    double best = -1.0;
    int64_t chosen = start;
    for (int64_t j = start; j <= end; ++j) {
      const double v = w.V(j);
      const double x = static_cast<double>(j - w.first);
      // This is twice the triangle's area, which ranks samples just as well: kept point (0, 0),
      // mean (4, 0) and sample (2, 3) give 12 for an area of 6.
      const double area = std::fabs((px - ax) * (v - py) - (px - x) * (ay - py));
      if (area > best) {
        best = area;
        chosen = j;
      }
      // Every sample counts here, so a peak that the triangles pass over still reaches the
      // extremes.
      if (extremes != nullptr) extremes->Take(v, w.I(j));
    }
    const double v = w.V(chosen);
    const double c = w.I(chosen);
    SetBucket(i, v, chosen, v, chosen, c, chosen, c, chosen);
    // The chosen point becomes the fixed corner for the next bucket, so the buckets must be worked
    // from left to right.
    px = static_cast<double>(chosen - w.first);
    py = v;
  }
}

int64_t NormalBlock(int64_t block) {
  // The remainder of a negative number is negative in C++, hence the second step: with 200 blocks,
  // -1 becomes 199.
  return ((block % kPwxRingBlocks) + kPwxRingBlocks) % kPwxRingBlocks;
}

}  // namespace

int64_t PWX_WindowRingPosition(int64_t j, int64_t oldestBlock) {
  int64_t position = j + PWX_SamplesPerBlock * oldestBlock;
  // One subtraction is enough while j is below the ring length and the block is within the ring.
  // With 200 blocks of 1600 samples, index 5000 from block 198 is 321800, which wraps to 1800.
  if (position >= kPwxRingSamples) position -= kPwxRingSamples;
  return position;
}

int64_t PWX_DecimateFull(int64_t first, int64_t last, int64_t oldestBlock) {
  const int64_t count = std::clamp<int64_t>(PlotWidth, 1, kPwxBucketMax);
  // PWX_DecimateScroll takes its bucket count from here, not from PlotWidth, so it matches the
  // buckets it moves.
  PWX_DecimatedCount = count;
  // Indexes outside the ring are never read, whatever the caller passes.
  first = std::clamp<int64_t>(first, 0, kPwxRingSamples - 1);
  // Clamped after first and against it, so the window holds at least one sample.
  last = std::clamp<int64_t>(last, first, kPwxRingSamples - 1);
  Window w{first, last, NormalBlock(oldestBlock),
           static_cast<double>(last - first + 1) / static_cast<double>(count)};
  Extremes extremes;
  // With fewer samples than buckets, each sample gets a bucket of its own: 500 samples in 800
  // buckets fill 0 to 499.
  if (w.perBucket < 1.0) {
    for (int64_t i = 0; i < count; ++i) {
      const int64_t j = first + i;
      if (j <= last) {
        const double v = w.V(j);
        const double c = w.I(j);
        SetBucket(i, v, j, v, j, c, j, c, j);
        extremes.Take(v, c);
      } else {
        // Unused buckets are zeroed but kept out of the extremes, which would otherwise be pulled
        // towards 0.
        SetBucket(i, 0.0, j, 0.0, j, 0.0, j, 0.0, j);
      }
    }
  } else if (decimationAlgo == 1) {
    TriangleBuckets(w, 0, count, count, 0.0, w.V(first), &extremes);
  } else {
    MinMaxBuckets(w, 0, count, &extremes);
  }
  extremes.Store();
  PWX_DecimationValid = 1;
  return 0;
}

int64_t PWX_DecimateScroll(int64_t first, int64_t last, int64_t oldestBlock,
                           int64_t newBlocks) {
  const int64_t count = std::clamp<int64_t>(PWX_DecimatedCount, 1, kPwxBucketMax);
  // A sample at window index j before the scroll is at j - shift after it; this holds when
  // oldestBlock has advanced by newBlocks.
  const int64_t shift = newBlocks * PWX_SamplesPerBlock;
  first = std::clamp<int64_t>(first, 0, kPwxRingSamples - 1);
  last = std::clamp<int64_t>(last, first, kPwxRingSamples - 1);
  Window w{first, last, NormalBlock(oldestBlock),
           static_cast<double>(last - first + 1) / static_cast<double>(count)};
  if (w.perBucket < 1.0) w.perBucket = 1.0;
  // The shift rounded to whole buckets: one block of 1600 samples at 30 per bucket is 53.3, so 53
  // buckets.
  int64_t h = static_cast<int64_t>(std::trunc(static_cast<double>(shift) / w.perBucket + 0.5));
  // Beyond three quarters of the buckets little could be reused. The limit also leaves at least
  // one kept bucket for the triangle method to start from.
  if (h >= (3 * count) / 4 || newBlocks < 1) return PWX_DecimateFull(first, last, oldestBlock);
  // New samples that amount to less than half a bucket still get the last bucket recomputed.
  if (h < 1) h = 1;

  // Ascending order matters: each bucket is read from h places to the right before the loop
  // overwrites it.
  for (int64_t i = 0; i < count - h; ++i) {
    const int64_t k = i + h;
    SetBucket(i, PWX_BucketVLow[k], PWX_BucketVLowPos[k] - shift, PWX_BucketVHigh[k],
              PWX_BucketVHighPos[k] - shift, PWX_BucketILow[k], PWX_BucketILowPos[k] - shift,
              PWX_BucketIHigh[k], PWX_BucketIHighPos[k] - shift);
  }
  if (decimationAlgo == 1) {
    const int64_t kept = count - h - 1;
    // The last moved bucket supplies the starting corner; under this method its low and high are
    // the same sample.
    TriangleBuckets(w, count - h, count, count,
                    static_cast<double>(PWX_BucketVLowPos[kept] - first), PWX_BucketVLow[kept],
                    nullptr);
  } else {
    MinMaxBuckets(w, count - h, count, nullptr);
  }

  // Rebuilt from all buckets, because the sample that held an old extreme may have scrolled out of
  // the window.
  Extremes extremes;
  for (int64_t i = 0; i < count; ++i) {
    extremes.vMin = std::min(extremes.vMin, PWX_BucketVLow[i]);
    extremes.vMax = std::max(extremes.vMax, PWX_BucketVHigh[i]);
    extremes.iMin = std::min(extremes.iMin, PWX_BucketILow[i]);
    extremes.iMax = std::max(extremes.iMax, PWX_BucketIHigh[i]);
  }
  extremes.Store();
  PWX_DecimationValid = 1;
  return 0;
}
