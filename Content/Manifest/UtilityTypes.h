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
} // namespace Manifest
