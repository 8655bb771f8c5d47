/*
 * Converts rotations between Euler angles, quaternions and matrices, builds them from directions,
 * and interpolates rotations and vectors. Direction-based functions first build a 3x3 matrix, and
 * their quaternion forms pass it to MatrixToQuaternion. Degenerate input such as short or parallel
 * vectors is sorted out before any division that depends on it. Results are written through
 * reference parameters, and no state is kept between calls.
 */
#include "Runtime/Math/Rotation.h"

#include <algorithm>
#include <cmath>

namespace
{
// Lengths below this count as having no usable direction.
constexpr float kSmall = 0.00001f;

// Rounding can push the sine slightly past 1, for example to 1.0000001, where asin would return
// NaN; the clamp turns that into a quarter turn.
float AsinDouble(float sign, float value)
{
    double v = std::clamp(static_cast<double>(value), -1.0, 1.0);
    return static_cast<float>(sign * std::asin(v));
}
}

void EulerToQuaternion(Quaternionf& q, const Vector3f& euler, int order)
{
    if (order < 0 || order >= kRotationOrderCount)
        return;
    // A quaternion holds the sine and cosine of half the angle: a turn of pi / 2 about y gives (0,
    // 0.7071, 0, 0.7071).
    float hx = euler.x * 0.5f, hy = euler.y * 0.5f, hz = euler.z * 0.5f;
    Quaternionf qx(std::sin(hx), 0.0f, 0.0f, std::cos(hx));
    Quaternionf qy(0.0f, std::sin(hy), 0.0f, std::cos(hy));
    Quaternionf qz(0.0f, 0.0f, std::sin(hz), std::cos(hz));
    // The right-hand factor acts first, so each order's name lists the axes in the sequence they
    // are applied.
    switch (order)
    {
    case kOrderXYZ: q = (qz * qy) * qx; break;
    case kOrderXZY: q = (qy * qz) * qx; break;
    case kOrderYZX: q = (qx * qz) * qy; break;
    case kOrderYXZ: q = (qz * qx) * qy; break;
    case kOrderZXY: q = (qy * qx) * qz; break;
    case kOrderZYX: q = (qx * qy) * qz; break;
    }
}

