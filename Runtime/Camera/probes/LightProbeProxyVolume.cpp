/*
 * Resamples the scene's light probes onto a 3D grid for each listed volume and hands the resulting
 * textures and box placement to the renderers. An update goes volume by volume: the box is found
 * from the hierarchy or the custom settings, the grid resolution follows from the box, and a
 * volume that needs it is refilled by parallel jobs. That order matters, because resolution reads
 * the box and sampling reads both. Steps talk to each other through the volume's own fields, above
 * all its dirty flag, its resolution and the index of its current buffer. Textures come in pairs
 * held by instance ID, and each refill switches to the other one of the pair. A single manager
 * holds the list and is told of probe changes through a callback.
 */
#include "Runtime/Camera/probes/LightProbeProxyVolume.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/textures/BuiltinTextures.h"
#include "Runtime/Graphics/LightProbes.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Graphics/textures/Texture3D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>

namespace
{
LightProbeProxyVolumeManager* s_ProxyVolumeManager = nullptr;

constexpr int kProbesPerBatch = 64;
// Cap per axis on the stored resolution, so a grid has at most 32 * 32 * 32 = 32768 probes, which
// makes 512 batches.
constexpr int kMaxProxyResolution = 32;
constexpr uint32_t kProxyTextureHideFlags = 61;
// Compared with the squared length of a bounds' extents: renderers whose half-diagonal is about
// 0.000345 or less don't count towards the box.
constexpr float kMinExtentSquared = 1.1920929e-7f;

// The callback registered with the light probes. It takes no context, so it reaches the manager
// through the file's static pointer.
void MarkDirtyOnProbesChanged()
{
    if (s_ProxyVolumeManager != nullptr)
        s_ProxyVolumeManager->MarkAutomaticVolumesDirty();
}

bool UsesVolume(const Renderer& renderer)
{
    // The light-probe setting is a bit field inside the renderer's flags, so it is masked and
    // shifted down before the comparison.
    return ((renderer.GetFlags() & Renderer::kLightProbeMask) >> Renderer::kLightProbeShift) == 2;
}

// Every active game object of the hierarchy, depth first.
template<class Visit>
void WalkActiveHierarchy(GameObject& root, Visit visit)
{
    // An inactive object ends the walk for its whole subtree, since its children can't be active
    // in the hierarchy either.
    if (!root.IsActiveInHierarchy())
        return;
    // The visitor is passed by value and copied at each level, so it has to keep its results in
    // variables captured by reference. It also can't stop the walk; StartHint skips the remaining
    // objects with a flag of its own.
    visit(root);
    Transform& transform = root.GetTransform();
    for (int i = 0; i < transform.GetChildCount(); ++i)
        if (GameObject* child = transform.GetChild(i).GetGameObjectPtr())
            WalkActiveHierarchy(*child, visit);
}

// Null unless the object has an enabled renderer set to use a volume. The box and the search hint
// both go through this test, so they consider the same renderers.
Renderer* QualifyingRenderer(GameObject& gameObject)
{
    Renderer* renderer = gameObject.QueryComponent<Renderer>();
    return renderer != nullptr && renderer->GetEnabled() && UsesVolume(*renderer) ? renderer : nullptr;
}

void Merge(Vector3f& min, Vector3f& max, const Vector3f& p)
{
    min = Vector3f(std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z));
    max = Vector3f(std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z));
}

