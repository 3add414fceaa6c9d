// The one event queue of all windows and WaitEvent, the program's event wait.
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <climits>
#include <thread>

#include "platform/ui_internal.h"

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
  if (!ApplicationReady()) {
    // No windows without the application object; only posted events can come.
    if (PopEvent()) return gLast.code;
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return PopEvent() ? gLast.code : 0;
  }
  uidetail::PollRemoteCommands();
  uidetail::RunNextWindowStep();
  if (PopEvent()) return gLast.code;
  if (ms > 0) {
    SleepInEventLoop(ms);   // returns early when Qt's delivery queues an event
  } else {
    QCoreApplication::processEvents();
  }
  if (PopEvent()) return gLast.code;
  uidetail::NoteQuietWait();
  return 0;
}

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
