#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"

// The picture of one of the two advertising content slots on a renderer of the scene: hidden
// until the slot's picture is there, then shown at the picture's aspect ratio with one
// impression reported; a tap on it reports a click.
namespace Cobblecart
{
class AdBanner : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(AdBanner, ZizavEngine::NuboBehaviour)
public:
    static constexpr const char* LogSubscribe = "AdBanner: waiting for its slot's content";
    static constexpr const char* LogTextureReady = "AdBanner: the slot's picture is there";
    static constexpr const char* LogWaiting = "AdBanner: hidden until the slot's picture loads";
    static constexpr const char* LogApplying = "AdBanner: showing the slot's picture";
    static constexpr const char* LogImpressionA = "AdBanner: impression of slot ";
    static constexpr const char* LogImpressionB = "AdBanner: impression reported";
    static constexpr const char* LogNoRenderer = "AdBanner: its display has no renderer; the picture is not shown";

    DO2RUR_FIELD(Public, std::int32_t, slot)
    DO2RUR_FIELD(Public, ZizavEngine::Component*, display)
    DO2RUR_FIELD(Public, bool, trackImpression)
    DO2RUR_FIELD(Public, bool, impressionSent)

    void Ctor() { trackImpression = true; }
    DO2RUR_METHOD(Ctor)
    // Subscribed while it exists: a banner waiting for its picture is inactive.
    void Start() { SubscribeContent(); }
    DO2RUR_METHOD(Start)
    void OnDestroy() { UnsubscribeContent(); }
    DO2RUR_METHOD(OnDestroy)
    void OnMouseUpAsButton() { HandleBannerClick(); }
    DO2RUR_METHOD(OnMouseUpAsButton)
    // Kept for the scene's message senders; it has nothing to do.
    void OnBannerMessage() {}
    DO2RUR_METHOD(OnBannerMessage)

    void SubscribeContent();
    void UnsubscribeContent();
    void HandleBannerClick();
    void ApplyAdTexture(bool apply);
    DO2RUR_METHOD(ApplyAdTexture)
    void TrackImpression();
    DO2RUR_END
};
}
