// Scripted driving for headless tests: one queue of steps, window steps performed by
// WaitEvent one per call and dialog answers taken by the standard dialogs, and the
// record of every dialog shown.
#include <QApplication>
#include <QMouseEvent>
#include <QWindow>

#include <chrono>
#include <utility>

#include "platform/ui_internal.h"
#include "platform/ui_testing.h"

namespace plat {

namespace {

using uidetail::AnswerKind;

enum class StepKind {
  AnswerMessage,
  AnswerInput,
  AnswerFile,
  AnswerColour,
  SetText,
  Click,
  Close,
  Minimise,
  Restore,
  Resize,
  Mouse,
  Other,   // a step of another part of the layer (PushWindowStep)
  Wait,    // holds the script until a condition or a time limit
  Idle,    // holds the script for a time without shortening the window's waits
  SetTextFrom,   // SetText with the text computed when the step is taken
};

struct Step {
  StepKind kind = StepKind::Click;
  int64_t target = 0;   // window or gadget number
  int64_t value = 0;    // message answer, colour, mouse code
  std::string text;     // input text, path, gadget text
  int width = 0, height = 0;
  bool atLastMouse = false;   // mouse step at the window's last mouse position
  QPoint pos;
  std::function<bool()> other;   // StepKind::Other, Wait (the condition)
  std::function<std::string()> textFrom;   // StepKind::SetTextFrom
  int64_t deadline = -1;         // Wait, Idle: RealMs at which it ends; -1 not yet at the head
};

bool gScripting = false;             // dialogs answer from the script
std::deque<Step> gScript;            // steps not yet taken, oldest first
size_t gSkipped = 0;                 // window steps dropped since ClearScript
std::vector<ShownDialog> gShown;     // every dialog shown, oldest first

// A scripted wait's bound runs on the real clock: a test that holds the program's
// clock (ElapsedMs) and waits for something that never comes must still fail, not
// wait forever.
int64_t RealMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool IsAnswer(StepKind kind) {
  return kind == StepKind::AnswerMessage || kind == StepKind::AnswerInput ||
         kind == StepKind::AnswerFile || kind == StepKind::AnswerColour;
}

StepKind AnswerStep(AnswerKind kind) {
  switch (kind) {
    case AnswerKind::Message: return StepKind::AnswerMessage;
    case AnswerKind::Input: return StepKind::AnswerInput;
    case AnswerKind::File: return StepKind::AnswerFile;
    case AnswerKind::Colour: return StepKind::AnswerColour;
  }
  return StepKind::AnswerMessage;
}

void Push(Step step) { gScript.push_back(std::move(step)); }

// A window the user could act on now: open, shown and not behind a modal window.
uidetail::WindowWidget* ReachableWindow(int64_t window) {
  uidetail::WindowWidget* w = uidetail::FindWindow(window);
  if (!w || !w->isVisible() || uidetail::BlockedByModal(w)) return nullptr;
  return w;
}

// A gadget the user could act on now: in a reachable window, shown and enabled.
bool GadgetReachable(int64_t gadget) {
  uidetail::GadgetRec* rec = uidetail::FindGadgetRec(gadget);
  if (!rec) return false;
  uidetail::WindowWidget* w = ReachableWindow(rec->window);
  return w && rec->widget->isVisibleTo(w) && rec->widget->isEnabled();
}

// Sends a left-button message through Qt's own delivery, so that it reaches whatever
// widget lies under the position (a gadget takes it; the window's drawn area reports
// it when raw mouse is on).
bool SendMouse(uidetail::WindowWidget* w, int64_t code, QPoint pos) {
  QEvent::Type type;
  Qt::MouseButtons buttons = Qt::LeftButton;
  switch (code) {
    case kEventLeftButtonDown: type = QEvent::MouseButtonPress; break;
    case kEventLeftButtonUp: type = QEvent::MouseButtonRelease; buttons = Qt::NoButton; break;
    case kEventLeftDoubleClick: type = QEvent::MouseButtonDblClick; break;
    default: return false;
  }
  pos.ry() += w->clientTop;   // inner position -> widget position
  QWidget* target = w->childAt(pos);
  if (!target) target = w;
  const QPoint local = target->mapFrom(w, pos);
  QMouseEvent event(type, QPointF(local), QPointF(pos), QPointF(w->mapToGlobal(pos)),
                    Qt::LeftButton, buttons, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
  return true;
}

bool RunStep(const Step& s) {
  switch (s.kind) {
    case StepKind::SetText:
      if (!GadgetReachable(s.target)) return false;
      return uidetail::EditGadgetAsUser(s.target, s.text);
    case StepKind::Click:
      if (!GadgetReachable(s.target)) return false;
      return uidetail::ClickGadgetAsUser(s.target);
    case StepKind::Close: {
      uidetail::WindowWidget* w = ReachableWindow(s.target);
      if (!w) return false;
      w->close();   // closeEvent queues kEventClose and keeps the window
      return true;
    }
    case StepKind::Minimise:
    case StepKind::Restore: {
      uidetail::WindowWidget* w = uidetail::FindWindow(s.target);
      if (!w) return false;
      // Through the window system, as the title bar's button does: the change comes
      // back once as a state change (minimising the widget itself would report it
      // twice, once now and once when the window system echoes it).
      QWindow* handle = w->windowHandle();
      if (!handle || !w->isVisible()) return false;
      const Qt::WindowStates state = handle->windowStates();
      handle->setWindowStates(s.kind == StepKind::Minimise ? state | Qt::WindowMinimized
                                                           : state & ~Qt::WindowMinimized);
      return true;
    }
    case StepKind::Resize: {
      uidetail::WindowWidget* w = uidetail::FindWindow(s.target);
      if (!w || !(uidetail::gWindows[s.target].flags & kWinSizeable)) return false;
      w->resize(s.width, s.height + w->clientTop);   // resizeEvent queues kEventSize
      return true;
    }
    case StepKind::Mouse: {
      uidetail::WindowWidget* w = ReachableWindow(s.target);
      if (!w) return false;
      return SendMouse(w, s.value, s.atLastMouse ? w->lastMouse : s.pos);
    }
    case StepKind::Other:
      return s.other && s.other();
    case StepKind::SetTextFrom:
      if (!GadgetReachable(s.target) || !s.textFrom) return false;
      return uidetail::EditGadgetAsUser(s.target, s.textFrom());
    default:
      return false;
  }
}

}  // namespace

namespace uidetail {

bool WindowStepWaiting() {
  return !gScript.empty() && !IsAnswer(gScript.front().kind) && gScript.front().kind != StepKind::Idle;
}

bool RunNextWindowStep() {
  if (gScript.empty() || IsAnswer(gScript.front().kind)) return false;
  if (gScript.front().kind == StepKind::Idle) {
    Step& idle = gScript.front();
    const int64_t now = RealMs();
    if (idle.deadline < 0) idle.deadline = now + idle.value;
    if (now < idle.deadline) return false;
    gScript.pop_front();
    return true;
  }
  if (gScript.front().kind == StepKind::Wait) {
    Step& wait = gScript.front();
    const int64_t now = RealMs();
    if (wait.deadline < 0) wait.deadline = now + wait.value;
    const bool ready = wait.other && wait.other();
    if (!ready && now < wait.deadline) return false;
    if (!ready && wait.other) ++gSkipped;
    gScript.pop_front();
    return true;
  }
  const Step step = std::move(gScript.front());
  gScript.pop_front();
  if (!RunStep(step)) ++gSkipped;
  return true;
}

bool TakeScriptedAnswer(AnswerKind kind, ScriptAnswer& answer) {
  if (gScript.empty() || gScript.front().kind != AnswerStep(kind)) return false;
  answer.value = gScript.front().value;
  answer.text = std::move(gScript.front().text);
  gScript.pop_front();
  return true;
}

void RecordDialog(ShownDialog dialog) {
  ReportRemoteDialog(dialog);
  gShown.push_back(std::move(dialog));
}

void PushWindowStep(std::function<bool()> step) {
  Step s;
  s.kind = StepKind::Other;
  s.other = std::move(step);
  Push(std::move(s));
}

}  // namespace uidetail

void ScriptWaitForTest(std::function<bool()> ready, int64_t limitMs) {
  Step s;
  s.kind = StepKind::Wait;
  s.other = std::move(ready);
  s.value = limitMs;
  Push(std::move(s));
}

void ScriptIdleForTest(int64_t ms) {
  Step s;
  s.kind = StepKind::Idle;
  s.value = ms;
  Push(std::move(s));
}

void ScriptSetGadgetTextFromTest(int64_t gadget, std::function<std::string()> text) {
  Step s;
  s.kind = StepKind::SetTextFrom;
  s.target = gadget;
  s.textFrom = std::move(text);
  Push(std::move(s));
}

void EnableScripting(bool on) { gScripting = on; }
bool ScriptingEnabled() { return gScripting; }

void ScriptAnswerMessage(int answer) {
  Step s;
  s.kind = StepKind::AnswerMessage;
  s.value = answer;
  Push(std::move(s));
}

void ScriptAnswerInput(std::string_view text) {
  Step s;
  s.kind = StepKind::AnswerInput;
  s.text = std::string(text);
  Push(std::move(s));
}

void ScriptAnswerFile(std::string_view path) {
  Step s;
  s.kind = StepKind::AnswerFile;
  s.text = std::string(path);
  Push(std::move(s));
}

void ScriptAnswerColour(int64_t colour) {
  Step s;
  s.kind = StepKind::AnswerColour;
  s.value = colour;
  Push(std::move(s));
}

void ScriptSetGadgetText(int64_t gadget, std::string_view text) {
  Step s;
  s.kind = StepKind::SetText;
  s.target = gadget;
  s.text = std::string(text);
  Push(std::move(s));
}

void ScriptClickGadget(int64_t gadget) {
  Step s;
  s.kind = StepKind::Click;
  s.target = gadget;
  Push(std::move(s));
}

void ScriptCloseWindow(int64_t window) {
  Step s;
  s.kind = StepKind::Close;
  s.target = window;
  Push(std::move(s));
}

void ScriptMinimiseWindow(int64_t window) {
  Step s;
  s.kind = StepKind::Minimise;
  s.target = window;
  Push(std::move(s));
}

void ScriptRestoreWindow(int64_t window) {
  Step s;
  s.kind = StepKind::Restore;
  s.target = window;
  Push(std::move(s));
}

void ScriptResizeWindow(int64_t window, int innerWidth, int innerHeight) {
  Step s;
  s.kind = StepKind::Resize;
  s.target = window;
  s.width = innerWidth;
  s.height = innerHeight;
  Push(std::move(s));
}

void ScriptMouse(int64_t window, int64_t code) {
  Step s;
  s.kind = StepKind::Mouse;
  s.target = window;
  s.value = code;
  s.atLastMouse = true;
  Push(std::move(s));
}

void ScriptMouseAt(int64_t window, int64_t code, int x, int y) {
  Step s;
  s.kind = StepKind::Mouse;
  s.target = window;
  s.value = code;
  s.pos = QPoint(x, y);
  Push(std::move(s));
}

size_t ScriptStepsLeft() { return gScript.size(); }
size_t ScriptStepsSkipped() { return gSkipped; }

void ClearScript() {
  gScript.clear();
  gSkipped = 0;
}

const std::vector<ShownDialog>& ShownDialogs() { return gShown; }
void ClearShownDialogs() { gShown.clear(); }

}  // namespace plat
