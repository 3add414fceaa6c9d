// Windows, gadgets, the event queue and the standard dialogs. Main thread only.
// Windows and gadgets are kept by the program's own numbers; pass kNewNumber to get a
// fresh number (>= 100000, a range that no fixed number of the program uses).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

constexpr int64_t kNewNumber = -1;
constexpr int64_t kFirstDynamicNumber = 100000;

// Event codes returned by WaitEvent.
constexpr int64_t kEventGadget = 13100;
constexpr int64_t kEventMenu = 13101;
constexpr int64_t kEventMinimise = 13107;
constexpr int64_t kEventRestore = 13109;
constexpr int64_t kEventDeactivate = 13114;
constexpr int64_t kEventClose = 13116;
constexpr int64_t kEventSize = 13118;
constexpr int64_t kEventLeftButtonDown = 513;
constexpr int64_t kEventLeftButtonUp = 514;
constexpr int64_t kEventLeftDoubleClick = 515;

// Detail of a gadget event (EventType).
constexpr int64_t kEventTypeClick = 0;    // button pressed, check box toggled
constexpr int64_t kEventTypeChange = 1;   // the user edited a string gadget's text,
                                          // or chose an item of a combo box
constexpr int64_t kEventTypeFocus = 2;    // the user moved the keyboard focus into a
constexpr int64_t kEventTypeLostFocus = 3;  // string gadget, or out of it (EnableFocusEvents)

// Creates the application object once (later calls only report whether it exists).
// One pixel of a window is one pixel of the screen: no desktop scaling is applied.
// False when no windowing system is configured (no display and no platform named).
// When one is configured but cannot be started (a display that cannot be reached, a
// platform that does not exist), the windowing library cannot go back to its caller:
// `onStartFailure` (when not null) is called to say so, then the process ends at
// once with status 1 (EXIT_FAILURE), without a crash report. Main thread.
bool InitApplication(void (*onStartFailure)() = nullptr);
bool ApplicationReady();
// Size in pixels of desktop 0 (the primary screen); 0 before InitApplication.
int DesktopWidth();
int DesktopHeight();

// Window flags.
enum WindowFlag : unsigned {
  kWinTitleBar = 1u << 0,
  kWinCloseBox = 1u << 1,   // system menu with close
  kWinMinimiseBox = 1u << 2,
  kWinMaximiseBox = 1u << 3,
  kWinSizeable = 1u << 4,
  kWinCentred = 1u << 5,    // centred on the screen (x, y ignored)
  kWinModal = 1u << 6,      // blocks input to every other window of the program
  kWinInvisible = 1u << 7,
};

// Opens a window with the given inner size; returns its number (the given one, or a
// new one for kNewNumber), 0 on failure. An open window of the same number is closed
// first. `parent` 0 for a top-level window; a window with a parent stays in front of
// it and is closed with it.
// Events: the close box only queues kEventClose (the window stays open until the
// program calls CloseWindow); minimising and restoring queue kEventMinimise and
// kEventRestore; a size change by the user or the window system queues kEventSize
// (ResizeWindow by the program does not); losing the focus queues kEventDeactivate.
int64_t OpenWindow(int64_t number, int x, int y, int innerWidth, int innerHeight,
                   std::string_view title, unsigned flags, int64_t parent = 0);
// Closes the window, its gadgets and its child windows, and drops their queued events.
void CloseWindow(int64_t window);
// Shows or hides a window (one opened with kWinInvisible is shown with hidden=false).
void HideWindow(int64_t window, bool hidden);
bool WindowExists(int64_t window);
void SetWindowTitle(int64_t window, std::string_view title);
std::string WindowTitle(int64_t window);
int WindowInnerWidth(int64_t window);
int WindowInnerHeight(int64_t window);
void ResizeWindow(int64_t window, int innerWidth, int innerHeight);
void SetWindowMinimumSize(int64_t window, int innerWidth, int innerHeight);
void ActivateWindow(int64_t window);
int64_t ActiveWindow();  // the program's window in front, 0 when none
bool WindowMinimised(int64_t window);
// Sends the raw left-button messages (513, 514, 515) of the window's drawn area; a
// double click comes as 513, 514, 515, 514 (515 stands for the second press).
void EnableRawMouse(int64_t window, bool on);

