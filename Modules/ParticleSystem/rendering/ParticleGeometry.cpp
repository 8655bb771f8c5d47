/*
 * Turns one batch of particles into quad vertices for drawing. The setup functions fill the shared
 * matrices, size limits and packed sheet bits. The constants step then sorts, computes colors and
 * sheet frames into scratch arrays, and finishes the constants. Last, a writer template, chosen by
 * render mode, alignment, pivot and rotation, gathers four particles at a time, builds their
 * corners and emits vertices. Setup must run before the constants step, and that before the
 * writer, because each reads what the previous one stored. Scratch arrays and output are padded to
 * whole groups of four.
 */
#include "Modules/ParticleSystem/rendering/ParticleGeometry.h"

#include "Modules/ParticleSystem/modules/ColorModules.h"

#include "Modules/ParticleSystem/ParticleArrays.h"
#include "Modules/ParticleSystem/modules/ParticleSheetModule.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/modules/ParticleModules.h"
#include "Modules/ParticleSystem/rendering/ParticleVertexStreams.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
// Copies the bits through memcpy, since reading a float through an integer pointer would break the
// aliasing rules. SortParticles and the finite test compare these raw bits.
inline uint32_t FloatBits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// The cast truncates toward zero, so a negative fraction comes out one too high and is stepped
// down: -1.25 truncates to -1, which is greater, and becomes -2. The input must fit a 32-bit
// integer.
inline float FloorF(float f)
{
    const float t = float(int32_t(f));
    return t > f ? t - 1.0f : t;
}

// 1/sqrt by estimate and two Newton-Raphson steps.
inline float RSqrt(float x)
{
    // Zero gives infinity, and multiplying a zero vector by that would give NaN. The callers here
    // therefore compare the squared length with 1e-30 first and use a zero factor or a fallback
    // vector instead.
    if (x == 0.0f)
        return INFINITY;
    float r = 1.0f / std::sqrt(x);
    r = r * (1.5f - 0.5f * x * r * r);
    return r;
}

inline Vector3f Col3(const Matrix4x4f& m, int c)
{
    return Vector3f(m.Get(0, c), m.Get(1, c), m.Get(2, c));
}

// Tries the affine inversion first and runs the general one when that reports failure, overwriting
// the same output.
Matrix4x4f AffineInverse(const Matrix4x4f& m)
{
    Matrix4x4f out;
    if (!InvertAffine(m, out))
        InvertFull(m, out);
    return out;
}
}

// Carves all scratch arrays out of one block: colors first, then the frames if animated, then the
// sort entries if sorting. With room for 8 particles, animated and sorted, colors start at byte 0,
// frames at 32 and entries at 64.
void AllocateParticleScratch(ParticleScratchArrays& scratch, uint32_t particleCount, bool animationInUse, bool sorting)
{
    // The old pointers are dropped without being freed, so a block still held must go through
    // FreeParticleScratch before this call. For zero particles the pointers stay cleared and
    // nothing is allocated.
    scratch = ParticleScratchArrays();
    if (particleCount == 0)
        return;
    const size_t m = RoundUp4(particleCount);
    // The size is counted in whole groups of four because the later steps fill the padding entries
    // and the writer reads them.
    const size_t bytes = m * (animationInUse ? 12 : 8) + (sorting ? m * 8 : 0);
    uint8_t* block = static_cast<uint8_t*>(ZIZAV_MALLOC_ALIGNED(kMemTempJobAlloc, bytes, 16));
    scratch.colors = reinterpret_cast<uint32_t*>(block);
    size_t at = m * 4;
    if (animationInUse)
    {
        scratch.animationFrames = reinterpret_cast<float*>(block + at);
        at += m * 4;
    }
    if (sorting)
        scratch.sortedEntries = reinterpret_cast<ParticleSortEntry*>(block + (animationInUse ? m * 8 : m * 4) + (animationInUse ? 0 : 0));
    (void)at;
}

void FreeParticleScratch(ParticleScratchArrays& scratch)
{
    // The colors pointer is the start of the shared block, so freeing it releases the frames and
    // sort entries too. Clearing the struct afterwards makes a second call do nothing.
    if (scratch.colors != nullptr)
        ZIZAV_FREE(kMemTempJobAlloc, scratch.colors);
    scratch = ParticleScratchArrays();
}

// Gives each particle a float key and sorts the index and key pairs by the key's raw bits. Mode 1
// draws the farthest in front of the camera first, mode 2 the one with the most life left, mode 3
// the one with the least. Other modes leave the entries untouched.
void SortParticles(const Matrix4x4f& toCamera, const Matrix4x4f& fromCamera, const ParticleBuffer& p, int sortMode, ParticleSortEntry* entries)
{
    const size_t count = p.Count();
    if (count == 0 || sortMode < 1 || sortMode > 3)
        return;
    // The third row of the matrix is the camera's depth axis expressed in simulation space. With
    // it normalized, the key is the signed distance along that axis from the camera position,
    // without transforming each particle.
    Vector3f n(toCamera.Get(2, 0), toCamera.Get(2, 1), toCamera.Get(2, 2));
    const float length = Magnitude(n);
    if (length > 0.0f)
        n = n / length;
    const Vector3f c = fromCamera.GetPosition();
    const float dc = Dot(n, c);
    const float* x = p.position[0].data();
    const float* y = p.position[1].data();
    const float* z = p.position[2].data();
    for (size_t i = 0; i < count; ++i)
    {
        // For modes 2 and 3 the key is the remaining life in hundredths of its time unit: at age
        // 25 percent with an inverse lifetime of 0.5 it is 75 / 0.5 = 150.
        float key;
        if (sortMode == 1)
        {
            key = n.x * x[i] + n.y * y[i] + n.z * z[i] - dc;
            // Points at or behind the camera are forced to a tiny negative key, and the negated
            // test catches NaN as well. All mode 1 keys are thus negative, which the bit
            // comparison below depends on.
            if (!(key < -1e-6f))
                key = -1e-6f;
        }
        else
            key = (100.0f - p.agePercent[i]) / p.invStartLifetime[i];
        entries[i] = ParticleSortEntry {uint32_t(i), key};
    }
    // Among negative floats a larger magnitude has larger unsigned bits, so descending order puts
    // -10 before -2, the farther one first. Positive keys order by bits as they do by value.
    // Comparing integers also keeps the ordering consistent if a key is NaN, which std::sort would
    // not tolerate in a float comparison.
    if (sortMode == 3)
        std::sort(entries, entries + count, [](const ParticleSortEntry& a, const ParticleSortEntry& b) { return FloatBits(a.key) < FloatBits(b.key); });
    else
        std::sort(entries, entries + count, [](const ParticleSortEntry& a, const ParticleSortEntry& b) { return FloatBits(a.key) > FloatBits(b.key); });
    // The last group may be partly filled, so its spare entries repeat the last sorted particle.
    // The writer then reads valid indices and draws that particle's quad again in the same place.
    for (size_t i = count; i < RoundUp4(count); ++i)
        entries[i] = entries[count - 1];
}

