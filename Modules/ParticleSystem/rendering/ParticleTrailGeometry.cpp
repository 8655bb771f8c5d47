/*
 * Sizes and fills the vertex memory of particle trails and ribbons. TrailVertexBudget and
 * TrailVertexStride give the room needed, then WriteParticleTrails gathers the points of each
 * trail or ribbon piece with the particle that owns each point. A TrailStripWriter turns them into
 * vertices, taking width and colour from the owner and moving one byte cursor through the buffer.
 * The budget formulas mirror the vertices emitted per piece, so the two must change together, and
 * the particles and trail settings must stay the same between budget and write.
 */
#include "Modules/ParticleSystem/rendering/ParticleTrailGeometry.h"

#include "Modules/ParticleSystem/modules/ColorModules.h"
#include "Modules/ParticleSystem/ParticleArrays.h"
#include "Modules/ParticleSystem/modules/InitialModule.h"
#include "Modules/ParticleSystem/rendering/ParticleVertexStreams.h"
#include "Modules/ParticleSystem/modules/TrailModule.h"
#include "Runtime/Graphics/LineGeometry.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr uint32_t kTrailWhite = 0xFFFFFFFFu;

// Per byte: (a + 1) x b >> 8.
uint32_t ModulateTrailColor(uint32_t a, uint32_t b)
{
    uint32_t out = 0;
    // The + 1 makes white neutral on either side: 255 x b gives 256 * b >> 8 = b, and a x 255
    // gives back a. A plain product shifted by 8 would darken each step.
    for (int shift = 0; shift < 32; shift += 8)
        out |= (((((a >> shift) & 0xFFu) + 1u) * ((b >> shift) & 0xFFu)) >> 8) << shift;
    return out;
}

uint32_t TrailGradientColor(const MinMaxGradient& gradient, float t, float random)
{
    // Evaluate4 works on four samples at once, so the one sample fills all four and the first
    // result is taken.
    const float times[4] = {t, t, t, t};
    const float randoms[4] = {random, random, random, random};
    uint32_t out[4];
    gradient.Evaluate4(times, randoms, out);
    return out[0];
}

// What one particle contributes to its points. The pointers refer into the trail module and stay
// null until ComputeTrailParameters fills them.
struct TrailParameters
{
    const MinMaxCurve* trailWidthCurve = nullptr;
    const MinMaxGradient* trailColorGradient = nullptr;
    float widthRandom = 0.0f;
    float colorRandom = 0.0f;
    float widthFactor = 1.0f;
    uint32_t trailColor = kTrailWhite;
};

TrailParameters ComputeTrailParameters(const ParticleBuffer& p, size_t i, const TrailJobRecord& record, float widthScale, const uint32_t* colors)
{
    const TrailModule& trail = *record.trail;
    TrailParameters out;
    out.trailWidthCurve = &trail.widthOverTrail;
    out.trailColorGradient = &trail.colorOverTrail;
    float f = 1.0f;
    if (trail.sizeAffectsWidth)
    {
        // One size is used as it is. 3D sizes reduce to a geometric mean, where fabs keeps a
        // negative product from turning the root into NaN.
        const ParticleBuffer::FloatArray* sizes = p.usesCurrentSize ? p.currentSize : p.startSize;
        const float x = sizes[0][i];
        f = x;
        if (p.uses3DSize)
            f = record.isMeshMode ? std::pow(std::fabs(x * sizes[1][i] * sizes[2][i]), 0.33333334f) : std::sqrt(std::fabs(x * sizes[1][i]));
    }
    out.widthFactor = widthScale * f;
    const uint32_t seed = p.randomSeed[i];
    // Each random value adds its own constant to the particle's seed, so width and the two colours
    // vary independently, yet repeat as long as the seed does.
    out.widthRandom = ParticleRandomHash(seed + 0xFEDC345Bu);
    const uint32_t particleColor = trail.inheritParticleColor ? colors[i] : kTrailWhite;
    const float start = p.StartLifetime(i);
    // Fraction of the lifetime already lived: start 4 with 3 remaining gives 0.25. A zero or
    // infinite lifetime would divide into NaN or infinity, so it reads the gradient at 0.
    const float age = start > 0.0f && std::isfinite(start) ? (start - p.RemainingLifetime(i)) / start : 0.0f;
    const uint32_t q = TrailGradientColor(trail.colorOverLifetime, age, ParticleRandomHash(seed + 0x591BC05Cu));
    out.trailColor = ModulateTrailColor(q, particleColor);
    out.colorRandom = ParticleRandomHash(seed + 0x6CF2AC20u);
    return out;
}

