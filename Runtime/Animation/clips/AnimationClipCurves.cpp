#include "Runtime/Animation/clips/AnimationClipCurves.h"

#include "Runtime/BaseClasses/RuntimeTypeInfo.h"

#include <limits>

const RuntimeTypeInfo* ClipClassReference::Type() const
{
    return classID == -1 ? nullptr : FindRuntimeTypeByClassID(classID);
}

void ClipClassReference::Set(const RuntimeTypeInfo* type)
{
    classID = type != nullptr ? type->classID : -1;
}

void CompressRotationCurve(const QuaternionCurve& curve, CompressedAnimationCurve& out)
{
    CompressQuaternionCurve(out, curve.curve, curve.path);
    if (curve.curve.GetKeyCount() == 0)
    {
        // Stored clips keep an empty curve's slope range untouched (no value lowered the
        // minimum or raised the maximum) and the six bits asked for.
        out.m_Slopes.m_Start = std::numeric_limits<float>::infinity();
        out.m_Slopes.m_Range = -std::numeric_limits<float>::infinity();
        out.m_Slopes.m_BitSize = 6;
    }
}

bool ExpandRotationCurve(const CompressedAnimationCurve& compressed, QuaternionCurve& out)
{
    if (DecompressQuaternionCurve(compressed, out.curve, out.path))
        return true;
    out.curve.Assign(nullptr, nullptr);
    return false;
}