// Compares each flip setting with a hash of the particle's seed, so a setting acts as a threshold
// and no flip state has to be stored. The two axes add different salts to the seed, so they do not
// share one hash value.
void ParticleFlipCorners(uint32_t seed, float flipU, float flipV, int cornerIndex[4])
{
    const bool u = flipU > ParticleRandomHash(seed + 0x294FB5C7u);
    const bool v = flipV > ParticleRandomHash(seed + 0x00D4CB82u);
    // Rows are no flip, mirrored in u, mirrored in v, and both. Corners run top left, top right,
    // bottom right, bottom left, so a u flip swaps 0 with 1 and 3 with 2.
    static const int kTable[4][4] = {{0, 1, 2, 3}, {1, 0, 3, 2}, {3, 2, 1, 0}, {2, 3, 0, 1}};
    const int row = (u ? 1 : 0) + (v ? 2 : 0);
    for (int c = 0; c < 4; ++c)
        cornerIndex[c] = kTable[row][c];
}

// Writes the corner coordinates of the current frame to uv0 and of the following one to uv1. Here
// f counts in frames, not as a share of the sheet. A set whose mask bit is clear, or a second set
// declared unneeded, is left as it was, so the caller must pass arrays that already hold usable
// values.
void ComputeSheetUVs(const ParticleRenderConstants& constants, float f, uint32_t mask, const UVModule& uv, bool secondSetNotNeeded, float uv0[4][2],
    float uv1[4][2])
{
    const float T = float(constants.sheetInfo & 0xFFFu);
    const float rT = T != 0.0f ? 1.0f / T : INFINITY;
    const float F = FloorF(f);
    const float iX = constants.inverseTilesX, iY = constants.inverseTilesY;
    auto spriteCorners = [&](int frame, float out[4][2]) {
        const int last = int(uv.spriteFrames.size()) - 1;
        // The index is clamped, so a frame past the end shows the last sprite. The list must not
        // be empty; the sprites flag below sees to that.
        const SpriteFrameInfo& s = uv.spriteFrames[size_t(std::clamp(frame, 0, std::max(last, 0)))];
        const float corners[4][2] = {{s.uvMin[0], s.uvMax[1]}, {s.uvMax[0], s.uvMax[1]}, {s.uvMax[0], s.uvMin[1]}, {s.uvMin[0], s.uvMin[1]}};
        std::memcpy(out, corners, sizeof(corners));
    };
    auto gridCorners = [&](float row, float column, float out[4][2]) {
        const float u0 = iX * column, u1 = iX + u0;
        // Row 0 is the top of the sheet while v grows upward, so rows are subtracted. With two
        // rows, row 1 spans v from 0 to 0.5.
        const float vBottom = (1.0f - iY) - iY * row, vTop = iY + vBottom;
        const float corners[4][2] = {{u0, vTop}, {u1, vTop}, {u1, vBottom}, {u0, vBottom}};
        std::memcpy(out, corners, sizeof(corners));
    };
    const bool sprites = uv.mode == 1 && !uv.spriteFrames.empty();
    if ((mask & 1) != 0)
    {
        if (sprites)
            spriteCorners(int(F), uv0);
        else
        {
            // On a 4 by 2 sheet, f = 5.5 gives F = 5 and row = floor(1.375) = 1, so the column is
            // 5 - 4 * 1 = 1 and u runs from 0.25 to 0.5.
            const float row = FloorF(rT * f);
            gridCorners(row, F - T * row, uv0);
        }
    }
    if ((mask & 2) != 0 && !secondSetNotNeeded)
    {
        float next = F + 1.0f;
        if (sprites)
        {
            // The sprite after the last one is the first: with 8 sprites, f = 7.5 gives next = 8,
            // which becomes 0. Without this the clamp would repeat the last sprite.
            if (next >= constants.frameCount)
                next = 0.0f;
            spriteCorners(int(next), uv1);
        }
        else
        {
            const float row = FloorF(rT + rT * f);
            gridCorners(row, next - T * row, uv1);
        }
    }
}

void CopyParticleRendererSettings(ParticleRendererSettings& settings, const ParticleSystemRenderer& renderer)
{
    settings = renderer.GetRenderSettings();
}

// Stores the given matrices and derives two more: the view's inverse, which takes camera space to
// world space, and the product that takes simulation space straight to camera space. The product
// reads the two members assigned above it.
void SetupRenderMatrices(ParticleRenderConstants& c, const Matrix4x4f& viewMatrix, const Matrix4x4f& simulationToWorld, const Matrix4x4f& localBasis)
{
    c.simulationToWorld = simulationToWorld;
    c.localBasis = localBasis;
    c.cameraMatrix = viewMatrix;
    c.viewBasis = AffineInverse(viewMatrix);
    c.simulationToCamera = c.cameraMatrix * c.simulationToWorld;
}

// Fills the part of the constants that depends on the camera and the system.
// ComputeParticleRenderConstants must follow, as it completes the sheet bits and turns the camera
// velocity.
void SetupParticleJobRecord(const ParticleSystemRenderer& renderer, ParticleSystem& system, const ParticleCameraData& camera, const Matrix4x4f& viewMatrix,
    ParticleRenderConstants& c, ParticleRendererSettings& settings)
{
    CopyParticleRendererSettings(settings, renderer);
    // Particles that turn toward their emission direction need the system's own axes; the
    // renderer keeps its setting.
    const ShapeModule& shape = system.GetModules().shape;
    if (shape.enabled && shape.alignToDirection)
        settings.m_RenderAlignment = 2;
    const ParticleSystemRuntimeState& playback = system.GetPlayback();
    // Particles simulated in world space already hold world positions, so their matrix to world is
    // the identity. Otherwise the system's simulation matrix is used.
    const bool world = system.GetSettings().moveWithTransform == kSimulationSpaceWorld;
    Matrix4x4f localBasis = Matrix4x4f::identity;
    if (settings.m_RenderAlignment == 2)
        localBasis.SetTR(Vector3f(0, 0, 0), playback.worldRotation);
    SetupRenderMatrices(c, viewMatrix, world ? Matrix4x4f::identity : playback.simulationMatrix, localBasis);
    // Only the third row of the product is kept. The dot product of that row with a raw simulation
    // position gives the depth, so the writer can apply size limits without a full transform.
    const Matrix4x4f depth = camera.depthMatrix * c.simulationToWorld;
    for (int col = 0; col < 4; ++col)
        c.depthPlane[col] = depth.Get(2, col);
    float minSize = settings.m_MinParticleSize, maxSize = settings.m_MaxParticleSize;
    const float f = camera.sizeFactor;
    c.minSizeSlope = c.maxSizeSlope = c.minSizeOffset = c.maxSizeOffset = 0.0f;
    // A float whose exponent bits are all set is infinite or NaN.
    auto finite = [](float v) { return (FloatBits(v) & 0x7F800000u) != 0x7F800000u; };
    if (camera.orthographic)
    {
        // Without perspective a size limit is the same at any depth, so it goes in the offset and
        // the slopes stay zero.
        c.minSizeOffset = minSize * f;
        c.maxSizeOffset = maxSize * f;
        if (!finite(c.minSizeOffset))
            c.minSizeOffset = 0.0f;
        // A negative maximum makes ParticleExtent skip the upper limit, so an infinite setting
        // means unlimited here.
        if (!finite(c.maxSizeOffset))
            c.maxSizeOffset = -1.0f;
    }
    else
    {
        // With perspective the limit grows with distance. The sign is negative because the limit
        // has to be positive for the negative depths in front of the camera: factor 1, minimum 0.1
        // and projection factor 2 give a slope of -0.05, and at depth -10 a minimum size of 0.5.
        c.minSizeSlope = -(f * minSize) / camera.projectionFactor;
        c.maxSizeSlope = -(f * maxSize) / camera.projectionFactor;
        if (!finite(c.minSizeSlope))
            c.minSizeSlope = 0.0f;
        if (!finite(c.maxSizeSlope))
            c.maxSizeSlope = -1.0f;
    }
    // Stored as the camera supplies it; ComputeParticleRenderConstants later replaces it with its
    // camera-space form.
    c.cameraVelocity = camera.velocity;
    c.axisScale = playback.simulationScale;
    const UVModule& uv = system.GetModules().uv;
    // Each count gets twelve bits of sheetInfo, hence the upper bound of 4095. The lower bound of
    // 1 keeps the later divisions by the tile counts finite. A 4 by 2 sheet packs as 0x2004, and
    // the top byte is kept for the mask and flags.
    const uint32_t tilesX = uv.enabled ? uint32_t(std::clamp(uv.tilesX, 1, 4095)) : 1u;
    const uint32_t tilesY = uv.enabled ? uint32_t(std::clamp(uv.tilesY, 1, 4095)) : 1u;
    c.sheetInfo = (c.sheetInfo & 0xFF000000u) | tilesX | (tilesY << 12);
}

