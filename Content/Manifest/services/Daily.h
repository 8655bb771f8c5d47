#pragma once

namespace Manifest
{
// The daily challenges: the manager on the boot scene's flow object with its built-in tuning,
// the placement table, the collectible by challenge kind (waiting inactive under the flow), and
// the board on the main menu's daily panel with its three anchors.
namespace Daily
{
inline constexpr const char* kManagerObject = "DailyChallenges";
inline constexpr const char* kPlacementTableName = "LevelPlacementTable";
inline constexpr const char* kCollectiblePrefab = "DailyCollectible";
inline constexpr const char* kBoard = "DailyBoard";
inline constexpr const char* kAnchor = "DailyAnchor";
inline constexpr const char* kMarker = "DailyMarker";
inline constexpr const char* kPending = "DailyPending";
inline constexpr const char* kLoading = "DailyLoading";
inline constexpr int kKindCount = 7;
// The board's unavailable look, and the area a press on the board covers.
inline constexpr const char* kUnavailable = "DailyUnavailable";
inline constexpr const char* kUnavailableClip = "DailyUnavailableNudge";
inline constexpr const char* kUnavailableText = "No connection: tap to try again";
inline constexpr float kBoardAreaY = 0.5f;
inline constexpr float kBoardAreaWidth = 9.0f;
inline constexpr float kBoardAreaHeight = 2.4f;
// The board's character: its looping animations (idle from the start, attention while a
// challenge is open) with their lengths, and where it stands.
inline constexpr const char* kCharacter = "DailyCharacter";
inline constexpr const char* IdleAnimationName = "Idle";
inline constexpr const char* AttentionAnimationName = "Attention";
inline constexpr float kCharacterSeconds = 1.2f;
inline constexpr float kCharacterAt[2] = {4.2f, -2.1f};
// The board's introduction, shown in front of it on the first press, and its button.
inline constexpr const char* kIntro = "DailyIntro";
inline constexpr const char* kIntroTitle = "Daily challenges";
inline constexpr const char* kIntroLines[3] = {"Every day brings three new challenges.", "Find each challenge's gift in its level for a reward.",
    "Come back after midnight for the next set!"};
inline constexpr const char* kIntroContinue = "DailyIntroContinue";
inline constexpr float kIntroDepth = -1.0f;
inline constexpr float kIntroWidth = 9.2f;
inline constexpr float kIntroHeight = 4.2f;
// The challenge popup, waiting inactive under the manager: its plate in front of the GUI camera's
// view, its three slots with their pictures, the buttons and the slots' two dialogs.
inline constexpr const char* kPopup = "DailyPopup";
inline constexpr const char* kPopupTitle = "Daily challenges";
inline constexpr const char* kPopupClose = "DailyPopupClose";
// The popup's promotion button and the overlay it presents.
inline constexpr const char* kPopupPromo = "DailyPopupPromo";
inline constexpr const char* kPromoOverlay = "DailyPromo";
inline constexpr const char* kPromoTitle = "Cobblecart extras";
inline constexpr const char* kPromoText = "New machines and levels\nare on their way!";
inline constexpr float kPopupDepth = -2.0f;
inline constexpr float kPopupWidth = 10.4f;
inline constexpr float kPopupHeight = 5.8f;
inline constexpr const char* kSlot = "DailySlot";
inline constexpr float kSlotX[3] = {-3.3f, 0.0f, 3.3f};
inline constexpr const char* kPicture = "DailyPicture";
inline constexpr const char* kPictureImage = "Image";
inline constexpr const char* kPictureMaterial = "DailyPictureLook";
inline constexpr const char* kPictureQuad = "DailyPictureQuad";
inline constexpr const char* kPicturePlaceholder = "DailyPicturePlaceholder";
inline constexpr float kPictureWorldWidth = 2.6f;
inline constexpr const char* kPlayButton = "Play";
inline constexpr const char* kWatchButton = "Watch";
inline constexpr const char* kButtonLook = "DailyButton";
inline constexpr float kButtonWidth = 1.9f;
inline constexpr float kButtonHeight = 0.6f;
inline constexpr const char* kNoVideoDialog = "DailyNoVideoDialog";
inline constexpr const char* kNoVideoText = "No video right now: try again later";
inline constexpr const char* kFailureDialog = "DailyVideoFailedDialog";
inline constexpr const char* kFailureText = "The video could not be shown";
// The challenges' pictures as the asset service keeps them: PNG files by challenge name, in
// this folder of the data set, of this size.
inline constexpr const char* kPictureFolder = "DailyPictures/";
inline constexpr const char* kPictureSuffix = ".png";
inline constexpr int kPictureWidth = 160;
inline constexpr int kPictureHeight = 96;
// Tomorrow's decorations on the main panel: the decorator, its markers, and the base and
// overlay prefabs by kind (the kind's number follows the name).
inline constexpr const char* kDecorator = "DailyDecorator";
inline constexpr const char* kDecorationMarker = "DecorationMarker";
inline constexpr const char* kDecorationBase = "DecorationBase";
inline constexpr const char* kDecorationOverlay = "DecorationOverlay";
inline constexpr float kDecorationX[3] = {-7.0f, 0.0f, 7.0f};
inline constexpr float kDecorationY = -4.6f;
inline constexpr float kAnchorX[3] = {-3.0f, 0.0f, 3.0f};
inline constexpr float kAnchorY = 0.6f;
// The experience the shipped tables grant for a challenge taken: the first of the day, the
// second, and the third, which completes the set.
inline constexpr int kChallengeExperience[3] = {10, 20, 30};
// The remote weights' built-in values: every column favours the unlocked levels.
inline constexpr const char* kDefaultConfigs =
    "{\"unlocked_level_0\":60,\"unlocked_level_1\":50,\"unlocked_level_2\":40,\"next_locked_0\":20,\"next_locked_1\":25,\"next_locked_2\":30,"
    "\"later_locked_0\":5,\"later_locked_1\":5,\"later_locked_2\":10,\"unlocked_special_0\":10,\"unlocked_special_1\":15,\"unlocked_special_2\":10,"
    "\"locked_special_0\":5,\"locked_special_1\":5,\"locked_special_2\":10,\"next_locked_count_0\":2,\"next_locked_count_1\":2,"
    "\"next_locked_count_2\":3,\"scan_limit_0\":4,\"scan_limit_1\":5,\"scan_limit_2\":6}";
// The kinds of the three slots by weekday, Sunday first.
inline constexpr const char* kDefaultWeekdayTable =
    "{\"0\":[6,5,4],\"1\":[0,3,4],\"2\":[1,3,4],\"3\":[0,2,3],\"4\":[5,3,4],\"5\":[2,4,3],\"6\":[1,5,6]}";
}
} // namespace Manifest
