// Binding the clips' curves to the properties of the hierarchy they animate.
#include "Runtime/Animation/legacy/Animation.h"

#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/Animation/legacy/AnimationInternal.h"
#include "Runtime/Animation/legacy/AnimationState.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Graphics/renderer/RendererAnimationBinding.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace AnimationInternal;

namespace
{
struct CurveKey
{
    std::string text;
    int index;
};

std::string MakeKey(const char* path, int32_t classID, const char* attribute, int32_t script, bool reference)
{
    // A reference curve and a float curve of one attribute are two properties.
    std::string key(reference ? "&" : "");
    key += path;
    key += '\n';
    key += std::to_string(classID);
    key += '\n';
    key += attribute;
    key += '\n';
    key += std::to_string(script);
    return key;
}

// Keys with finite times in order, like a valid keyframe curve.
bool IsValidReferenceCurve(const dynamic_array<PPtrKeyframe>& keys)
{
    if (keys.empty())
        return false;
    for (size_t k = 0; k < keys.size(); ++k)
        if (!std::isfinite(keys[k].time) || (k > 0 && keys[k].time < keys[k - 1].time))
            return false;
    return true;
}

// The renderer's material-property binding for a legacy material attribute ("_Color.r" or
// "[1]._Color.r"); false when the attribute names no property or the material is missing.
bool BindRendererAttribute(Renderer& renderer, const char* attribute, Animation::BoundCurveRecord& record)
{
    const RendererMaterialAnimationBinding* binding = GetRendererMaterialAnimationBinding();
    if (binding == nullptr)
        return false;
    int materialIndex = 0;
    const char* text = attribute;
    if (*text == '[')
    {
        materialIndex = std::atoi(text + 1);
        const char* dot = std::strchr(text, '.');
        if (dot == nullptr)
            return false;
        text = dot + 1;
    }
    if (materialIndex < 0 || materialIndex >= renderer.GetMaterialCount())
        return false;
    const char* dot = std::strchr(text, '.');
    int kind = kBindMaterialFloat;
    EngineString property(text);
    if (dot != nullptr)
    {
        property = EngineString(text, size_t(dot - text));
        // A texture's scale ("s...") and offset ("o...") are the two halves of its "_ST"
        // vector, x or y by the attribute's last letter.
        const bool endsInX = text[std::strlen(text) - 1] == 'x';
        char channel = dot[1];
        switch (dot[1])
        {
        case 'r':
            if (dot[2] != '\0')
                return false;
            kind = kBindMaterialColor;
            break;
        case 'x':
        case 'y':
        case 'z':
        case 'w':
        case 'g':
        case 'b':
        case 'a': kind = kBindMaterialColor; break;
        case 's':
        case 'o':
            channel = dot[1] == 's' ? (endsInX ? 'x' : 'y') : (endsInX ? 'z' : 'w');
            property += "_ST";
            kind = kBindMaterialVector;
            break;
        default: return false;
        }
        const char name[2] = {channel, '\0'};
        property += ".";
        property += name;
    }
    EngineString path("material.");
    path += property.c_str();
    GenericBinding generic {0, false};
    if (!binding->GenerateBinding(path, false, generic))
        return false;
    BoundCurve bound;
    bound.targetObject = &renderer;
    bound.customBinding = binding;
    if (binding->BindValue(renderer, generic, bound) == nullptr)
        return false;
    bound.bindType = kind;
    record.bound = bound;
    return true;
}
}

void Animation::ClearBoundCurves()
{
    m_BoundCurves.clear();
    m_BoundTargets.clear();
    m_CurveFamilies.clear();
    affectedTransforms.clear();
    m_Dirty |= 1;
}

// Transforms that changed are told so once per sampling, a hierarchy through its top: the
// marked transforms under no other marked one, each once.
static void AddTopmostTransforms(const std::vector<Transform*>& marked, std::vector<Transform*>& topmost)
{
    for (Transform* transform : marked)
    {
        bool covered = false;
        for (Transform* other : marked)
            if (other != transform && transform->IsChildOf(other))
                covered = true;
        if (!covered && std::find(topmost.begin(), topmost.end(), transform) == topmost.end())
            topmost.push_back(transform);
    }
}