// --- gadgets (controls). Positions are in the window's inner pixels. Numbers are
// global (not per window); a gadget of an existing number replaces it. Events: a
// button click and a check box toggle queue kEventGadget with kEventTypeClick; each
// edit of a string gadget's text by the user queues kEventGadget with
// kEventTypeChange. Changes made by the program (SetGadgetText, SetGadgetState) queue
// nothing.
int64_t ButtonGadget(int64_t window, int64_t number, int x, int y, int w, int h,
                     std::string_view text);
// Kinds of one-line edit field (flags of StringGadget, combined with "|"): read-only
// (the user cannot edit it; scripted edits are dropped), digits only (typed characters
// other than 0-9 are refused) and masked (a password: the text is not shown).
enum StringFlag : unsigned {
  kStringReadOnly = 1u << 0,
  kStringNumeric = 1u << 1,
  kStringPassword = 1u << 2,
  kStringRight = 1u << 3,    // text right-aligned
};
int64_t StringGadget(int64_t window, int64_t number, int x, int y, int w, int h,
                     std::string_view text, unsigned flags = 0);   // one-line edit field
// Static text flags: centred or right-aligned (default left; always vertically
// centred) and a sunken border.
enum TextFlag : unsigned {
  kTextCenter = 1u << 0,
  kTextRight = 1u << 1,
  kTextBorder = 1u << 2,
};
int64_t TextGadget(int64_t window, int64_t number, int x, int y, int w, int h,
                   std::string_view text, unsigned flags = 0);     // static text
int64_t CheckBoxGadget(int64_t window, int64_t number, int x, int y, int w, int h,
                       std::string_view text);
// HTML view of a page given by URL ("file:///folder/page.html#anchor"): loads the page
// and scrolls to the fragment's element (by id). SetGadgetText navigates to a new URL
// (the same page only scrolls); GetGadgetText gives the URL shown. It runs no scripts,
// fetches nothing from the network, and a link to a web address opens in the system's
// browser instead of the view. Queues no events.
int64_t WebViewGadget(int64_t window, int64_t number, int x, int y, int w, int h,
                      std::string_view url);
// Drop-down list of texts (not editable), created empty. SetGadgetState selects an
// item by index (-1: none), GetGadgetState gives the selected index (-1 when none) and
// GetGadgetText its text. The user's choice of an item queues kEventTypeChange.
int64_t ComboBoxGadget(int64_t window, int64_t number, int x, int y, int w, int h);
void AddGadgetItem(int64_t gadget, std::string_view text);   // appended at the end
int64_t CountGadgetItems(int64_t gadget);
// A string gadget reports the user's moves of the keyboard focus into it (a click,
// also into the field that holds the focus its window gave it when activated, or Tab;
// not that focus itself) as kEventTypeFocus,
// and the move out of it after such a move as kEventTypeLostFocus. Off for a new gadget.
void EnableFocusEvents(int64_t gadget, bool on);
bool GadgetExists(int64_t gadget);
void FreeGadget(int64_t gadget);   // also drops its queued events
void SetGadgetText(int64_t gadget, std::string_view text);
std::string GetGadgetText(int64_t gadget);
void SetGadgetState(int64_t gadget, int64_t state);   // check box: 0 or 1
int64_t GetGadgetState(int64_t gadget);
void DisableGadget(int64_t gadget, bool disabled);
void HideGadget(int64_t gadget, bool hidden);
void ResizeGadget(int64_t gadget, int x, int y, int w, int h);
// Where the gadget sits, as ResizeGadget takes it; false (nothing written) when it
// does not exist.
bool GadgetGeometry(int64_t gadget, int* x, int* y, int* w, int* h);

// --- events
// Waits at most ms milliseconds for the next event and returns its code, 0 when none
// arrived. Sleeps while waiting; a WakeMainLoop call ends the wait early (code 0).
// Also performs the next scripted step (see below); while a window step or remote
// driving (ui_remote.h) is pending the wait is cut short so that they keep their pace.
int64_t WaitEvent(int64_t ms);
// Ends the main thread's current or next WaitEvent early: a worker thread has handed
// over something the main loop must look at. Any thread; wake-ups that come while one
// is still pending are merged into it.
void WakeMainLoop();
// True when the last WaitEvent came back because of WakeMainLoop. Main thread.
bool WokenByWorker();
int64_t EventWindow();   // window of the last event
int64_t EventGadget();   // gadget of the last gadget event
int64_t EventType();     // detail of the last gadget event (0 for a click)
int64_t EventMenu();     // menu item of the last menu event
// Queues an event as if the windowing system had sent it. For kEventMenu, `gadget`
// is the menu item (EventMenu).
void PostEvent(int64_t code, int64_t window, int64_t gadget = 0, int64_t type = 0);

