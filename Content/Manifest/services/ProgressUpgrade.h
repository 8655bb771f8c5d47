#pragma once

namespace Manifest
{
// The progress store's data upgrade: the data version, the keys of older releases that it
// converts, and the texts of its configuration check.
namespace ProgressUpgrade
{
inline constexpr const char* kVersionKey = "cobblecart.progress.dataVersion";
inline constexpr int kCurrentVersion = 6;
inline constexpr int kFirstVersion = 1;
// Named unlock flags (bool) and named states (int) of the accessors.
inline constexpr const char* kUnlockFlagPrefix = "cobblecart.unlocked.";
inline constexpr const char* kNamedStatePrefix = "cobblecart.state.";
// The first step's keys, each followed by an episode number 1 to 4: the flag it moves an old
// unlock flag to, the named state it reads, the one it sets and the old badge key it deletes.
inline constexpr const char* kEpisodeUnlockedPrefix = "cobblecart.episodeUnlocked.";
inline constexpr const char* kEpisodeSeenName = "episodeSeen.";
inline constexpr const char* kEpisodeShownName = "episodeShown.";
inline constexpr const char* kEpisodeBadgePrefix = "cobblecart.episodeBadge.";
inline constexpr int kFirstStepEpisodes = 4;
// The second step's settings switch, cleared once.
inline constexpr const char* kRatingPromptKey = "cobblecart.settings.ratingPrompt";
// The fourth step's episodes and per-level state indices.
inline constexpr int kStateEpisodes = 6;
inline constexpr int kStateIndices[] = {1, 2};
// The configuration text of the last run, and the creation texts' shared default.
inline constexpr const char* kLastConfigurationKey = "cobblecart.progress.lastConfiguration";
inline constexpr const char* kCreationDefault = "";
// Stores created by a pre-release build start their creation text with this.
inline constexpr const char* kPreReleasePrefix = "0.";
// The two pickup counts and their totals.
inline constexpr const char* kPickupCountKeys[] = {"cobblecart.pickups.first", "cobblecart.pickups.second"};
inline constexpr int kPickupTotals[] = {45, 15};
}
} // namespace Manifest
