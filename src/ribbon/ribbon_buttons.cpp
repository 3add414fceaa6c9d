// The command buttons of the ribbon: Advanced, Logo, Connect, HV, Run/Stop, Pause,
// PNG Capture, CSV Export, Save Setup, Load Setup, Comms, Settings and Help. Each
// places itself as one flow item, performs its mode and moves the cursor on.
#include <string>

#include "common/ui_text.h"
#include "core/core_state.h"
#include "graph/graph_state.h"
#include "ribbon/comms_readout.h"
#include "ribbon/ribbon_actions.h"
#include "ribbon/ribbon_buttons.h"
#include "ribbon/ribbon_ids.h"
#include "ribbon/ribbon_protocol.h"
#include "ribbon/ribbon_state.h"

namespace {

using L = ButtonLook;

using Item = RibbonButtonFrame;

// Hands out a reference, not a copy, so each draw uses the colours in force at that moment.
const ColourPalette& P() { return colours; }

}  // namespace

int64_t ALL_RibbonAdvancedButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t w,
                                 int64_t h) {
  // Built before the switch because the drawing cases need its position in item.at. No later line
  // moves the flow cursor, so that is left to this object; a new button function needs one as
  // well.
  const Item item(x, y, w, h);
  switch (mode) {
    case kModeBuild:
      // The build mode makes the images under the fixed numbers that the drawing cases below pass
      // on. It has to run before they draw, and a number changed here must be changed there too.
      ALL_BuildButtonLook(2121, "advanced.png", L::kNormal);
      ALL_BuildButtonLook(2123, "advanced.png", L::kAdvancedActive);
      ALL_BuildButtonLook(2232, "advanced.png", L::kNormal);
      ALL_BuildButtonLook(2233, "advanced.png", L::kDim);
      break;
    case 2:
      ALL_DrawButtonLook(output, item.at, w, h, kRibbonHitAdvanced, 2121, UiText.Advanced,
                         P().controlText);
      break;
    case 3:
      // The active look goes through the lower-level draw call because it passes its own colours:
      // the smorgasbord background stands in both places, so the button matches the area it opens.
      ALL_DrawRibbonButton(output, item.at.x, item.at.y, w, h, kRibbonHitAdvanced, 2123,
                           UiText.Advanced, 0, P().controlText, P().smorgasbordBackground,
                           P().smorgasbordBackground);
      break;
    case kModeAct:
      AdvancedFlag = ALL_IsZero(AdvancedFlag);
      // The area's visibility is copied from the flag just changed, so one press leaves the two in
      // agreement.
      SmorgasbordLayout.Shown = AdvancedFlag;
      break;
    case kModePanel:
      // In the panel the picture tells whether the button is on the ribbon: 2232, the normal look,
      // while RibbonShown is 0, and 2233, the dim look, once it is shown. The text stays dim in
      // both cases.
      ALL_DrawPanelButton(output, item.at, w, h, kRibbonIdAdvanced,
                          RibbonShown[kRibbonIdAdvanced] == 0 ? 2232 : 2233, UiText.Advanced,
                          P().controlTextDim, false);
      break;
    default:
      break;
  }
  return 0;
}

int64_t ALL_RibbonLogoButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t w,
                             int64_t h) {
  // The logo passes its own width to the flow item, where most buttons rely on the default size.
  const Item item(x, y, w, h, kRibbonLogoWidth, kRibbonButtonSize);
  // Only building and mode 2 do anything here. In other modes the logo just makes its flow item,
  // and it has no panel entry to switch it on or off.
  if (mode == kModeBuild) ALL_BuildButtonLook(2164, "logo_long.png", L::kNormal);
  // The label is empty because the picture carries the whole content.
  if (mode == 2) ALL_DrawButtonLook(output, item.at, w, h, kRibbonHitLogo, 2164, "", P().controlText);
  return 0;
}

