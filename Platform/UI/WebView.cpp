/*
 * Simulates page loads by recording them: a request or tapped link goes through StartLoad, and a
 * later FinishLoad or FailLoad tells the delegate.
 */
#include "Platform/UI/WebView.h"

namespace plat::ui
{
WebView::WebView(Rect frame)
    : View(frame)
{
}

void WebView::LoadRequest(const std::string& url)
{
    StartLoad(url, kWebViewNavigationOther);
}

bool WebView::StartLoad(const std::string& url, int navigationType)
{
    // A refusal returns before anything is recorded, so the current URL and title stay.
    if (m_Delegate != nullptr && !m_Delegate->WebViewShouldStartLoad(*this, url, navigationType))
        return false;
    m_Loaded.push_back(url);
    m_Current = url;
    // The new page's title is unknown until FinishLoad supplies it.
    m_Title.clear();
    return true;
}

std::string WebView::EvaluateJavaScript(const std::string& script) const
{
    return script == "document.title" ? m_Title : std::string();
}

void WebView::FinishLoad(const std::string& title)
{
    m_Title = title;
    if (m_Delegate != nullptr)
        m_Delegate->WebViewDidFinishLoad(*this);
}

void WebView::FailLoad(const Error& error)
{
    if (m_Delegate != nullptr)
        m_Delegate->WebViewDidFailLoad(*this, error);
}

bool WebView::TapLink(const std::string& url)
{
    return StartLoad(url, kWebViewNavigationLinkClicked);
}
}
