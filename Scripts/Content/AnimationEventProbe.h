#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Scripts/Engine/NuboBehaviour.h"

namespace ZizavEngine
{
class AnimationEvent;
class AnimationState;
class Sprite;
class SpriteRenderer;
} // namespace ZizavEngine

// The garage panel's script: notes the float parameter of every animation event it receives,
// and plays the panel's clips through the animation script API.
namespace Garage
{
std::vector<float>& GetAnimationEventJournal();

// What the last PlayPanel saw through the script API.
struct PanelPlayNote
{
    bool played = false;
    bool playing = false;
    float length = 0.0f;
    float speed = 0.0f;
    bool clipFound = false;
};
PanelPlayNote& GetPanelPlayNote();

// What the last ListPanelStates saw: the names the state enumerator gave, in order, and
// whether a reset enumerator gave the first again.
struct PanelStatesNote
{
    std::vector<std::string> names;
    std::string firstAfterReset;
    bool endedAtCount = false;
};
PanelStatesNote& GetPanelStatesNote();

class AnimationEventProbe : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(AnimationEventProbe, ZizavEngine::NuboBehaviour)
public:
    // A serialized field clips may animate.
    DO2RUR_FIELD(Public, float, glow)
    DO2RUR_FIELD(Public, std::int32_t, steps)
    DO2RUR_FIELD(Public, ZizavEngine::Sprite*, shown)
    void OnPanelEvent(float value);
    DO2RUR_METHOD(OnPanelEvent)
    // Notes the float parameter, then plays the state that fired the event at the event's int
    // parameter as its speed.
    void OnPanelTurn(ZizavEngine::AnimationEvent* event);
    DO2RUR_METHOD(OnPanelTurn)
    // Notes the float parameter, then moves the state that fired the event to the event's int
    // parameter in hundredths of a second.
    void OnPanelJump(ZizavEngine::AnimationEvent* event);
    DO2RUR_METHOD(OnPanelJump)
    // Notes the value, then raises.
    void OnPanelFault(float value);
    DO2RUR_METHOD(OnPanelFault)
    // A parameter no event can fill: naming it in an event is an error.
    void OnPanelState(ZizavEngine::AnimationState* state);
    DO2RUR_METHOD(OnPanelState)
    // Plays the named clip of the panel at the given speed from its start.
    void PlayPanel(System::String* clip, float speed);
    DO2RUR_METHOD(PlayPanel)
    // Walks the panel's states with the animation's enumerator.
    void ListPanelStates();
    DO2RUR_METHOD(ListPanelStates)
    // Adds the frames [first, last] of the named clip under a new name.
    void CutPanelClip(System::String* clip, System::String* newName, std::int32_t first, std::int32_t last);
    DO2RUR_METHOD(CutPanelClip)
    DO2RUR_END
};
}