namespace
{
// One animated property of the clips: its path, component class, attribute and script.
struct CurveKeySource
{
    const char* path;
    int32_t classID;
    const char* attribute;
    int32_t script;
    int family;
    bool reference = false;
};

std::string MakeKey(const CurveKeySource& source)
{
    return MakeKey(source.path, source.classID, source.attribute, source.script, source.reference);
}

// The properties of every state's clip, each once, numbered in the order they are first met.
class CurveKeyTable
{
public:
    int IndexOf(const std::string& text) const
    {
        for (const CurveKey& key : m_Keys)
            if (key.text == text)
                return key.index;
        return -1;
    }
    int Add(const CurveKeySource& source)
    {
        const std::string text = MakeKey(source);
        int index = IndexOf(text);
        if (index < 0)
        {
            index = int(m_Keys.size());
            m_Keys.push_back({text, index});
            m_Sources.push_back(source);
        }
        return index;
    }
    size_t size() const { return m_Keys.size(); }
    const std::vector<CurveKeySource>& Sources() const { return m_Sources; }

private:
    std::vector<CurveKey> m_Keys;
    std::vector<CurveKeySource> m_Sources;
};

// Visits each curve of a clip with its property, the curve and whether it can be sampled.
template<class Visit>
void ForEachClipCurve(AnimationClip& clip, Visit&& visit)
{
    const int32_t transformID = TypeOf<Transform>()->classID;
    for (QuaternionCurve& curve : clip.GetRotationCurves())
        visit(CurveKeySource {curve.path.c_str(), transformID, "m_LocalRotation", 0, kBindRotation}, &curve.curve, curve.curve.IsValid());
    for (Vector3Curve& curve : clip.GetEulerCurves())
        visit(CurveKeySource {curve.path.c_str(), transformID, "m_LocalEuler", 0, kBindEuler}, &curve.curve, curve.curve.IsValid());
    for (Vector3Curve& curve : clip.GetPositionCurves())
        visit(CurveKeySource {curve.path.c_str(), transformID, "m_LocalPosition", 0, kBindPosition}, &curve.curve, curve.curve.IsValid());
    for (Vector3Curve& curve : clip.GetScaleCurves())
        visit(CurveKeySource {curve.path.c_str(), transformID, "m_LocalScale", 0, kBindScale}, &curve.curve, curve.curve.IsValid());
    for (FloatCurve& curve : clip.GetFloatCurves())
        visit(CurveKeySource {curve.path.c_str(), curve.classID.classID, curve.attribute.c_str(), curve.script.GetInstanceID(), 0}, &curve.curve,
            curve.curve.IsValid());
    for (PPtrCurve& curve : clip.GetPPtrCurves())
        visit(CurveKeySource {curve.path.c_str(), curve.classID.classID, curve.attribute.c_str(), curve.script.GetInstanceID(), 0, true}, &curve.curve,
            IsValidReferenceCurve(curve.curve));
}

bool IsTransformFamilyAttribute(const char* attribute)
{
    for (const char* prefix : {"m_LocalRotation", "m_LocalEuler", "m_LocalPosition", "m_LocalScale"})
        if (std::strncmp(attribute, prefix, std::strlen(prefix)) == 0)
            return true;
    return false;
}

// Binds one property below the root: transform families directly (the transform joins the
// marked ones), references and generic fields through the binding cache, renderer materials
// through the renderer. False when nothing was tried.
bool BindCurveSource(const CurveKeySource& source, Transform& root, GenericAnimationBindingCache* cache, Animation::BoundCurveRecord& record,
    std::vector<Transform*>& marked)
{
    Transform* transform = *source.path == '\0' ? &root : root.FindRelativeForPath(source.path, std::strlen(source.path));
    if (transform == nullptr)
        return false;
    const RuntimeTypeInfo* type = FindRuntimeTypeByClassID(source.classID);
    if (source.family != 0)
    {
        record.bound.bindType = source.family;
        record.bound.targetObject = transform;
        marked.push_back(transform);
    }
    else if (type == nullptr || type->className == nullptr)
        return false;
    else if (type == TypeOf<Transform>())
    {
        // A float curve on one of the transform's own fields (a single component of its
        // position, rotation or scale): found by its dotted path among the stored fields.
        if (source.reference || cache == nullptr)
            return false;
        cache->BindField(*transform, source.attribute, record.bound);
        if (record.bound.bindType != 0 && IsTransformFamilyAttribute(source.attribute))
            marked.push_back(transform);
    }
    else if (source.reference)
    {
        // Object references reach their component only through the binding cache.
        if (cache == nullptr || type == TypeOf<GameObject>())
            return false;
        GenericBinding binding {0, true};
        cache->GenerateBinding(source.path, type, source.script, source.attribute, true, binding);
        if (cache->BindGeneric(binding, *transform, record.bound) == nullptr)
            record.bound = BoundCurve {};
        record.reference = record.bound.bindType != 0;
    }
    else if (type == TypeOf<GameObject>() || (cache != nullptr && type != TypeOf<Renderer>()))
    {
        if (cache == nullptr)
            return false;
        GenericBinding binding {0, false};
        cache->GenerateBinding(source.path, type, source.script, source.attribute, false, binding);
        if (cache->BindGeneric(binding, *transform, record.bound) == nullptr)
            record.bound = BoundCurve {};
        // The game object's other fields by their names.
        if (record.bound.bindType == 0 && type == TypeOf<GameObject>() && binding.attribute != cache->IsActiveHash())
            cache->BindField(transform->GetGameObject(), source.attribute, record.bound);
    }
    else if (Renderer* renderer = transform->GetGameObject().QueryComponent<Renderer>())
    {
        if (!BindRendererAttribute(*renderer, source.attribute, record))
            record.bound = BoundCurve {};
    }
    return true;
}

// A state's table of its clip's curves by property index; transform curves the state does not
// mix stay out.
void FillStateCurveTable(AnimationState& state, const CurveKeyTable& keys, const std::vector<Animation::BoundCurveRecord>& boundCurves)
{
    std::vector<const void*>& table = state.GetCurveTable();
    table.assign(keys.size(), nullptr);
    AnimationClip* clip = state.GetClip();
    if (clip == nullptr)
        return;
    ForEachClipCurve(*clip, [&](const CurveKeySource& source, const void* curve, bool valid) {
        if (!valid)
            return;
        const int index = keys.IndexOf(MakeKey(source));
        if (index < 0)
            return;
        const Animation::BoundCurveRecord& record = boundCurves[size_t(index)];
        if (record.bound.bindType >= kBindPosition && record.bound.bindType <= kBindEuler &&
            !state.ShouldMixTransform(*static_cast<Transform*>(record.bound.targetObject)))
            return;
        table[size_t(index)] = curve;
    });
}
}

