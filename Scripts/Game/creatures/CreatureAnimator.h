#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

namespace ZizavEngine
{
class Sprite;
class SpriteRenderer;
class AudioSource;
} // namespace ZizavEngine

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// The creature of the feeding game: a state number picks the face it shows (and the sound the
// state starts with), and a state played by a routine lasts its own time, sped up or slowed by
// the routine's speed. While its follow flag is set its eyes turn toward the point the game
// reports on the event hub.
namespace Cobblecart
{
// The drag of an item started (1) or ended (0).
struct CreatureDragEvent
{
    std::int32_t value;
};

// The point the creature's eyes follow, in world space; value 1 while an item is about.
struct CreatureFollowEvent
{
    std::int32_t value;
    ZizavEngine::Vector3 position;
};

// The creature took a new state.
struct CreatureStateEvent
{
    System::Object* creature;
    std::int32_t state;
};

class CreatureAnimator : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(CreatureAnimator, ZizavEngine::NuboBehaviour)
public:
    static constexpr std::int32_t kStateCount = 16;
    // How far the eyes move toward what they follow.
    static constexpr float kEyeReach = 0.12f;

    // The face, and its pictures by state (a missing one keeps the default picture).
    DO2RUR_FIELD(Public, ZizavEngine::SpriteRenderer*, face)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::Sprite*>*, stateSprites)
    // Seconds each state plays for at speed 1.
    DO2RUR_FIELD(Public, plat::do2rur::Array<float>*, stateDurations)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::AudioSource*>*, stateSounds)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, eyes)
    DO2RUR_FIELD(Public, std::int32_t, state)
    DO2RUR_FIELD(Public, bool, follow)
    DO2RUR_FIELD(Private, float, stateTime)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, eyesHome)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, followPoint)
    DO2RUR_FIELD(Private, std::int32_t, stateChanges)

    void Awake();
    DO2RUR_METHOD(Awake)
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)
    void Update() { LookAtFollowPoint(); }
    DO2RUR_METHOD(Update)

    void SetState(std::int32_t value);
    std::int32_t get_State() { return state; }
    bool get_Follow() { return follow; }
    void set_Follow(bool value) { follow = value; }
    float get_StateTime() { return stateTime; }
    std::int32_t get_StateChanges() { return stateChanges; }
    float DurationOf(std::int32_t value);
    // Play the state to its end; the idle one by its index among the idle states.
    plat::do2rur::Iterator StateRoutine(std::int32_t value, float speed);
    plat::do2rur::Iterator IdleRoutine(std::int32_t value);
    void LookAtFollowPoint();
    DO2RUR_END

private:
    static void OnFollow(System::Object* target, const CreatureFollowEvent& event);
};
}
