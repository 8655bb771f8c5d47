#include "mln/ads/PageBrowser.h"

#include "Tessel/lang/EventProcessor.h"
#include "Tessel/pf/Launcher.h"
#include "mln/ads/AdsUtils.h"
#include "mln/ads/WebView.h"
#include "mln/ads/WebViewController.h"
#include "mln/core/Logging.h"

#include <memory>

namespace mln::ads
{
namespace
{
// The page on screen in the game's own web view, kept until the person closes it.
class BrowserPage : public SignetWebViewControllerDelegate
{
public:
    static BrowserPage& shared()
    {
        static BrowserPage* page = new BrowserPage();
        return *page;
    }
    bool open(const std::string& address)
    {
        if (!WebView::isDisplayAvailable() || !utils::isWebLink(address))
            return false;
        close();
        controller = SignetWebViewController::initWithStandard("", this);
        controller->load(address);
        controller->present();
        if (controller->visible())
            return true;
        // No screen to present on.
        close();
        return false;
    }
    void close()
    {
        if (!controller)
            return;
        std::shared_ptr<SignetWebViewController> going = std::move(controller);
        going->setDelegate(nullptr);
        if (going->visible())
            going->dismissAnimated(false);
    }

    void onWebViewHidden() override
    {
        // Released once its own call is over.
        if (controller)
            lang::event::getGlobalEventProcessor().addQueue(0, 0.0f, [keep = std::move(controller)] {});
    }
    void onWebViewExpanded() override {}
    void onWebViewCollapsed() override {}
    // A followed link goes to the platform's opener (this browser, where installed), once the
    // page's own call is over: the page it replaces is still answering it.
    void onWebViewLinkClicked(const std::string& url) override
    {
        if (utils::isWebLink(url))
            lang::event::getGlobalEventProcessor().addQueue(0, 0.0f, [url] { pf::Launcher().openURL(url); });
    }
    void onValmoTrackEvent(const std::string&, const std::string&) override {}
    void onVideoEnded(const std::string&, float) override {}
    void onVideoStarted() override {}
    void onWebViewPageLoaded(bool ok) override
    {
        if (!ok)
            logInternalTag(2, "PageBrowser", "The page did not load");
    }
    void onOpenAppStore(const std::string&) override {}

    std::shared_ptr<SignetWebViewController> controller;
};
}

bool PageBrowser::open(const std::string& url)
{
    return BrowserPage::shared().open(url);
}

void PageBrowser::close()
{
    BrowserPage::shared().close();
}

SignetWebViewController* PageBrowser::shownPage()
{
    return BrowserPage::shared().controller.get();
}

bool PageBrowser::openURL(const char* urlOrNull)
{
    return urlOrNull != nullptr && open(urlOrNull);
}
}
