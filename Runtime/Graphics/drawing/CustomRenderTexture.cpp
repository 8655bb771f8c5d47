/*
 * Holds the state of a render texture drawn by materials and derives from it what the drawing code
 * needs. The zone setters just store values and mark the zones dirty; FrameStep later turns them
 * into per-zone arrays and batches, keeps the second buffer in step with the texture's
 * description, and refreshes dependencies when a material's CRC changes. Drawing itself happens in
 * CustomRenderTextureManager, which reads these results and which each texture joins on
 * construction. Dependencies are kept on both sides by instance ID, so a texture knows what it
 * reads and what reads it.
 */
#include "Runtime/Graphics/drawing/CustomRenderTexture.h"

#include "Runtime/Graphics/drawing/CustomRenderTextureManager.h"
#include "Runtime/Shaders/ShaderLab/Material.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

IMPLEMENT_OBJECT_CLASS(CustomRenderTexture)

void CustomRenderTexture::RegisterClass()
{
    RegisterObjectClass<CustomRenderTexture>(kClassID, "CustomRenderTexture");
}

CustomRenderTexture::CustomRenderTexture(MemLabelId label, ObjectCreationMode mode)
    : RenderTexture(label, mode)
{
    GetCustomRenderTextureManager().Register(*this);
}

CustomRenderTexture::~CustomRenderTexture()
{
    // The pointer form is used because the other accessor would create a new manager during
    // shut-down. After PreDestroyCleanup this second removal finds nothing to remove.
    if (CustomRenderTextureManager* manager = GetCustomRenderTextureManagerPtr())
        manager->Unregister(*this);
}

void CustomRenderTexture::PreDestroyCleanup()
{
    // Must run while this object still has its instance ID, since that is the key erased from the
    // textures it reads.
    ForgetDependencies();
    if (RenderTexture* second = m_SecondBuffer)
        DestroySingleObject(second);
    m_SecondBuffer = PPtr<RenderTexture>();
    if (CustomRenderTextureManager* manager = GetCustomRenderTextureManagerPtr())
        manager->Unregister(*this);
    Super::PreDestroyCleanup();
}

Material* CustomRenderTexture::GetMaterial() const
{
    return m_Material;
}

Material* CustomRenderTexture::GetInitializationMaterial() const
{
    return m_InitMaterial;
}

RenderTexture* CustomRenderTexture::GetDoubleBufferTexture() const
{
    return m_SecondBuffer;
}

Texture* CustomRenderTexture::GetInitializationTexture() const
{
    return m_InitTexture;
}

void CustomRenderTexture::SetUpdateZoneSpace(int space)
{
    m_ZoneSpace = space;
    m_ZonesDirty = true;
}

void CustomRenderTexture::SetUpdateZones(const CustomRenderTextureUpdateZone* zones, int count)
{
    // The zones are copied, so the caller keeps its array. A negative count acts as zero, and an
    // empty list means one zone over the whole texture.
    m_Zones.assign(zones, zones + std::max(count, 0));
    m_ZonesDirty = true;
}

void CustomRenderTexture::SetWrapUpdateZones(bool wrap)
{
    m_WrapZones = wrap;
    m_ZonesDirty = true;
}

// Gives the extent of the full texture in the current zone space: 1 per axis when normalized, or
// for instance (256, 128, 1) for a 256 by 128 texture in pixel space.
Vector3f CustomRenderTexture::PixelScale() const
{
    if (m_ZoneSpace != kZoneSpacePixel)
        return Vector3f(1, 1, 1);
    const RenderTextureDesc& desc = GetRenderTextureDesc();
    return Vector3f(float(desc.width), float(desc.height), float(desc.volumeDepth));
}

void CustomRenderTexture::FrameStep(float deltaTime)
{
    m_TimeAccumulator += deltaTime;
    // Steps run in this order so that the texture exists and its zones and second buffer are
    // current before the manager draws, which it does after stepping its textures.
    CreateIfNeeded(this);
    RebuildUpdateZones();
    UpdateDoubleBuffer();
    if (MaterialsChanged())
    {
        RefreshDependencies();
        // The request lands in the manager's one-shot list, which the same manager Update draws
        // afterwards. Continuous textures are left out because they redraw by their period.
        if (m_UpdateMode != kModeRealtime)
            GetCustomRenderTextureManager().QueueUpdate(*this);
    }
}

