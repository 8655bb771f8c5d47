/*
 * Reads and writes entries of a packed transform storage; world values are computed on each call
 * by walking parent indices, nothing is cached. Local-to-world results climb from the entry to the
 * root, whose parent index is -1, while points, directions and rotations going the other way run
 * from the root down. Setters store the value, gather change bits for the entry and its
 * descendants, then put them into the storage's masks in one pass. Plain setters also queue the
 * storage for dispatch; the WithMarks and NoQueue forms leave that to the caller. A TransformRef
 * must name a live entry, since its storage is dereferenced unchecked.
 */
#include "Runtime/Transform/TransformAccess.h"

#include "Runtime/Math/TransformScaleType.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Utilities/TempArray.h"

#include <cmath>

namespace
{
// Scale sizes below this count as zero when a scale is inverted.
constexpr float kTinyScale = 1e-9f;

// Yields -1 or 1 and never 0, so a zero scale axis cannot wipe out a rotation or direction
// multiplied by the result. The sign bit decides, so -0.0 gives -1.
Vector3f SignOf(const Vector3f& s)
{
    return Vector3f(std::signbit(s.x) ? -1.0f : 1.0f, std::signbit(s.y) ? -1.0f : 1.0f, std::signbit(s.z) ? -1.0f : 1.0f);
}

// Computes S * q * S for a diagonal matrix S of signs. With s = (-1, 1, 1) the x part stays and y
// and z flip: turns about the mirrored axis keep their sense, the others reverse. Signs square to
// 1, so applying it twice restores q.
Quaternionf Mirror(const Quaternionf& q, const Vector3f& s)
{
    return Quaternionf(q.x * s.y * s.z, q.y * s.x * s.z, q.z * s.x * s.y, q.w);
}

// A flattened axis gives 0 instead of infinity, so inverse transforms through a zero scale stay
// finite and collapse that axis to 0.
float SafeReciprocal(float value)
{
    return std::fabs(value) < kTinyScale ? 0.0f : 1.0f / value;
}

Vector3f SafeReciprocal(const Vector3f& v)
{
    return Vector3f(SafeReciprocal(v.x), SafeReciprocal(v.y), SafeReciprocal(v.z));
}

// The entries from the root down to the given one (inclusive).
class PathFromRoot
{
public:
    // Parent links lead upwards only, so the path is measured first and then filled from its back
    // end. An index of -1 gives an empty path.
    PathFromRoot(const TransformHierarchy& hierarchy, int index)
        : m_Indices(Depth(hierarchy, index))
    {
        int position = static_cast<int>(m_Indices.size());
        for (int i = index; i != -1; i = hierarchy.parentIndex[i])
            m_Indices[--position] = i;
    }
    size_t size() const { return m_Indices.size(); }
    int operator[](size_t i) { return m_Indices[i]; }

private:
    static size_t Depth(const TransformHierarchy& hierarchy, int index)
    {
        size_t depth = 0;
        for (int i = index; i != -1; i = hierarchy.parentIndex[i])
            ++depth;
        return depth;
    }
    TempArray<int> m_Indices;
};

// Inverts T * R * S as S^-1 * R^-1 * T^-1. The conjugate equals the inverse rotation because
// stored rotations are normalized.
Matrix4x4f InverseTRS(const TransformTRS& trs)
{
    Matrix4x4f rotation;
    QuaternionToMatrix(Conjugate(trs.q), rotation);
    Matrix4x4f scale;
    scale.SetScale(SafeReciprocal(trs.s));
    Matrix4x4f translation;
    translation.SetTranslate(-trs.t);
    return scale * rotation * translation;
}

Matrix3x3f RotationScale(const TransformTRS& trs)
{
    Matrix3x3f m;
    QuaternionToMatrix(trs.q, m);
    m.Scale(trs.s);
    return m;
}

// The 3x3 product of R_j * S_j from the root down to the entry.
Matrix3x3f ChainRotationScale(const TransformHierarchy& hierarchy, int index)
{
    Matrix3x3f m = RotationScale(hierarchy.localTRS[index]);
    // Each ancestor is multiplied on the left, so the child's matrix applies first. Positions play
    // no part here.
    for (int j = hierarchy.parentIndex[index]; j != -1; j = hierarchy.parentIndex[j])
    {
        Matrix3x3f above = RotationScale(hierarchy.localTRS[j]);
        above *= m;
        m = above;
    }
    return m;
}

// The world rotation q expressed in the space of the entry's children.
Quaternionf WorldToChildRotation(const TransformHierarchy& hierarchy, int parent, const Quaternionf& world)
{
    PathFromRoot path(hierarchy, parent);
    Quaternionf q = world;
    for (size_t k = 0; k < path.size(); ++k)
    {
        const TransformTRS& trs = hierarchy.localTRS[path[k]];
        // Undoes one step of GetRotation, which computes trs.q * Mirror(child, signs). The
        // conjugate removes the entry's rotation first, then the second mirroring cancels the
        // first.
        q = Mirror(Conjugate(trs.q) * q, SignOf(trs.s));
    }
    return q;
}

// Peels off the root first, because its values are the ones given in world space. Example without
// rotation: root at x = 10 with scale 2, child at x = 1 with scale 1; world x = 14 becomes (14 -
// 10) / 2 = 2, then 2 - 1 = 1.
Vector3f InverseTransformPointAt(const TransformHierarchy& hierarchy, int index, const Vector3f& point)
{
    PathFromRoot path(hierarchy, index);
    Vector3f p = point;
    for (size_t k = 0; k < path.size(); ++k)
    {
        const TransformTRS& trs = hierarchy.localTRS[path[k]];
        p = Scale(SafeReciprocal(trs.s), RotateVectorByQuat(Conjugate(trs.q), p - trs.t));
    }
    return p;
}

bool WritePosition(TransformRef ref, const Vector3f& position)
{
    Vector3f& t = ref.hierarchy->localTRS[ref.index].t;
    const bool changed = t != position;
    t = position;
    return changed;
}

// Compares after normalizing, since the stored value is normalized too: passing the same rotation
// at another length need not count as a change.
bool WriteRotation(TransformRef ref, const Quaternionf& rotation)
{
    Quaternionf& q = ref.hierarchy->localTRS[ref.index].q;
    const Quaternionf normalized = NormalizeRotationForStorage(rotation);
    const bool changed = q != normalized;
    q = normalized;
    return changed;
}

bool WriteScale(TransformRef ref, const Vector3f& scale)
{
    Vector3f& s = ref.hierarchy->localTRS[ref.index].s;
    const bool changed = s != scale;
    s = scale;
    // scaleType is derived from the scale and read by GetWorldScaleType, so both must change
    // together.
    if (changed)
        ref.hierarchy->scaleType[ref.index] = ComputeScaleType(scale);
    return changed;
}

// Change bits gathered over one or more writes, kept apart for the entry itself and for everything
// below it.
struct Marks
{
    uint64_t self = 0;
    uint64_t descendants = 0;
};

// Moving an entry moves its descendants in the world but neither turns nor scales them, so they
// get position bits alone. The selfKindMask bits go to the written entry and are not passed down.
void AddPositionMarks(const TransformHierarchy& h, Marks& marks)
{
    marks.self |= h.selfKindMask | h.positionKindMask;
    marks.descendants |= h.positionKindMask;
}

// Turning an entry swings its descendants around it, so their world positions change along with
// their rotations.
void AddRotationMarks(const TransformHierarchy& h, Marks& marks)
{
    marks.self |= h.selfKindMask | h.rotationKindMask;
    marks.descendants |= h.positionKindMask | h.rotationKindMask;
}

// Descendants get rotation bits as well, because a change of sign in an ancestor's scale mirrors
// their world rotation.
void AddScaleMarks(const TransformHierarchy& h, Marks& marks)
{
    marks.self |= h.selfKindMask | h.scaleKindMask;
    marks.descendants |= h.positionKindMask | h.rotationKindMask | h.scaleKindMask;
}

// With no gathered bits the extra bits are dropped too, so an unchanged write leaves the masks
// alone.
void Apply(TransformRef ref, const Marks& marks, uint64_t extra)
{
    if (marks.self == 0 && marks.descendants == 0)
        return;
    MarkTransformChanged(*ref.hierarchy, ref.index, marks.self | extra, marks.descendants | extra);
}

// Expects a unit axis and an angle in radians; the half angle is what the quaternion form needs.
Quaternionf AxisAngleRotation(const Vector3f& axis, float angle)
{
    const float half = angle * 0.5f;
    const float s = std::sin(half);
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(half));
}
}

