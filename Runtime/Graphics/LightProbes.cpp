/*
 * Stores baked light probes with the tetrahedra that connect them, checks that data on load, and
 * finds the probes and weights to blend at a position. Loading drops the tetrahedra when an index
 * or count does not fit, because the search uses cell numbers to index arrays. The search walks
 * from cell to cell through neighbour links; outer cells, which have three probes and no fourth,
 * get their weights by sweeping a hull face outwards. Replacing probe data or finishing a load
 * tells the registered callbacks.
 */
#include "Runtime/Graphics/LightProbes.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/ValueTypeTransfers.h"

#include <algorithm>
#include <cmath>
#include <limits>

IMPLEMENT_OBJECT_CLASS(LightProbes)
IMPLEMENT_OBJECT_SERIALIZE(LightProbes)

namespace
{
constexpr MemLabelId kProbeDataLabel = 82;
LightProbesLookup s_Lookup = nullptr;

// Four values stored as a "staticvector": a count (4 when written) and the elements. A stored
// count above four keeps four and steps over the rest.
template<class Element, class TransferFunction>
void TransferStaticVector(TransferFunction& transfer, Element (&values)[LightProbeOcclusion::kSlots], const char* name)
{
    constexpr int kSlots = LightProbeOcclusion::kSlots;
    constexpr TransferKind kind = TransferFunction::kKind;
    if constexpr (kind == TransferKind::kBinaryWrite)
    {
        int32_t count = kSlots;
        transfer.Transfer(count, "size");
        for (Element& value : values)
            transfer.Transfer(value, "data");
    }
    else if constexpr (kind == TransferKind::kBinaryRead)
    {
        int32_t count = 0;
        transfer.Transfer(count, "size");
        // A stored count of 2 fills the first two slots and leaves the others as they were; a
        // negative count reads nothing.
        const int32_t kept = std::clamp(count, 0, kSlots);
        for (int32_t i = 0; i < kept; ++i)
            transfer.Transfer(values[i], "data");
        // Without this step the next field would be read from the middle of this one. A count of 6
        // skips two elements, measured by their size in memory.
        if (count > kSlots)
            transfer.Skip(size_t(count - kSlots) * sizeof(Element));
    }
    else if constexpr (kind == TransferKind::kTypeTreeBuild)
    {
        transfer.BeginTransfer(name, "staticvector", values, 0);
        transfer.BeginArrayTransfer("Array", "Array", 0);
        // One sample element describes the whole array in the type tree.
        Element element = values[0];
        transfer.Transfer(element, "data");
        transfer.EndArrayTransfer();
        transfer.EndTransfer();
    }
    else if constexpr (kind == TransferKind::kCheckedRead)
    {
        TypeConversionFunction converter = nullptr;
        const int result = transfer.BeginTransfer(name, "staticvector", &converter);
        // An absent field was not entered, so it must not be ended either, and the slots keep
        // their values.
        if (result == CheckedReadTransfer::kFieldAbsent)
            return;
        if (result > 0)
        {
            int32_t count = 0;
            if (transfer.BeginArrayTransfer("Array", "Array", count) != CheckedReadTransfer::kFieldAbsent)
            {
                // Here too at most four elements are taken, whatever the stored count says.
                const int32_t kept = std::clamp(count, 0, kSlots);
                for (int32_t i = 0; i < kept; ++i)
                    transfer.Transfer(values[i], "data");
                transfer.EndArrayTransfer();
            }
        }
        transfer.EndTransfer();
    }
}

// Barycentric coordinates of p in the triangle (a, b, c), from its projection on the
// triangle's plane.
void TriangleBarycentric(const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f& p, float out[3])
{
    // Solves the 2 by 2 system that expresses p - a in the edges v0 and v1, using dot products
    // only. For a = (0,0,0), b = (1,0,0), c = (0,1,0) and p = (0.25, 0.5, 7), the result is (0.25,
    // 0.25, 0.5): the height 7 drops out.
    const Vector3f v0 = b - a, v1 = c - a, v2 = p - a;
    const float d00 = Dot(v0, v0), d01 = Dot(v0, v1), d11 = Dot(v1, v1), d20 = Dot(v2, v0), d21 = Dot(v2, v1);
    const float denominator = d00 * d11 - d01 * d01;
    // A triangle without area has no unique answer, so the first corner takes all the weight.
    if (denominator == 0.0f)
    {
        out[0] = 1.0f;
        out[1] = out[2] = 0.0f;
        return;
    }
    out[1] = (d11 * d20 - d01 * d21) / denominator;
    out[2] = (d00 * d21 - d01 * d20) / denominator;
    out[0] = 1.0f - out[1] - out[2];
}

// The sweep distance of an outer cell from its polynomial's coefficients.
double SolveSweep(bool cubic, double a, double b, double c)
{
    // Solves a*t^2 + b*t + c = 0, or with cubic set t^3 + a*t^2 + b*t + c = 0.
    if (!cubic)
    {
        // Almost no square term is left, so the equation is linear; if b vanishes too, the sweep
        // is 0.
        if (std::fabs(a) < 1e-5)
            return std::fabs(b) <= 1e-5 ? 0.0 : -c / b;
        // With a = 1, b = -3 and c = 2, d is 1 and the root taken is (1 + 3) * 0.5 = 2. No real
        // root gives 0.
        const double d = b * b - 4.0 * a * c;
        return d < 0.0 ? 0.0 : (std::sqrt(d) - b) * (0.5 / a);
    }
    // Substituting t = x - q removes the square term and leaves x^3 + 3*r*x + 2*s = 0. The sign of
    // d then tells whether there are three real roots or one.
    const double q = a / 3.0;
    const double r = b / 3.0 - q * q;
    const double s = q * q * q - q * b / 2.0 + c / 2.0;
    const double d = r * r * r + s * s;
    // A triple root (a point in the plane of its hull face, say) leaves nothing to divide by.
    if (r == 0.0 && s == 0.0)
        return -q;
    if (d <= 0.0)
    {
        // The triple root has returned already, so r is below zero here and m above it. For roots
        // 1, 2 and 3 (a = -6, b = 11, c = -6), q is -2, r is -1/3 and s is 0; the three angles
        // give 3, 1 and 2, and 1 is chosen.
        const double m = std::sqrt(-r * r * r);
        // Rounding can push the ratio just past 1, where acos would answer NaN.
        const double theta = std::acos(std::clamp(-s / m, -1.0, 1.0));
        const double root = std::cbrt(m);
        const double k = root - r / root;
        const double roots[3] = {k * std::cos(theta / 3.0) - q, k * std::cos((theta + 6.2831854820251465) / 3.0) - q,
            k * std::cos((theta + 12.566370964050293) / 3.0) - q};
        double best = std::numeric_limits<double>::infinity();
        double largest = -std::numeric_limits<double>::infinity();
        for (double t : roots)
        {
            if (t >= 0.0 && t < best)
                best = t;
            largest = std::max(largest, t);
        }
        // The nearest root in the sweep direction wins. If all are negative, the one closest to
        // zero is used.
        return best != std::numeric_limits<double>::infinity() ? best : largest;
    }
    // One real root is left and is returned even when negative. For t^3 + 3t - 4, r is 1, s is -2
    // and d is 5, so w is about 1.618 and the answer 1.618 - 0.618 = 1.
    const double u = std::sqrt(d) - s;
    const double w = std::cbrt(u);
    // With r = 0 the other cube root carries the whole root.
    if (w == 0.0)
        return std::cbrt(-s - std::sqrt(d)) - q;
    return w - q - r / w;
}
}

