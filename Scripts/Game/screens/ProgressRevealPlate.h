#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// A small plate that shows how many of the items were collected and plays its reveal once: the
// picture fades in, a slider settles from below, sparkles where it stops and shoots up out of
// view, the picture fades out and the plate switches itself off.
namespace ZizavEngine
{
class Material;
}

namespace Cobblecart
{
class ProgressRevealPlate : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ProgressRevealPlate, ZizavEngine::NuboBehaviour)
public:
    static constexpr const char* kSliderChild = "Slider";
    static constexpr const char* kPictureChild = "Picture";
    static constexpr const char* kCountChild = "Count";
    static constexpr const char* kColorProperty = "_Color";
    static constexpr const char* kLeadText = " ";
    static constexpr const char* kSeparator = "/";
    static constexpr float kStartY = -17.0f;
    static constexpr float kEndY = 17.0f;

    DO2RUR_FIELD(Public, std::int32_t, countMode)
    DO2RUR_FIELD(Public, std::int32_t, total)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, sparklePrefab)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, slider)
    DO2RUR_FIELD(Public, ZizavEngine::Material*, plateMaterial)
    DO2RUR_FIELD(Public, float, alpha)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, sparkle)

    void Ctor() { total = 45; }
    DO2RUR_METHOD(Ctor)
    void Start();
    DO2RUR_METHOD(Start)
    plat::do2rur::Iterator Reveal();
    DO2RUR_METHOD(Reveal)
    // The plate's text for a count of the total.
    static std::string CountText(std::int32_t count, std::int32_t total);
    DO2RUR_END

private:
    void SetAlpha(float value);
};
}
