#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"
#include "Runtime/Serialize/SerializeTraits.h"

#include <cstdint>

class Texture2D;
struct MeshSharedData;
struct MeshBuffers;
struct StrideIterator;

// The drawable half of a sprite: the texture region it samples, how its mesh positions map to
// texture pixels, its packing settings, and its triangle mesh (position and texture coordinate
// 0) in shared geometry and, once uploaded, shared device buffers. Both records are copied
// before this writes them when someone else holds them too.
class SpriteRenderData
{
public:
    enum SettingsBits : uint32_t
    {
        kPackedBit = 1,
        kPackingModeRectangleBit = 2,
        kPackingRotationShift = 2,
        kPackingRotationMask = 0xFu << 2,
    };

    SpriteRenderData();
    ~SpriteRenderData();
    SpriteRenderData(const SpriteRenderData&) = delete;
    SpriteRenderData& operator=(const SpriteRenderData&) = delete;

    // Releases the device buffers and drops both records; the render data holds fresh empty
    // ones afterwards.
    void Release();

    // The geometry with a reference added; the caller releases it.
    MeshSharedData* GetGeometry() const;
    // The same, after making it this render data's own.
    MeshSharedData* AcquireGeometry();
    const MeshSharedData& GetGeometryRef() const { return *m_Geometry; }
    MeshBuffers* GetGpuBuffers() const { return m_GpuBuffers; }
    void UnshareGeometry();
    void UnshareGpuBuffers();
    void InvalidateGpu();
    void SetDirty()
    {
        m_VerticesDirty = true;
        m_UploadDirty = true;
    }
    bool IsVerticesDirty() const { return m_VerticesDirty; }
    bool IsUploadDirty() const { return m_UploadDirty; }

    // Regenerates the texture coordinates when dirty or forced; false without a texture.
    bool UpdateUVs(bool force, const Vector2f& pivot, const Rectf& spriteRect);
    void UploadToGpu();

    int GetPackingRotation() const { return int((settingsRaw & kPackingRotationMask) >> kPackingRotationShift); }
    bool IsPacked() const { return (settingsRaw & kPackedBit) != 0; }

    DECLARE_SERIALIZE(SpriteRenderData)

    PPtr<Texture2D> texture;
    PPtr<Texture2D> alphaTexture;
    Rectf textureRect;
    Vector2f textureRectOffset;
    Vector2f atlasRectOffset;
    Vector4f uvTransform;
    float downscaleMultiplier;
    uint32_t settingsRaw;

private:
    MeshSharedData* m_Geometry;
    MeshBuffers* m_GpuBuffers;
    bool m_VerticesDirty;
    bool m_UploadDirty;
};

// The texture-coordinate kernel: for each vertex position, the texture coordinate of the pixel
// it maps to, with the packing rotation's mirroring; rotations 4 and above write nothing.
void GenerateSpriteUVs(StrideIterator uvBegin, uint32_t count, StrideIterator positions, int textureWidth, int textureHeight, const Vector2f& pivot,
    const Rectf& spriteRect, const Vector4f& uvTransform, const Rectf& textureRect, const Vector2f& textureRectOffset, int packingRotation,
    float downscaleMultiplier);
// The same for one position.
bool GenerateSpriteUV(const Vector3f& position, int textureWidth, int textureHeight, const Vector2f& pivot, const Rectf& spriteRect,
    const Vector4f& uvTransform, const Rectf& textureRect, const Vector2f& textureRectOffset, int packingRotation, float downscaleMultiplier,
    Vector2f& out);

// Resizes the geometry to exactly the position and texture coordinate 0 channels.
void ResizeSpriteVertices(MeshSharedData& geometry, uint32_t vertexCount);
// Every loaded sprite's render data regenerates and uploads again.
void MarkAllSpritesDirty();
