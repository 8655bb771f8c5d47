#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/common/CachedBehaviour.h"

// Small behaviours that adjust how objects look: particles that keep emitting and moving on real
// time while the game is paused, two render-queue setters of a renderer's shared material, and a
// placeholder that puts a prefab's copy in its own place.
namespace ZizavEngine
{
class ParticleSystem;
class Renderer;
}

namespace Cobblecart
{
class PausedParticleEmitter : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(PausedParticleEmitter, ZizavEngine::NuboBehaviour)
public:
    // Below this time scale the game counts as paused.
    static constexpr float kPausedTimeScale = 0.01f;

    DO2RUR_FIELD(Public, float, emitInterval)
    DO2RUR_FIELD(Public, std::int32_t, emitCount)
    DO2RUR_FIELD(Public, ZizavEngine::ParticleSystem*, particles)
    DO2RUR_FIELD(Public, float, lastEmitTime)

    void Ctor() { emitInterval = 1.0f; }
    DO2RUR_METHOD(Ctor)
    void Awake();
    DO2RUR_METHOD(Awake)
    void Update();
    DO2RUR_METHOD(Update)
    DO2RUR_END
};

class SharedRenderQueue : public CachedBehaviour
{
    DO2RUR_CLASS(SharedRenderQueue, CachedBehaviour)
public:
    DO2RUR_FIELD(Public, std::int32_t, renderQueue)
    DO2RUR_FIELD(Public, bool, apply)

    void ReadQueue();
    DO2RUR_METHOD(ReadQueue)
    void ApplyQueue();
    DO2RUR_METHOD(ApplyQueue)
    void Start() { ReadQueue(); }
    DO2RUR_METHOD(Start)
    void Update() { ApplyQueue(); }
    DO2RUR_METHOD(Update)
    DO2RUR_END
};

class RenderQueueSetter : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(RenderQueueSetter, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, std::int32_t, currentQueue)
    DO2RUR_FIELD(Public, std::int32_t, targetQueue)
    DO2RUR_FIELD(Public, bool, apply)
    DO2RUR_FIELD(Public, ZizavEngine::Renderer*, targetRenderer)

    void Ctor() { targetQueue = -1; }
    DO2RUR_METHOD(Ctor)
    void Awake();
    DO2RUR_METHOD(Awake)
    void Update();
    DO2RUR_METHOD(Update)
    DO2RUR_END
};

class PrefabReplacer : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(PrefabReplacer, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, prefab)

    void Start();
    DO2RUR_METHOD(Start)
    DO2RUR_END
};
}
