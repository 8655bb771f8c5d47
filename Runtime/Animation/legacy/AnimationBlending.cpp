// Sampling the playing states and blending them into the bound properties.
#include "Runtime/Animation/legacy/Animation.h"

#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/Animation/legacy/AnimationInternal.h"
#include "Runtime/Animation/legacy/AnimationState.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Math/AnimationCurveUtility.h"
#include "Runtime/Math/Rotation.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using namespace AnimationInternal;

namespace
{
// Fields written straight into an object's memory.
bool IsFieldKind(int kind)
{
    return kind == GenericAnimationBindingCache::kBindFloat || kind == GenericAnimationBindingCache::kBindBool ||
           kind == GenericAnimationBindingCache::kBindInt || kind == GenericAnimationBindingCache::kBindEnum;
}

// An object-reference curve steps: the last key at or before the time holds, the first key
// before it.
int32_t EvaluateReferenceCurve(const dynamic_array<PPtrKeyframe>& keys, float time)
{
    // The scan assumes keys sorted by time and at least one key, since keys[0] is read even when
    // the loop never runs. With keys at 0, 1 and 2, a time of 1.5 stops at the key at 1, and a
    // time of -1 returns the key at 0.
    size_t at = 0;
    while (at + 1 < keys.size() && keys[at + 1].time <= time)
        ++at;
    return keys[at].value.GetInstanceID();
}

Quaternionf EulerDegreesToQuaternion(const Vector3f& degrees)
{
    Quaternionf q;
    // The factor is pi / 180, so 90 degrees goes in as about 1.5708 radians.
    EulerToQuaternion(q, degrees * 0.0174532924f, 4);
    return q;
}

Quaternionf NormalizeOrIdentity(const Quaternionf& q)
{
    // Rotations that oppose each other can sum to nearly nothing. Dividing by such a length would
    // give huge or undefined components, so anything shorter than 1e-5 becomes the identity.
    const float length = Magnitude(q);
    return length < 1e-5f ? Quaternionf::identity() : q / length;
}

}

// Orders the states from the highest layer down, then by name. ComputeWeights depends on this
// order, because groups met earlier take their share of the weight first. The stable sort keeps
// states that tie on both layer and name in their present order.
void Animation::SortStates()
{
    std::stable_sort(m_States.begin(), m_States.end(), [](const AnimationState* a, const AnimationState* b) {
        if (a->GetLayer() != b->GetLayer())
            return a->GetLayer() > b->GetLayer();
        return std::strcmp(a->GetName().c_str(), b->GetName().c_str()) < 0;
    });
    // Bit 2 of m_Dirty asks for this sort. The cached active list goes with it, because the bits
    // of each stateMask are positions in that list and a new order would make them point at other
    // states.
    m_Dirty &= ~2u;
    activeStateCount = 0;
    m_ActiveStatesChanged = true;
}

// Collects the states of blend mode 0 that can affect this pass and, when that set differs from
// the last one, recomputes the stateMask of every bound curve. The masks have 32 bits, so at most
// 32 states fit; beyond that the caller is told through general to test each state for each
// property.
void Animation::CacheActiveStates(bool& general)
{
    AnimationState* taken[32];
    int count = 0;
    general = false;
    for (size_t i = 0; i < m_States.size(); ++i)
    {
        AnimationState* state = m_States[i];
        // Weights of 0.0001 or less count as zero, here and in ComputeWeights, so a state that has
        // almost faded out takes no slot.
        if (state->GetClip() == nullptr || !state->GetEnabled() || state->GetWeight() <= 0.0001f || state->GetBlendMode() != 0)
            continue;
        taken[count++] = state;
        // Any state after a full cache, whatever its kind, sends every property through the
        // general blend.
        if (count == 32 && i + 1 < m_States.size())
        {
            general = true;
            break;
        }
    }
    if (general)
    {
        // The masks are not updated on this path, so the next pass that fits in 32 slots has to
        // rebuild them even if its states match the old list.
        m_ActiveStatesChanged = true;
        return;
    }
    // Only the identity and order of the states matter here. A change of weight alone leaves the
    // masks valid, because ComputeWeights reads the weights afresh.
    if (!m_ActiveStatesChanged && count == activeStateCount && std::equal(taken, taken + count, activeStates))
        return;
    std::copy(taken, taken + count, activeStates);
    activeStateCount = count;
    m_ActiveStatesChanged = false;
    for (size_t c = 0; c < m_BoundCurves.size(); ++c)
    {
        // Bit s is set when active state s has a curve for this property. With two active states
        // of which only the second animates it, the mask is 2. A curve table too short to reach c
        // counts as having no curve.
        uint32_t mask = 0;
        for (int s = 0; s < count; ++s)
            if (activeStates[s]->GetCurveTable().size() > c && activeStates[s]->GetCurveTable()[c] != nullptr)
                mask |= 1u << s;
        m_BoundCurves[c].stateMask = mask;
    }
}

