/*
 * Checks that compressed meshes and quaternion curves come back within the precision of their bit
 * sizes, and that damaged packed data is refused or read without overrunning. The mesh tests build
 * a quad, pack it either through serialization or by calling CompressMesh directly, and compare
 * what comes out. The refusal tests pack one good value, spoil a copy of it in one way per case
 * and expect the target to stay as it was.
 */
#include "Runtime/Graphics/Mesh/MeshCompression.h"
#include "Runtime/Graphics/Mesh/MeshTesting.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <cmath>

// Adds a richly filled source mesh and a serialized round trip to the mesh fixture; the tests
// combine the two or damage the packed form in between.
class MeshCompressionTests : public MeshTests
{
protected:
    // A quad with every channel the compressed form keeps and four skinned vertices.
    Mesh& FullQuad()
    {
        Mesh& mesh = Quad();
        // The values cover both signs that are stored as flags: the third tangent has a negative
        // z, the second and fourth a w of -1. The second has z = 0, so its x and y lie on the unit
        // circle, where quantization can push them outside.
        const Vector4f tangents[] = {{1, 0, 0, 1}, {0.6f, 0.8f, 0, -1}, {0, 0.6f, -0.8f, 1}, {1, 0, 0, -1}};
        const ColorRGBA32 colors[] = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 128, 0, 255), ColorRGBA32(0, 0, 255, 64), ColorRGBA32(9, 9, 9, 9)};
        // Three components a vertex, with values from 0 to 4; that range sets the tolerance used
        // for this set.
        const float uv1[] = {0, 0, 0, 2, 0, 4, 0, 3, 1, 4, 4, 4};
        mesh.SetTangents(tangents, 4);
        mesh.SetColors32(colors, 4);
        mesh.SetUVs(1, uv1, 3, 4);
        // One vertex for each way the skin is packed: an even split whose rounding loss goes to
        // the second bone, four bones with the last weight implied, a single full weight, and an
        // uneven pair.
        const BoneWeights4 weights[] = {{{0.5f, 0.5f, 0, 0}, {1, 2, 0, 0}}, {{0.4f, 0.3f, 0.2f, 0.1f}, {0, 1, 2, 3}}, {{1, 0, 0, 0}, {3, 0, 0, 0}},
            {{0.7f, 0.3f, 0, 0}, {2, 1, 0, 0}}};
        mesh.SetBoneWeights(weights, 4);
        return mesh;
    }

    Mesh& RoundTrip(Mesh& source, int level)
    {
        // The level must be set before writing, since the serialized form depends on it. It stays
        // set on the source afterwards.
        source.SetMeshCompression(level);
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        {
            BinaryWriteTransfer write(bytes, 0);
            source.TransferWrite(write);
            write.Finish();
        }
        Mesh& copy = NewMesh();
        BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
        copy.TransferRead(read);
        return copy;
    }
};

