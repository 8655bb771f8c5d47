#pragma once

namespace Manifest
{
// The testers' menu: the settings key of its option and the option names, the keys the actions
// write in the progress store, the device line and the version line, and the buttons' labels.
namespace DebugMenu
{
// The debug screen: a scene of its own holding the menu and its device line.
inline constexpr const char* kScene = "DebugMenu";
inline constexpr const char* kObject = "DebugMenu";
inline constexpr const char* kDeviceLabel = "DeviceLine";
// The main menu's object that shows the way to it.
inline constexpr const char* kButtonObject = "DebugScreenButton";
inline constexpr float kDeviceLabelY = 4.2f;
inline constexpr const char* kOptionKey = "debugOption";
inline constexpr const char* kOptionNames[] = {"Normal", "Alternative"};
inline constexpr const char* kOptionPrefix = "Option: ";
inline constexpr const char* kStateKey = "debugState";
inline constexpr const char* kAnswerFlag = "debugAnswer";
inline constexpr const char* kAnalyticsSwitch = "analyticsOn";
inline constexpr const char* kDefaultDeviceName = "Device";
inline constexpr const char* kLongNamePrefix = "\n";
inline constexpr const char* kDevicePrefix = "Device: ";
inline constexpr const char* kVersionStart = "Version ";
inline constexpr const char* kVersionMiddle = " (";
inline constexpr const char* kVersionEnd = ")";
inline constexpr const char* kCloseLabel = "Close";
// The K-keys of the actions, K1 to K21, and the toggled flags FA and FB, the shown text T1 and
// the numbers N1 to N4.
inline constexpr const char* kKeys[] = {"", "debugK1", "debugK2", "debugK3", "debugK4", "debugK5", "debugK6", "debugK7", "debugK8", "debugK9", "debugK10",
    "debugK11", "debugK12", "debugK13", "debugK14", "debugK15", "debugK16", "debugK17", "debugK18", "debugK19", "debugK20", "debugK21"};
inline constexpr const char* kFlagA = "debugFA";
inline constexpr const char* kFlagB = "debugFB";
inline constexpr const char* kText1 = "debugT1";
inline constexpr const char* kNumber1 = "debugN1";
inline constexpr const char* kNumber2 = "debugN2";
inline constexpr const char* kNumber3 = "debugN3";
inline constexpr const char* kNumber4 = "debugN4";
inline constexpr const char* kFlag2 = "debugF2";
inline constexpr const char* kText6Value = "debug";
// The name flag the group buttons set on the part variants.
inline constexpr const char* kGroupFlag = "debug";
inline constexpr const char* kNotificationTitle = "Test";
inline constexpr const char* kNotificationBody = "A test notification";
// A label per action, A1 to A74; the first is the option button's prefix.
inline constexpr const char* kActionLabels[] = {"", "Option", "Save data", "Reset all", "One star everywhere", "Three stars but a few", "Three stars everywhere",
    "Unlock all levels", "Reset achievements", "99 of every part", "25 fps", "60 fps", "Analytics off", "Analytics on", "Flag K1", "Touch input", "Flag K2",
    "+10 counter E", "+1 kind 0", "+1 kind 1", "+1 kind 2", "+10 counters A-D", "Prefixed flags", "Flag K4", "Flag K5", "Config operation", "Text K6",
    "Second list done", "Random collectibles", "Flag K8", "State 3", "State 1", "State 2", "Flag K9", "Next gameplay state", "Gameplay call", "K10 = 0",
    "+1000 counter F", "+100 notified counter", "Timer reset", "Timer second", "Timer -300 s", "Flags groups 1-4", "Flags group 1", "Flags group 2",
    "Flags group 3", "Flags group 4", "Flags kind 3", "Remove K12", "K13 off", "Toggle FA", "Null reference", "Collect garbage", "Notify in 1 min",
    "Notify in 1:30", "Notify in 2 min", "Toggle FB", "Delete preferences", "Remove notification key", "Flags but the last", "Nothing", "K14 = 1",
    "K14 = 5", "F2", "N1", "N2", "Selection + 1", "Selection reset", "N3 = 0", "N3", "N4", "Remove N3 and N4", "Remove K18", "K19 and K20 off", "K21 = 7"};
inline constexpr const char* kAnalyticsOffLabel = "Analytics (off in config)";
inline constexpr const char* kStatePrefix = "Gameplay state: ";
inline constexpr const char* kStateNames[] = {"Idle", "Starting", "Playing", "Ending", "Done"};
inline constexpr const char* kToggleALabels[] = {"FA off", "FA on"};
inline constexpr const char* kToggleBLabels[] = {"FB off", "FB on"};
inline constexpr const char* kText1Prefix = "T1: ";
inline constexpr const char* kText1Default = "-";
inline constexpr const char* kNotificationsOn = "Notifications on";
inline constexpr const char* kNotificationsOff = "Notifications off";
inline constexpr const char* kNotificationsMissing = "No notification service";
inline constexpr const char* kFlag2Format = "F2 {0} {1}";
inline constexpr const char* kFlag2Suffix = "";
inline constexpr const char* kSelectionPrefix = "Selection ";
inline constexpr const char* kSelectionMiddle = " N1 ";
inline constexpr const char* kNumber2Start = "N2 ";
inline constexpr const char* kNumber2End = "";
inline constexpr const char* kNumber2Missing = "N2 -";
inline constexpr const char* kSelectionNext = " +1";
inline constexpr const char* kNumber3Prefix = "N3 ";
inline constexpr const char* kNumber4Format = "N4 {0}";
}
} // namespace Manifest
