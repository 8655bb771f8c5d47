#pragma once

#include "mln/ads/View.h"
#include "mln/ads/WebView.h"

#include <memory>
#include <string>

namespace mln::ads
{
// An ad drawn by web content (an image, a page at a URL or inline HTML) in an ad web view,
// inline at the placement's rectangle or full screen.
class RichMediaView : public View, public WebView::Listener
{
public:
    RichMediaView(ViewListener* listener, int x, int y, int width, int height, float scale);
    ~RichMediaView() override;

    static bool canHandle(const Params& params);
    // The page that holds an image or an HTML fragment; a full page centres it.
    static std::string generateHtmlPage(const std::string& body, bool fullPage);
    // Whether the fragment loads the MRAID script itself.
    static bool includesMraidScript(const std::string& content);

    void load(const Params& params) override;
    bool show(const std::string& name) override;
    bool hide(const std::string& name) override;
    bool isVisible() const override { return visible; }
    void reset() override;
    bool isLoading() const override { return loading; }
    bool isReady() const override { return ready; }

    void onWebViewPageLoaded(WebView& view, bool ok) override;
    void onWebViewLinkClicked(WebView& view, const std::string& url) override;
    void onValmoTrackEvent(WebView& view, const std::string& type, const std::string& id) override;
    void onVideoEnded(WebView& view, const std::string& videoId, float percentCompleted) override;
    void onVideoStarted(WebView& view) override;
    void onAppStoreOpened(WebView& view, const std::string& storeId) override;
    void onWebViewExpanded(WebView& view) override;
    void onWebViewCollapsed(WebView& view) override;
    void onWebViewHidden(WebView& view) override;

    std::unique_ptr<WebView> webView;
    std::string content;
    std::string contentType;
    std::string storeId;
    bool ready = false;
    bool visible = false;
    bool loading = false;
    bool track = false;
    bool linkEmbeddable = false;
    bool interstitial = false;
    int displayCount = 0;
    int maxDisplayCount = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    float scale = 1.0f;
};
}
