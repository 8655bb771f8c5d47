/*
 * Pins the byte layout and the values that TransformVerticesStrided packs, by handing it one or
 * two small vertices as float arrays and comparing the output as floats. Source offsets and
 * strides are in bytes, so a vertex of five floats has stride 20 and its fourth float lies at byte
 * 12. The flags decide which blocks appear in the output, so the returned byte count is checked
 * along with the contents.
 */
#include "Runtime/Graphics/Mesh/TransformVertices.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Get takes row, then column: the offsets go into the fourth column, so a point (1, 2, 0) moved by
// (10, 0, 0) becomes (11, 2, 0).
Matrix4x4f Translation(float x, float y, float z)
{
    Matrix4x4f m = Matrix4x4f::identity;
    m.Get(0, 3) = x;
    m.Get(1, 3) = y;
    m.Get(2, 3) = z;
    return m;
}

std::vector<float> Floats(const uint8_t* p, size_t count)
{
    std::vector<float> out(count);
    memcpy(out.data(), p, count * 4);
    return out;
}

TEST(TransformVerticesStrided, NoVerticesWriteNothing)
{
    uint8_t dst[4] = {7, 7, 7, 7};
    const float src[3] = {1, 2, 3};
    // 0x0F asks for normal, colour, zero block and tangent at once, yet with no vertices none of
    // those blocks may be written.
    EXPECT_EQ(0u, TransformVerticesStrided(dst, Matrix4x4f::identity, 0, reinterpret_cast<const uint8_t*>(src), -1, -1, 12, nullptr, 0, 0, 0x0F, 0));
    EXPECT_EQ(7, dst[0]);
}

TEST(TransformVerticesStrided, SpriteVerticesAreMirroredBeforeTheMatrixAndKeepColourAndTexCoords)
{
    // Position, then two texture coordinate floats.
    const float src[2][5] = {{1, 2, 0, 0.25f, 0.75f}, {-1, 0, 0, 1, 0}};
    const uint32_t color = 0x11223344;
    uint8_t dst[64] = {};
    // The first x is negated and then moved: 1 becomes -1, then 9; the other order would give -11.
    // The extra pointer is the vertex start, yet 0.25 and 0.75 are expected and not 1 and 2, so
    // this path must take the texture coordinates from behind the position.
    const uint32_t written = TransformVerticesStrided(dst, Translation(10, 0, 0), 2, reinterpret_cast<const uint8_t*>(src), -1, -1, 20,
        reinterpret_cast<const uint8_t*>(src), 20, 8, kTransformSprite | kTransformWriteColor | kTransformMirrorX | kTransformZeroBlock, color);
    // 12 bytes of position, 4 of colour and 8 of texture coordinates make 24; the zero block adds
    // nothing here though its flag is set.
    ASSERT_EQ(2u * 24u, written);
    EXPECT_EQ((std::vector<float> {9, 2, 0}), Floats(dst, 3));
    uint32_t stored;
    memcpy(&stored, dst + 12, 4);
    EXPECT_EQ(color, stored);
    EXPECT_EQ((std::vector<float> {0.25f, 0.75f}), Floats(dst + 16, 2));
    EXPECT_EQ((std::vector<float> {11, 0, 0}), Floats(dst + 24, 3));
}

TEST(TransformVerticesStrided, GeneratedSpriteNormalsAndTangentsIgnoreTheMirror)
{
    // Without the colour bit the general path runs: the mirror bits do not reach the vectors.
    Matrix4x4f rotation = Matrix4x4f::identity;
    rotation.Get(0, 0) = 0;
    rotation.Get(1, 0) = 1;
    rotation.Get(0, 1) = -1;
    rotation.Get(1, 1) = 0;
    const float src[5] = {1, 0, 0, 0, 0};
    uint8_t dst[64] = {};
    const uint32_t flags = kTransformGenerateNormal | kTransformGenerateTangent | kTransformSprite | kTransformMirrorX;
    ASSERT_EQ(40u, TransformVerticesStrided(dst, rotation, 1, reinterpret_cast<const uint8_t*>(src), -1, -1, 20, nullptr, 0, 0, flags, 0));
    // The matrix is a quarter turn about z. The mirrored position (-1, 0, 0) turns to (0, -1, 0),
    // while the tangent below starts from an unmirrored (1, 0, 0) and turns to (0, 1, 0).
    EXPECT_EQ((std::vector<float> {0, -1, 0}), Floats(dst, 3));
    EXPECT_EQ((std::vector<float> {0, 0, -1}), Floats(dst + 12, 3));
    EXPECT_EQ((std::vector<float> {0, 1, 0, -1}), Floats(dst + 24, 4));
}

