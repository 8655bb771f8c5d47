#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

namespace ZizavEngine
{
class Material;
class Renderer;
class SpriteRenderer;
} // namespace ZizavEngine

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// Plays colour keys on its renderer through a private copy of its material, jumping from key to
// key or blending, a number of times or forever, then puts the shared material back. It runs on
// the game clock: a frozen game freezes the sequence.
namespace Cobblecart
{
class ColorKey : public System::Object
{
    DO2RUR_CLASS(ColorKey, System::Object)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Color, color)
    DO2RUR_FIELD(Public, float, duration)

    void Ctor()
    {
        color = ZizavEngine::Color {1.0f, 1.0f, 1.0f, 1.0f};
        duration = 0.1f;
    }
    DO2RUR_METHOD(Ctor)
    ZizavEngine::Color get_Color() { return color; }
    float get_Duration() { return duration; }
    DO2RUR_END
};

class ColorSequencePlayer : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ColorSequencePlayer, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, System::Collections::Generic::List<ColorKey*>*, keys)
    DO2RUR_FIELD(Public, bool, smooth)
    DO2RUR_FIELD(Public, bool, playOnStart)
    DO2RUR_FIELD(Public, std::int32_t, repeatCount)
    DO2RUR_FIELD(Private, ZizavEngine::Material*, materialCopy)
    DO2RUR_FIELD(Private, ZizavEngine::Material*, sharedMaterial)
    DO2RUR_FIELD(Public, std::int32_t, remainingRepeats)
    DO2RUR_FIELD(Public, bool, playing)
    DO2RUR_FIELD(Private, ZizavEngine::Renderer*, targetRenderer)

    void Ctor() { remainingRepeats = -1; }
    DO2RUR_METHOD(Ctor)
    void Awake();
    DO2RUR_METHOD(Awake)
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void Start();
    DO2RUR_METHOD(Start)
    void Play(std::int32_t repeats);
    DO2RUR_METHOD(Play)
    plat::do2rur::Iterator Sequence();
    ZizavEngine::Material* get_MaterialCopy() { return materialCopy; }
    DO2RUR_END

private:
    void RegisterCopy();
};
}