int64_t ALL_RibbonConnectButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t w,
                                int64_t h) {
  const Item item(x, y, w, h);
  switch (mode) {
    case kModeBuild:
      // The ribbon looks use two different pictures, one for each connection state, while the
      // panel pair 2234 and 2235 uses the connected picture in both and differs only in dimming.
      ALL_BuildButtonLook(2126, "disconnected.png", L::kNormal);
      ALL_BuildButtonLook(2127, "connected.png", L::kGreen);
      ALL_BuildButtonLook(2234, "connected.png", L::kNormal);
      ALL_BuildButtonLook(2235, "connected.png", L::kDim);
      break;
    case 2:
      // The question mark turns the label into an offer: with the text "Connect" the button reads
      // "Connect?". Mode 3 states the fact instead, without the mark. The caller picks the mode;
      // this function does not check the connection.
      ALL_DrawButtonLook(output, item.at, w, h, kRibbonHitConnect, 2126, UiText.Connect + "?",
                         P().controlText);
      break;
    case 3:
      ALL_DrawButtonLook(output, item.at, w, h, kRibbonHitConnect, 2127, UiText.Connected,
                         P().controlText);
      break;
    case kModePanel:
      ALL_DrawPanelButton(output, item.at, w, h, kRibbonIdConnect,
                          RibbonShown[kRibbonIdConnect] == 0 ? 2234 : 2235, UiText.Connection,
                          P().controlTextDim, false);
      break;
    default:
      break;  // mode 7: the dispatcher connects
  }
  return 0;
}

int64_t ALL_RibbonHvButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t w,
                           int64_t h) {
  const Item item(x, y, w, h);
  switch (mode) {
    case kModeBuild:
      // One picture is built three times, so only its colouring and the label tell the states
      // apart: dim for disabled, normal for ready to enable, red for on. The states are modes 2, 3
      // and 4, in the same order as the image numbers.
      ALL_BuildButtonLook(2161, "highvoltage.png", L::kDim);
      ALL_BuildButtonLook(2162, "highvoltage.png", L::kNormal);
      ALL_BuildButtonLook(2163, "highvoltage.png", L::kRed);
      break;
    case 2:
      // The dim text goes with the dim picture. The button still passes its hit id here, so
      // whether a press has an effect is decided elsewhere.
      ALL_DrawButtonLook(output, item.at, w, h, kRibbonHitHv, 2161, UiText.HvDisabled,
                         P().controlTextDim);
      break;
    case 3:
      ALL_DrawButtonLook(output, item.at, w, h, kRibbonHitHv, 2162, UiText.HvEnable + "?",
                         P().controlText);
      break;
    case 4:
      ALL_DrawButtonLook(output, item.at, w, h, kRibbonHitHv, 2163, UiText.HvOn, P().controlText);
      break;
    default:
      break;  // mode 7: the dispatcher requests the high voltage
  }
  return 0;
}

int64_t ALL_RibbonRunStopButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t w,
                                int64_t h) {
  const Item item(x, y, w, h);
  switch (mode) {
    case kModeBuild:
      // Five images serve modes 2 to 6, but the numbers do not follow the pictures: 2203 is a play
      // image and 2202 a stop image. Check the number against the mode before changing either.
      ALL_BuildButtonLook(2200, "play.png", L::kDim);
      ALL_BuildButtonLook(2201, "play.png", L::kNormal);
      ALL_BuildButtonLook(2203, "play.png", L::kLightBlue);
      ALL_BuildButtonLook(2202, "stop.png", L::kGreen);
      ALL_BuildButtonLook(2204, "stop.png", L::kRed);
      break;
    case 2:
      ALL_DrawButtonLook(output, item.at, w, h, kRibbonHitRunStop, 2200, UiText.RunDisabled,
                         P().controlTextDim);
      break;
    case 3:
      ALL_DrawButtonLook(output, item.at, w, h, kRibbonHitRunStop, 2201, UiText.Run + "?",
                         P().controlText);
      break;
    case 4:
      // A running recording shows the stop picture, because a press then stops it, while the label
      // names the present state.
      ALL_DrawButtonLook(output, item.at, w, h, kRibbonHitRunStop, 2202, UiText.Running, kInkGreen);
      break;
    case 5:
      // Shown for a paused recording: ALL_PressRecordRunStop tests the pause before the running
      // flag, so a press in that state resumes and does not stop.
      ALL_DrawButtonLook(output, item.at, w, h, kRibbonHitRunStop, 2203, "Resume?", kInkLightBlue);
      break;
    case 6:
      // The red look follows a stop for a short time; ALL_PressRecordRunStop sets TRX_HaltTime
      // 1500 ms ahead for it.
      ALL_DrawButtonLook(output, item.at, w, h, kRibbonHitRunStop, 2204, UiText.Stopped, kInkRed);
      break;
    default:
      break;  // mode 7: the dispatcher runs and stops
  }
  return 0;
}

