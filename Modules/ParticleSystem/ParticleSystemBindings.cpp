// The native side of the particle system script API: each internal call resolves its script
// object to the component and completes its pending update first.
#include "Modules/ParticleSystem/ParticleSystemBindings.h"

#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/modules/ParticleModules.h"
#include "Platform/ScriptRuntime/Layout.h"
#include "Runtime/Nubo/bindings/BindingSelf.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingApi.h"

// Turns calls from the script side into calls on the native component. Property and method calls
// go through ScriptSystem, which finishes the pending update and looks the component up again; the
// emission setters go through ModuleSystem first, which has its own error text for a missing
// system. A returned reference holds only until scripts can run again, so a setter that completes
// the update twice also fetches the system twice. The registration at the end ties these functions
// to the names under which scripts call them.
ParticleSystem& Scripting::GetParticleSystemOrThrow(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<ParticleSystem>(self);
}

namespace
{
// Every call goes on only after the pending update and what it found were handed on, and after
// the renderer's jobs that read the particles. A script that heard the update may have destroyed
// the system: it is looked up again.
ParticleSystem& ScriptSystem(ScriptingObjectPtr self)
{
    // Passing true also waits for the renderer's jobs, so a setter can't change particles while
    // they are being read. This call can run script handlers, so its reference is not kept.
    Scripting::GetParticleSystemOrThrow(self).CompletePendingUpdate(true);
    return Scripting::GetParticleSystemOrThrow(self);
}
void ParticleSystem_Play(ScriptingObjectPtr self, bool withChildren)
{
    ScriptSystem(self).Play(withChildren);
}
void ParticleSystem_Stop(ScriptingObjectPtr self, bool withChildren, int32_t behavior)
{
    ScriptSystem(self).Stop(withChildren, behavior);
}
void ParticleSystem_Simulate(ScriptingObjectPtr self, float t, bool withChildren, bool restart, bool fixedTimeStep)
{
    ScriptSystem(self).Simulate(t, withChildren, restart, fixedTimeStep);
}
void ParticleSystem_Pause(ScriptingObjectPtr self, bool withChildren)
{
    // Pause has no path of its own: it becomes a simulate of 0 seconds without restart.
    ScriptSystem(self).Pause(withChildren);
}
void ParticleSystem_Clear(ScriptingObjectPtr self, bool withChildren)
{
    ScriptSystem(self).Clear(withChildren);
}
void ParticleSystem_INTERNAL_CALL_Emit(ScriptingObjectPtr self, int32_t count)
{
    ScriptSystem(self).Emit(count);
}
bool ParticleSystem_get_isPlaying(ScriptingObjectPtr self)
{
    // Even a plain read goes through ScriptSystem, so it can wait for the job, run script handlers
    // and raise if one of them destroyed the system.
    return ScriptSystem(self).IsPlaying();
}
bool ParticleSystem_get_isPaused(ScriptingObjectPtr self)
{
    return ScriptSystem(self).IsPaused();
}
bool ParticleSystem_get_isStopped(ScriptingObjectPtr self)
{
    return ScriptSystem(self).IsStopped();
}
float ParticleSystem_get_time(ScriptingObjectPtr self)
{
    return ScriptSystem(self).GetTime();
}
void ParticleSystem_set_time(ScriptingObjectPtr self, float value)
{
    ScriptSystem(self).SetTime(value);
}
float ParticleSystem_get_duration(ScriptingObjectPtr self)
{
    return ScriptSystem(self).GetDuration();
}
int32_t ParticleSystem_get_particleCount(ScriptingObjectPtr self)
{
    return ScriptSystem(self).GetParticleCount();
}
void ParticleSystem_set_startDelay(ScriptingObjectPtr self, float value)
{
    ScriptSystem(self).SetStartDelay(value);
}
void ParticleSystem_set_playOnAwake(ScriptingObjectPtr self, bool value)
{
    ScriptSystem(self).SetPlayOnAwake(value);
}
void ParticleSystem_set_startSpeed(ScriptingObjectPtr self, float value)
{
    ScriptSystem(self).SetStartSpeed(value);
}
float ParticleSystem_get_startLifetime(ScriptingObjectPtr self)
{
    return ScriptSystem(self).GetStartLifetime();
}
void ParticleSystem_set_startLifetime(ScriptingObjectPtr self, float value)
{
    ScriptSystem(self).SetStartLifetime(value);
}
// A module record must come from a live system.
ParticleSystem& ModuleSystem(ScriptingObjectPtr system)
{
    // Tested before ScriptSystem, whose own lookup would raise with an empty message. The null
    // test comes first so that the lookup gets a real object.
    if (system == nullptr || Scripting::OptionalOf<ParticleSystem>(system) == nullptr)
        Scripting::RaiseNullException("Do not create your own module instances, get them from a ParticleSystem instance");
    return ScriptSystem(system);
}
void EmissionModule_SetEnabled(ScriptingObjectPtr system, bool value)
{
    ParticleSystem& native = ModuleSystem(system);
    // ModuleSystem has already completed the job, so the wait inside GetModules finds the update
    // done.
    native.GetModules().emission.enabled = value;
    // Set on each call, even when the value is the one already held.
    native.GetPlayback().proceduralBroken = true;
}
// The script record's fields, in their order.
struct ScriptMinMaxCurve
{
    // The layout must match the script struct byte for byte, because the record is read straight
    // from script memory. With 8-byte pointers the curves lie at offsets 8 and 16, the constants
    // at 24 and 28, and the whole takes 32 bytes. Reordering or resizing a field here shifts the
    // ones after it.
    int32_t mode;
    float curveMultiplier;
    ScriptingObjectPtr curveMin;
    ScriptingObjectPtr curveMax;
    float constantMin;
    float constantMax;
};
// The native curve of a script AnimationCurve (its first field), or null.
const AnimationCurve* NativeCurveOf(ScriptingObjectPtr curve)
{
    // Reads the native pointer straight out of the object's memory, so it relies on that pointer
    // staying the script class's first field.
    return curve != nullptr ? *reinterpret_cast<AnimationCurve**>(reinterpret_cast<char*>(curve) + plat::do2rur::layout::kFirstFieldOffset) : nullptr;
}
void EmissionModule_SetRateOverTime(ScriptingObjectPtr system, const void* value)
{
    ParticleSystem& guarded = ModuleSystem(system);
    // Copied only after ModuleSystem has let scripts hear the update, so the curve references are
    // read after those handlers ran.
    const ScriptMinMaxCurve v = Scripting::ValueFrom<ScriptMinMaxCurve>(value);
    guarded.GetModules().emission.rateOverTime.AssignFromScript(
        v.mode, v.curveMultiplier, NativeCurveOf(v.curveMin), NativeCurveOf(v.curveMax), v.constantMin, v.constantMax);
    // Completed again after the curve was taken.
    ParticleSystem& native = ScriptSystem(system);
    // Rates are never negative.
    native.GetModules().emission.rateOverTime.ClampScalars(0.0f, INFINITY);
    // Written through the second reference, since the first may be stale once the update was
    // completed again.
    native.GetPlayback().proceduralBroken = true;
}
}