// Binary data carries no names, so this order is the stored layout: four corners, four neighbours,
// then the matrix.
template<class TransferFunction>
void Tetrahedron::Transfer(TransferFunction& transfer)
{
    static const char* const kIndexNames[4] = {"indices[0]", "indices[1]", "indices[2]", "indices[3]"};
    static const char* const kNeighborNames[4] = {"neighbors[0]", "neighbors[1]", "neighbors[2]", "neighbors[3]"};
    for (int i = 0; i < 4; ++i)
        transfer.Transfer(indices[i], kIndexNames[i]);
    for (int i = 0; i < 4; ++i)
        transfer.Transfer(neighbors[i], kNeighborNames[i]);
    transfer.Transfer(matrix, "matrix");
}

template<class TransferFunction>
void ProbeSetIndex::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Hash, "m_Hash");
    transfer.Transfer(m_Offset, "m_Offset");
    transfer.Transfer(m_Size, "m_Size");
}

ProbeSetTetrahedralization::ProbeSetTetrahedralization()
    : m_Tetrahedra(kMemDynamicArray), m_HullRays(kMemDynamicArray)
{
}

template<class TransferFunction>
void ProbeSetTetrahedralization::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Tetrahedra, "m_Tetrahedra");
    // Padding is part of the layout too, so reading and writing must align at the same places.
    transfer.Align();
    transfer.Transfer(m_HullRays, "m_HullRays");
    transfer.Align();
}