int64_t ALL_RibbonPauseButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t w,
                              int64_t h) {
  const Item item(x, y, w, h);
  switch (mode) {
    case kModeBuild:
      // Mode numbers have their own meaning in each button: here mode 3 is the paused state and
      // mode 4 the ready one, whereas in Run/Stop mode 3 is ready and mode 4 running.
      ALL_BuildButtonLook(2215, "pause.png", L::kDim);
      ALL_BuildButtonLook(2216, "pause.png", L::kLightBlue);
      ALL_BuildButtonLook(2217, "pause.png", L::kNormal);
      break;
    case 2:
      ALL_DrawButtonLook(output, item.at, w, h, kRibbonHitPause, 2215, "Pause", P().controlTextDim);
      break;
    case 3:
      // The light blue ink and picture match the "Resume?" look of Run/Stop, so both buttons carry
      // the same colour during a pause.
      ALL_DrawButtonLook(output, item.at, w, h, kRibbonHitPause, 2216, "Paused", kInkLightBlue);
      break;
    case 4:
      ALL_DrawButtonLook(output, item.at, w, h, kRibbonHitPause, 2217, "Pause", P().controlText);
      break;
    default:
      break;  // mode 7: the dispatcher pauses
  }
  return 0;
}

int64_t ALL_RibbonPngButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t w,
                            int64_t h) {
  const Item item(x, y, w, h);
  switch (mode) {
    case kModeBuild:
      // 2174 and 2292 look alike but are separate images, the first for the ribbon and the second
      // for the panel. The inverted 2175 is shared by both.
      ALL_BuildButtonLook(2174, "camera.png", L::kNormal);
      ALL_BuildButtonLook(2175, "camera.png", L::kInverted);
      ALL_BuildButtonLook(2292, "camera.png", L::kNormal);
      break;
    case 2:
      ALL_DrawButtonLook(output, item.at, w, h, kRibbonHitPng, 2174, UiText.PngCapture,
                         P().controlText);
      break;
    case 3:
      ALL_DrawButtonLook(output, item.at, w, h, kRibbonHitPng, 2175, "Capturing", P().controlText);
      break;
    case kModeAct:
      // The result can be dropped because the action itself starts the busy look on success and
      // reports a failed save.
      ALL_CapturePng();
      break;
    case kModePanel:
    case kModeToggleShown: {
      // The panel finds the busy state itself, whereas on the ribbon the caller chooses between
      // modes 2 and 3. After a saved capture the panel shows 2175 and "Capturing" until the busy
      // time ends, then 2292 again.
      const bool busy = ALL_RibbonBusy(kBusyPng);
      // Both panel modes share this call, and the mode is handed on so that drawing and toggling
      // are told apart inside it.
      ALL_RunPanelModes(mode, output, item.at, w, h, kRibbonIdPng, busy ? 2175 : 2292,
                        busy ? std::string("Capturing") : UiText.PngCapture, P().controlText);
      break;
    }
    default:
      break;
  }
  return 0;
}

