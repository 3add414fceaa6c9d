// Shared state of the windowing layer (ui.h): the numbered windows and gadgets, the
// one event queue and the script. Private to src/platform/ui_*.cpp; application code
// never includes it. Everything here is touched by the main thread only.
#pragma once
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>

#include "platform/ui.h"

class QEventLoop;

namespace plat::uidetail {

// One event as WaitEvent returns it.
struct QueuedEvent {
  int64_t code = 0;
  int64_t window = 0;
  int64_t gadget = 0;
  int64_t type = 0;
  int64_t menu = 0;
};

// A numbered top-level window. Close, state, size and focus changes become queued
// events; the widget itself never closes on the user's request.
class WindowWidget : public QWidget {
 public:
  WindowWidget(int64_t number, QWidget* parent, Qt::WindowFlags flags);
  int64_t Number() const { return number_; }
  // The inner size the program last set or was told about: a resize to any other
  // size comes from outside the program and is reported as kEventSize.
  void SetKnownSize(QSize size) { knownSize_ = size; }
  bool rawMouse = false;     // report 513/514/515
  bool buttonDown = false;   // a press was reported and its release not yet
  QPoint lastMouse;          // inner position of the last button message
  // Height of the menu bar above the inner area (0 without one): the inner area, and
  // every position the program gives or gets, starts this far below the widget's top.
  int clientTop = 0;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  int64_t number_;
  QSize knownSize_;
};

struct WindowRec {
  QPointer<WindowWidget> widget;
  unsigned flags = 0;   // WindowFlag bits as opened
  int64_t parent = 0;   // owning window, 0 for none
};

// Gadget kinds; later kinds (canvas, ...) join here.
enum class GadgetKind { Button, String, Text, CheckBox, Image, WebView, ComboBox, Panel, ListIcon, Progress };

struct GadgetRec {
  QPointer<QWidget> widget;
  int64_t window = 0;   // window the gadget lives in
  GadgetKind kind = GadgetKind::Button;
};

// Numbered windows and gadgets (program numbers -> records). Main thread.
extern std::map<int64_t, WindowRec> gWindows;
extern std::map<int64_t, GadgetRec> gGadgets;
// Events not yet returned by WaitEvent, oldest first. Main thread.
extern std::deque<QueuedEvent> gQueue;
// The wait loop of WaitEvent while it sleeps (nullptr otherwise); a queued event ends
// it. Main thread.
extern QEventLoop* gWaitLoop;

// Appends an event to the queue and wakes a sleeping WaitEvent.
void QueueEvent(const QueuedEvent& event);
// Drops queued events of a window (gadget 0) or of one gadget.
void DropQueuedEvents(int64_t window, int64_t gadget);

// Look-ups; nullptr when the number is not open.
WindowWidget* FindWindow(int64_t window);
QWidget* FindGadget(int64_t gadget);
GadgetRec* FindGadgetRec(int64_t gadget);
// Number of the window that a widget (a window or anything inside one) belongs to, 0
// when it is none of the program's windows.
int64_t WindowNumberOf(const QWidget* widget);
// True when a modal window other than the given window (or one of its own child
// windows) is open, so that the user cannot reach it.
bool BlockedByModal(const QWidget* window);
// Lowest free number >= kFirstDynamicNumber of a map.
template <typename Map>
int64_t NextFreeNumber(const Map& map) {
  int64_t n = kFirstDynamicNumber;
  for (auto it = map.lower_bound(n); it != map.end() && it->first == n; ++it) ++n;
  return n;
}

// Raw left-button message of a window (513, 514, 515) at an inner position; queued
// only while the window's raw mouse is on. Drawing widgets that fill a window call it
// for their own presses. A press while the window still counts the button as down
// (its release went to a dialog opened by the press, which Qt does not hand back) is
// preceded by that release, so that the program sees every press as one.
void RawMouse(int64_t window, int64_t code, QPoint pos);

// Where a new gadget of a window goes (ui_controls.cpp): the page of a tab panel
// opened with OpenGadgetList when it lies in that window, else the window itself.
// `top` is the offset added to y (the window's menu bar; 0 on a page). nullptr when
// the window is not open.
QWidget* GadgetContainer(int64_t window, int* top);
// Places a made widget under its number (common part of every gadget constructor).
void RegisterGadget(int64_t number, QWidget* widget, int64_t window, GadgetKind kind);

// Places a made gadget into its window under its number; the common part of every
// gadget constructor. `make` builds the widget as a child of the window's widget (or
// the open tab page) and connects its signals for the number it is given. Returns the
// number, 0 on failure. Main thread.
template <typename Make>
int64_t AddGadget(int64_t window, int64_t number, GadgetKind kind, int x, int y, int w, int h, Make make) {
  int top = 0;
  QWidget* parent = GadgetContainer(window, &top);
  if (!parent) return 0;
  if (number == kNewNumber) {
    number = NextFreeNumber(gGadgets);
  } else if (number < 0) {
    return 0;
  }
  if (gGadgets.count(number)) FreeGadget(number);
  // The container may have been a page of the gadget just freed.
  parent = GadgetContainer(window, &top);
  if (!parent) return 0;
  QWidget* widget = make(parent, number);
  widget->setGeometry(x, y + top, w, h);
  widget->show();
  RegisterGadget(number, widget, window, kind);
  return number;
}

// The kind-specific parts of the generic gadget calls for tab panels and lists
// (ui_controls.cpp).
void ControlAddItem(GadgetRec& rec, std::string_view text);
int64_t ControlCountItems(const GadgetRec& rec);
void ControlSetState(GadgetRec& rec, int64_t state);
int64_t ControlGetState(const GadgetRec& rec);
std::string ControlGetText(const GadgetRec& rec);
// A scripted choice of item `index` as the user would make it; false when it cannot.
bool ControlChooseItem(int64_t number, GadgetRec& rec, int64_t index);

// Re-activates the owner of a standard dialog that has just closed, so that
// ActiveWindow names it at once rather than when the window system gets round to it
// (ui_dialogs.cpp calls it; ui_windows.cpp answers with it).
void NoteDialogClosed(QWidget* owner);
int64_t ActiveWindowNow();

// Gadget helpers of ui_gadgets.cpp used by the script.
// A user's edit of a field's text (false when the user could not make it: a
// read-only field).
bool EditGadgetAsUser(int64_t gadget, std::string_view text);
bool ClickGadgetAsUser(int64_t gadget);

// The image an image gadget shows (ui_extras.cpp): show one anew, and its number.
void ShowGadgetImage(QWidget* gadget, int64_t image);
int64_t GadgetImage(const QWidget* gadget);
// A progress bar's value: set (held within its range) and read (ui_extras.cpp).
void SetProgressValue(QWidget* gadget, int64_t value);
int64_t ProgressValue(const QWidget* gadget);

// Watches for close requests of the window system that a modal dialog keeps from a
// window, and queues them as its kEventClose (ui_close_request.cpp). Once, after the
// application object exists; nothing where the window system is not X.
void WatchBlockedCloseRequests();

// Top of a window's inner area in its widget (the menu bar's height), 0 for a window
// that is not open.
int ClientTop(int64_t window);

// Performs the window step at the head of the script, if that is what it holds
// (ui_script.cpp). True when a step was taken or dropped.
bool RunNextWindowStep();
// True when the head of the script is a window step (WaitEvent must come back for it
// soon: a scripted wait step counts time on each call).
bool WindowStepWaiting();
// Appends a window step of another part of the layer: WaitEvent runs it in its turn;
// it returns false when its target cannot be reached (the step then counts as skipped).
void PushWindowStep(std::function<bool()> step);

// Remote driving (ui_remote.cpp): takes the commands appended to the command file
// since the last call, and writes a shown dialog to the standard error stream; both do
// nothing while remote driving is off.
void PollRemoteCommands();
void ReportRemoteDialog(const ShownDialog& dialog);
// WaitEvent came back without an event: a click's held release may follow.
void NoteQuietWait();

// Scripted answers of the standard dialogs (ui_script.cpp).
enum class AnswerKind { Message, Input, File, Colour };
struct ScriptAnswer {
  int64_t value = 0;   // message answer or colour
  std::string text;    // input text or path
};
// Takes the answer at the head of the script when it is of the given kind.
bool TakeScriptedAnswer(AnswerKind kind, ScriptAnswer& answer);
// Appends a dialog to ShownDialogs.
void RecordDialog(ShownDialog dialog);

QString ToQ(std::string_view text);
std::string FromQ(const QString& text);

}  // namespace plat::uidetail
