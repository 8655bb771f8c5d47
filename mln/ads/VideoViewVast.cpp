// The VAST steps of the video view: the ad's document, the wrapper chain, the media file and
// the end card made of the best image companion.
#include "mln/ads/VideoView.h"

#include "Tessel/lang/EventProcessor.h"
#include "Tessel/util/JSON.h"
#include "mln/ads/AdRequester.h"
#include "mln/ads/AdsError.h"
#include "mln/ads/AdsUtils.h"
#include "mln/ads/VastParser.h"
#include "mln/core/AsyncHttpClient.h"
#include "mln/core/AsyncServiceBase.h"
#include "mln/core/Exception.h"
#include "mln/core/Logging.h"
#include "mln/core/WebRequest.h"

#include <mutex>
#include <string_view>

namespace mln::ads
{
namespace
{
const char* const kVastTag = "Ads/VideoView";

// Holds two placeholders, each once: the image inside a quoted url() in the style and the link
// inside a quoted href. Whatever replaces them must not contain a bare double quote, which is why
// both addresses go through endCardAddress first.
const char* const kEndCardPage =
    "<html> <head> <meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"> <meta name=\"viewport\" "
    "content=\"width=device-width,initial-scale=1,minimum-scale=1,maximum-scale=1,user-scalable=no,viewport-fit=cover\"> <style>"
    "html{height:100%; width:100%; margin:0; padding:0; border:0;}"
    "body{height:100%; width:100%; margin:0; padding:0; border:0; background-color: #000; -webkit-user-select:none; "
    "-webkit-touch-callout:none; -khtml-user-select: none; -moz-user-select: none; -o-user-select: none; "
    "-webkit-tap-highlight-color: rgba(0,0,0,0); user-select: none;}"
    "#container{overflow: hidden; height: 100%; width: 100%; margin: auto; padding: 0; border: none; position: absolute; top: 0; "
    "right: 0; left: 0; bottom: 0; background-image: url(\"@imageUrl\"); background-repeat: no-repeat; background-position: center; "
    "-webkit-background-size: contain; -moz-background-size: contain; -o-background-size: contain; background-size: contain;}"
    "#link{display: block; height: 100%; width: 100%;}"
    "</style> </head> <body> <div id=\"container\"> <a id=\"link\" target=\"_blank\" href=\"@linkUrl\"></a> </div></body></html>";

// A missing key and an empty value both come back as an empty string; callers that need to tell
// them apart check count() first.
std::string firstVastEntry(const VideoView::Entries& entries, const char* key)
{
    auto found = entries.find(key);
    return found == entries.end() ? std::string() : found->second;
}

// Removes every "${...}" the ad server left unfilled.
std::string withoutUnfilledMacros(std::string uri)
{
    size_t from = 0;
    for (;;)
    {
        // For "?a=${ONE}${TWO}&b=2" the first pass removes "${ONE}", the second finds "${TWO}" at
        // the same position, and "?a=&b=2" is left.
        const size_t start = uri.find("${", from);
        if (start == std::string::npos)
            break;
        const size_t end = uri.find('}', start);
        // A macro that never closes stays in the address, along with everything after it: there is
        // no telling where it would end.
        if (end == std::string::npos)
            break;
        logInternalTag(4, kVastTag, "removing unfilled macro from VAST URL: %s", uri.substr(start, end - start + 1).c_str());
        uri.erase(start, end - start + 1);
        // The text behind the gap has moved up to start, so searching on from there misses nothing
        // and does not go over the earlier part again.
        from = start;
    }
    return uri;
}

// A companion's address goes into the page's style and attribute as an address: every byte that
// could end a quoted value, a style element or a tag there is percent-encoded.
std::string endCardAddress(const std::string& url)
{
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(url.size());
    for (const char ch : url)
    {
        // char may be signed; without the cast a byte from 0x80 up would be negative, pass the
        // first comparison below and index outside the digits.
        const unsigned char c = static_cast<unsigned char>(ch);
        // Covers control characters, space, DEL and all non-ASCII bytes besides the listed ones.
        // "%" is not among them, so an address that is already encoded is not encoded twice.
        if (c <= 0x20 || c >= 0x7f || std::string_view("\"'<>\\()").find(ch) != std::string_view::npos)
        {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
        else
            out += ch;
    }
    return out;
}

// Changes one occurrence and leaves the text as it is when there is none.
void replaceFirstPlaceholder(std::string& text, const std::string& placeholder, const std::string& value)
{
    const size_t at = text.find(placeholder);
    if (at != std::string::npos)
        text.replace(at, placeholder.size(), value);
}
}

// The part of the view a wrapper answer may reach from the HTTP layer's thread: the event to
// post (a copy, so it stays valid) and the service to send the next request through, while the
// view lives.
struct VideoView::Chain
{
    // Held for the whole of an answer's handling, so the view's destructor waits until a running
    // handler is done. Being recursive, it can be locked again by a handler that runs on the same
    // thread inside another.
    std::recursive_mutex mutex;
    // Null once the view is gone; handlers check it under the mutex before doing anything else.
    core::AsyncServiceBase* service;
    lang::event::Event<void(const Params&, const Entries&, const std::string&, const std::string&)> resolved;
};

// Pending requests keep the chain alive through their own shared pointers, so it can outlive the
// view. Clearing the service under the mutex makes their late answers return without effect.
VideoView::~VideoView()
{
    reset();
    if (chain)
    {
        std::lock_guard<std::recursive_mutex> lock(chain->mutex);
        chain->service = nullptr;
    }
    cacheLink = nullptr;
    vastLink = nullptr;
    player.reset();
}

// Parses the ad's own document at once and either finishes or starts the wrapper chain at depth 1.
// Success and failure alike come back through the event queue, so a caller sees neither a result
// nor a parsing exception during this call.
void VideoView::processVast(const Params& params, const std::string& vast)
{
    if (!chain)
    {
        chain = std::make_shared<Chain>();
        chain->service = &service;
        chain->resolved = vastResolved;
    }
    try
    {
        const Entries entries = VideoPlayer::parseVast(vast);
        auto uri = entries.find("VASTAdTagURI");
        if (uri == entries.end())
            completeVastParsing(chain, params, entries);
        else
            loadNextVast(chain, params, uri->second, entries, 1);
    }
    catch (const std::exception& e)
    {
        logInternalTag(1, kVastTag, "Failed to get video URI: %s", e.what());
        postFailure(chain, params);
    }
}

// A failure travels on the same event as a success, with an empty media address, which
// onVastResolved takes as the sign of it.
void VideoView::postFailure(const std::shared_ptr<Chain>& chain, const Params& params)
{
    lang::event::getGlobalEventProcessor().enqueue(0, 0.0f, chain->resolved, params, Entries(), std::string(), std::string());
}

// Requests one wrapper's target and, in the answer, finishes or calls itself with depth + 1. It
// throws when the chain is too long, so it must be called inside a try block that posts the
// failure.
void VideoView::loadNextVast(const std::shared_ptr<Chain>& chain, const Params& params, const std::string& uri, const Entries& collected,
    int depth)
{
    // A chain of ever new URIs would never end.
    if (depth > kMaxVastWrappers)
        throw Exception("Too many VAST wrappers");
    logInternalTag(4, kVastTag, "redirecting to %s", uri.c_str());
    WebRequest request(uri);
    request.addHeader(AdRequester::userAgent());
    // Captures copies, because the answer arrives after this call has returned. The chain stands
    // in for the view, which the handler must not touch.
    auto onResponse = [chain, params, collected, depth](net::HttpResponse response) {
        std::lock_guard<std::recursive_mutex> lock(chain->mutex);
        if (!chain->service)
            return;
        try
        {
            // Checked before parsing, so that an oversized answer costs no parsing.
            if (response.body.size() > SignetVastParser::kMaxDocumentBytes)
                throw Exception("VAST document too large");
            const Entries entries = VideoPlayer::parseVast(response.body);
            auto next = entries.find("VASTAdTagURI");
            std::string uri;
            if (next != entries.end())
            {
                // The comparison with the addresses collected so far is for exact equality. A
                // chain that changes its address at every hop passes it and is ended by the depth
                // limit.
                uri = withoutUnfilledMacros(next->second);
                auto [first, last] = collected.equal_range("VASTAdTagURI");
                for (auto it = first; it != last; ++it)
                {
                    if (it->second == uri)
                        throw Exception("Duplicate URIs found - possible loop detected");
                }
            }
            // The captured entries are const inside the handler, so the new ones go into a copy.
            // Inserting at the end puts equal keys behind the existing ones and keeps the
            // outermost wrapper's entries first.
            Entries merged = collected;
            for (const auto& entry : entries)
                merged.insert(merged.end(), entry);
            if (next == entries.end())
                completeVastParsing(chain, params, merged);
            else
                loadNextVast(chain, params, uri, merged, depth + 1);
        }
        catch (const std::exception& e)
        {
            logInternalTag(1, kVastTag, "Failed to get video URI: %s", e.what());
            postFailure(chain, params);
        }
    };
    // A failed request ends like an unusable document: logged, then posted as a failure.
    auto onError = [chain, params](net::HttpError error) {
        std::lock_guard<std::recursive_mutex> lock(chain->mutex);
        if (!chain->service)
            return;
        logInternalTag(1, kVastTag, "Failed to get video URI: %s", error.message.c_str());
        postFailure(chain, params);
    };
    AsyncHttpClient::get(request, chain->service->queue(), onResponse, onError);
}

// Posts the result instead of touching the view, as it may run on the HTTP layer's thread. A
// document without a media file makes it throw, and its callers turn that into a posted failure.
void VideoView::completeVastParsing(const std::shared_ptr<Chain>& chain, const Params& params, const Entries& entries)
{
    auto media = entries.find("MediaFile");
    if (media == entries.end())
        throw Exception("No MediaFile provided");
    logInternalTag(4, kVastTag, "final video: %s", media->second.c_str());
    // The delivery method is applied on the main thread, with the rest of the result.
    lang::event::getGlobalEventProcessor().enqueue(0, 0.0f, chain->resolved, params, entries, media->second, firstVastEntry(entries, "ClickThrough"));
}

void VideoView::onVastResolved(const Params& params, const Entries& entries, const std::string& mediaUrl, const std::string& clickThrough)
{
    // Has to come first: the "Error" event and the end card below both read the tracking links.
    trackingLinks = entries;
    videoUrl = mediaUrl;
    clickLink = clickThrough;
    // Without a delivery entry cacheable keeps the value it had; with one, anything but
    // "progressive" turns caching off.
    if (entries.count("delivery"))
        cacheable = firstVastEntry(entries, "delivery") == "progressive";
    std::string extension;
    if (entries.count("type"))
    {
        auto known = kVideoTypeExtensions.find(firstVastEntry(entries, "type"));
        if (known != kVideoTypeExtensions.end())
            extension = known->second;
    }
    // Catches posted failures, whose address is empty, as well as videos of a type without a known
    // extension.
    if (mediaUrl.empty() || extension.empty())
    {
        if (player)
            onVideoTrackEvent(*player, "Error");
        reportLoadingFailed(VAST_LOAD_FAILED);
        reportState(Ads::FAILED);
        return;
    }
    // An error in the companion data costs the ad its end card, not the video, which is loaded
    // either way.
    try
    {
        endCard = makeVastEndCard();
    }
    catch (const std::exception& e)
    {
        logInternalTag(4, kVastTag, "Exception: %s", e.what());
    }
    loadVideo(params, extension);
}

// Picks the best image companion, fills the page with its addresses and adds its tracking links.
// An empty string means that there is no end card.
std::string VideoView::makeVastEndCard()
{
    auto companions = trackingLinks.find("companions");
    if (trackingLinks.empty() || companions == trackingLinks.end())
        return {};
    const util::JSON list = util::toJSON(companions->second);
    if (list.getType() != util::JSON::TYPE_ARRAY)
        return {};
    long bestWidth = -1;
    long bestHeight = -1;
    const util::JSON* best = nullptr;
    for (const auto& companion : list.asArray())
    {
        if (companion.getType() != util::JSON::TYPE_OBJECT || !companion.has("type") ||
            companion["type"].getType() != util::JSON::TYPE_STRING || !utils::startsWith(companion["type"].asString(), "image/"))
            continue;
        const long width = companion.has("width") ? companion.getInteger<long>("width") : 0;
        const long height = companion.has("height") ? companion.getInteger<long>("height") : 0;
        // Until something is chosen the area to reach is 1, so a companion without a size, counted
        // as 0 by 0, cannot win.
        const long bestArea = best ? bestWidth * bestHeight : 1;
        // A later companion must be at least as wide and at least as large, so ties go to the
        // later. After 320x480 (153600), one of 300x600 loses on width although its area is
        // 180000.
        if (width >= bestWidth && width * height >= bestArea)
        {
            bestWidth = width;
            bestHeight = height;
            best = &companion;
        }
    }
    if (!best)
        return {};
    // A missing value and one that is not a string both count as empty.
    auto text = [&](const char* key) {
        return best->has(key) && (*best)[key].getType() == util::JSON::TYPE_STRING ? (*best)[key].asString() : std::string();
    };
    const std::string image = text("resource");
    const std::string link = text("clickThrough");
    const std::string impression = text("impression");
    const std::string clickTracking = text("clickTracking");
    // A card needs both a picture and a target. Returning before the tracking links are extended
    // keeps a rejected companion from leaving entries behind.
    if (image.empty() || link.empty())
        return {};
    std::string page = kEndCardPage;
    // The later placeholder first, so that the image's address cannot hold the link's place.
    replaceFirstPlaceholder(page, "@linkUrl", endCardAddress(link));
    replaceFirstPlaceholder(page, "@imageUrl", endCardAddress(image));
    if (!impression.empty())
        trackingLinks.emplace("companionImpression", impression);
    if (!clickTracking.empty())
        trackingLinks.emplace("companionClickTracking", clickTracking);
    return page;
}
}
