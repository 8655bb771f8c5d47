#pragma once

#include "Content/Manifest/services/Progress.h"

namespace Manifest
{
// The game's front screens: the boot scene (the data set's first), the main menu, the episode
// selection and an episode's level select, each drawn by its camera around the origin.
namespace Menus
{
inline constexpr const char* kBootScene = "Boot";
inline constexpr const char* kMainMenuScene = "MainMenu";
inline constexpr const char* kEpisodeSelectScene = "EpisodeSelect";
inline constexpr const char* kLevelSelectScene = "LevelSelect";
// Every screen's camera: orthographic, this half height, at this place, tagged as the GUI
// camera (the pointer's rays start there).
inline constexpr const char* kCamera = "Menu Camera";
inline constexpr const char* kGuiCameraTag = "MainCamera";
inline constexpr int kGuiCameraTagValue = 5;
// The click every button plays unless it has a sound of its own, among the resources.
inline constexpr const char* kClickSoundResource = "Sounds/ButtonClick";
// The press a button plays when a sound hook stands in for its own click.
inline constexpr const char* kPressSoundResource = "Sounds/ButtonPress";
// Two touch buttons among the resources: one that pulses its clip while held and sounds its
// press, one that activates on a swipe to the right.
inline constexpr const char* kPulseButtonResource = "Buttons/PulseButton";
inline constexpr const char* kPulseClip = "ButtonPulse";
inline constexpr float kPulseClipLength = 0.3f;
inline constexpr const char* kSwipeButtonResource = "Buttons/SwipeButton";
inline constexpr float kViewHalfHeight = 6.0f;
inline constexpr float kCameraPosition[3] = {0.0f, 0.0f, -10.0f};
// The level select's camera stands farther back: its buttons are placed 20 units before it, on
// the grid's plane, and a later episode's first row of its first page 10 units nearer still.
inline constexpr float kLevelSelectCameraZ = -20.0f;
inline constexpr float kBackground[4] = {0.16f, 0.3f, 0.52f, 1.0f};
// The persistent objects the boot scene brings: the level flow with its companions.
inline constexpr const char* kFlowObject = "Game";
inline constexpr const char* kServiceObject = "Services";
inline constexpr const char* kOnlineServicesObject = "OnlineServices";
// The boot scene: its splash (a drawn plate with the game's name), shown this long.
inline constexpr const char* kBootObject = "Boot";
inline constexpr const char* kSplash = "Splash";
inline constexpr const char* kSplashTitle = "Cobblecart";
inline constexpr const char* kSplashSubtitle = "a machine-building puzzle";
inline constexpr float kSplashDuration = 1.0f;
inline constexpr const char* kBootStartedMessage = "Boot: started at {0} s";
inline constexpr const char* kBootPrefabMessage = "Boot: first objects at {0} s";
// The progress screen shown while content downloads, and its texts.
inline constexpr const char* kProgressLabel = "ProgressLabel";
inline constexpr const char* kProgressStartKey = "Preparing content";
inline constexpr const char* kProgressKey = "Downloading content";
inline constexpr const char* kProgressStartFormat = " {0}/{1}";
inline constexpr const char* kProgressFormat = " {0}/{1} ({2:0}%)";
inline constexpr const char* kProgressDone = " done";
inline constexpr const char* kBootAnswerKey = "cobblecart.boot.answer";
inline constexpr const char* kBootClearedKey = "cobblecart.boot.pending";
// The update gate's configuration entry and its store keys.
inline constexpr const char* kUpdateConfigKey = "update.cfg";
inline constexpr const char* kUpdateDeadlineKey = "cobblecart.update.deadline";
inline constexpr const char* kUpdateOverrideKey = "cobblecart.update.override";
inline constexpr const char* kDefaultVersion = "1.0.0";
inline constexpr const char* kUpdateConfigError = "UpdateGate: the configuration has no {...} block";
inline constexpr const char* kUpdateValueErrorPrefix = "UpdateGate: the value '";
inline constexpr const char* kUpdateValueErrorSuffix = "' does not parse";

// The buttons: a drawn plate (shaded, outlined, rounded) with a label in the built-in font.
inline constexpr int kButtonTextureWidth = 96;
inline constexpr int kButtonTextureHeight = 32;
inline constexpr float kButtonWorldWidth = 4.8f;
inline constexpr float kButtonWorldHeight = 1.6f;
inline constexpr const char* kButtonLabel = "Label";
// A character size of 1 draws a line 3.2 units high.
inline constexpr float kLabelCharacterSize = 0.16f;
inline constexpr float kTitleCharacterSize = 0.36f;
// The menus' dialogs break their text into lines of at most this many characters (fewer for
// the wider characters of the Asian languages), which fit their plate.
inline constexpr int kDialogLineWidth = 26;
inline constexpr int kDialogAsianLineWidth = 13;
inline constexpr const char* kPanelTexture = "MenuPanel";

// The main menu's objects and texts.
inline constexpr const char* kMainMenuObject = "MainMenu";
inline constexpr const char* kMainPanel = "MainPanel";
// The main menu's start-up work and the note it makes (hidden) once the promotion panel shows.
inline constexpr const char* kStartupHooksObject = "StartupHooks";
inline constexpr const char* kStartupNote = "StartupNote";
inline constexpr const char* kTitle = "Title";
inline constexpr const char* kTitleText = "Cobblecart";
inline constexpr const char* kPlayButton = "PlayButton";
// Play in the middle, the other buttons in two rows of two below it.
inline constexpr float kPlayButtonAt[2] = {0.0f, 1.2f};
inline constexpr float kShopButtonAt[2] = {-2.8f, -0.8f};
inline constexpr float kDailyButtonAt[2] = {2.8f, -0.8f};
inline constexpr float kSettingsButtonAt[2] = {-2.8f, -2.8f};
inline constexpr float kRewardsButtonAt[2] = {2.8f, -2.8f};
inline constexpr const char* kPlayText = "Play";
inline constexpr const char* kSettingsButton = "SettingsButton";
inline constexpr const char* kSettingsText = "Settings";
inline constexpr const char* kShopButton = "ShopButton";
inline constexpr const char* kShopText = "Shop";
inline constexpr const char* kDailyButton = "DailyButton";
inline constexpr const char* kDailyText = "Daily";
inline constexpr const char* kSettingsPanel = "SettingsPanel";
inline constexpr const char* kSoundToggle = "SoundToggle";
inline constexpr const char* kSoundOnText = "Sound: on";
inline constexpr const char* kSoundOffText = "Sound: off";
inline constexpr const char* kCloseButton = "CloseButton";
inline constexpr const char* kCloseText = "Back";
inline constexpr const char* kQuitConfirm = "QuitConfirm";
inline constexpr const char* kQuitText = "Quit the game?";
inline constexpr const char* kQuitYesButton = "QuitYes";
inline constexpr const char* kQuitNoButton = "QuitNo";
inline constexpr const char* kYesText = "Yes";
inline constexpr const char* kNoText = "No";
// The shop panel (its content is the shop's) and the daily panel with the daily challenge board.
inline constexpr const char* kShopPanel = "ShopPanel";
inline constexpr const char* kDailyPanel = "DailyPanel";
inline constexpr const char* kPlayEvent = "menu_play";
inline constexpr const char* kStartedBeforeKey = "cobblecart.startedBefore";
inline constexpr const char* kLaunchCountKey = "cobblecart.launchCount";
inline constexpr const char* kFirstPlayKey = "cobblecart.firstPlay";
// The main menu's news: its button (right of the race's), the overlay panel's name and text,
// and the analytics event of the news (with the build's distribution channel).
inline constexpr const char* kNewsButton = "NewsButton";
inline constexpr const char* kNewsText = "News";
inline constexpr float kNewsButtonAt[2] = {5.4f, -4.6f};
inline constexpr const char* kNewsOverlay = "NewsOverlay";
inline constexpr const char* kNewsOverlayText = "New: the cake race! Race the week's tracks and climb the leagues.";
inline constexpr const char* kNewsEvent = "menu_news";
inline constexpr const char* kDistributionKey = "distribution";
// The main panel's promotion button, opposite the showroom's: shown only while the
// configuration's seventh switch is on and the player has not dismissed it (a flag under the
// prefix joined with the button's name); it leads to the purchase manager's panel.
inline constexpr const char* kPromoButton = "PromoButton";
inline constexpr const char* kPromoText = "Offers";
inline constexpr float kPromoButtonAt[2] = {5.4f, 3.2f};
inline constexpr const char* kPromoDismissedPrefix = "cobblecart.promoDismissed.";
inline constexpr const char* kPromoEvent = "menu_promo";
// The count badge on the news button: its plate widens with the number's digits; two labels (the
// number and its shadow) show the number, and the badge hides for none.
inline constexpr const char* kCountBadge = "CountBadge";
inline constexpr const char* kCountBadgePlate = "Plate";
inline constexpr const char* kCountLabels[2] = {"Count", "CountShadow"};
inline constexpr float kCountBadgeAt[2] = {0.9f, 0.5f};
// The main panel's side menu: it slides in from the left edge when its arrow is tapped (its clip
// played forward) and out again at the next tap (backward), the arrow turning with it; it holds
// the buttons of the game's two fixed web pages.
inline constexpr const char* kSideMenu = "SideMenu";
inline constexpr const char* kSideMenuArrow = "SideMenuArrow";
inline constexpr const char* kSideMenuArrowText = ">";
inline constexpr const char* kSideMenuSlideClip = "SideMenuSlide";
inline constexpr const char* kSideMenuTurnClip = "SideMenuArrowTurn";
// The side menu rides on a holder kept at the view's left edge, so that at every aspect it
// stands as far from the edge: closed, the arrow stays inside the view and the buttons outside.
inline constexpr const char* kSideMenuEdge = "SideMenuEdge";
inline constexpr const char* kSideMenuPath = "SideMenuEdge/SideMenu";
inline constexpr float kSideMenuClosedAt[3] = {-3.8f, 1.2f, -0.3f};
inline constexpr float kSideMenuOpenX = 1.6f;
inline constexpr float kSideMenuLength = 0.35f;
inline constexpr float kSideMenuArrowAt[2] = {4.4f, 0.0f};
inline constexpr const char* kWebButtons[2] = {"WebsiteButton", "SupportButton"};
inline constexpr const char* kWebButtonTexts[2] = {"Website", "Support"};
inline constexpr const char* kWebAddresses[2] = {"https://www.cobblecart.example/", "https://www.cobblecart.example/support"};

// The episode selection: one button per episode on the scroller's pages.
inline constexpr const char* kEpisodeScreen = "EpisodeScreen";
inline constexpr const char* kPageContent = "Content";
inline constexpr const char* kPageDots = "PageDots";
inline constexpr const char* kPageDotFormat = "Dot{0}";
// The level select's page dots stand just before its grid.
inline constexpr float kPageDotZ = -0.5f;
// The page the level flow moves on to is read here: the same key.
inline constexpr const char* kPageKeySuffix = Progress::kPageSuffix;
// The episode row's report of the player going back to the main menu.
inline constexpr const char* kEpisodeBackEvent = "episode_select_back";
inline constexpr const char* kEpisodeButton = "EpisodeButton";
inline constexpr const char* kEpisodeStarsLabel = "Stars";
inline constexpr const char* kEpisodeBackground = "Background";
inline constexpr const char* kBadgeAnchor = "BadgeAnchor";
// The episode button's extra object, shown while the episode's first level is open.
inline constexpr const char* kEpisodeExtra = "EpisodeExtra";
inline constexpr const char* kStarSeparator = "/";
inline constexpr const char* kNewFlagSuffix = ".new";
inline constexpr const char* kLastLevelSetKey = "cobblecart.lastLevelSet";
inline constexpr const char* kSequenceScene = "SequenceSelect";
inline constexpr const char* kCustomScene = "CustomSelect";
// The catalogue's scene table, name and the scene loaded for it: the sequence and custom
// selections are listed without one, so their buttons show the lock.
struct SceneTableRow
{
    const char* name;
    const char* value;
};
inline constexpr SceneTableRow kSceneTable[] = {
    {kLevelSelectScene, kLevelSelectScene},
    {kSequenceScene, ""},
    {kCustomScene, ""},
};
inline constexpr const char* kBackButton = "BackButton";
inline constexpr const char* kBackEvent = "menu_back";

// The level select: the episode's level buttons, 15 to a page, made from the button template.
inline constexpr const char* kLevelScreen = "LevelScreen";
inline constexpr const char* kButtonGrid = "Grid";
inline constexpr const char* kLevelButtonTemplate = "LevelButtonTemplate";
// The clip a locked level button wiggles by when touched, and how long it takes.
inline constexpr const char* kLockedWiggleClip = "LockedWiggle";
inline constexpr float kLockedWiggleLength = 0.4f;
// The page arrows at the view's sides, in front of the grid.
inline constexpr const char* kPreviousArrow = "PreviousArrow";
inline constexpr const char* kNextArrow = "NextArrow";
inline constexpr float kArrowX = 6.6f;
inline constexpr float kArrowY = 0.8f;
inline constexpr float kArrowZ = -0.3f;
// The effect of a level group just unlocked, in front of the grid where the menu camera sees it.
inline constexpr const char* kOpeningEffect = "UnlockEffect";
inline constexpr float kOpeningEffectZ = -1.0f;
// The second page's board behind its buttons, and the padlock teaser one view further on. The
// anchor draws the teaser back towards the board, so that it stands just past the last page's
// view and peeks in while the player drags on past it (the drag goes a quarter view further).
inline constexpr const char* kPageDecoration = "PageBoard";
inline constexpr const char* kTeaserAnchor = "TeaserAnchor";
inline constexpr float kTeaserAnchorX = -7.0f;
inline constexpr const char* kTeaser = "MoreLevelsTeaser";
inline constexpr float kPageBoardScale[2] = {1.5f, 0.85f};
inline constexpr const char* kLevelButtonName = "LevelButton";
inline constexpr const char* LockRootChildName = "Lock";
inline constexpr const char* StarChildNames[6] = {"Star0", "Star1", "Star2", "StarGold0", "StarGold1", "StarGold2"};
inline constexpr const char* BestTimeChildName = "BestTime";
inline constexpr const char* BestTimeFrameChildName = "BestTimeFrame";
// A locked bonus level's hint: the stars its group has earned over the stars it needs, beside a star.
inline constexpr const char* kLockHintText = "LockHint";
inline constexpr const char* kLockHintStar = "LockHintStar";
inline constexpr const char* kLockHintSeparator = "/";
inline constexpr const char* PriceTagChildName = "PriceTag";
// The price on the tag, a child of the tag shown with it.
inline constexpr const char* kPriceTagLabel = "PriceTagLabel";
inline constexpr const char* LockedExtraChildNames[2] = {"LockedShade", "LockedHint"};
// The best time's layout (minutes, seconds, hundredths), the one TimeFormatter writes.
inline constexpr const char* BestTimeFormat = "{0:00}:{1:00}.{2:00}";
inline constexpr const char* kBonusLabels[9] = {"B1", "B2", "B3", "B4", "B5", "B6", "B7", "B8", "B9"};
inline constexpr const char* kBonusFallbackLabel = "B";
inline constexpr const char* DefaultLevelBaseName = "Level";
// The purchase whose delivery opens the panel host's panel over the level select.
inline constexpr int kPanelItemCode = 31;
// The child of a level select's target that shows as its marker.
inline constexpr const char* MarkerChildName = "Marker";
inline constexpr const char* RevealKeyPrefix = "cobblecart.reveal.";
// A level button's model: the method its click calls on the level select with the level's name,
// the dialog method an unlock offer's click calls, the remote key of the unlock price, the offer's
// text, the shop page a player short of coins is sent to and the unlock event's fixed entries.
inline constexpr const char* LevelSelectMethodName = "SelectLevel";
inline constexpr const char* UnlockDialogMethodName = "Open";
inline constexpr const char* UnlockPriceKey = "level_unlock_price";
inline constexpr const char* PriceTextFormat = "Unlock for {0}";
inline constexpr const char* ShopPanelName = "coins";
inline constexpr const char* kUnlockEventEntries[4][2] = {{"kind", "level_unlock"}, {"currency", "coins"}, {"source", "level_select"}, {"mode", "offer"}};
inline constexpr const char* kUnlockPriceValue = "price";
inline constexpr const char* kUnlockLevelValue = "level";
// The purchase offer's overlay in front of its level button (a veil with a coin, the level
// plate's size), the price the catalogue gives it, and the unlock dialog's buy and close buttons
// with the dialog methods they call.
inline constexpr const char* kLockOverlay = "LockOverlay";
inline constexpr const char* kLockOverlayCoin = "Coin";
inline constexpr float kLockOverlaySize[2] = {1.9f, 1.9f};
inline constexpr int kUnlockPrice = 30;
inline constexpr const char* kUnlockPriceText = "Level unlock";
inline constexpr const char* kUnlockBuyButton = "BuyButton";
inline constexpr const char* kUnlockBuyText = "Buy";
inline constexpr const char* kUnlockCloseButton = "CloseButton";
inline constexpr const char* kUnlockCloseText = "Close";
inline constexpr const char* kUnlockConfirmMethod = "RaiseConfirm";
inline constexpr const char* kUnlockCloseMethod = "Close";
// The unlock dialog's depth: before the level buttons and their overlays, and before the menus'
// camera (at z -10), which sees nothing behind itself.
inline constexpr float kUnlockDialogZ = -5.0f;
inline constexpr const char* kLevelPressedEvent = "level_selected";
// The level select's reward markers, the default one's first and then kinds 1 to 6, their beat
// clip, and the level-item table the select finds in its scene: the levels of the first episode
// with an item, the item's kind and its two flags (a marker shows for A set and B clear).
inline constexpr const char* kRewardMarkerNames[7] = {"RewardMarker", "RewardMarkerCoin", "RewardMarkerGem", "RewardMarkerBolt", "RewardMarkerHeart", "RewardMarkerCrate",
    "RewardMarkerGift"};
inline constexpr const char* kRewardMarkerClip = "RewardMarkerBeat";
// Where a marker's picture sits from the marker's place, the button's corner: inside the plate.
inline constexpr float kRewardMarkerInset[2] = {-0.55f, -0.55f};
inline constexpr const char* kLevelItemTableObject = "LevelItems";
struct LevelItemMark
{
    const char* identifier;
    int level;
    int kind;
    bool flagA;
    bool flagB;
};
inline constexpr LevelItemMark kLevelItemMarks[] = {
    {"item_coin_1", 1, 1, true, false},
    {"item_gem_2", 2, 2, true, false},
    {"item_heart_6", 6, 4, true, false},
    {"item_crate_7", 7, 5, true, true},
    {"item_gift_8", 8, 6, false, false},
    {"item_plain_10", 10, 9, true, false},
};
// The level select's report of the place it stands for.
inline constexpr const char* kSceneShownEvent = "level_select_shown";
// Set on the way to the level select when it should open the unlock notice (a locked level was
// asked for); it deletes it.
inline constexpr const char* kPanelOnEntryKey = Progress::kLockedLevelKey;
// A locked level group's gate offer: its frame, price, dialog and pay button; the remote price
// key (with the group's number), the analytics event of a purchase and its value keys.
inline constexpr const char* kGateOffer = "GateOffer";
inline constexpr const char* kGateOfferFrame = "Frame";
inline constexpr const char* kGateOfferPrice = "Price";
inline constexpr const char* kGateOfferDialog = "GateDialog";
inline constexpr const char* kGateOfferPayButton = "PayButton";
inline constexpr const char* kGateOfferCloseButton = "CloseButton";
inline constexpr const char* kGateOfferPayShade = "Shade";
inline constexpr float kGateOfferDialogZ = -2.0f;
inline constexpr float kGateOfferButtonSize[2] = {1.5f, 0.6f};
inline constexpr const char* kGateOfferTitle = "Unlock the next levels";
inline constexpr const char* kGateOfferPayText = "Pay";
inline constexpr const char* kGateOfferCloseText = "Close";
inline constexpr const char* kGateOfferPriceKey = "gate_price_";
inline constexpr const char* kGateOfferPaidEvent = "gate_unlocked";
inline constexpr const char* kGateOfferPriceValue = "price";
inline constexpr const char* kGateOfferGroupValue = "group";
inline constexpr const char* kGateOfferEpisodeValue = "episode";
// The offer frame's width in pixels and its size in world units, unscaled.
inline constexpr float kGateOfferFramePixels = 300.0f;
inline constexpr float kGateOfferFrameSize[2] = {3.0f, 1.1f};
}
} // namespace Manifest
