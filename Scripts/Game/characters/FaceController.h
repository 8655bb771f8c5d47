#pragma once

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

// The face of a character: where its eyes look (a point of the unit disc, kept only while the
// face is enabled) and the value it was started with.
namespace Cobblecart
{
class FaceController : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(FaceController, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Private, ZizavEngine::Vector2, eyeTarget)
    DO2RUR_FIELD(Private, float, initialValue)
    DO2RUR_FIELD(Private, bool, initialized)

    void SetEyeTarget(ZizavEngine::Vector2 target);
    ZizavEngine::Vector2 get_EyeTarget() { return eyeTarget; }
    void Initialize(float value)
    {
        initialValue = value;
        initialized = true;
    }
    float get_InitialValue() { return initialValue; }
    bool get_IsInitialized() { return initialized; }
    DO2RUR_END
};

// The level's table of reactions: for each id the two mood changes it brings.
class ReactionTable : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ReactionTable, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, plat::do2rur::Array<std::int32_t>*, ids)
    DO2RUR_FIELD(Public, plat::do2rur::Array<float>*, firstValues)
    DO2RUR_FIELD(Public, plat::do2rur::Array<float>*, secondValues)

    // False, and both values 0, for an id the table does not hold.
    bool TryGetEntry(std::int32_t id, float& first, float& second);
    DO2RUR_END
};
}