// With the colour bit the sprite kernels run: the zero block is left out, and the generated
// tangent comes from the mirrored matrix while the normal keeps pointing along -z.
TEST(TransformVerticesStrided, SpriteKernelsWriteTheirLayoutWithATangentMirroredInX)
{
    struct Case
    {
        const char* what;
        uint32_t generated;
        // Expected bytes per vertex: 24, then 12 more for the normal, then 16 more for the
        // tangent.
        uint32_t stride;
    };
    const Case cases[] = {
        {"position", 0, 24},
        {"normal", kTransformGenerateNormal, 36},
        {"normal and tangent", kTransformGenerateNormal | kTransformGenerateTangent, 52},
    };
    const float src[5] = {2, 3, 4, 0.5f, 0.25f};
    const uint32_t color = 0xA1B2C3D4;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        uint8_t dst[64];
        // The 0xEE pattern behind the vertex shows whether a kernel writes past the stride it
        // reports; the last check reads the first such byte.
        memset(dst, 0xEE, sizeof(dst));
        const uint32_t flags = kTransformSprite | kTransformWriteColor | kTransformMirrorX | kTransformZeroBlock | c.generated;
        ASSERT_EQ(c.stride, TransformVerticesStrided(dst, Matrix4x4f::identity, 1, reinterpret_cast<const uint8_t*>(src), -1, -1, 20, nullptr, 0, 8, flags, color));
        EXPECT_EQ((std::vector<float> {-2, 3, 4}), Floats(dst, 3));
        // Offset of the next block: the colour lies at 12, or at 24 behind a normal, and the
        // tangent 12 bytes further on.
        size_t at = 12;
        if ((c.generated & kTransformGenerateNormal) != 0)
        {
            EXPECT_EQ((std::vector<float> {0, 0, -1}), Floats(dst + at, 3));
            at += 12;
        }
        uint32_t stored;
        memcpy(&stored, dst + at, 4);
        EXPECT_EQ(color, stored);
        EXPECT_EQ((std::vector<float> {0.5f, 0.25f}), Floats(dst + at + 4, 2));
        at += 12;
        if ((c.generated & kTransformGenerateTangent) != 0)
        {
            EXPECT_EQ((std::vector<float> {-1, 0, 0, -1}), Floats(dst + at, 4));
        }
        EXPECT_EQ(0xEE, dst[c.stride]);
    }
}

TEST(TransformVerticesStrided, NormalsTakeTheInverseTransposeWhenAsked)
{
    Matrix4x4f scale = Matrix4x4f::identity;
    scale.Get(0, 0) = 2;
    // Position, normal, tangent.
    const float src[10] = {1, 1, 1, 1, 0, 0, 1, 0, 0, -1};
    uint8_t plain[64] = {}, inverse[64] = {};
    ASSERT_EQ(40u, TransformVerticesStrided(plain, scale, 1, reinterpret_cast<const uint8_t*>(src), 12, 24, 40, nullptr, 0, 0, 0, 0));
    ASSERT_EQ(40u,
        TransformVerticesStrided(inverse, scale, 1, reinterpret_cast<const uint8_t*>(src), 12, 24, 40, nullptr, 0, 0, kTransformNormalsInverseTranspose, 0));
    EXPECT_EQ((std::vector<float> {2, 1, 1}), Floats(plain, 3));
    EXPECT_EQ((std::vector<float> {2, 0, 0}), Floats(plain + 12, 3));
    // Doubling x halves it under the inverse transpose, 1 to 0.5, and the result is not brought
    // back to unit length.
    EXPECT_EQ((std::vector<float> {0.5f, 0, 0}), Floats(inverse + 12, 3));
    // Tangents use the matrix itself and keep w.
    EXPECT_EQ((std::vector<float> {2, 0, 0, -1}), Floats(inverse + 24, 4));
}

