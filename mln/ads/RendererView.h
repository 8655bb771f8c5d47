#pragma once

#include "Tessel/lang/Object.h"
#include "mln/ads/View.h"

#include <memory>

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
// A native ad the game draws: the view downloads the ad's content and hands its bytes to the
// placement's renderer; it never shows or hides anything itself.
class RendererView : public View
{
public:
    RendererView(core::AsyncServiceBase& service, ViewListener* listener, const Ads::RendererHandler& handler, const std::string& placementName);
    ~RendererView() override;

    static bool canHandle(const Params& params);

    void load(const Params& params) override;
    bool isVisible() const override { return false; }
    void reset() override { ready = false; }
    bool isLoading() const override { return loading; }
    bool isReady() const override { return ready; }

    // The MIME type the renderer gets for a cached file's extension.
    static std::string mimeTypeOf(const std::string& extension);

private:
    void downloaded(const std::string& url, bool success);

    bool ready = false;
    bool loading = false;
    Ads::RendererHandler rendererHandler;
    std::string placementName;
    std::string contentUrl;
    lang::Ptr<lang::event::Link> cacheLink;
    std::unique_ptr<ContentCache> contentCache;
};
}
