#pragma once

#include "Platform/UI/Application.h"
#include "Platform/UI/View.h"

#include <string>
#include <vector>

namespace plat::ui
{
class WebView;

// Navigation types of a load request; 0 is a tapped link.
enum WebViewNavigationType : int
{
    kWebViewNavigationLinkClicked = 0,
    kWebViewNavigationOther = 5,
};

class WebViewDelegate
{
public:
    virtual ~WebViewDelegate() = default;
    virtual void WebViewDidFinishLoad(WebView&) {}
    virtual void WebViewDidFailLoad(WebView&, const Error&) {}
    virtual bool WebViewShouldStartLoad(WebView&, const std::string& /*url*/, int /*navigationType*/) { return true; }
};

// A web view: nothing is fetched or drawn. It records the requests it loads; tests finish or
// fail a load and tap links, and the view tells its delegate as the platform's does.
class WebView : public View
{
public:
    explicit WebView(Rect frame);
    const char* ClassName() const override { return "UIWebView"; }

    bool opaque = true;
    bool clearBackground = false;

    // Not owned; cleared by its owner.
    void SetDelegate(WebViewDelegate* delegate) { m_Delegate = delegate; }
    WebViewDelegate* Delegate() const { return m_Delegate; }

    // A load the web view starts itself (navigation type "other"): asks the delegate first.
    void LoadRequest(const std::string& url);
    // Only "document.title" is understood: the loaded page's title; "" otherwise.
    std::string EvaluateJavaScript(const std::string& script) const;

    // Test control.
    const std::vector<std::string>& LoadedURLs() const { return m_Loaded; }
    const std::string& CurrentURL() const { return m_Current; }
    void FinishLoad(const std::string& title);
    void FailLoad(const Error& error);
    // The user taps a link to the URL: false when the delegate refused the load.
    bool TapLink(const std::string& url);

private:
    bool StartLoad(const std::string& url, int navigationType);

    WebViewDelegate* m_Delegate = nullptr;
    std::vector<std::string> m_Loaded;
    std::string m_Current;
    std::string m_Title;
};
}