Quaternionf NormalizeRotationForStorage(const Quaternionf& q)
{
    const float lengthSquared = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    // The negated comparison also catches NaN, which fails every comparison. Such input and
    // near-zero quaternions become the identity.
    if (!(lengthSquared > 1e-30f))
        return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    float r = 1.0f / std::sqrt(lengthSquared);
    // Two Newton steps sharpen the reciprocal square root. An exact r is left as it is: for q =
    // (0, 0, 0, 2) the squared length is 4 and r = 0.5, and the factor is 1.5 - 0.5 * 4 * 0.25 =
    // 1.
    r = r * (1.5f - 0.5f * lengthSquared * r * r);
    r = r * (1.5f - 0.5f * lengthSquared * r * r);
    return Quaternionf(q.x * r, q.y * r, q.z * r, q.w * r);
}

// Sets bits without queueing the storage. Each entry takes just the bits in its own interestMask,
// and combinedChangedMask collects whatever was really set.
void MarkTransformChanged(TransformHierarchy& h, int index, uint64_t selfBits, uint64_t descendantBits)
{
    uint64_t combined = 0;
    const uint64_t own = h.interestMask[index] & selfBits;
    h.changedMask[index] |= own;
    combined |= own;
    // subtreeSize counts the entry itself. The walk relies on nextIndex listing all descendants
    // directly after their ancestor: a size of 3 means the next two entries are the subtree.
    const uint32_t descendants = h.subtreeSize[index] - 1;
    int entry = index;
    for (uint32_t n = 0; n < descendants; ++n)
    {
        entry = h.nextIndex[entry];
        const uint64_t bits = h.interestMask[entry] & descendantBits;
        h.changedMask[entry] |= bits;
        combined |= bits;
    }
    h.combinedChangedMask |= combined;
}

