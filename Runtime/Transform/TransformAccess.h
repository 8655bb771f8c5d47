#pragma once

#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Transform/TransformHierarchy.h"

#include <cstdint>

// World-space queries and local and world setters on one storage entry. Nothing world-space is
// cached: each query walks the parent indices from the entry to the root. Setters write the
// entry, and only when a value changed mark the change kinds (self, position, rotation,
// scale) on the entry and its descendants, filtered by each entry's interest mask.

Vector3f GetLocalPosition(TransformRef ref);
Quaternionf GetLocalRotation(TransformRef ref);
Vector3f GetLocalScale(TransformRef ref);

Vector3f GetPosition(TransformRef ref);
Quaternionf GetRotation(TransformRef ref);
void GetPositionAndRotation(TransformRef ref, Vector3f& position, Quaternionf& rotation);
Matrix4x4f GetLocalToWorldMatrix(TransformRef ref);
Matrix4x4f GetWorldToLocalMatrix(TransformRef ref);
Matrix4x4f GetLocalToWorldMatrixNoScale(TransformRef ref);
Matrix4x4f GetWorldToLocalMatrixNoScale(TransformRef ref);
Matrix4x4f GetWorldToLocalUnscaledMatrix(TransformRef ref);
Matrix3x3f GetWorldScale(TransformRef ref);
Vector3f GetWorldScaleLossy(TransformRef ref);
Vector3f TransformPoint(TransformRef ref, const Vector3f& point);
Vector3f InverseTransformPoint(TransformRef ref, const Vector3f& point);
Vector3f TransformDirection(TransformRef ref, const Vector3f& direction);
Vector3f InverseTransformDirection(TransformRef ref, const Vector3f& direction);
uint32_t GetWorldScaleType(TransformRef ref);

// The setters queue the storage with the change dispatch when something changed.
void SetLocalPosition(TransformRef ref, const Vector3f& position);
void SetLocalRotation(TransformRef ref, const Quaternionf& rotation);
void SetLocalScale(TransformRef ref, const Vector3f& scale);
void SetLocalPositionRotationAndScale(TransformRef ref, const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
// As the plain setters with extraMarks added to the marks of the entry and its descendants;
// they do not queue the storage.
void SetLocalPositionWithMarks(TransformRef ref, const Vector3f& position, uint64_t extraMarks);
void SetLocalRotationWithMarks(TransformRef ref, const Quaternionf& rotation, uint64_t extraMarks);
void SetLocalScaleWithMarks(TransformRef ref, const Vector3f& scale, uint64_t extraMarks);
// Writes whichever of the three is given and marks the entry and its descendants once with
// what changed, extraMarks added; does not queue the storage. True when something was marked.
bool SetLocalValuesWithMarks(TransformRef ref, const Vector3f* position, const Quaternionf* rotation, const Vector3f* scale, uint64_t extraMarks);
// Writes the position without marking the given systems (the others as SetLocalPosition).
void SetLocalPositionExcept(TransformRef ref, const Vector3f& position, uint64_t unmarkedSystems);

void SetPosition(TransformRef ref, const Vector3f& position);
void SetRotation(TransformRef ref, const Quaternionf& rotation);
void SetPositionAndRotation(TransformRef ref, const Vector3f& position, const Quaternionf& rotation);
void SetPositionNoQueue(TransformRef ref, const Vector3f& position);
void SetRotationNoQueue(TransformRef ref, const Quaternionf& rotation);
void RotateAroundInternal(TransformRef ref, const Vector3f& axis, float angle);
void SetWorldPositionRotationAndScale(TransformRef ref, const Vector3f& position, const Quaternionf& rotation, const Matrix3x3f& worldScale);

// A unit quaternion, or the identity for a near-zero one.
Quaternionf NormalizeRotationForStorage(const Quaternionf& rotation);
// Marks the entry with selfBits and its descendants with descendantBits (each filtered by
// interest) and adds them to the storage's combined mask.
void MarkTransformChanged(TransformHierarchy& hierarchy, int index, uint64_t selfBits, uint64_t descendantBits);
void QueueTransformHierarchy(TransformHierarchy& hierarchy);
