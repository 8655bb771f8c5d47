#pragma once

// The animation set: the union of the curve bindings of a list of clips, one value per animated
// property, sorted (transforms first, by attribute and path hash; then the other properties by
// class, path hash, script and attribute), with each clip's curves mapped onto the values. A
// controller builds it once for its clips and every animator playing the controller shares it;
// other outputs build their own.

#include "Runtime/Animation/playables/AnimationPlayable.h"
#include "Runtime/PropertyBinding/IAnimationBinding.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>
#include <memory>
#include <vector>

// What one value of the set animates.
struct AnimationSetValue
{
    uint32_t type = 0;
    uint32_t index = 0;
    uint32_t pathHash = 0;
    // Floats: the CRC-32 of the property below the path.
    uint32_t attributeHash = 0;
    // The names behind the hashes when the first clip to animate the value gave them.
    EngineString path;
    EngineString attribute;
    int32_t classID = -1;
    int32_t script = 0;
    // Integers: an object reference.
    bool object = false;
    // A property reached through a custom binding: its index (0 for plain properties).
    uint8_t customType = 0;
    // Rotations: the first clip to animate the value gives Euler angles, in this order.
    bool euler = false;
    int8_t rotationOrder = 0;
    // Floats and integers of a clip's stored bindings: the binding as stored.
    bool stored = false;
    GenericBinding binding {0, false};
};

// One block from the allocator the set is built with, carved in order: this header, the values,
// the float, integer and object-reference bindings, the transform bindings with their constancy
// and held values, the clip table with every clip's index maps, the value array's entries and
// its constant. Releasing the set is one free.
struct AnimationSetBindings
{
    template<class T>
    using Array = vuzuriz::memory::CarvedArray<T>;

    // What the block came from (and goes back to) and what its memory is counted under.
    vuzuriz::memory::Allocator* allocator = nullptr;
    MemLabelId label = kMemAnimation;
    Array<AnimationClip*> clips;
    // Per clip, its curves as the evaluation reads them; null for a null clip. Compiled from the
    // clip, each outside the block and deleted with the set.
    Array<vuzuriz::animation::ClipCurveData*> clipData;
    Array<AnimationClipBindingEntry> clipTable;
    Array<AnimationSetValue> values;
    Array<AnimationGenericBindingEntry> genericBindings;
    vuzuriz::animation::ValueArrayConstant* valueConstant = nullptr;
    // The value whose ID is the CRC-32 of "GravityWeight"; -1 when absent.
    int32_t gravityWeightIndex = -1;
    // Some clip animates the root's position (root motion can be taken from it).
    bool hasRootMotionCurves = false;
    // The values by kind, each in the set's order: views into `values`. Integers and object
    // references share one index counter.
    uint32_t floatCount = 0;
    Array<const AnimationSetValue*> floatBindings;
    uint32_t intCount = 0;
    Array<const AnimationSetValue*> intBindings;
    uint32_t pptrCount = 0;
    Array<const AnimationSetValue*> pptrBindings;
    // The transform values: the positions, then the rotations (a clip's Euler curves share its
    // quaternion's), then the scales, each by unsigned path hash.
    enum : uint32_t
    {
        kPositionAttribute = 1,
        kRotationAttribute = 2,
        kScaleAttribute = 3,
        // A rotation the first clip to animate it gives as Euler angles (degrees).
        kEulerAttribute = 4,
    };
    struct TransformBinding
    {
        uint32_t pathHash = 0;
        // 1 position, 2 rotation, 3 scale, 4 Euler rotation.
        uint32_t attribute = 0;
    };
    uint32_t transformCount = 0;
    Array<TransformBinding> transformBindings;
    // Per transform value: every clip that animates it holds it at one value (the clips'
    // constant curves, within 1e-6 of each other). A rotation that clips give in different
    // forms (Euler angles and a quaternion, or Euler angles of different orders) varies.
    struct TransformConstancy
    {
        bool constant = false;
    };
    Array<TransformConstancy> transformConstancy;
    // The held values of the constant transform values in their order: 3 floats per position,
    // scale or Euler rotation, 4 per quaternion rotation.
    uint32_t constantValueCount = 0;
    Array<float> constantValues;
    // Transform values up to and including the last varying one.
    uint32_t evaluatedTransformCount = 0;
    // The set's whole block, from its header on, and its size in bytes.
    size_t blockSize = 0;
};

// The floats a curve of a bound kind holds: 3 for a position, scale or Euler rotation, 4 for a
// quaternion rotation, 1 for any other kind.
uint32_t CurveComponentCount(uint32_t kind);

// Clips that are null are skipped; the set keeps the list as given. The block comes from
// `allocator`, which must outlive the set; null when it refuses the memory.
AnimationSetBindings* BuildAnimationSetBindings(const std::vector<AnimationClip*>& clips, vuzuriz::memory::Allocator& allocator);
// The set's block goes back to the allocator it came from; null is ignored.
void ReleaseAnimationSetBindings(const AnimationSetBindings* set);

// Owns a set: releases it when it goes.
struct AnimationSetBindingsRelease
{
    void operator()(const AnimationSetBindings* set) const { ReleaseAnimationSetBindings(set); }
};
using AnimationSetBindingsPtr = std::unique_ptr<AnimationSetBindings, AnimationSetBindingsRelease>;
