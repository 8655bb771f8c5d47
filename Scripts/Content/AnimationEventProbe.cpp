/*
 * Records what animation events and the animation script API do, in function-local statics that
 * code without a pointer to the component can read. The event handlers append to one journal in
 * the order they are called, while PlayPanel and ListPanelStates each replace their own note on
 * every call. The methods that drive the panel look up the Animation on the probe's own game
 * object each time and stop there if it has none.
 */
#include "Scripts/Content/AnimationEventProbe.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/Metadata.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Scripts/Engine/modules/AnimationModule.h"

namespace Garage
{
// Returned by reference and shared by all probes. The handlers only append, so values from earlier
// events stay until a caller clears them.
std::vector<float>& GetAnimationEventJournal()
{
    static std::vector<float> journal;
    return journal;
}

PanelPlayNote& GetPanelPlayNote()
{
    static PanelPlayNote note;
    return note;
}

PanelStatesNote& GetPanelStatesNote()
{
    static PanelStatesNote note;
    return note;
}

namespace
{
ZizavEngine::Animation* PanelAnimation(ZizavEngine::GameObject* gameObject)
{
    auto* type = static_cast<System::Type*>(do2rur_type_get_object(do2rur_domain_get(), &ZizavEngine::Animation::StaticClass()->type));
    return plat::do2rur::As<ZizavEngine::Animation>(gameObject->GetComponent(type));
}

// Gives an empty string for an object of another type, a state without a clip or a clip without a
// name. The walk therefore still adds one entry per state, and the names can be counted against
// the states.
std::string StateName(System::Object* state)
{
    auto* animationState = plat::do2rur::As<ZizavEngine::AnimationState>(state);
    ZizavEngine::AnimationClip* clip = animationState != nullptr ? animationState->get_clip() : nullptr;
    System::String* name = clip != nullptr ? clip->get_name() : nullptr;
    return name != nullptr ? name->ToUtf8() : std::string();
}
}

void AnimationEventProbe::ListPanelStates()
{
    PanelStatesNote& note = GetPanelStatesNote();
    // Reset before the lookup, so a missing Animation leaves an empty note and not the last call's
    // result.
    note = PanelStatesNote();
    ZizavEngine::Animation* animation = PanelAnimation(get_gameObject());
    if (animation == nullptr)
        return;
    System::Collections::IEnumerator* states = animation->GetEnumerator();
    while (states->MoveNext())
        note.names.push_back(StateName(states->get_Current()));
    note.endedAtCount = note.names.size() == size_t(animation->GetStateCount());
    // A reset enumerator stands before the first state, so MoveNext has to succeed before the
    // current one is read.
    states->Reset();
    if (states->MoveNext())
        note.firstAfterReset = StateName(states->get_Current());
}

void AnimationEventProbe::CutPanelClip(System::String* clip, System::String* newName, std::int32_t first, std::int32_t last)
{
    ZizavEngine::Animation* animation = PanelAnimation(get_gameObject());
    if (animation != nullptr)
        animation->AddClip(animation->GetClip(clip), newName, first, last);
}

void AnimationEventProbe::OnPanelEvent(float value)
{
    GetAnimationEventJournal().push_back(value);
}

void AnimationEventProbe::OnPanelTurn(ZizavEngine::AnimationEvent* event)
{
    GetAnimationEventJournal().push_back(event->get_floatParameter());
    // An int parameter of 2 sets speed 2.0.
    plat::do2rur::Ref<ZizavEngine::AnimationState>(event->get_animationState())->set_speed(float(event->get_intParameter()));
}

void AnimationEventProbe::OnPanelJump(ZizavEngine::AnimationEvent* event)
{
    GetAnimationEventJournal().push_back(event->get_floatParameter());
    // An int parameter of 50 moves the state to 0.5 seconds.
    plat::do2rur::Ref<ZizavEngine::AnimationState>(event->get_animationState())->set_time(float(event->get_intParameter()) * 0.01f);
}

void AnimationEventProbe::OnPanelFault(float value)
{
    // Noted before the throw, since nothing after it would run.
    GetAnimationEventJournal().push_back(value);
    plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "InvalidOperationException", "The panel's event handler failed"));
}

void AnimationEventProbe::OnPanelState(ZizavEngine::AnimationState*)
{
    // A fixed mark that shows this handler ran.
    GetAnimationEventJournal().push_back(-1.0f);
}

void AnimationEventProbe::PlayPanel(System::String* clip, float speed)
{
    PanelPlayNote& note = GetPanelPlayNote();
    note = PanelPlayNote();
    auto* type = static_cast<System::Type*>(do2rur_type_get_object(do2rur_domain_get(), &ZizavEngine::Animation::StaticClass()->type));
    auto* animation = plat::do2rur::As<ZizavEngine::Animation>(get_gameObject()->GetComponent(type));
    if (animation == nullptr)
        return;
    note.played = animation->Play(clip);
    ZizavEngine::AnimationState* state = animation->get_Item(clip);
    if (state != nullptr)
    {
        state->set_time(0.0f);
        // Speed is read back from the state below, so the note holds what the state kept and not
        // merely the argument. Without a state, length and speed stay 0.
        state->set_speed(speed);
        note.length = state->get_length();
        note.speed = state->get_speed();
    }
    // Needs both the named clip and the component as a whole to report playing.
    note.playing = animation->IsPlaying(clip) && animation->get_isPlaying();
    note.clipFound = animation->GetClip(clip) != nullptr;
}
}
