#pragma once

#include <cstdint>

#include "Scripts/Engine/MathTypes.h"
#include "Scripts/Engine/Object.h"

// ZizavEngine.Transform: position, rotation and the parent of a game object. Vectors cross to
// the engine by address in their declared layout.
namespace ZizavEngine
{
class Transform : public Component
{
    DO2RUR_CLASS(Transform, Component)
public:
    Vector3 get_position();
    DO2RUR_METHOD(get_position)
    void set_position(Vector3 value) { INTERNAL_set_position(&value); }
    DO2RUR_METHOD(set_position)
    Vector3 get_localPosition();
    DO2RUR_METHOD(get_localPosition)
    void set_localPosition(Vector3 value) { INTERNAL_set_localPosition(&value); }
    DO2RUR_METHOD(set_localPosition)
    void INTERNAL_get_position(Vector3* value);
    void INTERNAL_set_position(Vector3* value);
    void INTERNAL_get_localPosition(Vector3* value);
    void INTERNAL_set_localPosition(Vector3* value);

    Vector3 get_localScale();
    DO2RUR_METHOD(get_localScale)
    void set_localScale(Vector3 value);
    DO2RUR_METHOD(set_localScale)

    Quaternion get_rotation();
    DO2RUR_METHOD(get_rotation)
    void set_rotation(Quaternion value) { INTERNAL_set_rotation(&value); }
    DO2RUR_METHOD(set_rotation)
    Quaternion get_localRotation();
    DO2RUR_METHOD(get_localRotation)
    void set_localRotation(Quaternion value) { INTERNAL_set_localRotation(&value); }
    DO2RUR_METHOD(set_localRotation)
    void INTERNAL_get_rotation(Quaternion* value);
    void INTERNAL_set_rotation(Quaternion* value);
    void INTERNAL_get_localRotation(Quaternion* value);
    void INTERNAL_set_localRotation(Quaternion* value);

    Matrix4x4 get_localToWorldMatrix();
    DO2RUR_METHOD(get_localToWorldMatrix)
    Matrix4x4 get_worldToLocalMatrix();
    DO2RUR_METHOD(get_worldToLocalMatrix)
    void INTERNAL_get_localToWorldMatrix(Matrix4x4* value);
    void INTERNAL_get_worldToLocalMatrix(Matrix4x4* value);

    // A point of this transform's space in world space.
    Vector3 TransformPoint(Vector3 position);
    DO2RUR_METHOD(TransformPoint)
    // The world position moved by the offset.
    void Translate(Vector3 offset) { set_position(get_position() + offset); }
    DO2RUR_METHOD(Translate)

    Transform* get_parent() { return get_parentInternal(); }
    DO2RUR_METHOD(get_parent)
    void set_parent(Transform* value) { set_parentInternal(value); }
    DO2RUR_METHOD(set_parent)
    Transform* get_parentInternal();
    DO2RUR_METHOD(get_parentInternal)
    void set_parentInternal(Transform* value);
    DO2RUR_METHOD(set_parentInternal)
    void SetParent(Transform* parent) { SetParent(parent, true); }
    DO2RUR_METHOD_AS(SetParent, void (Transform::*)(Transform*))
    void SetParent(Transform* parent, bool worldPositionStays);
    DO2RUR_METHOD_AS(SetParent, void (Transform::*)(Transform*, bool))

    Transform* get_root();
    DO2RUR_METHOD(get_root)
    std::int32_t get_childCount();
    DO2RUR_METHOD(get_childCount)
    Transform* GetChild(std::int32_t index);
    DO2RUR_METHOD(GetChild)
    Transform* Find(System::String* name);
    DO2RUR_METHOD(Find)
    bool IsChildOf(Transform* parent);
    DO2RUR_METHOD(IsChildOf)
    DO2RUR_END
};
}
