#pragma once

namespace Manifest
{
// The cake race's display under the level camera's upper edge, switched off outside a race: the
// clock over its shadow, the player's badge on the left and the opponent's on the right (a
// plate with name, level and score, and five stars that pop in, twinkle and jump when a cake is
// taken), and a cake-shaped character beside the opponent whose mood follows the race.
namespace RaceHud
{
inline constexpr const char* kObject = "CakeRaceHud";
inline constexpr float kAt[2] = {0.0f, 4.9f};
// After the level manager's, whose start makes the game mode.
inline constexpr int kExecutionOrder = 100;
inline constexpr const char* kClock = "RaceClock";
inline constexpr const char* kClockShadow = "RaceClockShadow";
inline constexpr float kClockSize = 0.13f;
inline constexpr float kShadowOffset = 0.04f;
inline constexpr const char* kBadges[2] = {"PlayerBadge", "OpponentBadge"};
inline constexpr float kBadgeX = 4.3f;
inline constexpr float kBadgeSize[2] = {3.6f, 1.5f};
inline constexpr float kStarSize = 0.42f;
inline constexpr float kStarGap = 0.5f;
inline constexpr const char* kAppearClip = "star_appear";
inline constexpr const char* kIdleClip = "star_idle";
inline constexpr const char* kCollectClip = "star_collect";
inline constexpr float kAppearLength = 0.4f;
inline constexpr float kIdleLength = 1.6f;
inline constexpr float kCollectLength = 0.5f;
inline constexpr const char* kCharacter = "RaceCharacter";
// Inside the screen at 4:3 too.
inline constexpr float kCharacterAt[2] = {7.0f, -1.6f};
inline constexpr float kCharacterSize = 1.6f;
// The character's moods by number: the start, its idle, half time, the last seconds and the
// result.
inline constexpr const char* kMoodClips[5] = {"race_start", "race_idle", "race_half", "race_hurry", "race_result"};
inline constexpr float kMoodLengths[5] = {0.8f, 1.4f, 0.9f, 0.45f, 1.0f};
// The race's results, switched on under the level camera once the race is over: a plate that
// slides up with the two scores and names under the title, and a button that leads on.
inline constexpr const char* kResults = "CakeRaceResults";
inline constexpr const char* kResultsPanel = "ResultsPanel";
inline constexpr float kResultsSize[2] = {7.0f, 4.2f};
inline constexpr const char* kResultsTitle = "ResultsTitle";
inline constexpr const char* kResultsNames[2] = {"PlayerName", "OpponentName"};
inline constexpr const char* kResultsScores[2] = {"PlayerScore", "OpponentScore"};
inline constexpr const char* kResultsLost = "ResultsLost";
inline constexpr const char* kWinTitle = "You won the race!";
inline constexpr const char* kLossTitle = "You lost the race";
// The results' characters (the host, the opponent's cake and the player's cake) and the crowd
// that cheers a win, each a skeleton of scale clips on a picture.
inline constexpr const char* kResultsCharacters[3] = {"ResultsPlayerCake", "ResultsHost", "ResultsOpponentCake"};
inline constexpr const char* kResultsCrowd = "ResultsCrowd";
inline constexpr const char* kResultsBanner = "ResultsBanner";
inline constexpr const char* kHostClips[6] = {"host_intro", "host_idle", "host_cheer", "host_sigh", "host_happy", "host_sad"};
inline constexpr const char* kPlayerClips[2] = {"player_win", "player_loss"};
inline constexpr const char* kOpponentClips[2] = {"opponent_win", "opponent_loss"};
inline constexpr const char* kCrowdClip = "crowd_cheer";
// The names of the events keyed in the characters' clips, by the sound or burst they make:
// seven sounds, the first cheer, a random cheer and the bursts at a third and two thirds along
// the camera's lower edge.
inline constexpr const char* kResultEvents[11] = {"hop", "land", "clap", "squeak", "sigh", "blink", "tada", "cheer", "crowd", "burst_left", "burst_right"};
// A finished animation whose name starts with this is not the third character's reaction.
inline constexpr const char* kReactionIgnoredPrefix = "idle";
inline constexpr const char* kEffectSortingLayer = "Default";
// The won crate, by reward kind, on the panel's right.
inline constexpr const char* kResultsCrate = "ResultsCrate";
inline constexpr int kCrateKinds = 4;
inline constexpr const char* kBalanceMarker = "ResultsBalance";
inline constexpr const char* kBalanceAnchors[2] = {"BalancePlayerEnd", "BalanceOpponentEnd"};
inline constexpr float kBalanceHalfWidth = 2.4f;
inline constexpr const char* kResultsContinue = "ResultsContinue";
inline constexpr float kContinueSize = 1.0f;
inline constexpr float kContinueAnchorY = -0.45f;
inline constexpr unsigned char kTextColour[4] = {255, 252, 240, 255};
inline constexpr unsigned char kShadowColour[4] = {40, 30, 24, 210};
}
} // namespace Manifest