// Writes the strip vertices of the points of one trail or ribbon piece.
class TrailStripWriter
{
public:
    // Keeps the record by reference and the colours by pointer, so both must outlive the writer.
    // The cursor is not compared with the buffer's end; the caller's budget has to cover all
    // strips.
    TrailStripWriter(const TrailJobRecord& record, uint8_t* cursor, const uint32_t* colors)
        : m_Record(record), m_Cursor(cursor), m_Lit(record.trail->generateLightingData), m_Colors(colors)
    {
    }

    uint8_t* Cursor() const { return m_Cursor; }

    // Needs at least two points, since k / (n - 1) divides by zero for one. stripWidth only goes
    // to the line preparation; the emitted width comes from each point's owner.
    void Strip(const dynamic_array<Vector3f>& points, float stripWidth, const dynamic_array<size_t>& particleOfPoint, float widthScale)
    {
        const int n = int(points.size());
        float total = 0.0f;
        PrepareLinePoints(m_Scratch, total, m_Record.trailToCamera, points.data(), n, false, stripWidth, 0);
        const TrailModule& trail = *m_Record.trail;
        float travelled = 0.0f;
        TrailParameters parameters;
        // No particle has this index, so the first point always computes its parameters. After
        // that they are recomputed only when the owner changes: once for a particle's own trail,
        // at each point for a ribbon.
        size_t parametersOf = size_t(-1);
        for (int k = 0; k < n; ++k)
        {
            if (particleOfPoint[size_t(k)] != parametersOf)
            {
                parametersOf = particleOfPoint[size_t(k)];
                parameters = ComputeTrailParameters(*m_Record.particles, parametersOf, m_Record, widthScale, m_Colors);
            }
            travelled += m_Scratch.segmentLengths[size_t(k)];
            // For points at distances 0, 1 and 4, u becomes 0, 0.25, 1 in mode 0; 0, 1, 4 in mode
            // 1; 0, 0.5, 1 in mode 2; and 0, 1, 2 in mode 3.
            const float s = trail.textureMode <= 1 ? travelled / total : float(k) / float(n - 1);
            const float m = trail.textureMode == 1 ? total : trail.textureMode == 3 ? float(n - 1)
                                                                                    : 1.0f;
            // Summed lengths can round to slightly more than the total, so the curve and gradient
            // get a clamped position while u keeps the unclamped one.
            const float t = std::clamp(s, 0.0f, 1.0f);
            const float w = parameters.trailWidthCurve->Evaluate(t, parameters.widthRandom) * parameters.widthFactor;
            const uint32_t c = ModulateTrailColor(parameters.trailColor, TrailGradientColor(*parameters.trailColorGradient, t, parameters.colorRandom));
            EmitTrailPointVertices(k, n, w * 0.5f, s * m, c);
        }
    }

    // Four vertices at the camera position: a piece of one particle keeps only the count.
    void Degenerate()
    {
        const Vector4f eye(0, 0, 0, 1);
        for (int v = 0; v < 4; ++v)
            Emit(eye, Vector2f(0, 0), 0.0f, kTrailWhite, 0.0f, 0.0f);
    }

private:
    // The vertices of strip point k of n: three at the ends (joining the next strip), two inside.
    void EmitTrailPointVertices(int k, int n, float h, float u, uint32_t color)
    {
        const Vector4f& p = m_Scratch.slotPositions[size_t(k)];
        // Point k takes the normal of slot k + 1; the last point has no next slot and takes its
        // own.
        const Vector2f& e = m_Scratch.slotNormals[size_t(std::min(k + 1, n - 1))];
        if (k == 0)
        {
            // The doubled first and last vertices form zero-area triangles that separate this
            // strip from its neighbours. A strip has 2n + 2 vertices, an even number, so the next
            // one starts with the same winding.
            Emit(p, e, h, color, u, 1.0f);
            Emit(p, e, h, color, u, 1.0f);
            Emit(p, e, -h, color, u, 0.0f);
        }
        else if (k == n - 1)
        {
            Emit(p, e, h, color, u, 1.0f);
            Emit(p, e, -h, color, u, 0.0f);
            Emit(p, e, -h, color, u, 0.0f);
        }
        else
        {
            // cornerOffsets starts at the first inner point, hence k - 1. The signs are the
            // reverse of the ends: v = 1 lies at -h along the corner offset.
            const Vector2f& join = m_Scratch.cornerOffsets[size_t(k - 1)];
            EmitAt(p, Vector2f(-h * join.x, -h * join.y), e, color, u, 1.0f);
            EmitAt(p, Vector2f(h * join.x, h * join.y), e, color, u, 0.0f);
        }
    }

