#include "Scripts/Content/AnimationEventProbe.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Scripts/Engine/AnimationModule.h"

namespace Garage
{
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

void AnimationEventProbe::OnPanelEvent(float value)
{
    GetAnimationEventJournal().push_back(value);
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
        state->set_speed(speed);
        note.length = state->get_length();
        note.speed = state->get_speed();
    }
    note.playing = animation->IsPlaying(clip) && animation->get_isPlaying();
    note.clipFound = animation->GetClip(clip) != nullptr;
}
}