void QueueTransformHierarchy(TransformHierarchy& hierarchy)
{
    GetTransformChangeDispatch().QueueHierarchy(hierarchy);
}

Vector3f GetLocalPosition(TransformRef ref)
{
    return ref.hierarchy->localTRS[ref.index].t;
}

Quaternionf GetLocalRotation(TransformRef ref)
{
    return ref.hierarchy->localTRS[ref.index].q;
}

Vector3f GetLocalScale(TransformRef ref)
{
    return ref.hierarchy->localTRS[ref.index].s;
}

Vector3f GetPosition(TransformRef ref)
{
    const TransformHierarchy& h = *ref.hierarchy;
    // The entry's own rotation and scale do not affect its position, so the climb starts from its
    // translation. Example: local (1, 0, 0) under a parent with scale 2, a quarter turn about z
    // and position (0, 5, 0) goes to (2, 0, 0), (0, 2, 0), then (0, 7, 0).
    Vector3f v = h.localTRS[ref.index].t;
    for (int j = h.parentIndex[ref.index]; j != -1; j = h.parentIndex[j])
    {
        const TransformTRS& trs = h.localTRS[j];
        v = trs.t + RotateVectorByQuat(trs.q, Scale(trs.s, v));
    }
    return v;
}

Quaternionf GetRotation(TransformRef ref)
{
    const TransformHierarchy& h = *ref.hierarchy;
    Quaternionf q = h.localTRS[ref.index].q;
    for (int j = h.parentIndex[ref.index]; j != -1; j = h.parentIndex[j])
    {
        const TransformTRS& trs = h.localTRS[j];
        // A negative ancestor scale cannot be held in a quaternion, so its signs are folded into
        // the child's rotation by mirroring. Scale sizes are ignored.
        q = trs.q * Mirror(q, SignOf(trs.s));
    }
    return q;
}

// Gives the results of GetPosition and GetRotation with a single climb; the steps must stay the
// same as theirs.
void GetPositionAndRotation(TransformRef ref, Vector3f& position, Quaternionf& rotation)
{
    const TransformHierarchy& h = *ref.hierarchy;
    Vector3f v = h.localTRS[ref.index].t;
    Quaternionf q = h.localTRS[ref.index].q;
    for (int j = h.parentIndex[ref.index]; j != -1; j = h.parentIndex[j])
    {
        const TransformTRS& trs = h.localTRS[j];
        v = trs.t + RotateVectorByQuat(trs.q, Scale(trs.s, v));
        q = trs.q * Mirror(q, SignOf(trs.s));
    }
    position = v;
    rotation = q;
}

// Multiplies full matrices, so shear from non-uniform scales above rotated children is kept, which
// a position, rotation and scale triple could not hold.
Matrix4x4f GetLocalToWorldMatrix(TransformRef ref)
{
    const TransformHierarchy& h = *ref.hierarchy;
    Matrix4x4f m;
    const TransformTRS& own = h.localTRS[ref.index];
    m.SetTRS(own.t, own.q, own.s);
    for (int j = h.parentIndex[ref.index]; j != -1; j = h.parentIndex[j])
    {
        const TransformTRS& trs = h.localTRS[j];
        Matrix4x4f parent;
        parent.SetTRS(trs.t, trs.q, trs.s);
        m = parent * m;
    }
    return m;
}

