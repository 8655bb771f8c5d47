#pragma once

#include "Content/Manifest/parts/PartTypes.h"
#include "Content/Manifest/parts/Variants.h"

namespace Manifest
{
// The ids of the achievements the game reports.
namespace Achievements
{
inline constexpr const char* kConnectorDisplay = "cobblecart.connectors";
inline constexpr const char* kPowerBoost = "cobblecart.boost";
inline constexpr const char* kCoreOnConnector = "cobblecart.core_on_connector";
inline constexpr const char* kCaptureZone = "cobblecart.captured";
// Every hidden item found while more than the threshold are held.
inline constexpr const char* kHiddenItems = "cobblecart.hidden_items";
inline constexpr int kHiddenItemsThreshold = 9;
// Every hidden item of a level found in one showing of it.
inline constexpr const char* kAllHiddenItemsFound = "cobblecart.all_items_found";
inline constexpr const char* kUpsideDownWheel = "cobblecart.upside_down_wheel";
// A machine part bumping into a level object that asks for it.
inline constexpr const char* kBump = "cobblecart.bump";
// A finished run continued.
inline constexpr const char* kContinueRun = "cobblecart.continued";
// The balloon pop achievements, each complete once the saved pop count reaches its threshold;
// highest threshold first.
struct PopAchievement
{
    const char* id;
    int threshold;
};
inline constexpr PopAchievement kBalloonPops[] = {{"cobblecart.balloons_50", 50}, {"cobblecart.balloons_10", 10}, {"cobblecart.balloons_1", 1}};
// The same for the count of parts broken loose.
// The machine achievements the level reports: one for the number of parts, then one per marker
// kind for the number of part types carrying it.
inline constexpr PopAchievement kMachineAchievements[] = {{"cobblecart.parts_8", 8}, {"cobblecart.marker_0", 2}, {"cobblecart.marker_1", 2}, {"cobblecart.marker_2", 2},
    {"cobblecart.marker_3", 2}};
// A finished level's machine built only of rotors, its core and parts of type 32 (at least one
// rotor), and one whose core has no part linked to it.
inline constexpr int kRotorMachineTypes[] = {PartTypes::kRotor, PartTypes::kCore, 32};
inline constexpr const char* kRotorMachine = "cobblecart.rotors_only";
inline constexpr const char* kUnlinkedCore = "cobblecart.core_alone";
// The marker kinds, in the order of their achievements: the part tags the variants carry.
inline constexpr const char* kMachineMarkers[] = {Variants::SoundTagA, Variants::SoundTagB, Variants::SoundTagC, Variants::AchievementTag};
// Part variants unlocked: one per category 1, 2 and 3, complete once that many of the category
// are unlocked, and one for unlocking a variant that carries the collector's tag.
inline constexpr PopAchievement kVariantCategoryAchievements[3] = {{"cobblecart.variants_1", 1}, {"cobblecart.variants_2", 1}, {"cobblecart.variants_3", 3}};
inline constexpr const char* kVariantTagAchievement = "cobblecart.variant_collectors_piece";
inline constexpr PopAchievement kPartBreaks[] = {{"cobblecart.breaks_100", 100}, {"cobblecart.breaks_25", 25}, {"cobblecart.breaks_1", 1}};
}
} // namespace Manifest
