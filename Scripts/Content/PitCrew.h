#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// The pit crew rides on the cart's chassis until it starts: then it finds the goal by name,
// moves under it, hangs out its flag (a component it adds; a second one is refused), drives along the track at a
// steady speed and, after a wait of game time, reports how far it went. It counts the runs of
// the player in a preference and logs each one. In its first update a helper thread posts work
// to the main thread's synchronization context, which the engine runs in a later frame.
namespace Garage
{
struct PitJournal
{
    int32_t starts;
    int32_t run; // this run's number, kept across runs
    int32_t updates;
    float waitedSeconds;        // game time between the start and the end of the wait, 0 before
    float xAfterWait;           // local x under the goal when the wait ended
    int32_t processorCount;     // as the system information told it after the wait, 0 before
    int32_t postedFrame;        // Time.frameCount when the helper posted
    int32_t postedRuns;         // times the helper's posted work ran
    int32_t postedRanFrame;     // Time.frameCount when it ran
    int32_t postedOnMainThread; // 1 when it ran on the thread that started the crew
};
PitJournal& GetPitJournal();

class PitCrew : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(PitCrew, ZizavEngine::NuboBehaviour)
public:
    static constexpr float kSpeed = 2.0f; // units a second along x
    static constexpr float kWaitSeconds = 0.5f;
    static constexpr const char* kRunsKey = "garage.pitRuns";

    void Start();
    void Update();
    plat::do2rur::Iterator Report();
    DO2RUR_METHOD(Report)
    DO2RUR_FIELD(Private, float, startTime)
    DO2RUR_END
};

// The flag the crew adds to its own game object; one per game object.
class PitFlag : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(PitFlag, ZizavEngine::NuboBehaviour)
    DO2RUR_END
};
}
