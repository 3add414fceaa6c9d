// Golden-against-live comparison of the current record: both curves in percent of the
// record's full scale, and by bisection the smallest tolerance at which every segment
// of the closed golden curve has a live point near it. Every stored intermediate is
// single precision, as the comparison has always been made. Main thread.
#pragma once
#include <cstdint>

// Compares the current record's golden curve (columns 2, 4, 31, 32..) with the live copy
// SGX_LiveScaledX/Y (points up to SGX_PointCount) and stores the tolerance, percent of
// full scale, in SGX_Difference (about 0.00015 to 19.99985). An amplitude of 0 or a
// zero full-scale current leaves SGX_Difference as it was. Returns 0. Main thread.
int64_t SGX_CompareGoldenVsLive();

// 1 when each of the n segments of the closed golden curve in SGX_GoldenScaledX/Y has a
// live point of SGX_MetricX/Y (points 1..min(n, SGX_PointCount)) within `tolerance`,
// else -1. n is held within 1..128. Main thread.
int64_t SGX_AreAllSegmentsCovered(float tolerance, int64_t n);

// 1 when (px, py) lies within `tolerance` of the segment (x1, y1)-(x2, y2), else -1;
// an undefined angle (rounding beyond arccos's domain) counts as not near. Pure.
int64_t SGX_IsPointNearSegment(float x1, float y1, float x2, float y2, float tolerance, float px, float py);
