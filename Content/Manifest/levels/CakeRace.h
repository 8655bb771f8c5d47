#pragma once

namespace Manifest
{
// The cake race's record text: its JSON member names, the words of the featured-part flag, the
// display name of a record without a player and the marker of a player identifier's suffix, and
// the data table entry of the featured part's score multiplier.
namespace CakeRace
{
inline constexpr const char* kTrackMember = "track";
inline constexpr const char* kPlayerMember = "player";
inline constexpr const char* kLevelMember = "level";
inline constexpr const char* kFeaturedMember = "featured";
inline constexpr const char* kEntriesMember = "entries";
inline constexpr const char* kFeaturedYes = "1";
inline constexpr const char* kFeaturedNo = "0";
inline constexpr const char* kNoPlayerName = "Player";
inline constexpr const char* kPlayerSuffixMarker = "|";
inline constexpr const char* kScoreTable = "cakeRace";
inline constexpr const char* kFeaturedMultiplierKey = "featuredPartMultiplier";
// A track's key: "{episode}-{level}_{index}_race" or "{name}_{index}_race"; a key must hold both
// marks.
inline constexpr const char* kKeyMark = "_";
inline constexpr const char* kKeySuffix = "race";
// The race mode's stored values: the best record of each of the seven rotation slots, the win
// and loss counters (in all, and per season after the season text), the reward list of the
// data table, and the name of a cake.
inline constexpr const char* kBestRecordFormat = "cobblecart.race.best.{0}";
// The per-level keys of the race's return prompts (the objective hint, the daily prompt), and
// the daily prompt's show count and last time (seconds since 1970, as text).
inline constexpr const char* kTrackKeyAFormat = "cobblecart.race.hint.{0}";
inline constexpr const char* kTrackKeyBFormat = "cobblecart.race.daily.{0}";
inline constexpr const char* kDailyPromptShowsKey = "cobblecart.race.dailyShows";
inline constexpr const char* kDailyPromptTimeKey = "cobblecart.race.dailyTime";
inline constexpr int kDailyPromptFreeShows = 3;
inline constexpr long kDailyPromptMinutes = 1440;
inline constexpr const char* kTotalWinsKey = "cobblecart.race.wins";
inline constexpr const char* kTotalLossesKey = "cobblecart.race.losses";
inline constexpr const char* kSeasonWinsFormat = "cobblecart.race.wins.{0}";
inline constexpr const char* kSeasonLossesFormat = "cobblecart.race.losses.{0}";
inline constexpr const char* kRewardListKey = "rewardKinds";
inline constexpr const char* kCakeNameFormat = "Cake{0}";
inline constexpr const char* kRaceEvent = "cake_race_result";
inline constexpr const char* kWonWord = "won";
inline constexpr const char* kLostWord = "lost";
inline constexpr int kRotationSlots = 7;
// The backend's user-data key of the season's featured-part seed.
inline constexpr const char* kFeaturedSeedKey = "featuredPartSeed";
// The lobby's rotation: the data table of track lists (key: rotation index, value: the track
// identifiers joined by ','), the season counter and the stored league.
inline constexpr const char* kRotationTable = "cakeRaceRotation";
inline constexpr const char* kSeasonTextFormat = "{0}-{1}";
inline constexpr const char* kSeasonIdKey = "cobblecart.race.season";
inline constexpr const char* kLeagueKey = "cobblecart.race.league";
inline constexpr const char* kLeagueChangedKey = "cobblecart.race.leagueChanged";
inline constexpr const char* kBestRankKey = "cobblecart.race.bestRank";
inline constexpr const char* kRankCountFormat = "cobblecart.race.rank{0}";
inline constexpr const char* kCoinsWonKey = "cobblecart.race.coinsWon";
// The analytics place of the coins a season's rank paid.
inline constexpr const char* kSeasonRewardPlace = "cakeRaceSeasonReward";
inline constexpr const char* kFirstVisitKey = "cobblecart.race.firstVisit";
// The lobby's visits: the last one's time, the count of visits more than 12 hours apart, the
// once-per-install flag of the first visit's event, and the events' names.
inline constexpr const char* kLastVisitKey = "cobblecart.race.lastVisit";
inline constexpr const char* kVisitCountKey = "cobblecart.race.visits";
inline constexpr const char* kFirstLobbyEventKey = "cobblecart.race.firstLobbyEvent";
inline constexpr const char* kFirstLobbyEvent = "cake_race_first_lobby";
inline constexpr const char* kLobbyVisitEvent = "cake_race_lobby_visit";
inline constexpr int kVisitGapHours = 12;
// The data table's lobby entries: the rotation's offset in the race table, the league level
// thresholds, the league bonus percents and crate kinds (keyed by league), and the coins of the
// ranks (keyed by the last rank each pays).
inline constexpr const char* kRotationOffsetKey = "rotationOffset";
inline constexpr const char* kLeagueThresholdTable = "cakeRaceLeagueLevels";
inline constexpr const char* kLeagueBonusTable = "cakeRaceLeagueBonus";
inline constexpr const char* kCrateTable = "cakeRaceCrates";
inline constexpr const char* kRankRewardTable = "cakeRaceRankCoins";
// The built-in opponent's identifier, and the days-left and race-number patterns.
inline constexpr const char* kBuiltInOpponentId = "Cobble|track";
inline constexpr const char* kDaysLeftFormat = "{0} days left";
inline constexpr const char* kRaceNumberFormat = "Race {0}";
// The localization keys of those two patterns (the texts above are their English entries).
inline constexpr const char* kDaysLeftKey = "CAKE_RACE_DAYS_LEFT";
inline constexpr const char* kRaceNumberKey = "CAKE_RACE_NUMBER";
// Where a count dialog's message takes its number.
inline constexpr const char* kCountPlaceholder = "{0}";
// The cake a track places: its prefab among the resources.
inline constexpr const char* kCakePrefab = "RaceCake";
inline constexpr const char* kCakeResource = "Race/Cake";
inline constexpr float kCakeRadius = 0.45f;
// The shipped track: the first level's ground raced as a custom level, two cakes on the solved
// machine's way, and the record raced without an opponent from the backend.
inline constexpr const char* kTrackSetName = "CakeRaceTracks";
inline constexpr const char* kShippedTrackLevel = "Meadow";
inline constexpr const char* kShippedTrackTitle = "Meadow Dash";
inline constexpr const char* kShippedTrackId = "meadow-dash";
inline constexpr int kShippedTrackTimeLimit = 30;
inline constexpr const char* kShippedTrackRecord =
    "{\"track\":\"meadow-dash\",\"player\":\"Cobble|track\",\"level\":\"1\",\"featured\":\"0\",\"entries\":{\"0\":\"1500\"}}";
// The shipped rotation: the seven tracks of the data table's first list, all raced on the
// shipped track's level, each with its cakes on the solved machine's way (x, y; at most three)
// and its own record, which a race without an opponent from the backend is raced against.
struct ShippedTrack
{
    const char* id;
    int timeLimit;
    int cakeCount;
    float cakes[3][2];
    const char* record;
};
inline constexpr ShippedTrack kShippedTracks[kRotationSlots] = {
    {kShippedTrackId, kShippedTrackTimeLimit, 2, {{4.0f, 1.0f}, {9.0f, 1.0f}}, kShippedTrackRecord},
    {"meadow-hop", 30, 2, {{5.0f, 1.0f}, {8.0f, 1.0f}},
        "{\"track\":\"meadow-hop\",\"player\":\"Cobble|track\",\"level\":\"1\",\"featured\":\"0\",\"entries\":{\"0\":\"1600\"}}"},
    {"meadow-trail", 30, 3, {{4.0f, 1.0f}, {6.0f, 1.0f}, {8.0f, 1.0f}},
        "{\"track\":\"meadow-trail\",\"player\":\"Cobble|track\",\"level\":\"1\",\"featured\":\"0\",\"entries\":{\"0\":\"1700\",\"1\":\"1200\"}}"},
    {"meadow-step", 25, 1, {{6.0f, 1.0f}},
        "{\"track\":\"meadow-step\",\"player\":\"Cobble|track\",\"level\":\"1\",\"featured\":\"0\",\"entries\":{\"0\":\"1000\"}}"},
    {"meadow-ramble", 30, 2, {{3.5f, 1.0f}, {7.0f, 1.0f}},
        "{\"track\":\"meadow-ramble\",\"player\":\"Cobble|track\",\"level\":\"1\",\"featured\":\"0\",\"entries\":{\"0\":\"1800\"}}"},
    {"meadow-rush", 30, 3, {{5.0f, 1.0f}, {7.0f, 1.0f}, {9.0f, 1.0f}},
        "{\"track\":\"meadow-rush\",\"player\":\"Cobble|track\",\"level\":\"1\",\"featured\":\"0\",\"entries\":{\"0\":\"1500\",\"1\":\"1000\"}}"},
    {"meadow-finale", 30, 3, {{4.0f, 1.0f}, {6.5f, 1.0f}, {9.0f, 1.0f}},
        "{\"track\":\"meadow-finale\",\"player\":\"Cobble|track\",\"level\":\"1\",\"featured\":\"0\",\"entries\":{\"0\":\"1700\",\"1\":\"1300\",\"2\":\"600\"}}"},
};
// The lobby in the main menu: its panel, the main panel's button that opens it, the lobby's
// texts, its play button (the caption while the backend's season answers, and without one) and
// the markers of the six leagues.
inline constexpr const char* kLobbyPanel = "RacePanel";
inline constexpr const char* kLobbyTitle = "Cake Race";
inline constexpr const char* kLobbyButton = "RaceButton";
inline constexpr const char* kLobbyButtonText = "Cake Race";
inline constexpr float kLobbyButtonAt[2] = {0.0f, -4.6f};
inline constexpr const char* kLobbyPlayButton = "RacePlayButton";
inline constexpr const char* kLobbyPlayText = "Race!";
inline constexpr const char* kLobbyOfflineText = "Race offline";
// The caption while the race table's feature switch is on.
inline constexpr const char* kLobbyFeatureText = "Race now";
// The race table's switches of the lobby: the feature entry (a flag: the play button is shown
// with its caption and nothing is asked of the backend), and the play button's entry, whose
// closed word hides the button.
inline constexpr const char* kFeatureKey = "lobbyFeature";
inline constexpr const char* kPlayButtonKey = "lobbyPlayButton";
inline constexpr const char* kPlayButtonClosedWord = "closed";
inline constexpr const char* kLobbyDaysLeft = "DaysLeft";
// Where the lobby's texts and buttons stand: the days left end at the plate's right (they are
// anchored there), the notes above the play button stay clear of it and the back button under it.
inline constexpr float kLobbyDaysLeftAt[2] = {4.2f, 2.0f};
inline constexpr float kLobbyPlayY = -1.4f;
inline constexpr float kLobbyBackY = -3.1f;
inline constexpr const char* kLobbyRaceNumber = "RaceNumber";
inline constexpr const char* kLeagueMarkerFormat = "League{0}";
inline constexpr const char* kLeagueMarkerText = "League {0}";
// The lobby's weekly notification: its kind, the localization keys of its title and body and
// their English entries; the flag of the lobby's first visit.
inline constexpr int kWeeklyNotificationKind = 6;
inline constexpr const char* kWeeklyNotificationTitleKey = "CAKE_RACE_SEASON_END_TITLE";
inline constexpr const char* kWeeklyNotificationBodyKey = "CAKE_RACE_SEASON_END_BODY";
inline constexpr const char* kWeeklyNotificationTitle = "The cake race season ends today";
inline constexpr const char* kWeeklyNotificationBody = "Race the week's tracks once more before the leagues are decided!";
inline constexpr const char* kVisitedKey = "cobblecart.race.visited";
// The lobby's first visit: the intro card's stored flag, its name and text, and how far before
// the camera it stands.
inline constexpr const char* kIntroShownKey = "cobblecart.race.introShown";
inline constexpr const char* kIntroObject = "RaceIntro";
inline constexpr const char* kIntroText = "Race this week's tracks and take every cake before the clock runs out!";
inline constexpr float kIntroDistance = 5.0f;
// The lobby's dialogs: their text and the button that closes them.
inline constexpr const char* kDialogText = "Text";
inline constexpr const char* kDialogButton = "OkButton";
inline constexpr const char* kDialogButtonText = "OK";
// The lobby's two notes: the newcomer's (until the third win) and the leagues' (until the first
// league change has been shown), with the flag that hides the second for good.
inline constexpr const char* kNewcomerNote = "NewcomerNote";
inline constexpr const char* kNewcomerNoteText = "Win 3 races to join a league";
inline constexpr const char* kLeagueNote = "LeagueNote";
inline constexpr const char* kLeagueNoteText = "Win races to climb the leagues";
inline constexpr const char* kLeagueNoteHiddenKey = "cobblecart.race.leagueNoteHidden";
// The league popup: its name and text, shown 15 units back and one down from the origin.
inline constexpr const char* kLeaguePopup = "RaceLeaguePopup";
inline constexpr const char* kLeaguePopupFormat = "Welcome to league {0}!";
// The season's reward dialog (rank and coins) and the crate dialog that follows it for a crate.
inline constexpr const char* kRewardDialog = "RaceRewardDialog";
inline constexpr const char* kRewardTextFormat = "Rank {0} last season: {1} coins!";
inline constexpr const char* kCrateDialog = "RaceCrateDialog";
inline constexpr const char* kCrateTextFormat = "Rank {0} earns you a crate!";
// The race number of a season: the stored key's prefix, and the name of the first league value
// (the board of the wins) among the backend's named values.
inline constexpr const char* kRaceNumberKeyPrefix = "cobblecart.race.number.";
inline constexpr const char* kWinsValueName = "wins";
// The offline answers' store: the backend's user data, and the scores sent to each league's
// board (league 0 counts the wins, the others keep the last total of the bests).
inline constexpr const char* kOfflineUserDataFormat = "cobblecart.race.offline.data.{0}";
inline constexpr const char* kOfflineScoreFormat = "cobblecart.race.offline.score.{0}";
// A named track is raced on the level its name keys: a name with the first prefix is the key of
// a custom level, one with the second the key of a sequence level (both kinds of key start with
// two characters of their own).
inline constexpr const char* kCustomTrackPrefix = "r_";
inline constexpr const char* kSequenceTrackPrefix = "q_";
// The in-race display: the clock's pattern (minutes, seconds, hundredths), the score's, the
// badges' names (signed in, signed out, offline, and an empty name) and their stars' children.
inline constexpr const char* kClockFormat = "%d:%02d.%02d";
inline constexpr const char* kScoreFormat = "%d";
inline constexpr const char* kSignedOutName = "You";
inline constexpr const char* kOfflineName = "Player";
inline constexpr const char* kEmptyBadgeName = "-";
inline constexpr const char* kStarNameFormat = "Star{0}";
inline constexpr int kStarCount = 5;
}
} // namespace Manifest
