#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/common/ObjectEvent.h"

// The skeletal-animation component of the script layer, in the least form the game uses: one
// animation track that plays named animations of set lengths (set at once or queued after the
// current one, looping or not), advanced by the scaled frame time times its own time scale,
// with an end event raised when a non-looping animation has run out, a start event raised in
// the frame after an animation became current, and a skin name: initialising shows the skin
// object of that name and hides the other skin objects.
namespace Cobblecart
{
class SkeletonAnimation;
using SkeletonHandler = void (*)(System::Object* target, SkeletonAnimation* skeleton);
using SkeletonEventHandler = void (*)(System::Object* target, SkeletonAnimation* skeleton, System::String* eventName);
using SkeletonEvent = ObjectEvent<SkeletonAnimation*>;
using SkeletonNamedEvent = ObjectEvent<SkeletonAnimation*, System::String*>;

class SkeletonAnimation : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(SkeletonAnimation, ZizavEngine::NuboBehaviour)
public:
    // The lengths of the named animations in seconds; an unnamed one lasts one second.
    DO2RUR_FIELD(Public, plat::do2rur::Array<System::String*>*, animationNames)
    DO2RUR_FIELD(Public, plat::do2rur::Array<float>*, animationSeconds)
    DO2RUR_FIELD(Public, System::String*, skin)
    DO2RUR_FIELD(Private, System::String*, current)
    DO2RUR_FIELD(Private, bool, currentLoops)
    DO2RUR_FIELD(Private, float, elapsed)
    DO2RUR_FIELD(Private, plat::do2rur::Array<System::String*>*, queuedNames)
    DO2RUR_FIELD(Private, plat::do2rur::Array<std::int32_t>*, queuedLoops)
    DO2RUR_FIELD(Private, std::int32_t, queuedCount)
    COBBLE_EVENT_FIELD(Private, SkeletonEvent, onEnd)
    DO2RUR_FIELD(Private, std::int32_t, initializeCount)
    // The skins' objects, named after the skins.
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, skinObjects)
    DO2RUR_FIELD(Private, bool, valid)
    DO2RUR_FIELD(Private, bool, startPending)
    COBBLE_EVENT_FIELD(Private, SkeletonEvent, onStart)
    DO2RUR_FIELD(Public, float, timeScale)
    // Named events keyed in the animations: event i fires when animation eventAnimations[i]
    // passes eventTimes[i] seconds.
    DO2RUR_FIELD(Public, plat::do2rur::Array<System::String*>*, eventAnimations)
    DO2RUR_FIELD(Public, plat::do2rur::Array<System::String*>*, eventNames)
    DO2RUR_FIELD(Public, plat::do2rur::Array<float>*, eventTimes)
    COBBLE_EVENT_FIELD(Private, SkeletonNamedEvent, onEvent)

    void Ctor() { timeScale = 1.0f; }
    DO2RUR_METHOD(Ctor)
    void Update();
    DO2RUR_METHOD(Update)
    // One frame's step of `seconds` of the animation's own time before its time scale.
    virtual void UpdateStep(float seconds);

    void SetAnimation(std::int32_t track, System::String* name, bool loop);
    void AddAnimation(std::int32_t track, System::String* name, bool loop, float delay);
    void Advance(float seconds);
    void add_End(System::Object* target, SkeletonHandler handler);
    void remove_End(System::Object* target, SkeletonHandler handler);
    std::int32_t get_EndHandlerCount();
    // The first track event: an animation became current (raised in the next frame).
    void add_Start(System::Object* target, SkeletonHandler handler);
    void remove_Start(System::Object* target, SkeletonHandler handler);
    void ClearTrack(std::int32_t track);
    void add_Event(System::Object* target, SkeletonEventHandler handler);
    void remove_Event(System::Object* target, SkeletonEventHandler handler);
    std::int32_t get_EventHandlerCount();
    void RaiseEvent(System::String* eventName);
    bool get_CurrentLoop() { return currentLoops; }
    std::int32_t get_QueuedCount() { return queuedCount; }
    System::String* GetQueuedName(std::int32_t index) { return index >= 0 && index < queuedCount ? (*queuedNames)[index] : nullptr; }
    bool get_valid() { return valid; }
    // The names of the current animations, as the state's text.
    System::String* get_StateText() { return current != nullptr ? current : System::String::New(""); }
    System::String* get_Current() { return current; }
    void SetSkin(System::String* name) { skin = name; }
    void Initialize(bool overwrite);
    std::int32_t get_InitializeCount() { return initializeCount; }
    float LengthOf(System::String* name);
    // A new object carrying a skeleton with the data's animations and the skin, under the
    // parent; initialised at once when asked (overwriting as the first option says), then the
    // data's first animation started when the second says, looping when the third does.
    static SkeletonAnimation* NewSkeletonGameObject(SkeletonAnimation* data, System::String* skinName, ZizavEngine::Transform* parent, bool initialize, bool overwrite, bool playFirst, bool loop);
    DO2RUR_END

private:
    void RaiseEnd();
    void RaiseStart();
    // The keyed events of the current animation after `from` and up to `to` seconds.
    void RaiseKeyedEvents(float from, float to);
    // The animation just made current: its start is raised next frame, and the object's legacy
    // animation of that name, when it has one, plays it.
    void BecameCurrent();
};

// A skeleton clocked by the game clock's frame step instead of the scaled frame time, so that it
// keeps playing while the game is paused.
class GameTimeSkeletonAnimation : public SkeletonAnimation
{
    DO2RUR_CLASS(GameTimeSkeletonAnimation, SkeletonAnimation)
public:
    void Update();
    DO2RUR_METHOD(Update)
    DO2RUR_END
};

// The first skeleton of the object or its children, inactive ones included; null when none.
SkeletonAnimation* FindSkeletonBelow(ZizavEngine::GameObject* gameObject);
}
