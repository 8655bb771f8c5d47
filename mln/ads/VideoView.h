#pragma once

#include "Tessel/lang/Event.h"
#include "Tessel/lang/Object.h"
#include "mln/ads/VideoPlayer.h"
#include "mln/ads/View.h"

#include <map>
#include <memory>
#include <string>

namespace lang::event
{
class Link;
}

namespace mln
{
class ContentCache;
namespace core
{
class AsyncServiceBase;
}
}

namespace mln::ads
{
// An interstitial video ad, a plain video file or a VAST document: the view downloads the video
// through the content cache, prepares the optional end card and plays both full screen.
class VideoView : public View, public VideoPlayer::Listener
{
public:
    using Entries = std::multimap<std::string, std::string>;

    // Wrapper documents beyond this many are refused, and so are larger answers.
    static constexpr int kMaxVastWrappers = 5;

    VideoView(ViewListener* listener, std::shared_ptr<ContentCache> contentCache, core::AsyncServiceBase& service);
    ~VideoView() override;

    static bool canHandle(const Params& params);

    void load(const Params& params) override;
    bool show(const std::string& placement) override;
    bool hide(const std::string& placement) override;
    bool isVisible() const override { return visible; }
    void reset() override;
    bool isLoading() const override { return loading; }
    bool isReady() const override { return ready; }

    void onVideoEnded(VideoPlayer& player, bool failed, float percent) override;
    void onVideoTrackEvent(VideoPlayer& player, const std::string& event) override;
    void onCustomControlClicked(VideoPlayer& player, const std::string& control, float percent) override;
    void onEndCardReady(VideoPlayer& player, bool ok) override;
    void onEndCardClick(VideoPlayer& player, const std::string& url) override;
    void onEndCardTrackEvent(VideoPlayer& player, const std::string& event, const std::string& eventId) override;

    void loadVideo(const Params& params, const std::string& extension);
    void checkReady(bool failed);
    void reportLoadingFailed(int code);

    // The VAST steps: reading the document, following wrappers, choosing the media file.
    void processVast(const Params& params, const std::string& vast);
    std::string makeVastEndCard();

    // MIME type -> file extension of the cached video.
    static std::map<std::string, std::string> kVideoTypeExtensions;

    lang::event::Event<void(const Params&, const Entries&, const std::string&, const std::string&)> vastResolved;
    bool ready = false;
    bool endCardReady = false;
    bool visible = false;
    bool loading = false;
    bool linkEmbeddable = false;
    bool cacheable = true;
    bool isVast = false;
    bool hideAllowed = false;
    int32_t displayCount = 0;
    int32_t maxDisplayCount = 0;
    Entries trackingLinks;
    std::string videoUrl;
    std::string clickLink;
    std::string endCard;
    std::string storeId;

private:
    struct Chain;

    void cacheReady(const std::string& url, bool success);
    void onVastResolved(const Params& params, const Entries& entries, const std::string& mediaUrl, const std::string& clickThrough);
    static void loadNextVast(const std::shared_ptr<Chain>& chain, const Params& params, const std::string& uri, const Entries& collected,
        int depth);
    static void completeVastParsing(const std::shared_ptr<Chain>& chain, const Params& params, const Entries& entries);
    static void postFailure(const std::shared_ptr<Chain>& chain, const Params& params);

    std::unique_ptr<VideoPlayer> player;
    std::shared_ptr<ContentCache> contentCache;
    lang::Ptr<lang::event::Link> cacheLink;
    lang::Ptr<lang::event::Link> vastLink;
    core::AsyncServiceBase& service;
    // What wrapper requests in flight reach; cut when the view goes.
    std::shared_ptr<Chain> chain;
};
}