// Appends one entry to each of the three parallel arrays and counts it in a batch. The batches
// cover the arrays in order without gaps, so the sum of zoneCount equals the array length;
// DrawUpdate walks them relying on that. Twenty zones with one pass and no swap give batches of 16
// and 4.
void CustomRenderTexture::AddZone(const CustomRenderTextureUpdateZone& zone, const Vector3f& center, int primitiveID)
{
    m_ZoneCenters.push_back(Vector4f(center, 0.0f));
    m_ZoneSizesAndRotations.push_back(Vector4f(zone.size, zone.rotation));
    m_ZonePrimitiveIDs.push_back(float(primitiveID));
    // -1 and the texture's own pass are the same pass.
    const int pass = zone.passIndex == -1 ? m_UpdatePass : zone.passIndex;
    if (!m_Batches.empty())
    {
        Batch& last = m_Batches.back();
        const int lastPass = last.passIndex == -1 ? m_UpdatePass : last.passIndex;
        // A zone that needs a swap opens a new batch, because the copy can only happen between
        // draws. Later zones without the flag may still join that batch.
        if (last.zoneCount < kMaxZonesPerBatch && !zone.needSwap && lastPass == pass)
        {
            ++last.zoneCount;
            return;
        }
    }
    // The pass index is stored as given, so -1 is resolved again when the batch is drawn.
    m_Batches.push_back(Batch {zone.passIndex, 1, zone.needSwap});
}

void CustomRenderTexture::RebuildUpdateZones()
{
    if (!m_ZonesDirty)
        return;
    m_ZonesDirty = false;
    m_ZoneCenters.clear();
    m_ZoneSizesAndRotations.clear();
    m_ZonePrimitiveIDs.clear();
    m_Batches.clear();
    const Vector3f scale = PixelScale();
    if (m_Zones.empty())
    {
        // With no zones set, one zone centred at half the extent covers everything: centre 0.5 and
        // size 1 on each axis when normalized.
        CustomRenderTextureUpdateZone whole;
        whole.center = Vector3f(0.5f * scale.x, 0.5f * scale.y, 0.5f * scale.z);
        whole.size = scale;
        AddZone(whole, whole.center, 0);
        return;
    }
    for (size_t index = 0; index < m_Zones.size(); ++index)
    {
        const CustomRenderTextureUpdateZone& zone = m_Zones[index];
        const int id = int(index);
        AddZone(zone, zone.center, id);
        if (!m_WrapZones)
            continue;
        // The centre is compared in normalized space; the size is taken as given.
        const float cx = zone.center.x / scale.x, cy = zone.center.y / scale.y;
        // Half the diagonal is the radius of the circle around the zone, so the edge tests hold
        // for every rotation. In normalized space, a 0.2 by 0.2 zone at (0.95, 0.5) has r of about
        // 0.141; 0.95 + 0.141 passes 1, so a copy is added at x = -0.05.
        const float r = std::sqrt(0.25f * zone.size.x * zone.size.x + 0.25f * zone.size.y * zone.size.y);
        const bool right = cx + r > 1.0f, left = cx - r<0.0f, top = cy + r> 1.0f, bottom = cy - r < 0.0f;
        const auto shifted = [&](float dx, float dy) {
            Vector3f c = zone.center;
            c.x += dx * scale.x;
            c.y += dy * scale.y;
            // Copies keep the zone's own primitive ID, so the shader sees them as the same zone.
            AddZone(zone, c, id);
        };
        if (right)
            shifted(-1, 0);
        if (left)
            shifted(1, 0);
        if (top)
            shifted(0, -1);
        if (bottom)
            shifted(0, 1);
        // A zone over two edges also reaches the diagonally opposite corner, which neither
        // single-axis copy covers.
        if (right && top)
            shifted(-1, -1);
        if (right && bottom)
            shifted(-1, 1);
        if (left && top)
            shifted(1, -1);
        if (left && bottom)
            shifted(1, 1);
    }
}

