#pragma once

#include <cstdint>

#include "Scripts/Engine/math/AnimationCurve.h"
#include "Scripts/Engine/Object.h"

// The script side of the particle system module: ZizavEngine.ParticleSystem. Every call
// reaches the engine component, which first completes its pending update.
namespace ZizavEngine
{
class ParticleSystem : public Component
{
    DO2RUR_CLASS(ParticleSystem, Component)
public:
    // A value or a curve: mode 0 constant, 1 curve, 2 two curves, 3 two constants.
    struct MinMaxCurve
    {
        DO2RUR_STRUCT(MinMaxCurve)
        DO2RUR_FIELD(Private, std::int32_t, m_Mode)
        DO2RUR_FIELD(Private, float, m_CurveMultiplier)
        DO2RUR_FIELD(Private, AnimationCurve*, m_CurveMin)
        DO2RUR_FIELD(Private, AnimationCurve*, m_CurveMax)
        DO2RUR_FIELD(Private, float, m_ConstantMin)
        DO2RUR_FIELD(Private, float, m_ConstantMax)
        // A constant.
        void Ctor(float constant)
        {
            m_Mode = 0;
            m_CurveMultiplier = 0.0f;
            m_CurveMin = m_CurveMax = nullptr;
            m_ConstantMin = 0.0f;
            m_ConstantMax = constant;
        }
        DO2RUR_METHOD_AS(Ctor, void (MinMaxCurve::*)(float))
        DO2RUR_END
    };
    // The emission module of a system: a record holding only the system, every setter writes
    // through to it.
    struct EmissionModule
    {
        DO2RUR_STRUCT(EmissionModule)
        DO2RUR_FIELD(Internal, ParticleSystem*, m_ParticleSystem)
        void set_enabled(bool value);
        DO2RUR_METHOD(set_enabled)
        void set_rateOverTime(MinMaxCurve value);
        DO2RUR_METHOD(set_rateOverTime)
        DO2RUR_END
    };

    void Play(bool withChildren);
    DO2RUR_METHOD_AS(Play, void (ParticleSystem::*)(bool))
    // With the children.
    void Play() { Play(true); }
    DO2RUR_METHOD_AS(Play, void (ParticleSystem::*)())
    // Stop behaviours: 0 stop emitting and clear, 1 stop emitting.
    void Stop(bool withChildren, std::int32_t stopBehavior);
    DO2RUR_METHOD_AS(Stop, void (ParticleSystem::*)(bool, std::int32_t))
    // With the children; the live particles finish.
    void Stop() { Stop(true, 1); }
    DO2RUR_METHOD_AS(Stop, void (ParticleSystem::*)())
    void Simulate(float t, bool withChildren, bool restart, bool fixedTimeStep);
    DO2RUR_METHOD_AS(Simulate, void (ParticleSystem::*)(float, bool, bool, bool))
    // In fixed steps.
    void Simulate(float t, bool withChildren, bool restart) { Simulate(t, withChildren, restart, true); }
    DO2RUR_METHOD_AS(Simulate, void (ParticleSystem::*)(float, bool, bool))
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
    void set_startDelay(float value);
    DO2RUR_METHOD(set_startDelay)
    void set_playOnAwake(bool value);
    DO2RUR_METHOD(set_playOnAwake)
    void set_startSpeed(float value);
    DO2RUR_METHOD(set_startSpeed)
    float get_startLifetime();
    DO2RUR_METHOD(get_startLifetime)
    void set_startLifetime(float value);
    DO2RUR_METHOD(set_startLifetime)
    EmissionModule get_emission();
    DO2RUR_METHOD(get_emission)
    DO2RUR_END
};

// The legacy particle emitter: scripts switch its emission on and off.
class ParticleEmitter : public Component
{
    DO2RUR_CLASS(ParticleEmitter, Component)
public:
    void set_emit(bool value);
    DO2RUR_METHOD(set_emit)
    DO2RUR_END
};
}

// Registers the module's assembly and the core module's.
void RegisterZizavEngineParticleSystemModule();
