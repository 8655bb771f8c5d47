#pragma once

namespace Manifest
{
// The part the player switches between two looks.
namespace SwitchPart
{
// Reported once, the first time a player switches one.
inline constexpr const char* kAchievement = "cobblecart.switched";
}

// The dialog that shows a number and the name of a platform.
namespace PlatformCountDialog
{
// Only the text mesh of this object gets the number and the platform.
inline constexpr const char* kCountObject = "CountText";
inline constexpr const char* kCountPlaceholder = "{0}";
inline constexpr const char* kPlatformPlaceholder = "{1}";
// For platform index 1 to 4; the last one for any other index.
inline constexpr const char* kPlatformTexts[] = {"Phone", "Tablet", "Desktop", "Television", "Device"};
}

// Calls that create a record of a type chosen by name and send it on that type's channel.
namespace TypedCalls
{
// The type name that means no type.
inline constexpr const char* kNoType = "(none)";
// Types of the game are registered under this qualification and their own name.
inline constexpr const char* kModule = "Cobblecart";
}
} // namespace Manifest

namespace Manifest
{
// A scene object that has a variant of its own in one language.
namespace LanguageVariants
{
// The scene object the variants replace; every copy keeps the name.
inline constexpr const char* kObject = "LanguageVariant";
inline constexpr const char* kEventLog = "Language changed: ";
inline constexpr const char* kCodeLog = "Language code: ";
} // namespace LanguageVariants

// The popup that tells the player how many levels are open and when the next ones open.
namespace UnlockHint
{
inline constexpr const char* kPrefabResource = "Popups/UnlockHint";
inline constexpr const char* kObjectName = "UnlockHintPopup";
// It stands this far before the tagged camera.
inline constexpr float kDistance = 5.0f;
// A batch of this many levels opens at a time; beyond the next batch the popup keeps its layout.
inline constexpr int kBatch = 10;
// Its named children, switched for the last batch in this order: the six of a further batch
// hidden, the last batch's ribbon shown, the "more to come" note hidden, the trophy and its
// stars shown.
inline constexpr const char* kLayoutChildren[] = {"LockLeft", "LockMiddle", "LockRight", "NextArrow", "Clock", "NextBadge", "LastBatchRibbon", "MoreToCome", "Trophy",
    "TrophyStars"};
inline constexpr bool kLastBatchShown[] = {false, false, false, false, false, false, true, false, true, true};
inline constexpr const char* kMessageChild = "Message";
inline constexpr const char* kLockedNoteChild = "LockedNote";
// Outside the kiosk set-up the store button shows below a taller plate.
inline constexpr const char* kStoreButtonChild = "StoreButton";
inline constexpr const char* kPlateChild = "Plate";
inline constexpr float kStoreButtonAt[3] = {0.0f, -7.5f, -1.0f};
inline constexpr float kTallPlateScale[3] = {1.0f, 1.2f, 1.0f};
inline constexpr float kTallPlateAt[3] = {0.0f, -1.7f, 1.0f};
// The message is a hint when it holds the open count's placeholder.
inline constexpr const char* kLockedPlaceholder = "[locked]";
inline constexpr const char* kOpenPlaceholder = "[open]";
inline constexpr const char* kNextPlaceholder = "[next]";
inline constexpr const char* kMessageText = "[locked][open] levels are open.\nPlay on and level [next] opens!";
inline constexpr const char* kLockedNoteText = "Finish this episode first. ";
// With more than one level to open, the phrases around the number say so.
inline constexpr const char* kSinglePhrase = "level [next]";
inline constexpr const char* kManyPhrase = "levels up to [next]";
inline constexpr const char* kSingleVerb = "opens!";
inline constexpr const char* kManyVerb = "open!";
} // namespace UnlockHint
} // namespace Manifest