LightProbeData::LightProbeData()
    : m_ProbeSets(kProbeDataLabel), m_Positions(kProbeDataLabel), m_NonTetrahedralizedProbeSetIndexMap(kProbeDataLabel)
{
}

template<class TransferFunction>
void LightProbeData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Tetrahedralization, "m_Tetrahedralization");
    transfer.Transfer(m_ProbeSets, "m_ProbeSets");
    transfer.Align();
    transfer.Transfer(m_Positions, "m_Positions");
    transfer.Align();
    transfer.Transfer(m_NonTetrahedralizedProbeSetIndexMap, "m_NonTetrahedralizedProbeSetIndexMap");
}

template<class TransferFunction>
void LightProbeOcclusion::Transfer(TransferFunction& transfer)
{
    TransferStaticVector(transfer, m_ProbeOcclusionLightIndex, "m_ProbeOcclusionLightIndex");
    TransferStaticVector(transfer, m_Occlusion, "m_Occlusion");
    TransferStaticVector(transfer, m_OcclusionMaskChannel, "m_OcclusionMaskChannel");
}

void LightProbes::RegisterClass()
{
    RegisterObjectClass<LightProbes>(kClassID, "LightProbes");
}

LightProbes::LightProbes(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_BakedCoefficients(kMemDynamicArray), m_BakedLightOcclusion(kMemDynamicArray)
{
}

template<class TransferFunction>
void LightProbes::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The fields below hold indices, hashes and numbers but no object references, so remapping
    // ends with the base class.
    if constexpr (TransferFunction::kKind == TransferKind::kRemapPPtr)
        return;
    else
    {
        transfer.Transfer(m_Data, "m_Data");
        transfer.Transfer(m_BakedCoefficients, "m_BakedCoefficients");
        transfer.Align();
        transfer.Transfer(m_BakedLightOcclusion, "m_BakedLightOcclusion");
        transfer.Align();
    }
}

