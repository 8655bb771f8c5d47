#pragma once

namespace Manifest
{
// The boot's update gate: the marker of the system's version in the operating-system text, the
// default for its missing parts, the date prompt's store keys and the update notice's objects
// and texts.
namespace Boot
{
// The boot loader: its two log lines, the start screen's resource path format, its four names,
// the two configuration texts and the language it tells apart, and the logs of the choice.
inline constexpr const char* kLoaderWaitLog = "Boot loader waiting since start-up: ";
inline constexpr const char* kLoaderPlaceLog = "Boot loader placing the first objects at: ";
inline constexpr const char* kStartScreenFormat = "Boot/StartScreen/%s";
inline constexpr const char* kStartScreenNames[4] = {"Regional", "Wide", "Touch", "Standard"};
inline constexpr const char* kStartScreenTexts[2] = {"regional", "regional-test"};
inline constexpr const char* kStartScreenLanguage = "zh";
inline constexpr const char* kStartScreenLogs[4] = {"Start screen: regional build in its language", "Start screen: regional build in another language",
    "Start screen: the regional one", "Start screen: the wide one"};
inline constexpr const char* kStartScreenKey = "DAILY_LOADING_3";
inline constexpr const char* kLoaderObject = "BootLoader";
inline constexpr const char* kLoaderEmblem = "BootEmblem";
// The persistent object the native side addresses its text messages to.
inline constexpr const char* kNativeBridgeObject = "NativeMessageBridge";
inline constexpr const char* kOsMarker = "OS";
inline constexpr const char* kOsMissingPart = "0";
inline constexpr const char* kPromptStateKey = "cobblecart.update.prompt";
inline constexpr const char* kPromptDateKey = "cobblecart.update.promptDate";
inline constexpr const char* kNotice = "UpdateNotice";
inline constexpr const char* kNoticeTitle = "NoticeTitle";
inline constexpr const char* kNoticeMessage = "NoticeMessage";
inline constexpr const char* kNoticeContinue = "NoticeContinue";
inline constexpr const char* kNoticeTitleText = "Update";
inline constexpr const char* kNoticeContinueText = "Later";
// By state: an optional update, a required one within its grace, a required one past it.
inline constexpr const char* kNoticeMessages[3] = {"A new version is available.", "Please update soon:\nthis version stops in {0} h.",
    "This version is no longer supported.\nPlease update to continue."};
inline constexpr const char* kTimeoutLog = "UpdateGate: no answer within 30 s";
}
} // namespace Manifest