void ComputeParticleRenderConstants(const UVModule& uv, ParticleScratchArrays& scratch, const ParticleBuffer& p, ParticleRenderConstants& c,
    const ParticleRendererSettings& settings, const ParticleSystemModuleBlock* modules)
{
    // Converts the velocity in place, so this function must run once for each setup; a second run
    // would apply the view rotation again.
    c.cameraVelocity = c.cameraMatrix.MultiplyVector3(c.cameraVelocity);
    if (settings.m_SortMode != 0 && scratch.sortedEntries != nullptr)
        SortParticles(c.simulationToCamera, AffineInverse(c.simulationToCamera), p, settings.m_SortMode, scratch.sortedEntries);
    const size_t count = p.Count();
    const size_t padded = RoundUp4(count);
    if (scratch.colors != nullptr && count != 0)
    {
        if (modules != nullptr)
            ComputeParticleColors(*modules, p, scratch.colors);
        else
            std::memcpy(scratch.colors, p.color.data(), count * 4);
        // Repeats the last color into the padding, since the writer looks up a color for every
        // lane of the last group.
        for (size_t i = count; i < padded; ++i)
            scratch.colors[i] = scratch.colors[count - 1];
    }
    if (scratch.animationFrames != nullptr && count != 0)
    {
        // The texture-sheet module's frame of each particle, a share of the whole sheet.
        uv.ComputeFrames(p, scratch.animationFrames);
        for (size_t i = count; i < padded; ++i)
            scratch.animationFrames[i] = scratch.animationFrames[count - 1];
    }
    const uint32_t tilesX = c.sheetInfo & 0xFFFu, tilesY = (c.sheetInfo >> 12) & 0xFFFu;
    // The frame array holds a share of the sheet, and multiplying by this count gives the frame
    // number. It is the number of sprites in sprite mode and otherwise the number of tiles.
    c.frameCount = uv.mode == 1 && uv.enabled ? float(uv.spriteFrames.size()) : float(tilesX * tilesY);
    c.inverseTilesX = 1.0f / float(tilesX);
    c.inverseTilesY = 1.0f / float(tilesY);
    const Vector3f v0 = Col3(c.cameraMatrix, 0), v1 = Col3(c.cameraMatrix, 1), v2 = Col3(c.cameraMatrix, 2);
    auto turn = [&](const Vector3f& a) { return v0 * a.x + v1 * a.y + v2 * a.z; };
    Vector3f a(-1, 0, 0), b(0, 0, 1);
    if (settings.m_RenderMode == 3)
    {
        b = Vector3f(0, 1, 0);
        a = Vector3f(c.cameraMatrix.Get(2, 2), 0, -c.cameraMatrix.Get(0, 2));
        const float length = Magnitude(a);
        a = length > 1e-5f ? a / length : Vector3f(0, 0, 0);
    }
    // The axes are kept in camera space. FixedAxisCorners takes them back to world space through
    // the scaled rows of the view's inverse, which is why FillQuadFrame forces that basis for the
    // horizontal and vertical modes.
    c.billboardLeftAxis = turn(a);
    c.billboardUpAxis = turn(b);
    const uint32_t mask = uv.uvChannelMask & 63u;
    // Clears the old mask and flags before packing: bits 24 to 29 hold the texture channels, bit
    // 30 says frames are available and bit 31 that flipping is on. With an empty mask both flags
    // stay clear, and the writer neither animates nor flips.
    c.sheetInfo = (c.sheetInfo & 0x00FFFFFFu) | (mask << 24);
    if (mask != 0)
    {
        if (scratch.animationFrames != nullptr)
            c.sheetInfo |= 1u << 30;
        if (uv.enabled && (uv.flipU > 0.0f || uv.flipV > 0.0f))
            c.sheetInfo |= 1u << 31;
    }
    // The setting goes from 0 to 1 as an angle from 0 to 90 degrees. At 0 the cosine is 1 and
    // normals bend fully toward the corners; at 1 the sine is 1 and nearly the whole normal is the
    // shared base normal.
    const float theta = settings.m_NormalDirection * 90.0f * 0.0174532924f;
    Vector3f w(0, 0, 1);
    if (settings.m_RenderMode == 2 || settings.m_RenderMode == 3)
    {
        Vector3f cross = settings.m_RenderMode == 2 ? Cross(c.billboardUpAxis, c.billboardLeftAxis) : Cross(c.billboardLeftAxis, c.billboardUpAxis);
        const float length = Magnitude(cross);
        cross = length > 1e-5f ? cross / length : Vector3f(0, 0, 0);
        w = turn(cross);
    }
    c.baseNormal = c.viewBasis.MultiplyVector3(w * std::sin(theta));
    c.normalBend = std::cos(theta) * (settings.m_RenderMode == 0 ? 0.70710677f : 1.0f);
}

namespace
{
// Four vectors stored by component, so index k picks one particle's lane in each array.
struct Lanes3
{
    float x[4], y[4], z[4];
};

// Writes the sixteen vertices of a group of four.
struct QuadEmitter
{
    const ParticleSortEntry* sorted;
    bool defaultLayout;
    uint8_t* const* slots;
    uint8_t* customBlocks;
    uint32_t blockStride;
    const Matrix4x4f* velocityMatrix;
    const uint32_t* colors;