TEST_F(MeshCompressionTests, EveryLevelRoundTripsWithinItsPrecision)
{
    for (int level : {1, 2, 3})
    {
        SCOPED_TRACE(level);
        Mesh& source = FullQuad();
        Mesh& copy = RoundTrip(source, level);
        ASSERT_EQ(4u, copy.GetVertexCount());
        EXPECT_EQ(source.GetAvailableChannels(), copy.GetAvailableChannels());
        const MeshCompressionSettings& bits = GetMeshCompressionSettings(level);
        // One quantization step of each value's range (positions span 1, normals and tangents' x
        // and y span up to 2).
        const float positionStep = 1.0f / float((1 << bits.positions) - 1);
        // Directions span -1 to 1 at most, hence the 2: at level 3, with 6 bits, a step is 2/63,
        // about 0.032.
        const float directionStep = 2.0f / float((1 << bits.normals) - 1);
        Vector3f a[4], b[4];
        source.ExtractPositions(a);
        copy.ExtractPositions(b);
        for (int v = 0; v < 4; ++v)
        {
            EXPECT_NEAR(a[v].x, b[v].x, positionStep) << v;
            EXPECT_NEAR(a[v].y, b[v].y, positionStep) << v;
        }
        // Only z is compared, the component that is not stored but rebuilt from x, y and the sign
        // flag.
        source.ExtractNormals(a);
        copy.ExtractNormals(b);
        for (int v = 0; v < 4; ++v)
            EXPECT_NEAR(a[v].z, b[v].z, 1e-6f) << v;
        float uvA[12], uvB[12];
        source.ExtractTexCoords(1, uvA, 3);
        copy.ExtractTexCoords(1, uvB, 3);
        // The range of 4 is spread over two bits more than the setting names: at level 3 that is 8
        // + 2 bits, so 4/1023 or about 0.004.
        for (int i = 0; i < 12; ++i)
            EXPECT_NEAR(uvA[i], uvB[i], 4.0f / float((1 << (bits.texCoords + 2)) - 1)) << i;
        const StrideIterator tangents = copy.GetVertexData().GetChannelStrideIterator(kShaderChannelTangent);
        // The second vertex lies one stride further on. Its w must match exactly, because it comes
        // from a flag and not from a quantized value.
        const float* second = reinterpret_cast<const float*>(tangents.pointer + tangents.stride);
        EXPECT_NEAR(0.6f, second[0], directionStep);
        EXPECT_NEAR(0.8f, second[1], directionStep);
        EXPECT_EQ(-1.0f, second[3]);
        ColorRGBA32 colorsA[4], colorsB[4];
        source.ExtractColors32(colorsA);
        copy.ExtractColors32(colorsB);
        // One step of the colour bits on the byte scale: 1 at level 1 with 8 bits, about 4 at
        // level 2 and 17 at level 3.
        for (int v = 0; v < 4; ++v)
            EXPECT_NEAR(colorsA[v].g, colorsB[v].g, 255.0f / float((1 << bits.colors) - 1)) << v;
        dynamic_array<uint32_t> indices(kMemTempAlloc);
        ASSERT_TRUE(copy.GetIndices(indices, 0, false));
        EXPECT_EQ((std::vector<uint32_t> {0, 2, 1, 0, 3, 2}), std::vector<uint32_t>(indices.begin(), indices.end()));
        // Skin weights in 1/31 steps; a fourth bone's weight is implied.
        const dynamic_array<BoneWeights4>& skin = copy.GetSharedData().boneWeights;
        ASSERT_EQ(4u, skin.size());
        // 0.5 * 31 is 15.5 and is cut to 15; the second bone takes the lost step and gets 16, so
        // the weights still sum to one.
        EXPECT_FLOAT_EQ(15.0f / 31.0f, skin[0].weight[0]);
        EXPECT_FLOAT_EQ(16.0f / 31.0f, skin[0].weight[1]);
        EXPECT_EQ(0.0f, skin[0].weight[2]);
        EXPECT_EQ(2, skin[0].boneIndex[1]);
        // 0.4, 0.3 and 0.2 become 12, 9 and 6, which leaves 4 for the fourth bone.
        EXPECT_FLOAT_EQ(12.0f / 31.0f, skin[1].weight[0]);
        EXPECT_FLOAT_EQ(4.0f / 31.0f, skin[1].weight[3]);
        EXPECT_EQ(3, skin[1].boneIndex[3]);
        EXPECT_EQ(1.0f, skin[2].weight[0]);
        EXPECT_EQ(3, skin[2].boneIndex[0]);
    }
}

