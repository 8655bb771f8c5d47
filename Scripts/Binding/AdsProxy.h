#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace mln
{
class Ads;
}

// The SDK's ads service of the session. Its handlers run from CloudApplication::Update and go
// with the proxy; callers hand only native callbacks.
namespace MlnBinding
{
class Session;

class AdsProxy
{
public:
    using Content = std::function<bool(const std::string& name, const std::string& contentType, const std::string& bytes)>;
    using StateChanged = std::function<void(const std::string& name, std::int32_t state)>;
    using RewardResult = std::function<void(const std::string& name, std::int32_t result, const std::string& detail)>;
    using SizeChanged = std::function<void(const std::string& name, std::int32_t width, std::int32_t height)>;
    using ActionInvoked = std::function<bool(const std::string& name, const std::string& action)>;

    explicit AdsProxy(const Session& session);
    ~AdsProxy();
    AdsProxy(const AdsProxy&) = delete;
    AdsProxy& operator=(const AdsProxy&) = delete;

    void StartSession();
    void AddPlacement(const std::string& name);
    void AddPlacement(const std::string& name, const Content& content);
    void AddPlacementNormalized(const std::string& name, float x, float y, float width, float height);
    bool Show(const std::string& name);
    void Hide(const std::string& name);
    // The service's state codes: 0 hidden, 1 shown, 2 expanded, 3 ready, 4 not available.
    std::int32_t GetState(const std::string& name) const;
    void HandleClick(const std::string& name);
    // 0 an impression, 1 a click, 2 and 3 the placement available or not.
    void TrackEvent(const std::string& name, std::int32_t kind);
    void TrackEvent(const std::string& name, std::int32_t kind, const std::string& value);
    void SetStateChangedHandler(const StateChanged& handler);
    void SetRewardResultHandler(const RewardResult& handler);
    void SetSizeChangedHandler(const SizeChanged& handler);
    // Adds one more: an action is offered to each in the order added until one runs it.
    void SetActionInvokedHandler(const ActionInvoked& handler);

private:
    std::unique_ptr<mln::Ads> m_Service;
};
}
