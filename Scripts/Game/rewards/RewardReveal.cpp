/*
 * Shows one reward in a popup, optionally after a crate opens, and tells the caller once when it
 * closes. Show activates the object, builds the item and starts revealSkeleton; the end of that
 * animation leads to OnRevealComplete, which plays the burst, and a delayed call to OnBurstDone
 * then sets revealDone. Sparkles and sounds in between are triggered by named events inside the
 * animations. Closing goes through OnDisable, which undoes the registrations, destroys the item
 * and runs the callback, so hiding the object by other means cleans up as well.
 */
#include "Scripts/Game/rewards/RewardReveal.h"

#include <string>

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/HierarchyUtil.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/rewards/SkeletonAnimation.h"
#include "Scripts/Game/dialogs/BackgroundOverlay.h"
#include "Scripts/Game/ui/GuiManager.h"

namespace Cobblecart
{
namespace
{
void PlayRevealSound(ZizavEngine::AudioSource* sound)
{
    // Asks whether the sound manager exists before fetching it, so a reveal without one is just
    // silent.
    if (IsAlive(sound) && GenericSingleton<GameSoundManager>::IsInstantiated())
        GenericSingleton<GameSoundManager>::GetInstance()->PlaySound(sound);
}

void PlayRandomRevealSound(plat::do2rur::Array<ZizavEngine::AudioSource*>* sounds)
{
    if (sounds != nullptr && sounds->Length() > 0)
        PlayRevealSound((*sounds)[ZizavEngine::Random::Range(0, sounds->Length())]);
}

// Turns a destroyed catalogue into a plain null, so the callers need only a null test.
LevelCatalog* Holder()
{
    LevelCatalog* holder = CachedBehaviour::get_sceneRef4();
    return IsAlive(holder) ? holder : nullptr;
}

bool SameText(System::String* a, const char* b) { return a != nullptr && a->ToUtf8() == b; }
}

// Gathers what every later Show reuses: the crate's skeletons and renderers, the three effects and
// the frame prefabs. A prefab without a container child works too; the crate arrays then stay
// unset, which is why each loop over them tests for null first.
void RewardReveal::Awake()
{
    ZizavEngine::Transform* found = get_transform()->Find(System::String::New(kContainerName));
    container = IsAlive(found) ? found->get_gameObject() : nullptr;
    if (container != nullptr)
    {
        containerSkeletons = container->GetComponentsInChildren(TypeOfClass<SkeletonAnimation>(), true);
        containerRenderers = container->GetComponentsInChildren(TypeOfClass<ZizavEngine::Renderer>(), true);
    }
    // Only the first crate skeleton is listened to, although OpeningRoutine plays the clip on all
    // of them; a shared event would otherwise trigger its sound once per skeleton.
    if (containerSkeletons != nullptr && containerSkeletons->Length() > 0)
        if (auto* first = plat::do2rur::As<SkeletonAnimation>((*containerSkeletons)[0]); IsAlive(first))
            first->add_Event(this, &RewardReveal::OnSkeletonEvent);
    if (IsAlive(revealSkeleton))
        revealSkeleton->add_Event(this, &RewardReveal::OnSkeletonEvent);
    burst = CreateEffect(burstPrefab, ZizavEngine::Vector3 {0.0f, 0.0f, 0.0f});
    // The two sparkles sit at one third and two thirds of the view's width.
    sparkleLeft = CreateEffect(sparklePrefab, ZizavEngine::Vector3 {1.0f / 3.0f, 0.0f, 0.0f});
    sparkleRight = CreateEffect(sparklePrefab, ZizavEngine::Vector3 {2.0f / 3.0f, 0.0f, 0.0f});
    framesByKind = plat::do2rur::NewArray<ZizavEngine::GameObject*>(kKindCount);
    // Copies at most kKindCount prefabs. Kinds beyond the end of a shorter list stay empty, and
    // CreateItem answers those with a warning.
    for (std::int32_t kind = 0; framePrefabs != nullptr && kind < kKindCount && kind < framePrefabs->Length(); ++kind)
        (*framesByKind)[kind] = (*framePrefabs)[kind];
}

// Makes one reusable effect for the life of the popup: sorted and layered like the popup, placed
// by a viewport point and left stopped. Without a prefab, or without a particle system on it, the
// result is null, so the users of burst and the sparkles test for that.
ZizavEngine::ParticleSystem* RewardReveal::CreateEffect(ZizavEngine::GameObject* prefab, ZizavEngine::Vector3 viewportPoint)
{
    if (!IsAlive(prefab))
        return nullptr;
    auto* effect = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab));
    if (effect == nullptr)
        return nullptr;
    // A stopped system on an active object, ready to play.
    effect->SetActive(true);
    HierarchyUtil::SetSortingLayerRecursive(effect, System::String::New(kSortingLayer), true);
    HierarchyUtil::SetLayerRecursive(effect, get_gameObject()->get_layer(), true);
    HierarchyUtil::SetSortingOrderRecursive(effect, 1, true);
    ZizavEngine::Transform* placed = effect->get_transform();
    if (ZizavEngine::Camera* camera = get_taggedCamera(); IsAlive(camera))
        placed->set_position(camera->ViewportToWorldPoint(viewportPoint));
    // The world position is kept, because it was just worked out from the camera; only the depth
    // is then flattened to the popup's own plane.
    placed->SetParent(get_transform(), true);
    ZizavEngine::Vector3 local = placed->get_localPosition();
    placed->set_localPosition(ZizavEngine::Vector3 {local.x, local.y, 0.0f});
    placed->set_localRotation(ZizavEngine::Quaternion {0.0f, 0.0f, 0.0f, 1.0f});
    auto* particles = GetComponentOf<ZizavEngine::ParticleSystem>(effect);
    if (particles != nullptr)
    {
        particles->Stop(true, 0);
        // The popup is switched off and on between rewards, and that must not start the effect by
        // itself.
        particles->set_playOnAwake(false);
    }
    return particles;
}