// The hierarchy's renderers' bounds in world space or in the volume's local space; a unit box
// around the position (world) or the origin (local) when none contributes.
void HierarchyBounds(GameObject& root, bool world, Vector3f& min, Vector3f& max)
{
    const float infinity = std::numeric_limits<float>::infinity();
    // Inverted infinities make the first merged point both the minimum and the maximum, and they
    // also mark that nothing was merged.
    min = Vector3f(infinity, infinity, infinity);
    max = Vector3f(-infinity, -infinity, -infinity);
    const Matrix4x4f worldToLocal = root.GetTransform().GetWorldToLocalMatrix();
    WalkActiveHierarchy(root, [&](GameObject& gameObject) {
        Renderer* renderer = QualifyingRenderer(gameObject);
        if (renderer == nullptr)
            return;
        const AABB& bounds = renderer->GetWorldAABB();
        const Vector3f& e = bounds.m_Extent;
        if (e.x * e.x + e.y * e.y + e.z * e.z <= kMinExtentSquared)
            return;
        // World bounds are already aligned to the world axes, so their two extreme corners are
        // enough.
        if (world)
        {
            Merge(min, max, bounds.m_Center - e);
            Merge(min, max, bounds.m_Center + e);
            return;
        }
        // A rotation can turn any corner into the extreme one on a local axis, so all eight are
        // transformed. The bits of the counter pick the signs: corner 5 (binary 101) is +x, -y,
        // +z.
        for (int corner = 0; corner < 8; ++corner)
        {
            const Vector3f p(bounds.m_Center.x + ((corner & 1) != 0 ? e.x : -e.x), bounds.m_Center.y + ((corner & 2) != 0 ? e.y : -e.y),
                bounds.m_Center.z + ((corner & 4) != 0 ? e.z : -e.z));
            Merge(min, max, worldToLocal.MultiplyPoint3(p));
        }
    });
    const bool empty = (min.x == infinity && min.y == infinity && min.z == infinity) || (max.x == -infinity && max.y == -infinity && max.z == -infinity);
    if (empty)
    {
        const Vector3f centre = world ? root.GetTransform().GetPosition() : Vector3f(0, 0, 0);
        min = centre - Vector3f(0.5f, 0.5f, 0.5f);
        max = centre + Vector3f(0.5f, 0.5f, 0.5f);
    }
}

Matrix4x4f Translation(const Vector3f& t)
{
    Matrix4x4f m(Matrix4x4f::identity);
    m.SetTranslate(t);
    return m;
}

// Brings the box, its matrix and its world bounds up to date, and marks an automatic volume dirty
// when the world bounds moved. Needs a game object, which UpdateVolume checks first.
void UpdateBounds(LightProbeProxyVolume& volume)
{
    GameObject& gameObject = *volume.gameObject;
    Transform& transform = gameObject.GetTransform();
    const int mode = volume.boundingBoxMode;
    const float infinity = std::numeric_limits<float>::infinity();
    // A custom box still at infinity takes its size and origin from the local hierarchy bounds.
    // Bounds from (1, 0, 0) to (3, 2, 2) give size (2, 2, 2) and origin (2, 1, 1). The size is
    // then finite, so later updates keep these values.
    if (mode == LightProbeProxyVolume::kBoundsCustom && volume.customSize.x == infinity && volume.customSize.y == infinity && volume.customSize.z == infinity)
    {
        Vector3f min, max;
        HierarchyBounds(gameObject, false, min, max);
        volume.customSize = max - min;
        volume.customOrigin = (min + max) * 0.5f;
    }
    if (mode == LightProbeProxyVolume::kBoundsCustom)
    {
        // The custom box is centred on zero because its origin is carried by boxToWorld below;
        // adding it here too would shift the box twice.
        volume.boxCenter = Vector3f(0, 0, 0);
        volume.boxExtents = volume.customSize * 0.5f;
    }
    else
    {
        Vector3f min, max;
        HierarchyBounds(gameObject, mode == LightProbeProxyVolume::kBoundsAutomaticWorld, min, max);
        volume.boxCenter = (min + max) * 0.5f;
        volume.boxExtents = (max - min) * 0.5f;
    }
    if (mode == LightProbeProxyVolume::kBoundsAutomaticWorld)
        volume.boxToWorld = Matrix4x4f::identity;
    else
    {
        volume.boxToWorld = transform.GetLocalToWorldMatrix();
        // The translation stands on the right, so the origin is applied in local space, before the
        // object's rotation and scale. MakeRenderData applies the opposite shift after
        // worldToLocal.
        if (mode == LightProbeProxyVolume::kBoundsCustom)
            volume.boxToWorld = volume.boxToWorld * Translation(volume.customOrigin);
    }
    const float inf = std::numeric_limits<float>::infinity();
    Vector3f min(inf, inf, inf), max(-inf, -inf, -inf);
    const Vector3f& c = volume.boxCenter;
    const Vector3f& e = volume.boxExtents;
    // The world bounds enclose all eight transformed corners, so moving, rotating or scaling the
    // object can change them even when the local box stays the same.
    for (int corner = 0; corner < 8; ++corner)
    {
        const Vector3f p(c.x + ((corner & 1) != 0 ? e.x : -e.x), c.y + ((corner & 2) != 0 ? e.y : -e.y), c.z + ((corner & 4) != 0 ? e.z : -e.z));
        Merge(min, max, volume.boxToWorld.MultiplyPoint3(p));
    }
    // The comparison has to come before the new bounds are stored. Volumes in the other refresh
    // modes don't become dirty by moving.
    if (volume.refreshMode == LightProbeProxyVolume::kRefreshAutomatic && (!(min == volume.worldMin) || !(max == volume.worldMax)))
        volume.dirty = true;
    volume.worldMin = min;
    volume.worldMax = max;
}

