#pragma once

// Writes a clip's float curves into the plain fields of a script object, each curve bound once
// to the field its attribute names as a dotted path.

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Nubo/fields/ScriptFieldBinding.h"
#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Utilities/dynamic_array.h"

class AnimationClip;

class AnimatedPropertyEvaluator
{
public:
    struct Entry
    {
        ScriptFieldBinding binding;
        AnimationCurve curve;
    };

    // Null for a null clip; curves whose attribute names no bindable field of the object are left
    // out.
    static AnimatedPropertyEvaluator* Create(AnimationClip* clip, ScriptingObjectPtr object);

    virtual ~AnimatedPropertyEvaluator() = default;
    // Every entry's value at time into the object's field; a curve of one key holds its value.
    virtual void Evaluate(float time, ScriptingObjectPtr object);

    const dynamic_array<Entry>& GetEntries() const { return m_Entries; }

private:
    dynamic_array<Entry> m_Entries;
};
