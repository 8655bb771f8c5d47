#include "Runtime/2D/SpriteTesting.h"

#include "Runtime/2D/SpriteRenderDataTransfer.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/CheckedReadTransfer.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"

#include <gtest/gtest.h>

namespace
{
// Returns a copy, so the value can still be compared after the geometry is updated or released.
Vector2f UVOfVertex(const MeshSharedData& geometry, uint32_t v)
{
    const StrideIterator uvs = geometry.vertexData.GetChannelStrideIterator(kShaderChannelTexCoord0);
    Vector2f uv;
    memcpy(&uv, uvs.pointer + size_t(v) * uvs.stride, sizeof(uv));
    return uv;
}
}

using SpriteRenderDataTests = SpriteTests;

TEST(GenerateSpriteUVTests, RotationsMirrorInsideTheTextureRect)
{
    // A 100 x 50 texture; the sprite covers pixels 20..60 x 10..30 with its pivot at the centre.
    const Rectf rect(20, 10, 40, 20);
    const Vector2f pivot(0.5f, 0.5f);
    // 100 pixels per unit, with the pivot on the sprite's centre pixel: 20 + 40 * 0.5 = 40 and 10
    // + 20 * 0.5 = 20.
    const Vector4f uvTransform(100, 40, 100, 20);
    struct Case
    {
        int rotation;
        Vector2f expected;
    } cases[] = {
        {0, {0.5f, 0.5f}}, // pixel (50, 25)
        {1, {0.3f, 0.5f}}, // mirrored in x about the rect: 20 + 60 - 50 = 30
        {2, {0.5f, 0.3f}}, // mirrored in y: 10 + 30 - 25 = 15
        {3, {0.3f, 0.3f}},
    };
    for (const Case& c : cases)
    {
        Vector2f uv;
        // The position lands 10 and 5 pixels from the pivot, on pixel (50, 25), which divided by
        // 100 x 50 is (0.5, 0.5).
        ASSERT_TRUE(GenerateSpriteUV(Vector3f(0.1f, 0.05f, 0), 100, 50, pivot, rect, uvTransform, rect, Vector2f(0, 0), c.rotation, 1.0f, uv));
        EXPECT_NEAR(c.expected.x, uv.x, 1e-5f) << c.rotation;
        EXPECT_NEAR(c.expected.y, uv.y, 1e-5f) << c.rotation;
    }
    // A value no case produces shows that a refused rotation leaves the output alone.
    Vector2f untouched(7, 7);
    EXPECT_FALSE(GenerateSpriteUV(Vector3f(0, 0, 0), 100, 50, pivot, rect, uvTransform, rect, Vector2f(0, 0), 4, 1.0f, untouched));
    EXPECT_EQ(Vector2f(7, 7), untouched);
}

TEST_F(SpriteRenderDataTests, NewRenderDataIsUnpackedAndDirty)
{
    SpriteRenderData data;
    EXPECT_EQ(Vector2f(-1, -1), data.atlasRectOffset);
    EXPECT_EQ(Vector4f(1, 0, 1, 0), data.uvTransform);
    EXPECT_TRUE(data.IsVerticesDirty());
    EXPECT_TRUE(data.IsUploadDirty());
    EXPECT_FALSE(data.UpdateUVs(false, Vector2f(0.5f, 0.5f), Rectf(0, 0, 1, 1))) << "no texture";
    // A failed update must not lower the flag, or the coordinates would never be made once a
    // texture is set.
    EXPECT_TRUE(data.IsVerticesDirty());
}

