/*
 * Forwards the public ads interface to Ads::Impl, which keeps the placements and handlers. The
 * handler setters write straight into its members, while the other calls pass their arguments on.
 * The virtual hooks have neutral bodies, so a subclass overrides just those it wants.
 */
#include "mln/ads/Ads.h"

#include "mln/ads/AdsImpl.h"

namespace mln
{
// If the Impl constructor throws, the exception passes through, new frees the memory and no Ads
// object comes to exist.
Ads::Ads(std::shared_ptr<IdentitySessionBase> session)
    : m_impl(new Impl(std::move(session)))
{
}

Ads::~Ads()
{
    // Deleting needs the complete type, which is why the destructor is defined here and not in the
    // header.
    delete m_impl;
}

void Ads::onSizeChangedHandler(SizeChangedHandler*, const std::string&, int, int) {}

bool Ads::onActionInvokedHandler(ActionInvokedHandler*, const std::string&, const std::string&)
{
    // False tells the caller that the action was not taken.
    return false;
}

bool Ads::onRendererHandler(RendererHandler*, const std::string&, const std::string&, const std::vector<uint8_t>&)
{
    return false;
}

void Ads::onStateChangedHandler(StateChangedHandler*, const std::string&, State) {}

void Ads::onNewContentHandler(NewContentHandler*, const std::string&, int) {}

void Ads::onRewardResultHandler(RewardResultHandler*, const std::string&, RewardResult, const std::string&) {}

void Ads::addPlacement(const std::string& name)
{
    m_impl->addPlacement(name);
}

void Ads::addPlacement(const std::string& name, const RendererHandler& renderer)
{
    m_impl->addPlacement(name, renderer);
}

void Ads::addPlacement(const std::string& name, int x, int y, int width, int height)
{
    m_impl->addPlacement(name, x, y, width, height);
}

void Ads::addPlacementNormalized(const std::string& name, float x, float y, float width, float height)
{
    m_impl->addPlacementNormalized(name, x, y, width, height);
}

void Ads::startSession()
{
    m_impl->startSession();
}

bool Ads::show(const std::string& name)
{
    return m_impl->show(name);
}

void Ads::hide(const std::string& name)
{
    m_impl->hide(name);
}

void Ads::setStateChangedHandler(const StateChangedHandler& handler)
{
    // One handler is kept, so a second call replaces the first; the size, reward and content
    // handlers work the same way.
    m_impl->m_stateChangedHandler = handler;
}

void Ads::setSizeChangedHandler(const SizeChangedHandler& handler)
{
    m_impl->m_sizeChangedHandler = handler;
}

void Ads::setRewardResultHandler(const RewardResultHandler& handler)
{
    m_impl->m_rewardResultHandler = handler;
}

void Ads::setNewContentHandler(const NewContentHandler& handler)
{
    m_impl->m_newContentHandler = handler;
}

void Ads::setActionInvokedHandler(const ActionInvokedHandler& handler)
{
    // Handlers add up here: registering the same one twice makes it run twice for an action that
    // nobody takes.
    m_impl->m_actionInvokedHandlers.push_back(handler);
}

Ads::State Ads::getState(const std::string& name) const
{
    return m_impl->getState(name);
}

void Ads::setTargetingParams(const Params& params)
{
    m_impl->setTargetingParams(params);
}

void Ads::setTargetingParams(const std::string& name, const Params& params)
{
    m_impl->setTargetingParams(name, params);
}

void Ads::handleClick(const std::string& name)
{
    m_impl->handleClick(name);
}

void Ads::trackEvent(const std::string& name, EventType type)
{
    // The empty id makes Impl use the ad's own "adId" for an impression or "linkId" for a click.
    m_impl->trackEvent(name, type, std::string());
}

void Ads::trackEvent(const std::string& name, EventType type, const std::string& id)
{
    m_impl->trackEvent(name, type, id);
}

void Ads::setTrackingParams(const std::string& name, const Params& params)
{
    m_impl->setTrackingParams(name, params);
}

void Ads::refreshNativePlacement(const std::string& name)
{
    m_impl->refreshNativePlacement(name);
}
}
