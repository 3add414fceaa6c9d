// The help viewer: one top-level window with an HTML view of the manual.
#include "common/help.h"

#include <array>

#include "common/markdown.h"
#include "core/core_state.h"
#include "core/log.h"
#include "platform/files.h"
#include "platform/ui.h"

namespace {

// Anchor of each help topic, by topic number. The manuals carry a heading for each.
constexpr std::array<const char*, 24> kTopicAnchors = {
    "getting-started",                      // 0
    "device-types",                         // 1
    "graph-mode",                           // 2
    "collector-supply",                     // 3
    "step-generator",                       // 4
    "connecting-your-instrument",           // 5
    "hv-enable",                            // 6
    "live-values-display",                  // 7
    "displayed-results",                    // 8
    "graph-title",                          // 9
    "cursors",                              // 10
    "key-measurements",                     // 11
    "sweep-settings",                       // 12
    "png-capture",                          // 13
    "csv-export",                           // 14
    "device-types",                         // 15
    "device-types",                         // 16
    "save--load-setups",                    // 17
    "input-settings",                       // 18
    "source-supply",                        // 19
    "graph-display",                        // 20
    "results-display",                      // 21
    "hfegm-measurement-mode",               // 22
    "early-voltage-and-output-resistance",  // 23
};

constexpr const char* kHelpBoxTitle = "Help";

// Characters a URL path may carry as they are; everything else is percent-encoded
// byte by byte (UTF-8 names included).
bool IsPlainUrlChar(unsigned char c) {
  // "/" and ":" stay because they divide the path and follow the drive letter. "#", "?" and "%"
  // are encoded, as they have a meaning of their own in a URL.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         c == '-' || c == '.' || c == '_' || c == '~' || c == '/' || c == ':';
}

std::string PercentEncodePath(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The bytes must be unsigned: a negative char would give a negative index into kHex. The two
  // UTF-8 bytes C3 A9 become "%C3%A9".
  for (unsigned char c : path) {
    if (IsPlainUrlChar(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

void ShowHelpMessage(const std::string& text) {
  plat::MessageBox(kHelpBoxTitle, text);
}

}  // namespace

std::string ALL_GetHelpTopicAnchor(int64_t topic) {
  // The range is checked before the cast to size_t, which would turn a negative topic into a huge
  // index.
  if (topic < 0 || topic >= static_cast<int64_t>(kTopicAnchors.size())) return kTopicAnchors[0];
  return kTopicAnchors[static_cast<size_t>(topic)];
}

std::string ALL_MakeHelpPageUrl(const std::string& anchor) {
  // Joined without a separator, so the working folder must come with its trailing one.
  std::string path = plat::WorkingFolder() + kHelpTempPage;
  // Must come before the encoding, which would turn each backslash into "%5C".
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  // "file:///" then the absolute path without its own leading "/" (a drive letter
  // path such as "C:/..." has none).
  if (!path.empty() && path.front() == '/') path.erase(0, 1);
  std::string url = "file:///" + PercentEncodePath(path);
  if (!anchor.empty()) url += "#" + anchor;
  return url;
}

// The result is 0 on success and failure alike; a caller that needs to know must look at
// IsHelpOpen.
int64_t ALL_ShowHelp(int64_t topic) {
  if (IsHelpOpen == 1) return 0;
  const std::string markdown = ALL_ReadTextFile(HelpMarkdownFile);
  if (markdown.empty()) {
    ShowHelpMessage("Help file not found: " + HelpMarkdownFile);
    return 0;
  }
  const std::string page = ALL_ConvertMarkdownToHtml(markdown);
  const std::string anchor = ALL_GetHelpTopicAnchor(topic);
  // The page has to be in place before the window is built, since the web view is given its URL on
  // creation.
  if (!plat::ReplaceFileAtomic(kHelpTempPage, page)) {
    ShowHelpMessage("Cannot create temporary help file");
    return 0;
  }
  const unsigned flags = plat::kWinTitleBar | plat::kWinCloseBox | plat::kWinMinimiseBox |
                         plat::kWinMaximiseBox | plat::kWinSizeable | plat::kWinCentred;
  // The web view is created only once the window exists, because || stops at the first failure.
  if (plat::OpenWindow(kHelpWindow, 0, 0, kHelpWindowWidth, kHelpWindowHeight, kHelpWindowTitle,
                       flags) == 0 ||
      plat::WebViewGadget(kHelpWindow, kHelpWebView, 0, 0, kHelpWindowWidth, kHelpWindowHeight,
                          ALL_MakeHelpPageUrl(anchor)) == 0) {
    // Cleans up here because ALL_CloseHelp does nothing while IsHelpOpen is 0. The window may
    // already be open when only the web view failed. With the flag left at 0, the next call can
    // try again.
    plat::CloseWindow(kHelpWindow);
    plat::DeleteFile(kHelpTempPage);
    ALL_WriteLog("ALL_ShowHelp: the help window could not be opened");
    ShowHelpMessage("Help window won't start");
    return 0;
  }
  IsHelpOpen = 1;
  return 0;
}

// Only the URL changes, so the temporary page must stay on disk for as long as the window is open.
// A change of HelpMarkdownFile shows only after the viewer is closed and opened again.
int64_t ALL_ShowHelpTopic(int64_t topic) {
  if (IsHelpOpen == 0) return 0;
  const std::string anchor = ALL_GetHelpTopicAnchor(topic);
  if (anchor.empty()) return 0;
  plat::SetGadgetText(kHelpWebView, ALL_MakeHelpPageUrl(anchor));
  return 0;
}

int64_t ALL_CloseHelp() {
  // A second call stops here, so it neither clears the mouse flag again nor touches the page.
  if (IsHelpOpen != 1) return 0;
  plat::CloseWindow(kHelpWindow);
  IsHelpOpen = 0;
  // The click that closed the window must not reach the main display.
  MouseDownFlag = 0;
  if (plat::FileExists(kHelpTempPage) && !plat::IsFolder(kHelpTempPage)) {
    plat::DeleteFile(kHelpTempPage);
  }
  return 0;
}
