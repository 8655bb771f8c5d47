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
    void reset() override { m_ready = false; }
    bool isLoading() const override { return m_loading; }
    bool isReady() const override { return m_ready; }

    // The MIME type the renderer gets for a cached file's extension.
    static std::string mimeTypeOf(const std::string& extension);

private:
    void downloaded(const std::string& url, bool success);

    bool m_ready = false;
    bool m_loading = false;
    Ads::RendererHandler m_rendererHandler;
    std::string m_placementName;
    std::string m_contentUrl;
    lang::Ptr<lang::event::Link> m_cacheLink;
    std::unique_ptr<ContentCache> m_contentCache;
};
}