// Reads the angles from terms of the equivalent rotation matrix. In each order the middle axis
// comes from an arcsine and the outer two from arctangents. When the middle angle nears a quarter
// turn, the outer axes line up and only their combined turn is defined; the first-applied axis is
// then set to 0 and the last-applied one takes the whole turn.
void QuaternionToEuler(Vector3f& euler, const Quaternionf& q, int order)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    // s is half the sine of the middle angle, so 0.5 is a quarter turn. The limit switches
    // formulas within about 0.11 degrees of it, where both arctangent arguments approach zero.
    const float kLimit = 0.499999f;
    Vector3f e;
    switch (order)
    {
    case kOrderXYZ:
    {
        // Twice s is the matrix term equal to -sin(y), hence the sign of -1 below. Orders whose
        // term is +sin pass 1.
        float s = x * z - y * w;
        e.y = AsinDouble(-1.0f, 2.0f * s);
        if (std::fabs(s) < kLimit)
        {
            e.x = std::atan2(2.0f * (y * z + x * w), w * w + z * z - y * y - x * x);
            e.z = std::atan2(2.0f * (x * y + z * w), w * w + x * x - z * z - y * y);
        }
        else
        {
            // With x fixed at 0, both arguments carry the same positive factor, which atan2
            // cancels, leaving z.
            e.x = 0.0f;
            e.z = std::atan2((x * z - y * w) * (x * w - y * z) + (y * z + x * w) * (x * z + y * w),
                (y * z + x * w) * (x * w - y * z) - (x * z - y * w) * (x * z + y * w));
        }
        break;
    }
    case kOrderXZY:
    {
        float s = x * y + z * w;
        e.z = AsinDouble(1.0f, 2.0f * s);
        if (std::fabs(s) < kLimit)
        {
            e.x = std::atan2(2.0f * (x * w - y * z), w * w + y * y - z * z - x * x);
            e.y = std::atan2(2.0f * (y * w - x * z), w * w + x * x - z * z - y * y);
        }
        else
        {
            e.x = 0.0f;
            e.y = std::atan2((x * y + z * w) * (y * z + x * w) + (x * w - y * z) * (x * y - z * w),
                (x * w - y * z) * (y * z + x * w) - (x * y + z * w) * (x * y - z * w));
        }
        break;
    }
    case kOrderYZX:
    {
        float s = x * y - z * w;
        e.z = AsinDouble(-1.0f, 2.0f * s);
        if (std::fabs(s) < kLimit)
        {
            e.x = std::atan2(2.0f * (y * z + x * w), y * y - x * x - z * z + w * w);
            e.y = std::atan2(2.0f * (x * z + y * w), w * w + x * x - z * z - y * y);
        }
        else
        {
            e.y = 0.0f;
            e.x = std::atan2((x * y - z * w) * (y * w - x * z) + (x * z + y * w) * (x * y + z * w),
                (x * z + y * w) * (y * w - x * z) - (x * y - z * w) * (x * y + z * w));
        }
        break;
    }
    case kOrderYXZ:
    {
        float s = y * z + x * w;
        e.x = AsinDouble(1.0f, 2.0f * s);
        if (std::fabs(s) < kLimit)
        {
            e.y = std::atan2(2.0f * (y * w - x * z), w * w + z * z - y * y - x * x);
            e.z = std::atan2(2.0f * (z * w - x * y), w * w + y * y - z * z - x * x);
        }
        else
        {
            e.y = 0.0f;
            e.z = std::atan2((y * z + x * w) * (x * z + y * w) + (y * w - x * z) * (y * z - x * w),
                (y * w - x * z) * (x * z + y * w) - (y * z + x * w) * (y * z - x * w));
        }
        break;
    }
    case kOrderZXY:
    {
        // 2 * s is the entry EulerToMatrix writes at (1, 2), namely -sin(x).
        float s = y * z - x * w;
        e.x = AsinDouble(-1.0f, 2.0f * s);
        if (std::fabs(s) < kLimit)
        {
            e.y = std::atan2(2.0f * (x * z + y * w), w * w + z * z - x * x - y * y);
            e.z = std::atan2(2.0f * (x * y + z * w), w * w + y * y - z * z - x * x);
        }
        else
        {
            e.z = 0.0f;
            // At the quarter turn x * y + z * w vanishes, and the remaining products are
            // proportional to sin(y) and cos(y).
            e.y = std::atan2((x * y + z * w) * (y * z + x * w) + (x * w - y * z) * (x * y - z * w),
                (x * w - y * z) * (y * z + x * w) - (x * y + z * w) * (x * y - z * w));
        }
        break;
    }
    case kOrderZYX:
    {
        float s = x * z + y * w;
        e.y = AsinDouble(1.0f, 2.0f * s);
        if (std::fabs(s) < kLimit)
        {
            e.x = std::atan2(2.0f * (x * w - y * z), w * w + z * z - y * y - x * x);
            e.z = std::atan2(2.0f * (z * w - x * y), w * w + x * x - z * z - y * y);
        }
        else
        {
            e.z = 0.0f;
            e.x = std::atan2((x * z + y * w) * (x * y + z * w) + (z * w - x * y) * (x * z - y * w),
                (z * w - x * y) * (x * y + z * w) - (x * z + y * w) * (x * z - y * w));
        }
        break;
    }
    default:
        return;
    }
    // Written only after a known order has been handled, so the default branch leaves the caller's
    // value alone.
    euler = e;
}

