/*
 * Resolves animation bindings to the memory or accessor they drive, and reads and writes values
 * through the result. GenerateBinding encodes a curve's names as hashes or custom indices;
 * BindGeneric decodes them against a Transform's game object into a BoundCurve, which the static
 * get and set functions then work on. Field offsets come from type trees, turned once per engine
 * class or script class into lists sorted by attribute hash. A single global cache owns the lists,
 * and those of script classes are dropped when method lookups are invalidated.
 */
#include "Runtime/Animation/GenericAnimationBindingCache.h"

#include "Runtime/Animation/avatar/AnimationHumanoidNames.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/RuntimeTypeInfo.h"
#include "Runtime/Misc/CRC32.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Serialize/ObjectReading.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

namespace
{
// Null before CreateGenericAnimationBindingCache and again after
// DestroyGenericAnimationBindingCache.
GenericAnimationBindingCache* s_Cache = nullptr;
// Set in a type tree offset that counts from the script's managed object, clear in one that counts
// from the component itself.
constexpr uint32_t kScriptOffsetBit = 0x80000000u;
// Value types and classes as the scripting layer codes field types.
constexpr int32_t kScriptValueTypeCode = 17;
constexpr int32_t kScriptClassTypeCode = 18;

// Leaves a dead zone around zero: 0.0005 counts as false, 0.5 and -0.5 as true. NaN fails both
// comparisons and is false.
bool IsNonZero(float value)
{
    return value < -0.001f || value > 0.001f;
}

// Returns the first behaviour in component order that carries the script itself, its class or a
// class derived from it; a derived one listed earlier wins over an exact match further on. A
// script ID of 0 accepts the first behaviour there is.
NuboBehaviour* FindComponentWithScript(GameObject& gameObject, int32_t script)
{
    NuboScript* wanted = dynamic_cast<NuboScript*>(Object::IDToPointer(script));
    // Without a live script object there is no class to compare, and then just the instance ID can
    // match.
    ScriptingClassPtr wantedClass = wanted != nullptr ? wanted->GetScriptClass() : nullptr;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        NuboBehaviour* behaviour = dynamic_cast<NuboBehaviour*>(&gameObject.GetComponentAtIndex(i));
        if (behaviour == nullptr)
            continue;
        if (script == 0 || behaviour->GetScriptInstanceID() == script)
            return behaviour;
        ScriptingClassPtr klass = behaviour->GetScriptClass();
        if (wantedClass != nullptr && klass != nullptr && (klass == wantedClass || scripting_class_is_subclass_of(klass, wantedClass)))
            return behaviour;
    }
    return nullptr;
}

Zizav::Component* FindTargetComponent(const GenericBinding& binding, GameObject& gameObject, const RuntimeTypeInfo* type)
{
    // The type alone cannot tell one script behaviour from another, so the binding's script has to
    // pick the component.
    if (type == TypeOf<NuboBehaviour>())
        return FindComponentWithScript(gameObject, binding.script);
    return gameObject.FindComponentOfType(type);
}

// The script class's own field of the name is an enumeration.
bool IsEnumField(ScriptingClassPtr klass, const char* name)
{
    if (klass == nullptr)
        return false;
    ScriptingFieldPtr field = scripting_class_get_field_from_name(klass, name);
    if (field == nullptr)
        return false;
    ScriptingTypePtr type = scripting_field_get_type(field);
    if (type == nullptr || scripting_type_get_type(type) != kScriptValueTypeCode)
        return false;
    ScriptingClassPtr fieldClass = scripting_class_from_type(type);
    return fieldClass != nullptr && scripting_class_is_enum(fieldClass);
}