    void Emit(const Vector4f& p, const Vector2f& e, float along, uint32_t color, float u, float v)
    {
        EmitAt(p, Vector2f(e.x * along, e.y * along), e, color, u, v);
    }

    void EmitAt(const Vector4f& p, const Vector2f& offset, const Vector2f& e, uint32_t color, float u, float v)
    {
        const Matrix4x4f& m = m_Record.cameraToWorld;
        // The offset is added in camera space and leaves depth alone, which makes the strip face
        // the camera, and only then does the vertex go to world space.
        const Vector3f world = m.MultiplyPoint3(Vector3f(p.x + offset.x, p.y + offset.y, p.z));
        if (!m_Lit)
        {
            const LineVertex vertex {world.x, world.y, world.z, color, u, v};
            std::memcpy(m_Cursor, &vertex, sizeof(vertex));
            m_Cursor += sizeof(vertex);
            return;
        }
        const Vector3f normal = m.GetAxisZ();
        // The edge normal turned by a quarter: (0, 1) becomes (1, 0), along the strip.
        const Vector3f tangent = m.MultiplyVector3(Vector3f(e.y, -e.x, 0.0f));
        const LitLineVertex vertex {world.x, world.y, world.z, normal.x, normal.y, normal.z, color, u, v, tangent.x, tangent.y, tangent.z, 1.0f};
        std::memcpy(m_Cursor, &vertex, sizeof(vertex));
        m_Cursor += sizeof(vertex);
    }

    const TrailJobRecord& m_Record;
    uint8_t* m_Cursor;
    bool m_Lit;
    const uint32_t* m_Colors;
    // Refilled by each Strip call; EmitTrailPointVertices reads it, so it must run after
    // PrepareLinePoints for the same points.
    LineBuildScratch m_Scratch;
};

struct RibbonEntry
{
    uint32_t index;
    // Percent divided by inverse lifetime, so particles of unequal lifetimes compare by time
    // lived: 50 / 0.25 = 200 is older than 90 / 1 = 90.
    float age;
    uint32_t group; // the sub-emitter parent when ribbons split by it, else 0
};
}

float RibbonStartSizeFactor(const InitialModule& initial, bool uses3DSize, bool meshMode)
{
    const float x = initial.startSize.GetCurveRange().second;
    if (!uses3DSize)
        return x;
    const float y = initial.startSizeY.GetCurveRange().second;
    if (!meshMode)
        return std::sqrt(x * y);
    // Upper ends of 3, 12 and 48 give the cube root of 1728, 12; without the mesh case, sqrt(3 *
    // 12) = 6.
    return std::pow(x * y * initial.startSizeZ.GetCurveRange().second, 0.33333334f);
}

uint32_t TrailVertexStride(const TrailModule& trail)
{
    return trail.generateLightingData ? uint32_t(sizeof(LitLineVertex)) : uint32_t(sizeof(LineVertex));
}

uint32_t TrailVertexBudget(const TrailModule& trail, const ParticleBuffer& particles)
{
    const size_t n = particles.Count();
    if (!trail.enabled || n == 0)
        return 0;
    if (trail.mode == TrailMode::PerParticle)
    {
        if (!particles.UsesTrails() || particles.trails.count.size() < n)
            return 0;
        uint32_t total = 0;
        for (size_t i = 0; i < n; ++i)
            if (const uint32_t k = particles.trails.count[i]; k >= 1)
                total += 2 * (k + 1) + 2;
        // The particle's own position adds a point: 3 stored points make 4, so 2 * 4 + 2 = 10
        // vertices.
        return total;
    }
    // Lanes beyond the particle count stay empty and take no vertices. 7 particles in 3 lanes need
    // 2 * (7 + 3) = 20.
    const uint32_t lanes = uint32_t(std::min<size_t>(n, size_t(std::max(trail.ribbonCount, 1))));
    // A split can leave each particle as a piece of its own with 4 vertices, so 4 per particle
    // covers the worst case.
    return uint32_t(n + lanes) * (trail.splitSubEmitterRibbons ? 4u : 2u);
}