void Animation::RebindCurves()
{
    m_BoundCurves.clear();
    m_BoundTargets.clear();
    m_CurveFamilies.clear();
    affectedTransforms.clear();
    GameObject* gameObject = GetGameObjectPtr();
    CurveKeyTable keys;
    if (gameObject != nullptr)
    {
        for (AnimationState* state : m_States)
            if (AnimationClip* clip = state->GetClip())
                ForEachClipCurve(*clip, [&](const CurveKeySource& source, const void*, bool) { keys.Add(source); });
        Transform& root = gameObject->GetTransform();
        GenericAnimationBindingCache* cache = GetGenericAnimationBindingCache();
        m_BoundCurves.resize(keys.size());
        m_CurveFamilies.resize(keys.size(), 0);
        std::vector<Transform*> marked;
        const std::vector<CurveKeySource>& sources = keys.Sources();
        for (size_t i = 0; i < sources.size(); ++i)
        {
            BoundCurveRecord& record = m_BoundCurves[i];
            m_CurveFamilies[i] = sources[i].family;
            if (!BindCurveSource(sources[i], root, cache, record, marked))
                continue;
            if (record.bound.bindType != 0 && record.bound.targetObject != nullptr)
            {
                record.targetInstanceID = record.bound.targetObject->GetInstanceID();
                const std::pair<int32_t, Object*> target(record.targetInstanceID, record.bound.targetObject);
                if (std::find(m_BoundTargets.begin(), m_BoundTargets.end(), target) == m_BoundTargets.end())
                    m_BoundTargets.push_back(target);
            }
        }
        AddTopmostTransforms(marked, affectedTransforms);
    }
    // Owners fill the tables their clones share; a clone whose source is gone fills its own.
    for (AnimationState* state : m_States)
        if (state->OwnsCurveTable())
            FillStateCurveTable(*state, keys, m_BoundCurves);
    for (size_t i = 0; i < m_States.size(); ++i)
    {
        AnimationState& state = *m_States[i];
        if (state.OwnsCurveTable())
            continue;
        bool filled = false;
        for (size_t j = 0; j < m_States.size() && !filled; ++j)
            filled = j != i && m_States[j]->OwnsCurveTable() && m_States[j]->SharesCurveTableWith(state);
        if (filled)
            continue;
        state.TakeCurveTable();
        FillStateCurveTable(state, keys, m_BoundCurves);
    }
    activeStateCount = 0;
    m_ActiveStatesChanged = true;
    m_ValidatedErasures = Object::GetInstanceIDTableErasures();
    m_Dirty &= ~1u;
}
