/*
 * Converts rotation curves to and from their packed record, and class references to and from
 * runtime types. Packing leaves most of the work to CompressQuaternionCurve and then adjusts the
 * slopes; unpacking guarantees an empty curve on failure.
 */
#include "Runtime/Animation/AnimationClipCurves.h"

#include "Runtime/BaseClasses/RuntimeTypeInfo.h"

#include <limits>

const RuntimeTypeInfo* ClipClassReference::Type() const
{
    return classID == -1 ? nullptr : FindRuntimeTypeByClassID(classID);
}

// Null is stored as -1, which Type turns back into null without a lookup.
void ClipClassReference::Set(const RuntimeTypeInfo* type)
{
    classID = type != nullptr ? type->classID : -1;
}

void CompressRotationCurve(const QuaternionCurve& curve, CompressedAnimationCurve& out)
{
    CompressQuaternionCurve(out, curve.curve, curve.path);
    // A clip keeps its out-slopes whenever one differs from its in-slope: all in-slopes, then
    // all out-slopes.
    const int keys = curve.curve.GetKeyCount();
    if (keys == 0)
    {
        // Stored clips keep an empty curve's slope range untouched (no value lowered the
        // minimum or raised the maximum) and the six bits asked for.
        out.m_Slopes.m_Start = std::numeric_limits<float>::infinity();
        out.m_Slopes.m_Range = -std::numeric_limits<float>::infinity();
        out.m_Slopes.m_BitSize = 6;
        return;
    }
    bool same = true;
    for (int k = 0; k < keys && same; ++k)
    {
        const KeyframeTpl<Quaternionf>& key = curve.curve.GetKey(k);
        // Exact comparison: a single differing component in one key is enough to store the
        // out-slopes of all keys.
        same = key.inSlope.x == key.outSlope.x && key.inSlope.y == key.outSlope.y && key.inSlope.z == key.outSlope.z && key.inSlope.w == key.outSlope.w;
    }
    // Equal slopes need no second set, and keys * 8 items means that both sets are already packed.
    if (same || out.m_Slopes.m_NumItems == uint32_t(keys) * 8)
        return;
    dynamic_array<float> slopes(size_t(keys) * 8, kMemTempAlloc);
    for (int k = 0; k < keys; ++k)
    {
        const KeyframeTpl<Quaternionf>& key = curve.curve.GetKey(k);
        const float in[4] = {key.inSlope.x, key.inSlope.y, key.inSlope.z, key.inSlope.w};
        const float outSlope[4] = {key.outSlope.x, key.outSlope.y, key.outSlope.z, key.outSlope.w};
        for (int c = 0; c < 4; ++c)
        {
            slopes[size_t(k) * 4 + size_t(c)] = in[c];
            // Out-slopes start after all in-slopes. With 2 keys, component 2 of key 1 has its
            // in-slope at 1 * 4 + 2 = 6 and its out-slope at (2 + 1) * 4 + 2 = 14.
            slopes[(size_t(keys) + size_t(k)) * 4 + size_t(c)] = outSlope[c];
        }
    }
    out.m_Slopes.PackFloats(slopes.data(), 1, 4, keys * 8, 6, false);
}

bool ExpandRotationCurve(const CompressedAnimationCurve& compressed, QuaternionCurve& out)
{
    if (DecompressQuaternionCurve(compressed, out.curve, out.path))
        return true;
    // Drops any keys set before the failure, so the caller never sees half a curve.
    out.curve.Assign(nullptr, nullptr);
    return false;
}
