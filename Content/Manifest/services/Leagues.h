/*
 * Supplies the fixed strings and layout numbers of the weekly league: object names, text formats,
 * stored-value keys, tier names and localization pairs. There is no logic here; code that includes
 * it fills each {0} or {1} and looks up objects and values by the resulting strings. The constants
 * come in two blocks that reopen one namespace, so a name must be unique across both. Being inline
 * constexpr, they can be included from many sources without duplicate definitions.
 */
#pragma once

namespace Manifest
{
namespace Leagues
{
// A lookup key, not display text: a value stored under the old spelling is no longer found once
// this changes.
inline constexpr const char* kCurrentLeagueKey = "cobblecart.league.current";
// Filled with a number, 3 gives "Step3"; the scene objects must be named to match exactly.
inline constexpr const char* kStepNameFormat = "Step{0}";
inline constexpr const char* kStepMarker = "Marker";
inline constexpr const char* kStepSecondMarker = "Glow";
inline constexpr const char* kStepEffect = "Effect";
inline constexpr const char* kRowNameFormat = "Row{0}";
// Differs from the key format below only in its capital: 2 gives "Week2" here and "week2" there,
// so the two are not interchangeable.
inline constexpr const char* kHistorySlotFormat = "Week{0}";
inline constexpr const char* kHistoryKeyFormat = "week{0}";
inline constexpr const char* kNameChild = "Name";
inline constexpr const char* kScoreChild = "Score";
inline constexpr const char* kRankChild = "Rank";
// A row's name, from its left edge right of the rank and its digits, narrowed to the room before
// the score (row units).
inline constexpr float kNameLeft = -4.1f;
// With the left edge at -4.1, a name may reach x = 1.3 (-4.1 + 5.4); moving one value shifts that
// limit unless the other follows.
inline constexpr float kNameRoom = 5.4f;
inline constexpr const char* kRewardChild = "Reward";
inline constexpr const char* kTitleChild = "Title";
inline constexpr const char* kYouFormat = "{0}: ";
inline constexpr const char* kYouKey = "You";
inline constexpr const char* kPlaceholder = "-";
inline constexpr const char* kDaysLeftFormat = "{0} days left";
// Takes two values in order, league then week: "Gold" and 12 give "League Gold - week 12".
inline constexpr const char* kTitleFormat = "League {0} - week {1}";
inline constexpr const char* kAdvanceTitle = "New league!";
inline constexpr const char* kResultTitleFormat = "Week {0} is over";
inline constexpr const char* kResultScoreFormat = "Your score: {0}";
inline constexpr const char* kResultRewardFormat = "Your reward: {0} coins";
// Lowest tier first, so the order carries meaning: index 0 is "Bronze" and index 6 "Champion".
inline constexpr const char* kTierNames[7] = {"Bronze", "Silver", "Gold", "Platinum", "Diamond", "Master", "Champion"};
inline constexpr const char* kResultAnimation = "cheer";
// The result dialog's texts, by the names of their objects.
inline constexpr const char* kResultTitleChild = "ResultTitle";
inline constexpr const char* kResultScoreChild = "ResultScore";
inline constexpr const char* kResultRewardChild = "ResultReward";
inline constexpr const char* kPayObjectName = "LeagueRewardSource";
// One key for each place: 1 gives "cobblecart.league.places1".
inline constexpr const char* kPlaceCountFormat = "cobblecart.league.places{0}";
inline constexpr const char* kWeeksPlayedKey = "cobblecart.league.weeks";
inline constexpr const char* kBestRankKey = "cobblecart.league.bestRank";
inline constexpr const char* kPaidWeekKey = "cobblecart.league.paidWeek";
}
} // namespace Manifest

namespace Manifest
{
namespace Leagues
{
// The leaderboard dialog's scene content: the history panel's badges (by number) and own
// numbers, the localized texts (key, English) and the level select's button that opens it.
inline constexpr const char* kPanelBadgePrefix = "RankBadge";
inline constexpr const char* kOwnStatsChild = "OwnStats";
// Its English text is kDaysLeftFormat in the block above, so a translation needs the {0} too.
inline constexpr const char* kDaysLeftKey = "LEAGUE_DAYS_LEFT";
inline constexpr const char* kOfflineKey = "LEAGUE_OFFLINE";
inline constexpr const char* kOfflineText = "The league cannot be reached. Check your connection.";
inline constexpr const char* kLoadingKey = "LEAGUE_LOADING";
inline constexpr const char* kLoadingText = "Loading the league...";
// Paired with kAdvanceTitle above rather than with a text beside it.
inline constexpr const char* kAdvanceKey = "LEAGUE_ADVANCE";
inline constexpr const char* kBackKey = "LEAGUE_BACK";
inline constexpr const char* kBackText = "Back";
inline constexpr const char* kRankLabelKey = "LEAGUE_RANK";
inline constexpr const char* kRankLabelText = "Rank";
inline constexpr const char* kScoreLabelKey = "LEAGUE_SCORE";
inline constexpr const char* kScoreLabelText = "Score";
inline constexpr const char* kRewardLabelKey = "LEAGUE_REWARD";
inline constexpr const char* kRewardLabelText = "Reward";
inline constexpr const char* kWeeksLabelKey = "LEAGUE_WEEKS";
inline constexpr const char* kWeeksLabelText = "Weeks";
inline constexpr const char* kBestLabelKey = "LEAGUE_BEST";
inline constexpr const char* kBestLabelText = "Best";
inline constexpr const char* kMenuButton = "LeagueButton";
inline constexpr const char* kMenuButtonKey = "LEAGUE_BUTTON";
inline constexpr const char* kMenuButtonText = "League";
// Lower right, opposite the back button.
inline constexpr float kMenuButtonAt[2] = {5.4f, -4.6f};
}
} // namespace Manifest