// Answers a description of the first fault found, or an empty string. Cells are checked before the
// array lengths.
std::string FindLightProbeDataFault(const LightProbeData& data, size_t coefficients, size_t occlusion)
{
    const int probes = data.GetNumProbes();
    const dynamic_array<Tetrahedron>& cells = data.m_Tetrahedralization.m_Tetrahedra;
    const int count = int(cells.size());
    for (int c = 0; c < count; ++c)
    {
        const Tetrahedron& cell = cells[size_t(c)];
        for (int i = 0; i < 4; ++i)
        {
            // Only the fourth corner may be missing: that is an outer cell.
            const int lowest = i == 3 ? -1 : 0;
            if (cell.indices[i] < lowest || cell.indices[i] >= probes)
                return "tetrahedron " + std::to_string(c) + " refers to probe " + std::to_string(cell.indices[i]) + " of " + std::to_string(probes);
            // A neighbour of -1 means there is no cell on that side.
            if (cell.neighbors[i] < -1 || cell.neighbors[i] >= count)
                return "tetrahedron " + std::to_string(c) + " has neighbour " + std::to_string(cell.neighbors[i]) + " of " + std::to_string(count);
        }
    }
    // Hull rays and occlusion are optional, coefficients are not: with 5 probes, 0 or 5 rays,
    // exactly 5 coefficients and 0 or 5 occlusion entries pass.
    const size_t rays = data.m_Tetrahedralization.m_HullRays.size();
    if (rays != 0 && rays != size_t(probes))
        return std::to_string(rays) + " hull rays for " + std::to_string(probes) + " probes";
    if (coefficients != size_t(probes))
        return std::to_string(coefficients) + " baked coefficients for " + std::to_string(probes) + " probes";
    if (occlusion != 0 && occlusion != size_t(probes))
        return std::to_string(occlusion) + " occlusion entries for " + std::to_string(probes) + " probes";
    return std::string();
}

// The pointer is kept, not the values, so the caller's array must stay alive until it is replaced.
// Null is accepted with any count and takes the realtime set away.
bool LightProbes::SetRealtimeProbeData(const float* coefficients, size_t probeCount)
{
    if (coefficients != nullptr && probeCount != size_t(m_Data.GetNumProbes()))
        return false;
    // Render jobs may still read the set being replaced.
    SyncGfxDevicePendingJobs();
    m_RealtimeProbeData = coefficients;
    NotifyLightProbesChanged();
    return true;
}

void LightProbes::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    const std::string fault = FindLightProbeDataFault(m_Data, m_BakedCoefficients.size(), m_BakedLightOcclusion.size());
    if (!fault.empty())
    {
        const std::string message = "The light probe data is damaged (" + fault + "); its probes are not used.";
        LogString(message.c_str(), 0, __FILE__, __LINE__, 1, GetInstanceID());
        // Without cells the weight search returns at once, so the bad indices are never followed.
        // Positions and coefficients stay loaded, and the callbacks run in either case.
        m_Data.m_Tetrahedralization.m_Tetrahedra.clear();
    }
    NotifyLightProbesChanged();
}

CallbackArray& GetLightProbesChangedCallbacks()
{
    // Being local to the function, the array is built on first use, so callbacks can be registered
    // during static initialization.
    static CallbackArray callbacks;
    return callbacks;
}

void NotifyLightProbesChanged()
{
    GetLightProbesChangedCallbacks().Invoke();
}

void SetLightProbesLookup(LightProbesLookup lookup)
{
    s_Lookup = lookup;
}

// Null until a lookup has been set, so callers must check.
LightProbes* GetLightProbes()
{
    return s_Lookup != nullptr ? s_Lookup() : nullptr;
}

void GetOuterCellWeights(const Vector3f vertices[3], const dynamic_array<Vector3f>& hullRays, const Vector3f& position, const Tetrahedron& cell,
    float weights[4], float& t)
{
    t = 0.0f;
    const Vector3f& p0 = vertices[0];
    // The position lies on the inner side of the hull face. The lone -1 is then the lowest weight,
    // which makes the caller step to neighbour 3.
    if (Dot(Cross(vertices[1] - p0, vertices[2] - p0), position - p0) < 0.0f)
    {
        weights[0] = weights[1] = weights[2] = 0.0f;
        weights[3] = -1.0f;
        return;
    }
    // Each matrix row gives one polynomial coefficient as a linear function of the position,
    // computed in double to limit rounding in the solver.
    double coefficients[3];
    for (int row = 0; row < 3; ++row)
        coefficients[row] = double(cell.Get(row, 0)) * position.x + double(cell.Get(row, 1)) * position.y + double(cell.Get(row, 2)) * position.z +
                            double(cell.Get(row, 3));
    // A fourth index of -1 selects the cubic; another value selects the quadratic.
    t = float(SolveSweep(cell.indices[3] == -1, coefficients[0], coefficients[1], coefficients[2]));
    Vector3f swept[3];
    for (int i = 0; i < 3; ++i)
    {
        const int probe = cell.indices[i];
        // Without a hull ray the corner stays in place, so with no rays at all the weights are
        // those on the hull face itself.
        const Vector3f ray = probe >= 0 && size_t(probe) < hullRays.size() ? hullRays[size_t(probe)] : Vector3f::zero;
        swept[i] = vertices[i] + ray * t;
    }
    TriangleBarycentric(swept[0], swept[1], swept[2], position, weights);
    // There is no fourth probe to blend. A negative weight among the other three still sends the
    // caller on to a neighbouring cell.
    weights[3] = 0.0f;
}

