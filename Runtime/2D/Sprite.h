#pragma once

#include "Runtime/2D/SpriteRenderData.h"
#include "Runtime/2D/SpriteUser.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <vector>

class SpriteAtlas;

// A GUID as four 32-bit words.
struct SpriteGUID
{
    uint32_t data[4] = {};

    bool operator==(const SpriteGUID& o) const { return data[0] == o.data[0] && data[1] == o.data[1] && data[2] == o.data[2] && data[3] == o.data[3]; }
    static const char* GetTypeString() { return "GUID"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(data[0], "data[0]");
        transfer.Transfer(data[1], "data[1]");
        transfer.Transfer(data[2], "data[2]");
        transfer.Transfer(data[3], "data[3]");
    }
};

// The key under which atlases keep a sprite's render data: a GUID and a 64-bit number.
struct SpriteRenderDataKey
{
    SpriteGUID first;
    int64_t second = 0;

    bool operator==(const SpriteRenderDataKey& o) const { return first == o.first && second == o.second; }
    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

using SpriteOutline = std::vector<dynamic_array<Vector2f>>;

// A 2D image: a rectangle of a texture with its pivot, nine-slice borders and scale, its mesh
// and texture binding, the atlas it may be packed into and an optional physics outline.
class Sprite : public NamedObject
{
    DECLARE_OBJECT_CLASS(Sprite, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    Sprite(MemLabelId label, ObjectCreationMode mode);
    ~Sprite() override;

    void PreDestroyCleanup() override;
    void OnLoaded(int mode) override;

    SpriteRenderData& GetRenderData() { return m_RD; }
    const SpriteRenderData& GetRenderData() const { return m_RD; }
    // Bounds in units around the pivot, with an offset and flips; depth extent 0.1.
    AABB GetBounds(const Vector2f& offset = Vector2f(0, 0), bool flipX = false, bool flipY = false) const;
    Vector4f GetOuterUV() const;
    Vector4f GetInnerUV() const;
    Vector4f GetPadding() const;
    // Mode 1 also uploads. False without a texture.
    bool PrepareRenderData(int mode);
    bool IsRenderDataReady() const;
    const SpriteRenderDataKey& GetRenderDataKey() const { return m_RenderDataKey; }
    void BindToAtlas(bool allowLookup);
    void SetSpriteAtlas(int32_t atlasInstanceID);
    int32_t GetSpriteAtlasID() const { return m_SpriteAtlas.GetInstanceID(); }
    uint32_t GetSpriteID() const { return m_SpriteID; }

    // The outline polygon colliders take: the mesh boundary of a polygon sprite, else the
    // opaque pixels traced.
    void GeneratePhysicsShape(float detail, int alphaTolerance, bool holeDetection, SpriteOutline& out, int extrude);

    void AddUser(SpriteUserNode& node) { m_Users.push_back(node); }
    size_t GetUserCount() const { return m_Users.size_slow(); }
    void NotifyUsersChanged();

    // Authoring and tests.
    void Initialize(const Rectf& rect, const Vector2f& pivot, float pixelsToUnits, const Vector4f& border);
    void SetTexture(Texture2D* texture);
    void SetRenderDataKey(const SpriteRenderDataKey& key) { m_RenderDataKey = key; }
    void SetAtlasTags(const std::vector<EngineString>& tags);
    const dynamic_array<EngineString>& GetAtlasTags() const { return m_AtlasTags; }
    void SetIsPolygon(bool polygon) { m_IsPolygon = polygon; }
    void SetExtrude(uint32_t extrude) { m_Extrude = extrude; }
    // A rectangle of two triangles over the whole sprite rect, in units around the pivot.
    void GenerateRectMesh();

    const Rectf& GetRect() const { return m_Rect; }
    const Vector2f& GetOffset() const { return m_Offset; }
    const Vector4f& GetBorder() const { return m_Border; }
    const Vector2f& GetPivot() const { return m_Pivot; }
    float GetPixelsToUnits() const { return m_PixelsToUnits; }
    uint32_t GetExtrude() const { return m_Extrude; }
    bool IsPolygon() const { return m_IsPolygon; }
    const SpriteOutline& GetPhysicsShape() const { return m_PhysicsShape; }
    void SetPhysicsShape(const SpriteOutline& shape) { m_PhysicsShape = shape; }

private:
    void DropOutOfRangeIndices();

    Rectf m_Rect;
    Vector2f m_Offset;
    Vector4f m_Border;
    Vector2f m_Pivot;
    SpriteRenderData m_RD;
    float m_PixelsToUnits;
    uint32_t m_Extrude;
    bool m_IsPolygon;
    List<SpriteUser> m_Users;
    SpriteRenderDataKey m_RenderDataKey;
    dynamic_array<EngineString> m_AtlasTags;
    PPtr<SpriteAtlas> m_SpriteAtlas;
    SpriteOutline m_PhysicsShape;
    uint32_t m_SpriteID;
};

// The pixel bounds of a rect on a texture; true when the rect is refused.
bool GetSpriteOutlinePixelRect(int textureWidth, int textureHeight, const Rectf& rect, int& x0, int& y0, int& x1, int& y1);
// Reads one mip level as RGBA32 (alpha last), decompressing when needed.
bool GetTexturePixels32(Texture2D& texture, int mip, uint8_t* out, int capacity);
// The boundary of a triangle mesh as one chained path of start vertices.
void GetMeshBoundaryOutline(const uint16_t* indices, uint32_t indexCount, StrideIterator positions, dynamic_array<Vector2f>& out);