bool Animation::WriteFloat(BoundCurveRecord& record, float value)
{
    // Kinds from kBindMaterialFloat upwards are written by their custom binding, and the value is
    // dropped if there is none. They report false because no field of the target object was
    // written directly.
    if (record.bound.bindType >= kBindMaterialFloat)
    {
        if (record.bound.customBinding != nullptr)
            record.bound.customBinding->SetFloatValue(record.bound, value);
        return false;
    }
    return GenericAnimationBindingCache::SetBoundCurveFloatValue(record.bound, value);
}

// Expects m_BlendWeights to be sized to m_BlendList already. It gives each contributing state a
// group, turns the group sums into factors, and scales the results so that they add up to 1. A
// state that does not contribute keeps group -1 and gets weight 0.
void Animation::ComputeWeights(size_t c, uint32_t mask, bool general)
{
    const std::vector<AnimationState*>& list = m_BlendList;
    m_BlendGroups.assign(list.size(), -1);
    m_BlendSums.clear();
    int previousLayer = list.empty() ? 0 : list[0]->GetLayer();
    for (size_t s = 0; s < list.size(); ++s)
    {
        AnimationState* state = list[s];
        bool contributes;
        // The masked path can use s as the bit number because m_BlendList is then a straight copy
        // of activeStates.
        if (general)
            contributes = state->GetClip() != nullptr && state->GetEnabled() && state->GetWeight() > 0.0001f && state->GetBlendMode() == 0 &&
                          state->GetCurveTable().size() > c && state->GetCurveTable()[c] != nullptr;
        else
            contributes = ((mask >> s) & 1u) != 0;
        if (contributes)
        {
            if (m_BlendSums.empty() || state->GetLayer() != previousLayer)
                m_BlendSums.push_back(0.0f);
            m_BlendGroups[s] = int(m_BlendSums.size()) - 1;
            m_BlendSums.back() += state->GetWeight();
        }
        previousLayer = state->GetLayer();
    }
    // Each group's factor in place of its sum: earlier groups take what they need first.
    float remaining = 1.0f;
    // With group sums 0.6 and 0.5, the first factor is 1 and leaves 0.4, so the second factor is
    // 0.4 and that group yields 0.2. A sum above 1 is scaled down to fill what remains: a first
    // group of 2 gets factor 0.5 and leaves nothing for later groups.
    for (float& sum : m_BlendSums)
    {
        const float factor = remaining / std::max(1.0f, sum);
        // The clamp matters when a sum exceeds 1, where the remainder would otherwise turn
        // negative and invert the later weights.
        remaining = std::max(0.0f, remaining * (1.0f - sum));
        sum = factor;
    }
    float total = 0.0f;
    for (size_t s = 0; s < list.size(); ++s)
    {
        m_BlendWeights[s] = m_BlendGroups[s] >= 0 ? m_BlendSums[size_t(m_BlendGroups[s])] * list[s]->GetWeight() : 0.0f;
        total += m_BlendWeights[s];
    }
    // Continuing that example, 0.6 and 0.2 total 0.8 and are scaled to 0.75 and 0.25. A lone state
    // of weight 0.3 therefore ends at 1 and drives the property fully. When nothing contributes
    // the scale is 0, which also avoids dividing by zero.
    const float scale = total > 0.0001f ? 1.0f / total : 0.0f;
    for (size_t s = 0; s < list.size(); ++s)
        m_BlendWeights[s] *= scale;
}

