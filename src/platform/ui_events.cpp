// The one event queue of all windows and WaitEvent, the program's event wait.
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/ui_internal.h"
#include "platform/ui_remote.h"

namespace plat {

namespace uidetail {

std::map<int64_t, WindowRec> gWindows;
std::map<int64_t, GadgetRec> gGadgets;
std::deque<QueuedEvent> gQueue;
QEventLoop* gWaitLoop = nullptr;

void QueueEvent(const QueuedEvent& event) {
  gQueue.push_back(event);
  if (gWaitLoop) gWaitLoop->quit();
}

void DropQueuedEvents(int64_t window, int64_t gadget) {
  std::erase_if(gQueue, [&](const QueuedEvent& e) {
    return gadget != 0 ? e.gadget == gadget && e.code == kEventGadget : e.window == window;
  });
}

}  // namespace uidetail

namespace {

using uidetail::gQueue;
using uidetail::QueuedEvent;

QueuedEvent gLast;   // the event WaitEvent returned last (code 0 after a time-out)

// Longest waits while something other than the user drives the program: a scripted
// window step (a scripted wait counts time on each call) and the command file of a
// driving test, which is read on each call.
constexpr int64_t kScriptStepWaitMs = 1;
constexpr int64_t kRemoteDrivingWaitMs = 10;

// A worker's wake-up: set by WakeMainLoop, taken by WaitEvent. Without the application
// object the wait sleeps on gWakeCv; with it, a posted event ends the Qt wait loop.
std::atomic<bool> gWakeRequested{false};
std::mutex gWakeMutex;
std::condition_variable gWakeCv;
bool gWokenByWorker = false;   // main thread

// Receives the posted wake-up in the main thread and ends the wait loop.
class Waker : public QObject {
 public:
  static QEvent::Type Type() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
  }
  bool event(QEvent* e) override {
    if (e->type() != Type()) return QObject::event(e);
    if (uidetail::gWaitLoop && gWakeRequested.load()) uidetail::gWaitLoop->quit();
    return true;
  }
};
// Made by the main thread at its first wait; read by the workers. It goes with the
// application object.
std::atomic<Waker*> gWaker{nullptr};

void MakeWaker() {
  if (gWaker.load()) return;
  auto* waker = new Waker;
  waker->setParent(QCoreApplication::instance());
  QObject::connect(waker, &QObject::destroyed, [] { gWaker = nullptr; });
  gWaker = waker;
}

int64_t LongestWait(int64_t ms) {
  if (uidetail::WindowStepWaiting()) return std::min(ms, kScriptStepWaitMs);
  if (RemoteCommandsOn()) return std::min(ms, kRemoteDrivingWaitMs);
  return ms;
}

bool PopEvent() {
  if (gQueue.empty()) return false;
  gLast = gQueue.front();
  gQueue.pop_front();
  return true;
}

// Lets Qt run until an event is queued or ms milliseconds have passed, asleep in the
// event dispatcher meanwhile. The loop and its timer are made once: the main loop
// calls this about a thousand times a second.
void SleepInEventLoop(int64_t ms) {
  static QEventLoop* loop = nullptr;
  static QTimer* timer = nullptr;
  if (!loop) {
    loop = new QEventLoop(QCoreApplication::instance());
    timer = new QTimer(QCoreApplication::instance());
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);   // 1 ms waits must stay near 1 ms
    QObject::connect(timer, &QTimer::timeout, loop, [] { loop->quit(); });
  }
  if (uidetail::gWaitLoop) {
    // Already waiting further up the stack (cannot happen from program code, which
    // never runs inside a Qt handler): only let pending work through.
    QCoreApplication::processEvents();
    return;
  }
  timer->start(static_cast<int>(std::min<int64_t>(ms, INT_MAX)));
  uidetail::gWaitLoop = loop;
  loop->exec();
  uidetail::gWaitLoop = nullptr;
  timer->stop();
}

}  // namespace

int64_t WaitEvent(int64_t ms) {
  gLast = QueuedEvent{};
  gWokenByWorker = false;
  if (!ApplicationReady()) {
    // No windows without the application object; only posted events can come.
    if (PopEvent()) return gLast.code;
    if (ms > 0) {
      std::unique_lock<std::mutex> lock(gWakeMutex);
      gWakeCv.wait_for(lock, std::chrono::milliseconds(ms), [] { return gWakeRequested.load(); });
    }
    gWokenByWorker = gWakeRequested.exchange(false);
    return PopEvent() ? gLast.code : 0;
  }
  MakeWaker();
  uidetail::PollRemoteCommands();
  uidetail::RunNextWindowStep();
  if (PopEvent()) return gLast.code;
  ms = LongestWait(ms);
  if (ms > 0 && !gWakeRequested.load()) {
    SleepInEventLoop(ms);   // returns early when Qt's delivery queues an event
  } else {
    QCoreApplication::processEvents();
  }
  gWokenByWorker = gWakeRequested.exchange(false);
  if (PopEvent()) return gLast.code;
  uidetail::NoteQuietWait();
  return 0;
}

void WakeMainLoop() {
  if (gWakeRequested.exchange(true)) return;   // one is on its way already
  {
    std::lock_guard<std::mutex> lock(gWakeMutex);
  }
  gWakeCv.notify_all();
  if (Waker* waker = gWaker.load()) QCoreApplication::postEvent(waker, new QEvent(Waker::Type()));
}

bool WokenByWorker() { return gWokenByWorker; }

int64_t EventWindow() { return gLast.window; }
int64_t EventGadget() { return gLast.gadget; }
int64_t EventType() { return gLast.type; }
int64_t EventMenu() { return gLast.menu; }

void PostEvent(int64_t code, int64_t window, int64_t gadget, int64_t type) {
  QueuedEvent e;
  e.code = code;
  e.window = window;
  e.type = type;
  if (code == kEventMenu) {
    e.menu = gadget;
  } else {
    e.gadget = gadget;
  }
  uidetail::QueueEvent(e);
}

}  // namespace plat
