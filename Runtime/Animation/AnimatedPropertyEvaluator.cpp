/*
 * Binds a clip's float curves to fields of a script object up front, keeping each curve beside its
 * binding, so that evaluation needs neither the clip nor the attribute paths.
 */
#include "Runtime/Animation/AnimatedPropertyEvaluator.h"

#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Animation/clips/AnimationClip.h"

AnimatedPropertyEvaluator* AnimatedPropertyEvaluator::Create(AnimationClip* clip, ScriptingObjectPtr object)
{
    if (clip == nullptr)
        return nullptr;
    AnimatedPropertyEvaluator* evaluator = ZIZAV_NEW(AnimatedPropertyEvaluator, kMemAnimation)();
    for (const FloatCurve& curve : clip->GetFloatCurves())
    {
        ScriptFieldBinding binding;
        // A null object still yields an evaluator, one without entries, because each curve is
        // skipped here.
        if (object == nullptr || !BindScriptFieldPath(curve.attribute.c_str(), object, binding))
            continue;
        evaluator->m_Entries.push_back(Entry {binding, curve.curve});
    }
    return evaluator;
}

void AnimatedPropertyEvaluator::Evaluate(float time, ScriptingObjectPtr object)
{
    if (object == nullptr)
        return;
    for (const Entry& entry : m_Entries)
    {
        // A curve without keys has no value to give.
        const int keys = entry.curve.GetKeyCount();
        if (keys == 0)
            continue;
        // A lone key is read directly, so the time plays no part.
        const float value = keys == 1 ? entry.curve.GetKey(0).value : entry.curve.Evaluate(time);
        ApplyScriptFieldValue(entry.binding, object, value);
    }
}