// Every animatable field of the tree, its hash the CRC-32 of its dotted path.
void CollectProperties(const TypeTree& tree, int node, uint32_t running, bool script, ScriptingClassPtr klass,
    std::vector<BoundPropertyList::Entry>& entries)
{
    // The running CRC is handed down unfinished, so each level adds just its own name. A field `x`
    // in a top-level `offset` hashes as "offset.x", the same value AnimationBindingHash gives for
    // the whole text.
    for (int child = tree.FirstChild(node); child != TypeTree::kNoNode; child = tree.NextSibling(child))
    {
        const char* name = tree.Name(child);
        uint32_t state = running;
        // Node 0 is the root; its name is no part of the path, so its children start without a
        // dot.
        if (node != 0)
            state = CRC32Update(state, ".", 1);
        state = CRC32Update(state, name, std::strlen(name));
        const int64_t stored = tree.GetByteOffset(child);
        const int kind = GenericAnimationBindingCache::GetCurveKindOfTypeTreeNode(tree, child);
        if (stored != -1 && kind != 0)
        {
            const uint32_t offset = uint32_t(stored);
            // The tree of a script behaviour can hold fields of the component and of the managed
            // object. A list takes one sort only, because BindFromList adds every offset to a
            // single base.
            const bool inScript = (offset & kScriptOffsetBit) != 0;
            if (inScript == script && (offset & ~kScriptOffsetBit) != 0x7FFFFFFFu)
            {
                int bindType = kind;
                // `klass` declares just the top-level fields, so the enumeration check is made
                // there and nested integers remain plain ones.
                if (script && kind == GenericAnimationBindingCache::kBindInt && node == 0 && IsEnumField(klass, name))
                    bindType = GenericAnimationBindingCache::kBindEnum;
                entries.push_back({CRC32End(state), offset & ~kScriptOffsetBit, bindType, nullptr});
            }
        }
        else if (script && node == 0 && kind == 0)
        {
            // A top-level reference to an engine object the script declares.
            ScriptingFieldPtr field = scripting_class_get_field_from_name(klass, name);
            ScriptingTypePtr fieldType = field != nullptr ? scripting_field_get_type(field) : nullptr;
            if (fieldType != nullptr && scripting_type_get_type(fieldType) == kScriptClassTypeCode)
            {
                const RuntimeTypeInfo* engineType = Scripting::FindEngineTypeForScriptClass(scripting_class_from_type(fieldType));
                const int32_t fieldOffset = scripting_field_get_offset(field);
                // References to behaviours or to the bare Object type are left out, as is a field
                // without a usable offset. The engine type is kept so that writes can be checked
                // against it.
                if (engineType != nullptr && engineType != TypeOf<NuboBehaviour>() && engineType != TypeOf<Object>() && fieldOffset >= 0)
                    entries.push_back({CRC32End(state), uint32_t(fieldOffset), GenericAnimationBindingCache::kBindScriptReference, engineType});
            }
        }
        // Children are visited even when the node itself cannot be animated, because a struct's
        // members are reached this way.
        CollectProperties(tree, child, state, script, klass, entries);
    }
}

BoundPropertyList* MakePropertyList(const RuntimeTypeInfo* type, ScriptingClassPtr klass, std::vector<BoundPropertyList::Entry>& entries)
{
    // Find does a binary search and needs this order. Where two entries share a hash, the stable
    // sort keeps them in tree order and Find returns the first.
    std::stable_sort(entries.begin(), entries.end(),
        [](const BoundPropertyList::Entry& a, const BoundPropertyList::Entry& b) { return a.attributeHash < b.attributeHash; });
    // Header and entries in one block.
    const size_t bytes = sizeof(BoundPropertyList) + entries.size() * sizeof(BoundPropertyList::Entry);
    void* block = ::operator new(bytes);
    BoundPropertyList* list = new (block) BoundPropertyList {klass, type, uint32_t(entries.size()), nullptr};
    // The entries lie directly behind the header in the same block, so they are not freed on their
    // own.
    list->entries = reinterpret_cast<BoundPropertyList::Entry*>(static_cast<char*>(block) + sizeof(BoundPropertyList));
    std::copy(entries.begin(), entries.end(), list->entries);
    return list;
}

