// The native side of the particle system script API: each internal call resolves its script
// object to the component, whose operations complete the pending update first.
#include "Modules/ParticleSystem/ParticleSystemBindings.h"

#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Runtime/Nubo/BindingSelf.h"
#include "Runtime/Scripting/ScriptingApi.h"

using Scripting::SelfOf;

namespace
{
void ParticleSystem_Play(ScriptingObjectPtr self, bool withChildren)
{
    SelfOf<ParticleSystem>(self).Play(withChildren);
}
void ParticleSystem_Stop(ScriptingObjectPtr self, bool withChildren, int32_t behavior)
{
    SelfOf<ParticleSystem>(self).Stop(withChildren, behavior);
}
void ParticleSystem_Simulate(ScriptingObjectPtr self, float t, bool withChildren, bool restart, bool fixedTimeStep)
{
    SelfOf<ParticleSystem>(self).Simulate(t, withChildren, restart, fixedTimeStep);
}
void ParticleSystem_Pause(ScriptingObjectPtr self, bool withChildren)
{
    SelfOf<ParticleSystem>(self).Pause(withChildren);
}
void ParticleSystem_Clear(ScriptingObjectPtr self, bool withChildren)
{
    SelfOf<ParticleSystem>(self).Clear(withChildren);
}
void ParticleSystem_INTERNAL_CALL_Emit(ScriptingObjectPtr self, int32_t count)
{
    SelfOf<ParticleSystem>(self).Emit(count);
}
bool ParticleSystem_get_isPlaying(ScriptingObjectPtr self)
{
    return SelfOf<ParticleSystem>(self).IsPlaying();
}
bool ParticleSystem_get_isPaused(ScriptingObjectPtr self)
{
    return SelfOf<ParticleSystem>(self).IsPaused();
}
bool ParticleSystem_get_isStopped(ScriptingObjectPtr self)
{
    return SelfOf<ParticleSystem>(self).IsStopped();
}
float ParticleSystem_get_time(ScriptingObjectPtr self)
{
    return SelfOf<ParticleSystem>(self).GetTime();
}
void ParticleSystem_set_time(ScriptingObjectPtr self, float value)
{
    SelfOf<ParticleSystem>(self).SetTime(value);
}
float ParticleSystem_get_duration(ScriptingObjectPtr self)
{
    ParticleSystem& system = SelfOf<ParticleSystem>(self);
    return system.GetSettings().lengthInSec;
}
int32_t ParticleSystem_get_particleCount(ScriptingObjectPtr self)
{
    return SelfOf<ParticleSystem>(self).GetParticleCount();
}
}

void RegisterParticleSystemInternalCalls()
{
#define PARTICLE_ICALL(Name, Function) scripting_add_internal_call("ZizavEngine.ParticleSystem::" Name, reinterpret_cast<const void*>(&Function))
    PARTICLE_ICALL("Play", ParticleSystem_Play);
    PARTICLE_ICALL("Stop", ParticleSystem_Stop);
    PARTICLE_ICALL("Simulate", ParticleSystem_Simulate);
    PARTICLE_ICALL("Pause", ParticleSystem_Pause);
    PARTICLE_ICALL("Clear", ParticleSystem_Clear);
    PARTICLE_ICALL("INTERNAL_CALL_Emit", ParticleSystem_INTERNAL_CALL_Emit);
    PARTICLE_ICALL("get_isPlaying", ParticleSystem_get_isPlaying);
    PARTICLE_ICALL("get_isPaused", ParticleSystem_get_isPaused);
    PARTICLE_ICALL("get_isStopped", ParticleSystem_get_isStopped);
    PARTICLE_ICALL("get_time", ParticleSystem_get_time);
    PARTICLE_ICALL("set_time", ParticleSystem_set_time);
    PARTICLE_ICALL("get_duration", ParticleSystem_get_duration);
    PARTICLE_ICALL("get_particleCount", ParticleSystem_get_particleCount);
#undef PARTICLE_ICALL
}