void RewardReveal::OnEnable()
{
    if (GuiManager* gui = GenericSingleton<GuiManager>::GetInstance(); IsAlive(gui))
        gui->RegisterDialog(this);
    // Each registration made here is taken back in OnDisable, so both lists hold the popup only
    // while it is enabled.
    InputBlocker::Register(this);
    InputBlocker::add_OnBlockChanged(this, &RewardReveal::OnKeyPressed);
}

void RewardReveal::OnDisable()
{
    // Found if they are still there; never made for this.
    if (GuiManager* gui = GenericSingleton<GuiManager>::GetStoredInstance(); IsAlive(gui))
        gui->UnregisterDialog(this);
    InputBlocker::Unregister(this);
    InputBlocker::remove_OnBlockChanged(this, &RewardReveal::OnKeyPressed);
    StopAllCoroutines();
    if (IsAlive(container))
        container->SetActive(false);
    // The model handed to Show hangs below this frame and is destroyed with it.
    if (IsAlive(shownItem))
        ZizavEngine::Object::Destroy(shownItem);
    shownItem = nullptr;
    // Runs the callback even when the object was switched off without Close.
    InvokeClosed();
    for (std::int32_t i = 0; containerSkeletons != nullptr && i < containerSkeletons->Length(); ++i)
        if (auto* skeleton = plat::do2rur::As<SkeletonAnimation>((*containerSkeletons)[i]); IsAlive(skeleton))
            skeleton->ClearTrack(0);
    // A late end of the reveal animation must not start the burst on a hidden popup; Show adds the
    // handler again.
    if (IsAlive(revealSkeleton))
        revealSkeleton->remove_End(this, &RewardReveal::OnRevealEnd);
}

void RewardReveal::InvokeClosed()
{
    // Cleared before the call, so a callback that shows the popup again keeps its own.
    auto closed = reinterpret_cast<RunnerCallback>(onClosed);
    System::Object* target = onClosedTarget;
    onClosed = 0;
    onClosedTarget = nullptr;
    if (closed != nullptr)
        closed(target);
}

