// Every thread of the program and every lock, with the one order in which locks may be
// taken. The headers that declare a lock say what it guards; this is the only place
// that says how the locks nest. A change that adds a thread or a lock, or takes one
// lock while holding another in a new way, updates this list first.
//
// THREADS (each worker is joined with a bound before the program ends; none shows a
// dialog: a worker leaves what the user must see to the main thread)
//   main thread          start-up, the main loop, every periodic procedure, drawing,
//                        dialogs, files, the multimeter's network link (app/, and every
//                        folder below it).
//   serial service       links/service_thread.cpp, plat::Worker UsbComThread: one pass
//                        every few ms; reads the family's own input (link profile), then
//                        under CommsMutex polls, runs the watchdog and reads packets.
//                        Ended by ALL_StopUsbComService / ALL_EndUsbComService.
//   signature comms      signature/sgx_comms.cpp, plat::Worker SGX_CommsWorker: polls the
//                        FTDI device, reads signature packets, probes for a device that
//                        came back. Ended by SGX_EndCommsThread.
//   HTTP push            common/pipeline_http.cpp, plat::Worker gPushWorker: posts the
//                        waiting stream document. Ended by ALL_PipelineStop (bounded).
//   session part writer  picoammeter/pkm_session_parts.cpp: writes one split part of a
//                        recording at a time from the record's storage it was handed,
//                        links it to its neighbours on disk and gives the storage back;
//                        the main thread joins it when it is done and waits for the
//                        rest when the recording stops.
//   power part writer    power/pwx_record.cpp, plat::Worker gPartWriter: writes one split
//                        part of a PWX70 recording from its own copy of the samples; the
//                        main thread joins it before the next part and at the stop.
//   image strips         platform/draw_codecs.cpp: a PNG encode deflates strips on up to
//                        four threads of its own, joined before the encode returns.
// The crash hook (platform/crash.cpp) is a signal handler on an alternate stack, not a
// thread: it takes no lock.
//
// LOCK ORDER. A thread holding a lock of one level may take a lock of a LATER level,
// never one of its own level or an earlier one. Nothing waits for a thread while it
// holds a lock, except the bounded joins of the serial service thread under CommsMutex
// (a connect that restarts it): the thread is told to end first, and its wait for
// CommsMutex gives up when it is.
//   1. CommsMutex (links/links_state.h): the serial service thread for one pass; the
//      periodic procedures, connects, the orderly stop and the calibration windows'
//      register sends on the main thread.
//      StreamBufferMutex (common/common_state.h): the stream buffer, main thread; the
//      push document is composed under it.
//   2. the power analyser's receive lock (power/pwx_link.cpp): its line state. The
//      service thread only tries it, outside CommsMutex; the main thread takes it
//      under CommsMutex (connect, counter reset).
//      PayloadMutex (common/common_state.h): the push document and the push result;
//      main thread (under StreamBufferMutex) and the push thread.
//   3. FtdiMutex (links/ftdi_state.h): around every FTDI device call; main thread and
//      the signature comms thread.
//      SGX_DataMutex (signature/sgx_state.h): the signature analysers' packet points;
//      the comms thread stores, the main thread reads.
//      the power analyser's report-settings and debug-log locks (power/pwx_reports.cpp):
//      taken by the watchdog's disconnect report (service thread, under CommsMutex)
//      and by the main thread.
//      the picoammeter's sample lock (picoammeter/pkm_record.cpp): the last decoded
//      sample; the decoder (service thread, under CommsMutex) and the main thread.
//      the picoammeter's part-writer lock (picoammeter/pkm_session_parts.cpp): the
//      writer's result; held only to hand it over or to wait for it.
//      the push thread's wake lock (common/pipeline_http.cpp): held only to wait for
//      and to give the wake-up.
//   4. the platform's own locks, each inside one plat call and held only for it: the
//      serial port lock (one per port object), the com-port table lock, the FTDI
//      library lock (shared by calls, exclusive for load and unload; under FtdiMutex),
//      the TCP table and connection locks, the secret key's path and file locks.
//      None of them is taken while another of them is held.
//   5. the log lock (core/log.cpp): one log entry at a time, from any thread, under
//      any lock above.
//   6. the clock's hook locks (platform/clock.cpp): held only to copy a test's clock
//      source; taken inside the log lock by the entry's time stamp.
#pragma once
