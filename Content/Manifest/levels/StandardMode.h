#pragma once

namespace Manifest
{
// The standard game mode's saved keys: the retry hint's global count and per-level key, the
// timed offer's start and count with their data table entries, the random collectibles' flag,
// anchor and saved table, and the level help's flag, seen suffix and achievement.
namespace StandardMode
{
inline constexpr const char* kKeyMiddle = "_standard_";
inline constexpr const char* kAttemptPrefix = "attemptHint";
inline constexpr const char* kLevelPrefix = "levelVisit";
inline constexpr const char* kHintCountKey = "retryHintCount";
inline constexpr const char* kOfferStartKey = "standardOfferStart";
inline constexpr const char* kOfferShownKey = "standardOfferShown";
inline constexpr const char* kDataTable = "standardMode";
inline constexpr const char* kOfferLimitEntry = "offerLimit";
inline constexpr const char* kOfferSecondsEntry = "offerSeconds";
inline constexpr const char* kCollectiblesFlagKey = "randomCollectibles";
inline constexpr const char* kCollectibleAnchor = "CollectibleAnchor";
inline constexpr const char* kPlacementSuffix = "_collectiblePlaces";
inline constexpr const char* kPairSeparator = "=";
inline constexpr const char* kListSeparator = ";";
inline constexpr const char* kHelpFlagKey = "levelHelpOn";
inline constexpr const char* kHelpSeenSuffix = "_helpSeen";
inline constexpr const char* kHelpAchievement = "blueprintShown";
}
} // namespace Manifest
