/*
 * Holds the fixed texts of the leagues: names of child objects, wording shown to the player and
 * dotted keys under "cobblecart.league". Texts with {0} or {1} are patterns whose marks must be
 * replaced by values before use. The other texts are complete as they stand.
 */
#pragma once

namespace Manifest
{
namespace Leagues
{
inline constexpr const char* kCurrentLeagueKey = "cobblecart.league.current";
inline constexpr const char* kStepNameFormat = "Step{0}";
inline constexpr const char* kStepMarker = "Marker";
inline constexpr const char* kStepSecondMarker = "Glow";
inline constexpr const char* kStepEffect = "Effect";
inline constexpr const char* kRowNameFormat = "Row{0}";
// Differs from the history key only by its capital: 3 gives "Week3" here and "week3" there, so the
// two are not interchangeable.
inline constexpr const char* kHistorySlotFormat = "Week{0}";
inline constexpr const char* kHistoryKeyFormat = "week{0}";
inline constexpr const char* kNameChild = "Name";
inline constexpr const char* kScoreChild = "Score";
inline constexpr const char* kRankChild = "Rank";
inline constexpr const char* kRewardChild = "Reward";
inline constexpr const char* kTitleChild = "Title";
inline constexpr const char* kYouFormat = "{0}: ";
inline constexpr const char* kYouKey = "You";
inline constexpr const char* kPlaceholder = "-";
inline constexpr const char* kDaysLeftFormat = "{0} days left";
// Takes two values in this order: 2 and 5 give "League 2 - week 5".
inline constexpr const char* kTitleFormat = "League {0} - week {1}";
inline constexpr const char* kAdvanceTitle = "New league!";
inline constexpr const char* kResultTitleFormat = "Week {0} is over";
inline constexpr const char* kResultScoreFormat = "Your score: {0}";
inline constexpr const char* kResultRewardFormat = "Your reward: {0} coins";
// Lowest tier first, at indexes 0 to 6: index 2 is "Gold", and 7 would read past the end.
inline constexpr const char* kTierNames[7] = {"Bronze", "Silver", "Gold", "Platinum", "Diamond", "Master", "Champion"};
inline constexpr const char* kResultAnimation = "cheer";
// The result dialog's texts, by the names of their objects.
inline constexpr const char* kResultTitleChild = "ResultTitle";
inline constexpr const char* kResultScoreChild = "ResultScore";
inline constexpr const char* kResultRewardChild = "ResultReward";
inline constexpr const char* kPayObjectName = "LeagueRewardSource";
// Each number makes its own key: 1 gives "cobblecart.league.places1".
inline constexpr const char* kPlaceCountFormat = "cobblecart.league.places{0}";
inline constexpr const char* kWeeksPlayedKey = "cobblecart.league.weeks";
inline constexpr const char* kBestRankKey = "cobblecart.league.bestRank";
inline constexpr const char* kPaidWeekKey = "cobblecart.league.paidWeek";
}
} // namespace Manifest