void UpdateResolution(LightProbeProxyVolume& volume)
{
    // Density counts probes per world unit. Local and custom boxes are therefore scaled to world
    // size first, with absolute values so that a mirrored object doesn't give a negative size. A
    // local width of 2 under a scale of -3 counts as 6.
    Vector3f size = volume.boxExtents * 2.0f;
    if (volume.boundingBoxMode != LightProbeProxyVolume::kBoundsAutomaticWorld)
    {
        const Vector3f scale = volume.gameObject->GetTransform().GetWorldScaleLossy();
        size = Vector3f(size.x * std::fabs(scale.x), size.y * std::fabs(scale.y), size.z * std::fabs(scale.z));
    }
    int32_t n[3];
    ComputeProxyVolumeResolution(volume, size, n);
    for (int axis = 0; axis < 3; ++axis)
    {
        // Compared as stored: a box wanting more than the most would otherwise read as changed,
        // and be resampled, every frame.
        const int32_t stored = std::min(n[axis], kMaxProxyResolution);
        if (volume.refreshMode == LightProbeProxyVolume::kRefreshAutomatic && stored != volume.resolution[axis])
            volume.dirty = true;
        volume.resolution[axis] = stored;
    }
}

// Gives null when the ID no longer names a live Texture3D, so callers test the result instead of
// holding a pointer that could outlive the texture.
Texture3D* TextureOf(int32_t instanceID)
{
    Object* object = FindObjectByInstanceID(instanceID);
    return object != nullptr && object->Is<Texture3D>() ? static_cast<Texture3D*>(object) : nullptr;
}

void DestroyTexture(int32_t& instanceID)
{
    if (Texture3D* texture = TextureOf(instanceID))
        DestroySingleObject(texture);
    instanceID = 0;
}

// Both textures must exist with the right size, since successive refills alternate between them.
// The width is four times the grid's, one block per group of four values.
bool PairFits(const int32_t pair[2], const int32_t resolution[3])
{
    for (int i = 0; i < 2; ++i)
    {
        const Texture3D* texture = TextureOf(pair[i]);
        if (texture == nullptr || texture->GetDataWidth() != 4 * resolution[0] || texture->GetDataHeight() != resolution[1] ||
            texture->GetImageCount() != resolution[2])
            return false;
    }
    return true;
}

// Replaces both textures, destroying the old ones first. When initialisation fails the slot stays
// 0: SampleProbes then returns without sampling that buffer, and MakeRenderData gives empty data
// for it.
void CreatePair(int32_t pair[2], const int32_t resolution[3], const char* name)
{
    for (int i = 0; i < 2; ++i)
    {
        DestroyTexture(pair[i]);
        Texture3D* texture = CreateTexture3D(kMemTexture);
        texture->SetHideFlags(kProxyTextureHideFlags);
        texture->SetName(name);
        texture->SetIsReadable(true);
        if (!texture->InitTexture(4 * resolution[0], resolution[1], resolution[2], kTexFormatARGBFloat, false))
        {
            DestroySingleObject(texture);
            continue;
        }
        GLTextureSettings& settings = texture->GetSettings();
        settings.m_FilterMode = 1;
        settings.m_Aniso = 0;
        settings.m_WrapU = settings.m_WrapV = settings.m_WrapW = 1;
        texture->ApplySettings();
        pair[i] = texture->GetInstanceID();
    }
}

// One grid point: where to sample, and the four texels its results go to, one in each block along
// the texture's width.
struct ProbeEntry
{
    Vector3f position;
    int texels[4];
};

// The input of one job. The pixel pointers are shared by the batches, but each entry has texels of
// its own, so the jobs write without locking.
struct SamplingBatch
{
    const LightProbes* probes = nullptr;
    int hint = -1;
    float* combined = nullptr;
    float* realtime = nullptr;
    bool argbOrder = true;
    std::vector<ProbeEntry> entries;
};