// --- standard dialogs. Each returns the cancel value when the user cancels.
enum class MessageIcon { None, Info, Warning, Error };
enum class MessageButtons { Ok, YesNo };
constexpr int kAnswerOk = 1, kAnswerYes = 1, kAnswerNo = 0;

// Modal message box; returns kAnswerOk, kAnswerYes or kAnswerNo.
int MessageBox(std::string_view title, std::string_view text,
               MessageIcon icon = MessageIcon::None, MessageButtons buttons = MessageButtons::Ok);
// Text input box; "" on cancel.
std::string InputBox(std::string_view title, std::string_view prompt, std::string_view defaultText);
// File requesters with the program's patterns ("CSV files (*.csv)|*.csv|All (*.*)|*.*");
// "" on cancel. The returned path uses "/" separators.
std::string OpenFileDialog(std::string_view title, std::string_view defaultPath,
                           std::string_view pattern);
std::string SaveFileDialog(std::string_view title, std::string_view defaultPath,
                           std::string_view pattern);
std::string ChooseFolderDialog(std::string_view title, std::string_view initialFolder);
// Colour chooser: colour 0x00BBGGRR, -1 on cancel.
int64_t ChooseColour(int64_t initial);

// --- scripted driving for headless tests (main thread).
// While scripting is on, the standard dialogs show nothing: each takes the next step
// of the script, which must answer a dialog of its kind; a dialog without such a step
// returns its cancel value and is recorded with `unexpected` set. Window steps (set a
// gadget's text, click a gadget, close a window, ...) are performed by WaitEvent, one
// per call, in order, before it looks at the event queue; their events are queued
// exactly as the user's would be. The steps form one queue: a dialog answer at its
// head holds back the window steps behind it until a dialog takes that answer, and a
// window step at its head is not an answer (the dialog gets its cancel value).
// A window step whose target does not exist, is hidden or disabled, or sits behind a
// modal window is dropped and counted in ScriptStepsSkipped, as a user's click on it
// would do nothing. An OK-only message box without its answer returns kAnswerOk (its
// only button); every other dialog returns its cancel value.
struct ShownDialog {
  std::string kind;    // "message", "input", "open", "save", "folder", "colour"
  std::string title;
  std::string text;    // message text or prompt
  MessageIcon icon = MessageIcon::None;
  bool unexpected = false;  // no scripted answer was queued for it
  std::string defaultText;  // input: default text; file, folder: starting path;
                            // colour: initial colour as decimal 0x00BBGGRR
  std::string pattern;      // open, save: the pattern string as given
};

void EnableScripting(bool on);
bool ScriptingEnabled();
void ScriptAnswerMessage(int answer);             // kAnswerOk / kAnswerYes / kAnswerNo
void ScriptAnswerInput(std::string_view text);    // "" answers as cancel
void ScriptAnswerFile(std::string_view path);     // open, save or folder; "" = cancel
void ScriptAnswerColour(int64_t colour);          // -1 = cancel
// A string gadget's scripted edit queues one kEventTypeChange event.
void ScriptSetGadgetText(int64_t gadget, std::string_view text);
void ScriptClickGadget(int64_t gadget);           // sets a check box's state too;
                                                  // a string gadget takes the focus
void ScriptSelectGadgetItem(int64_t gadget, int64_t index);   // a combo box's item
void ScriptCloseWindow(int64_t window);
void ScriptMinimiseWindow(int64_t window);
void ScriptRestoreWindow(int64_t window);
void ScriptResizeWindow(int64_t window, int innerWidth, int innerHeight);
void ScriptMouse(int64_t window, int64_t code);   // 513, 514 or 515 on the window
// The same at inner position (x, y); ScriptMouse uses the window's last mouse position.
void ScriptMouseAt(int64_t window, int64_t code, int x, int y);
size_t ScriptStepsLeft();
size_t ScriptStepsSkipped();   // window steps dropped since the last ClearScript
void ClearScript();
const std::vector<ShownDialog>& ShownDialogs();
void ClearShownDialogs();

}  // namespace plat
