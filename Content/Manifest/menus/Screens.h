#pragma once

namespace Manifest
{
// The game's dialogs, texts, clock and timers, achievements and collectibles.
namespace Screens
{
// The language codes: Chinese (also Simplified and Traditional), Japanese and the default.
inline constexpr const char* kChineseCode = "zh";
inline constexpr const char* kJapaneseCode = "ja";
inline constexpr const char* kDefaultCode = "en";
// The second language the game ships texts in.
inline constexpr const char* kFrenchCode = "fr";
// The text file among the resources: its root, the language sections (a child per code holding
// the font's name), the entries (a key, then a text per code with the two optional factors).
inline constexpr const char* kTextFilePath = "Localization/Texts";
inline constexpr const char* kTextFileObject = "Texts";
inline constexpr const char* kTextRoot = "texts";
inline constexpr const char* kLanguageSection = "languages";
inline constexpr const char* kFontNameElement = "font";
inline constexpr const char* kEntryElement = "entry";
inline constexpr const char* kKeyElement = "key";
inline constexpr const char* kSizeScaleAttribute = "size";
inline constexpr const char* kSpacingScaleAttribute = "spacing";
// Fonts are resources under the folder; a language naming the no-font name keeps the labels'.
inline constexpr const char* kFontFolder = "Fonts/";
inline constexpr const char* kNoFontName = "none";
inline constexpr const char* kTextFontName = "DejaVuSans";
// The message a changed label sends upward, and the one a dialog's text meshes hear.
inline constexpr const char* kTextChangedMessage = "OnTextChanged";
// The progress keys of the saved timers: the prefix, the end-time suffix, the names list.
inline constexpr const char* kPrefixedValuePrefix = "cobblecart.value.";
inline constexpr const char* kTimerEndSuffix = ".end";
inline constexpr const char* kTimerNamesKey = "cobblecart.timers";
inline constexpr const char* kDeviceOffsetKey = "cobblecart.clock.deviceOffset";
// The words of a duration: hour, hours, minute, minutes, second, seconds.
inline constexpr const char* kDurationWordKeys[6] = {"TIME_HOUR", "TIME_HOURS", "TIME_MINUTE", "TIME_MINUTES", "TIME_SECOND", "TIME_SECONDS"};
// The dialog's animation anchor child and its opening and closing clips.
inline constexpr const char* kDialogAnchorName = "DialogAnchor";
inline constexpr const char* kDialogOpenClip = "DialogOpen";
inline constexpr const char* kDialogCloseClip = "DialogClose";
inline constexpr const char* kDialogPanelName = "DialogPanel";
// The level's pause dialog: its root, frame, banner, content and labels, and where it stands.
inline constexpr const char* kPauseDialog = "PauseDialog";
// The pause dialog's child that asks for the backdrop while the dialog is open.
inline constexpr const char* kDialogBackdrop = "Backdrop";
inline constexpr const char* kDialogFrame = "DialogFrame";
inline constexpr const char* kDialogBanner = "DialogBanner";
inline constexpr const char* kDialogContent = "DialogContent";
inline constexpr const char* kDialogTitle = "DialogTitle";
inline constexpr const char* kDialogBody = "DialogBody";
inline constexpr const char* kPauseTitleKey = "DIALOG_PAUSE_TITLE";
inline constexpr const char* kPauseTextKey = "DIALOG_PAUSE_TEXT";
// The pause dialog's row of buttons under its text (resume, back to building, restart, the level
// select), each a plate with its mark and its name under it; where the row and the body stand,
// the plates' side, the distance between neighbours and the names' drop below the plates.
inline constexpr const char* kPauseButtonRow = "PauseButtons";
// Its layout's direction: a row centred on it.
inline constexpr int kPauseButtonRowDirection = 4;
inline constexpr const char* kPauseButtonNames[4] = {"ResumeButton", "BuildButton", "RestartButton", "LevelsButton"};
inline constexpr const char* kPauseButtonKeys[4] = {"PAUSE_RESUME", "PAUSE_BUILD", "PAUSE_RESTART", "PAUSE_LEVELS"};
inline constexpr const char* kPauseButtonPlate = "Plate";
inline constexpr const char* kPauseButtonLabel = "Label";
inline constexpr float kPauseButtonRowY = -0.5f;
inline constexpr float kPauseBodyY = 0.95f;
inline constexpr float kPauseButtonSize = 0.95f;
inline constexpr float kPauseButtonSpacing = 1.55f;
inline constexpr float kPauseButtonLabelDrop = 0.75f;
inline constexpr unsigned char kPauseButtonColours[4][3] = {{70, 180, 80}, {90, 140, 220}, {235, 150, 50}, {150, 110, 200}};
inline constexpr float kDialogDepth = -3.5f;
inline constexpr float kDialogSize[2] = {7.0f, 5.0f};
inline constexpr int kDialogLineWidth = 28;
inline constexpr int kDialogAsianLineWidth = 14;
// The opening clip: the dialog grows from this scale past its size and settles, in seconds.
inline constexpr float kDialogOpenFrom = 0.6f;
inline constexpr float kDialogOpenOvershoot = 1.08f;
inline constexpr float kDialogOpenLength = 0.3f;
// The achievement store's file under the persistent data folder and the default key text of
// its cipher (a setting of the store).
inline constexpr const char* kAchievementFile = "achievements.dat";
inline constexpr const char* kAchievementKeyText = "cobblecart-achievements";
inline constexpr const char* kAchievementStoreObject = "AchievementStore";
// The achievement banner: its object, its children and its announcement clip.
inline constexpr const char* kAchievementBannerObject = "AchievementBanner";
inline constexpr const char* kBannerRoot = "Banner";
inline constexpr const char* kBannerIcon = "BannerIcon";
inline constexpr const char* kBannerSprite = "BannerSprite";
inline constexpr const char* kBannerTitle = "BannerTitle";
inline constexpr const char* kBannerClip = "BannerShow";
// The resource folder of the achievements' icon sprites, and the path prefix of an icon texture.
inline constexpr const char* kBannerIconFolder = "AchievementIcons";
inline constexpr const char* kBannerTexturePrefix = "AchievementIcons/Textures/";
inline constexpr float kBannerClipLength = 3.0f;
inline constexpr float kBannerParkedY = 13.0f;
inline constexpr float kBannerShownY = 5.2f;
// Across from the middle of the view's top, where the level timer stands: the banner (6 units
// wide) clears the timer and still fits a 4:3 view.
inline constexpr float kBannerShownX = 5.0f;
// The banner's plate is 6 units wide and twice this high. Where a cake race's badges hold the
// view's top, the banner comes down this far below their lowest edge instead.
inline constexpr float kBannerHalfHeight = 0.6f;
inline constexpr float kBannerBelowBadges = 0.15f;
// Collectibles: the marker of a parent whose name is the id, the group whose children are named
// by id, the game-data entry of the reward, the analytics event of a paid reward, the progress
// keys of their states and counts.
inline constexpr const char* IdParentMarker = "#";
inline constexpr const char* IdOwnNameMarker = "Collectibles";
inline constexpr const char* kCollectibleRewardTable = "collectibles";
inline constexpr const char* kCollectibleRewardKey = "reward";
inline constexpr const char* kCollectibleRewardEvent = "collectible_reward";
inline constexpr const char* kCollectibleStateFormat = "cobblecart.collectible.{0}.{1}";
inline constexpr const char* kCollectedCountFormat = "cobblecart.collected.{0}";
inline constexpr const char* kCollectiblePrefab = "CoinPrefab";
// The reward of a coin as the shipped tables give it, and the coins the brook places on the
// machine's way, by their ids.
inline constexpr const char* kCollectibleReward = "3";
struct CoinPlace
{
    const char* name;
    float position[3];
};
inline constexpr CoinPlace kBrookCoins[] = {{"BrookCoinA", {6.0f, 1.5f, 0.0f}}, {"BrookCoinB", {10.0f, 1.5f, 0.0f}}};
// The collected counter on the level's camera: its children, its prefix and separator.
inline constexpr const char* kCollectedCounter = "CollectedCounter";
inline constexpr const char* kCounterMainText = "CounterText";
inline constexpr const char* kCounterShadowText = "CounterShadow";
inline constexpr const char* kCounterPrefix = "0";
inline constexpr const char* kCounterSeparator = "/";
inline constexpr const char* kCounterDefaultTotal = "0";
// At each collect the coin beside the count swells on its clip and the sparks go off.
inline constexpr const char* kCounterCoin = "CounterCoin";
inline constexpr const char* kCounterCoinPulseClip = "CounterCoinPulse";
inline constexpr const char* kCounterSparks = "CounterSparks";
// Sprites are drawn at 768 pixels for 20 world units.
inline constexpr float kSpritePixelsPerUnit = 768.0f / 20.0f;
// The animated toggle's clips, the partner's child straightened at start, its progress key.
inline constexpr const char* kToggleClip = "ToggleOpen";
inline constexpr const char* kTogglePartnerClip = "TogglePartnerOpen";
inline constexpr const char* kTogglePartnerChild = "Hinge";
inline constexpr const char* kToggleUsedKey = "cobblecart.toggle.used";
// The toggle set the levels place (waiting inactive): the toggle with its lid, its partner with
// the hinge, and the sign shown while it is closed; the clips' length in seconds.
inline constexpr const char* kTogglePrefab = "TogglePrefab";
inline constexpr const char* kToggleObject = "Toggle";
inline constexpr const char* kToggleLid = "Lid";
inline constexpr const char* kTogglePartner = "TogglePartner";
inline constexpr const char* kToggleClosedSign = "ClosedSign";
inline constexpr float kToggleClipLength = 0.5f;
}
} // namespace Manifest