TEST_F(SpriteRenderDataTests, UpdatingSharedGeometryLeavesTheOtherHolderAlone)
{
    Texture2D& texture = MakeOpaqueTexture(64, 64);
    Sprite& sprite = MakeSprite(&texture, Rectf(0, 0, 64, 64));
    SpriteRenderData& data = sprite.GetRenderData();
    ASSERT_TRUE(data.UpdateUVs(true, sprite.GetPivot(), sprite.GetRect()));
    // This extra reference makes the geometry shared, which forces the next update to work on a
    // copy.
    MeshSharedData* held = data.GetGeometry();
    const Vector2f before = UVOfVertex(*held, 0);
    // 32 pixels on a texture 64 wide move u by 0.5, the difference expected below.
    data.uvTransform.y += 32.0f;
    ASSERT_TRUE(data.UpdateUVs(true, sprite.GetPivot(), sprite.GetRect()));
    EXPECT_EQ(before, UVOfVertex(*held, 0)) << "the holder's copy stays";
    MeshSharedData* now = data.GetGeometry();
    // Different pointers prove the copy was made, not just that the values differ.
    EXPECT_NE(held, now);
    EXPECT_NEAR(before.x + 0.5f, UVOfVertex(*now, 0).x, 1e-5f);
    now->Release();
    held->Release();
}

TEST_F(SpriteRenderDataTests, LargePackingRotationsKeepTheirCoordinatesButClearTheFlag)
{
    Texture2D& texture = MakeOpaqueTexture(64, 64);
    Sprite& sprite = MakeSprite(&texture, Rectf(0, 0, 64, 64));
    SpriteRenderData& data = sprite.GetRenderData();
    ASSERT_TRUE(data.UpdateUVs(true, sprite.GetPivot(), sprite.GetRect()));
    MeshSharedData* geometry = data.GetGeometry();
    const Vector2f before = UVOfVertex(*geometry, 1);
    geometry->Release();
    // Rotation 5 is above the last handled value, 3, and the assignment also clears the packed
    // bit.
    data.settingsRaw = 5u << SpriteRenderData::kPackingRotationShift;
    // Moves the mapping so that any rewritten coordinate would differ from the one saved before.
    data.uvTransform.y += 10.0f;
    data.SetDirty();
    EXPECT_TRUE(data.UpdateUVs(false, sprite.GetPivot(), sprite.GetRect()));
    // The update counts as done although no coordinate changed, and it still asks for an upload.
    EXPECT_FALSE(data.IsVerticesDirty());
    EXPECT_TRUE(data.IsUploadDirty());
    geometry = data.GetGeometry();
    EXPECT_EQ(before, UVOfVertex(*geometry, 1));
    geometry->Release();
}

TEST_F(SpriteRenderDataTests, UploadNamesItsBuffersAndSkipsAnEmptyIndexArray)
{
    Texture2D& texture = MakeOpaqueTexture(16, 16);
    Sprite& sprite = MakeSprite(&texture, Rectf(0, 0, 16, 16));
    SpriteRenderData& data = sprite.GetRenderData();
    ASSERT_TRUE(sprite.PrepareRenderData(1));
    EXPECT_TRUE(sprite.IsRenderDataReady());
    ASSERT_NE(nullptr, data.GetGpuBuffers()->indexBuffer);
    // Two triangles take six 16-bit indices, 12 bytes.
    EXPECT_EQ(12u, data.GetGpuBuffers()->indexBuffer->GetSize());
    // A vertex is three floats of position and two of texture coordinate, 12 + 8 bytes.
    EXPECT_EQ(20u, data.GetGpuBuffers()->vertexStreams[0].stride);

    MeshSharedData* geometry = data.AcquireGeometry();
    geometry->indexBuffer.clear();
    geometry->Release();
    // Editing the geometry directly raises no flag, and UploadToGpu returns at once without one.
    data.SetDirty();
    data.UploadToGpu();
    // The earlier index buffer must be gone, not merely left unfilled.
    EXPECT_EQ(nullptr, data.GetGpuBuffers()->indexBuffer);
    EXPECT_FALSE(data.IsUploadDirty());
}

