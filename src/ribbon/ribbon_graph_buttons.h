// The graph, cursor and measurement buttons: the painter buttons Cursor X, Cursor Y,
// Slope, Bit Step, hFE/gm, Early and Info (main ribbon and customisation panel), and
// the self-drawn panel buttons Key X, Key Y, Key L, Key Order, Graph Keys and Cursor
// Meas, under the ribbon-button protocol of ribbon_buttons.h. Main thread only. The
// number after each name is the button's customisation id in RibbonShown.
#pragma once
#include <cstdint>

#include "ribbon/ribbon_buttons.h"

RibbonButtonProcedure ALL_RibbonCursorXButton;      // 82
RibbonButtonProcedure ALL_RibbonCursorYButton;      // 100
RibbonButtonProcedure ALL_RibbonCursorSlopeButton;  // 118
RibbonButtonProcedure ALL_RibbonKeyXButton;         // 586
RibbonButtonProcedure ALL_RibbonKeyYButton;         // 604
RibbonButtonProcedure ALL_RibbonKeyLargeButton;     // 622
RibbonButtonProcedure ALL_RibbonKeyOrderButton;     // KeyOrder
RibbonButtonProcedure ALL_RibbonGraphKeysButton;    // 649
RibbonButtonProcedure ALL_RibbonCursorMeasButton;   // CursorMeasurements
RibbonButtonProcedure ALL_RibbonBitStepButton;      // 532
RibbonButtonProcedure ALL_RibbonHfeGmButton;        // 550
RibbonButtonProcedure ALL_RibbonEarlyButton;        // 568
RibbonButtonProcedure ALL_RibbonInfoButton;         // 793