// Stores the four values in order, or with the last one moved to the front: (1, 2, 3, 4) becomes
// 4, 1, 2, 3 when argbOrder is false.
void PutTexel(float* pixels, int texel, const float v[4], bool argbOrder)
{
    float* out = pixels + size_t(texel) * 4;
    if (argbOrder)
        std::copy(v, v + 4, out);
    else
    {
        out[0] = v[3];
        out[1] = v[0];
        out[2] = v[1];
        out[3] = v[2];
    }
}

// The realtime coefficients of the cell's corners, weighted as the baked ones.
void InterpolateRealtimeSH(const LightProbes& probes, const ProbeTetrahedronCache& cache, SphericalHarmonicsL2& out)
{
    out.Clear();
    const float* realtime = probes.GetRealtimeProbeData();
    const dynamic_array<Tetrahedron>& cells = probes.GetData().m_Tetrahedralization.m_Tetrahedra;
    // Without realtime data or a valid cell the result stays at the zeros set above.
    if (realtime == nullptr || cache.index < 0 || size_t(cache.index) >= cells.size())
        return;
    const Tetrahedron& cell = cells[size_t(cache.index)];
    const int probeCount = probes.GetData().GetNumProbes();
    for (int i = 0; i < 4; ++i)
    {
        // Corners without a probe have an index outside the probe range and are skipped before the
        // data is read.
        const int probe = cell.indices[i];
        if (probe < 0 || probe >= probeCount || cache.weights[i] == 0.0f)
            continue;
        SphericalHarmonicsL2 corner;
        // Each probe holds 27 floats, nine coefficients for each of three colour channels, so
        // probe 2 starts at float 54.
        std::copy(realtime + size_t(probe) * 27, realtime + size_t(probe) * 27 + 27, corner.sh);
        out.AddWeighted(corner, cache.weights[i]);
    }
}

void SampleBatchJob(void* userData, unsigned index)
{
    SamplingBatch& batch = static_cast<SamplingBatch*>(userData)[index];
    int hint = batch.hint;
    for (const ProbeEntry& entry : batch.entries)
    {
        ProbeTetrahedronCache cache;
        FindProbeTetrahedron(*batch.probes, entry.position, hint, cache);
        // Entries mostly follow one another along x, so the cell just found is a good place to
        // start the next search.
        hint = cache.index;
        SphericalHarmonicsL2 sh;
        InterpolateProbeSH(*batch.probes, cache, kProbeModeBaked, sh);
        const Vector4f occlusion = InterpolateProbeOcclusion(*batch.probes, cache);
        Vector4f packed[7];
        sh.GetShaderConstants(packed);
        // The first three packed vectors, one per colour channel, fill the first three blocks; the
        // fourth block takes the occlusion.
        for (int channel = 0; channel < 3; ++channel)
        {
            const float v[4] = {packed[channel].x, packed[channel].y, packed[channel].z, packed[channel].w};
            PutTexel(batch.combined, entry.texels[channel], v, batch.argbOrder);
        }
        const float o[4] = {occlusion.x, occlusion.y, occlusion.z, occlusion.w};
        PutTexel(batch.combined, entry.texels[3], o, batch.argbOrder);
        if (batch.realtime == nullptr)
            continue;
        InterpolateRealtimeSH(*batch.probes, cache, sh);
        sh.GetShaderConstants(packed);
        for (int channel = 0; channel < 3; ++channel)
        {
            const float v[4] = {packed[channel].x, packed[channel].y, packed[channel].z, packed[channel].w};
            PutTexel(batch.realtime, entry.texels[channel], v, batch.argbOrder);
        }
    }
}

// The last cell of the first renderer under the volume that uses it, depth first; -1 for none.
int StartHint(GameObject& root)
{
    int hint = -1;
    bool found = false;
    WalkActiveHierarchy(root, [&](GameObject& gameObject) {
        if (found)
            return;
        if (Renderer* renderer = QualifyingRenderer(gameObject))
        {
            hint = renderer->GetLightProbeTetrahedron();
            found = true;
        }
    });
    return hint;
}