    // Computes the corner normals, then writes either the fixed layout or the custom one. The
    // cursor is taken by reference and moves past the sixteen vertices, so successive groups land
    // one after the other.
    [[gnu::always_inline]] void EmitParticleQuads(uint32_t groupStart, const Lanes3& centre, const Lanes3& velocity, const Lanes3& offset0, const Lanes3& offset1, float normalBend,
        const Vector3f& baseNormal, uint8_t*& vertexCursor, const Lanes3 corners[4], const float uv0[4][4][2], const float uv1[4][4][2],
        const int cornerIndex[4][4]) const
    {
        float normals[4][4][3];
        for (int k = 0; k < 4; ++k)
        {
            float u[2][3];
            const Lanes3* offsets[2] = {&offset0, &offset1};
            for (int d = 0; d < 2; ++d)
            {
                const float dx = offsets[d]->x[k], dy = offsets[d]->y[k], dz = offsets[d]->z[k];
                const float l = dx * dx + dy * dy + dz * dz;
                // An offset that has collapsed to almost nothing, as for a dead particle, gives a
                // zero direction, leaving just the base normal.
                const float r = l > 1e-30f ? RSqrt(l) : 0.0f;
                u[d][0] = dx * r;
                u[d][1] = dy * r;
                u[d][2] = dz * r;
            }
            for (int a = 0; a < 3; ++a)
            {
                // Corners 2 and 3 lie opposite corners 0 and 1, so the two offsets serve all four
                // corners with the sign turned. The sum is not normalized again.
                normals[k][0][a] = baseNormal[a] + normalBend * u[0][a];
                normals[k][1][a] = baseNormal[a] + normalBend * u[1][a];
                normals[k][2][a] = baseNormal[a] - normalBend * u[0][a];
                normals[k][3][a] = baseNormal[a] - normalBend * u[1][a];
            }
        }
        if (defaultLayout)
        {
            for (int k = 0; k < 4; ++k)
            {
                // Corner lanes are in drawing order but colors are in particle order, so the
                // sorted index is needed for the lookup.
                const uint32_t particle = sorted != nullptr ? sorted[groupStart + k].index : groupStart + k;
                const uint32_t color = colors[particle];
                for (int c = 0; c < 4; ++c)
                {
                    float* out = reinterpret_cast<float*>(vertexCursor);
                    out[0] = corners[c].x[k];
                    out[1] = corners[c].y[k];
                    out[2] = corners[c].z[k];
                    out[3] = normals[k][c][0];
                    out[4] = normals[k][c][1];
                    out[5] = normals[k][c][2];
                    // The fixed vertex is 36 bytes: position 12, normal 12, color 4 and texture
                    // coordinates 8. The color is copied as raw bits into the float array, as a
                    // numeric conversion would change them.
                    std::memcpy(out + 6, &color, 4);
                    // A flip changes which texture corner a vertex reads and leaves its position
                    // alone.
                    const int t = cornerIndex[c][k];
                    out[7] = uv0[t][k][0];
                    out[8] = uv0[t][k][1];
                    vertexCursor += 36;
                }
            }
            return;
        }
        EmitCustom(groupStart, centre, velocity, normals, vertexCursor, corners, uv0, uv1, cornerIndex);
    }

    // Writes position, then normal and color if active, then the particle's block of custom
    // streams, then the tangent if active. The block was filled in advance by WriteCustomStreams;
    // values known only after the quad is built are patched into it here. The vertex format must
    // use this same order.
    void EmitCustom(uint32_t groupStart, const Lanes3& centre, const Lanes3& velocity, const float normals[4][4][3], uint8_t*& vertexCursor,
        const Lanes3 corners[4], const float uv0[4][4][2], const float uv1[4][4][2], const int cornerIndex[4][4]) const
    {
        const uint32_t words = blockStride / 4;
        for (int k = 0; k < 4; ++k)
        {
            const uint32_t particle = sorted != nullptr ? sorted[groupStart + k].index : groupStart + k;
            // The tangent runs along the edge from corner 0 to corner 1 and is shared by the whole
            // quad. An edge without length gives a zero tangent.
            float tangent[3] = {corners[1].x[k] - corners[0].x[k], corners[1].y[k] - corners[0].y[k], corners[1].z[k] - corners[0].z[k]};
            const float tl = tangent[0] * tangent[0] + tangent[1] * tangent[1] + tangent[2] * tangent[2];
            const float tr = tl > 1e-30f ? RSqrt(tl) : 0.0f;
            for (float& t : tangent)
                t *= tr;
            uint8_t* block = customBlocks + size_t(particle) * blockStride;
            // A slot points at the stream's place in the first particle's block, and the stride
            // steps to the given particle. A null slot means the stream is not in use, and the
            // write is skipped.
            auto patch = [&](ParticleVertexStream stream, const float* values, int n) {
                if (slots[StreamByte(stream)] != nullptr)
                    std::memcpy(slots[StreamByte(stream)] + size_t(particle) * blockStride, values, size_t(n) * 4);
            };
            const float c3[3] = {centre.x[k], centre.y[k], centre.z[k]};
            patch(ParticleVertexStream::Center, c3, 3);
            // Speed is measured after the velocity has been turned to world space, so a scale in
            // the simulation matrix counts toward it. The transform is skipped when neither stream
            // is wanted.
            if (slots[StreamByte(ParticleVertexStream::Velocity)] != nullptr || slots[StreamByte(ParticleVertexStream::Speed)] != nullptr)
            {
                const Matrix4x4f& m = *velocityMatrix;
                const float v[3] = {velocity.x[k], velocity.y[k], velocity.z[k]};
                float w[3];
                for (int a = 0; a < 3; ++a)
                    w[a] = m.Get(a, 0) * v[0] + m.Get(a, 1) * v[1] + m.Get(a, 2) * v[2];
                patch(ParticleVertexStream::Velocity, w, 3);
                const float speed = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
                patch(ParticleVertexStream::Speed, &speed, 1);
            }
            const uint32_t color = colors[particle];
            for (int c = 0; c < 4; ++c)
            {
                const float position[3] = {corners[c].x[k], corners[c].y[k], corners[c].z[k]};
                std::memcpy(vertexCursor, position, 12);
                vertexCursor += 12;
                if (slots[StreamByte(ParticleVertexStream::Normal)] != nullptr)
                {
                    std::memcpy(vertexCursor, normals[k][c], 12);
                    vertexCursor += 12;
                }
                if (slots[StreamByte(ParticleVertexStream::Color)] != nullptr)
                {
                    std::memcpy(vertexCursor, &color, 4);
                    vertexCursor += 4;
                }
                if (blockStride != 0)
                {
                    // These values differ per vertex while the block is shared by the particle, so
                    // they must be patched before the copy below. Each copy carries its own
                    // corner, and the next corner overwrites the block.
                    const int t = cornerIndex[c][k];
                    patch(ParticleVertexStream::UV0, uv0[t][k], 2);
                    patch(ParticleVertexStream::UV1, uv1[t][k], 2);
                    const float index = float(c);
                    patch(ParticleVertexStream::VertexIndex, &index, 1);
                    std::memcpy(vertexCursor, block, size_t(words) * 4);
                    vertexCursor += size_t(words) * 4;
                }
                if (slots[StreamByte(ParticleVertexStream::Tangent)] != nullptr)
                {
                    const float t4[4] = {tangent[0], tangent[1], tangent[2], -1.0f};
                    std::memcpy(vertexCursor, t4, 16);
                    vertexCursor += 16;
                }
            }
        }
    }
};

// How a writer places a particle's quad: along a basis shared by all particles (the view, the
// world or the system's axes), facing the camera position, across the direction of travel, in
// the horizontal or vertical plane, or stretched along the motion as the camera sees it.
enum class QuadKind
{
    kBasis,
    kFacing,
    kVelocity,
    kHorizontal,
    kVertical,
    kStretched,
};

// Unit vector, or the fallback when the squared length is not above 1e-30.
Vector3f NormalizedOr(const Vector3f& v, const Vector3f& fallback)
{
    const float l = SqrMagnitude(v);
    return l > 1e-30f ? v * RSqrt(l) : fallback;
}

// The quad axes of the particle's rotation over the basis columns a, b, c: X and Y span the quad,
// Z is its normal.
template<bool Rotation3D>
[[gnu::always_inline]] inline void RotateQuadAxes(float ax, float ay, float az, const Vector3f& a, const Vector3f& b, const Vector3f& c, Vector3f& X, Vector3f& Y, Vector3f& Z)
{
    float mx[3], my[3], mz[3];
    if constexpr (Rotation3D)
    {
        float cs[3], sn[3];
        const float angles[3] = {ax, ay, az};
        for (int k = 0; k < 3; ++k)
        {
            // CosTurns takes its angle in full turns, so radians are divided by two pi; the sign
            // is turned here and the sine below is negated to match.
            const float y = angles[k] * -0.15915494f;
            cs[k] = CosTurns(y);
            // CosTurns(y - 0.25) is -sin of the angle.
            sn[k] = -CosTurns(y - 0.25f);
        }
        const float cx = cs[0], sxr = sn[0], cy = cs[1], syr = sn[1], cz = cs[2], sz = sn[2];
        mx[0] = cy * cz - sxr * syr * sz;
        mx[1] = -cx * sz;
        mx[2] = cz * syr + sxr * cy * sz;
        my[0] = cy * sz + sxr * syr * cz;
        my[1] = cx * cz;
        my[2] = syr * sz - sxr * cy * cz;
        mz[0] = -cx * syr;
        mz[1] = sxr;
        mz[2] = cx * cy;
    }
    else
    {
        // Here the angle keeps its sign, so CosTurns(y - 0.25) is plus the sine. A quarter turn
        // makes X = -b and Y = a, which is clockwise when a points right and b up. The full form
        // gives the same axes when the other two angles are zero.
        const float y = az * 0.15915494f;
        const float cs = CosTurns(y), sn = CosTurns(y - 0.25f);
        mx[0] = cs;
        mx[1] = -sn;
        mx[2] = 0.0f;
        my[0] = sn;
        my[1] = cs;
        my[2] = 0.0f;
        mz[0] = 0.0f;
        mz[1] = 0.0f;
        mz[2] = 1.0f;
    }
    X = a * mx[0] + b * mx[1] + c * mx[2];
    Y = a * my[0] + b * my[1] + c * my[2];
    Z = a * mz[0] + b * mz[1] + c * mz[2];
}

Vector3f ApplyRows(const float B[3][3], const Vector3f& v)
{
    return Vector3f(B[0][0] * v.x + B[0][1] * v.y + B[0][2] * v.z, B[1][0] * v.x + B[1][1] * v.y + B[1][2] * v.z,
        B[2][0] * v.x + B[2][1] * v.y + B[2][2] * v.z);
}

// What every quad of one writer call shares: the constants, the basis rows scaled by the axis
// scale (x by the first, y by the third, z by the second) and the camera.
struct QuadFrame
{
    const ParticleRenderConstants& c;
    const ParticleRendererSettings& s;
    float B[3][3];
    Vector3f cameraPosition, cameraUp, pivot;
    Matrix4x4f cameraTransform;
};

// Picks the basis for the quad kind and alignment and precomputes the camera data once per writer
// call. The frame holds references to the constants and settings, so both must outlive it.
template<QuadKind Kind>
void FillQuadFrame(QuadFrame& f)
{
    const ParticleRenderConstants& c = f.c;
    // The modes that build in camera space take the basis from the view.
    const bool viewBuilt = Kind == QuadKind::kHorizontal || Kind == QuadKind::kVertical || Kind == QuadKind::kStretched;
    // World (1) and local (2) have bases of their own; every other alignment is the view's.
    const int alignment = viewBuilt ? 0 : f.s.m_RenderAlignment;
    const Matrix4x4f& source = alignment == 1 ? Matrix4x4f::identity : alignment == 2 ? c.localBasis
                                                                                      : c.viewBasis;
    const float rowScale[3] = {c.axisScale.x, c.axisScale.z, c.axisScale.y};
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col)
            f.B[r][col] = source.Get(r, col) * rowScale[r];
    f.cameraPosition = c.viewBasis.GetPosition();
    f.cameraUp = Col3(c.viewBasis, 1);
    // The inverse of the view's inverse takes world positions to camera space, where
    // StretchedCorners builds its quads.
    InvertAffine(c.viewBasis, f.cameraTransform);
    f.pivot = f.s.m_Pivot;
}