// The casts to a plain pointer drop the signatures, so the compiler can't notice when a function's
// parameters differ from the script declaration; both sides must be changed together.
void RegisterParticleSystemInternalCalls()
{
// The prefix joins Name by literal concatenation, so Name must be a string literal: "Play" gives
// "ZizavEngine.ParticleSystem::Play".
#define PARTICLE_ICALL(Name, Function) scripting_add_internal_call("ZizavEngine.ParticleSystem::" Name, reinterpret_cast<const void*>(&Function))
    // The nested module type is written with a slash before the member, which the macro's prefix
    // can't express, so these two are registered in full.
    scripting_add_internal_call("ZizavEngine.ParticleSystem/EmissionModule::SetEnabled", reinterpret_cast<const void*>(&EmissionModule_SetEnabled));
    scripting_add_internal_call("ZizavEngine.ParticleSystem/EmissionModule::SetRateOverTime", reinterpret_cast<const void*>(&EmissionModule_SetRateOverTime));
    PARTICLE_ICALL("set_startDelay", ParticleSystem_set_startDelay);
    PARTICLE_ICALL("get_isPlaying", ParticleSystem_get_isPlaying);
    PARTICLE_ICALL("set_playOnAwake", ParticleSystem_set_playOnAwake);
    PARTICLE_ICALL("get_time", ParticleSystem_get_time);
    PARTICLE_ICALL("set_time", ParticleSystem_set_time);
    PARTICLE_ICALL("get_duration", ParticleSystem_get_duration);
    PARTICLE_ICALL("get_particleCount", ParticleSystem_get_particleCount);
    PARTICLE_ICALL("set_startSpeed", ParticleSystem_set_startSpeed);
    PARTICLE_ICALL("get_startLifetime", ParticleSystem_get_startLifetime);
    PARTICLE_ICALL("set_startLifetime", ParticleSystem_set_startLifetime);
    PARTICLE_ICALL("Simulate", ParticleSystem_Simulate);
    PARTICLE_ICALL("Play", ParticleSystem_Play);
    PARTICLE_ICALL("Stop", ParticleSystem_Stop);
    PARTICLE_ICALL("INTERNAL_CALL_Emit", ParticleSystem_INTERNAL_CALL_Emit);
    // The script side's further members.
    PARTICLE_ICALL("Pause", ParticleSystem_Pause);
    PARTICLE_ICALL("Clear", ParticleSystem_Clear);
    PARTICLE_ICALL("get_isPaused", ParticleSystem_get_isPaused);
    PARTICLE_ICALL("get_isStopped", ParticleSystem_get_isStopped);
#undef PARTICLE_ICALL
}