void MatrixToQuaternion(const Matrix3x3f& m, Quaternionf& q)
{
    // For a rotation matrix the trace is 4w^2 - 1, so s below is 2|w|. The identity has trace 3,
    // giving s = 2, w = 1 and k = 0.25.
    float trace = m.Get(0, 0) + m.Get(1, 1) + m.Get(2, 2);
    if (trace > 0.0f)
    {
        float s = std::sqrt(trace + 1.0f);
        q.w = s * 0.5f;
        float k = 0.5f / s;
        q.x = (m.Get(2, 1) - m.Get(1, 2)) * k;
        q.y = (m.Get(0, 2) - m.Get(2, 0)) * k;
        q.z = (m.Get(1, 0) - m.Get(0, 1)) * k;
    }
    else
    {
        // w may be near zero here and is a poor divisor, so the largest diagonal entry picks the
        // component to solve first. A half turn about z has diagonal (-1, -1, 1): i = 2, s = 2, z
        // = 1, w = 0.
        static const int kNext[3] = {1, 2, 0};
        int i = 0;
        if (m.Get(1, 1) > m.Get(0, 0))
            i = 1;
        if (m.Get(2, 2) > m.Get(i, i))
            i = 2;
        // j and k follow i cyclically; swapping them would flip the sign of w.
        int j = kNext[i];
        int k = kNext[j];
        float s = std::sqrt(m.Get(i, i) - m.Get(j, j) - m.Get(k, k) + 1.0f);
        float* v = &q.x;
        v[i] = s * 0.5f;
        float f = 0.5f / s;
        q.w = (m.Get(k, j) - m.Get(j, k)) * f;
        v[j] = (m.Get(j, i) + m.Get(i, j)) * f;
        v[k] = (m.Get(k, i) + m.Get(i, k)) * f;
    }
    // Removes the length error left by rounding or by a matrix that is not quite orthonormal.
    q = Normalize(q);
}

void MatrixToQuaternion(const Matrix4x4f& m, Quaternionf& q)
{
    MatrixToQuaternion(Matrix3x3f(m), q);
}

// Gives the same rotation as EulerToQuaternion with kOrderZXY, so the two must change together.
void EulerToMatrix(const Vector3f& euler, Matrix3x3f& out)
{
    float cx = std::cos(euler.x), sx = std::sin(euler.x);
    float cy = std::cos(euler.y), sy = std::sin(euler.y);
    float cz = std::cos(euler.z), sz = std::sin(euler.z);
    out.Get(0, 0) = cz * cy + sy * sx * sz;
    out.Get(0, 1) = sy * sx * cz - cy * sz;
    out.Get(0, 2) = sy * cx;
    out.Get(1, 0) = sz * cx;
    out.Get(1, 1) = cz * cx;
    out.Get(1, 2) = -sx;
    out.Get(2, 0) = sz * sx * cy - sy * cz;
    out.Get(2, 1) = sy * sz + sx * cz * cy;
    out.Get(2, 2) = cy * cx;
}

// Rodrigues' formula; axis must be unit length or the result also scales. With axis z and a
// quarter turn, c = 0 and t = 1, so x maps to y.
void AxisAngleToMatrix(Matrix3x3f& out, const Vector3f& axis, float angle)
{
    float s = std::sin(angle), c = std::cos(angle), t = 1.0f - c;
    float x = axis.x, y = axis.y, z = axis.z;
    out.Get(0, 0) = c + t * x * x;
    out.Get(0, 1) = t * x * y - z * s;
    out.Get(0, 2) = t * x * z + y * s;
    out.Get(1, 0) = t * x * y + z * s;
    out.Get(1, 1) = c + t * y * y;
    out.Get(1, 2) = t * y * z - x * s;
    out.Get(2, 0) = t * x * z - y * s;
    out.Get(2, 1) = t * y * z + x * s;
    out.Get(2, 2) = c + t * z * z;
}

bool LookRotationToMatrix(const Vector3f& forward, const Vector3f& up, Matrix3x3f& out)
{
    float len = Magnitude(forward);
    if (len < kSmall)
    {
        out.SetIdentity();
        return false;
    }
    Vector3f z = forward / len;
    // up need not be normalized or perpendicular to forward; it only fixes the roll. The length of
    // this product shrinks as the two become parallel.
    Vector3f a = Cross(up, z);
    float aLen = Magnitude(a);
    if (aLen < kSmall)
    {
        out.SetIdentity();
        return false;
    }
    Vector3f x = a / aLen;
    // Forward (0, 0, 2) with up (0, 1, 0) gives x = (1, 0, 0) and y = (0, 1, 0), the identity.
    Vector3f y = Cross(z, x);
    if (std::fabs(SqrMagnitude(y) - 1.0f) > 0.000001f)
        return false;
    out.SetColumn(0, x);
    out.SetColumn(1, y);
    out.SetColumn(2, z);
    return true;
}