TEST(TransformVerticesStrided, ExtraDataIsCopiedInWholeWords)
{
    const float src[2][4] = {{0, 0, 0, 5}, {0, 0, 0, 6}};
    uint8_t dst[64] = {};
    // Six bytes hold one whole word, 6 / 4 = 1, so a vertex takes 12 + 4 = 16 bytes and the second
    // word lies at 16 + 12 = 28.
    EXPECT_EQ(2u * 16u, TransformVerticesStrided(dst, Matrix4x4f::identity, 2, reinterpret_cast<const uint8_t*>(src), -1, -1, 16,
                            reinterpret_cast<const uint8_t*>(src) + 12, 16, 6, 0, 0));
    EXPECT_EQ((std::vector<float> {5}), Floats(dst + 12, 1));
    EXPECT_EQ((std::vector<float> {6}), Floats(dst + 28, 1));
}

// Without flags the layouts the vector kernels cover and those they do not give the same packed
// vertices; a normal placed elsewhere than after the position is still read from its offset.
TEST(TransformVerticesStrided, EveryLayoutWithoutFlagsPacksTheTransformedVertex)
{
    // x is doubled before the move, so (1, 1, 1) becomes (3, 3, 4); normals and tangents take the
    // doubling but not the move.
    Matrix4x4f m = Translation(1, 2, 3);
    m.Get(0, 0) = 2;
    // Position, normal, two words, tangent; then the same normal again at byte 48.
    const float src[2][15] = {{1, 1, 1, 1, 0, 0, 7, 8, 1, 0, 0, -1, 0, 1, 0}, {0, 0, 0, 0, 0, 1, 9, 10, 0, 1, 0, 1, 1, 0, 0}};
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(src);
    struct Case
    {
        const char* what;
        int normalOffset, tangentOffset;
        bool extra;
        uint32_t copyBytes;
        // Expected floats of the two output vertices; the size of first also gives the packed
        // stride.
        std::vector<float> first, second;
    };
    const Case cases[] = {
        {"position only", -1, -1, false, 0, {3, 3, 4}, {1, 2, 3}},
        {"position, one word of six bytes", -1, -1, true, 6, {3, 3, 4, 7}, {1, 2, 3, 9}},
        {"position and normal", 12, -1, false, 0, {3, 3, 4, 2, 0, 0}, {1, 2, 3, 0, 0, 1}},
        {"normal, two words, tangent", 12, 32, true, 8, {3, 3, 4, 2, 0, 0, 7, 8, 2, 0, 0, -1}, {1, 2, 3, 0, 0, 1, 9, 10, 0, 1, 0, 1}},
        {"tangent without normal", -1, 32, false, 0, {3, 3, 4, 2, 0, 0, -1}, {1, 2, 3, 0, 1, 0, 1}},
        {"normal away from the position", 48, -1, false, 0, {3, 3, 4, 0, 1, 0}, {1, 2, 3, 2, 0, 0}},
        {"extra words of another stride", -1, -1, true, 4, {3, 3, 4, 1}, {1, 2, 3, 1}},
    };
    for (const Case& c : cases)
    {
        // The last case reads its word from the first vertex's normal with stride 0.
        const bool ownStride = std::string(c.what) == "extra words of another stride";
        // Byte 24 holds the two words 7 and 8; byte 12 holds the first normal's x, 1, which stride
        // 0 hands to both vertices.
        const uint8_t* extra = c.extra ? bytes + (ownStride ? 12 : 24) : nullptr;
        uint8_t dst[160] = {};
        const size_t floats = c.first.size();
        ASSERT_EQ(2u * 4u * floats, TransformVerticesStrided(dst, m, 2, bytes, c.normalOffset, c.tangentOffset, 60, extra, ownStride ? 0 : 60, c.copyBytes, 0, 0))
            << c.what;
        EXPECT_EQ(c.first, Floats(dst, floats)) << c.what;
        EXPECT_EQ(c.second, Floats(dst + 4 * floats, floats)) << c.what;
    }
}
}
