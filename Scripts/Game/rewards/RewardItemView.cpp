/*
 * Runs the reveal of one reward as coroutines that poll once per frame. SetOwner and
 * SetRevealCallback prepare the view, OnReveal starts OpeningRoutine, and that ends in
 * PlayAppearAnimation. Animation ends come back through static End handlers, which take the view
 * as target and remove themselves once they have done their work. The busy flag links the two
 * sides: PlayAppearAnimation raises it, OnAppearEnd lowers it, and WaitWhileBusy lets another
 * routine wait for it.
 */
#include "Scripts/Game/rewards/RewardItemView.h"

#include "Content/Manifest/services/Offers.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/clocks/GameClock.h"
#include "Scripts/Game/counters/SavedValueLabelB.h"
#include "Scripts/Game/rewards/OfferHelpers.h"
#include "Scripts/Game/rewards/RewardBoxScreen.h"
#include "Scripts/Game/rewards/SkeletonAnimation.h"
#include "Platform/ScriptRuntime/Iterator.h"

namespace Cobblecart
{
namespace
{
namespace ViewTexts = Manifest::Offers;

// A wait that counts down the game clock.
bool ItemViewWaitDone(float& left)
{
    // Time is taken off before the test, so the first check already counts a frame. With 0.4
    // seconds per frame, a wait of 1.0 goes 0.6, 0.2, -0.2 and is done at the third check.
    left -= GameTime::get_DeltaTime();
    return left <= 0.0f;
}
}

void RewardItemView::Awake()
{
    skeleton = FindSkeletonBelow(get_gameObject());
}

// The handler is kept as an integer and cast back in OpeningRoutine. It must be set before the
// slot has settled, or the reveal passes without a call.
void RewardItemView::SetRevealCallback(System::Object* target, RewardRevealHandler handler, std::int32_t amount)
{
    revealAmount = amount;
    revealTarget = target;
    revealHandler = reinterpret_cast<std::intptr_t>(handler);
}

void RewardItemView::SetOwner(RewardBoxStage* stage)
{
    owner = stage;
    if (IsAlive(stage))
        stage->AddRevealView(this);
}

void RewardItemView::OnReveal()
{
    if (IsAlive(owner))
        owner->RemoveRevealView(this);
    // Stays true through all the waits of OpeningRoutine, until PlayAppearAnimation clears it.
    appearPending = true;
    StartCoroutine(OpeningRoutine());
}

plat::do2rur::Iterator RewardItemView::OpeningRoutine()
{
    float left = 1.0f;
    while (!ItemViewWaitDone(left))
        co_yield nullptr;
    // The slot anchor settles at its origin before the reward shows.
    ZizavEngine::Transform* slot = get_transform()->get_parent();
    // There is no time limit: the loop ends when the slot is within 0.1 of its local origin or is
    // gone.
    while (IsAlive(slot) && ZizavEngine::Magnitude(slot->get_localPosition()) > 0.1f)
        co_yield nullptr;
    // Set before the call, so the handler already sees the view as revealed.
    revealed = true;
    if (auto handler = reinterpret_cast<RewardRevealHandler>(revealHandler))
        handler(revealTarget, this);
    if (IsAlive(effectPrefab))
    {
        left = 0.5f;
        while (!ItemViewWaitDone(left))
            co_yield nullptr;
        auto* effect = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(effectPrefab, get_transform()->get_position(), ZizavEngine::Quaternion {0.0f, 0.0f, 0.0f, 1.0f}));
        if (effect != nullptr)
        {
            effect->SetActive(true);
            // The parent is changed without keeping the world pose, and the scale and position set
            // next are relative to the slot, which replaces the spawn position.
            effect->get_transform()->SetParent(get_transform()->get_parent(), false);
            effect->get_transform()->set_localScale(ZizavEngine::Vector3 {1.0f, 1.0f, 1.0f});
            effect->get_transform()->set_localPosition(ZizavEngine::Vector3 {1.5f, 0.0f, -2.0f});
            effectSkeleton = FindSkeletonBelow(effect);
            if (IsAlive(effectSkeleton))
            {
                effectSkeleton->add_End(this, &RewardItemView::OnEffectEnd);
                effectSkeleton->SetAnimation(0, System::String::New(ViewTexts::kEffectEnterAnimation), false);
                // Queued behind the enter clip on the same track, so the effect leaves by itself.
                effectSkeleton->AddAnimation(0, System::String::New(ViewTexts::kEffectExitAnimation), false, 0.0f);
            }
        }
    }
    PlayAppearAnimation();
}

void RewardItemView::PlayAppearAnimation()
{
    appearPending = false;
    if (selector < 2)
        return;
    if (IsAlive(skeleton))
        skeleton->AddAnimation(0, System::String::New(selector == 2 ? ViewTexts::kAppearAnimationA : ViewTexts::kAppearAnimationB), false, 0.0f);
    // Only a converted reward counts as busy. OnAppearEnd is what clears the flag, so without a
    // skeleton it is cleared here; otherwise WaitWhileBusy would never finish.
    busy = converted;
    if (IsAlive(skeleton))
        skeleton->add_End(this, &RewardItemView::OnAppearEnd);
    else
        busy = false;
}

void RewardItemView::OnAppearEnd(System::Object* target, SkeletonAnimation* ended)
{
    auto* view = plat::do2rur::As<RewardItemView>(target);
    if (!IsAlive(view))
        return;
    view->busy = false;
    ended->remove_End(view, &RewardItemView::OnAppearEnd);
}

void RewardItemView::OnEffectEnd(System::Object* target, SkeletonAnimation* ended)
{
    auto* view = plat::do2rur::As<RewardItemView>(target);
    // Two clips share the track, so the end of the enter clip is ignored and the effect is
    // destroyed only after the exit clip.
    if (!IsAlive(view) || ended->get_StateText()->ToUtf8() != ViewTexts::kEffectExitAnimation)
        return;
    ended->remove_End(view, &RewardItemView::OnEffectEnd);
    if (ZizavEngine::Transform* parent = ended->get_transform()->get_parent())
        ZizavEngine::Object::Destroy(parent->get_gameObject());
    else
        ZizavEngine::Object::Destroy(ended->get_gameObject());
}

plat::do2rur::Iterator RewardItemView::WaitWhileBusy()
{
    while (busy)
        co_yield nullptr;
}

void RewardItemView::ShowConversion()
{
    ++conversionCount;
    if (IsAlive(skeleton))
        skeleton->SetAnimation(0, System::String::New(ViewTexts::kConversionAnimation), false);
    CounterFlights::Fly(CounterFlights::kGems, get_gameObject(), 10, 10);
    // The converted amount flies from the view into the second value label.
    if (SavedValueLabelB* counter = SavedValueLabelB::get_Instance(); IsAlive(counter))
        counter->SpawnFlyers(get_gameObject(), 10, 0.0f, 1.0f);
    StartCoroutine(ConversionSoundRoutine());
}

plat::do2rur::Iterator RewardItemView::ConversionSoundRoutine()
{
    // The sound trails the start of the conversion animation by 0.85 seconds of game time.
    float left = 0.85f;
    while (!ItemViewWaitDone(left))
        co_yield nullptr;
    RewardBoxStage::PlayConversionSound();
}
}
