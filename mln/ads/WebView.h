#pragma once

#include <memory>
#include <string>

namespace mln::ads
{
class SignetWebViewController;
class AdsWebViewDelegate;

// An ad page in a web view, inline or full screen, talking to the ad through its script bridge.
class WebView
{
public:
    // What the page reports; every call names the facade first.
    class Listener
    {
    public:
        virtual void onWebViewPageLoaded(WebView& view, bool ok) = 0;
        virtual void onWebViewLinkClicked(WebView& view, const std::string& url) = 0;
        virtual void onValmoTrackEvent(WebView& view, const std::string& type, const std::string& id) = 0;
        virtual void onVideoEnded(WebView& view, const std::string& videoId, float percentCompleted) = 0;
        virtual void onVideoStarted(WebView& view) = 0;
        virtual void onAppStoreOpened(WebView& view, const std::string& storeId) = 0;
        virtual void onWebViewExpanded(WebView& view) = 0;
        virtual void onWebViewCollapsed(WebView& view) = 0;
        virtual void onWebViewHidden(WebView& view) = 0;

    protected:
        ~Listener() = default;
    };

    // "valmo" injects the maker's bridge, "mraid" the MRAID one; anything else none.
    explicit WebView(const std::string& standard);
    ~WebView();
    WebView(const WebView&) = delete;
    WebView& operator=(const WebView&) = delete;

    void setGeometry(int x, int y, int w, int h);
    void setScale(float scale);
    void setUIProperties(const std::string& json);
    void load(const std::string& url);
    void loadHTML(const std::string& html);
    void show();
    void hide(bool animated);
    // A null listener is ignored: the previous one stays.
    void setListener(Listener* listener);

    // Whether something shows the pages' frames to the player; ad views of web content are made
    // only then (a page nobody sees could never be closed).
    static void setDisplayAvailable(bool available);
    static bool isDisplayAvailable();

    // The platform's controller (tests and the drawing of its frames).
    SignetWebViewController& controller();

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};
}
