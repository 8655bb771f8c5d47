#pragma once

#include "Runtime/PropertyBinding/IAnimationBinding.h"

#include <cstdint>
#include <utility>
#include <vector>

class Object;
class Transform;
class TypeTree;
struct RuntimeTypeInfo;
namespace plat::do2rur
{
struct Class;
}

// The animatable fields of one class (or script class): attribute hash, byte offset and kind,
// sorted by hash for bisection. Header and entries sit in one block.
struct BoundPropertyList
{
    struct Entry
    {
        uint32_t attributeHash;
        uint32_t offset;
        int32_t bindType;
        const RuntimeTypeInfo* referencedType;
    };
    const plat::do2rur::Class* scriptClass;
    const RuntimeTypeInfo* type;
    uint32_t count;
    Entry* entries;

    const Entry* Find(uint32_t attributeHash) const;
};

// Turns a curve's hashed binding, once, into a bound curve the animation systems write through
// every frame without a lookup: the game object's active flag directly, every other component's
// properties through the custom binding its module registered for the component's type.
class GenericAnimationBindingCache
{
public:
    static constexpr int kMaxCustomBindings = 31;
    // Animator curves named after a humanoid value are muscle bindings: this custom type, the
    // value's index as attribute. The humanoid evaluation takes them.
    static constexpr int32_t kAnimatorClassID = 95;
    static constexpr uint8_t kMuscleCustomType = 8;
    static bool IsMuscleBinding(const GenericBinding& binding) { return binding.classID == kAnimatorClassID && binding.customType == kMuscleCustomType; }
    enum BindType
    {
        kUnbound = 0,
        kBindFloat = 5,
        kBindBool = 6,
        kBindGameObjectActive = 7,
        kBindScriptReference = 9,
        kBindInt = 10,
        kBindEnum = 11,
    };

    GenericAnimationBindingCache();
    ~GenericAnimationBindingCache();
    GenericAnimationBindingCache(const GenericAnimationBindingCache&) = delete;
    GenericAnimationBindingCache& operator=(const GenericAnimationBindingCache&) = delete;

    void RegisterIAnimationBinding(const RuntimeTypeInfo* type, int customIndex, const IAnimationBinding* binding);
    const IAnimationBinding* GetCustomBinding(int customIndex) const;

    // Fills the binding for a curve of the type on the path: an animator curve named after a
    // humanoid value becomes a muscle binding; otherwise the first custom binding whose type the
    // curve's type derives from and that recognises the attribute takes it.
    void GenerateBinding(const char* path, const RuntimeTypeInfo* type, int32_t script, const char* attribute, bool isPPtrCurve,
        GenericBinding& out) const;
    // The bound value's type, or null (the curve left unbound).
    const RuntimeTypeInfo* BindGeneric(const GenericBinding& binding, Transform& transform, BoundCurve& out) const;

    static float GetBoundCurveFloatValue(const BoundCurve& bound);
    // True when the stored value changed.
    static bool SetBoundCurveFloatValue(const BoundCurve& bound, float value);
    static int32_t GetBoundCurveIntValue(const BoundCurve& bound);
    // True when the stored reference changed (script references only).
    static bool SetBoundCurveIntValue(const BoundCurve& bound, int32_t instanceID);
    // Tells an object that animation wrote its fields.
    static void NotifyAnimatedObject(Object& object);
    // The objects whose fields a pass of writes changed, by instance ID and address, told once
    // the pass is over: a script told of its values may destroy objects the pass still writes.
    using AnimatedObjects = std::vector<std::pair<int32_t, Object*>>;
    static void NoteAnimatedObject(AnimatedObjects& objects, Object& object);
    // Tells each noted object that is still alive, in the order noted, and empties the list.
    static void NotifyAnimatedObjects(AnimatedObjects& objects);

    // The curve kind of a type-tree node's value: float, bool or int, else 0.
    static int GetCurveKindOfTypeTreeNode(const TypeTree& tree, int node);
    // A plain field of the object's class by its dotted path (the legacy binder's field search).
    const RuntimeTypeInfo* BindField(Object& target, const char* attribute, BoundCurve& out) const;
    // The field list of the component's class, built on first use; null for an unregistered type.
    const BoundPropertyList* GetClassPropertyList(Object& component) const;
    // Drops the script classes' lists (scripts may have been reloaded); rebuilt on the next bind.
    void ClearScriptPropertyLists();
    size_t GetScriptPropertyListCount() const { return m_ScriptLists.size(); }

    uint32_t IsActiveHash() const { return isActiveHash; }

private:
    const RuntimeTypeInfo* BindCustom(const GenericBinding& binding, Transform& transform, BoundCurve& out) const;
    const RuntimeTypeInfo* BindScriptField(const GenericBinding& binding, Transform& transform, BoundCurve& out) const;
    static const RuntimeTypeInfo* BindFromList(const BoundPropertyList& list, const GenericBinding& binding, Object& component, uint8_t* base,
        BoundCurve& out);

    struct Registration
    {
        const RuntimeTypeInfo* type;
        int customIndex;
    };
    std::vector<Registration> m_Registrations;
    const IAnimationBinding* m_CustomBindings[kMaxCustomBindings];
    // By runtime type index; built lazily from a component's type tree.
    mutable std::vector<BoundPropertyList*> m_ClassLists;
    mutable std::vector<BoundPropertyList*> m_ScriptLists;
    uint32_t isActiveHash;
};

// The CRC-32 of a string's bytes, as bindings hash paths and attributes.
uint32_t AnimationBindingHash(const char* text);

void CreateGenericAnimationBindingCache();
void DestroyGenericAnimationBindingCache();
GenericAnimationBindingCache* GetGenericAnimationBindingCache();
