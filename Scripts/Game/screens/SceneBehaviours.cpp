/*
 * Scene components that work on their own object from engine calls such as Awake, Start, Update
 * and OnEnable, and keep little state beyond their fields. Some depend on shared game state: saved
 * counters and coins in GameProgress, the stored PanelHost, the loading flag and the
 * configuration. Two drive their effect with unscaled time while the time scale is not 1.
 * ChildHider carries a list from Hide to Show, and OwnedItemRenderer must drop in OnDisable the
 * subscription it makes in OnEnable.
 */
#include "Scripts/Game/screens/SceneBehaviours.h"

#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/input/ScreenInput.h"
#include "Scripts/Game/flow/LoadingScreen.h"
#include "Scripts/Game/shop/PanelHost.h"

namespace Cobblecart
{
namespace
{
// Gives null when the parent has no such live child, so callers test the result with IsAlive
// before using it.
ZizavEngine::Animation* ChildAnimation(ZizavEngine::Transform* parent, const char* name)
{
    ZizavEngine::Transform* child = parent->Find(System::String::New(name));
    return IsAlive(child) ? GetComponentOf<ZizavEngine::Animation>(child->get_gameObject()) : nullptr;
}

// Messages sent by name reach whoever answers; no receiver is no error.
constexpr std::int32_t kDontRequireReceiver = 1;
}

// Overwrites whatever the three public fields held with what the child names find; a name without
// a child leaves null, which HandleEvent skips.
void TripleAnimationTrigger::Start()
{
    ZizavEngine::Transform* own = get_transform();
    firstAnimation = ChildAnimation(own, kFirstChild);
    secondAnimation = ChildAnimation(own, kSecondChild);
    thirdAnimation = ChildAnimation(own, kThirdChild);
}

void TripleAnimationTrigger::HandleEvent(std::int32_t code)
{
    if (code == 1)
    {
        if (callback != nullptr)
            callback->Invoke();
        return;
    }
    if (code != 0)
        return;
    // A repeated 0 leaves a running clip alone instead of starting it over, while a clip that has
    // ended plays again.
    for (ZizavEngine::Animation* animation : {firstAnimation, secondAnimation, thirdAnimation})
        if (IsAlive(animation) && !animation->get_isPlaying())
            animation->Play();
}

void ChildHider::Hide()
{
    if (detachedChildren == nullptr)
        detachedChildren = plat::do2rur::New<System::Collections::Generic::List<ZizavEngine::Transform*>>();
    ZizavEngine::Transform* own = get_transform();
    // Only a root lets its children go. Under a parent the list stays as it was, empty after a
    // first call, and Show has nothing to take back.
    if (!IsAlive(own->get_parent()))
    {
        auto* children = plat::do2rur::New<System::Collections::Generic::List<ZizavEngine::Transform*>>();
        // The children are gathered before the first one leaves, because unparenting shifts the
        // indices. Done in this loop, removing index 0 of three would make the old index 1 the new
        // 0, and i = 1 would pass it by.
        for (std::int32_t i = 0; i < own->get_childCount(); ++i)
            children->Add(own->GetChild(i));
        detachedChildren = children;
        for (std::int32_t i = 0; i < children->Count(); ++i)
            (*children)[i]->set_parent(nullptr);
    }
    get_gameObject()->set_hideFlags(kHiddenFlags);
}

void ChildHider::Show()
{
    get_gameObject()->set_hideFlags(0);
    if (detachedChildren == nullptr)
        return;
    ZizavEngine::Transform* own = get_transform();
    // Children destroyed while detached are skipped. The list is not emptied, so another Show
    // hands the same children back again.
    for (std::int32_t i = 0; i < detachedChildren->Count(); ++i)
        if (IsAlive((*detachedChildren)[i]))
            (*detachedChildren)[i]->set_parent(own);
}

void HideFlagsClearer::Awake()
{
    get_gameObject()->set_hideFlags(0);
}

void RealtimeAnimation::Update()
{
    if (!IsAlive(animation))
        return;
    ZizavEngine::AnimationClip* clip = animation->get_clip();
    if (!IsAlive(clip))
        return;
    ZizavEngine::AnimationState* state = animation->GetState(clip->get_name());
    if (state == nullptr)
        return;
    // At a scale of exactly 1 the engine moves the clip by itself. At any other scale the position
    // comes from the unscaled time summed here, and Sample poses the object at once.
    if (animation->get_isPlaying() && ZizavEngine::Time::get_timeScale() != 1.0f)
    {
        elapsed += ZizavEngine::Time::get_unscaledDeltaTime();
        state->set_time(elapsed);
        animation->Sample();
    }
    // The clip ends only once its time is past the length. With a length of 1.0 and steps of 0.4,
    // the times 0.4 and 0.8 go on, and 1.2 stops it and clears the sum for the next play.
    if (state->get_time() > clip->get_length())
    {
        animation->Stop();
        elapsed = 0.0f;
    }
}

ZizavEngine::ParticleSystem* RealtimeParticles::get_Particles()
{
    if (!IsAlive(particles))
        particles = GetComponentOf<ZizavEngine::ParticleSystem>(get_gameObject());
    return particles;
}

void RealtimeParticles::Update()
{
    // At normal speed the engine's own update is enough; simulating here as well would advance the
    // particles twice.
    if (ZizavEngine::Time::get_timeScale() == 1.0f)
        return;
    ZizavEngine::ParticleSystem* system = get_Particles();
    if (IsAlive(system))
        system->Simulate(ZizavEngine::Time::get_unscaledDeltaTime(), true, false, true);
}

// The named receiver is told first, then this object's own hierarchy, which gets its message even
// when no receiver is found.
void SceneMessageBroadcaster::Broadcast()
{
    ZizavEngine::GameObject* receiver = ZizavEngine::GameObject::Find(System::String::New(kReceiverName));
    if (IsAlive(receiver))
        receiver->BroadcastMessage(System::String::New(kReceiverMessage), nullptr, kDontRequireReceiver);
    get_gameObject()->BroadcastMessage(System::String::New(kOwnMessage), nullptr, kDontRequireReceiver);
}

// Modes 0 and 1 hold everywhere, mode 2 only off the default platform, and an unknown mode never
// holds, so its object stays.
bool ConditionalRemover::ConditionHolds(std::int32_t mode)
{
    switch (mode)
    {
    case 0:
    case 1:
        return true;
    case 2:
        return !GameConfig::get_IsDefaultPlatform();
    default:
        return false;
    }
}

void ConditionalRemover::Start()
{
    // KeepObject overrules a condition that holds.
    if (ConditionHolds(Mode) && !KeepObject)
        ZizavEngine::Object::Destroy(get_gameObject());
}

// Multiplies the base by the screen's aspect over the texture's. A 1536x1024 screen (1.5) and a
// 512x256 texture (2) turn a base of 1 into 0.75.
float GuiTextureAspect::ScaleY(float baseY, float sw, float sh, float tw, float th)
{
    return baseY * ((sw / sh) / (tw / th));
}

bool GuiTextureAspect::HasAspect(float sw, float sh, float tw, float th)
{
    return tw > 0.0f && th > 0.0f && sw > 0.0f && sh > 0.0f;
}

void GuiTextureAspect::Start()
{
    // Taken before Apply first writes the scale. Later frames start from this value and not from
    // the corrected one, so the factor does not build up.
    baseScale = get_transform()->get_localScale();
    Apply();
}

void GuiTextureAspect::Apply()
{
    auto* element = GetComponentOf<ZizavEngine::GUITexture>(get_gameObject());
    if (!IsAlive(element))
        return;
    ZizavEngine::Texture* texture = element->get_texture();
    if (!IsAlive(texture))
        return;
    const float tw = static_cast<float>(texture->get_width());
    const float th = static_cast<float>(texture->get_height());
    const float sw = static_cast<float>(ZizavEngine::Screen::get_width());
    const float sh = static_cast<float>(ZizavEngine::Screen::get_height());
    // ScaleY divides by both heights and by the texture's aspect, so sizes of zero must be turned
    // away first.
    if (!HasAspect(sw, sh, tw, th))
        return;
    get_transform()->set_localScale(ZizavEngine::Vector3 {baseScale.x, ScaleY(baseScale.y, sw, sh, tw, th), baseScale.z});
}

// Objects with the same counterName share one saved count; a null name leaves the prefix alone as
// the key.
std::string LimitedAppearance::Key()
{
    return std::string(kKeyPrefix) + (counterName != nullptr ? counterName->ToUtf8() : std::string());
}

void LimitedAppearance::Start()
{
    const std::string key = Key();
    const std::int32_t count = GameProgress::GetInt(key, 0);
    // With a maximum of 1, the first start reads 0, saves 1 and stays; the next reads 1 and
    // destroys the object. The count stops at the maximum, and a maximum of 0 removes the object
    // on its first start.
    if (count < maxAppearances)
        GameProgress::SetInt(key, count + 1);
    else
        ZizavEngine::Object::Destroy(get_gameObject());
}

void ShopDeferredObject::Start()
{
    if (LoadingScreen::get_IsLoading() || GameConfig::get_Text2IsFixedValue())
        return;
    // Without a panel to open the closing callback never comes: the target would stay hidden.
    PanelHost* host = GenericSingleton<PanelHost>::GetStoredInstance();
    if (!IsAlive(host) || !host->HasPanel())
        return;
    // Hidden before the panel is asked, so that a callback coming straight away would still have
    // the last word.
    if (IsAlive(target))
        target->SetActive(false);
    host->ForwardToPanel(ZizavEngine::Events::ZizavAction<>::Bind<&ShopDeferredObject::ShowTarget>(this), nullptr);
}

void ShopDeferredObject::ShowTarget()
{
    if (IsAlive(target))
        target->SetActive(true);
}

void OwnedItemRenderer::OnEnable()
{
    // Refreshed at once, since ownership may have changed while the object was disabled and no
    // input was heard.
    Refresh(0);
    ScreenInput::add_OnInput(ScreenInput::InputEventHandler::Bind<&OwnedItemRenderer::Refresh>(this));
}

void OwnedItemRenderer::OnDisable()
{
    // Binds the same method and object as OnEnable did, so the removal names the handler that was
    // added.
    ScreenInput::remove_OnInput(ScreenInput::InputEventHandler::Bind<&OwnedItemRenderer::Refresh>(this));
}

void OwnedItemRenderer::Refresh(std::int32_t)
{
    // Without a live panel host the renderer keeps its present state.
    if (!IsAlive(GenericSingleton<PanelHost>::GetStoredInstance()))
        return;
    if (auto* renderer = GetComponentOf<ZizavEngine::Renderer>(get_gameObject()))
        renderer->set_enabled(PanelHost::IsOwned(itemKind));
}

// Reaching the threshold is enough: at 100, a balance of 99 fails and 100 passes.
bool CounterThreshold::IsMet()
{
    return GameProgress::GetCurrencyB() >= threshold;
}
}