// A second call while the popup is open replaces the item. The crate plays only with
// fromContainer, and the reveal animation starts in the same call either way. The callback is kept
// until the popup closes, and null is accepted for it.
void RewardReveal::Show(bool fromContainer, std::int32_t count, ZizavEngine::GameObject* model, std::int32_t kind, System::Object* closedTarget, RunnerCallback closed)
{
    get_gameObject()->SetActive(true);
    // Stays false until OnBurstDone, so it covers the animation as well as the burst after it.
    revealDone = false;
    if (IsAlive(container))
    {
        container->SetActive(fromContainer);
        if (fromContainer)
        {
            ++openingsStarted;
            StartCoroutine(OpeningRoutine());
        }
    }
    BackgroundOverlay::Show(true, this, System::String::New(kSortingLayer), get_transform(), ZizavEngine::Vector3 {0.0f, 0.0f, 0.1f}, true);
    if (IsAlive(shownItem))
        ZizavEngine::Object::Destroy(shownItem);
    shownItem = CreateItem(model, kind, count);
    if (shownItem != nullptr)
    {
        ZizavEngine::Transform* item = shownItem->get_transform();
        item->SetParent(itemParent, false);
        item->set_localPosition(ZizavEngine::Vector3 {0.0f, 0.0f, 0.0f});
        item->set_localRotation(ZizavEngine::Quaternion {0.0f, 0.0f, 0.0f, 1.0f});
        item->set_localScale(ZizavEngine::Vector3 {1.0f, 1.0f, 1.0f});
    }
    onClosedTarget = closedTarget;
    onClosed = reinterpret_cast<std::intptr_t>(closed);
    if (IsAlive(revealSkeleton))
    {
        // Clears what the last reveal left on the track, so the clip starts afresh.
        revealSkeleton->ClearTrack(0);
        if (LevelCatalog* holder = Holder())
            PlayRevealSound(holder->revealSound);
        revealSkeleton->SetAnimation(0, revealClip, false);
        // Once only, however often it is shown.
        revealSkeleton->remove_End(this, &RewardReveal::OnRevealEnd);
        revealSkeleton->add_End(this, &RewardReveal::OnRevealEnd);
    }
}

// Wraps the model in the frame for its kind. The model itself is moved into the frame, not copied,
// so the frame owns it from then on. A kind that is negative, too large or without a prefab logs a
// warning and gives null, and the model is left where it was.
ZizavEngine::GameObject* RewardReveal::CreateItem(ZizavEngine::GameObject* model, std::int32_t kind, std::int32_t count)
{
    ZizavEngine::GameObject* prefab = framesByKind != nullptr && kind >= 0 && kind < framesByKind->Length() ? (*framesByKind)[kind] : nullptr;
    if (!IsAlive(prefab))
    {
        ZizavEngine::Debug::LogWarning(System::String::New(("The reward reveal has no frame for reward kind " + std::to_string(kind)).c_str()));
        return nullptr;
    }
    auto* frame = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab));
    if (frame == nullptr)
        return nullptr;
    frame->SetActive(true);
    if (IsAlive(model))
    {
        ZizavEngine::Transform* held = model->get_transform();
        held->SetParent(frame->get_transform(), false);
        // Slightly off the frame's plane, on the side away from the backdrop, which Show places at
        // +0.1.
        held->set_localPosition(ZizavEngine::Vector3 {0.0f, 0.0f, -0.1f});
        held->set_localRotation(ZizavEngine::Quaternion {0.0f, 0.0f, 0.0f, 1.0f});
        held->set_localScale(ZizavEngine::Vector3 {1.0f, 1.0f, 1.0f});
    }
    // Only kind 3 has a count to show. A count of 5 is written into every text mesh below the
    // label; a count of 1 or less hides both badge and label.
    if (kind == 3)
    {
        ZizavEngine::Transform* badge = frame->get_transform()->Find(System::String::New(kBadgeName));
        ZizavEngine::Transform* label = frame->get_transform()->Find(System::String::New(kCountLabelName));
        if (count > 1)
        {
            if (IsAlive(label))
                if (auto* meshes = label->get_gameObject()->GetComponentsInChildren(TypeOfClass<ZizavEngine::TextMesh>(), true))
                    for (std::int32_t i = 0; i < meshes->Length(); ++i)
                        if (auto* mesh = plat::do2rur::As<ZizavEngine::TextMesh>((*meshes)[i]))
                            mesh->set_text(System::String::New(std::to_string(count).c_str()));
        }
        else
        {
            if (IsAlive(badge))
                badge->get_gameObject()->SetActive(false);
            if (IsAlive(label))
                label->get_gameObject()->SetActive(false);
        }
    }
    return frame;
}

void RewardReveal::OnRevealEnd(System::Object* target, SkeletonAnimation*)
{
    if (auto* self = static_cast<RewardReveal*>(target); IsAlive(self))
        self->OnRevealComplete();
}

void RewardReveal::OnRevealComplete()
{
    // The item is gone if the popup was hidden or no frame could be made; then no burst, sound or
    // delayed call follows.
    if (!IsAlive(shownItem))
        return;
    float wait = 0.0f;
    if (IsAlive(burst))
    {
        burst->get_transform()->set_position(shownItem->get_transform()->get_position());
        burst->Play(true);
        // A particle born at the very end of the burst still lives out its lifetime: 2 seconds of
        // emission and a lifetime of 0.5 make a wait of 2.5. Without a burst the wait is 0.
        wait = burst->get_duration() + burst->get_startLifetime();
    }
    if (LevelCatalog* holder = Holder())
        PlayRevealSound(holder->revealBurstSound);
    if (CoroutineRunner* runner = CoroutineRunner::get_Instance(); IsAlive(runner))
        runner->StartDelayedCall(this, &RewardReveal::OnBurstDone, wait, false);
}

