#pragma once

namespace Manifest
{
namespace Promo
{
inline constexpr const char* kCacheFolder = "promo";
// Screens that want the panel shown switch it on, except on the main menu, where the host
// shows it itself.
inline constexpr const char* kToggleExcludedScene = "MainMenu";
inline constexpr const char* kContentFile = "content.json";
inline constexpr const char* kLayoutKey = "layout";
inline constexpr const char* kItemsKey = "items";
inline constexpr const char* kResourcesKey = "resources";
// The layout record's keys in their order (columns, row spacing, rows, slide time, a spare
// number, dim colour, height fraction, vertical placement, nine sprite names, page dot
// spacing, scroll easing, a spare number) and the keys of an item.
inline constexpr const char* kLayoutKeys[20] = {"columns", "rowSpacing", "rows", "slideTime", "spareA", "dimColor", "heightFraction", "verticalPlacement",
    "backgroundSprite", "tabDecorationPrefix", "tabSprite", "badgeSprite", "newOverlaySprite", "otherVersionOverlaySprite", "spareSprite", "pageDotSprite",
    "currentPageDotSprite", "pageDotSpacing", "scrollEasing", "spareB"};
inline constexpr const char* kItemKeys[8] = {"id", "installed", "other", "new", "scheme", "suffix", "store", "click"};
inline constexpr const char* kSheetShader = "Sprites/Default";
inline constexpr const char* kTintProperty = "_Color";
inline constexpr const char* kDimShader = "Hidden/Internal-Colored";
inline constexpr const char* kDimProperty = "_Color";
// Device versions whose depth runs from 0 to 1.
inline constexpr const char* kZeroToOneDepthMarkers[2] = {"Direct3D 11", "Metal"};
inline constexpr const char* kShownEvent = "promo_shown";
inline constexpr const char* kBadgeKey = "badge";
inline constexpr const char* kOpenedEvent = "promo_opened";
inline constexpr const char* kClosedEvent = "promo_closed";
inline constexpr const char* kOpenAppEvent = "promo_open_app";
inline constexpr const char* kSchemeKey = "scheme";
inline constexpr const char* kStoreNewEvent = "promo_store_new";
inline constexpr const char* kStoreOtherEvent = "promo_store_update";
inline constexpr const char* kStoreIdKey = "app";
inline constexpr const char* kLoadFailedEvent = "promo_load_failed";
inline constexpr const char* kReasonKey = "reason";
inline constexpr const char* kFailedText = "failed";
inline constexpr const char* kIncompleteText = "incomplete";
// The panel's host: the scene that shows the panel, and its log texts.
inline constexpr const char* kHostObject = "PromoHost";
inline constexpr const char* kHostCreateLog = "Promotion panel created";
inline constexpr const char* kHostReleaseLog = "Promotion panel released";
inline constexpr const char* kHostModeLog = "Promotion panel mode: ";
// The panel's sheet the data tool draws, served to the panel like any content.
inline constexpr const char* kPanelSheetImage = "Promo/panel-sheet.png";
inline constexpr const char* kPanelSheetFile = "Promo/panel-sheet.json";
inline constexpr const char* kSheetVersionA = "1.0";
inline constexpr const char* kSheetVersionFragments[2] = {"2.", "sheet-b"};
inline constexpr const char* kUniqueSeparator = "_";
inline constexpr const char* kEmptyDownloadError = "empty download";
// The ads placement that hands the panel its content, and the kind of content it takes.
inline constexpr const char* kPlacement = "promo_panel";
inline constexpr const char* kContentKind = "application/json";
// The badge font the data tool draws: its files in the data set, its size and characters.
inline constexpr const char* kBadgeFontFile = "Promo/badge-font.bin";
inline constexpr const char* kBadgeFontImage = "Promo/badge-font.png";
inline constexpr const char* kBadgeFontName = "DejaVu Sans Bold";
inline constexpr const char* kBadgeFontCharacters = "0123456789+";
inline constexpr int kBadgeFontPixels = 18;
inline constexpr int kBadgeFontSpacing = 1;
}
} // namespace Manifest