namespace
{
using StateList = std::vector<AnimationState*>;

bool Contributes(const StateList& list, const std::vector<float>& weights, size_t s, size_t c)
{
    // The weight is tested first on purpose: ComputeWeights gives a positive weight only to a
    // state whose table reaches c, so the unchecked index is not evaluated for shorter tables.
    return weights[s] > 0.0f && list[s]->GetCurveTable()[c] != nullptr;
}

// The weighted sum of the states' position or scale curves of one property; false when no state
// contributes.
bool BlendVector(const StateList& list, const std::vector<float>& weights, size_t c, Vector3f& sum)
{
    // The weights add up to 1, so the sum is already the average and needs no division.
    sum = Vector3f(0, 0, 0);
    bool any = false;
    for (size_t s = 0; s < list.size(); ++s)
        if (Contributes(list, weights, s, c))
        {
            sum += static_cast<const AnimationCurveVec3*>(list[s]->GetCurveTable()[c])->EvaluateClamp(list[s]->GetWrappedTime()) * weights[s];
            any = true;
        }
    return any;
}

// The weighted sum of rotations (quaternion or Euler curves), each turned to the sum's side.
bool BlendRotation(const StateList& list, const std::vector<float>& weights, size_t c, bool euler, Quaternionf& sum)
{
    // The sum is generally not of unit length, so the caller normalises it. Euler curves are
    // turned into quaternions before mixing, so both curve types blend in the same way.
    sum = Quaternionf(0, 0, 0, 0);
    bool any = false;
    for (size_t s = 0; s < list.size(); ++s)
    {
        if (!Contributes(list, weights, s, c))
            continue;
        Quaternionf q = !euler ? static_cast<const AnimationCurveQuat*>(list[s]->GetCurveTable()[c])->EvaluateClamp(list[s]->GetWrappedTime())
                               : EulerDegreesToQuaternion(
                                     static_cast<const AnimationCurveVec3*>(list[s]->GetCurveTable()[c])->EvaluateClamp(list[s]->GetWrappedTime()));
        // q and -q are the same rotation, but adding them from opposite sides would cancel them
        // out. The first state meets a zero sum, whose dot product is 0, and keeps its sign.
        if (Dot(sum, q) < 0.0f)
            q = -q;
        sum = sum + q * weights[s];
        any = true;
    }
    return any;
}

// References don't mix: the heaviest state with a curve of the property.
const AnimationState* HeaviestState(const StateList& list, const std::vector<float>& weights, size_t c)
{
    // The comparison is strict, so among equal weights the state earlier in the list wins. The
    // result is null when no weight exceeds 0.0001.
    const AnimationState* heaviest = nullptr;
    float best = 0.0001f;
    for (size_t s = 0; s < list.size(); ++s)
        if (weights[s] > best && list[s]->GetCurveTable()[c] != nullptr)
            best = weights[s], heaviest = list[s];
    return heaviest;
}

// A float property: the weighted sum, or the heaviest state's value for an enum.
bool BlendFloat(const StateList& list, const std::vector<float>& weights, size_t c, bool heaviestOnly, float& value)
{
    // With values 2 and 6 at weights 0.75 and 0.25 the blend gives 3, while heaviestOnly gives 2.
    // An averaged enum could land on a value that none of the states asked for.
    value = 0.0f;
    float best = 0.0001f;
    bool any = false;
    for (size_t s = 0; s < list.size(); ++s)
    {
        if (!Contributes(list, weights, s, c))
            continue;
        const float v = static_cast<const AnimationCurve*>(list[s]->GetCurveTable()[c])->Evaluate(list[s]->GetWrappedTime());
        any = true;
        if (heaviestOnly)
        {
            if (weights[s] > best)
                best = weights[s], value = v;
        }
        else
            value += v * weights[s];
    }
    return any;
}
}