void RewardReveal::OnBurstDone(System::Object* target)
{
    // The burst has played out: it stops for good until the next reveal.
    auto* self = static_cast<RewardReveal*>(target);
    if (!IsAlive(self))
        return;
    if (IsAlive(self->burst))
        self->burst->Stop(true, 0);
    self->revealDone = true;
}

void RewardReveal::OnSkeletonEvent(System::Object* target, SkeletonAnimation*, System::String* eventName)
{
    if (auto* self = static_cast<RewardReveal*>(target); IsAlive(self))
        self->OnAnimationEvent(eventName);
}

// Receives the events of both the first crate skeleton and revealSkeleton, so either animation can
// trigger any of the four cues. A null or unknown name does nothing.
void RewardReveal::OnAnimationEvent(System::String* eventName)
{
    LevelCatalog* holder = Holder();
    if (SameText(eventName, kChimeEvent))
    {
        if (holder != nullptr)
            PlayRandomRevealSound(holder->revealChimeSounds);
    }
    else if (SameText(eventName, kSparkleLeftEvent))
    {
        if (IsAlive(sparkleLeft))
            sparkleLeft->Play(true);
    }
    else if (SameText(eventName, kSparkleRightEvent))
    {
        if (IsAlive(sparkleRight))
            sparkleRight->Play(true);
    }
    else if (SameText(eventName, kWhooshEvent))
    {
        if (holder != nullptr)
            PlayRandomRevealSound(holder->revealWhooshSounds);
    }
}

void RewardReveal::Close()
{
    if (get_gameObject()->get_activeSelf())
    {
        // Switching off runs OnDisable, which already calls InvokeClosed. The call at the end then
        // finds the callback cleared and does nothing; it matters when the popup was inactive with
        // a callback still waiting.
        get_gameObject()->SetActive(false);
        BackgroundOverlay::Show(false, this, nullptr, nullptr, ZizavEngine::Vector3 {0.0f, 0.0f, 0.0f}, true);
    }
    InvokeClosed();
}

// The escape key closes the popup at any moment, even before revealDone is set.
void RewardReveal::OnKey(std::int32_t keyCode)
{
    if (keyCode == kEscapeKey)
        Close();
}

void RewardReveal::OnKeyPressed(System::Object* target, const KeyPressedEvent& event)
{
    if (auto* self = static_cast<RewardReveal*>(target); IsAlive(self))
        self->OnKey(event.keyCode);
}

// Runs beside the reveal animation, not before it: Show starts both in one call. OnDisable can
// stop it at any yield, and the next opening sets the renderers and clips from the start again.
plat::do2rur::Iterator RewardReveal::OpeningRoutine()
{
    // The crate's first frame is not drawn, so its previous pose never shows.
    for (std::int32_t i = 0; containerRenderers != nullptr && i < containerRenderers->Length(); ++i)
        if (auto* renderer = plat::do2rur::As<ZizavEngine::Renderer>((*containerRenderers)[i]); IsAlive(renderer))
            renderer->set_enabled(false);
    for (std::int32_t i = 0; containerSkeletons != nullptr && i < containerSkeletons->Length(); ++i)
        if (auto* skeleton = plat::do2rur::As<SkeletonAnimation>((*containerSkeletons)[i]); IsAlive(skeleton))
        {
            skeleton->ClearTrack(0);
            skeleton->SetAnimation(0, openClip, false);
        }
    // One frame passes with the crate invisible, which lets the open clip replace the old pose
    // before the renderers come back on.
    co_yield nullptr;
    for (std::int32_t i = 0; containerRenderers != nullptr && i < containerRenderers->Length(); ++i)
        if (auto* renderer = plat::do2rur::As<ZizavEngine::Renderer>((*containerRenderers)[i]); IsAlive(renderer))
            renderer->set_enabled(true);
    // The opening sound is timed by this one-second wait, not by an animation event, and it is the
    // first of the list, not a random one.
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(1.0f);
    if (LevelCatalog* holder = Holder(); holder != nullptr && holder->revealContainerSounds != nullptr && holder->revealContainerSounds->Length() > 0)
        PlayRevealSound((*holder->revealContainerSounds)[0]);
}
}
