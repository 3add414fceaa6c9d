// The right column of the signature analysers in the "Advanced" mode: the BAD LIST of
// the open plan's "Bad" records and, between UP and DOWN buttons, the TEST PLAN list,
// a scrolling window on the records whose rows select the current record.
#pragma once
#include <cstdint>
#include <string>

// Lays the column out (bad list 100 high, UP, the plan list, DOWN); nothing outside
// the "Advanced" mode. Main thread. Returns 0.
int64_t SGX_DrawTestPanels(int64_t image, int64_t x, int64_t y, int64_t width, int64_t height);

// Each draws its list into image inside the rectangle in a pass of its own; 1 without
// drawing when width or height is below 20, else 0. The plan list clamps
// SGX_ListTopRecord to the records and registers rows 0..49 (ids 2612..2661). Main
// thread.
int64_t SGX_DrawBadList(int64_t image, int64_t x, int64_t y, int64_t width, int64_t height);
int64_t SGX_DrawTestPlanList(int64_t image, int64_t x, int64_t y, int64_t width, int64_t height);

// The label of a plan-list row: the record name with its commas restored, cut to 35
// characters (whole UTF-8 characters). Pure.
std::string SGX_ListLabel(const std::string& name);