bool LookRotationToQuaternion(const Vector3f& forward, const Vector3f& up, Quaternionf& q)
{
    // A local matrix takes the identity that a failed call may write, so q keeps its old value.
    Matrix3x3f m;
    if (!LookRotationToMatrix(forward, up, m))
        return false;
    MatrixToQuaternion(m, q);
    return true;
}

void FromToRotation(Matrix3x3f& out, const Vector3f& from, const Vector3f& to)
{
    const double kLimit = 0.9999990000000025;
    // The cosine of the angle between the vectors, provided both have unit length.
    float e = Dot(from, to);
    if (static_cast<double>(e) > kLimit)
    {
        out.SetIdentity();
        return;
    }
    // Opposite vectors have a zero cross product and so no unique axis. This builds a half turn
    // about a perpendicular axis w: from and u are negated, w is kept.
    if (static_cast<double>(e) < -kLimit)
    {
        Vector3f u = Cross(from, Vector3f(1.0f, 0.0f, 0.0f));
        // from lies along x, so the cross product vanished; y cannot be parallel to it as well.
        if (SqrMagnitude(u) < 0.000001f)
            u = Cross(from, Vector3f(0.0f, 1.0f, 0.0f));
        u = Normalize(u);
        Vector3f w = Cross(u, from);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                out.Get(r, c) = w[r] * w[c] - from[r] * from[c] - u[r] * u[c];
        return;
    }
    Vector3f v = Cross(from, to);
    // Dot(v, v) is 1 - e^2, so h equals 1 / (1 + e); the two early exits keep the divisor away
    // from zero. From x to y: e = 0, v = (0, 0, 1), h = 1, a quarter turn about z.
    float h = (1.0f - e) / Dot(v, v);
    out.Get(0, 0) = e + h * v.x * v.x;
    out.Get(0, 1) = h * v.x * v.y - v.z;
    out.Get(0, 2) = h * v.x * v.z + v.y;
    out.Get(1, 0) = h * v.x * v.y + v.z;
    out.Get(1, 1) = e + h * v.y * v.y;
    out.Get(1, 2) = h * v.y * v.z - v.x;
    out.Get(2, 0) = h * v.x * v.z - v.y;
    out.Get(2, 1) = h * v.y * v.z + v.x;
    out.Get(2, 2) = e + h * v.z * v.z;
}

void FromToQuaternionSafe(Quaternionf& q, const Vector3f& from, const Vector3f& to)
{
    float lf = Magnitude(from);
    float lt = Magnitude(to);
    if (lf < kSmall || lt < kSmall)
    {
        q = Quaternionf::identity();
        return;
    }
    Matrix3x3f m;
    // Normalized first because FromToRotation reads the dot product as a cosine.
    FromToRotation(m, from / lf, to / lt);
    MatrixToQuaternion(m, q);
}

void QuaternionSlerp(Quaternionf& out, const Quaternionf& a, const Quaternionf& b, float t)
{
    float d = Dot(a, b);
    Quaternionf bb = b;
    // Negating b keeps its rotation but takes the shorter way round, and leaves d at 0 or more.
    if (d < 0.0f)
    {
        bb = -b;
        d = -d;
    }
    // Below 0.95 the angle exceeds about 18 degrees, so sin(theta) is a sound divisor. At d = 0
    // and t = 0.5 each input is weighted by sin(45 degrees) = 0.7071.
    if (d < 0.95f)
    {
        float theta = std::acos(d);
        out = (a * std::sin((1.0f - t) * theta) + bb * std::sin(t * theta)) / std::sin(theta);
        return;
    }
    out = Normalize(a + (bb - a) * t);
}

