#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"

// Small behaviours of the menu and level scenes, each doing one job when the engine calls it:
// a trigger that announces a completed level, an editor marker, the spawner of the current
// level's prefab, a held reference, an object kept in front of the world's z = 0 plane, a
// curve effect's trigger, and an entry that sorts by its key's text.
namespace ZizavEngine
{
class Collider;
class Transform;
}

namespace Cobblecart
{
class CurveEffect;

// A code with a flag, sent on its event channel.
struct CodeFlagEvent
{
    CodeFlagEvent() = default;
    CodeFlagEvent(std::int32_t code_, bool flag_)
        : code(code_), flag(flag_) {}

    std::int32_t code = 0;
    bool flag = false;
};

// Lines up with the episode selection screen's button grid: its local x becomes the grid's offset.
class GridAlignedObject : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(GridAlignedObject, ZizavEngine::NuboBehaviour)
public:
    void Start();
    DO2RUR_METHOD(Start)
    DO2RUR_END
};

class LevelCompletedTrigger : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(LevelCompletedTrigger, ZizavEngine::NuboBehaviour)
public:
    // 1-based in the current episode; 0 for none.
    DO2RUR_FIELD(Public, std::int32_t, levelNumber)

    // Sends (31, true) when the level is completed.
    void Execute();
    static constexpr std::int32_t kCompletedCode = 31;
    DO2RUR_END
};

class GizmoMarker : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(GizmoMarker, ZizavEngine::NuboBehaviour)
public:
    // Drawn by the editor only.
    void OnDrawGizmos();
    DO2RUR_METHOD(OnDrawGizmos)
    DO2RUR_END
};

class LevelPrefabSpawner : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(LevelPrefabSpawner, ZizavEngine::NuboBehaviour)
public:
    void Start();
    DO2RUR_METHOD(Start)
    DO2RUR_END
};

class ReferenceHolder : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ReferenceHolder, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, System::Object*, target)
    DO2RUR_FIELD(Private, ZizavEngine::Transform*, cachedTransform)

    void Awake();
    DO2RUR_METHOD(Awake)
    System::Object* get_Target() { return target; }
    void set_Target(System::Object* value) { target = value; }
    DO2RUR_END
};

class ParentPlaneKeeper : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ParentPlaneKeeper, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Private, ZizavEngine::Transform*, cachedTransform)

    void Awake();
    DO2RUR_METHOD(Awake)
    // One unit in front of the world's z = 0 plane, at the parent's x-y origin.
    void Start();
    DO2RUR_METHOD(Start)
    DO2RUR_END
};

class CurveEffectTrigger : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(CurveEffectTrigger, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, CurveEffect*, curve)

    void Start();
    DO2RUR_METHOD(Start)
    void OnTriggerEnter(ZizavEngine::Collider* other);
    DO2RUR_METHOD(OnTriggerEnter)
    void OnTriggerStay(ZizavEngine::Collider* other);
    DO2RUR_METHOD(OnTriggerStay)
    // Whether a point at this x-y offset from the trigger lies in the cone: within half the
    // opening angle of the curve's up axis, or no further than its range and border.
    static bool InCone(float upX, float upY, float offsetX, float offsetY, float angle, float reach);
    DO2RUR_END
};

class SortableEntry : public System::Object
{
    DO2RUR_CLASS(SortableEntry, System::Object)
public:
    DO2RUR_FIELD(Public, System::Object*, key)
    DO2RUR_FIELD(Public, std::int32_t, value)

    void Ctor(System::Object* key_, std::int32_t value_);
    // The keys' texts in the class library's culture-aware order; a null key first.
    std::int32_t CompareTo(SortableEntry* other);
    DO2RUR_END
};
}