// Refills the volume's other buffer and makes it the current one. The caller must have set the
// box, the resolution and the texture pair beforehand, and uploads the pixels afterwards.
void SampleProbes(LightProbeProxyVolume& volume, const LightProbes& probes)
{
    volume.buffer = volume.buffer == 0 ? 1 : 0;
    Texture3D* combined = TextureOf(volume.combined[volume.buffer]);
    if (combined == nullptr)
        return;
    Texture3D* realtime = TextureOf(volume.realtime[volume.buffer]);
    const int X = volume.resolution[0], Y = volume.resolution[1], Z = volume.resolution[2];
    const int count = X * Y * Z;
    // Rounds up, so a last partial batch gets its own job: 64 probes need one, 65 need two.
    const int jobs = (count + kProbesPerBatch - 1) / kProbesPerBatch;
    std::vector<SamplingBatch> batches(static_cast<size_t>(jobs));
    const int hint = StartHint(*volume.gameObject);
    const bool argbOrder = GetGraphicsCaps().IsTextureFormatSupported(kTexFormatARGBFloat, 1, 0);
    for (SamplingBatch& batch : batches)
    {
        batch.probes = &probes;
        batch.hint = hint;
        batch.combined = reinterpret_cast<float*>(combined->GetPixelData());
        batch.realtime = realtime != nullptr ? reinterpret_cast<float*>(realtime->GetPixelData()) : nullptr;
        batch.argbOrder = argbOrder;
        batch.entries.reserve(kProbesPerBatch);
    }
    const Vector3f extents = ProxyVolumeSamplingExtents(volume);
    const Vector3f start = volume.boxCenter - extents;
    // The sampling box is cut into equal cells with one probe in the middle of each. In corner
    // mode the box was stretched beforehand, which puts the outer middles on the real box.
    const Vector3f cell(2.0f * extents.x / float(X), 2.0f * extents.y / float(Y), 2.0f * extents.z / float(Z));
    const bool world = volume.boundingBoxMode == LightProbeProxyVolume::kBoundsAutomaticWorld;
    int n = 0;
    for (int z = 0; z < Z; ++z)
        for (int y = 0; y < Y; ++y)
            for (int x = 0; x < X; ++x, ++n)
            {
                ProbeEntry entry;
                const Vector3f local(start.x + (float(x) + 0.5f) * cell.x, start.y + (float(y) + 0.5f) * cell.y, start.z + (float(z) + 0.5f) * cell.z);
                entry.position = world ? local : volume.boxToWorld.MultiplyPoint3(local);
                // A row of the texture is 4 * X texels wide. With X = 4 and Y = 2, grid point (1,
                // 1, 1) has base 1 + 16 + 32 = 49, and its four texels are 49, 53, 57 and 61.
                const int base = x + y * 4 * X + z * 4 * X * Y;
                for (int k = 0; k < 4; ++k)
                    entry.texels[k] = base + k * X;
                batches[size_t(n / kProbesPerBatch)].entries.push_back(entry);
            }
    JobFence fence;
    ScheduleJobRange(fence, SampleBatchJob, batches.data(), jobs, nullptr);
    // The jobs point into the local batches and write the textures' pixels, so they must finish
    // before this function returns and the caller uploads.
    CompleteFence(fence);
}

bool IsRealtimeGIInUse(const LightProbes& probes)
{
    return probes.GetRealtimeProbeData() != nullptr;
}

// Describes the current buffer, so it has to run after UpdateVolume, which may have switched it.
// Without a combined texture the data keeps its defaults, and GetRecords recognises that by the
// zero texture ID.
ProxyVolumeRenderData MakeRenderData(const LightProbeProxyVolume& volume)
{
    ProxyVolumeRenderData data;
    const Texture3D* combined = TextureOf(volume.combined[volume.buffer]);
    if (combined == nullptr)
        return data;
    const Texture3D* realtime = TextureOf(volume.realtime[volume.buffer]);
    data.combined = combined->GetTextureID();
    data.realtime = realtime != nullptr ? realtime->GetTextureID() : builtintex::GetDefaultTextureID(kTexDim3D);
    // The width includes the four blocks: a grid 8 wide gives a texture 32 wide and a texel size
    // of 0.03125.
    data.texelSize = 1.0f / float(std::max(1, combined->GetDataWidth()));
    data.boxCenter = volume.boxCenter;
    // These are the stretched extents, not the box's own, because the texture as a whole covers
    // the cells and not just the span between the outer probes.
    data.boxExtents = ProxyVolumeSamplingExtents(volume);
    data.localSpace = volume.boundingBoxMode != LightProbeProxyVolume::kBoundsAutomaticWorld;
    data.worldToLocal = volume.gameObject->GetTransform().GetWorldToLocalMatrix();
    if (volume.boundingBoxMode == LightProbeProxyVolume::kBoundsCustom)
        data.worldToLocal = Translation(-volume.customOrigin) * data.worldToLocal;
    return data;
}

