// The help viewer: the active model's manual, converted from markdown to a temporary
// HTML page, shown in window 2410 beside the main window and moved to the section of
// the control the user clicked last. Main thread only.
#pragma once
#include <cstdint>
#include <string>

constexpr int64_t kHelpWindow = 2410;    // the help viewer's window
constexpr int64_t kHelpWebView = 2411;   // its web-view gadget, filling the window
constexpr int kHelpWindowWidth = 1000;   // inner size when it opens, pixels
constexpr int kHelpWindowHeight = 700;
inline constexpr const char* kHelpWindowTitle = "Help - User Manual";
// The page shown while the window is open; relative to the working folder.
inline constexpr const char* kHelpTempPage = "help/_help_temp.html";

// 1 while the help viewer window is open. Main thread.
extern int64_t IsHelpOpen;

// Anchor id of a help topic (0..23); every other number gives "getting-started".
// Pure.
std::string ALL_GetHelpTopicAnchor(int64_t topic);

// "file://" URL of the temporary page in the working folder, percent-encoded (a
// blank becomes "%20"), with "#" + anchor when the anchor is not empty. Main thread.
std::string ALL_MakeHelpPageUrl(const std::string& anchor);

// Opens the help window at the topic's section: reads HelpMarkdownFile, writes the
// page to "help/_help_temp.html" and shows it. Nothing while the window is open. An
// unreadable or empty manual, a page that cannot be written or a window that cannot
// open shows a box titled "Help" and leaves the window closed. Returns 0.
int64_t ALL_ShowHelp(int64_t topic);

// Moves the open window to the topic's section (the page is not written again);
// nothing while the window is closed. Returns 0.
int64_t ALL_ShowHelpTopic(int64_t topic);

// When the viewer is open: closes window 2410, sets IsHelpOpen to 0, clears the mouse
// button flag and deletes "help/_help_temp.html" (a failed delete is ignored).
// Returns 0.
int64_t ALL_CloseHelp();
