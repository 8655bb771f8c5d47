#pragma once

#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"

// Conversions between rotation forms. Angles are radians. Euler rotation orders 0..5 compose the
// single-axis rotations as qz*qy*qx, qy*qz*qx, qx*qz*qy, qz*qx*qy, qy*qx*qz, qx*qy*qz; scripts use 4.
enum RotationOrder
{
    kOrderXYZ = 0,
    kOrderXZY = 1,
    kOrderYZX = 2,
    kOrderYXZ = 3,
    kOrderZXY = 4,
    kOrderZYX = 5,
    kRotationOrderCount = 6,
};

// An order outside 0..5 leaves q untouched. The result is not normalized.
void EulerToQuaternion(Quaternionf& q, const Vector3f& euler, int order);
// q is expected to be unit length; an order outside 0..5 leaves euler untouched.
void QuaternionToEuler(Vector3f& euler, const Quaternionf& q, int order);
void MatrixToQuaternion(const Matrix3x3f& m, Quaternionf& q);
void MatrixToQuaternion(const Matrix4x4f& m, Quaternionf& q);
// Ry(y) * Rx(x) * Rz(z), the order-4 composition.
void EulerToMatrix(const Vector3f& euler, Matrix3x3f& out);
void AxisAngleToMatrix(Matrix3x3f& out, const Vector3f& axis, float angle);

// False for a zero forward vector or forward parallel to up (both write the identity), and when
// the basis comes out non-orthonormal (out untouched).
bool LookRotationToMatrix(const Vector3f& forward, const Vector3f& up, Matrix3x3f& out);
// False without writing q when LookRotationToMatrix fails.
bool LookRotationToQuaternion(const Vector3f& forward, const Vector3f& up, Quaternionf& q);

// from and to are expected to be unit length.
void FromToRotation(Matrix3x3f& out, const Vector3f& from, const Vector3f& to);
// The identity when either vector is shorter than 0.00001.
void FromToQuaternionSafe(Quaternionf& q, const Vector3f& from, const Vector3f& to);

// t is not clamped; close rotations (|dot| >= 0.95) take normalized linear interpolation.
void QuaternionSlerp(Quaternionf& out, const Quaternionf& a, const Quaternionf& b, float t);
void Vector3Slerp(Vector3f& out, const Vector3f& from, const Vector3f& to, float t);

void OrthogonalizeAxes(Vector3f& a, Vector3f& b);
// A unit vector perpendicular to n.
void OrthoNormalVector(Vector3f& out, const Vector3f& n);
// Normalizes by the dominant component, ignoring components with |c| <= epsilon; a vector with no
// such component gives (0, 1, 0) and inverseLength 0.
void NormalizeRobust(Vector3f& out, const Vector3f& in, float& inverseLength, float epsilon);
