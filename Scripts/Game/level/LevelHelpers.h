#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

namespace ZizavEngine::Events
{
template<class... A>
class ZizavAction;
} // namespace ZizavEngine::Events

// Small components level scenes carry beside the level: a sprite picked again at random
// intervals, a one-time announcement of the flow's state, a one-shot trigger with a game-wide
// event, and a colour flash of a tenth of a second that removes itself.
namespace Cobblecart
{
// What the announcer sends: the level flow's state when it started.
struct FlowStateAnnouncement
{
    std::int32_t state;
};

class RandomSpriteTicker : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(RandomSpriteTicker, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, float, minInterval)
    DO2RUR_FIELD(Public, float, maxInterval)
    // Zero at first: the first pick comes in the first frame.
    DO2RUR_FIELD(Public, float, timeLeft)

    void Update();
    DO2RUR_METHOD(Update)
    DO2RUR_END
};

class FlowStateAnnouncer : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(FlowStateAnnouncer, ZizavEngine::NuboBehaviour)
public:
    void Start();
    DO2RUR_METHOD(Start)
    DO2RUR_END
};

class OneShotTrigger : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(OneShotTrigger, ZizavEngine::NuboBehaviour)
public:
    using Handler = ZizavEngine::Events::ZizavAction<>;

    static void add_Triggered(Handler* handler);
    static void remove_Triggered(Handler* handler);
    // The handlers, then the trigger's object goes.
    void Fire();
    DO2RUR_METHOD(Fire)
    DO2RUR_END

private:
    // Never null once used: it starts as a handler that does nothing. Static data is a root of
    // the collector.
    static Handler* Triggered();
    static inline Handler* s_Triggered = nullptr;
};

class ColourFlash : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ColourFlash, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Color, flashColour)
    DO2RUR_FIELD(Public, float, progress)

    void Update();
    DO2RUR_METHOD(Update)
    static constexpr float kSpeed = 10.0f;
    DO2RUR_END
};
}
