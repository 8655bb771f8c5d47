/*
 * Exposes a web view to scripts through free functions with C linkage that forward to one heap
 * object held in s_WebViewPlugin. WebViewPluginCreate makes that object and its view; until it has
 * run, the other entry points do nothing. Once a page is requested, control comes back through the
 * delegate methods, which queue messages for the script object named at creation.
 */
#include "Libraries/WebViewPlugin/WebViewImpl.h"

#include "Platform/Core/OpenURL.h"
#include "Platform/Core/SystemLog.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/Window.h"
#include "Runtime/Scripting/NativeMessageQueue.h"

namespace
{
// Kept for the life of the process.
WebViewImpl* s_WebViewPlugin = nullptr;
}

WebViewImpl* WebViewPluginInstance()
{
    return s_WebViewPlugin;
}

// Deleting null is harmless, so this may run before any create. Clearing the pointer lets the next
// WebViewPluginCreate build a new object with a new rectangle and receiver.
void ResetWebViewPlugin()
{
    delete s_WebViewPlugin;
    s_WebViewPlugin = nullptr;
}

WebViewImpl::~WebViewImpl()
{
    // The parent view can share ownership of the web view and so outlive this object. Clearing the
    // delegate first keeps it from calling back into a destroyed receiver.
    if (m_webView != nullptr)
    {
        m_webView->SetDelegate(nullptr);
        m_webView->RemoveFromSuperview();
    }
}

void WebViewImpl::createWithFrame(float top, float left, float width, float height, const char* delegateObject)
{
    if (m_webView != nullptr)
        return;
    plat::SystemLog("WebViewImpl::createWithFrame()");
    plat::ui::Screen* screen = plat::ui::Screen::Main();
    // The comparison is exact: on scale 2 a top of 100 becomes 50, while on scale 3 it stays 100.
    if (screen != nullptr && screen->Scale() == 2.0)
    {
        top /= 2.0f;
        left /= 2.0f;
        width /= 2.0f;
        height /= 2.0f;
    }
    // Rect takes the origin as left, then top, the reverse of this method's parameter order.
    m_webView = std::make_shared<plat::ui::WebView>(plat::ui::Rect {{left, top}, {width, height}});
    m_webView->opaque = false;
    m_webView->clearBackground = true;
    m_webView->SetDelegate(this);
    m_delegateObject = delegateObject != nullptr ? delegateObject : "";
    plat::ui::Window* window = plat::ui::Application::Shared().KeyWindow();
    if (window != nullptr && !window->Subviews().empty())
        window->Subviews().front()->AddSubview(m_webView);
    // A new view starts hidden, so scripts must call show before anything appears.
    hide();
}

void WebViewImpl::show()
{
    plat::SystemLog("WebViewImpl::show()");
    // Needs the view made by createWithFrame, as there is no null test here or in hide.
    m_webView->hidden = false;
}

void WebViewImpl::hide()
{
    plat::SystemLog("WebViewImpl::hide()");
    m_webView->hidden = true;
}

void WebViewImpl::loadURL(const char* url)
{
    std::string text = url != nullptr ? url : "";
    plat::SystemLog("WebViewImpl::loadURL(%s)", text.c_str());
    // The platform makes no URL of malformed text, and a request without a URL loads nothing.
    if (m_webView != nullptr && !text.empty() && plat::IsWellFormedURL(text))
        m_webView->LoadRequest(text);
}

void WebViewImpl::WebViewDidFinishLoad(plat::ui::WebView& view)
{
    plat::SystemLog("WebViewImpl::webViewDidFinishLoad() - calling delegate object: %s", m_delegateObject.c_str());
    // The title is read by running script in the page, so it is taken only now that loading has
    // finished.
    std::string title = view.EvaluateJavaScript("document.title");
    QueueNativeSendMessage(m_delegateObject.c_str(), "PageLoadSuccess", title.c_str());
}

void WebViewImpl::WebViewDidFailLoad(plat::ui::WebView&, const plat::ui::Error& error)
{
    plat::SystemLog("WebViewImpl::didFailLoadWithError() - calling delegate object: %s", m_delegateObject.c_str());
    QueueNativeSendMessage(m_delegateObject.c_str(), "PageLoadFailure", error.localizedDescription.c_str());
}

bool WebViewImpl::WebViewShouldStartLoad(plat::ui::WebView&, const std::string& url, int navigationType)
{
    plat::SystemLog("WebViewImpl::shouldStartLoadWithRequest(%d)", navigationType);
    // Returning true lets other navigation, such as a load started by loadURL, go on inside the
    // view. A link click returns false, so the current page stays.
    if (navigationType != plat::ui::kWebViewNavigationLinkClicked)
        return true;
    plat::SystemLog("WebViewImpl: User clicked on link, open in external browser");
    plat::OpenURL(url.c_str());
    return false;
}

void WebViewPluginCreate(float top, float left, float width, float height, const char* delegateObject)
{
    if (s_WebViewPlugin == nullptr)
        s_WebViewPlugin = new WebViewImpl();
    s_WebViewPlugin->createWithFrame(top, left, width, height, delegateObject);
}

void WebViewPluginShow()
{
    if (s_WebViewPlugin != nullptr)
        s_WebViewPlugin->show();
}

void WebViewPluginHide()
{
    if (s_WebViewPlugin != nullptr)
        s_WebViewPlugin->hide();
}

void WebViewPluginDestroy()
{
    if (s_WebViewPlugin != nullptr)
        s_WebViewPlugin->destroy();
}

void WebViewPluginLoadURL(const char* url)
{
    if (s_WebViewPlugin != nullptr)
        s_WebViewPlugin->loadURL(url);
}
