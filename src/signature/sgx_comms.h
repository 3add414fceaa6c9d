// The signature analysers' comms thread: it polls the instrument (every 250 ms), drops
// the link after 1500 ms without a good packet, reads every whole 520-byte packet that
// waits into the raw points (looking for the answer soon after each poll), and, while
// the link is down but wanted, probes every 3000 ms for a device that has come back.
// Between passes it sleeps until the next of these is due.
#pragma once
#include <cstdint>

constexpr int64_t kSgxPollIntervalMs = 250;
constexpr int64_t kSgxLinkTimeoutMs = 1500;
constexpr int64_t kSgxProbeIntervalMs = 3000;
constexpr int64_t kSgxCommsJoinMs = 1000;    // bound of the quit path's join

// The thread body: passes, each followed by a sleep until the next is due (at most
// 250 ms, ended early by SGX_WakeCommsThread), until SGX_CommsThreadFlag is non-zero.
// Started only by SGX_StartCommsThread.
void SGX_CommsThread();

// Ends the comms thread's sleep: its next pass comes at once. Any thread.
void SGX_WakeCommsThread();

// Reads every whole packet that the driver holds (a partial one stays queued) into
// SGX_RawX and SGX_RawY under SGX_DataMutex; a good check word sets NewPacketFlag and
// stamps SGX_LastGoodTime, a bad one clears NewPacketFlag and keeps the points. A
// failed or short read is logged and ends the call. Comms thread or the calibration
// wizard, without FtdiMutex or SGX_DataMutex held. Returns 0.
int64_t SGX_ReceiveSignaturePackets();

// When the link next needs a look (ms of the clock, `now` given): the next poll and,
// soon after a poll, its answer; kNothingDue while the link is down. For loops that
// poll and read the instrument themselves (the calibration wizard). Main thread.
int64_t SGX_LinkDue(int64_t now);

// Logs and drops the link (SGX_StopConnection) when it is up and no good packet came
// for more than 1500 ms; SGX_CommsHold stays as it is. Comms thread. Returns 0.
int64_t SGX_CheckLinkTimeout();

// Clears SGX_CommsThreadFlag and starts the comms thread (joining one that has ended).
// 1 when it runs, 0 when no thread could be created. Main thread.
int64_t SGX_StartCommsThread();

// The quit path: tells the comms thread to end and joins it within kSgxCommsJoinMs,
// so that it does not outlive the program's state; a thread that does not end in
// time is logged and left to the process. Main thread, without the link mutexes held.
// Returns 0.
int64_t SGX_EndCommsThread();