Matrix4x4f GetWorldToLocalMatrix(TransformRef ref)
{
    const TransformHierarchy& h = *ref.hierarchy;
    Matrix4x4f m = InverseTRS(h.localTRS[ref.index]);
    // The inverse of parent * child is child^-1 * parent^-1, so ancestors go on the right and the
    // climb needs no path array.
    for (int j = h.parentIndex[ref.index]; j != -1; j = h.parentIndex[j])
        m = m * InverseTRS(h.localTRS[j]);
    return m;
}

Matrix4x4f GetLocalToWorldMatrixNoScale(TransformRef ref)
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(ref, position, rotation);
    Matrix4x4f m;
    m.SetTR(position, rotation);
    return m;
}

Matrix4x4f GetWorldToLocalMatrixNoScale(TransformRef ref)
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(ref, position, rotation);
    Matrix4x4f m;
    m.SetTRInverse(position, rotation);
    return m;
}

Matrix4x4f GetWorldToLocalUnscaledMatrix(TransformRef ref)
{
    // The inverse of position * rotation * sign(scale): the size goes, a mirroring axis stays.
    const Vector3f scale = GetWorldScaleLossy(ref);
    // A matrix of signs is its own inverse, so it can stand on the left as it is. Here a zero of
    // either sign counts as positive, unlike in SignOf.
    Matrix4x4f signs;
    signs.SetScale(Vector3f(scale.x < 0.0f ? -1.0f : 1.0f, scale.y < 0.0f ? -1.0f : 1.0f, scale.z < 0.0f ? -1.0f : 1.0f));
    return signs * GetWorldToLocalMatrixNoScale(ref);
}

// Removes the world rotation from the chained rotation and scale. Off-diagonal terms remain when a
// rotated entry sits below a non-uniform scale.
Matrix3x3f GetWorldScale(TransformRef ref)
{
    Matrix3x3f inverseRotation;
    QuaternionToMatrix(Conjugate(GetRotation(ref)), inverseRotation);
    inverseRotation *= ChainRotationScale(*ref.hierarchy, ref.index);
    return inverseRotation;
}

// Keeps the diagonal and drops any shear. For unrotated entries it is exact: parent scale 2 and
// child scale (1, 3, 1) give (2, 6, 2).
Vector3f GetWorldScaleLossy(TransformRef ref)
{
    const Matrix3x3f m = GetWorldScale(ref);
    return Vector3f(m.Get(0, 0), m.Get(1, 1), m.Get(2, 2));
}

Vector3f TransformPoint(TransformRef ref, const Vector3f& point)
{
    return GetLocalToWorldMatrix(ref).MultiplyPoint3(point);
}

Vector3f InverseTransformPoint(TransformRef ref, const Vector3f& point)
{
    return InverseTransformPointAt(*ref.hierarchy, ref.index, point);
}

Vector3f TransformDirection(TransformRef ref, const Vector3f& direction)
{
    const TransformHierarchy& h = *ref.hierarchy;
    Vector3f d = RotateVectorByQuat(h.localTRS[ref.index].q, direction);
    for (int j = h.parentIndex[ref.index]; j != -1; j = h.parentIndex[j])
    {
        const TransformTRS& trs = h.localTRS[j];
        // Ancestors contribute their scale signs but not their sizes, so the direction keeps its
        // length.
        d = RotateVectorByQuat(trs.q, Scale(SignOf(trs.s), d));
    }
    return d;
}

Vector3f InverseTransformDirection(TransformRef ref, const Vector3f& direction)
{
    PathFromRoot path(*ref.hierarchy, ref.index);
    Vector3f d = direction;
    for (size_t k = 0; k < path.size(); ++k)
    {
        const TransformTRS& trs = ref.hierarchy->localTRS[path[k]];
        d = Scale(SignOf(trs.s), RotateVectorByQuat(Conjugate(trs.q), d));
    }
    return d;
}

