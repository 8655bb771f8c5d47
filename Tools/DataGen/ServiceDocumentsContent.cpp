/*
 * Adds a sealed catalogue section, a rewarded video ad, a consent text and picture assets to the
 * backend's list of documents. MakeServiceDocuments works on a shared list of path and content
 * pairs: the documents file must already be in it, the sealed section is appended as a file of its
 * own, and the new entries are spliced into the documents text just before its closing bracket.
 * Pictures are picked up from the same list, so they too have to be there before the call.
 */
#include "Tools/DataGen/services/ServiceDocumentsContent.h"

#include "Content/Manifest/services/Daily.h"
#include "Content/Manifest/services/KeyedEntries.h"
#include "Content/Manifest/menus/Menus.h"
#include "Content/Manifest/services/Sections.h"
#include "Content/Manifest/services/ServiceDocuments.h"
#include "Content/Manifest/services/Shop.h"
#include "Content/Manifest/services/StoreCatalogue.h"
#include "Platform/Media/MediaClipWriter.h"
#include "Scripts/Game/ads/AdPlacements.h"
#include "Scripts/Game/saves/SaveDataCipher.h"

#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <algorithm>

namespace
{
namespace Docs = Manifest::ServiceDocuments;
namespace Entries = Manifest::KeyedEntries;

// Swaps the two base64 characters that have a meaning in URLs, + for - and / for _. The = padding
// stays, so four bytes give eight characters, the last two of them =.
std::string Base64Url(const std::string& bytes)
{
    // EVP_EncodeBlock writes four characters per started group of three bytes and then a
    // terminating zero, hence the extra one: 4 bytes need 4 * 2 + 1 = 9. Its return value leaves
    // the zero out, and the resize cuts it off.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    text.resize(static_cast<size_t>(length));
    std::replace(text.begin(), text.end(), '+', '-');
    std::replace(text.begin(), text.end(), '/', '_');
    return text;
}

// The high half of a byte comes first, so 0x3A adds "3a" and the 16 bytes of an MD5 digest make 32
// characters.
std::string Md5Hex(const std::string& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr);
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < size; ++i)
    {
        hex += kDigits[digest[i] >> 4];
        hex += kDigits[digest[i] & 15];
    }
    return hex;
}

nlohmann::ordered_json Document(const char* collection, const std::string& key, nlohmann::ordered_json value)
{
    return nlohmann::ordered_json {{"collection", collection}, {"key", key}, {"value", std::move(value)}};
}

// The catalogue section's text: the free-coins offer's reward and the price of a level bought on
// its button.
std::string CatalogueText()
{
    nlohmann::ordered_json entry = {{Entries::kNameKey, Docs::kRewardedSection}, {Entries::kTextKey, "Free coins"}, {Entries::kKindKey, "Offer"},
        {Entries::kNumberKey, "0"}, {Entries::kTableKey, {{Docs::kRewardedAmountKey, std::to_string(Docs::kRewardedAmount)}}}};
    nlohmann::ordered_json unlock = {{Entries::kNameKey, Manifest::Menus::UnlockPriceKey}, {Entries::kTextKey, Manifest::Menus::kUnlockPriceText},
        {Entries::kKindKey, "Offer"}, {Entries::kNumberKey, std::to_string(Manifest::Menus::kUnlockPrice)}};
    nlohmann::ordered_json list = nlohmann::ordered_json::array({entry, unlock});
    // The store's shop pop-up's gear packs: their prices in coins and the gears each adds.
    namespace Store = Manifest::StoreCatalogue;
    // The four pack arrays are read in step, so each needs at least three elements.
    for (int i = 0; i < 3; ++i)
        list.push_back({{Entries::kNameKey, Store::kShopPanelPackEntries[i]}, {Entries::kTextKey, Store::kShopPanelPackTexts[i]}, {Entries::kKindKey, "Product"},
            {Entries::kNumberKey, std::to_string(Store::kShopPanelPackPrices[i])}, {Entries::kTableKey, {{"Coins", std::to_string(Store::kShopPanelPackAmounts[i])}}}});
    return nlohmann::ordered_json {{Entries::kListKey, list}}.dump();
}

std::string Tracking(const char* event)
{
    return std::string("{tracking}/") + event;
}

std::string InlineAd()
{
    // VAST gives the impression an element of its own, so the loop leaves it out of the tracking
    // events.
    std::string events;
    for (const char* event : Docs::kTrackedEvents)
        if (std::string(event) != "impression")
            events += std::string("<Tracking event=\"") + event + "\">" + Tracking(event) + "</Tracking>";
    return std::string("<VAST version=\"3.0\"><Ad id=\"") + Docs::kRewardedAdId + "\"><InLine><AdSystem>Cobblecart</AdSystem><AdTitle>Free coins</AdTitle><Impression>" +
           Tracking("impression") + "</Impression><Creatives><Creative><Linear><Duration>00:00:02</Duration><TrackingEvents>" + events +
           "</TrackingEvents><MediaFiles><MediaFile type=\"video/mp4\" delivery=\"progressive\" width=\"320\" height=\"240\">{content}/" + Docs::kRewardedClip +
           "</MediaFile></MediaFiles></Linear></Creative></Creatives></InLine></Ad></VAST>";
}
}