// Writes the mode 0 states' blend into every bound property that at least one of them animates,
// and leaves the others as they are. Field writes are gathered into runs per target object, so
// that EndFieldRun acts once for a run and not once for each field.
void Animation::BlendMasked(bool general)
{
    // The states and weights of one property: contributing states of the sorted list, grouped
    // by layer.
    if (general)
        m_BlendList.assign(m_States.begin(), m_States.end());
    else
        m_BlendList.assign(activeStates, activeStates + activeStateCount);
    const std::vector<AnimationState*>& list = m_BlendList;
    // ComputeWeights writes by index and does not resize, so the room has to be made here.
    m_BlendWeights.resize(list.size());
    const std::vector<float>& weights = m_BlendWeights;
    Object* runTarget = nullptr;
    bool runChanged = false;
    uint32_t previousMask = ~0u;
    // A separate flag is needed because ~0u is also a real mask, that of 32 active states which
    // all animate the property.
    bool haveWeights = false;
    for (size_t c = 0; c < m_BoundCurves.size(); ++c)
    {
        BoundCurveRecord& record = m_BoundCurves[c];
        if (record.bound.bindType == 0)
            continue;
        const uint32_t mask = record.stateMask;
        // Neighbouring curves with the same mask have the same contributors and so the same
        // weights, which are then reused. The general path has no current masks and computes them
        // for each curve.
        if (general || !haveWeights || mask != previousMask)
        {
            haveWeights = true;
            previousMask = mask;
            ComputeWeights(c, mask, general);
        }
        if (!general && mask == 0)
            continue;
        const int kind = record.bound.bindType;
        if (kind == kBindPosition || kind == kBindScale)
        {
            Vector3f sum;
            if (!BlendVector(list, weights, c, sum))
                continue;
            // The cast is unchecked: position, scale, rotation and Euler kinds rely on having been
            // bound to a Transform.
            Transform& transform = *static_cast<Transform*>(record.bound.targetObject);
            if (kind == kBindPosition)
                transform.SetLocalPosition(sum);
            else
                transform.SetLocalScale(sum);
        }
        else if (kind == kBindRotation || kind == kBindEuler)
        {
            Quaternionf sum;
            if (BlendRotation(list, weights, c, kind == kBindEuler, sum))
                static_cast<Transform*>(record.bound.targetObject)->SetLocalRotation(NormalizeOrIdentity(sum));
        }
        else if (record.reference)
        {
            const AnimationState* heaviest = HeaviestState(list, weights, c);
            if (heaviest == nullptr)
                continue;
            const auto& keys = *static_cast<const dynamic_array<PPtrKeyframe>*>(heaviest->GetCurveTable()[c]);
            const int32_t value = EvaluateReferenceCurve(keys, heaviest->GetWrappedTime());
            // The reference is written only when it differs from the one the property already
            // holds.
            if (GenericAnimationBindingCache::GetBoundCurveIntValue(record.bound) != value)
                GenericAnimationBindingCache::SetBoundCurveIntValue(record.bound, value);
        }
        else
        {
            float value;
            if (!BlendFloat(list, weights, c, kind == GenericAnimationBindingCache::kBindEnum, value))
                continue;
            // Each run of fields of one object tells the object once when any of them changed.
            if (IsFieldKind(kind) && record.bound.targetObject != runTarget)
            {
                // The previous object's run is closed before the new one opens. On the first field
                // the previous target is null, which EndFieldRun ignores. Curves of other kinds in
                // between do not end a run.
                EndFieldRun(runTarget, runChanged);
                runTarget = record.bound.targetObject;
                runChanged = false;
                // A transform's fields are its stored copy: brought up to date before a run
                // writes some of them, so the others keep their live values.
                if (runTarget->Is<Transform>())
                    static_cast<Transform*>(runTarget)->CopyLiveValuesToSerialized();
            }
            const bool changed = WriteFloat(record, value);
            if (IsFieldKind(kind))
                runChanged = runChanged || changed;
        }
    }
    // The loop closes a run only when the target changes, so the last one has to be closed here or
    // its changes would go unreported.
    EndFieldRun(runTarget, runChanged);
}

void Animation::EndFieldRun(Object* target, bool changed)
{
    if (target == nullptr || !changed)
        return;
    // The transform moves at once through its setters, as its own curves do.
    if (target->Is<Transform>())
    {
        Transform& transform = *static_cast<Transform*>(target);
        // All three values are passed, including those no curve wrote. That is why BlendMasked
        // refreshes the stored copy before the run starts.
        transform.SetLocalValuesAnyState(
            transform.GetSerializedLocalPosition(), transform.GetSerializedLocalRotation(), transform.GetSerializedLocalScale());
    }
    else
        GenericAnimationBindingCache::NoteAnimatedObject(m_AnimatedObjects, *target);
}