uint32_t GetWorldScaleType(TransformRef ref)
{
    const TransformHierarchy& h = *ref.hierarchy;
    uint32_t a = h.scaleType[ref.index];
    for (int j = h.parentIndex[ref.index]; j != -1; j = h.parentIndex[j])
    {
        const uint32_t b = h.scaleType[j];
        // Flags are joined with OR, except the odd-negative one, which uses XOR: two mirroring
        // entries in the chain cancel out, three mirror again.
        a = ((a | b) & ~kOddNegativeScaleTransform) | ((a ^ b) & kOddNegativeScaleTransform);
    }
    // One non-uniform entry makes the whole chain non-uniform, so the uniform flag must not
    // survive beside it.
    if ((a & kNonUniformScaleTransform) != 0)
        a &= ~kUniformScaleTransform;
    return a;
}

// Does not queue the storage. The extra bits go to the entry and its descendants, still filtered
// by interest, and only along with a change.
void SetLocalPositionWithMarks(TransformRef ref, const Vector3f& position, uint64_t extraMarks)
{
    Marks marks;
    if (WritePosition(ref, position))
        AddPositionMarks(*ref.hierarchy, marks);
    Apply(ref, marks, extraMarks);
}

void SetLocalRotationWithMarks(TransformRef ref, const Quaternionf& rotation, uint64_t extraMarks)
{
    Marks marks;
    if (WriteRotation(ref, rotation))
        AddRotationMarks(*ref.hierarchy, marks);
    Apply(ref, marks, extraMarks);
}

void SetLocalScaleWithMarks(TransformRef ref, const Vector3f& scale, uint64_t extraMarks)
{
    Marks marks;
    if (WriteScale(ref, scale))
        AddScaleMarks(*ref.hierarchy, marks);
    Apply(ref, marks, extraMarks);
}

// A null pointer leaves that part untouched. All parts share one marking pass, and the result
// tells whether any change bits were gathered, so a caller can decide about queueing.
bool SetLocalValuesWithMarks(TransformRef ref, const Vector3f* position, const Quaternionf* rotation, const Vector3f* scale, uint64_t extraMarks)
{
    Marks marks;
    if (position != nullptr && WritePosition(ref, *position))
        AddPositionMarks(*ref.hierarchy, marks);
    if (rotation != nullptr && WriteRotation(ref, *rotation))
        AddRotationMarks(*ref.hierarchy, marks);
    if (scale != nullptr && WriteScale(ref, *scale))
        AddScaleMarks(*ref.hierarchy, marks);
    Apply(ref, marks, extraMarks);
    return marks.self != 0 || marks.descendants != 0;
}

void SetLocalPosition(TransformRef ref, const Vector3f& position)
{
    Marks marks;
    if (!WritePosition(ref, position))
        return;
    AddPositionMarks(*ref.hierarchy, marks);
    Apply(ref, marks, 0);
    QueueTransformHierarchy(*ref.hierarchy);
}

// Withholds the given bits from the entry and its whole subtree. The storage is still queued when
// the position changed, even if no bit is left to mark.
void SetLocalPositionExcept(TransformRef ref, const Vector3f& position, uint64_t unmarkedSystems)
{
    Marks marks;
    if (!WritePosition(ref, position))
        return;
    AddPositionMarks(*ref.hierarchy, marks);
    marks.self &= ~unmarkedSystems;
    marks.descendants &= ~unmarkedSystems;
    Apply(ref, marks, 0);
    QueueTransformHierarchy(*ref.hierarchy);
}

void SetLocalRotation(TransformRef ref, const Quaternionf& rotation)
{
    Marks marks;
    if (!WriteRotation(ref, rotation))
        return;
    AddRotationMarks(*ref.hierarchy, marks);
    Apply(ref, marks, 0);
    QueueTransformHierarchy(*ref.hierarchy);
}

void SetLocalScale(TransformRef ref, const Vector3f& scale)
{
    Marks marks;
    if (!WriteScale(ref, scale))
        return;
    AddScaleMarks(*ref.hierarchy, marks);
    Apply(ref, marks, 0);
    QueueTransformHierarchy(*ref.hierarchy);
}

// Gathers the bits of all three writes first, so the subtree is walked once at most and the
// storage queued once. Equal values cause neither.
void SetLocalPositionRotationAndScale(TransformRef ref, const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    Marks marks;
    if (WritePosition(ref, position))
        AddPositionMarks(*ref.hierarchy, marks);
    if (WriteRotation(ref, rotation))
        AddRotationMarks(*ref.hierarchy, marks);
    if (WriteScale(ref, scale))
        AddScaleMarks(*ref.hierarchy, marks);
    if (marks.self == 0 && marks.descendants == 0)
        return;
    Apply(ref, marks, 0);
    QueueTransformHierarchy(*ref.hierarchy);
}