// One particle's drawn half-extents, within the size limits at its depth, and its pivot offset.
struct QuadExtent
{
    float halfExtent[2];
    float syDrawn;
    float pivotOffset[3] = {0.0f, 0.0f, 0.0f};
};

// Scales width and height by one common factor so the larger side meets the size limits and the
// aspect ratio survives. Sprite sizes and pivots are handled solely in the pivot variant, so
// sprite mode must select it.
template<bool ApplyPivot>
[[gnu::always_inline]] inline QuadExtent ParticleExtent(
    const QuadFrame& f, const UVModule& uv, bool spriteMode, const float (&position)[3], float sx, float sy, float age, float frame)
{
    const ParticleRenderConstants& c = f.c;
    // Uses the raw simulation position, as depthPlane already includes the transform to world
    // space.
    const float depth = c.depthPlane[0] * position[0] + c.depthPlane[1] * position[1] + c.depthPlane[2] * position[2] + c.depthPlane[3];
    const float minSize = c.minSizeOffset + c.minSizeSlope * depth;
    const float maxSize = c.maxSizeOffset + c.maxSizeSlope * depth;
    QuadExtent e;
    float sxDrawn = sx;
    e.syDrawn = sy;
    if constexpr (ApplyPivot)
    {
        // The offsets come from the size before the screen limits, so limiting a particle does not
        // move its pivot. The depth component has no size of its own and uses the width.
        e.pivotOffset[0] = f.pivot.x * sx;
        e.pivotOffset[1] = f.pivot.y * sy;
        e.pivotOffset[2] = f.pivot.z * sx;
        if (spriteMode)
        {
            const int last = int(uv.spriteFrames.size()) - 1;
            // The frame share becomes a list index: 0.5 with 8 sprites picks sprite 4, and a share
            // of 1 is clamped to the last sprite.
            const SpriteFrameInfo& sprite = uv.spriteFrames[size_t(std::clamp(int(FloorF(frame * c.frameCount)), 0, last))];
            sxDrawn = sx * sprite.sizeScale[0];
            e.syDrawn = sy * sprite.sizeScale[1];
            e.pivotOffset[0] += sxDrawn * sprite.pivotOffset[0];
            e.pivotOffset[1] += e.syDrawn * sprite.pivotOffset[1];
        }
    }
    // The floor of 1e-6 keeps the division below finite for a particle of zero size.
    const float largest = std::max(std::max(sxDrawn, e.syDrawn), 1e-6f);
    // Sizes 2 and 1 with a minimum of 0 and a maximum of 1 give largest = 2 and h = 1, cut to 0.5;
    // the scale is 0.25 and the half-extents are 0.5 and 0.25. A negative minimum, which a
    // perspective limit yields at positive depth, collapses the quad to nothing.
    float h = minSize >= 0.0f ? std::max(largest, minSize) * 0.5f : 0.0f;
    if (maxSize >= 0.0f)
        h = std::min(h, maxSize * 0.5f);
    const float scale = h / largest;
    // A particle at the end of its life keeps its place in the vertex data but gets a quad without
    // area.
    e.halfExtent[0] = age < 100.0f ? sxDrawn * scale : 0.0f;
    e.halfExtent[1] = age < 100.0f ? e.syDrawn * scale : 0.0f;
    return e;
}

// A quad's four corners and the two offsets its normals bend along.
struct QuadCorners
{
    Vector3f corner[4], cornerOffset0, cornerOffset1;
};

