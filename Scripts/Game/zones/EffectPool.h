#pragma once

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

#include <cstdint>

namespace ZizavEngine
{
class ParticleSystem;
}

namespace plat::do2rur
{
class AssemblyBuilder;
}

// Plays short particle effects from pooled copies: per effect prefab a queue of playing copies
// and one of finished copies to reuse, with a cap on how many play at once. It also keeps one
// hidden copy of each of the level catalogue's three marker prefabs, shown at a place on request.
namespace Cobblecart
{
class LevelCatalog;

class EffectPoolEntry : public System::Object
{
    DO2RUR_CLASS(EffectPoolEntry, System::Object)
public:
    static constexpr std::int32_t kMaxPlaying = 5;

    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, parent)
    DO2RUR_FIELD(Public, std::int32_t, maxPlaying)
    DO2RUR_FIELD(Public, ZizavEngine::ParticleSystem*, prefab)
    // Oldest first.
    DO2RUR_FIELD(Public, System::Collections::Generic::List<ZizavEngine::ParticleSystem*>*, playing)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<ZizavEngine::ParticleSystem*>*, finished)

    void Ctor(ZizavEngine::ParticleSystem* effect, ZizavEngine::GameObject* owner);
    DO2RUR_METHOD(Ctor)
    // The copy that plays, or null when the cap holds it back.
    ZizavEngine::ParticleSystem* Spawn(ZizavEngine::Vector3 position, bool force);
    // Moves the oldest playing copy to the finished ones once it stopped.
    void Recycle();
    DO2RUR_END
};

class EffectPool : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(EffectPool, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, markerA)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, markerB)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, markerC)
    DO2RUR_FIELD(Public, LevelCatalog*, holder)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<EffectPoolEntry*>*, entries)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Start();
    DO2RUR_METHOD(Start)
    void Update();
    DO2RUR_METHOD(Update)
    ZizavEngine::ParticleSystem* Play(ZizavEngine::ParticleSystem* prefab, ZizavEngine::Vector3 position, bool force);
    EffectPoolEntry* GetEntry(ZizavEngine::ParticleSystem* prefab);
    // Shows the marker made from the prefab at the place; one already showing stays where it is.
    void ShowMarker(ZizavEngine::GameObject* prefab, ZizavEngine::Vector3 position, ZizavEngine::Quaternion rotation);
    // The pool on the object, added when it has none.
    static EffectPool* On(ZizavEngine::GameObject* object);
    DO2RUR_END
};

struct ComponentTools
{
    // Plays a pooled copy of the particle system on the effect's object at (x, y, z).
    static ZizavEngine::ParticleSystem* ApplyToComponent(EffectPool* pool, ZizavEngine::Component* effect, float x, float y, float z, bool force);
    // The effect's particle system: its own, else the first of its children's.
    static ZizavEngine::ParticleSystem* ParticleSystemOf(ZizavEngine::GameObject* effect);
};

void RegisterEffectPoolClasses(plat::do2rur::AssemblyBuilder& a);
}