TEST_F(MeshCompressionTests, DamagedPackedLengthsAreRefused)
{
    Mesh& source = FullQuad();
    CompressedMesh packed;
    CompressMesh(packed, source, GetMeshCompressionSettings(2));
    // Each case breaks one rule for four vertices: 10 normal items instead of 8, 11 position
    // items, 7 tangent signs instead of 8, 12 colour values instead of 16. The 0x700 declares a
    // third texture-coordinate set of four components, 16 values that were never packed.
    struct Case
    {
        const char* what;
        void (*damage)(CompressedMesh&);
    } cases[] = {
        {"normals with two items more", [](CompressedMesh& c) { c.m_Normals.m_NumItems += 2; }},
        {"positions not in threes", [](CompressedMesh& c) { c.m_Vertices.m_NumItems -= 1; }},
        {"tangent signs short", [](CompressedMesh& c) { c.m_TangentSigns.m_NumItems -= 1; }},
        {"colours short", [](CompressedMesh& c) { c.m_FloatColors.m_NumItems = 12; }},
        {"index data shorter than its items", [](CompressedMesh& c) { c.m_Triangles.m_Data.resize(1); }},
        {"texture coordinates fewer than their sets", [](CompressedMesh& c) { c.m_UVInfo |= 0x700; }},
        {"a bit size beyond 32", [](CompressedMesh& c) { c.m_Weights.m_BitSize = 40; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Damages a fresh copy, so that a case cannot pass because of the damage done by an
        // earlier one.
        CompressedMesh damaged = packed;
        c.damage(damaged);
        Mesh& target = NewMesh();
        ScopedLogCapture log;
        EXPECT_FALSE(DecompressMesh(damaged, target));
        EXPECT_EQ(std::vector<std::string> {"Corrupt compressed mesh"}, log.Errors());
        // The target starts empty, so a count of zero shows that the refusal came before the mesh
        // was resized.
        EXPECT_EQ(0u, target.GetVertexCount());
    }
}

TEST_F(MeshCompressionTests, SkinStreamsThatDoNotFitTheVerticesStopWithoutOverrunning)
{
    Mesh& source = FullQuad();
    CompressedMesh packed;
    CompressMesh(packed, source, GetMeshCompressionSettings(1));
    // Each 31 completes a vertex by itself, so ten weights describe ten vertices while the mesh
    // has four. Only the first ten entries are packed.
    const uint32_t many[40] = {31, 31, 31, 31, 31, 31, 31, 31, 31, 31};
    packed.m_Weights.PackInts(many, 10);
    const uint32_t few[2] = {1, 2};
    packed.m_BoneIndices.PackInts(few, 2);
    Mesh& target = NewMesh();
    EXPECT_TRUE(DecompressMesh(packed, target));
    const dynamic_array<BoneWeights4>& skin = target.GetSharedData().boneWeights;
    ASSERT_EQ(4u, skin.size());
    // The two bone indices serve vertices 0 and 1; the walk then ends for lack of bones and vertex
    // 2 keeps its zero weights.
    EXPECT_EQ(2, skin[1].boneIndex[0]);
    EXPECT_EQ(0.0f, skin[2].weight[0]);
}

TEST_F(MeshCompressionTests, TheOlderFormWithoutSetInfoReadsTwoSetsFromFourValuesAVertex)
{
    Mesh& source = Quad();
    CompressedMesh packed;
    CompressMesh(packed, source, GetMeshCompressionSettings(1));
    float uv[16];
    for (int i = 0; i < 16; ++i)
        uv[i] = float(i) / 16.0f;
    // Sixteen values for four vertices are four a vertex, which without set info reads as two sets
    // of two components. The second set begins at item 8, hence the expected 8/16 below.
    packed.m_UV.PackFloats(uv, 16, 0, 1, 16, true);
    packed.m_UVInfo = 0;
    Mesh& target = NewMesh();
    ASSERT_TRUE(DecompressMesh(packed, target));
    EXPECT_EQ(2, target.GetVertexData().GetChannel(kShaderChannelTexCoord0).dimension);
    EXPECT_EQ(2, target.GetVertexData().GetChannel(kShaderChannelTexCoord1).dimension);
    float second[8];
    target.ExtractTexCoords(1, second, 2);
    EXPECT_NEAR(8.0f / 16.0f, second[0], 1e-3f);
}

namespace
{
AnimationCurveQuat QuaternionCurve(const std::vector<float>& times, bool nanInSlope, bool equalSlopes = false)
{
    std::vector<KeyframeTpl<Quaternionf>> keys;
    for (size_t k = 0; k < times.size(); ++k)
    {
        // Unit quaternions turning about y, with sine and cosine of the same angle. The differing
        // slopes run from -0.5 to 0.5 over both sides, a range of 1.
        const float angle = 0.4f * float(k);
        KeyframeTpl<Quaternionf> key(times[k], Quaternionf(0.0f, std::sin(angle), 0.0f, std::cos(angle)));
        key.inSlope = Quaternionf(0.1f * float(k), -0.2f, 0.3f, 0.0f);
        key.outSlope = Quaternionf(-0.5f, 0.25f * float(k), 0.0f, 0.5f);
        // Set before the slopes are copied below, so with equalSlopes both sides hold the NaN. The
        // comparison in the packer still finds them unequal and stores 8 values a key.
        if (nanInSlope && k == 1)
            key.inSlope.y = std::nanf("");
        if (equalSlopes)
            key.outSlope = key.inSlope;
        keys.push_back(key);
    }
    AnimationCurveQuat curve;
    curve.Assign(keys.data(), keys.data() + keys.size());
    curve.SetPreInfinityInternal(kWrapPingPong);
    curve.SetPostInfinityInternal(kWrapRepeat);
    return curve;
}
}

TEST_F(MeshCompressionTests, QuaternionCurvesRoundTripWithTimeStepsPackedQuaternionsAndSixBitSlopes)
{
    struct Case
    {
        bool nanInSlope;
        bool equalSlopes;
        uint32_t slopeItems;
    } cases[] = {
        // Only slopes equal on both sides of every key are stored once.
        {false, true, 4 * 3},
        {false, false, 8 * 3},
        {true, true, 8 * 3},
        {true, false, 8 * 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "NaN " << c.nanInSlope << " equal " << c.equalSlopes);
        // The negative first time matters: the packed steps count from -1, so the deltas are 0,
        // 100, 200 and the keys return at 0, 1 and 3 instead of -1, 0 and 2.
        const AnimationCurveQuat source = QuaternionCurve({-1.0f, 0.0f, 2.0f}, c.nanInSlope, c.equalSlopes);
        CompressedAnimationCurve compressed;
        CompressQuaternionCurve(compressed, source, EngineString("Body/Arm"));
        std::vector<uint32_t> deltas(compressed.m_Times.m_NumItems);
        compressed.m_Times.UnpackInts(deltas.data());
        EXPECT_EQ((std::vector<uint32_t> {0, 100, 200}), deltas);
        EXPECT_EQ(3u, compressed.m_Values.m_NumItems);
        EXPECT_EQ(c.slopeItems, compressed.m_Slopes.m_NumItems);
        EXPECT_EQ(6, compressed.m_Slopes.m_BitSize);

        // Through its serialized form and back.
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        {
            BinaryWriteTransfer write(bytes, 0);
            write.Transfer(compressed, "m_Curve");
            write.Finish();
        }
        CompressedAnimationCurve read;
        BinaryReadTransfer reader(bytes.data(), bytes.size(), 0);
        reader.Transfer(read, "m_Curve");

        AnimationCurveQuat curve;
        EngineString path;
        ASSERT_TRUE(DecompressQuaternionCurve(read, curve, path));
        EXPECT_STREQ("Body/Arm", path.c_str());
        EXPECT_EQ(kWrapPingPong, curve.GetPreInfinityInternal());
        EXPECT_EQ(kWrapRepeat, curve.GetPostInfinityInternal());
        ASSERT_EQ(3, curve.GetKeyCount());
        const float times[] = {0.0f, 1.0f, 3.0f};
        // Six bits over the slopes' range of 1 (or NaN-spoilt); ten bits a quaternion component.
        for (int k = 0; k < 3; ++k)
        {
            SCOPED_TRACE(k);
            const KeyframeTpl<Quaternionf>& key = curve.GetKey(k);
            const KeyframeTpl<Quaternionf>& original = source.GetKey(k);
            EXPECT_FLOAT_EQ(times[k], key.time);
            EXPECT_NEAR(original.value.y, key.value.y, 0.005f);
            EXPECT_NEAR(original.value.w, key.value.w, 0.005f);
            // A NaN spoils the range shared by all slopes, so their values are compared only
            // without one; times and rotations are packed apart and must hold in every case.
            if (!c.nanInSlope)
            {
                EXPECT_NEAR(original.inSlope.x, key.inSlope.x, 1.0f / 63.0f);
                EXPECT_NEAR(original.inSlope.z, key.inSlope.z, 1.0f / 63.0f);
                // Both sides come back as they were.
                EXPECT_NEAR(original.outSlope.x, key.outSlope.x, 1.0f / 63.0f);
                EXPECT_NEAR(original.outSlope.w, key.outSlope.w, 1.0f / 63.0f);
                if (c.equalSlopes)
                {
                    // Exact equality holds because in the short form both sides are read from the
                    // same packed value.
                    EXPECT_EQ(key.inSlope.w, key.outSlope.w);
                }
            }
            else if (!c.equalSlopes)
            {
                EXPECT_NE(key.inSlope.x, key.outSlope.x);
            }
        }
    }
}

TEST_F(MeshCompressionTests, QuaternionCurvesWhosePackedVectorsDoNotFitAreRefused)
{
    const AnimationCurveQuat source = QuaternionCurve({0.0f, 0.5f}, false);
    CompressedAnimationCurve good;
    CompressQuaternionCurve(good, source, EngineString("Root"));
    struct Case
    {
        const char* what;
        // Lambdas without captures convert to plain function pointers, which keeps the table a
        // simple array. With two keys the good form has 2 values and 16 slopes.
        void (*damage)(CompressedAnimationCurve&);
    } cases[] = {
        {"values short of the times", [](CompressedAnimationCurve& c) { c.m_Values.m_NumItems = 1; }},
        {"values past their data", [](CompressedAnimationCurve& c) { c.m_Values.m_Data.resize_uninitialized(4); }},
        {"times past their data", [](CompressedAnimationCurve& c) { c.m_Times.m_NumItems = 4000; }},
        {"slopes neither 4 nor 8 a key", [](CompressedAnimationCurve& c) { c.m_Slopes.m_NumItems = 6; }},
        {"slopes past their data", [](CompressedAnimationCurve& c) { c.m_Slopes.m_Data.clear(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CompressedAnimationCurve damaged = good;
        c.damage(damaged);
        // A one-key curve and a path of its own stand in the outputs beforehand, so any write
        // during a refused call would show.
        AnimationCurveQuat curve = QuaternionCurve({5.0f}, false);
        EngineString path("Kept");
        EXPECT_FALSE(DecompressQuaternionCurve(damaged, curve, path));
        EXPECT_EQ(1, curve.GetKeyCount());
        EXPECT_STREQ("Kept", path.c_str());
    }
    AnimationCurveQuat curve;
    EngineString path;
    // The undamaged original still unpacks, so the refusals above come from the damage and not
    // from the curve itself.
    EXPECT_TRUE(DecompressQuaternionCurve(good, curve, path));
    EXPECT_EQ(2, curve.GetKeyCount());
}