void CustomRenderTexture::UpdateDoubleBuffer()
{
    RenderTexture* existing = m_SecondBuffer;
    if (!m_DoubleBuffered)
    {
        if (existing != nullptr)
            DestroySingleObject(existing);
        m_SecondBuffer = PPtr<RenderTexture>();
        return;
    }
    const RenderTextureDesc& desc = GetRenderTextureDesc();
    constexpr uint32_t kMatchedFlags = kRTMipMap | kRTAutoGenerateMips | kRTSRGB;
    if (existing != nullptr)
    {
        const RenderTextureDesc& other = existing->GetRenderTextureDesc();
        // A matching buffer is kept, so its contents survive from frame to frame. A difference in
        // one of these fields destroys it and builds a new one.
        if (other.width == desc.width && other.height == desc.height && other.volumeDepth == desc.volumeDepth &&
            other.colorFormat == desc.colorFormat && other.dimension == desc.dimension && other.antiAliasing == desc.antiAliasing &&
            (other.flags & kMatchedFlags) == (desc.flags & kMatchedFlags))
            return;
        DestroySingleObject(existing);
        m_SecondBuffer = PPtr<RenderTexture>();
    }
    RenderTexture* second = CreateObjectOfType<RenderTexture>();
    second->SetHideFlags(61);
    char name[512];
    std::snprintf(name, sizeof(name), "%s_2", GetName());
    second->SetName(name);
    RenderTextureDesc copy = second->GetRenderTextureDesc();
    copy.width = desc.width;
    copy.height = desc.height;
    copy.volumeDepth = desc.volumeDepth;
    copy.colorFormat = desc.colorFormat;
    copy.dimension = desc.dimension;
    copy.antiAliasing = desc.antiAliasing;
    // Just the matched flags are taken over; the new texture's remaining flags stay as they were
    // created.
    copy.flags = (copy.flags & ~kMatchedFlags) | (desc.flags & kMatchedFlags);
    second->SetRenderTextureDesc(copy);
    m_SecondBuffer = second;
}

// Compares against the CRCs stored by RefreshDependencies. An unset material counts as unchanged.
bool CustomRenderTexture::MaterialsChanged() const
{
    const Material* update = m_Material;
    if (update != nullptr && update->ComputeCRC() != m_MaterialCRC)
        return true;
    const Material* init = m_InitMaterial;
    return init != nullptr && init->ComputeCRC() != m_InitMaterialCRC;
}

void CustomRenderTexture::AddDependency(CustomRenderTexture& read)
{
    // A texture is not its own dependency; it sees its previous contents through the second
    // buffer.
    if (&read == this)
        return;
    m_DependsOn.insert(read.GetInstanceID());
    read.m_Dependents.insert(GetInstanceID());
}

void CustomRenderTexture::ForgetDependencies()
{
    for (int32_t id : m_DependsOn)
        if (Object* object = Object::IDToPointer(id); object != nullptr && object->Is<CustomRenderTexture>())
            static_cast<CustomRenderTexture*>(object)->m_Dependents.erase(GetInstanceID());
    m_DependsOn.clear();
}

void CustomRenderTexture::RefreshDependencies()
{
    Material* update = m_Material;
    Material* init = m_InitMaterial;
    m_MaterialCRC = update != nullptr ? update->ComputeCRC() : 0;
    m_InitMaterialCRC = init != nullptr ? init->ComputeCRC() : 0;
    // Old links are dropped first, so textures the materials no longer read lose this one as a
    // dependent.
    ForgetDependencies();
    const auto record = [&](Object* object) {
        if (object != nullptr && object->Is<CustomRenderTexture>())
            AddDependency(*static_cast<CustomRenderTexture*>(object));
    };
    record(m_InitTexture);
    for (Material* material : {update, init})
    {
        if (material == nullptr)
            continue;
        material->GetProperties();
        for (const auto& entry : material->GetSavedProperties().texEnvs)
            if (entry.second.texture != 0)
                record(Object::IDToPointer(entry.second.texture));
    }
}

// Gives one range spanning the zones, including gaps between them. With depth 8 and a normalized
// zone at z 0.5 of size 0.5, start is 2 and stop is 6. Zones wholly outside the volume can leave
// first at or above end, which callers must take as empty.
void CustomRenderTexture::GetUpdatedSlices(int& first, int& end) const
{
    const int depth = GetRenderTextureDesc().volumeDepth;
    if (m_Zones.empty())
    {
        first = 0;
        end = depth;
        return;
    }
    const float scale = m_ZoneSpace == kZoneSpacePixel ? 1.0f : float(depth);
    first = std::numeric_limits<int>::max();
    end = std::numeric_limits<int>::min();
    for (const CustomRenderTextureUpdateZone& zone : m_Zones)
    {
        const int start = int((zone.center.z - zone.size.z / 2.0f) * scale);
        const int stop = start + int(zone.size.z * scale);
        first = std::min(first, start);
        end = std::max(end, stop);
    }
    first = std::max(first, 0);
    end = std::min(end, depth);
}
