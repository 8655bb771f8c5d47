#pragma once

namespace Manifest
{
// What the data set gives the local backend beside the shop's catalog (documents.json): the
// keyed-entries catalogue as a content-service asset, and the rewarded placement's video ad (a
// wrapper naming its inline ad, the inline ad's clip and tracking links, "{content}/" standing
// for the backend's content address), with the clip's length and the free-coins reward, and the
// promotion panel's banner with its content record, sheet and font.
namespace ServiceDocuments
{
inline constexpr const char* kRewardedSection = "rewarded_video";
inline constexpr const char* kRewardedAmountKey = "amount";
inline constexpr int kRewardedAmount = 25;
inline constexpr const char* kRewardedAdId = "free-coins-video";
inline constexpr const char* kRewardedInline = "free-coins-inline.xml";
inline constexpr const char* kRewardedClip = "free-coins.mp4";
// The path of the backend's tracking pixels; the ad's events are named after it.
inline constexpr const char* kTrackingPath = "/adtrack/";
inline constexpr const char* kTrackedEvents[7] = {"impression", "start", "firstQuartile", "midpoint", "thirdQuartile", "complete", "skip"};
inline constexpr int kClipFrames = 40;
inline constexpr int kClipFramesPerSecond = 20;
// The terms of service the backend asks each player to accept, its terms button opening the
// game's terms page ("{server}/" stands for the backend's address).
inline constexpr const char* kTermsConsent = "tos";
inline constexpr const char* kTermsVersion = "1";
inline constexpr const char* kTermsTitle = "Terms of service";
inline constexpr const char* kTermsBody = "Please accept Cobblecart's terms of service to play online.";
inline constexpr const char* kTermsAccept = "Accept";
inline constexpr const char* kTermsRead = "Read terms";
inline constexpr const char* kTermsUrl = "{server}/legal/terms";
// The promotion panel's placement: a banner whose content is the panel's content record, naming
// the data set's sheet and badge font among the ad contents.
inline constexpr const char* kPromoAdId = "promo-panel";
inline constexpr const char* kPromoContent = "promo-content.json";
inline constexpr const char* kPromoSheetFile = "promo-sheet.json";
inline constexpr const char* kPromoSheetImage = "promo-sheet.png";
inline constexpr const char* kPromoFontFile = "promo-font.bin";
inline constexpr const char* kPromoFontImage = "promo-font.png";
inline constexpr const char* kPromoFontName = "badge";
// The apps the panel offers: id, picture (installed, other version and new alike), URL scheme
// and store id.
struct PromoApp
{
    const char* id;
    const char* picture;
    const char* scheme;
    const char* store;
};
inline constexpr PromoApp kPromoApps[3] = {{"gear", "app_gear", "gear", "101"}, {"star", "app_star", "star", "102"}, {"cart", "app_cart", "cart", "103"}};
}
} // namespace Manifest