int64_t ALL_RibbonCsvButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t w,
                            int64_t h) {
  const Item item(x, y, w, h);
  switch (mode) {
    case kModeBuild:
      // Image numbers follow the PNG button's pattern: 2148 on the ribbon, 2268 in the panel, and
      // the inverted 2149 for the busy look in either place.
      ALL_BuildButtonLook(2148, "csv_export.png", L::kNormal);
      ALL_BuildButtonLook(2149, "csv_export.png", L::kInverted);
      ALL_BuildButtonLook(2268, "csv_export.png", L::kNormal);
      break;
    case 2:
      ALL_DrawButtonLook(output, item.at, w, h, kRibbonHitCsv, 2148, UiText.CsvExport,
                         P().controlText);
      break;
    case 3:
      ALL_DrawButtonLook(output, item.at, w, h, kRibbonHitCsv, 2149, UiText.Exporting,
                         P().controlText);
      break;
    case kModeAct:
      ALL_ExportRunCsv();
      break;
    case kModePanel:
    case kModeToggleShown: {
      // The busy look starts only after the file was written, so a cancelled or failed export
      // leaves the panel entry on its normal picture and text.
      const bool busy = ALL_RibbonBusy(kBusyCsv);
      ALL_RunPanelModes(mode, output, item.at, w, h, kRibbonIdCsv, busy ? 2149 : 2268,
                        busy ? UiText.Exporting : UiText.CsvExport, P().controlText);
      break;
    }
    default:
      break;
  }
  return 0;
}

int64_t ALL_RibbonSaveSetupButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t w,
                                  int64_t h) {
  const Item item(x, y, w, h);
  switch (mode) {
    case kModeBuild:
      ALL_BuildButtonLook(2150, "save_setup.png", L::kNormal);
      ALL_BuildButtonLook(2151, "save_setup.png", L::kInverted);
      ALL_BuildButtonLook(2270, "save_setup.png", L::kNormal);
      break;
    case 2:
      ALL_DrawButtonLook(output, item.at, w, h, kRibbonHitSaveSetup, 2150, UiText.SaveSetup,
                         P().controlText);
      break;
    case 3:
      ALL_DrawButtonLook(output, item.at, w, h, kRibbonHitSaveSetup, 2151, UiText.Saving,
                         P().controlText);
      break;
    case kModeAct:
      // Any dialogs are shown inside this call, so it returns only once the setup was saved or the
      // user cancelled.
      ALL_SaveSetupFromRibbon();
      break;
    case kModePanel:
    case kModeToggleShown:
      // Unlike PNG and CSV, the panel entry does not ask for the busy state: it keeps 2270 and its
      // usual label, and only mode 3 on the ribbon shows "Saving" with the inverted picture.
      ALL_RunPanelModes(mode, output, item.at, w, h, kRibbonIdSaveSetup, 2270, UiText.SaveSetup,
                        P().controlText);
      break;
    default:
      break;
  }
  return 0;
}

int64_t ALL_RibbonLoadSetupButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t w,
                                  int64_t h) {
  const Item item(x, y, w, h);
  switch (mode) {
    case kModeBuild:
      ALL_BuildButtonLook(2152, "load_setup.png", L::kNormal);
      ALL_BuildButtonLook(2153, "load_setup.png", L::kInverted);
      ALL_BuildButtonLook(2272, "load_setup.png", L::kNormal);
      break;
    case 2:
      ALL_DrawButtonLook(output, item.at, w, h, kRibbonHitLoadSetup, 2152, UiText.LoadSetup,
                         P().controlText);
      break;
    case 3:
      ALL_DrawButtonLook(output, item.at, w, h, kRibbonHitLoadSetup, 2153, UiText.Loading,
                         P().controlText);
      break;
    case kModeAct:
      // By the time this returns, the controls have been made to follow the chosen file; a
      // cancelled dialog changes nothing.
      ALL_LoadSetupFromRibbon();
      break;
    case kModePanel:
    case kModeToggleShown:
      // As with Save Setup, the panel entry looks the same while busy; the inverted 2153 belongs
      // to mode 3 alone.
      ALL_RunPanelModes(mode, output, item.at, w, h, kRibbonIdLoadSetup, 2272, UiText.LoadSetup,
                        P().controlText);
      break;
    default:
      break;
  }
  return 0;
}