// Undoes MakePropertyList: the header is destroyed by hand and a single delete returns header and
// entries. Null is accepted, which the unfilled slots of m_ClassLists rely on.
void FreePropertyList(BoundPropertyList* list)
{
    if (list == nullptr)
        return;
    list->~BoundPropertyList();
    ::operator delete(static_cast<void*>(list));
}

// With `managed` null the list describes the component's own fields; with a managed object it
// describes the script's fields, with offsets from that object.
BoundPropertyList* BuildPropertyList(Object& component, ScriptingObjectPtr managed, ScriptingClassPtr klass)
{
    TypeTree tree(kMemTypeTree);
    TypeTreeBuildTransfer transfer(tree, 0);
    const RuntimeTypeInfo* type = component.GetRuntimeType();
    transfer.SetObjectMemory(&component, type != nullptr && type->size > 0 ? size_t(type->size) : 0);
    if (managed != nullptr && klass != nullptr)
        transfer.SetSecondMemory(managed, size_t(std::max(0, scripting_class_instance_size(klass))));
    component.TransferGenerateTypeTree(transfer);
    std::vector<BoundPropertyList::Entry> entries;
    if (!tree.Empty())
        CollectProperties(tree, 0, CRC32Begin(), managed != nullptr, klass, entries);
    return MakePropertyList(type, managed != nullptr ? klass : nullptr, entries);
}

void ClearScriptListsCallback()
{
    if (s_Cache != nullptr)
        s_Cache->ClearScriptPropertyLists();
}
}

const BoundPropertyList::Entry* BoundPropertyList::Find(uint32_t attributeHash) const
{
    const Entry* end = entries + count;
    const Entry* at = std::lower_bound(static_cast<const Entry*>(entries), end, attributeHash, [](const Entry& entry, uint32_t hash) { return entry.attributeHash < hash; });
    // The search stops at the first hash not below the wanted one, so equality still has to be
    // tested: among 10, 20 and 30, looking for 25 stops at 30 and yields null.
    return at != end && at->attributeHash == attributeHash ? at : nullptr;
}

// Must stay the same computation as the running hash in CollectProperties, or no attribute would
// be found in a property list.
uint32_t AnimationBindingHash(const char* text)
{
    return CRC32End(CRC32Update(CRC32Begin(), text, std::strlen(text)));
}

GenericAnimationBindingCache::GenericAnimationBindingCache()
    : m_CustomBindings {}
    , isActiveHash(AnimationBindingHash("m_IsActive"))
{
}

GenericAnimationBindingCache::~GenericAnimationBindingCache()
{
    for (BoundPropertyList* list : m_ClassLists)
        FreePropertyList(list);
    ClearScriptPropertyLists();
}

// Bound curves hold copies of an entry's values and no pointer into a list, so freeing the lists
// leaves no dangling entry pointer in them. The next script binding builds its list anew.
void GenericAnimationBindingCache::ClearScriptPropertyLists()
{
    for (BoundPropertyList* list : m_ScriptLists)
        FreePropertyList(list);
    m_ScriptLists.clear();
}

int GenericAnimationBindingCache::GetCurveKindOfTypeTreeNode(const TypeTree& tree, int node)
{
    const TypeTreeNode& record = tree.Node(node);
    if (record.m_MetaFlag & 0x800000u)
        return 0;
    const char* type = tree.Type(node);
    if (std::strcmp(type, "float") == 0)
        return kBindFloat;
    // A byte counts as a bool only when its node carries this flag; other bytes cannot be
    // animated.
    if (std::strcmp(type, "bool") == 0 || (std::strcmp(type, "UInt8") == 0 && (record.m_MetaFlag & 0x100u) != 0))
        return kBindBool;
    if (std::strcmp(type, "int") == 0)
        return kBindInt;
    return 0;
}