// Corner directions at the corner angle, in the shared plane of the axes.
template<QuadKind Kind, bool ApplyPivot>
[[gnu::always_inline]] inline void FixedAxisCorners(const QuadFrame& f, const Vector3f& at, float az, const QuadExtent& e, QuadCorners& q)
{
    // The first corner direction lies 45 degrees past the particle's rotation and the second a
    // quarter turn further, so the remaining two corners are just their negatives.
    const float y = (az + 0.785398185f) * 0.15915494f;
    const float cp = CosTurns(y), sp = CosTurns(y - 0.25f);
    const Vector3f& L = f.c.billboardLeftAxis;
    const Vector3f& U = f.c.billboardUpAxis;
    q.cornerOffset0 = ApplyRows(f.B, L * (e.halfExtent[0] * cp) + U * (e.halfExtent[1] * sp));
    q.cornerOffset1 = ApplyRows(f.B, U * (e.halfExtent[1] * cp) - L * (e.halfExtent[0] * sp));
    Vector3f shift(0, 0, 0);
    if constexpr (ApplyPivot)
    {
        const float yr = az * -0.15915494f;
        const float cr = CosTurns(yr), nr = CosTurns(yr - 0.25f);
        const Vector3f p = Kind == QuadKind::kHorizontal ? Vector3f(e.pivotOffset[0], e.pivotOffset[2] * cr + e.pivotOffset[1] * nr, e.pivotOffset[1] * cr - e.pivotOffset[2] * nr)
                                                         : Vector3f(e.pivotOffset[0] * cr - e.pivotOffset[1] * nr, e.pivotOffset[1] * cr + e.pivotOffset[0] * nr, e.pivotOffset[2]);
        shift = ApplyRows(f.B, p);
    }
    q.corner[0] = at + shift + q.cornerOffset0;
    q.corner[1] = at + shift + q.cornerOffset1;
    q.corner[2] = at + shift - q.cornerOffset0;
    q.corner[3] = at + shift - q.cornerOffset1;
}

// Along the motion as the camera sees it, the camera's own velocity taken out.
template<bool ApplyPivot>
[[gnu::always_inline]] inline void StretchedCorners(const QuadFrame& f, const Vector3f& at, const Vector3f& velocity, const QuadExtent& e, QuadCorners& q)
{
    const ParticleRenderConstants& c = f.c;
    // Takes the velocity to camera space, where the camera velocity already is. With a scale of
    // zero the camera's motion has no effect on the stretch.
    const Vector3f v = c.simulationToCamera.MultiplyVector3(velocity) - c.cameraVelocity * (f.s.m_CameraVelocityScale * c.axisScale.x);
    const float speedSquared = SqrMagnitude(v);
    const float r = speedSquared > 1e-30f ? 1.0f / std::sqrt(speedSquared) : 0.0f;
    Vector3f head = f.cameraTransform.MultiplyPoint3(at);
    if constexpr (ApplyPivot)
        head += v * (e.syDrawn * 2.0f * f.pivot.y * r);
    // The length is speed times the velocity scale plus height times the length scale. With speed
    // 4, velocity scale 0.25, length scale 2, height 0.5 and axis scale 1, the factor is 0.25 +
    // 0.25 and the tail lies 2 units behind the head. Without speed, head and tail coincide and
    // the quad has no area. The height used here is not held to the size limits; they act on the
    // width.
    Vector3f tail = head - v * (f.s.m_VelocityScale + f.s.m_LengthScale * c.axisScale.x * e.syDrawn * r);
    // Across the plane through the eye, the head and the tail.
    const float nx = head.z * tail.y - head.y * tail.z, ny = head.x * tail.z - head.z * tail.x;
    const float n = nx * nx + ny * ny;
    const float rn = n > 1e-30f ? RSqrt(n) : 0.0f;
    const Vector3f side(e.halfExtent[0] * nx * rn, e.halfExtent[0] * ny * rn, 0.0f);
    if constexpr (ApplyPivot)
    {
        const Vector3f sideways(2.0f * f.pivot.x * side.x, 2.0f * f.pivot.x * side.y, 0.0f);
        head += sideways;
        tail += sideways;
    }
    const Vector3f W = ApplyRows(f.B, side);
    // Without a pivot the head is still the particle's own position, so the trip back from camera
    // space is not needed.
    const Vector3f headWorld = ApplyPivot ? c.viewBasis.MultiplyPoint3(head) : at;
    const Vector3f tailWorld = c.viewBasis.MultiplyPoint3(tail);
    q.corner[0] = headWorld + W;
    q.corner[1] = tailWorld + W;
    q.corner[2] = tailWorld - W;
    q.corner[3] = headWorld - W;
    q.cornerOffset0 = q.cornerOffset1 = W;
}