// Either float format will do, since PutTexel can write both orders.
bool IsEnabledThisFrame()
{
    ProxyVolumeUsage usage;
    IsProxyVolumeUsable(usage);
    return usage.usable != 0 && GetGraphicsCaps().has3DTextures &&
           (GetGraphicsCaps().IsTextureFormatSupported(kTexFormatARGBFloat, 1, 0) || GetGraphicsCaps().IsTextureFormatSupported(kTexFormatRGBAFloat, 1, 0));
}
}

int NearestProxyVolumeResolution(unsigned m)
{
    // Finds the first power of two not below m, then takes the one beneath it if that is strictly
    // nearer. 5 lies between 4 and 8 and gives 4, 6 is a tie and gives 8, and 0 gives 1. Callers
    // must keep m at or below 2^31, or the shift would run out of bits and the loop would not end.
    unsigned c = 1;
    while (c < m)
        c <<= 1;
    const unsigned half = c / 2;
    const unsigned n = half > 0 && m - half < c - m ? half : c;
    return int(std::max(1u, n));
}

void ComputeProxyVolumeResolution(const LightProbeProxyVolume& volume, const Vector3f& size, int32_t out[3])
{
    const float sizes[3] = {size.x, size.y, size.z};
    const float density = std::clamp(volume.probeDensity, 0.01f, 1.0f);
    // Far above the most a volume stores, and within what an unsigned holds: a huge or NaN box
    // neither overflows the conversion nor the power-of-two search.
    constexpr float kLargestCount = 65536.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        if (volume.resolutionMode != 0)
            out[axis] = std::max(1, volume.customResolution[axis]);
        else
        {
            // Adding 0.5 rounds to the nearest whole count before the power of two is chosen: size
            // 10 at density 0.5 gives 5.5, then 5, then 4. NaN fails the comparison below and
            // counts as 0, which ends up as 1.
            const float count = sizes[axis] * density + 0.5f;
            out[axis] = NearestProxyVolumeResolution(count >= 0.0f ? unsigned(std::min(count, kLargestCount)) : 0u);
        }
    }
}

Vector3f ProxyVolumeSamplingExtents(const LightProbeProxyVolume& volume)
{
    Vector3f e = volume.boxExtents;
    if (volume.probePositionMode != 0)
        return e;
    float* axes[3] = {&e.x, &e.y, &e.z};
    for (int axis = 0; axis < 3; ++axis)
    {
        // With 4 probes an extent of 1.5 becomes 2; the cells are then 1 wide and their middles
        // lie at -1.5, -0.5, 0.5 and 1.5, the outer two on the box. A single probe keeps the
        // extent and sits in the centre.
        const int n = volume.resolution[axis];
        *axes[axis] *= float(n) / float(n > 1 ? n - 1 : 1);
    }
    return e;
}

// Adding a volume twice has no effect. The manager keeps only the pointer, so the volume must be
// removed before it is destroyed.
void LightProbeProxyVolumeManager::AddVolume(LightProbeProxyVolume& volume)
{
    if (std::find(m_Volumes.begin(), m_Volumes.end(), &volume) == m_Volumes.end())
        m_Volumes.push_back(&volume);
}

// Also destroys the volume's textures. The volumes behind it move down one place, and their index
// fields follow at the next UpdateVolumes.
void LightProbeProxyVolumeManager::RemoveVolume(LightProbeProxyVolume& volume)
{
    m_Volumes.erase(std::remove(m_Volumes.begin(), m_Volumes.end(), &volume), m_Volumes.end());
    for (int32_t* pair : {volume.combined, volume.realtime})
        for (int i = 0; i < 2; ++i)
            DestroyTexture(pair[i]);
    volume.index = -1;
}

void LightProbeProxyVolumeManager::MarkAutomaticVolumesDirty()
{
    for (LightProbeProxyVolume* volume : m_Volumes)
        if (volume->refreshMode == LightProbeProxyVolume::kRefreshAutomatic)
            volume->dirty = true;
}

void LightProbeProxyVolumeManager::Update()
{
    if (!m_Volumes.empty())
        UpdateVolumes(IsEnabledThisFrame());
}

