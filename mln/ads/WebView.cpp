/*
 * Wraps a page controller and its delegate behind a small facade. Calls go straight down to the
 * controller, while its reports come back through the delegate, which adds this facade and hands
 * them to the listener. The display flag is one atomic value shared by all facades.
 */
#include "mln/ads/WebView.h"

#include "Platform/Core/ScreenLayers.h"
#include "mln/ads/AdsUtils.h"
#include "mln/ads/WebViewController.h"

#include <atomic>

namespace mln::ads
{
namespace
{
std::atomic<bool> s_displayAvailable {false};
}

void WebView::setDisplayAvailable(bool available)
{
    s_displayAvailable = available;
}

bool WebView::isDisplayAvailable()
{
    // The game's renderer draws the pages' pictures over its frames.
    return s_displayAvailable || plat::ScreenLayers::Compositing();
}

struct WebView::Impl
{
    // Declared before the controller, so it is destroyed after the controller reference that may
    // still point to it.
    std::unique_ptr<AdsWebViewDelegate> delegate;
    std::shared_ptr<SignetWebViewController> controller;
};

WebView::WebView(const std::string& standard)
    : m_impl(std::make_unique<Impl>())
{
    m_impl->delegate = std::make_unique<AdsWebViewDelegate>(this);
    m_impl->controller = SignetWebViewController::initWithStandard(standard, m_impl->delegate.get());
}

WebView::~WebView()
{
    // The controller is shared and can outlive this facade, so it must forget the delegate before
    // the delegate dies. This also means that the dismissal below sends no hidden report.
    m_impl->controller->setDelegate(nullptr);
    m_impl->controller->removeViewFromSuperview();
    // A full-screen page still presented goes with its facade.
    if (m_impl->controller->visible() && m_impl->controller->fullScreen())
        AdsUtils::dismissViewController(m_impl->controller.get(), false);
}

void WebView::setGeometry(int x, int y, int w, int h)
{
    m_impl->controller->setGeometry(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
}

void WebView::setScale(float scale)
{
    m_impl->controller->setScale(scale);
}

void WebView::setUIProperties(const std::string& json)
{
    m_impl->controller->setUIProperties(json);
}

void WebView::load(const std::string& url)
{
    m_impl->controller->load(url);
}

void WebView::loadHTML(const std::string& html)
{
    m_impl->controller->loadHTML(html, "");
}

void WebView::show()
{
    m_impl->controller->present();
}

void WebView::hide(bool animated)
{
    m_impl->controller->dismissAnimated(animated);
}

void WebView::setListener(Listener* listener)
{
    if (listener != nullptr)
        m_impl->delegate->setListener(listener);
}

SignetWebViewController& WebView::controller()
{
    return *m_impl->controller;
}
}