// Turns the direction and blends the length separately. From (2, 0, 0) to (0, 4, 0) at t = 0.5 the
// length is 3 and the turn 45 degrees, giving about (2.12, 2.12, 0).
void Vector3Slerp(Vector3f& out, const Vector3f& from, const Vector3f& to, float t)
{
    float la = Magnitude(from);
    float lb = Magnitude(to);
    if (la < kSmall || lb < kSmall)
    {
        out = from * (1.0f - t) + to * t;
        return;
    }
    float c = Dot(from, to) / (la * lb);
    // Nearly parallel vectors have a cross product too short to supply an axis, so a straight
    // blend is used.
    if (c > 0.99999f)
    {
        out = from * (1.0f - t) + to * t;
        return;
    }
    float length = la * (1.0f - t) + lb * t;
    Vector3f unitFrom = from / la;
    Matrix3x3f m;
    // Opposite vectors allow many arcs; OrthoNormalVector settles on one perpendicular axis.
    if (c < -0.99999f)
    {
        Vector3f axis;
        OrthoNormalVector(axis, unitFrom);
        AxisAngleToMatrix(m, axis, t * kPI);
    }
    else
    {
        AxisAngleToMatrix(m, Normalize(Cross(from, to)), std::acos(c) * t);
    }
    out = m.MultiplyVector3(unitFrom) * length;
}

void OrthogonalizeAxes(Vector3f& a, Vector3f& b)
{
    float la = Magnitude(a);
    // a must be unit length before the projection below. It keeps its direction, and b gives way.
    a = la > kSmall ? a / la : Vector3f(1.0f, 0.0f, 0.0f);
    // With a = (1, 0, 0) and b = (3, 4, 0) this leaves (0, 4, 0), which normalizes to (0, 1, 0).
    b = b - a * Dot(a, b);
    float lb = Magnitude(b);
    if (lb < kSmall)
        OrthoNormalVector(b, a);
    else
        b = b / lb;
}

void OrthoNormalVector(Vector3f& out, const Vector3f& n)
{
    // Chooses the pair of components that keeps the divisor at about 0.7071 or more for unit n.
    // For n = (0, 0, 1) the result is (0, -1, 0).
    if (std::fabs(n.z) > 0.70710677f)
    {
        float k = 1.0f / std::sqrt(n.y * n.y + n.z * n.z);
        out = Vector3f(0.0f, -n.z * k, n.y * k);
    }
    else
    {
        float k = 1.0f / std::sqrt(n.x * n.x + n.y * n.y);
        out = Vector3f(-n.y * k, n.x * k, 0.0f);
    }
}

void NormalizeRobust(Vector3f& out, const Vector3f& in, float& inverseLength, float epsilon)
{
    // Working on a copy lets out and in be the same vector.
    Vector3f v(std::fabs(in.x) <= epsilon ? 0.0f : in.x,
        std::fabs(in.y) <= epsilon ? 0.0f : in.y,
        std::fabs(in.z) <= epsilon ? 0.0f : in.z);
    float X = std::fabs(v.x), Y = std::fabs(v.y), Z = std::fabs(v.z);
    int dominant;
    if (Y > X)
        dominant = Z > Y ? 2 : 1;
    else
        dominant = Z > X ? 2 : (X > 0.0f ? 0 : -1);
    // Reached when all three components are zero after the epsilon test.
    if (dominant < 0)
    {
        out = Vector3f(0.0f, 1.0f, 0.0f);
        inverseLength = 0.0f;
        return;
    }
    int i = (dominant + 1) % 3;
    int j = (dominant + 2) % 3;
    // Dividing by the largest magnitude keeps both ratios within -1..1, so squaring them cannot
    // overflow. For (3, 0, 4): m = 4, p = 0.75, q = 0, n = 0.8, giving (0.6, 0, 0.8).
    float m = std::fabs(v[dominant]);
    float p = v[i] / m;
    float q = v[j] / m;
    float n = static_cast<float>(1.0 / std::sqrt(1.0 + static_cast<double>(p) * p + static_cast<double>(q) * q));
    out[i] = p * n;
    out[j] = q * n;
    // m dropped the sign of this component, so it is put back here; p and q kept theirs.
    out[dominant] = v[dominant] < 0.0f ? -n : n;
    // In the same example 0.8 / 4 = 0.2, the inverse of length 5. Components zeroed by epsilon do
    // not count towards it.
    inverseLength = n / m;
}
