#pragma once

#include "Platform/UI/WebView.h"

#include <memory>
#include <string>

// The web view plugin: one transparent web view over the game's view, loading what scripts
// ask for and telling a script object about the page ("PageLoadSuccess" with its title,
// "PageLoadFailure" with the error). Tapped links open in the external browser.
class WebViewImpl : public plat::ui::WebViewDelegate
{
public:
    ~WebViewImpl() override;

    // Once only: a second call keeps the first rectangle and receiver. On a screen of scale 2
    // the four values are halved.
    void createWithFrame(float top, float left, float width, float height, const char* delegateObject);
    void show();
    void hide();
    void loadURL(const char* url);
    // Leaves the view in place.
    void destroy() {}

    void WebViewDidFinishLoad(plat::ui::WebView& view) override;
    void WebViewDidFailLoad(plat::ui::WebView& view, const plat::ui::Error& error) override;
    bool WebViewShouldStartLoad(plat::ui::WebView& view, const std::string& url, int navigationType) override;

    plat::ui::WebView* webView() const { return m_webView.get(); }
    const std::string& delegateObject() const { return m_delegateObject; }

private:
    std::string m_delegateObject;
    std::shared_ptr<plat::ui::WebView> m_webView;
};

// The plugin object, or null before the first WebViewPluginCreate.
WebViewImpl* WebViewPluginInstance();
// Back to no plugin object (tests).
void ResetWebViewPlugin();

extern "C"
{
    void WebViewPluginCreate(float top, float left, float width, float height, const char* delegateObject);
    void WebViewPluginShow();
    void WebViewPluginHide();
    void WebViewPluginDestroy();
    void WebViewPluginLoadURL(const char* url);
}
