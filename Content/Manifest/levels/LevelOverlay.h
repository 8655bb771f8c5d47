#pragma once

namespace Manifest
{
// The level's overlay on its camera: one screen per phase of play made from its waiting
// prefabs, the pause button of the building and running screens, the pause screen that opens
// the pause dialog, and the intro panel shown while the camera flies the level's path.
namespace LevelOverlay
{
inline constexpr const char* kRoot = "LevelOverlay";
// The overlay copied from the asset holder's prefab, under the level.
inline constexpr const char* kOverlayObject = "LevelTextureOverlay";
// In front of the camera, nearer than the dialogs; sizes are those of the building view.
inline constexpr float kLocalDepth = 9.0f;
inline constexpr float kReferenceSize = 6.0f;
// The eight screen prefabs in the order the overlay makes them.
inline constexpr const char* kScreenNames[8] = {"BuildingScreen", "RunningScreen", "OverviewScreen", "PauseScreen", "ResultScreen", "ObjectiveScreen", "AdRewardScreen",
    "FinishScreen"};
inline constexpr const char* kPauseButton = "PauseButton";
// The running screen's button back to building, in the view's lower left corner.
inline constexpr const char* kBuildButton = "BuildButton";
// The objective screen's button back to where the view was opened from, in the upper left corner.
inline constexpr const char* kCloseObjectiveButton = "CloseObjectiveButton";
// The pause button: its plate's size in world units and texture pixels, its margin from the
// view's upper left corner, and its colours.
inline constexpr float kButtonSize = 1.3f;
inline constexpr int kButtonPixels = 64;
inline constexpr float kButtonMargin = 0.95f;
inline constexpr unsigned char kPlateColour[3] = {236, 168, 52};
inline constexpr unsigned char kOutlineColour[3] = {92, 52, 16};
inline constexpr unsigned char kMarkColour[3] = {255, 250, 236};
// The intro panel: its plate, the level's title, the hint under it, and the text keys.
inline constexpr const char* kIntroPanel = "IntroPanel";
inline constexpr const char* kIntroPlate = "IntroPlate";
inline constexpr const char* kIntroTitle = "IntroTitle";
inline constexpr const char* kIntroHint = "IntroHint";
inline constexpr const char* kIntroHintKey = "LEVEL_INTRO_HINT";
inline constexpr float kIntroPlateSize[2] = {6.4f, 1.9f};
inline constexpr float kIntroPanelY = -3.6f;
// The intro's slots of the parts the level offers, each with its part's picture, and the badges
// of the play mode (the first of the slots' row) and of the challenge mode.
inline constexpr const char* kIntroSlots = "IntroSlots";
inline constexpr const char* kIntroSlot = "IntroSlot";
inline constexpr const char* kIntroSlotIcon = "Icon";
inline constexpr const char* kIntroPlayBadge = "IntroPlayBadge";
inline constexpr const char* kIntroChallengeBadge = "IntroChallengeBadge";
inline constexpr float kIntroSlotSize = 0.6f;
inline constexpr float kIntroSlotSpacing = 0.7f;
inline constexpr float kIntroIconScale = 0.5f;
// The results screen's star rating beside its result panel: its root, the rosette behind it,
// one picture per star count, the holder of its sparkles, and its clips (the root grows in, a
// picture pops, the rosette glows for three stars).
inline constexpr const char* kRatingPanel = "StarRating";
inline constexpr const char* kRatingBackground = "RatingRosette";
inline constexpr const char* kRatingImages[3] = {"RatingOneStar", "RatingTwoStars", "RatingThreeStars"};
inline constexpr const char* kRatingParticles = "RatingSparkles";
inline constexpr const char* kRatingInClip = "RatingIn";
inline constexpr const char* kRatingPopClip = "RatingPop";
inline constexpr const char* kRatingGlowClip = "RatingGlow";
inline constexpr float kRatingPosition[3] = {-5.7f, 1.5f, -1.0f};
inline constexpr float kRatingSize = 2.4f;
// The results screen's progress counters beside its result panel: the panel, one row per
// counter (A, B, C, E, D) with its gem, number and lock, and the ribbons of its closed and open
// states.
inline constexpr const char* kCounterPanel = "ProgressCounters";
inline constexpr const char* kCounterRows[5] = {"CounterA", "CounterB", "CounterC", "CounterE", "CounterD"};
inline constexpr const char* kCounterGem = "Gem";
inline constexpr const char* kCounterNumber = "Number";
inline constexpr const char* kCounterLock = "Lock";
inline constexpr const char* kCountersClosed = "CountersClosed";
inline constexpr const char* kCountersOpen = "CountersOpen";
inline constexpr float kCounterPanelPosition[3] = {5.6f, 1.5f, -1.0f};
inline constexpr float kCounterPanelSize[2] = {1.9f, 3.4f};
inline constexpr unsigned char kCounterGemColours[5][3] = {{220, 70, 60}, {70, 150, 220}, {90, 190, 90}, {240, 190, 50}, {170, 100, 210}};
}
} // namespace Manifest
