/*
 * Four independent components, each working on its own game object. Two run on frame time: one
 * selects a sprite whenever its interval runs out, the other blends a material's colour from black
 * and then destroys its object. The other two act once and then destroy their object, after
 * sending the flow's state or after calling the handlers of a game-wide event. That event's
 * handler slot is shared by all triggers and is read and changed atomically.
 */
#include "Scripts/Game/level/LevelHelpers.h"

#include "Content/Manifest/levels/LevelHelpers.h"
#include "Scripts/Engine/math/ColorMath.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/sprites/MeshSprite.h"

namespace Cobblecart
{
namespace
{
void NothingTriggered() {}

// Replaces the handler with what `change` makes of it, again when another update came between.
template<class Change>
void UpdateTriggered(OneShotTrigger::Handler*& slot, const Change& change)
{
    // A failed exchange writes the slot's current value into seen, so the next round builds on the
    // other update instead of losing it. change can therefore run several times and must do
    // nothing but build a handler.
    OneShotTrigger::Handler* seen = __atomic_load_n(&slot, __ATOMIC_ACQUIRE);
    for (;;)
    {
        OneShotTrigger::Handler* made = change(seen);
        if (__atomic_compare_exchange_n(&slot, &seen, made, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
            return;
    }
}
}

void RandomSpriteTicker::Update()
{
    timeLeft -= ZizavEngine::Time::get_deltaTime();
    if (timeLeft > 0.0f)
        return;
    // The overshoot below zero is dropped, not carried over: with limits 2 and 5 the next wait is
    // drawn from that range in full.
    timeLeft = ZizavEngine::Random::Range(minInterval, maxInterval);
    if (auto* selector = GetComponentOf<MeshSpriteSelector>(get_gameObject()); IsAlive(selector))
        selector->SelectByName(System::String::New(Manifest::LevelHelpers::kTickerSprite));
}

void FlowStateAnnouncer::Start()
{
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    if (flow == nullptr)
        plat::do2rur::RaiseNullReference();
    TypedEvent<FlowStateAnnouncement>::Send(FlowStateAnnouncement {flow->get_State()});
    ZizavEngine::Object::Destroy(get_gameObject());
}

OneShotTrigger::Handler* OneShotTrigger::Triggered()
{
    if (__atomic_load_n(&s_Triggered, __ATOMIC_ACQUIRE) == nullptr)
    {
        Handler* nothing = Handler::Bind<&NothingTriggered>();
        Handler* expected = nullptr;
        // Only a slot that is still null takes the do-nothing handler. When two callers race, the
        // loser's exchange fails and the load below returns the winner's handler.
        __atomic_compare_exchange_n(&s_Triggered, &expected, nothing, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE);
    }
    return __atomic_load_n(&s_Triggered, __ATOMIC_ACQUIRE);
}

void OneShotTrigger::add_Triggered(Handler* handler)
{
    Triggered();
    UpdateTriggered(s_Triggered, [&](Handler* seen) { return Handler::Combine(seen, handler); });
}

void OneShotTrigger::remove_Triggered(Handler* handler)
{
    Triggered();
    UpdateTriggered(s_Triggered, [&](Handler* seen) { return Handler::Remove(seen, handler); });
}

void OneShotTrigger::Fire()
{
    if (Handler* handlers = Triggered(); handlers != nullptr)
        handlers->Invoke();
    ZizavEngine::Object::Destroy(get_gameObject());
}

void ColourFlash::Update()
{
    // At a frame time of 0.02 s progress grows by 0.2, so a flash starting at zero ends after
    // about five frames.
    progress += ZizavEngine::Time::get_deltaTime() * kSpeed;
    if (auto* renderer = GetComponentOf<ZizavEngine::Renderer>(get_gameObject()); IsAlive(renderer))
        if (ZizavEngine::Material* material = renderer->get_material(); IsAlive(material))
            material->set_color(ZizavEngine::ColorMath::Lerp(ZizavEngine::ColorMath::black(), flashColour, progress));
    if (progress >= 1.0f)
        ZizavEngine::Object::Destroy(get_gameObject());
}
}