// The cell number is both input and output: passing the last answer for a nearby position shortens
// the walk. If there are no cells, it becomes 0 and the weights are not written, so the caller
// must have set them.
void GetLightProbeInterpolationWeights(const LightProbeData& data, const Vector3f& position, int& tetrahedron, float weights[4])
{
    const dynamic_array<Tetrahedron>& cells = data.m_Tetrahedralization.m_Tetrahedra;
    const int count = int(cells.size());
    if (tetrahedron < 0 || tetrahedron >= count)
        tetrahedron = 0;
    if (count == 0)
        return;
    const int probes = data.GetNumProbes();
    int previous[2] = {-1, -1};
    // The step limit ends the walk even if the links form a longer loop.
    for (int step = 0; step < count; ++step)
    {
        const Tetrahedron& cell = cells[size_t(tetrahedron)];
        Vector3f vertices[4];
        for (int i = 0; i < 4; ++i)
            vertices[i] = cell.indices[i] >= 0 && cell.indices[i] < probes ? data.m_Positions[size_t(cell.indices[i])] : Vector3f::zero;
        if (cell.indices[3] < 0)
        {
            float t = 0.0f;
            GetOuterCellWeights(vertices, data.m_Tetrahedralization.m_HullRays, position, cell, weights, t);
        }
        else
        {
            // The matrix turns the offset from the last corner into the first three weights, and
            // the fourth is what remains to 1. At that corner the offset is zero and the weights
            // are (0, 0, 0, 1).
            const Vector3f d = position - vertices[3];
            for (int row = 0; row < 3; ++row)
                weights[row] = cell.Get(row, 0) * d.x + cell.Get(row, 1) * d.y + cell.Get(row, 2) * d.z;
            weights[3] = 1.0f - weights[0] - weights[1] - weights[2];
        }
        if (weights[0] >= 0.0f && weights[1] >= 0.0f && weights[2] >= 0.0f && weights[3] >= 0.0f)
            return;
        // Two cells pointing at each other: the walk stops in the current one.
        if (tetrahedron == previous[0])
            return;
        // This holds the last two cells. On a path 4, 9, 4 it contains 4 and 9 at the third step,
        // so the walk stops in 4. The initial -1 matches no cell.
        previous[0] = previous[1];
        previous[1] = tetrahedron;
        int next;
        // The lowest weight belongs to the corner opposite the face that the position lies
        // furthest beyond, and neighbour i is across the face opposite corner i. On a tie the
        // later corner wins: (-0.5, -0.5, 1, 1) goes to neighbour 1.
        if (weights[0] < weights[1] && weights[0] < weights[2] && weights[0] < weights[3])
            next = cell.neighbors[0];
        else if (weights[1] < weights[2] && weights[1] < weights[3])
            next = cell.neighbors[1];
        else if (weights[2] < weights[3])
            next = cell.neighbors[2];
        else
            next = cell.neighbors[3];
        // A cell without a neighbour on that side (a partition with no outer cells) is as far
        // as the walk goes.
        if (next < 0 || next >= count)
            return;
        tetrahedron = next;
    }
}
