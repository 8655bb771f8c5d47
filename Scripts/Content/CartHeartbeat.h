#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// The script component of the first scene's cart: it counts its own updates and runs one
// coroutine through a frame wait, an end-of-frame wait and a wait of game time, noting when
// each step ran, and notes each other message of its life. The note lets the player's checks
// see the script life cycle at work.
namespace Garage
{
// When things happened, counted in the component's own Update calls so far.
struct HeartbeatJournal
{
    int32_t awakeCalls;
    int32_t startCalls;
    int32_t updates;
    int32_t updatesAtAwake;
    int32_t updatesAtStart;
    // The pulse coroutine's steps: 0 at its start, then after each wait.
    int32_t pulseSteps;
    int32_t updatesAtPulse[4];
    // The other messages: OnEnable with the Awake and Start calls made before it, the late and
    // fixed updates (a late update is out of step when this frame's Update has not run just
    // before it), OnDisable and OnDestroy with the updates made before each.
    int32_t enableCalls;
    int32_t awakesAtEnable;
    int32_t startsAtEnable;
    int32_t lateUpdates;
    int32_t lateUpdatesOutOfStep;
    int32_t fixedUpdates;
    int32_t disableCalls;
    int32_t updatesAtDisable;
    int32_t destroyCalls;
    int32_t disablesAtDestroy;
};
HeartbeatJournal& GetHeartbeatJournal();

class CartHeartbeat : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(CartHeartbeat, ZizavEngine::NuboBehaviour)
public:
    // Seconds of game time the last wait of the pulse lasts.
    static constexpr float kPulseSeconds = 0.25f;

    void Awake();
    void OnEnable();
    void Start();
    void Update();
    void LateUpdate();
    void FixedUpdate();
    void OnDisable();
    void OnDestroy();
    plat::do2rur::Iterator Pulse();
    DO2RUR_METHOD(Pulse)
    DO2RUR_END
};
}

// Registers the assembly of the game's script content; later calls do nothing.
void RegisterGarageScripts();
