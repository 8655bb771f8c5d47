/*
 * Bridges script calls on Transform and Quaternion to the engine's own objects. A Transform call
 * arrives with its receiver as a scripting object, which is first turned into the native
 * Transform; vectors, quaternions and matrices cross as pointers to raw floats that are copied in
 * and out, while transforms go back as their script wrappers. Nothing is kept between calls here:
 * the state lives in the Transform. RegisterTransformInternalCalls ties each function to the
 * script method of its name and has to run before a script calls one of them.
 */
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Rotation.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Nubo/bindings/BindingSelf.h"
#include "Runtime/Nubo/bindings/CoreModuleBindings.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingServices.h"
#include "Runtime/Transform/Transform.h"

#include <cstring>

using Scripting::ScriptingObjectToNativeOrRaise;

namespace
{
// Script vectors and the engine's have the same three floats.
static_assert(sizeof(Vector3f) == 3 * sizeof(float));

// Copies the floats out, so the caller's memory is not looked at again after this returns. The
// pointer goes through Required before the copy reads from it.
Vector3f VectorFrom(const void* value)
{
    Vector3f result;
    std::memcpy(&result, Scripting::Required(value), sizeof(result));
    return result;
}

void VectorTo(void* out, const Vector3f& value)
{
    std::memcpy(Scripting::Required(out), &value, sizeof(value));
}

static_assert(sizeof(Quaternionf) == 4 * sizeof(float));

Quaternionf QuaternionFrom(const void* value)
{
    Quaternionf result;
    std::memcpy(&result, Scripting::Required(value), sizeof(result));
    return result;
}

void QuaternionTo(void* out, const Quaternionf& value)
{
    std::memcpy(Scripting::Required(out), &value, sizeof(value));
}

// The receiver is resolved and read before QuaternionTo runs, so nothing is written to out when
// the receiver does not resolve.
void Transform_INTERNAL_get_rotation(ScriptingObjectPtr self, void* out)
{
    QuaternionTo(out, ScriptingObjectToNativeOrRaise<Transform>(self).GetRotation());
}

void Transform_INTERNAL_set_rotation(ScriptingObjectPtr self, const void* value)
{
    // Resolved in a statement of its own, so a bad receiver is reported before a bad value; the
    // other setters and the direction and point calls keep the same order.
    Transform& transform = ScriptingObjectToNativeOrRaise<Transform>(self);
    transform.SetRotation(QuaternionFrom(value));
}

void Transform_INTERNAL_get_localRotation(ScriptingObjectPtr self, void* out)
{
    QuaternionTo(out, ScriptingObjectToNativeOrRaise<Transform>(self).GetLocalRotation());
}

void Transform_INTERNAL_set_localRotation(ScriptingObjectPtr self, const void* value)
{
    Transform& transform = ScriptingObjectToNativeOrRaise<Transform>(self);
    transform.SetLocalRotation(QuaternionFrom(value));
}

// Euler angles in radians, turned by z, then x, then y.
void Quaternion_INTERNAL_CALL_Internal_FromEulerRad(const void* euler, void* out)
{
    // The angles must already be in radians, since no conversion is done here: (0, pi/2, 0) gives
    // roughly (0, 0.7071, 0, 0.7071), a quarter turn about y.
    Quaternionf q;
    EulerToQuaternion(q, VectorFrom(euler), kOrderZXY);
    QuaternionTo(out, q);
}

// The conjugate, without normalising.
void Quaternion_INTERNAL_CALL_Inverse(const void* rotation, void* out)
{
    // For a unit quaternion the conjugate is the inverse: (0, 0.7071, 0, 0.7071) becomes (0,
    // -0.7071, 0, 0.7071). At other lengths the product of the two is the squared length and not
    // 1, so callers should pass unit rotations.
    const Quaternionf q = QuaternionFrom(rotation);
    QuaternionTo(out, Quaternionf(-q.x, -q.y, -q.z, q.w));
}

// Parent, root, child and search results go back to scripts through here. The API tests compare
// transforms by pointer, so a live transform has to give the same wrapper each time.
ScriptingObjectPtr WrapperOf(Transform* transform)
{
    return Scripting::ScriptingWrapperFor(transform);
}

void Transform_INTERNAL_get_position(ScriptingObjectPtr self, void* out)
{
    VectorTo(out, ScriptingObjectToNativeOrRaise<Transform>(self).GetPosition());
}

void Transform_INTERNAL_set_position(ScriptingObjectPtr self, const void* value)
{
    Transform& transform = ScriptingObjectToNativeOrRaise<Transform>(self);
    transform.SetPosition(VectorFrom(value));
}

void Transform_INTERNAL_get_localPosition(ScriptingObjectPtr self, void* out)
{
    VectorTo(out, ScriptingObjectToNativeOrRaise<Transform>(self).GetLocalPosition());
}

void Transform_INTERNAL_set_localPosition(ScriptingObjectPtr self, const void* value)
{
    Transform& transform = ScriptingObjectToNativeOrRaise<Transform>(self);
    transform.SetLocalPosition(VectorFrom(value));
}

// Script matrices and the engine's are the same sixteen floats, column after column.
static_assert(sizeof(Matrix4x4f) == 16 * sizeof(float));

void Transform_INTERNAL_get_localToWorldMatrix(ScriptingObjectPtr self, void* out)
{
    const Matrix4x4f m = ScriptingObjectToNativeOrRaise<Transform>(self).GetLocalToWorldMatrix();
    std::memcpy(Scripting::Required(out), &m, sizeof(m));
}

void Transform_INTERNAL_get_worldToLocalMatrix(ScriptingObjectPtr self, void* out)
{
    const Matrix4x4f m = ScriptingObjectToNativeOrRaise<Transform>(self).GetWorldToLocalMatrix();
    std::memcpy(Scripting::Required(out), &m, sizeof(m));
}

ScriptingObjectPtr Transform_get_parentInternal(ScriptingObjectPtr self)
{
    return WrapperOf(ScriptingObjectToNativeOrRaise<Transform>(self).GetParent());
}

// A null or destroyed parent means none.
void Transform_set_parentInternal(ScriptingObjectPtr self, ScriptingObjectPtr parent)
{
    // Keeping world values means the object stays where it is: at (0, 0, 0) under a new, unrotated
    // and unscaled parent at (5, 0, 0), its local position becomes (-5, 0, 0).
    Transform& transform = ScriptingObjectToNativeOrRaise<Transform>(self);
    transform.SetParent(Scripting::OptionalOf<Transform>(parent), Transform::kKeepWorldValues);
}

// The script's boolean comes as a 32-bit integer, and any non-zero value counts as true. With 0
// the local values stay, so an object with local position (0, 0, 0) moves to its new parent's
// position.
void Transform_SetParent(ScriptingObjectPtr self, ScriptingObjectPtr parent, int32_t worldPositionStays)
{
    Transform& transform = ScriptingObjectToNativeOrRaise<Transform>(self);
    transform.SetParent(Scripting::OptionalOf<Transform>(parent), worldPositionStays != 0 ? Transform::kKeepWorldValues : Transform::kKeepLocalValues);
}

ScriptingObjectPtr Transform_get_root(ScriptingObjectPtr self)
{
    return WrapperOf(ScriptingObjectToNativeOrRaise<Transform>(self).GetRoot());
}

int32_t Transform_get_childCount(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<Transform>(self).GetChildCount();
}

ScriptingObjectPtr Transform_GetChild(ScriptingObjectPtr self, int32_t index)
{
    Transform& transform = ScriptingObjectToNativeOrRaise<Transform>(self);
    // With three children, indexes 0 to 2 pass and -1 or 3 raise. The test must come first,
    // because GetChild returns a reference and so cannot answer with null for a missing child; the
    // code counts on the raise not returning.
    if (index < 0 || index >= transform.GetChildCount())
        Scripting::RaiseZizavException("Transform child out of bounds");
    return WrapperOf(&transform.GetChild(index));
}

ScriptingObjectPtr Transform_Find(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    Transform& transform = ScriptingObjectToNativeOrRaise<Transform>(self);
    // This string owns the characters that c_str() points to, so it has to outlive the Find call.
    const EngineString path = ScriptingStringToCoreString(Scripting::Required(name));
    return WrapperOf(transform.Find(path.c_str()));
}

// Axis and angle go on as they come: neither a unit conversion nor a normalising of the axis
// happens here.
void Transform_INTERNAL_CALL_RotateAroundInternal(ScriptingObjectPtr self, const void* axis, float angle)
{
    Transform& transform = ScriptingObjectToNativeOrRaise<Transform>(self);
    transform.RotateAroundInternal(VectorFrom(axis), angle);
}

void Transform_INTERNAL_CALL_TransformDirection(ScriptingObjectPtr self, const void* direction, void* out)
{
    Transform& transform = ScriptingObjectToNativeOrRaise<Transform>(self);
    // The input is copied before out is written, so both pointers may name the same vector. This
    // holds for the three calls below as well.
    VectorTo(out, transform.TransformDirection(VectorFrom(direction)));
}

void Transform_INTERNAL_CALL_InverseTransformDirection(ScriptingObjectPtr self, const void* direction, void* out)
{
    Transform& transform = ScriptingObjectToNativeOrRaise<Transform>(self);
    VectorTo(out, transform.InverseTransformDirection(VectorFrom(direction)));
}

// Points take scale and position along, directions do not: with a position of (10, 0, 0), a scale
// of 2 and no rotation, the point (1, 0, 0) gives (12, 0, 0) and the direction (1, 0, 0) stays
// itself.
void Transform_INTERNAL_CALL_TransformPoint(ScriptingObjectPtr self, const void* point, void* out)
{
    Transform& transform = ScriptingObjectToNativeOrRaise<Transform>(self);
    VectorTo(out, transform.TransformPoint(VectorFrom(point)));
}

void Transform_INTERNAL_CALL_InverseTransformPoint(ScriptingObjectPtr self, const void* point, void* out)
{
    Transform& transform = ScriptingObjectToNativeOrRaise<Transform>(self);
    VectorTo(out, transform.InverseTransformPoint(VectorFrom(point)));
}

void Transform_SetAsFirstSibling(ScriptingObjectPtr self)
{
    ScriptingObjectToNativeOrRaise<Transform>(self).SetAsFirstSibling();
}

void Transform_SetAsLastSibling(ScriptingObjectPtr self)
{
    ScriptingObjectToNativeOrRaise<Transform>(self).SetAsLastSibling();
}

// Here the parent goes through the raising lookup, as the receiver does, where SetParent accepts a
// missing one. The result is 1 or 0, the integer form of a script boolean.
int32_t Transform_IsChildOf(ScriptingObjectPtr self, ScriptingObjectPtr parent)
{
    Transform& transform = ScriptingObjectToNativeOrRaise<Transform>(self);
    return transform.IsChildOf(&ScriptingObjectToNativeOrRaise<Transform>(parent)) ? 1 : 0;
}
}