namespace
{
// A root's local space is world space, so its value passes through. Otherwise the conversion stops
// at the parent, since the entry's own values are what is being set.
Vector3f WorldToLocalPosition(TransformRef ref, const Vector3f& position)
{
    const int parent = ref.hierarchy->parentIndex[ref.index];
    return parent == -1 ? position : InverseTransformPointAt(*ref.hierarchy, parent, position);
}

Quaternionf WorldToLocalRotation(TransformRef ref, const Quaternionf& rotation)
{
    const int parent = ref.hierarchy->parentIndex[ref.index];
    return parent == -1 ? rotation : WorldToChildRotation(*ref.hierarchy, parent, rotation);
}
}

void SetPositionNoQueue(TransformRef ref, const Vector3f& position)
{
    SetLocalPositionWithMarks(ref, WorldToLocalPosition(ref, position), 0);
}

void SetRotationNoQueue(TransformRef ref, const Quaternionf& rotation)
{
    SetLocalRotationWithMarks(ref, WorldToLocalRotation(ref, rotation), 0);
}

// Where an ancestor's scale is zero along an axis, the point cannot be reached and the local value
// comes from a zeroed coordinate.
void SetPosition(TransformRef ref, const Vector3f& position)
{
    SetLocalPosition(ref, WorldToLocalPosition(ref, position));
}

void SetRotation(TransformRef ref, const Quaternionf& rotation)
{
    SetLocalRotation(ref, WorldToLocalRotation(ref, rotation));
}

// Both conversions read ancestors alone, so writing the position first does not disturb the
// rotation.
void SetPositionAndRotation(TransformRef ref, const Vector3f& position, const Quaternionf& rotation)
{
    Marks marks;
    if (WritePosition(ref, WorldToLocalPosition(ref, position)))
        AddPositionMarks(*ref.hierarchy, marks);
    if (WriteRotation(ref, WorldToLocalRotation(ref, rotation)))
        AddRotationMarks(*ref.hierarchy, marks);
    if (marks.self == 0 && marks.descendants == 0)
        return;
    Apply(ref, marks, 0);
    QueueTransformHierarchy(*ref.hierarchy);
}

// Turns about a world-space axis through the entry's own position, which stays put. The axis may
// have any length, but a near-zero or NaN one does nothing.
void RotateAroundInternal(TransformRef ref, const Vector3f& axis, float angle)
{
    const float lengthSquared = SqrMagnitude(axis);
    if (!(lengthSquared > 1e-30f))
        return;
    const Vector3f unitAxis = axis / std::sqrt(lengthSquared);
    // The new turn stands on the left, which makes the axis a world one; on the right it would be
    // local.
    SetRotation(ref, AxisAngleRotation(unitAxis, angle) * GetRotation(ref));
}

void SetWorldPositionRotationAndScale(TransformRef ref, const Vector3f& position, const Quaternionf& rotation, const Matrix3x3f& worldScale)
{
    TransformHierarchy& h = *ref.hierarchy;
    Marks marks;
    if (WritePosition(ref, WorldToLocalPosition(ref, position)))
        AddPositionMarks(h, marks);
    // The rotation must be written before the scale is worked out, because the stored local
    // rotation is read back below.
    if (WriteRotation(ref, WorldToLocalRotation(ref, rotation)))
        AddRotationMarks(h, marks);

    // local scale = diag(R_local^-1 * P^-1 * R(rotation) * W)
    Matrix3x3f m;
    QuaternionToMatrix(rotation, m);
    m *= worldScale;
    const int parent = h.parentIndex[ref.index];
    if (parent != -1)
    {
        // P is the parent's chained rotation and scale. With no rotation, a parent scale of 2 and
        // a wanted world scale of 6, the local scale comes out as 6 / 2 = 3.
        Matrix3x3f parentInverse = ChainRotationScale(h, parent);
        parentInverse.Invert();
        parentInverse *= m;
        m = parentInverse;
    }
    Matrix3x3f localInverse;
    QuaternionToMatrix(Conjugate(h.localTRS[ref.index].q), localInverse);
    localInverse *= m;
    // An entry holds three scale factors, so just the diagonal is stored and any remaining shear
    // is lost.
    if (WriteScale(ref, Vector3f(localInverse.Get(0, 0), localInverse.Get(1, 1), localInverse.Get(2, 2))))
        AddScaleMarks(h, marks);
    if (marks.self == 0 && marks.descendants == 0)
        return;
    Apply(ref, marks, 0);
    QueueTransformHierarchy(h);
}
