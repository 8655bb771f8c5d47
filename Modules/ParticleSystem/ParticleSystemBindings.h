#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

class ParticleSystem;

namespace Scripting
{
// The system behind a script object; a null or destroyed one raises NullReferenceException
// with an empty message.
ParticleSystem& GetParticleSystemOrThrow(ScriptingObjectPtr self);
}

// Registers the "ZizavEngine.ParticleSystem::..." internal calls (module start-up).
void RegisterParticleSystemInternalCalls();
