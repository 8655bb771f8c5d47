#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

// Makes an object flash: the sprites under it wear tinted copies of their materials (the texture
// sets' flash variants) while one shader value runs from a start level to an end level, then
// they get their own materials back. It can repeat itself at a fixed interval of real time.
namespace ZizavEngine
{
class Material;
class SpriteRenderer;
}

namespace Cobblecart
{
class MaterialFlash : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(MaterialFlash, ZizavEngine::NuboBehaviour)
public:
    // The texture sets' variant kind of the flash copies.
    static constexpr std::int32_t kFlashSet = 5;

    DO2RUR_FIELD(Public, ZizavEngine::Color, color)
    DO2RUR_FIELD(Public, float, speed)
    DO2RUR_FIELD(Public, bool, useGameClock)
    DO2RUR_FIELD(Public, bool, autoRepeat)
    DO2RUR_FIELD(Public, float, repeatInterval)
    DO2RUR_FIELD(Public, float, level)
    DO2RUR_FIELD(Public, float, range)
    DO2RUR_FIELD(Public, float, margin)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::SpriteRenderer*>*, sprites)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::Material*>*, flashMaterials)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::Material*>*, savedMaterials)
    DO2RUR_FIELD(Private, bool, isPrepared)
    DO2RUR_FIELD(Private, bool, isFlashing)
    DO2RUR_FIELD(Private, float, progress)
    DO2RUR_FIELD(Private, float, lastFlashEnd)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Update() { FrameStep(); }
    DO2RUR_METHOD(Update)

    void Flash();
    void SetFlashValue(ZizavEngine::Material* material);
    void FrameStep();
    static void FlashObject(ZizavEngine::GameObject* object);

    bool get_IsFlashing() { return isFlashing; }
    float get_Progress() { return progress; }
    // The copy worn by sprite i during a flash; null before the first.
    ZizavEngine::Material* FlashMaterialOf(std::int32_t index);
    DO2RUR_END

private:
    bool Prepare();
};
}