TEST_F(SpriteRenderDataTests, ATextureReloadMarksEverySpriteDirty)
{
    Texture2D& texture = MakeOpaqueTexture(16, 16);
    Sprite& sprite = MakeSprite(&texture, Rectf(0, 0, 16, 16));
    ASSERT_TRUE(sprite.PrepareRenderData(1));
    ASSERT_FALSE(sprite.GetRenderData().IsUploadDirty());
    Texture::SetMasterTextureLimit(1, true);
    EXPECT_TRUE(sprite.GetRenderData().IsVerticesDirty());
    EXPECT_TRUE(sprite.GetRenderData().IsUploadDirty());
    // The limit is set on the Texture class, so it is put back to 0 here for whatever runs next.
    Texture::SetMasterTextureLimit(0, false);

    // Lowers the flags again; otherwise the check after the reload would pass on what the limit
    // change left behind.
    ASSERT_TRUE(sprite.PrepareRenderData(1));
    Texture::ReloadAllTextures(true, true, false);
    EXPECT_TRUE(sprite.GetRenderData().IsUploadDirty());
}

namespace
{
// The version-1 stored form, written and described field by field.
template<bool WithUV>
struct StoredSpriteVertex
{
    Vector3f pos = Vector3f::zero;
    Vector2f uv = Vector2f::zero;

    static const char* GetTypeString() { return "SpriteVertex"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The form without texture coordinates carries vertex version 2, the one with them version
        // 1.
        transfer.SetVersion(WithUV ? 1 : 2);
        transfer.Transfer(pos, "pos");
        // Left out at compile time, so the field is missing from both the type description and the
        // bytes.
        if constexpr (WithUV)
            transfer.Transfer(uv, "uv");
    }
};

template<bool WithUV>
struct StoredVersion1RenderData
{
    PPtr<Texture2D> texture, alphaTexture;
    dynamic_array<StoredSpriteVertex<WithUV>> vertices;
    dynamic_array<uint16_t> indices;
    // Four different values, so a reader that loses its place after the geometry shows up in the
    // width of 3.
    Rectf textureRect {1, 2, 3, 4};
    Vector2f textureRectOffset {0, 0};
    Vector2f atlasRectOffset {-1, -1};
    uint32_t settingsRaw = 0;
    Vector4f uvTransform {1, 0, 1, 0};
    float downscaleMultiplier = 1.0f;

    static const char* GetTypeString() { return "SpriteRenderData"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Together with the absence of "m_SubMeshes", this version sends the reader down the old
        // path.
        transfer.SetVersion(1);
        transfer.Transfer(texture, "texture");
        transfer.Transfer(alphaTexture, "alphaTexture");
        transfer.Transfer(vertices, "vertices");
        transfer.Transfer(indices, "indices");
        transfer.Transfer(textureRect, "textureRect");
        transfer.Transfer(textureRectOffset, "textureRectOffset");
        transfer.Transfer(atlasRectOffset, "atlasRectOffset");
        transfer.Transfer(settingsRaw, "settingsRaw");
        transfer.Transfer(uvTransform, "uvTransform");
        transfer.Transfer(downscaleMultiplier, "downscaleMultiplier");
    }
};

// Runs the same stored.Transfer twice, once to describe the layout and once to write the bytes, so
// the two agree. The checked read then matches the fields of data against that description.
template<class Stored>
void ReadStored(Stored& stored, SpriteRenderData& data)
{
    TypeTree tree;
    {
        TypeTreeBuildTransfer build(tree, 0);
        build.BeginTransfer("Base", "SpriteRenderData", nullptr, 0);
        stored.Transfer(build);
        build.EndTransfer();
    }
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    BinaryWriteTransfer write(bytes, 0);
    stored.Transfer(write);
    CheckedReadTransfer read(tree, bytes.data(), bytes.size(), 0);
    TypeConversionFunction converter = nullptr;
    // A fatal assertion needs a function returning void, and it leaves only this helper; the
    // calling test carries on.
    ASSERT_NE(CheckedReadTransfer::kFieldAbsent, read.BeginTransfer("Base", "SpriteRenderData", &converter, true));
    data.Transfer(read);
    read.EndTransfer();
}

template<bool WithUV>
void FillTriangle(StoredVersion1RenderData<WithUV>& stored)
{
    stored.vertices.resize(3);
    stored.vertices[0].pos = Vector3f(0, 0, 0);
    stored.vertices[1].pos = Vector3f(1, 0, 0);
    stored.vertices[2].pos = Vector3f(0, 1, 0);
    // Set in both variants but stored only with WithUV, so zeros read back in the other variant
    // are not just an echo of the input.
    stored.vertices[2].uv = Vector2f(0.25f, 0.75f);
    stored.indices.push_back(0);
    // The order 0, 2, 1 differs from plain counting, so the test can tell copied indices from
    // generated ones.
    stored.indices.push_back(2);
    stored.indices.push_back(1);
}
}