// Adds the blend mode 1 states on top of the transforms' current values, so it has to run after
// BlendMasked. Their weights are clamped to 0..1 but not normalised against each other, and
// properties other than transform ones are not touched.
void Animation::BlendAdditive()
{
    std::vector<AnimationState*> additive;
    for (AnimationState* state : m_States)
        if (state->GetBlendMode() == 1 && state->GetClip() != nullptr && state->GetEnabled() && state->GetWeight() > 0.0001f)
            additive.push_back(state);
    if (additive.empty())
        return;
    for (size_t c = 0; c < m_BoundCurves.size(); ++c)
    {
        BoundCurveRecord& record = m_BoundCurves[c];
        const int kind = record.bound.bindType;
        // The range test relies on the transform kinds having adjacent values, from kBindPosition
        // to kBindEuler.
        if (kind < kBindPosition || kind > kBindEuler)
            continue;
        Transform& transform = *static_cast<Transform*>(record.bound.targetObject);
        bool any = false;
        if (kind == kBindPosition || kind == kBindScale)
        {
            Vector3f value = kind == kBindPosition ? transform.GetLocalPosition() : transform.GetLocalScale();
            for (AnimationState* state : additive)
            {
                // These states did not go through ComputeWeights, so the table length has to be
                // checked here.
                const auto* curve = static_cast<const AnimationCurveVec3*>(state->GetCurveTable().size() > c ? state->GetCurveTable()[c] : nullptr);
                if (curve == nullptr)
                    continue;
                const float w = std::clamp(state->GetWeight(), 0.0f, 1.0f);
                // Only the movement away from the curve's first key is added. If the first key is
                // 2, the curve is now at 5 and the weight is 0.5, the value grows by 1.5. The
                // curve must have at least one key.
                value += (curve->EvaluateClamp(state->GetWrappedTime()) - curve->GetKey(0).value) * w;
                any = true;
            }
            if (any)
                kind == kBindPosition ? transform.SetLocalPosition(value) : transform.SetLocalScale(value);
            continue;
        }
        Quaternionf value = transform.GetLocalRotation();
        for (AnimationState* state : additive)
        {
            const void* entry = state->GetCurveTable().size() > c ? state->GetCurveTable()[c] : nullptr;
            if (entry == nullptr)
                continue;
            Quaternionf q, r;
            if (kind == kBindRotation)
            {
                const auto* curve = static_cast<const AnimationCurveQuat*>(entry);
                q = curve->EvaluateClamp(state->GetWrappedTime());
                r = curve->GetKey(0).value;
            }
            else
            {
                const auto* curve = static_cast<const AnimationCurveVec3*>(entry);
                q = EulerDegreesToQuaternion(curve->EvaluateClamp(state->GetWrappedTime()));
                r = EulerDegreesToQuaternion(curve->GetKey(0).value);
            }
            // This is the turn that leads from the first key's rotation to the current one, so r *
            // e gives q. The conjugate serves as the inverse because r is taken to be of unit
            // length.
            Quaternionf e = Conjugate(r) * q;
            // Flipping to a non-negative w puts e on the identity's side, so the mix below goes
            // the short way round.
            if (e.w < 0.0f)
                e = -e;
            const float w = std::clamp(state->GetWeight(), 0.0f, 1.0f);
            // Weight 0 gives the identity and weight 1 the whole turn. Each turn is multiplied on
            // the right of the last, and quaternion products depend on order, so the sort order of
            // the states affects the result.
            value = value * NormalizeOrIdentity(Quaternionf::identity() * (1.0f - w) + e * w);
            any = true;
        }
        if (any)
            transform.SetLocalRotation(NormalizeOrIdentity(value));
    }
}

// Runs one sampling pass. The order matters: targets are checked before anything dereferences
// them, curves are rebound and states sorted before the masks are built from both, and the
// additive states come after the blend they build on.
void Animation::SampleAnimation()
{
    const uint64_t erasures = Object::GetInstanceIDTableErasures();
    if (erasures != m_ValidatedErasures)
    {
        m_ValidatedErasures = erasures;
        // The stored pointer is only compared with what its instance ID resolves to now, never
        // dereferenced, since the object may be gone. One mismatch is enough to drop all the
        // bindings.
        for (const std::pair<int32_t, Object*>& target : m_BoundTargets)
            if (Object::IDToPointer(target.first) != target.second)
            {
                ClearBoundCurves();
                break;
            }
    }
    // Bit 1 of m_Dirty asks for rebinding and bit 2 for sorting; both are settled before
    // CacheActiveStates reads the bound curves and the state order.
    if (m_Dirty & 1u)
        RebindCurves();
    if (m_Dirty & 2u)
        SortStates();
    if (m_BoundCurves.empty())
        return;
    bool general = false;
    CacheActiveStates(general);
    // Additive states are not counted in activeStateCount, so BlendAdditive below runs even when
    // this blend is skipped.
    if (general || activeStateCount > 0)
        BlendMasked(general);
    BlendAdditive();
    // Last: the scripts told may destroy what this pass wrote, or this component.
    GenericAnimationBindingCache::NotifyAnimatedObjects(m_AnimatedObjects);
}
