#pragma once

namespace Manifest
{
// The web links: the two bases' parts, the platform and flavour texts, the root and the path of
// each link kind, the texts the configuration's channel is compared with, and the analytics
// event of an opened link.
namespace Links
{
inline constexpr const char* kObject = "ExternalLinks";
// The game's site (a setting: a player signed in to a local backend has it answer the links),
// then the two bases' paths.
inline constexpr const char* kSite = "https://links.cobblecart.example";
inline constexpr const char* kFullPath = "/full?";
inline constexpr const char* kShortPath = "/go?";
inline constexpr const char* kFullBase = "https://links.cobblecart.example/full?";
inline constexpr const char* kShortBase = "https://links.cobblecart.example/go?";
// Where a local backend answers the site's pages, under its own address.
inline constexpr const char* kBackendSitePath = "/links";
inline constexpr const char* kPlatformTabletNew = "platform=ios-tablet-new";
inline constexpr const char* kPlatformTablet = "platform=ios-tablet";
inline constexpr const char* kPlatformPhoneOld = "platform=ios-phone-old";
inline constexpr const char* kPlatformPhone = "platform=ios-phone";
inline constexpr const char* kPlatformOthers[5] = {"platform=android", "platform=mac", "platform=windows", "platform=console", "platform=web"};
inline constexpr const char* kSeparator = "&";
inline constexpr const char* kFlavourPremium = "flavour=premium";
inline constexpr const char* kFlavourTablet = "flavour=tablet";
inline constexpr const char* kFlavourStandard = "flavour=standard";
inline constexpr const char* kVersion = "&version=";
inline constexpr const char* kChannel = "&channel=";
inline constexpr const char* kDevice = "&device=";
inline constexpr const char* kWidth = "&width=";
inline constexpr const char* kHeight = "&height=";
inline constexpr const char* kShort = "&short=1";
inline constexpr const char* kRoot = "&page=";
// Kinds 0 to 8, 13 and 17, in that order.
inline constexpr const char* kPlainPaths[11] = {"home", "news", "support", "privacy", "terms", "credits", "facebook", "twitter", "moregames", "faq", "community"};
// Kinds 9 to 12, 15 and 18 to 22, in that order; these carry the channel on platform 1.
inline constexpr const char* kDecoratedPaths[10] = {"shop", "offers", "video", "rate", "update", "events", "league", "race", "wheel", "bundle"};
inline constexpr const char* kStorePremium = "store-premium";
inline constexpr const char* kStoreChannel = "store-channel";
inline constexpr const char* kStoreSame = "store-same";
inline constexpr const char* kStoreOther = "store-other";
// The channel the shipped configuration names; others are decorated.
inline constexpr const char* kDefaultChannel = "default";
inline constexpr const char* kDecorationSeparator = "-";
inline constexpr const char* kOpenedEvent = "link_opened";
inline constexpr const char* kChannelKey = "channel";
inline constexpr const char* kPathKey = "path";
}
} // namespace Manifest