TEST_F(SpriteRenderDataTests, Version1VerticesAndIndicesBecomeOneTriangleSubMesh)
{
    StoredVersion1RenderData<true> stored;
    FillTriangle(stored);
    SpriteRenderData data;
    ReadStored(stored, data);
    const MeshSharedData& geometry = data.GetGeometryRef();
    ASSERT_EQ(1u, geometry.subMeshes.size());
    EXPECT_EQ(3u, geometry.subMeshes[0].indexCount);
    EXPECT_EQ(3u, geometry.subMeshes[0].vertexCount);
    EXPECT_EQ(kPrimitiveTriangles, geometry.subMeshes[0].topology);
    // The index buffer is counted in bytes: three indices of two bytes.
    ASSERT_EQ(6u, geometry.indexBuffer.size());
    uint16_t indices[3];
    memcpy(indices, geometry.indexBuffer.data(), sizeof(indices));
    EXPECT_EQ(2, indices[1]);
    EXPECT_EQ(kShaderChannelsVertexBit | (1u << kShaderChannelTexCoord0), geometry.vertexData.GetChannelMask());
    EXPECT_EQ(3u, geometry.vertexData.GetVertexCount());
    EXPECT_EQ(Vector2f(0.25f, 0.75f), UVOfVertex(geometry, 2));
    const StrideIterator positions = geometry.vertexData.GetChannelStrideIterator(kShaderChannelVertex);
    Vector3f second;
    // One stride in is vertex 1, which checks that positions are spaced by the stride of the new
    // layout.
    memcpy(&second, positions.pointer + positions.stride, sizeof(second));
    EXPECT_EQ(Vector3f(1, 0, 0), second);
    // The fields after the geometry are read in both forms.
    EXPECT_EQ(3.0f, data.textureRect.width);
}

TEST_F(SpriteRenderDataTests, Version1VerticesWithoutTextureCoordinatesKeepZeros)
{
    StoredVersion1RenderData<false> stored;
    FillTriangle(stored);
    SpriteRenderData data;
    ReadStored(stored, data);
    ASSERT_EQ(3u, data.GetGeometryRef().vertexData.GetVertexCount());
    // Vertex 2 is the one given a nonzero coordinate in FillTriangle.
    EXPECT_EQ(Vector2f(0, 0), UVOfVertex(data.GetGeometryRef(), 2));
}

TEST_F(SpriteRenderDataTests, Version1VerticesWithoutIndicesLeaveTheGeometryEmpty)
{
    StoredVersion1RenderData<true> stored;
    FillTriangle(stored);
    stored.indices.clear();
    SpriteRenderData data;
    ReadStored(stored, data);
    EXPECT_EQ(0u, data.GetGeometryRef().vertexData.GetVertexCount());
    EXPECT_TRUE(data.GetGeometryRef().indexBuffer.empty());
    // The fields after the geometry must still be read when the geometry is dropped.
    EXPECT_EQ(3.0f, data.textureRect.width);
}
