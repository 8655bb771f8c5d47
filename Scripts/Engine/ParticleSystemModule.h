#pragma once

#include <cstdint>

#include "Scripts/Engine/Object.h"

// The script side of the particle system module: ZizavEngine.ParticleSystem. Every call
// reaches the engine component, which first completes its pending update.
namespace ZizavEngine
{
class ParticleSystem : public Component
{
    DO2RUR_CLASS(ParticleSystem, Component)
public:
    void Play(bool withChildren);
    DO2RUR_METHOD(Play)
    // Stop behaviours: 0 stop emitting and clear, 1 stop emitting.
    void Stop(bool withChildren, std::int32_t stopBehavior);
    DO2RUR_METHOD(Stop)
    void Simulate(float t, bool withChildren, bool restart, bool fixedTimeStep);
    DO2RUR_METHOD(Simulate)
    void Pause(bool withChildren);
    DO2RUR_METHOD(Pause)
    void Clear(bool withChildren);
    DO2RUR_METHOD(Clear)
    void Emit(std::int32_t count);
    DO2RUR_METHOD(Emit)
    bool get_isPlaying();
    DO2RUR_METHOD(get_isPlaying)
    bool get_isPaused();
    DO2RUR_METHOD(get_isPaused)
    bool get_isStopped();
    DO2RUR_METHOD(get_isStopped)
    float get_time();
    DO2RUR_METHOD(get_time)
    void set_time(float value);
    DO2RUR_METHOD(set_time)
    float get_duration();
    DO2RUR_METHOD(get_duration)
    std::int32_t get_particleCount();
    DO2RUR_METHOD(get_particleCount)
    DO2RUR_END
};
}

// Registers the module's assembly and the core module's.
void RegisterZizavEngineParticleSystemModule();