void WriteParticleTrails(uint8_t* dest, uint32_t vertexCount, const TrailJobRecord& record)
{
    const ParticleBuffer& p = *record.particles;
    const TrailModule& trail = *record.trail;
    const size_t n = p.Count();
    const Vector3f& s = record.emitterScale;
    const float widthScale = std::pow(std::fabs(s.x * s.y * s.z), 0.33333334f);
    // The colours a trail inherits are the ones the particles are drawn with.
    // Per-job arrays come from the thread's temporary memory.
    dynamic_array<uint32_t> tinted(kMemTempAlloc);
    const uint32_t* colors = p.color.data();
    if (trail.inheritParticleColor && record.modules != nullptr && n != 0)
    {
        // Rounded up to whole groups of four, so 5 particles get 8 slots. The array lives until
        // the function ends because the writer keeps a pointer to it.
        tinted.resize((n + 3) / 4 * 4);
        ComputeParticleColors(*record.modules, p, tinted.data());
        colors = tinted.data();
    }
    TrailStripWriter writer(record, dest, colors);
    dynamic_array<Vector3f> points(kMemTempAlloc);
    dynamic_array<size_t> owners(kMemTempAlloc);
    if (trail.mode == TrailMode::PerParticle)
    {
        const ParticleTrails& rings = p.trails;
        for (size_t i = 0; i < n && i < rings.count.size(); ++i)
        {
            const uint32_t k = rings.count[i];
            if (k == 0)
                continue;
            points.clear();
            points.push_back(Vector3f(p.position[0][i], p.position[1][i], p.position[2][i]));
            // Newest stored point first.
            for (uint32_t j = 0; j < k; ++j)
            {
                // Adding ringSize first keeps the unsigned subtraction from wrapping: newest 1,
                // size 8 and j = 3 give slot 6.
                const TrailPoint& point = rings.Point(i, (rings.newest[i] + rings.ringSize - j) % rings.ringSize);
                points.push_back(Vector3f(point.x, point.y, point.z));
            }
            // Stored points are already in world space here, so only the particle's position is
            // transformed. Past 100 percent age the trail starts at its newest stored point
            // instead; the point count, and so the budget, is unchanged.
            if (record.pointsNeedTransform)
                points[0] = p.agePercent[i] > 100.0f ? points[1] : record.systemLocalToWorld.MultiplyPoint3(points[0]);
            owners.clear();
            owners.resize_initialized(points.size(), i);
            const TrailParameters parameters = ComputeTrailParameters(p, i, record, widthScale, colors);
            writer.Strip(points, parameters.widthFactor, owners, widthScale);
        }
        return;
    }

    // Ribbons join the particles oldest first, in lanes of every ribbonCount-th particle; split
    // ribbons keep the particles of one sub-emitter parent together.
    const bool split = trail.splitSubEmitterRibbons && p.UsesSubEmitterParent();
    dynamic_array<RibbonEntry> entries(kMemTempAlloc);
    entries.resize_uninitialized(n);
    for (size_t i = 0; i < n; ++i)
        entries[i] = RibbonEntry {uint32_t(i), p.agePercent[i] / p.invStartLifetime[i], split ? p.subEmitterParent[i] : 0u};
    // Larger parent keys come first, then older particles. The stable sort keeps equal ages in
    // index order, so ties always join the same way.
    std::stable_sort(entries.begin(), entries.end(), [](const RibbonEntry& a, const RibbonEntry& b) {
        return a.group != b.group ? a.group > b.group : a.age > b.age;
    });
    const float sizeFactor = trail.sizeAffectsWidth ? record.startSizeFactor : 1.0f;
    const float ribbonWidth = widthScale * trail.widthOverTrail.GetScalar() * sizeFactor;
    const size_t lanes = size_t(std::max(trail.ribbonCount, 1));
    // A lone particle still writes 4 vertices, the 2n + 2 of a one-point strip, so unsplit ribbons
    // fill their budget exactly. Both arrays are emptied for the next piece.
    const auto writePiece = [&] {
        if (points.size() >= 2)
            writer.Strip(points, ribbonWidth, owners, widthScale);
        else if (!points.empty())
            writer.Degenerate();
        points.clear();
        owners.clear();
    };
    for (size_t lane = 0; lane < lanes && lane < n; ++lane)
    {
        points.clear();
        owners.clear();
        // entries[e - lanes] is the previous particle of this lane; the first entry has none and
        // is excluded from the parent comparison.
        for (size_t e = lane; e < n; e += lanes)
        {
            // A new piece at each change of parent.
            if (split && e >= lane + lanes && entries[e].group != entries[e - lanes].group)
                writePiece();
            const uint32_t i = entries[e].index;
            points.push_back(Vector3f(p.position[0][i], p.position[1][i], p.position[2][i]));
            owners.push_back(i);
        }
        writePiece();
    }
    // The reserve of split ribbons that the pieces did not take draws nothing.
    uint8_t* end = dest + size_t(vertexCount) * TrailVertexStride(trail);
    // With 6 particles of two parents in one lane, 28 vertices are reserved and 16 written, so 12
    // are zeroed.
    if (writer.Cursor() < end)
        std::memset(writer.Cursor(), 0, size_t(end - writer.Cursor()));
}
