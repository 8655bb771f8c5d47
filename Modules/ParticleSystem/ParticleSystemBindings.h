#pragma once

// Registers the "ZizavEngine.ParticleSystem::..." internal calls (module start-up).
void RegisterParticleSystemInternalCalls();
