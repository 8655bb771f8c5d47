/*
 * Forwards particle system calls from C++ to engine functions looked up by their full script name,
 * and registers the classes involved. Each wrapper passes the object itself as the first argument,
 * followed by the method's own arguments unchanged. Emission settings go through a small module
 * value that carries a pointer back to its particle system, so its setters act on that system.
 */
#include "Scripts/Engine/modules/ParticleSystemModule.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Engine/PropertyCalls.h"

namespace ZizavEngine
{
void ParticleSystem::Play(bool withChildren)
{
    DO2RUR_ICALL(void (*)(ParticleSystem*, bool), "ZizavEngine.ParticleSystem::Play");
    icall(this, withChildren);
}
void ParticleSystem::Stop(bool withChildren, std::int32_t stopBehavior)
{
    // stopBehavior travels as a plain 32-bit integer with no range check here.
    DO2RUR_ICALL(void (*)(ParticleSystem*, bool, std::int32_t), "ZizavEngine.ParticleSystem::Stop");
    icall(this, withChildren, stopBehavior);
}
void ParticleSystem::Simulate(float t, bool withChildren, bool restart, bool fixedTimeStep)
{
    // Three bools sit side by side, so swapping two of them still compiles; keep the order
    // withChildren, restart, fixedTimeStep in both the signature and the call.
    DO2RUR_ICALL(void (*)(ParticleSystem*, float, bool, bool, bool), "ZizavEngine.ParticleSystem::Simulate");
    icall(this, t, withChildren, restart, fixedTimeStep);
}
void ParticleSystem::Pause(bool withChildren)
{
    DO2RUR_ICALL(void (*)(ParticleSystem*, bool), "ZizavEngine.ParticleSystem::Pause");
    icall(this, withChildren);
}
void ParticleSystem::Clear(bool withChildren)
{
    DO2RUR_ICALL(void (*)(ParticleSystem*, bool), "ZizavEngine.ParticleSystem::Clear");
    icall(this, withChildren);
}
void ParticleSystem::Emit(std::int32_t count)
{
    // The engine name differs from the method name here, so it can't be derived from Emit.
    DO2RUR_ICALL(void (*)(ParticleSystem*, std::int32_t), "ZizavEngine.ParticleSystem::INTERNAL_CALL_Emit");
    icall(this, count);
}
// Only time and startLifetime can be both read and written through these accessors. The state
// flags, duration and particleCount have getters alone, while startDelay, playOnAwake and
// startSpeed have setters alone.
ZIZAV_PROPERTY_GETTER(ParticleSystem, bool, isPlaying)
ZIZAV_PROPERTY_GETTER(ParticleSystem, bool, isPaused)
ZIZAV_PROPERTY_GETTER(ParticleSystem, bool, isStopped)
ZIZAV_PROPERTY_GETTER(ParticleSystem, float, time)
ZIZAV_PROPERTY_SETTER(ParticleSystem, float, time)
ZIZAV_PROPERTY_GETTER(ParticleSystem, float, duration)
ZIZAV_PROPERTY_GETTER(ParticleSystem, std::int32_t, particleCount)
ZIZAV_PROPERTY_SETTER(ParticleSystem, float, startDelay)
ZIZAV_PROPERTY_SETTER(ParticleSystem, bool, playOnAwake)
ZIZAV_PROPERTY_SETTER(ParticleSystem, float, startSpeed)
ZIZAV_PROPERTY_GETTER(ParticleSystem, float, startLifetime)
ZIZAV_PROPERTY_SETTER(ParticleSystem, float, startLifetime)

ParticleSystem::EmissionModule ParticleSystem::get_emission()
{
    EmissionModule module {};
    // The returned module is a copy, but the copy keeps this pointer, so calling
    // set_enabled(false) on it still changes this particle system.
    module.m_ParticleSystem = this;
    return module;
}

void ParticleSystem::EmissionModule::set_enabled(bool value)
{
    DO2RUR_ICALL(void (*)(ParticleSystem*, bool), "ZizavEngine.ParticleSystem/EmissionModule::SetEnabled");
    // The engine function takes the owning system, not the module, so m_ParticleSystem must have
    // been filled in, as get_emission does.
    icall(m_ParticleSystem, value);
}

void ParticleSystem::EmissionModule::set_rateOverTime(MinMaxCurve value)
{
    DO2RUR_ICALL(void (*)(ParticleSystem*, const void*), "ZizavEngine.ParticleSystem/EmissionModule::SetRateOverTime");
    // The curve goes by address because the engine function expects a pointer. It points at this
    // call's own parameter, which is gone once the method returns.
    icall(m_ParticleSystem, &value);
}

ZIZAV_PROPERTY_SETTER(ParticleEmitter, bool, emit)

}

// A slash in the class name marks a type nested in ParticleSystem.
DO2RUR_DEFINE(ZizavEngine::ParticleSystem, "ZizavEngine.ParticleSystemModule.dll", "ZizavEngine", "ParticleSystem")
DO2RUR_DEFINE(ZizavEngine::ParticleSystem::MinMaxCurve, "ZizavEngine.ParticleSystemModule.dll", "ZizavEngine", "ParticleSystem/MinMaxCurve")
DO2RUR_DEFINE(ZizavEngine::ParticleSystem::EmissionModule, "ZizavEngine.ParticleSystemModule.dll", "ZizavEngine", "ParticleSystem/EmissionModule")
// The legacy emitter shares the module's assembly, which the engine searches for its classes.
DO2RUR_DEFINE(ZizavEngine::ParticleEmitter, "ZizavEngine.ParticleSystemModule.dll", "ZizavEngine", "ParticleEmitter")

namespace
{
DO2RUR_ASSEMBLY(RegisterParticleSystemModuleClasses, "ZizavEngine.ParticleSystemModule.dll")
{
    a.Reg<ZizavEngine::ParticleSystem::MinMaxCurve>().Reg<ZizavEngine::ParticleSystem::EmissionModule>().Reg<ZizavEngine::ParticleSystem>().Reg<ZizavEngine::ParticleEmitter>();
}
}

void RegisterZizavEngineParticleSystemModule()
{
    RegisterZizavEngineCoreModule();
    RegisterParticleSystemModuleClasses();
}
