#pragma once

// What an animator (or an output that animates a game object alone) bound of its target over
// one animation set: the bound transforms and properties in the set's order, carved from one
// block, and the set with what releases it.

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Animation/VuzurizMemory.h"
#include "Runtime/PropertyBinding/IAnimationBinding.h"

#include <cstdint>

class Transform;
struct AnimationSetBindings;
struct BindingEvaluationRecord;

// What a binding bound of its target, in the set's order: the transform values (a null
// transform where no transform of the path is below the root, or where the human pose or a
// skeleton takes the value), the float, integer and object-reference properties, which
// transform values pose the avatar root itself, and what evaluation reads.
struct ControllerBindings
{
    enum Attribute : uint8_t
    {
        kPosition = 1,
        kRotation = 2,
        kScale = 3,
    };
    struct TransformEntry
    {
        uint8_t attribute = 0;
        Transform* transform = nullptr;
    };
    // A property of the value of the same index; unbound where `bound.bindType` is 0.
    struct CurveEntry
    {
        BoundCurve bound;
        int32_t instanceID = 0;
    };

    // One block (64-byte aligned) holds the transform entries, then the float, object-reference
    // and integer curves, so that releasing them is one free and a frame's writes read one
    // stretch of memory; null while there are none.
    void* block = nullptr;
    // The positions, then the rotations, then the scales.
    uint32_t transformCount = 0;
    uint32_t positionCount = 0;
    uint32_t rotationCount = 0;
    vuzuriz::memory::CarvedArray<TransformEntry> transforms;
    vuzuriz::memory::CarvedArray<CurveEntry> floatCurves;
    // Both by the integer value's index, each unbound where the value is of the other kind.
    vuzuriz::memory::CarvedArray<CurveEntry> pptrCurves;
    vuzuriz::memory::CarvedArray<CurveEntry> intCurves;
    // Of the positions, rotations and scales, the one whose transform is the avatar root; -1 for none.
    int32_t rootPositionIndex = -1;
    int32_t rootRotationIndex = -1;
    int32_t rootScaleIndex = -1;
    // The transform values evaluated each frame; the constant-curve cut dropped the rest.
    uint32_t evaluatedTransformCount = 0;
    // The cut left out every trailing constant value the set has.
    bool allConstantsDropped = false;
    BindingEvaluationRecord* evaluation = nullptr;

    // The block carved for `transforms` transform entries, `floats` float curves and `ints`
    // integer and as many object-reference curves, every entry unbound; false (nothing carved)
    // when the memory is refused.
    bool Carve(uint32_t transformEntries, uint32_t floats, uint32_t ints, vuzuriz::memory::Allocator& allocator);
    // The block goes back to `allocator`; every array is empty after.
    void Release(vuzuriz::memory::Allocator& allocator);

    TransformEntry& Position(uint32_t i) { return transforms[i]; }
    TransformEntry& Rotation(uint32_t i) { return transforms[positionCount + i]; }
    TransformEntry& Scale(uint32_t i) { return transforms[positionCount + rotationCount + i]; }
    uint32_t ScaleCount() const { return transformCount - positionCount - rotationCount; }
};

// The set a binding is built over, what releases it and the controller bindings over it. A
// controller's shared set lives as long as the controller and has no release function; a set
// built for the binding goes through `release` when the bindings go, after them.
struct ControllerBindingSet
{
    const AnimationSetBindings* animationSet = nullptr;
    // What the set's memory is counted under.
    MemLabelId label = kMemAnimation;
    void (*release)(const AnimationSetBindings*) = nullptr;
    ControllerBindings bindings;
};
