#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/Object.h"

// ZizavEngine.Transform: position, rotation and the parent of a game object. Vectors cross to
// the engine by address in their declared layout.
namespace ZizavEngine
{
// The frame of reference of Translate and Rotate.
enum class Space : std::int32_t
{
    World = 0,
    Self = 1,
};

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

    // In degrees.
    Vector3 get_eulerAngles();
    DO2RUR_METHOD(get_eulerAngles)
    void set_eulerAngles(Vector3 value);
    DO2RUR_METHOD(set_eulerAngles)
    Vector3 get_localEulerAngles();
    DO2RUR_METHOD(get_localEulerAngles)
    void set_localEulerAngles(Vector3 value);
    DO2RUR_METHOD(set_localEulerAngles)
    // The world rotation applied to the unit axes.
    Vector3 get_right();
    DO2RUR_METHOD(get_right)
    Vector3 get_up();
    DO2RUR_METHOD(get_up)
    Vector3 get_forward();
    DO2RUR_METHOD(get_forward)

    // A direction or point of this transform's space in world space, and back; directions are
    // rotated, not scaled.
    Vector3 TransformDirection(Vector3 direction);
    DO2RUR_METHOD(TransformDirection)
    Vector3 InverseTransformDirection(Vector3 direction);
    DO2RUR_METHOD(InverseTransformDirection)
    Vector3 TransformPoint(Vector3 position);
    DO2RUR_METHOD(TransformPoint)
    Vector3 InverseTransformPoint(Vector3 position);
    DO2RUR_METHOD_AS(InverseTransformPoint, Vector3 (Transform::*)(Vector3))
    Vector3 InverseTransformPoint(float x, float y, float z) { return InverseTransformPoint(Vector3 {x, y, z}); }
    DO2RUR_METHOD_AS(InverseTransformPoint, Vector3 (Transform::*)(float, float, float))
    static void INTERNAL_CALL_TransformDirection(Transform* self, Vector3* direction, Vector3* value);
    static void INTERNAL_CALL_InverseTransformDirection(Transform* self, Vector3* direction, Vector3* value);
    static void INTERNAL_CALL_TransformPoint(Transform* self, Vector3* position, Vector3* value);
    static void INTERNAL_CALL_InverseTransformPoint(Transform* self, Vector3* position, Vector3* value);

    // Every frame but World counts as Self.
    void Translate(Vector3 translation, Space relativeTo);
    DO2RUR_METHOD_AS(Translate, void (Transform::*)(Vector3, Space))
    void Translate(Vector3 translation) { Translate(translation, Space::Self); }
    DO2RUR_METHOD_AS(Translate, void (Transform::*)(Vector3))
    void Translate(float x, float y, float z, Space relativeTo) { Translate(Vector3 {x, y, z}, relativeTo); }
    DO2RUR_METHOD_AS(Translate, void (Transform::*)(float, float, float, Space))
    void Translate(float x, float y, float z) { Translate(Vector3 {x, y, z}, Space::Self); }
    DO2RUR_METHOD_AS(Translate, void (Transform::*)(float, float, float))
    // Euler angles in degrees; every frame but Self counts as World.
    void Rotate(Vector3 eulerAngles, Space relativeTo);
    DO2RUR_METHOD_AS(Rotate, void (Transform::*)(Vector3, Space))
    void Rotate(Vector3 eulerAngles) { Rotate(eulerAngles, Space::Self); }
    DO2RUR_METHOD_AS(Rotate, void (Transform::*)(Vector3))
    // About the axis by the angle in degrees.
    void Rotate(Vector3 axis, float angle, Space relativeTo);
    DO2RUR_METHOD_AS(Rotate, void (Transform::*)(Vector3, float, Space))
    void Rotate(Vector3 axis, float angle) { Rotate(axis, angle, Space::Self); }
    DO2RUR_METHOD_AS(Rotate, void (Transform::*)(Vector3, float))
    // About a world axis by an angle in radians.
    void RotateAroundInternal(Vector3 axis, float angle) { INTERNAL_CALL_RotateAroundInternal(this, &axis, angle); }
    DO2RUR_METHOD(RotateAroundInternal)
    static void INTERNAL_CALL_RotateAroundInternal(Transform* self, Vector3* axis, float angle);

    Transform* get_parent() { return get_parentInternal(); }
    DO2RUR_METHOD(get_parent)
    // A rect transform is warned that it keeps its world values here.
    void set_parent(Transform* value);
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
    void SetAsFirstSibling();
    DO2RUR_METHOD(SetAsFirstSibling)
    void SetAsLastSibling();
    DO2RUR_METHOD(SetAsLastSibling)
    // A new enumerator over the children, before the first.
    System::Collections::IEnumerator* GetEnumerator();
    DO2RUR_METHOD(GetEnumerator)
    DO2RUR_END
};

// Walks a transform's children by index; the count is read again at every step.
class TransformEnumerator : public System::Object, public System::Collections::IEnumerator
{
    DO2RUR_CLASS(TransformEnumerator, System::Object)
public:
    void Ctor(Transform* outer);
    DO2RUR_METHOD(Ctor)
    bool MoveNext() override;
    DO2RUR_METHOD(MoveNext)
    System::Object* get_Current() override;
    DO2RUR_METHOD(get_Current)
    void Reset() override { currentIndex = -1; }
    DO2RUR_METHOD(Reset)
    DO2RUR_FIELD(Private, Transform*, outer)
    DO2RUR_FIELD(Private, std::int32_t, currentIndex)
    DO2RUR_END
};
}
