#pragma once

namespace Manifest
{
// The heads-up slot strip pinned to the top of the view: two groups of elements, the messages
// its elements receive when they slide in or out and switch on or off, and its four slots.
namespace SlotPanel
{
inline constexpr const char* kPrefab = "SlotPanel";
inline constexpr const char* kLeftGroup = "LeftSlots";
inline constexpr const char* kRightGroup = "RightSlots";
inline constexpr const char* kShownMessage = "OnSlotShown";
inline constexpr const char* kTuckedMessage = "OnSlotTucked";
inline constexpr const char* kActiveMessage = "OnSlotActive";
inline constexpr const char* kInactiveMessage = "OnSlotInactive";
// The currency counter's pop: "Visual/Sparkle" under the coin slot.
inline constexpr const char* kSparkle = "Sparkle";
inline constexpr const char* kSlotNames[4] = {"CoinSlot", "StarSlot", "ExperienceSlot", "HelpSlot"};
// The conditions the help slot follows: shown while a level runs and no dialog is open.
inline constexpr int kLevelRunningCondition = 1;
inline constexpr int kDialogOpenCondition = 2;
}
}