bool MakeServiceDocuments(std::vector<std::pair<std::string, std::string>>& files, std::string& error)
{
    auto documents = std::find_if(files.begin(), files.end(), [](const auto& file) { return file.first == Manifest::Shop::kCatalogDocumentsFile; });
    if (documents == files.end())
    {
        error = "the backend's documents file is not made yet";
        return false;
    }
    const Cobblecart::SaveDataCipher cipher(Manifest::Sections::kPassword);
    // The same sealed bytes go into the file and into the assets document below, so the size and
    // hash given there describe the file exactly.
    const std::string sealed = Cobblecart::SealedData::Seal(cipher, CatalogueText());
    // The section is named after its first part in the login document and whole elsewhere.
    files.emplace_back(std::string("Raw/") + Manifest::Sections::kLocalFolder + Entries::kSectionPath, sealed);

    plat::MediaClipLayout layout;
    layout.frameCount = Docs::kClipFrames;
    layout.framesPerSecond = Docs::kClipFramesPerSecond;
    const std::vector<uint8_t> clip = plat::MediaClipWriter::Encode(layout, &error);
    if (clip.empty())
        return false;
    const std::string clipBytes(clip.begin(), clip.end());

    // The ad is a chain of lookups: this wrapper names kRewardedInline, the document under that
    // key holds InlineAd's XML, and that names kRewardedClip, the key of the video's document.
    // Keys and references share these constants and have to change together.
    nlohmann::ordered_json ad = {{"type", "ad"}, {"adType", "interstitial"}, {"contentType", "vast"}, {"adId", Docs::kRewardedAdId}, {"rewardable", "true"},
        // A watched video is followed by the next one a second later, as an ad server paces them.
        {"nextAvailableSeconds", "1"},
        {"content", std::string("<VAST version=\"3.0\"><Ad><Wrapper><AdSystem>Cobblecart</AdSystem><VASTAdTagURI>{content}/") + Docs::kRewardedInline +
                        "</VASTAdTagURI></Wrapper></Ad></VAST>"}};
    const nlohmann::ordered_json added[] = {
        Document("assets", Entries::kSectionPath, {{"bytes", Base64Url(sealed)}, {"size", sealed.size()}, {"hash", Md5Hex(sealed)}}),
        Document("ads", Cobblecart::AdPlacements::kP3, ad),
        Document("adContents", Docs::kRewardedInline, {{"bytes", Base64Url(InlineAd())}}),
        Document("adContents", Docs::kRewardedClip, {{"bytes", Base64Url(clipBytes)}}),
        Document("consents", "",
            nlohmann::ordered_json::array({{{"consentId", Docs::kTermsConsent}, {"version", Docs::kTermsVersion}, {"modified", 0},
                {"consent", {{"sections", nlohmann::ordered_json::array({{{"id", "title"}, {"text", Docs::kTermsTitle}}, {{"id", "body"}, {"text", Docs::kTermsBody}},
                                              {{"id", "button-accept"}, {"text", Docs::kTermsAccept}}, {{"id", "button-tos"}, {"text", Docs::kTermsRead}, {"url", Docs::kTermsUrl}}})},
                                {"properties", nlohmann::ordered_json::object()}, {"grants", nlohmann::ordered_json::array()}}}}})),
    };
    // Each entry is put behind a comma, so the list in the file must already hold at least one.
    std::string more;
    for (const nlohmann::ordered_json& document : added)
        more += ",\n  " + document.dump();
    // The daily challenges' pictures, which the game asks the asset service for by challenge name.
    const std::string pictureFolder = Manifest::Daily::kPictureFolder, pictureSuffix = Manifest::Daily::kPictureSuffix;
    for (const auto& [path, bytes] : files)
        if (path.rfind(pictureFolder, 0) == 0 && path.size() > pictureFolder.size() + pictureSuffix.size() &&
            path.compare(path.size() - pictureSuffix.size(), pictureSuffix.size(), pictureSuffix) == 0)
        {
            // What stands between folder and suffix becomes the key: with "Pics/" and ".png",
            // "Pics/race.png" would give "race". The size test above rejects a path with nothing
            // between the two.
            const std::string name = path.substr(pictureFolder.size(), path.size() - pictureFolder.size() - pictureSuffix.size());
            more += ",\n  " + Document("assets", name, {{"bytes", Base64Url(bytes)}, {"size", bytes.size()}, {"hash", Md5Hex(bytes)}}).dump();
        }
    // The emplace_back above may have moved the vector's storage and so invalidated the first
    // iterator, which is why the file is looked up again.
    documents = std::find_if(files.begin(), files.end(), [](const auto& file) { return file.first == Manifest::Shop::kCatalogDocumentsFile; });
    std::string& text = documents->second;
    const size_t end = text.rfind("\n]");
    if (end == std::string::npos)
    {
        error = "the backend's documents file is not a list";
        return false;
    }
    text.insert(end, more);
    return true;
}
