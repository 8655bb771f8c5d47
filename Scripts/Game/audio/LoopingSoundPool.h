#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Engine/Object.h"

namespace ZizavEngine
{
class AudioSource;
} // namespace ZizavEngine

// One looping prefab played through a single audible copy: objects that give off the sound
// register silent emitters; each refresh moves the copy onto the emitter that matters most to
// the listener and sets its volume from all emitters together.
namespace Cobblecart
{
class LoopingSoundPool : public System::Object
{
    DO2RUR_CLASS(LoopingSoundPool, System::Object)
public:
    void Ctor(ZizavEngine::AudioSource* source) { prefab = source; }
    DO2RUR_METHOD(Ctor)

    // A stopped, disabled copy of the prefab under the parent, registered as an emitter; the
    // caller sets its volume as the emitter's weight and removes it again.
    ZizavEngine::GameObject* AddSource(ZizavEngine::Transform* parent);
    void RemoveSource(ZizavEngine::GameObject* emitter);
    void Refresh();
    ZizavEngine::AudioSource* GetPrefab() { return prefab; }
    ZizavEngine::GameObject* GetCurrent() { return current; }
    std::int32_t GetEmitterCount() { return emitterCount; }

    DO2RUR_FIELD(Private, ZizavEngine::AudioSource*, prefab)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::GameObject*>*, emitters)
    DO2RUR_FIELD(Private, std::int32_t, emitterCount)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, current)
    DO2RUR_END

private:
    void RemoveAt(std::int32_t index);
};
}