// Built on first request from the component at hand, which then stands for every object of its
// class. Returns null for an object without a registered type.
const BoundPropertyList* GenericAnimationBindingCache::GetClassPropertyList(Object& component) const
{
    const RuntimeTypeInfo* type = component.GetRuntimeType();
    if (type == nullptr || type->typeIndex == RuntimeTypeInfo::kUndefinedTypeIndex)
        return nullptr;
    // Sized for all known types at once, and further if this index lies beyond them: with 300
    // types and index 310 the vector gets 311 slots.
    const size_t types = std::max<size_t>(GetRuntimeTypeArray().count, size_t(type->typeIndex) + 1);
    if (m_ClassLists.size() < types)
        m_ClassLists.resize(types, nullptr);
    BoundPropertyList*& list = m_ClassLists[type->typeIndex];
    if (list == nullptr)
        list = BuildPropertyList(component, nullptr, nullptr);
    return list;
}

// Binds a field by name on an object already in hand, with no transform or component search. Just
// the object's own fields are covered, not those of a script's managed instance.
const RuntimeTypeInfo* GenericAnimationBindingCache::BindField(Object& target, const char* attribute, BoundCurve& out) const
{
    out = BoundCurve {};
    const BoundPropertyList* list = GetClassPropertyList(target);
    if (list == nullptr)
        return nullptr;
    GenericBinding binding {AnimationBindingHash(attribute), false};
    return BindFromList(*list, binding, target, reinterpret_cast<uint8_t*>(&target), out);
}

void GenericAnimationBindingCache::NotifyAnimatedObject(Object& object)
{
    object.OnLoaded(16);
}

// The instance ID is kept beside the pointer so that NotifyAnimatedObjects can tell whether the
// object still exists.
void GenericAnimationBindingCache::NoteAnimatedObject(AnimatedObjects& objects, Object& object)
{
    objects.emplace_back(object.GetInstanceID(), &object);
}

void GenericAnimationBindingCache::NotifyAnimatedObjects(AnimatedObjects& objects)
{
    // Taken out first: a script told may start another pass that notes objects of its own.
    AnimatedObjects noted;
    noted.swap(objects);
    // One notification may destroy an object further down the list. Each ID is therefore looked up
    // right before its turn, and an entry that no longer leads to the same object is skipped
    // without touching its pointer.
    for (const std::pair<int32_t, Object*>& entry : noted)
        if (Object::IDToPointer(entry.first) == entry.second)
            NotifyAnimatedObject(*entry.second);
}

void GenericAnimationBindingCache::RegisterIAnimationBinding(const RuntimeTypeInfo* type, int customIndex, const IAnimationBinding* binding)
{
    // Index 0 is refused because a customType of 0 means an ordinary binding to BindGeneric.
    if (customIndex <= 0 || customIndex >= kMaxCustomBindings)
        return;
    m_Registrations.push_back({type, customIndex});
    m_CustomBindings[customIndex] = binding;
}

const IAnimationBinding* GenericAnimationBindingCache::GetCustomBinding(int customIndex) const
{
    return customIndex > 0 && customIndex < kMaxCustomBindings ? m_CustomBindings[customIndex] : nullptr;
}

// Encodes in order of precedence: a human curve name on the animator, then the first registered
// custom binding that accepts the attribute, and otherwise the plain attribute hash.
void GenericAnimationBindingCache::GenerateBinding(const char* path, const RuntimeTypeInfo* type, int32_t script, const char* attribute,
    bool isPPtrCurve, GenericBinding& out) const
{
    out = GenericBinding {AnimationBindingHash(attribute), isPPtrCurve};
    out.path = AnimationBindingHash(path);
    out.classID = type != nullptr ? type->classID : -1;
    out.script = script;
    // Whether a field is an enumeration can be learned only from a loaded script; without one the
    // curve stays marked as a float curve.
    if (!isPPtrCurve && type != nullptr && type->IsDerivedFrom(TypeOf<NuboBehaviour>()))
        if (NuboScript* live = dynamic_cast<NuboScript*>(Object::IDToPointer(script)))
            out.isIntCurve = IsEnumField(live->GetScriptClass(), attribute) ? 1 : 0;
    if (type == nullptr)
        return;
    if (!isPPtrCurve && type->classID == kAnimatorClassID)
    {
        if (GetHumanCurveNameIndex() == nullptr)
            BuildHumanCurveNames();
        const int index = FindHumanCurveIndex(out.attribute);
        if (index >= 0)
        {
            // For a human curve the attribute is the index of the name and no longer its hash;
            // customType tells readers which of the two it is.
            out.attribute = uint32_t(index);
            out.customType = kMuscleCustomType;
            return;
        }
    }
    const EngineString attributeText(attribute);
    for (const Registration& registration : m_Registrations)
    {
        // A registration for a base class also serves the classes derived from it, and earlier
        // registrations are asked first.
        if (!type->IsDerivedFrom(registration.type))
            continue;
        const IAnimationBinding* binding = m_CustomBindings[registration.customIndex];
        // Each custom binding works on a copy, so one that changes fields and then declines leaves
        // nothing behind for the next.
        GenericBinding candidate = out;
        if (binding != nullptr && binding->GenerateBinding(attributeText, isPPtrCurve, candidate))
        {
            out = candidate;
            out.customType = uint8_t(registration.customIndex);
            return;
        }
    }
}

