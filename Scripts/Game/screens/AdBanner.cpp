/*
 * Asks the placements for the content of the banner's slot, then either shows its texture at once
 * or deactivates the object and waits for the content's Loaded event. Both paths meet in
 * ApplyAdTexture, which puts the texture on the display's material, fits the width to the picture
 * and hands over to TrackImpression. The impressionSent flag keeps later loads from reporting
 * again, while each load still renews the texture.
 */
#include "Scripts/Game/screens/AdBanner.h"

#include <string>

#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/ads/AdContentSlot.h"
#include "Scripts/Game/ads/AdPlacements.h"

namespace Cobblecart
{
namespace
{
AdContentSlot::LoadedHandler* Handler(AdBanner* banner)
{
    // Adding and removing both go through here, so that they name the same method on the same
    // banner.
    return AdContentSlot::LoadedHandler::Bind<&AdBanner::ApplyAdTexture>(banner);
}
}

void AdBanner::SubscribeContent()
{
    ZizavEngine::Debug::LogWarning(System::String::New(LogSubscribe));
    AdContentSlot* content = AdPlacements::GetContentSlot(slot);
    // A slot without content has nothing to wait for, so the banner is hidden and no handler is
    // added.
    if (content == nullptr)
    {
        get_gameObject()->SetActive(false);
        return;
    }
    if (content->texture != nullptr)
    {
        ZizavEngine::Debug::Log(System::String::New(LogTextureReady));
        ApplyAdTexture(true);
        return;
    }
    ZizavEngine::Debug::Log(System::String::New(LogWaiting));
    content->add_Loaded(Handler(this));
    get_gameObject()->SetActive(false);
}

void AdBanner::UnsubscribeContent()
{
    if (AdContentSlot* content = AdPlacements::GetContentSlot(slot))
        content->remove_Loaded(Handler(this));
}

void AdBanner::ApplyAdTexture(bool apply)
{
    // A call with false, or one outside play mode, leaves the material and the impression
    // untouched.
    if (!ZizavEngine::Application::get_isPlaying() || !apply)
        return;
    ZizavEngine::Debug::Log(System::String::New(LogApplying));
    plat::do2rur::Ref<ZizavEngine::Component> shown = display;
    plat::do2rur::Ref<ZizavEngine::Renderer> renderer = IsAlive(shown) ? GetComponentOf<ZizavEngine::Renderer>(shown->get_gameObject()) : nullptr;
    // Without a renderer there is no picture to show, so no impression to report either.
    if (!IsAlive(renderer))
    {
        ZizavEngine::Debug::LogError(System::String::New(LogNoRenderer));
        return;
    }
    ZizavEngine::Material* material = renderer->get_material();
    AdContentSlot* content = AdPlacements::GetContentSlot(slot);
    if (content != nullptr && IsAlive(material))
        material->set_mainTexture(content->texture);
    ZizavEngine::Texture* picture = IsAlive(material) ? material->get_mainTexture() : nullptr;
    // A picture without height has no aspect ratio: the scale is kept rather than made infinite.
    if (IsAlive(picture) && picture->get_height() > 0)
    {
        const float w = static_cast<float>(picture->get_width());
        const float h = static_cast<float>(picture->get_height());
        ZizavEngine::Transform* at = renderer->get_transform();
        // The height scale is the side that stays: a 640 by 100 picture with s = 2 gets an x scale
        // of 2 * 640 / 100 = 12.8.
        const float s = at->get_localScale().y;
        // Up times s plus right times s w / h: the depth scale becomes 0.
        at->set_localScale(ZizavEngine::Vector3 {s * w / h, s, 0.0f});
    }
    TrackImpression();
}

void AdBanner::TrackImpression()
{
    if (impressionSent || !trackImpression)
        return;
    ZizavEngine::Debug::Log(System::String::New((std::string(LogImpressionA) + std::to_string(slot)).c_str()));
    ZizavEngine::Debug::Log(System::String::New(LogImpressionB));
    // Slots other than 0 and 1 send no event, but the banner is still activated and marked as
    // sent.
    if (slot == 0 || slot == 1)
        AdPlacements::TrackSlotEvent(slot, 0);
    get_gameObject()->SetActive(true);
    impressionSent = true;
}

void AdBanner::HandleBannerClick()
{
    // Only the two banner slots have a placement of their own to click.
    if ((slot == 0 || slot == 1) && get_gameObject()->get_activeInHierarchy())
        slot == 0 ? AdPlacements::ClickC1() : AdPlacements::ClickC2();
}
}
