#include "Scripts/Binding/AdsProxy.h"

#include "Scripts/Binding/Session.h"
#include "mln/ads/Ads.h"

namespace MlnBinding
{
AdsProxy::AdsProxy(const Session& session)
    : m_Service(std::make_unique<mln::Ads>(session.Identity()))
{
}

AdsProxy::~AdsProxy() = default;

void AdsProxy::StartSession()
{
    m_Service->startSession();
}

void AdsProxy::AddPlacement(const std::string& name)
{
    m_Service->addPlacement(name);
}

void AdsProxy::AddPlacement(const std::string& name, const Content& content)
{
    m_Service->addPlacement(name, [content](const std::string& placement, const std::string& type, const std::vector<uint8_t>& bytes) {
        return content && content(placement, type, std::string(bytes.begin(), bytes.end()));
    });
}

void AdsProxy::AddPlacementNormalized(const std::string& name, float x, float y, float width, float height)
{
    m_Service->addPlacementNormalized(name, x, y, width, height);
}

bool AdsProxy::Show(const std::string& name)
{
    return m_Service->show(name);
}

void AdsProxy::Hide(const std::string& name)
{
    m_Service->hide(name);
}

std::int32_t AdsProxy::GetState(const std::string& name) const
{
    return static_cast<std::int32_t>(m_Service->getState(name));
}

void AdsProxy::HandleClick(const std::string& name)
{
    m_Service->handleClick(name);
}

void AdsProxy::TrackEvent(const std::string& name, std::int32_t kind)
{
    m_Service->trackEvent(name, static_cast<mln::Ads::EventType>(kind));
}

void AdsProxy::TrackEvent(const std::string& name, std::int32_t kind, const std::string& value)
{
    m_Service->trackEvent(name, static_cast<mln::Ads::EventType>(kind), value);
}

void AdsProxy::SetStateChangedHandler(const StateChanged& handler)
{
    m_Service->setStateChangedHandler([handler](const std::string& name, mln::Ads::State state) {
        if (handler)
            handler(name, static_cast<std::int32_t>(state));
    });
}

void AdsProxy::SetRewardResultHandler(const RewardResult& handler)
{
    m_Service->setRewardResultHandler([handler](const std::string& name, mln::Ads::RewardResult result, const std::string& detail) {
        if (handler)
            handler(name, static_cast<std::int32_t>(result), detail);
    });
}

void AdsProxy::SetSizeChangedHandler(const SizeChanged& handler)
{
    m_Service->setSizeChangedHandler([handler](const std::string& name, int width, int height) {
        if (handler)
            handler(name, width, height);
    });
}

void AdsProxy::SetActionInvokedHandler(const ActionInvoked& handler)
{
    m_Service->setActionInvokedHandler([handler](const std::string& name, const std::string& action) { return handler && handler(name, action); });
}
}
