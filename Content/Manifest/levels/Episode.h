#pragma once

namespace Manifest
{
namespace Episode
{
// The level catalogue on the level flow object, the one episode and its levels: every level is
// built in the shared level scene from its record.
inline constexpr const char* kCatalogName = "LevelCatalog";
// The object under the flow object that carries the catalogue's level catalogue.
inline constexpr const char* kLevelCatalogueObject = "LevelCatalogue";
inline constexpr const char* kEpisodeName = "Meadowlands";
// The episode's achievements: its last level finished, every level with three stars, every bonus
// level with three stars.
inline constexpr const char* kLastLevelAchievement = "cobblecart.meadowlands_done";
inline constexpr const char* kThreeStarsAchievement = "cobblecart.meadowlands_stars";
inline constexpr const char* kBonusStarsAchievement = "cobblecart.meadowlands_bonus_stars";
inline constexpr const char* kSelectionScene = "LevelSelect";
// The reward revealed once every level of the episode holds three stars, and the selection scene
// of the game's final episode, which has a reward of its own (none in this game).
inline constexpr const char* kRewardRevealRoot = "RewardReveal";
inline constexpr const char* kEpisodeRewardModel = "EpisodeTrophy";
inline constexpr const char* kFinalRewardScene = "FinalSelect";
// The hidden items found in the level, between the stars' count and the coins on the result
// panel's bottom row.
inline constexpr const char* kFoundItemsView = "FoundItems";
inline constexpr const char* kFoundItemsLabel = "FoundItemsLabel";
inline constexpr const char* kFoundItemsShadow = "FoundItemsShadow";
inline constexpr const char* kFoundItemsPrefix = "Found: ";
inline constexpr float kFoundItemsAt[2] = {0.0f, -1.7f};
// The loading screen and the level complete screen, objects of the level scene.
inline constexpr const char* kLoadingScreen = "LoadingScreen";
inline constexpr const char* kCompleteScreen = "LevelComplete";
// The complete screen's children: three stars, the panels, and the label hooks where the
// texts go (each holds its value; the text renderer fills them).
inline constexpr const char* kStarNames[] = {"StarComplete", "StarPickup", "StarTime"};
// Each star's clip on its own animation as its effect starts, the sparkles under it, and the
// scene object the star effects shake (the result panel's plate, below).
inline constexpr const char* kStarClips[3] = {"StarPopComplete", "StarPopPickup", "StarPopTime"};
inline constexpr const char* kStarSparkles = "StarSparkles";
// Each star's objective display behind it: a medal plate with its touch area, and the coins it
// pays (a coin and the amount) below the star.
inline constexpr const char* kObjectiveViewNames[3] = {"ViewComplete", "ViewPickup", "ViewTime"};
inline constexpr const char* kViewReward = "ViewReward";
inline constexpr const char* kViewCoin = "ViewCoin";
inline constexpr const char* kViewRewardLabel = "ViewRewardLabel";
// The coin doubler's offer beside the button row (shown while its video is ready) and its
// label's text.
inline constexpr const char* kDoublerButton = "DoublerButton";
inline constexpr const char* kDoublerLabel = "DoublerLabel";
inline constexpr const char* kDoublerOfferText = "2x";
inline constexpr float kDoublerButtonOffset[2] = {3.55f, 1.35f};
// The offer's animated children under it: a halo that breathes and a glint that bobs, each with
// its looping clip.
inline constexpr const char* kDoublerHalo = "DoublerHalo";
inline constexpr const char* kDoublerGlint = "DoublerGlint";
inline constexpr const char* kDoublerHaloClip = "DoublerHaloBreathe";
inline constexpr const char* kDoublerGlintClip = "DoublerGlintBob";
// The share and rating buttons, at the other upper corner of the button row; one of the two shows.
inline constexpr const char* kShareButton = "ShareButton";
inline constexpr const char* kRateButton = "RateButton";
inline constexpr float kShareButtonOffset[2] = {-3.55f, 1.35f};
inline constexpr const char* kResultPanel = "ResultPanel";
inline constexpr const char* kRecordPanel = "RecordPanel";
inline constexpr const char* kButtonsPanel = "ButtonsPanel";
inline constexpr const char* kNextButton = "NextButton";
// The buttons' places on their panel, which rests 3.5 below the screen's centre.
inline constexpr float kNextButtonOffset[] = {2.4f, 0.0f};
inline constexpr float kRetryButtonOffset[] = {0.0f, 0.0f};
inline constexpr float kButtonsPanelOffset = -3.5f;
inline constexpr const char* kRetryButton = "RetryButton";
inline constexpr const char* kCoinsLabel = "CoinsLabel";
inline constexpr const char* kTimeLabel = "TimeLabel";
// The time display's shadow, a dark copy of the run time just below and right of it.
inline constexpr const char* kTimeShadow = "TimeShadow";
inline constexpr const char* kBestTimeLabel = "BestTimeLabel";
inline constexpr const char* kNewRecordBadge = "NewRecord";
// The menu button, beside the other two, and the labels of the screen: the title and the stars
// on the result panel, and each button's name under it.
inline constexpr const char* kMenuButton = "MenuButton";
// The button row's follow-up entries by position: the next level, a cutscene, the next sequence
// level, the episode's end; only the next level's is drawn in this game.
inline constexpr const char* kNextEntries[4] = {"NextButton", "CutsceneButton", "SequenceButton", "EpisodeEndButton"};
// The cutscene entry's handlers on the screen, and the flag a cutscene offered there sets.
inline constexpr const char* kOutroHandler = "PlayOutro";
inline constexpr const char* kMidSceneHandler = "PlayMidScene";
inline constexpr const char* kCutsceneSeenSuffix = ".offered";
inline constexpr float kMenuButtonOffset[] = {-2.4f, 0.0f};
inline constexpr const char* kResultPlate = "ResultPlate";
inline constexpr const char* kShakeTarget = kResultPlate;
inline constexpr const char* kRecordPlate = "RecordPlate";
inline constexpr const char* kButtonsPlate = "ButtonsPlate";
// Places on the screen: the stars (relative to the screen, whose result panel rests 1.5 above
// its centre), and the labels relative to their panels; the button names below the buttons.
inline constexpr float kStarX[3] = {-1.6f, 0.0f, 1.6f};
inline constexpr float kStarY = 1.55f;
// The result panel's plate, taller than its stars by a row above (the title) and two below (each
// star's coins, then the stars' count and the coins earned).
inline constexpr float kResultPlateHeight = 5.0f;
inline constexpr float kTitleLabelAt[2] = {0.0f, 1.6f};
inline constexpr float kStarsLabelAt[2] = {-2.5f, -1.7f};
inline constexpr float kCoinsLabelAt[2] = {2.5f, -1.7f};
// Each star's coins below its medal, from the medal's middle before its scale.
inline constexpr float kViewRewardDrop = -0.77f;
inline constexpr float kTimeLabelAt[2] = {-1.4f, 0.0f};
inline constexpr float kBestTimeLabelAt[2] = {1.4f, 0.0f};
inline constexpr float kButtonLabelDrop = -0.95f;
// Pictures in front of their plates, and texts in front of both: the renderers sort by their
// distance to the camera, so a layer stands well clear of the one behind.
inline constexpr float kFrontDepth = -1.0f;
inline constexpr float kTextDepth = -1.5f;
inline constexpr const char* kTitleLabel = "TitleLabel";
inline constexpr const char* kStarsLabel = "StarsLabel";
inline constexpr const char* kNextLabel = "NextLabel";
inline constexpr const char* kRetryLabel = "RetryLabel";
inline constexpr const char* kMenuLabel = "MenuLabel";
inline constexpr const char* kNextText = "Next";
inline constexpr const char* kRetryText = "Replay";
inline constexpr const char* kMenuText = "Menu";
// The button plates' colours: next, replay, menu; and the colour of the panels' dark texts.
inline constexpr unsigned char kButtonColours[3][3] = {{70, 180, 80}, {235, 150, 50}, {80, 130, 210}};
inline constexpr unsigned char kDarkText[3] = {60, 40, 20};
// The prefabs the level loader places by index.
inline constexpr const char* kObstaclePrefab = "ObstacleBlock";
inline constexpr const char* kRampPrefab = "RampBlock";
inline constexpr const char* kLevelSignPrefab = "LevelSign";
// The level's sign: its object's name in the level, and the scale its board is drawn for (two
// units wide, one high), which its level-data node carries as well.
inline constexpr const char* kLevelSignName = "Sign";
inline constexpr float kLevelSignScale[3] = {2.0f, 1.0f, 1.0f};
// The coins paid per star the first time it is earned (the reward table's defaults).
inline constexpr const char* kRewardTable = "levelRewards";
inline constexpr const char* kRewardKeys[] = {"complete", "challenge1", "challenge2"};
inline constexpr int kRewardDefaults[] = {10, 5, 5};
// The folder of the data set that holds each level's solution, a layout a test builds.
inline constexpr const char* kSolutionFolder = "Solutions";
inline constexpr const char* kSolutionSuffix = ".xml";
}
} // namespace Manifest