void LightProbeProxyVolumeManager::UpdateVolumes(bool enabled)
{
    m_RenderData.clear();
    // Set before the loop because UpdateVolume reads it.
    m_Enabled = enabled;
    for (size_t i = 0; i < m_Volumes.size(); ++i)
    {
        UpdateVolume(*m_Volumes[i], int(i));
        // Every volume gets an entry, even an empty one, so a position in the render data matches
        // the same position in the volume list.
        m_RenderData.push_back(MakeRenderData(*m_Volumes[i]));
    }
}

void LightProbeProxyVolumeManager::UpdateVolume(LightProbeProxyVolume& volume, int index)
{
    volume.index = int16_t(index);
    if (volume.gameObject == nullptr)
        return;
    UpdateBounds(volume);
    UpdateResolution(volume);
    // The box and the resolution are tracked even while disabled. The dirty flag survives both
    // this return and the one for missing probes, so a pending refill happens once sampling is
    // possible again.
    if (!m_Enabled)
        return;
    const LightProbes* probes = GetLightProbes();
    if (probes == nullptr)
        return;
    const bool realtimeInUse = IsRealtimeGIInUse(*probes);
    const bool hasRealtime = TextureOf(volume.realtime[volume.buffer]) != nullptr;
    // A refill is due when the volume is dirty, when it refreshes every frame, or when realtime
    // data has appeared or gone since the last one. The last case applies to volumes refreshed by
    // script as well.
    if (realtimeInUse == hasRealtime && volume.refreshMode != LightProbeProxyVolume::kRefreshEveryFrame && !volume.dirty)
        return;
    if (!PairFits(volume.combined, volume.resolution))
        CreatePair(volume.combined, volume.resolution, "LPPV_CombinedSHCoefficients");
    if (!realtimeInUse)
        for (int i = 0; i < 2; ++i)
            DestroyTexture(volume.realtime[i]);
    else if (!PairFits(volume.realtime, volume.resolution))
        CreatePair(volume.realtime, volume.resolution, "LPPV_RealtimeSHCoefficients");
    SampleProbes(volume, *probes);
    // SampleProbes has switched the buffer by now, so this uploads the textures just written and
    // not the previous ones.
    for (int32_t id : {volume.combined[volume.buffer], volume.realtime[volume.buffer]})
        if (Texture3D* texture = TextureOf(id))
            texture->Apply(false);
    volume.dirty = false;
}

int LightProbeProxyVolumeManager::FindVolumeIndex(const GameObject& gameObject) const
{
    for (size_t i = 0; i < m_Volumes.size(); ++i)
        if (m_Volumes[i]->gameObject == &gameObject)
            return int(i);
    return -1;
}

void LightProbeProxyVolumeManager::GetRecords(std::vector<ProxyVolumeRecord>& out) const
{
    out.clear();
    for (const ProxyVolumeRenderData& data : m_RenderData)
    {
        ProxyVolumeRecord record;
        // An empty record still takes its place, so that the index from FindVolumeIndex keeps
        // pointing at the right volume's record.
        if (data.combined.m_ID == 0)
        {
            out.push_back(record);
            continue;
        }
        record.textures[0] = data.combined;
        record.textures[1] = data.realtime;
        record.texelSize = data.texelSize;
        record.boundsCenter = data.boxCenter;
        record.boundsExtent = data.boxExtents;
        record.worldToVolume = data.worldToLocal;
        record.flag = data.localSpace ? 1 : 0;
        out.push_back(record);
    }
}

// A second call does nothing, which also keeps the callback from being registered twice.
void InitializeLightProbeProxyVolumeManager()
{
    if (s_ProxyVolumeManager != nullptr)
        return;
    s_ProxyVolumeManager = new LightProbeProxyVolumeManager();
    GetLightProbesChangedCallbacks().Register(&MarkDirtyOnProbesChanged, nullptr, nullptr);
}

void CleanupLightProbeProxyVolumeManager()
{
    if (s_ProxyVolumeManager == nullptr)
        return;
    // Unregistered before the manager is deleted, with the same function and null user data as at
    // registration. Clearing the pointer afterwards lets the manager be initialised again.
    GetLightProbesChangedCallbacks().Unregister(reinterpret_cast<void*>(&MarkDirtyOnProbesChanged), nullptr);
    delete s_ProxyVolumeManager;
    s_ProxyVolumeManager = nullptr;
}

LightProbeProxyVolumeManager* GetLightProbeProxyVolumeManager()
{
    return s_ProxyVolumeManager;
}
