#pragma once

namespace Manifest
{
// Part collectibles: the prefab the levels place (standing for the motor wheel), its saved keys,
// the game-data entry of its reward, the display copy's names and the reward effect among the
// resources. Ids follow the coins' markers.
namespace PartCollectibles
{
inline constexpr const char* kPrefab = "PartCollectiblePrefab";
inline constexpr const char* UnlockKeyPrefix = "cobblecart.partUnlockSeen.";
inline constexpr const char* DisplayHolderName = "PartDisplay_";
inline constexpr const char* DisplayCopyName = "DisplayCopy";
// The clip the display copy pops up with, and its seconds.
inline constexpr const char* kDisplayClip = "PartReveal";
inline constexpr float kDisplayClipLength = 0.4f;
// The key of an earlier release's collected mark, and the one kept now.
inline constexpr const char* CollectedKeyOld = "cobblecart.partCollected.";
inline constexpr const char* CollectedKeyNew = "cobblecart.partCollectedInScene.";
inline constexpr const char* kPartValueKeyPrefix = "cobblecart.partValue.";
inline constexpr const char* kKeySeparator = ".";
inline constexpr const char* RewardTableKey = "collectibles";
inline constexpr const char* RewardEntryKey = "partReward";
inline constexpr const char* RewardAnalyticsEvent = "part_collectible_reward";
inline constexpr int kExperienceSource = 7;
inline constexpr int kUnlockAnnouncementCode = 26;
// What the objective view shows of a part's first unlock: the bubble's picture, larger.
inline constexpr const char* kUnlockPresentation = "PartUnlockCard";
inline constexpr float kUnlockPresentationSize = 2.4f;
// The bubble's own effect where it is taken, a particle prefab of Particles.
inline constexpr const char* kTakenEffect = "PartBubbleBurst";
// The bubble the first level places, its name its id under the collectibles' group: at the
// height of the machine's middle row, between its start and the level's pickup, where the
// machine of the stored solution drives through it.
inline constexpr const char* kFirstLevelBubble = "MeadowGearBubble";
inline constexpr float kFirstLevelBubblePosition[] = {4.5f, 1.5f, 0.0f};
}
} // namespace Manifest
