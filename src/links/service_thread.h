// The serial service thread: while a serial instrument is in use it sleeps until the
// port has input or its next deadline (the poll frame, the watchdog) comes, then runs
// the family's receive step (power analyser) and, under CommsMutex, the poll, the
// watchdog and the packet reader, which hands every whole packet waiting to the
// family's decoder, all as the link profile of the active model's row says; it wakes
// the main loop when it has handed something over (or, for a profile that says when
// its packets matter, when that time comes) or the link dropped. A profile may let
// packets gather for a while between passes (the read gap), to read them in batches. Started when a
// family connects, ended by the orderly stop, a family's disconnect or the watchdog.
#pragma once
#include <cstdint>

constexpr int64_t kServicePassMs = 1;      // the first pass's wait; the wait for CommsMutex
constexpr int64_t kServiceLongestWaitMs = 250;   // the longest sleep between passes
constexpr int64_t kStopDrainMs = 50;       // lets the output-off frames leave the port
constexpr int64_t kServiceJoinMs = 1000;   // bound of every join of the thread

// Texts of a connect refused because the previous service thread has not ended.
constexpr const char* kServiceStartFailureKind = "ERROR";
constexpr const char* kServiceStartFailureCode = "USB/COM service unable to start";
constexpr const char* kServiceStillEndingText =
    "The previous connection is still closing. Please try again in a moment.";

// Makes sure the service thread runs: 1 when it runs (already or newly started), 0
// when no new thread could be created or an old one told to end has not ended within
// the join bound (that is reported, see ALL_AwaitEndedServiceThread). A thread that
// has ended, or that was told to end, is joined (bounded) before a new one starts.
// Also takes the link profile from the active model's row. Main thread; may be called
// with CommsMutex held.
int64_t ALL_StartUsbComService();

// Waits (bounded by kServiceJoinMs) for a service thread that was told to end, also
// one left running by an earlier join that timed out. True when no such thread runs
// any more. False when it still runs: logged, and reported once per such thread
// ("ERROR" / "USB/COM service unable to start" / kServiceStillEndingText), because a
// link opened now would have no poll, reader or watchdog. Main thread; may be called
// with CommsMutex held.
bool ALL_AwaitEndedServiceThread();

// Stamps LastGoodPacketTime, opens the port and, only when that succeeded, starts the
// service thread. Returns 1 when the port is open and the thread runs, else 0.
// Main thread (the power analyser's connect sequence).
int64_t ALL_ConnectComPort(int64_t port, int64_t baud);

// The orderly stop: nothing while status_USB is 0 (a running thread is left running;
// one already told to end is joined). Otherwise the connected family's output is
// switched off by its link profile (curve tracer high voltage off and sweep stopped,
// picoammeter source off, power analyser comms off) under CommsMutex, the frames get
// 50 ms to leave, the
// thread is told to end and joined (bounded), and the port is closed. Main thread,
// without CommsMutex held. Returns 0.
int64_t ALL_StopUsbComService();

// The quit path: the orderly stop, then the thread is told to end whatever the link
// state and joined with a bound, so that it never outlives the program's state.
// Main thread, without CommsMutex held. Returns 0.
int64_t ALL_EndUsbComService();

// The thread body; started only by ALL_StartUsbComService. Ends at the first pass that
// sees ServiceStopFlag non-zero (also while it waits for CommsMutex).
void ALL_UsbComServiceThread();
