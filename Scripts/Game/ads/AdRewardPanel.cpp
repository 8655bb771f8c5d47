/*
 * Runs the ad-reward screen from one pass through Start: it registers for input, checks the
 * level's state, its offers and the image, then grants a reward, shows the picture and reports the
 * impression. Leaving goes through Continue, which only sends a command event, so the panel does
 * not hide itself. OnDisable undoes the registrations made in Start and hides the ad.
 */
#include "Scripts/Game/ads/AdRewardPanel.h"

#include "Content/Manifest/services/AdReward.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/AtlasQuad.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/input/InputBlocker.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/common/TransformSearch.h"
#include "Scripts/Game/ads/AdPlacements.h"
#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/rewards/LevelRewardOffers.h"
#include "Scripts/Game/shop/StoreManager.h"
#include "Scripts/Game/text/Localization.h"
#include "Scripts/Game/common/GenericSingleton.h"

#include <algorithm>
#include <chrono>

namespace Cobblecart
{
namespace
{
namespace AdRewardNames = Manifest::AdReward;
}

void AdRewardPanel::Awake()
{
    granted = -1;
    Localization* localization = GenericSingleton<Localization>::GetInstance();
    System::String* language = IsAlive(localization) ? localization->get_CurrentLanguage() : nullptr;
    if (language != nullptr && language->ToUtf8() == AdRewardNames::kSmallTitleLanguage)
        if (ZizavEngine::Transform* title = TransformSearch::FindDeepChild(get_transform(), System::String::New(AdRewardNames::kTitle)); IsAlive(title))
            if (auto* text = GetComponentOf<ZizavEngine::TextMesh>(title->get_gameObject()); IsAlive(text))
                text->set_characterSize(AdRewardNames::kSmallTitleSize);
    // Folds the high half of the tick count into the low 32 bits. SetSeed turns a zero into 1,
    // because the xorshift in NextDraw maps zero to itself and would then draw 0 for ever.
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    SetSeed(static_cast<std::int32_t>(ticks ^ (ticks >> 32)));
}

void AdRewardPanel::Start()
{
    InputBlocker::Register(this);
    InputBlocker::add_OnBlockChanged(this, &AdRewardPanel::OnKeyEvent);
    LevelManager* level = LevelManager::Current();
    // Registration comes before this check, so escape is heard even when the level is in another
    // state and nothing is granted.
    if (!IsAlive(level) || level->get_GameState() != kAdRewardState)
        return;
    for (ZizavEngine::GameObject* marker : {rewardAMarker, rewardBMarker, rewardCMarker})
        if (IsAlive(marker))
            marker->SetActive(false);
    image = AdPlacements::get_Image();
    LevelRewardOffers* offers = LevelRewardOffers::Of(level);
    if (!offers->rewardOfferedA && !offers->rewardOfferedB && !offers->rewardOfferedC)
    {
        Continue();
        return;
    }
    if (!IsAlive(image))
    {
        Continue();
        return;
    }
    // Reached only with an image and at least one offer, so no reward is given without an ad to
    // show. The impression (event 0) is reported last, after the picture is in place.
    GrantRandomReward();
    ShowImage(image);
    AdPlacements::TrackEvent(AdPlacements::get_PlacementName(), 0);
}

std::int32_t AdRewardPanel::NextDraw()
{
    // A 32-bit xorshift step.
    std::uint32_t x = static_cast<std::uint32_t>(random);
    // Unsigned arithmetic makes the right shift bring in zeros and keeps the remainder from being
    // negative. From state 1 the steps give 8193, 8193 and 270369, and 270369 % 3 is 0, so the
    // first draw is 0.
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    random = static_cast<std::int32_t>(x);
    return static_cast<std::int32_t>(x % 3u);
}

void AdRewardPanel::GrantRandomReward()
{
    LevelManager* level = LevelManager::Current();
    LevelRewardOffers* offers = LevelRewardOffers::Of(level);
    // The loop below ends only on an offered reward, so with none offered it would never finish.
    if (offers == nullptr || !(offers->rewardOfferedA || offers->rewardOfferedB || offers->rewardOfferedC))
        return;
    std::int32_t reward = -1;
    // With only B offered, draws 0 and 1 are thrown away until a 2 comes. Redrawing shares the
    // chance among the offered rewards without weighting.
    while (reward == -1)
    {
        // Draw 1 is reward C, 2 reward B, 0 reward A; one the level does not offer is drawn again.
        const std::int32_t draw = NextDraw();
        if (draw == 1 && offers->rewardOfferedC)
            reward = 2;
        else if (draw == 2 && offers->rewardOfferedB)
            reward = 1;
        else if (draw == 0 && offers->rewardOfferedA)
            reward = 0;
    }
    granted = reward;
    // Indexed by reward number, so the order must stay A, B, C although the header declares the C
    // marker before the B one.
    ZizavEngine::GameObject* markers[3] = {rewardAMarker, rewardBMarker, rewardCMarker};
    if (IsAlive(markers[reward]))
        markers[reward]->SetActive(true);
    if (reward == 2)
        GameProgress::AddToCounterC(1);
    else if (reward == 1)
        GameProgress::AddToCounterB(1);
    else
        GameProgress::AddToCounterA(1);
    // Item types 44, 45 and 46 are rewards A, B and C.
    if (GenericSingleton<StoreManager>::GetStoredInstance() != nullptr)
        StoreManager::LogItemEvent(44 + reward, 1, Manifest::AdReward::kRewardSource);
}

void AdRewardPanel::ShowImage(ZizavEngine::Texture* texture)
{
    image = texture;
    // The holder found is kept in the field, so later calls, and FitImage, use it without a new
    // search.
    if (!IsAlive(imageHolder))
        imageHolder = plat::do2rur::As<AtlasQuad>(get_gameObject()->GetComponentInChildren(TypeOfClass<AtlasQuad>(), true));
    if (!IsAlive(imageHolder))
        return;
    auto* renderer = GetComponentOf<ZizavEngine::Renderer>(imageHolder->get_gameObject());
    if (ZizavEngine::Material* material = IsAlive(renderer) ? renderer->get_sharedMaterial() : nullptr; IsAlive(material))
        material->set_mainTexture(texture);
    // The image is seen at its fitted size.
    FitImage();
}

void AdRewardPanel::FitImage()
{
    if (!IsAlive(imageHolder) || !IsAlive(image))
        return;
    imageHolder->RefreshFromTexture();
    ZizavEngine::Camera* camera = CachedBehaviour::get_taggedCamera();
    const float screenWidth = static_cast<float>(ZizavEngine::Screen::get_width());
    const float screenHeight = static_cast<float>(ZizavEngine::Screen::get_height());
    const float imageWidth = static_cast<float>(image->get_width());
    const float imageHeight = static_cast<float>(image->get_height());
    // The sizes are divisors below; when one is zero or there is no camera, the holder keeps its
    // present scale.
    if (!IsAlive(camera) || screenHeight <= 0.0f || imageWidth <= 0.0f || imageHeight <= 0.0f)
        return;
    const float aspect = camera->get_aspect();
    // On a 1024 by 768 screen with aspect 4/3 the target box is 441.6 by 259.2 pixels. A 512 by
    // 256 image gives 0.8625 by width and 1.0125 by height. The larger is taken, so the image
    // fills the box and may reach past it on one axis. The last factor relates the scale to a
    // height of 768, which cancels the screen height.
    const float byWidth = 11.5f / (aspect * 20.0f) * screenWidth / imageWidth;
    const float byHeight = screenHeight * 0.3375f / imageHeight;
    const float scale = std::max(byWidth, byHeight) * (768.0f / screenHeight);
    imageHolder->get_transform()->set_localScale(ZizavEngine::Vector3 {scale, scale, 1.0f});
}

void AdRewardPanel::Continue()
{
    TypedEvent<GameCommandEvent>::Send(GameCommandEvent {kContinueCode});
}

void AdRewardPanel::OnKeyEvent(System::Object* target, const KeyPressedEvent& event)
{
    if (auto* panel = plat::do2rur::As<AdRewardPanel>(target); IsAlive(panel))
        panel->OnKey(event.keyCode);
}

void AdRewardPanel::OnKey(std::int32_t keyCode)
{
    if (keyCode == kEscapeKey)
        Continue();
}

void AdRewardPanel::OnAdClicked()
{
    AdPlacements::ReportClick();
}

void AdRewardPanel::OnDisable()
{
    // Takes back what Start registered, in reverse order, so no key event is sent to a disabled
    // panel.
    InputBlocker::remove_OnBlockChanged(this, &AdRewardPanel::OnKeyEvent);
    InputBlocker::Unregister(this);
    AdPlacements::HideIfShown(AdPlacements::get_PlacementName());
}

void AdRewardPanel::OnDestroy()
{
    // The panel's own reference goes first, so that it does not keep the picture in use during the
    // unload.
    image = nullptr;
    ZizavEngine::Resources::UnloadUnusedAssets();
}
}
