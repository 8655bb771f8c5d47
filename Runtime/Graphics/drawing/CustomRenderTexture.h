#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"

#include <cstdint>
#include <set>
#include <vector>

class Material;

// A box (or, in 2D, a rectangle) the update material redraws.
struct CustomRenderTextureUpdateZone
{
    Vector3f center;
    Vector3f size;
    // Degrees.
    float rotation = 0.0f;
    // -1: the texture's update pass.
    int32_t passIndex = -1;
    // Copy the second buffer into the texture before this zone's batch.
    bool needSwap = false;
};
static_assert(sizeof(CustomRenderTextureUpdateZone) == 36);

// A render texture whose contents come from materials: an initialization material (or a colour
// and texture) fills it, an update material redraws it inside its update zones, optionally
// reading its previous contents from a second buffer. Its own fields are not stored in files.
class CustomRenderTexture : public RenderTexture
{
    DECLARE_OBJECT_CLASS(CustomRenderTexture, RenderTexture)
public:
    // Stands apart from the stored classes: this class has no stored form.
    static constexpr int kClassID = 0x43525478;
    static constexpr int kMaxZonesPerBatch = 16;
    // Update and initialization modes: 1 is the continuous one.
    enum Mode
    {
        kModeOnLoad = 0,
        kModeRealtime = 1,
        kModeOnDemand = 2,
    };
    enum ZoneSpace
    {
        kZoneSpaceNormalized = 0,
        kZoneSpacePixel = 1,
    };
    struct Batch
    {
        int passIndex;
        int zoneCount;
        bool needSwap;
    };

    CustomRenderTexture(MemLabelId label, ObjectCreationMode mode);
    ~CustomRenderTexture() override;
    void PreDestroyCleanup() override;

    void SetMaterial(Material* material) { m_Material = material; }
    Material* GetMaterial() const;
    void SetInitializationMaterial(Material* material) { m_InitMaterial = material; }
    Material* GetInitializationMaterial() const;
    void SetInitializationColor(const ColorRGBAf& color) { m_InitColor = color; }
    const ColorRGBAf& GetInitializationColor() const { return m_InitColor; }
    void SetInitializationTexture(Texture* texture) { m_InitTexture = texture; }
    Texture* GetInitializationTexture() const;
    void SetInitializationMode(int mode) { m_InitMode = mode; }
    int GetInitializationMode() const { return m_InitMode; }
    void SetUpdateMode(int mode) { m_UpdateMode = mode; }
    int GetUpdateMode() const { return m_UpdateMode; }
    void SetUpdatePeriod(float seconds) { m_UpdatePeriod = seconds; }
    float GetUpdatePeriod() const { return m_UpdatePeriod; }
    float GetTimeAccumulator() const { return m_TimeAccumulator; }
    void ResetTimeAccumulator() { m_TimeAccumulator = 0.0f; }
    void SetUpdateZoneSpace(int space);
    int GetUpdateZoneSpace() const { return m_ZoneSpace; }
    void SetShaderPass(int pass) { m_UpdatePass = pass; }
    int GetShaderPass() const { return m_UpdatePass; }
    void SetUpdateZones(const CustomRenderTextureUpdateZone* zones, int count);
    const std::vector<CustomRenderTextureUpdateZone>& GetUpdateZones() const { return m_Zones; }
    void SetWrapUpdateZones(bool wrap);
    void SetDoubleBuffered(bool doubleBuffered) { m_DoubleBuffered = doubleBuffered; }
    bool IsDoubleBuffered() const { return m_DoubleBuffered; }
    RenderTexture* GetDoubleBufferTexture() const;
    void SetCubemapFaceMask(uint32_t mask) { m_CubemapFaceMask = mask; }
    uint32_t GetCubemapFaceMask() const { return m_CubemapFaceMask; }

    // One frame's preparation: time, creation, zones, second buffer, and dependencies when a
    // material changed (then, unless continuous, an update is asked for).
    void FrameStep(float deltaTime);
    void RebuildUpdateZones();
    void UpdateDoubleBuffer();
    bool MaterialsChanged() const;
    void RefreshDependencies();

    // The derived per-draw arrays, zone after zone.
    const std::vector<Vector4f>& GetZoneCenters() const { return m_ZoneCenters; }
    const std::vector<Vector4f>& GetZoneSizesAndRotations() const { return m_ZoneSizesAndRotations; }
    const std::vector<float>& GetZonePrimitiveIDs() const { return m_ZonePrimitiveIDs; }
    const std::vector<Batch>& GetBatches() const { return m_Batches; }
    // Instance IDs of the custom render textures this one reads, and of those reading it.
    const std::set<int32_t>& GetDependencies() const { return m_DependsOn; }
    const std::set<int32_t>& GetDependents() const { return m_Dependents; }
    // The slices [first, end) of a volume its zones cover; all without zones.
    void GetUpdatedSlices(int& first, int& end) const;

private:
    void AddZone(const CustomRenderTextureUpdateZone& zone, const Vector3f& center, int primitiveID);
    void AddDependency(CustomRenderTexture& read);
    void ForgetDependencies();
    Vector3f PixelScale() const;

    PPtr<Material> m_Material;
    PPtr<Material> m_InitMaterial;
    PPtr<Texture> m_InitTexture;
    uint32_t m_MaterialCRC = 0;
    uint32_t m_InitMaterialCRC = 0;
    ColorRGBAf m_InitColor = ColorRGBAf(1, 1, 1, 1);
    int m_InitMode = kModeOnLoad;
    int m_UpdateMode = kModeOnLoad;
    float m_UpdatePeriod = 0.0f;
    float m_TimeAccumulator = 0.0f;
    int m_ZoneSpace = kZoneSpaceNormalized;
    int m_UpdatePass = 0;
    std::vector<CustomRenderTextureUpdateZone> m_Zones;
    bool m_WrapZones = false;
    bool m_ZonesDirty = true;
    bool m_DoubleBuffered = false;
    // Held by ID: the objects may go in any order at shut-down.
    PPtr<RenderTexture> m_SecondBuffer;
    uint32_t m_CubemapFaceMask = 0x3F;
    std::vector<Vector4f> m_ZoneCenters;
    std::vector<Vector4f> m_ZoneSizesAndRotations;
    std::vector<float> m_ZonePrimitiveIDs;
    std::vector<Batch> m_Batches;
    std::set<int32_t> m_DependsOn;
    std::set<int32_t> m_Dependents;
};