// Returns the type of the bound value, or null when nothing matches. `out` is reset first, so a
// failed call never leaves a former target in it.
const RuntimeTypeInfo* GenericAnimationBindingCache::BindGeneric(const GenericBinding& binding, Transform& transform, BoundCurve& out) const
{
    out = BoundCurve {};
    if (binding.customType != 0)
        return BindCustom(binding, transform, out);
    const RuntimeTypeInfo* type = FindRuntimeTypeByClassID(binding.classID);
    if (type == nullptr)
        return nullptr;
    if (type == TypeOf<GameObject>())
    {
        // The animated root can't deactivate itself.
        if (binding.attribute != isActiveHash || binding.path == 0 || binding.isPPtrCurve)
            return nullptr;
        // The active state has no field address here; reads and writes go through the GameObject,
        // so targetPtr is left unset.
        out.bindType = kBindGameObjectActive;
        out.targetObject = &transform.GetGameObject();
        return &PlainTypes::Bool;
    }
    // The animator's own curves (parameters, root and muscles) are the animation runtime's to
    // evaluate: nothing of the animator's memory is written through a bound curve.
    if (type->classID == kAnimatorClassID)
        return &PlainTypes::Float;
    if (type == TypeOf<NuboBehaviour>())
        return BindScriptField(binding, transform, out);
    Zizav::Component* component = transform.GetGameObject().FindComponentOfType(type);
    if (component == nullptr)
        return nullptr;
    const BoundPropertyList* list = GetClassPropertyList(*component);
    if (list == nullptr)
        return nullptr;
    return BindFromList(*list, binding, *component, reinterpret_cast<uint8_t*>(component), out);
}

const RuntimeTypeInfo* GenericAnimationBindingCache::BindScriptField(const GenericBinding& binding, Transform& transform, BoundCurve& out) const
{
    // This check must come before the component search, which would take any behaviour for a
    // script ID of 0.
    if (dynamic_cast<NuboScript*>(Object::IDToPointer(binding.script)) == nullptr)
        return nullptr;
    NuboBehaviour* behaviour = FindComponentWithScript(transform.GetGameObject(), binding.script);
    if (behaviour == nullptr)
        return nullptr;
    // A behaviour without a managed instance has no memory to bind to.
    ScriptingObjectPtr managed = behaviour->GetInstance();
    ScriptingClassPtr klass = managed != nullptr ? scripting_object_get_class(managed) : nullptr;
    if (klass == nullptr)
        return nullptr;
    BoundPropertyList* list = nullptr;
    // Lists are kept per class, so behaviours of the same script class share one and differ only
    // in the base address given to BindFromList.
    for (BoundPropertyList* candidate : m_ScriptLists)
        if (candidate->scriptClass == klass)
            list = candidate;
    if (list == nullptr)
    {
        list = BuildPropertyList(*behaviour, managed, klass);
        m_ScriptLists.push_back(list);
    }
    // The address is counted from the managed object, while the component is recorded as the
    // target object.
    return BindFromList(*list, binding, *behaviour, reinterpret_cast<uint8_t*>(managed), out);
}

