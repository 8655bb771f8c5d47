/*
 * Supplies the literals from which log lines, event names, parameter keys and stored keys are
 * made; it holds no changing state and runs nothing. Some texts are whole, some are picked from a
 * table by index, and some are a prefix waiting for a variable part. Tables are indexed from zero
 * even where their entries are numbered from one, so service key 9 sits at index 8. Renaming a
 * stored key or an event separates new records from those already written.
 */
#pragma once

namespace Manifest
{
// The analytics reporter's fixed texts: its log file, the settings key of its hour stamp, its
// service keys, event names and parameter keys; and the level's reports.
namespace Analytics
{
inline constexpr const char* kReporterObject = "Analytics";
inline constexpr const char* kLogFile = "analytics.log";
inline constexpr const char* kLogSeparator = " | ";
inline constexpr const char* kLineEnd = "\n";
// Ends in a space, so the text put after it needs none of its own.
inline constexpr const char* kStartTrackingPrefix = "tracking started: ";
inline constexpr const char* kStartTrackingSuffix = "";
inline constexpr const char* kEndTracking = "tracking ended";
inline constexpr const char* kSelectTexts[2] = {"first", "second"};
// Under a changed key, an hour stamp saved earlier is no longer found and reads as missing.
inline constexpr const char* kHourStampKey = "cobblecart.analytics.lastHour";
// The service keys: 1 for the fixed configuration, 2 and 3 by the tenth flag on this platform,
// 4 to 7 and 8 on the second, 9 on the sixth.
inline constexpr const char* kServiceKeys[9] = {"cobble-fixed", "cobble-desk-a", "cobble-desk-b", "cobble-phone-a", "cobble-phone-b", "cobble-phone-c", "cobble-phone-d",
    "cobble-phone-e", "cobble-tv"};
inline constexpr const char* kStartUpEvent = "app_start";
inline constexpr const char* kPlayStartEvent = "play_start";
inline constexpr const char* kPlayStartConfigEvent = "play_start_config";
inline constexpr const char* kFirstStartEvent = "first_start";
inline constexpr const char* kDaysKey = "days";
inline constexpr const char* kConfigKey = "config";
inline constexpr const char* kCounterKey = "count";
// Ascending and without duplicates, but with gaps: 3 is followed by 5, so day 4 has no entry. The
// length is fixed at nine, and a shorter list would be padded with zeros, which adds a day 0.
inline constexpr int kRetentionDays[9] = {1, 2, 3, 5, 7, 14, 21, 30, 60};
// Joined with a day from the table, 7 gives a name beginning retention_day_7.
inline constexpr const char* kRetentionPrefix = "retention_day_";
inline constexpr const char* kRetentionSuffix = "";
// The level's reports: their events and keys.
inline constexpr const char* kLevelKey = "level";
inline constexpr const char* kObjectiveKey = "objectives";
inline constexpr const char* kVariantKey = "variant";
inline constexpr const char* kMergeKey = "merge";
inline constexpr const char* kPartsKey = "parts";
inline constexpr const char* kStatisticKey = "statistic";
inline constexpr const char* kSummaryKey = "summary";
inline constexpr const char* kTimeKey = "time";
inline constexpr const char* kCounterValueKey = "value";
// The milestone and panel pairs below use this same text as a key, so one keyed set of parameters
// cannot hold both values.
inline constexpr const char* kStoredKeyA = "source";
inline constexpr const char* kStoredKeyB = "offer";
inline constexpr const char* kStoredDefault = "none";
// Index 0 is the unfinished state and 1 the finished one, so a bool used as index picks the
// matching text.
inline constexpr const char* kObjectiveTexts[2] = {"open", "completed"};
// The leading plus lets suffixes be appended directly: completed with both becomes
// completed+c1+c2.
inline constexpr const char* kObjectiveSuffixes[2] = {"+c1", "+c2"};
inline constexpr const char* kVariantTexts[2] = {"standard", "alternate"};
inline constexpr const char* kLevelStartEvent = "level_start";
inline constexpr const char* kFirstRunEvent = "level_first_run";
inline constexpr const char* kRunStartEvent = "level_run";
inline constexpr const char* kFirstRunPrefix = "cobblecart.firstRun.";
// The middle word is the mode that was paused and the last word the choice made, hence build twice
// in the next name.
inline constexpr const char* kBuildFromRunPauseEvent = "pause_run_build";
inline constexpr const char* kBuildFromBuildPauseEvent = "pause_build_build";
inline constexpr const char* kQuitFromPauseEvent = "pause_quit";
inline constexpr const char* kPauseWhileBuildingEvent = "pause_building";
inline constexpr const char* kResumeFromPauseEvent = "pause_resume";
inline constexpr const char* kPartCountEvent = "level_parts";
inline constexpr const char* kObjectiveViewEvent = "level_objective_view";
inline constexpr const char* kRunTimeEvent = "level_run_time";
// Names count from 1 but indices from 0: index 2 gives level_stored_3.
inline constexpr const char* kStoredEvents[3] = {"level_stored_1", "level_stored_2", "level_stored_3"};
inline constexpr const char* kCounterEvents[5] = {"level_counter_a", "level_counter_b", "level_counter_c", "level_counter_d", "level_counter_e"};
inline constexpr const char* kFixedEvent = "level_fixed";
// Each row holds a key, then its value. The panel rows below repeat the first four keys, with
// different values for kind and stage.
inline constexpr const char* kMilestoneFixedPairs[5][2] = {{"kind", "milestone"}, {"group", "levels"}, {"stage", "all"}, {"source", "level"}, {"result", "done"}};
inline constexpr const char* kPanelChoiceTexts[4][2] = {{"kind", "panel"}, {"group", "levels"}, {"stage", "choice"}, {"source", "level"}};
inline constexpr const char* kPanelChoiceKey = "answer";
// Behind the marker prefix, the first becomes cobblecart.marked.regular_levels_completed.
inline constexpr const char* kMilestoneMarkers[3] = {"regular_levels_completed", "available_levels_completed", "all_levels_completed"};
inline constexpr const char* kMarkerPrefix = "cobblecart.marked.";
// The level complete screen's events and keys.
inline constexpr const char* kLevelCompleteEvent = "level_complete";
inline constexpr const char* kResultEvent = "level_result";
inline constexpr const char* kButtonEvent = "level_complete_button";
inline constexpr const char* kFollowUpEvent = "level_complete_follow_up";
inline constexpr const char* kCoinsEvent = "level_coins";
inline constexpr const char* kOldStarsKey = "old_stars";
inline constexpr const char* kNewStarsKey = "new_stars";
inline constexpr const char* kButtonKey = "button";
inline constexpr const char* kTotalStarsKey = "total_stars";
inline constexpr const char* kGroupKey = "group";
inline constexpr const char* kRewardKey = "reward";
inline constexpr const char* kTextKey = "text";
inline constexpr const char* kSceneValueKey = "value";
// The stars texts: the initial text, and the marker of each star.
inline constexpr const char* kStarsInitial = "-";
// None of the markers equals the initial dash, so a text without stars stays distinguishable.
inline constexpr const char* kStarMarkers[3] = {"C", "1", "2"};
inline constexpr const char* kNextButtonName = "next";
// The reported word is replay, not retry, so queries on the data must use it.
inline constexpr const char* kRetryButtonName = "replay";
inline constexpr const char* kMenuButtonName = "menu";
inline constexpr const char* kOutroButtonName = "outro";
inline constexpr const char* kMidSceneButtonName = "mid_scene";
inline constexpr const char* kShopButtonName = "shop";
inline constexpr const char* kRateButtonName = "rate";
// Differs from the plain group key, so one event can carry both.
inline constexpr const char* kMilestoneGroupKey = "milestone_group";
inline constexpr const char* kMilestoneRewardKey = "milestone_reward";
}
} // namespace Manifest