// The corners over the quad axes A (width), B (height) and C (normal), turned by the
// particle's rotation.
template<bool Rotation3D>
[[gnu::always_inline]] inline void RotatedCorners(
    const Vector3f& centre, const float (&angles)[3], const Vector3f& a, const Vector3f& b, const Vector3f& n, const QuadExtent& e, QuadCorners& q)
{
    static const float kSigns[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    Vector3f X, Y, Z;
    RotateQuadAxes<Rotation3D>(angles[0], angles[1], angles[2], a, b, n, X, Y, Z);
    Vector3f offsets[4];
    for (int k = 0; k < 4; ++k)
    {
        // The pivot is added before the axes are applied, so the quad turns about the particle's
        // position and not about its own middle.
        offsets[k] = X * (e.pivotOffset[0] + kSigns[k][0] * e.halfExtent[0]) + Y * (e.pivotOffset[1] + kSigns[k][1] * e.halfExtent[1]) +
                     Z * e.pivotOffset[2];
        q.corner[k] = centre + offsets[k];
    }
    // These offsets include the pivot, so a pivot also shifts the direction in which the normals
    // bend.
    q.cornerOffset0 = offsets[0];
    q.cornerOffset1 = offsets[1];
}

const Vector3f fallbackDirection(0, 0, 1);
const Vector3f fallbackSide(1, 0, 0);

// Over the basis shared by all particles (the view, the world or the system's axes).
template<bool Rotation3D>
[[gnu::always_inline]] inline void BasisAlignedCorners(const QuadFrame& f, const Vector3f& centre, const float (&angles)[3], const QuadExtent& e, QuadCorners& q)
{
    const float(&B)[3][3] = f.B;
    RotatedCorners<Rotation3D>(
        centre, angles, Vector3f(B[0][0], B[1][0], B[2][0]), Vector3f(B[0][1], B[1][1], B[2][1]), Vector3f(B[0][2], B[1][2], B[2][2]), e, q);
}

// Facing the camera position, upright to the camera's up axis.
template<bool Rotation3D>
[[gnu::always_inline]] inline void FacingCorners(const QuadFrame& f, const Vector3f& centre, const float (&angles)[3], const QuadExtent& e, QuadCorners& q)
{
    const Vector3f F = NormalizedOr(centre - f.cameraPosition, fallbackDirection);
    // F points from the camera to the particle. When the particle lies straight along the camera's
    // up axis the cross product vanishes, and the fixed side axis takes over.
    const Vector3f R = NormalizedOr(Cross(f.cameraUp, F), fallbackSide);
    const Vector3f& scale = f.c.axisScale;
    RotatedCorners<Rotation3D>(centre, angles, R * scale.x, Cross(F, R) * scale.y, F * scale.z, e, q);
}

// Across the direction of travel in world space, its width axis in the world's xy plane.
template<bool Rotation3D>
[[gnu::always_inline]] inline void VelocityAlignedCorners(
    const QuadFrame& f, const Vector3f& centre, const float (&angles)[3], const Vector3f& gatheredVelocity, const QuadExtent& e, QuadCorners& q)
{
    const Vector3f D = NormalizedOr(f.c.simulationToWorld.MultiplyVector3(gatheredVelocity), fallbackDirection);
    // (-y, x, 0) is at right angles to D, since the products -xy and xy cancel. It vanishes when
    // the travel is along z, hence the fallback; a particle at rest takes z as its direction.
    const Vector3f R = NormalizedOr(Vector3f(-D.y, D.x, 0.0f), fallbackSide);
    const Vector3f& scale = f.c.axisScale;
    RotatedCorners<Rotation3D>(centre, angles, R * scale.x, Cross(D, R) * scale.y, D * scale.z, e, q);
}

// The texture coordinates of a group of four, by corner and lane, and the corner each vertex takes
// them from (flipped per particle).
struct GroupUVs
{
    int cornerIndex[4][4];
    float uv0Table[4][4][2], uv1Table[4][4][2];

    // Starts with the whole texture and no flip. These values remain for a particle batch without
    // frames or flips, and for a channel the mask leaves out.
    GroupUVs()
    {
        static const float kCornerUV[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        for (int corner = 0; corner < 4; ++corner)
            for (int k = 0; k < 4; ++k)
            {
                cornerIndex[corner][k] = corner;
                uv0Table[corner][k][0] = uv1Table[corner][k][0] = kCornerUV[corner][0];
                uv0Table[corner][k][1] = uv1Table[corner][k][1] = kCornerUV[corner][1];
            }
    }

    void Flip(int k, uint32_t seed, const UVModule& uv)
    {
        int lane[4];
        ParticleFlipCorners(seed, uv.flipU, uv.flipV, lane);
        for (int corner = 0; corner < 4; ++corner)
            cornerIndex[corner][k] = lane[corner];
    }

    // Lane k's coordinates at its sheet frame.
    void Animate(int k, const ParticleRenderConstants& c, float frame, uint32_t uvMask, const UVModule& uv, bool defaultLayout)
    {
        // Copies the lane out and back because the tables are indexed by corner first, while
        // ComputeSheetUVs wants one particle's corners together. Loading the current values keeps
        // a set that the call does not write.
        float a0[4][2], a1[4][2];
        for (int t = 0; t < 4; ++t)
        {
            a0[t][0] = uv0Table[t][k][0];
            a0[t][1] = uv0Table[t][k][1];
            a1[t][0] = uv1Table[t][k][0];
            a1[t][1] = uv1Table[t][k][1];
        }
        ComputeSheetUVs(c, frame * c.frameCount, uvMask, uv, defaultLayout, a0, a1);
        for (int t = 0; t < 4; ++t)
        {
            uv0Table[t][k][0] = a0[t][0];
            uv0Table[t][k][1] = a0[t][1];
            uv1Table[t][k][0] = a1[t][0];
            uv1Table[t][k][1] = a1[t][1];
        }
    }
};

void StoreLane(Lanes3& lanes, int k, const Vector3f& v)
{
    lanes.x[k] = v.x;
    lanes.y[k] = v.y;
    lanes.z[k] = v.z;
}

// The lane values of one group of four particles, in drawing order.
struct ParticleGroup
{
    Lanes3 position, rotation {}, velocity;
    float sizeX[4], sizeY[4], agePercent[4], animationFrame[4] = {0, 0, 0, 0};
    uint32_t randomSeed[4];
};

// The particles i to i + 3, or those the sorted entries i to i + 3 name. The velocity is the
// integrated one: velocity plus animated velocity, times the speed multiplier where it exists.
template<bool Rotation3D>
[[gnu::always_inline]] inline void GatherParticleGroup(const ParticleScratchArrays& scratch, size_t i, const ParticleBuffer& p,
    const ParticleBuffer::FloatArray* sizeXSource, const ParticleBuffer::FloatArray* sizeYSource, bool readAnimationFrames, ParticleGroup& g)
{
    for (int k = 0; k < 4; ++k)
    {
        // Without sorting, the last group reads indices past the particle count, so the particle
        // arrays must be readable up to the next multiple of four.
        const uint32_t q = scratch.sortedEntries != nullptr ? scratch.sortedEntries[i + size_t(k)].index : uint32_t(i) + uint32_t(k);
        g.position.x[k] = p.position[0][q];
        g.position.y[k] = p.position[1][q];
        g.position.z[k] = p.position[2][q];
        if constexpr (Rotation3D)
        {
            g.rotation.x[k] = p.rotation[0][q];
            g.rotation.y[k] = p.rotation[1][q];
        }
        g.rotation.z[k] = p.rotation[2][q];
        g.velocity.x[k] = p.velocity[0][q] + p.animatedVelocity[0][q];
        g.velocity.y[k] = p.velocity[1][q] + p.animatedVelocity[1][q];
        g.velocity.z[k] = p.velocity[2][q] + p.animatedVelocity[2][q];
        g.sizeX[k] = sizeXSource[0][q];
        g.sizeY[k] = sizeYSource[0][q];
        g.agePercent[k] = p.agePercent[q];
        g.randomSeed[k] = p.randomSeed[q];
        if (readAnimationFrames)
            g.animationFrame[k] = scratch.animationFrames[q];
    }
    float multiplier[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // The multiplier array is read only when the buffer says it is in use; otherwise the factor
    // stays 1.
    if (p.usesSpeedMultiplier)
        for (int k = 0; k < 4; ++k)
            multiplier[k] = p.speedMultiplier[scratch.sortedEntries != nullptr ? scratch.sortedEntries[i + size_t(k)].index : i + size_t(k)];
    for (int k = 0; k < 4; ++k)
    {
        g.velocity.x[k] *= multiplier[k];
        g.velocity.y[k] *= multiplier[k];
        g.velocity.z[k] *= multiplier[k];
    }
}

// Writes the quads of a whole batch. The template arguments fix the placement, pivot and rotation
// at compile time, so the loop carries no branches for them.
template<QuadKind Kind, bool ApplyPivot, bool Rotation3D>
void ParticleGeometryWriter(uint8_t* vertexDest, const ParticleRenderConstants& c, const ParticleRendererSettings& s, const UVModule& uv,
    const ParticleBuffer& p, const ParticleScratchArrays& scratch)
{
    const size_t count = p.Count();
    if (count == 0)
        return;
    const bool custom = s.m_UseCustomVertexStreams != 0;
    const uint32_t stride = custom ? s.texcoordStride : 0;
    const size_t blockBytes = RoundUp4(count) * stride;
    CustomStreamStaging staging;
    uint8_t* customBlocks = staging.Reserve(blockBytes);
    // All slots start null, which tells the emitter that no custom stream is active unless
    // WriteCustomStreams fills them in.
    uint8_t* slots[45] = {};
    if (custom)
        WriteCustomStreams(s.activeStreams, customBlocks, stride, Rotation3D, c, p, scratch, slots);

    QuadFrame frameInfo {c, s, {}, {}, {}, {}, {}};
    FillQuadFrame<Kind>(frameInfo);
    const Matrix4x4f& m = c.simulationToWorld;
    const ParticleSortEntry* sorted = scratch.sortedEntries;
    const bool hasAnimationFrames = (c.sheetInfo & (1u << 30)) != 0 && scratch.animationFrames != nullptr;
    const bool flipEnabled = (c.sheetInfo & (1u << 31)) != 0;
    const bool spriteMode = hasAnimationFrames && uv.mode == 1 && !uv.spriteFrames.empty();
    const uint32_t uvMask = (c.sheetInfo >> 24) & 63u;
    // Sizes come from the animated array when it is in use and otherwise from the size at birth.
    // With a single size per particle, the first axis serves as both width and height.
    const ParticleBuffer::FloatArray* sizes = p.usesCurrentSize ? p.currentSize : p.startSize;
    const bool size3D = p.uses3DSize;
    GroupUVs uvs;
    QuadEmitter emitter {sorted, !custom, slots, customBlocks, stride, &c.simulationToWorld, scratch.colors};
    uint8_t* vertexCursor = vertexDest;

    // Whole groups are written even when the last is partial: 5 particles give 8 quads, which is
    // 32 vertices or 1152 bytes in the fixed layout. The destination must have room for that, and
    // the draw call's index count decides how many quads show.
    for (size_t i = 0; i < count; i += 4)
    {
        ParticleGroup group;
        GatherParticleGroup<Rotation3D>(scratch, i, p, sizes, size3D ? sizes + 1 : sizes, hasAnimationFrames, group);
        Lanes3 centre, offset0, offset1, corners[4];
        for (int k = 0; k < 4; ++k)
        {
            const float position[3] = {group.position.x[k], group.position.y[k], group.position.z[k]};
            const Vector3f at(m.Get(0, 0) * position[0] + m.Get(0, 1) * position[1] + m.Get(0, 2) * position[2] + m.Get(0, 3),
                m.Get(1, 0) * position[0] + m.Get(1, 1) * position[1] + m.Get(1, 2) * position[2] + m.Get(1, 3),
                m.Get(2, 0) * position[0] + m.Get(2, 1) * position[1] + m.Get(2, 2) * position[2] + m.Get(2, 3));
            StoreLane(centre, k, at);
            const Vector3f v(group.velocity.x[k], group.velocity.y[k], group.velocity.z[k]);
            const float angles[3] = {group.rotation.x[k], group.rotation.y[k], group.rotation.z[k]};
            const float frame = group.animationFrame[k];
            const QuadExtent extent =
                ParticleExtent<ApplyPivot>(frameInfo, uv, spriteMode, position, group.sizeX[k], group.sizeY[k], group.agePercent[k], frame);

            QuadCorners quad;
            if constexpr (Kind == QuadKind::kHorizontal || Kind == QuadKind::kVertical)
                FixedAxisCorners<Kind, ApplyPivot>(frameInfo, at, angles[2], extent, quad);
            else if constexpr (Kind == QuadKind::kStretched)
                StretchedCorners<ApplyPivot>(frameInfo, at, v, extent, quad);
            else if constexpr (Kind == QuadKind::kFacing)
                FacingCorners<Rotation3D>(frameInfo, at, angles, extent, quad);
            else if constexpr (Kind == QuadKind::kVelocity)
                VelocityAlignedCorners<Rotation3D>(frameInfo, at, angles, v, extent, quad);
            else
                BasisAlignedCorners<Rotation3D>(frameInfo, at, angles, extent, quad);
            for (int corner = 0; corner < 4; ++corner)
                StoreLane(corners[corner], k, quad.corner[corner]);
            StoreLane(offset0, k, quad.cornerOffset0);
            StoreLane(offset1, k, quad.cornerOffset1);
            // The coordinate tables live across groups, so each lane is overwritten for every
            // particle while flipping or animation is on, leaving nothing from the previous group.
            if (flipEnabled)
                uvs.Flip(k, group.randomSeed[k], uv);
            if (hasAnimationFrames)
                uvs.Animate(k, c, frame, uvMask, uv, !custom);
        }
        emitter.EmitParticleQuads(
            uint32_t(i), centre, group.velocity, offset0, offset1, c.normalBend, c.baseNormal, vertexCursor, corners, uvs.uv0Table, uvs.uv1Table, uvs.cornerIndex);
    }
}
}

bool HasParticleBillboardWriter(const ParticleRendererSettings& s)
{
    // The alignment chooses among billboards only, and every value has a writer.
    return s.m_RenderMode <= ParticleSystemRenderer::kRenderVertical;
}

namespace
{
using ParticleWriterFunction = void (*)(uint8_t*, const ParticleRenderConstants&, const ParticleRendererSettings&, const UVModule&, const ParticleBuffer&,
    const ParticleScratchArrays&);

template<QuadKind Kind>
ParticleWriterFunction ChooseRotatingWriter(bool pivot, bool rotation3D)
{
    if (pivot)
        return rotation3D ? &ParticleGeometryWriter<Kind, true, true> : &ParticleGeometryWriter<Kind, true, false>;
    return rotation3D ? &ParticleGeometryWriter<Kind, false, true> : &ParticleGeometryWriter<Kind, false, false>;
}

// These kinds read at most the z angle, so they need no variant with three rotation angles.
template<QuadKind Kind>
ParticleWriterFunction ChoosePlanarWriter(bool pivot)
{
    return pivot ? &ParticleGeometryWriter<Kind, true, false> : &ParticleGeometryWriter<Kind, false, false>;
}
}

bool WriteParticleBillboards(uint8_t* dest, const ParticleRenderConstants& c, const ParticleRendererSettings& s, const UVModule& uv, const ParticleBuffer& p,
    const ParticleScratchArrays& scratch)
{
    if (!HasParticleBillboardWriter(s))
        return false;
    // The pivot variant is needed for more than a pivot: sprite mode relies on it for the sprite's
    // size and pivot, and sizes per axis select it too. The test is on the squared length, so a
    // pivot shorter than about 0.003 is ignored.
    const bool pivot = SqrMagnitude(s.m_Pivot) > 1e-5f || p.uses3DSize || (uv.enabled && uv.mode == 1);
    const bool rotation3D = p.uses3DRotation;
    ParticleWriterFunction writer = nullptr;
    switch (s.m_RenderMode)
    {
    case ParticleSystemRenderer::kRenderStretch:
        writer = ChoosePlanarWriter<QuadKind::kStretched>(pivot);
        break;
    case ParticleSystemRenderer::kRenderHorizontal:
        writer = ChoosePlanarWriter<QuadKind::kHorizontal>(pivot);
        break;
    case ParticleSystemRenderer::kRenderVertical:
        writer = ChoosePlanarWriter<QuadKind::kVertical>(pivot);
        break;
    default:
        // Alignment 3 faces the camera position and 4 follows the velocity. The remaining values
        // share one writer, and FillQuadFrame picks their basis.
        writer = s.m_RenderAlignment == 3   ? ChooseRotatingWriter<QuadKind::kFacing>(pivot, rotation3D)
                 : s.m_RenderAlignment == 4 ? ChooseRotatingWriter<QuadKind::kVelocity>(pivot, rotation3D)
                                            : ChooseRotatingWriter<QuadKind::kBasis>(pivot, rotation3D);
        break;
    }
    writer(dest, c, s, uv, p, scratch);
    return true;
}

// Two triangles per quad share the diagonal from corner 0 to corner 2; quad 1 gets 4, 5, 6 and 4,
// 6, 7. A count that is not a multiple of six leaves the remainder unwritten: 14 fills 12 indices.
void WriteParticleQuadIndices(uint16_t* dest, uint32_t indexCount)
{
    const uint32_t quads = indexCount / 6;
    for (uint32_t q = 0; q < quads; ++q)
    {
        // Sixteen bits reach vertex 65535, the last corner of quad 16383, so one buffer can
        // address at most 16384 quads before the indices wrap.
        const uint16_t a = uint16_t(4 * q);
        uint16_t* out = dest + 6 * q;
        out[0] = a;
        out[1] = uint16_t(a + 1);
        out[2] = uint16_t(a + 2);
        out[3] = a;
        out[4] = uint16_t(a + 2);
        out[5] = uint16_t(a + 3);
    }
}