// Each C++ function carries the script type and method name, with an underscore in place of the
// two colons. The names are plain strings, so a renamed script method has to be renamed here too.
// The casts drop the signatures: the compiler will not notice when a function's parameters differ
// from its script declaration.
void RegisterTransformInternalCalls()
{
    scripting_add_internal_call("ZizavEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad", reinterpret_cast<const void*>(&Quaternion_INTERNAL_CALL_Internal_FromEulerRad));
    scripting_add_internal_call("ZizavEngine.Quaternion::INTERNAL_CALL_Inverse", reinterpret_cast<const void*>(&Quaternion_INTERNAL_CALL_Inverse));
    scripting_add_internal_call("ZizavEngine.Transform::INTERNAL_get_rotation", reinterpret_cast<const void*>(&Transform_INTERNAL_get_rotation));
    scripting_add_internal_call("ZizavEngine.Transform::INTERNAL_set_rotation", reinterpret_cast<const void*>(&Transform_INTERNAL_set_rotation));
    scripting_add_internal_call("ZizavEngine.Transform::INTERNAL_get_localRotation", reinterpret_cast<const void*>(&Transform_INTERNAL_get_localRotation));
    scripting_add_internal_call("ZizavEngine.Transform::INTERNAL_set_localRotation", reinterpret_cast<const void*>(&Transform_INTERNAL_set_localRotation));
    // The entries with the INTERNAL_ prefix pass structs by pointer; those without it take and
    // return plain integers and object references.
    scripting_add_internal_call("ZizavEngine.Transform::INTERNAL_get_position", reinterpret_cast<const void*>(&Transform_INTERNAL_get_position));
    scripting_add_internal_call("ZizavEngine.Transform::INTERNAL_set_position", reinterpret_cast<const void*>(&Transform_INTERNAL_set_position));
    scripting_add_internal_call("ZizavEngine.Transform::INTERNAL_get_localPosition", reinterpret_cast<const void*>(&Transform_INTERNAL_get_localPosition));
    scripting_add_internal_call("ZizavEngine.Transform::INTERNAL_set_localPosition", reinterpret_cast<const void*>(&Transform_INTERNAL_set_localPosition));
    scripting_add_internal_call("ZizavEngine.Transform::INTERNAL_get_localToWorldMatrix", reinterpret_cast<const void*>(&Transform_INTERNAL_get_localToWorldMatrix));
    scripting_add_internal_call("ZizavEngine.Transform::INTERNAL_get_worldToLocalMatrix", reinterpret_cast<const void*>(&Transform_INTERNAL_get_worldToLocalMatrix));
    scripting_add_internal_call("ZizavEngine.Transform::get_parentInternal", reinterpret_cast<const void*>(&Transform_get_parentInternal));
    scripting_add_internal_call("ZizavEngine.Transform::set_parentInternal", reinterpret_cast<const void*>(&Transform_set_parentInternal));
    scripting_add_internal_call("ZizavEngine.Transform::SetParent", reinterpret_cast<const void*>(&Transform_SetParent));
    scripting_add_internal_call("ZizavEngine.Transform::get_root", reinterpret_cast<const void*>(&Transform_get_root));
    scripting_add_internal_call("ZizavEngine.Transform::get_childCount", reinterpret_cast<const void*>(&Transform_get_childCount));
    scripting_add_internal_call("ZizavEngine.Transform::GetChild", reinterpret_cast<const void*>(&Transform_GetChild));
    scripting_add_internal_call("ZizavEngine.Transform::Find", reinterpret_cast<const void*>(&Transform_Find));
    scripting_add_internal_call("ZizavEngine.Transform::IsChildOf", reinterpret_cast<const void*>(&Transform_IsChildOf));
    scripting_add_internal_call("ZizavEngine.Transform::INTERNAL_CALL_RotateAroundInternal", reinterpret_cast<const void*>(&Transform_INTERNAL_CALL_RotateAroundInternal));
    scripting_add_internal_call("ZizavEngine.Transform::INTERNAL_CALL_TransformDirection", reinterpret_cast<const void*>(&Transform_INTERNAL_CALL_TransformDirection));
    scripting_add_internal_call("ZizavEngine.Transform::INTERNAL_CALL_InverseTransformDirection", reinterpret_cast<const void*>(&Transform_INTERNAL_CALL_InverseTransformDirection));
    scripting_add_internal_call("ZizavEngine.Transform::INTERNAL_CALL_TransformPoint", reinterpret_cast<const void*>(&Transform_INTERNAL_CALL_TransformPoint));
    scripting_add_internal_call("ZizavEngine.Transform::INTERNAL_CALL_InverseTransformPoint", reinterpret_cast<const void*>(&Transform_INTERNAL_CALL_InverseTransformPoint));
    scripting_add_internal_call("ZizavEngine.Transform::SetAsFirstSibling", reinterpret_cast<const void*>(&Transform_SetAsFirstSibling));
    scripting_add_internal_call("ZizavEngine.Transform::SetAsLastSibling", reinterpret_cast<const void*>(&Transform_SetAsLastSibling));
}