// `base` must be the start of the object the list's offsets were measured from: the component for
// a class list, the managed instance for a script list.
const RuntimeTypeInfo* GenericAnimationBindingCache::BindFromList(const BoundPropertyList& list, const GenericBinding& binding, Object& component,
    uint8_t* base, BoundCurve& out)
{
    const BoundPropertyList::Entry* entry = list.Find(binding.attribute);
    if (entry == nullptr)
        return nullptr;
    out.targetObject = &component;
    out.targetPtr = base + entry->offset;
    out.bindType = entry->bindType;
    // The kind of curve has to match the kind of field: an object curve binds only to a reference
    // entry, a value curve only to a float, bool, integer or enumeration.
    if (binding.isPPtrCurve)
    {
        if (entry->bindType == kBindScriptReference && entry->referencedType != nullptr)
        {
            out.referencedType = entry->referencedType;
            return entry->referencedType;
        }
    }
    else
    {
        switch (entry->bindType)
        {
        case kBindFloat: return &PlainTypes::Float;
        case kBindBool: return &PlainTypes::Bool;
        case kBindInt:
        case kBindEnum: return &PlainTypes::Int;
        default: break;
        }
    }
    // On a mismatch, such as a float curve on a reference field, the values filled in above are
    // withdrawn so that the caller sees an unbound curve.
    out = BoundCurve {};
    return nullptr;
}

const RuntimeTypeInfo* GenericAnimationBindingCache::BindCustom(const GenericBinding& binding, Transform& transform, BoundCurve& out) const
{
    const RuntimeTypeInfo* type = FindRuntimeTypeByClassID(binding.classID);
    const IAnimationBinding* custom = GetCustomBinding(binding.customType);
    if (type == nullptr || custom == nullptr)
        return nullptr;
    Zizav::Component* component = FindTargetComponent(binding, transform.GetGameObject(), type);
    if (component == nullptr)
        return nullptr;
    // Filled in locally and copied out only if BindValue accepts, so a refusal leaves `out`
    // unbound.
    BoundCurve curve;
    curve.bindType = binding.customType;
    curve.customBinding = custom;
    curve.targetObject = component;
    const RuntimeTypeInfo* result = custom->BindValue(*component, binding, curve);
    if (result != nullptr)
        out = curve;
    return result;
}

// Every kind is read as a float: bools as 0 or 1, integers converted, and an unbound curve as 0.
// Integers beyond 2^24 may lose their last digits, as 16777217 reads as 16777216.
float GenericAnimationBindingCache::GetBoundCurveFloatValue(const BoundCurve& bound)
{
    switch (bound.bindType)
    {
    case kBindFloat: return *static_cast<const float*>(bound.targetPtr);
    case kBindBool: return *static_cast<const uint8_t*>(bound.targetPtr) != 0 ? 1.0f : 0.0f;
    case kBindInt:
    case kBindEnum: return float(*static_cast<const int32_t*>(bound.targetPtr));
    case kBindGameObjectActive: return static_cast<GameObject*>(bound.targetObject)->IsSelfActive() ? 1.0f : 0.0f;
    default: return bound.customBinding != nullptr ? bound.customBinding->GetFloatValue(bound) : 0.0f;
    }
}