int64_t ALL_RibbonCommsButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t w,
                              int64_t h) {
  const Item item(x, y, w, h);
  switch (mode) {
    case kModeBuild:
      // The only image of this button, used by the panel entry; on the ribbon live text takes its
      // place, so modes 2 and 3 need none.
      ALL_BuildButtonLook(2247, "commsstatus.png", L::kDim);
      break;
    // The two modes differ only in text colour, dim for 2 and normal for 3. The readout gets the
    // fixed icon width and height, not w and h as the other buttons' draw calls do.
    case 2:
    case 3:
      // The live readout stands in the button's place and registers its id.
      ALL_DrawCommsStatusText(output, item.at.x, item.at.y, kRibbonIconWidth, kRibbonIconHeight,
                              mode == 2 ? P().controlTextDim : P().controlText, P().controlPaper,
                              P().controlBackground);
      break;
    case kModePanel:
      // The entry is dim whether or not the button is on the ribbon, since RibbonShown is not
      // looked at here.
      ALL_DrawPanelButton(output, item.at, w, h, kRibbonIdComms, 2247, "Comms", P().controlTextDim,
                          false);
      break;
    default:
      break;  // mode 7: the dispatcher acts
  }
  return 0;
}

int64_t ALL_RibbonSettingsButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t w,
                                 int64_t h) {
  const Item item(x, y, w, h);
  switch (mode) {
    case kModeBuild:
      // There is no mode 3 look; 2207 is the one ribbon image, and the other two are the panel's
      // normal and dim pair.
      ALL_BuildButtonLook(2207, "settings.png", L::kNormal);
      ALL_BuildButtonLook(2280, "settings.png", L::kNormal);
      ALL_BuildButtonLook(2281, "settings.png", L::kDim);
      break;
    case 2:
      ALL_DrawButtonLook(output, item.at, w, h, kRibbonHitSettings, 2207, UiText.Settings,
                         P().controlText);
      break;
    case kModePanel: {
      // Picture and text both dim once the button is on the ribbon. Advanced and Connect dim only
      // the picture, so the flag is kept in a variable here to serve both choices.
      const bool shown = RibbonShown[kRibbonIdSettings] != 0;
      ALL_DrawPanelButton(output, item.at, w, h, kRibbonIdSettings, shown ? 2281 : 2280,
                          UiText.Settings, shown ? P().controlTextDim : P().controlText, false);
      break;
    }
    default:
      break;  // mode 7: the dispatcher opens the Settings window
  }
  return 0;
}

int64_t ALL_RibbonHelpButton(int64_t output, int64_t mode, int64_t x, int64_t y, int64_t w,
                             int64_t h) {
  const Item item(x, y, w, h);
  switch (mode) {
    case kModeBuild:
      // Four images: a normal and an inverted one for the ribbon, then a normal and a dim one for
      // the panel.
      ALL_BuildButtonLook(2159, "help.png", L::kNormal);
      ALL_BuildButtonLook(2160, "help.png", L::kInverted);
      ALL_BuildButtonLook(2274, "help.png", L::kNormal);
      ALL_BuildButtonLook(2275, "help.png", L::kDim);
      break;
    case 2:
      ALL_DrawButtonLook(output, item.at, w, h, kRibbonHitHelp, 2159, UiText.Help, P().controlText);
      break;
    case 3:
      // The label is the same as in mode 2, so the inverted picture alone marks this state.
      ALL_DrawButtonLook(output, item.at, w, h, kRibbonHitHelp, 2160, UiText.Help, P().controlText);
      break;
    case kModePanel: {
      // Works as in Settings: an entry already on the ribbon gets the dim picture 2275 and dim
      // text, one not yet there gets 2274 and normal text.
      const bool shown = RibbonShown[kRibbonIdHelp] != 0;
      ALL_DrawPanelButton(output, item.at, w, h, kRibbonIdHelp, shown ? 2275 : 2274, UiText.Help,
                          shown ? P().controlTextDim : P().controlText, false);
      break;
    }
    default:
      break;  // mode 7: the dispatcher opens or closes help
  }
  return 0;
}