// The result says whether a field written directly has changed. Writes that go through SetActive
// or a custom binding return false whether or not anything changed.
bool GenericAnimationBindingCache::SetBoundCurveFloatValue(const BoundCurve& bound, float value)
{
    switch (bound.bindType)
    {
    case kBindFloat:
    {
        float& target = *static_cast<float*>(bound.targetPtr);
        // Compared before the write. NaN differs from everything, itself included, so storing it
        // reports a change each time.
        const bool changed = target != value;
        target = value;
        return changed;
    }
    case kBindBool:
    {
        uint8_t& target = *static_cast<uint8_t*>(bound.targetPtr);
        const uint8_t stored = IsNonZero(value) ? 1 : 0;
        const bool changed = target != stored;
        target = stored;
        return changed;
    }
    case kBindInt:
    case kBindEnum:
    {
        int32_t& target = *static_cast<int32_t*>(bound.targetPtr);
        // A value past what the field holds stops at its end; NaN leaves the field as it is.
        const float rounded = std::floor(value + 0.5f);
        // Tested before the conversion, since NaN has no integer value and would pass both range
        // checks below.
        if (std::isnan(rounded))
            return false;
        // Halves round up: 2.5 becomes 3 and -2.5 becomes -2. The limits are compared as floats,
        // where 2^31 is exact, because converting a float outside the integer's range is
        // undefined.
        const int32_t stored = rounded >= 2147483648.0f ? INT32_MAX : (rounded <= -2147483648.0f ? INT32_MIN : int32_t(rounded));
        const bool changed = target != stored;
        target = stored;
        return changed;
    }
    case kBindGameObjectActive: static_cast<GameObject*>(bound.targetObject)->SetActive(IsNonZero(value)); return false;
    default:
        if (bound.customBinding != nullptr)
            bound.customBinding->SetFloatValue(bound, value);
        return false;
    }
}

// Gives the instance ID of the referenced object, and 0 for an empty field or a curve with no
// custom binding.
int32_t GenericAnimationBindingCache::GetBoundCurveIntValue(const BoundCurve& bound)
{
    if (bound.bindType == kBindScriptReference)
    {
        ScriptingObjectPtr stored = nullptr;
        std::memcpy(&stored, bound.targetPtr, sizeof(stored));
        return stored != nullptr ? Scripting::GetInstanceIDFromScriptingWrapper(stored) : 0;
    }
    return bound.customBinding != nullptr ? bound.customBinding->GetPPtrValue(bound) : 0;
}

bool GenericAnimationBindingCache::SetBoundCurveIntValue(const BoundCurve& bound, int32_t instanceID)
{
    if (bound.bindType == kBindScriptReference)
    {
        ScriptingObjectPtr previous = nullptr;
        std::memcpy(&previous, bound.targetPtr, sizeof(previous));
        // Only an object of the field's type goes in; anything else clears the field.
        Object* object = Object::IDToPointer(instanceID);
        // An ID that leads to no object fails here as well, so writing 0 or the ID of a destroyed
        // object empties the field.
        const bool fits = object != nullptr && bound.referencedType != nullptr && object->GetRuntimeType()->IsDerivedFrom(bound.referencedType);
        ScriptingObjectPtr next = fits ? Scripting::ScriptingWrapperFor(object) : nullptr;
        std::memcpy(bound.targetPtr, &next, sizeof(next));
        // As with float writes, true means that the stored reference is now a different one.
        return previous != next;
    }
    if (bound.customBinding != nullptr)
        bound.customBinding->SetPPtrValue(bound, instanceID);
    return false;
}

void CreateGenericAnimationBindingCache()
{
    // A repeated call keeps the existing cache together with the lists it has gathered.
    if (s_Cache != nullptr)
        return;
    s_Cache = new GenericAnimationBindingCache();
    // Script lists go with the script caches they were built against.
    CallbackArray& callbacks = GlobalCallbacks::Get().methodLookupsInvalidated;
    // The check keeps the callback from being entered twice when the cache is created again.
    if (!callbacks.Contains(reinterpret_cast<void*>(&ClearScriptListsCallback), nullptr))
        callbacks.Register(&ClearScriptListsCallback, nullptr, nullptr);
}

void DestroyGenericAnimationBindingCache()
{
    // Unregistered before the cache is deleted, so an invalidation can no longer reach it through
    // s_Cache.
    GlobalCallbacks::Get().methodLookupsInvalidated.Unregister(reinterpret_cast<void*>(&ClearScriptListsCallback), nullptr);
    delete s_Cache;
    s_Cache = nullptr;
}

GenericAnimationBindingCache* GetGenericAnimationBindingCache()
{
    return s_Cache;
}
