/*
 * Checks the skinning code on tiny hand-built meshes whose results can be worked out on paper. The
 * first tests cover picking blend-shape frames and adding their deltas; the next run filled
 * SkinJobBlocks through the deform kernels, singly and in batches; the last ones go through a Mesh
 * to its derived skins, device buffers and bone bounds. A job only points at its source, palette,
 * influences and output, so each test keeps those arrays alive until the deform call returns.
 * Strides and offsets are in bytes, while the arrays checked are indexed in floats.
 */
#include "Runtime/Graphics/Mesh/MeshSkinning.h"
#include "Runtime/Graphics/Mesh/MeshTesting.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Threads/CurrentThread.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <vector>

// Blend-shape frames by weight.

namespace
{
// Builds data with one channel whose frames start at 0. Each full weight gets a default shape at
// the same index, so the two arrays stay parallel and a test can fill in shapes[i] for frame i.
BlendShapeData ChannelWithFullWeights(const std::vector<float>& fullWeights)
{
    BlendShapeData data;
    MeshBlendShapeChannel channel;
    channel.frameIndex = 0;
    channel.frameCount = static_cast<int32_t>(fullWeights.size());
    data.channels.push_back(channel);
    for (float w : fullWeights)
    {
        data.fullWeights.push_back(w);
        data.shapes.push_back(MeshBlendShape());
    }
    return data;
}
}

// Between two full weights the factors are linear: weight 75 between 50 and 100 gives (75 - 50) /
// 50 = 0.5 for the upper frame and the rest for the lower. Below the first full weight only frame
// 0 applies, scaled from zero: 25 / 50 = 0.5. A weight exactly on a full weight yields that single
// frame, and one close to zero yields none.
TEST(BlendShapeFrames, WeightsPickTheirFramesAndFactors)
{
    struct Case
    {
        std::vector<float> fullWeights;
        float weight;
        std::vector<int> frames;
        std::vector<float> factors;
    } cases[] = {
        {{100}, 50, {0}, {0.5f}},
        {{50, 100}, 75, {0, 1}, {0.5f, 0.5f}},
        {{50, 100}, 25, {0}, {0.5f}},
        {{50, 100}, 100, {1}, {1.0f}},
        {{100}, 0.0001f, {}, {}},
        {{100}, 250, {0}, {1.0f}},
        // Beyond the last full weight the last frame applies fully, nothing past it is read.
        {{50, 100}, 180, {1}, {1.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.weight);
        BlendShapeData data = ChannelWithFullWeights(c.fullWeights);
        // Two slots are enough because a weight lies between at most two neighbouring frames.
        int frames[2];
        float factors[2];
        const int n = GetBlendShapeFrames(data, 0, c.weight, frames, factors);
        // This has to stop the test on a mismatch, since the loop below indexes the expected
        // vectors up to n.
        ASSERT_EQ(c.frames.size(), size_t(n));
        for (int i = 0; i < n; ++i)
        {
            EXPECT_EQ(c.frames[i], frames[i]);
            EXPECT_FLOAT_EQ(c.factors[i], factors[i]);
        }
    }
}

TEST(BlendShapeFrames, AFrameWithoutNormalsMovesOnlyPositions)
{
    BlendShapeData data = ChannelWithFullWeights({100});
    BlendShapeVertex delta;
    delta.vertex = Vector3f(0, 2, 0);
    delta.normal = Vector3f(0, 0, 1);
    delta.index = 1;
    data.vertices.push_back(delta);
    data.shapes[0].vertexCount = 1;
    // Each vertex is a position followed by a normal, six floats or 24 bytes, which is what the
    // stride and normalOffset below describe.
    float vertices[2][6] = {{0, 0, 0, 1, 0, 0}, {0, 0, 0, 1, 0, 0}};
    float weights[] = {100};
    SkinJobBlock job = {};
    job.source = vertices;
    job.inStride = job.outStride = 24;
    job.vertexCount = 2;
    job.hasNormals = 1;
    job.normalOffset = 12;
    job.blendShapeCount = 1;
    job.blendShapeWeights = weights;
    job.blendShapes = &data;
    float out[2][6];
    ApplyBlendShapes(job, out);
    // Weight 100 on a full weight of 100 gives factor 1, so y becomes 0 + 2. The delta also
    // carries a normal of z 1, but it is left out while the shape's hasNormals is unset.
    EXPECT_EQ(2.0f, out[1][1]);
    EXPECT_EQ(0.0f, out[1][5]);
    data.shapes[0].hasNormals = true;
    ApplyBlendShapes(job, out);
    EXPECT_EQ(1.0f, out[1][5]);
    // Vertex 0 has no delta entry, so it keeps its source position.
    EXPECT_EQ(0.0f, out[0][1]);

    // The single-vertex form finds the entry by its index.
    const uint32_t indices[4] = {0, 1, 1, 3};
    // The rows are x, y and z and the columns are the four requested vertices, so positions[1][2]
    // is the y of the third one. Vertex 1 is requested twice and both columns must receive its
    // delta.
    float positions[3][4] = {}, normals[3][4] = {};
    ApplyBlendShapesToVertices(job, indices, positions, normals);
    EXPECT_EQ(0.0f, positions[1][0]);
    EXPECT_EQ(2.0f, positions[1][1]);
    EXPECT_EQ(2.0f, positions[1][2]);
    EXPECT_EQ(1.0f, normals[2][1]);
}

// Lookup compares the stored hashes and not the names: 9 finds channel 1, and the unused 8 gives
// -1. An index outside the channels gives an empty string rather than null, on either side of the
// range.
TEST(BlendShapeData, ChannelsAreFoundByHashAndNamedInRange)
{
    BlendShapeData data;
    MeshBlendShapeChannel a, b;
    a.name = "Smile";
    a.nameHash = 7;
    b.name = "Frown";
    b.nameHash = 9;
    data.channels.push_back(a);
    data.channels.push_back(b);
    EXPECT_EQ(1, data.GetChannelIndex(9));
    EXPECT_EQ(-1, data.GetChannelIndex(8));
    EXPECT_STREQ("Frown", data.GetChannelName(1));
    EXPECT_STREQ("", data.GetChannelName(2));
    EXPECT_STREQ("", data.GetChannelName(-1));
}

// The portable and the vector kernels.

TEST(DeformSkinnedMesh, PortableAndVectorKernelsAgreeForEveryInfluenceCountAndChannelSet)
{
    alignas(16) Matrix4x4f bones[2];
    // A quaternion with sqrt(0.5) in one axis and in w is a 90 degree turn about that axis. Bone 0
    // turns about z; bone 1 turns about x and doubles the size, so rotation, translation and scale
    // all take part.
    bones[0].SetTRS(Vector3f(1, 2, 3), Quaternionf(0, 0, std::sqrt(0.5f), std::sqrt(0.5f)), Vector3f(1, 1, 1));
    bones[1].SetTRS(Vector3f(-1, 0, 2), Quaternionf(std::sqrt(0.5f), 0, 0, std::sqrt(0.5f)), Vector3f(2, 2, 2));
    const int32_t one[3] = {0, 1, 0};
    const BoneWeights2 two[3] = {{{0.25f, 0.75f}, {0, 1}}, {{1, 0}, {1, 0}}, {{0.5f, 0.5f}, {1, 0}}};
    // The weights of each vertex add up to 1. The rows include a bone listed twice, whose shares
    // must add up (0.25 + 0.25 for bone 0 in the first), and influences with zero weight.
    const BoneWeights4 four[3] = {{{0.25f, 0.25f, 0.25f, 0.25f}, {0, 1, 0, 1}}, {{1, 0, 0, 0}, {1, 0, 0, 0}}, {{0.1f, 0.2f, 0.3f, 0.4f}, {1, 0, 1, 0}}};
    for (int bonesPerVertex : {1, 2, 4})
        for (int kind = 0; kind < 3; ++kind)
        {
            SCOPED_TRACE(testing::Message() << bonesPerVertex << " bones, channel set " << kind);
            // Set 0 is position only, set 1 adds a normal and set 2 adds a four-float tangent: 3,
            // 6 or 10 floats, so strides of 12, 24 or 40 bytes.
            const int floats = 3 + (kind >= 1 ? 3 : 0) + (kind == 2 ? 4 : 0);
            float source[3][10];
            for (int v = 0; v < 3; ++v)
                for (int f = 0; f < 10; ++f)
                    source[v][f] = float(v * 10 + f) * 0.1f - 1.0f;
            float packed[30], vector[30], portable[30];
            // Only the first floats of each source row are copied, back to back, so the records
            // are exactly one stride apart.
            for (int v = 0; v < 3; ++v)
                memcpy(packed + v * floats, source[v], sizeof(float) * size_t(floats));
            SkinJobBlock job = {};
            job.bonesPerVertex = bonesPerVertex;
            // The three influence tables have different record types, and the conditional needs
            // one common pointer type, hence the casts. bonesPerVertex tells the kernel which
            // record to read.
            job.influences = bonesPerVertex == 1 ? static_cast<const void*>(one) : bonesPerVertex == 2 ? static_cast<const void*>(two)
                                                                                                       : four;
            job.boneCount = 2;
            job.palette = bones;
            job.source = packed;
            job.inStride = job.outStride = floats * 4;
            job.vertexCount = 3;
            job.hasNormals = kind >= 1;
            // The offsets are set for all three channel sets; the has flags decide whether they
            // are used.
            job.normalOffset = 12;
            job.hasTangents = kind == 2;
            job.tangentOffset = 24;
            job.output = vector;
            DeformSkinnedMesh(job);
            SkinVerticesPortable(job, packed, portable);
            // The kernels may round differently, so they are compared with a tolerance and not bit
            // for bit.
            for (int f = 0; f < 3 * floats; ++f)
                EXPECT_NEAR(vector[f], portable[f], 1e-4f) << f;
            if (kind == 2)
            {
                // Float 9 is the w of the first vertex's tangent, a sign for the bitangent and not
                // part of the direction, so it must come through exactly unchanged.
                EXPECT_EQ(packed[9], vector[9]);
            }
        }
}

// Renderers' jobs of every size, spread over two workers or run on one thread: each output is
// the one its job gives alone.
TEST(DeformSkinnedMeshes, EveryJobGivesWhatItGivesAlone)
{
    alignas(16) Matrix4x4f bones[2];
    bones[0].SetTRS(Vector3f(1, 2, 3), Quaternionf(0, 0, std::sqrt(0.5f), std::sqrt(0.5f)), Vector3f(1, 1, 1));
    bones[1].SetTRS(Vector3f(-1, 0, 2), Quaternionf(std::sqrt(0.5f), 0, 0, std::sqrt(0.5f)), Vector3f(2, 2, 2));
    constexpr int kJobs = 37;
    std::vector<std::vector<float>> sources(kJobs), together(kJobs), alone(kJobs);
    std::vector<std::vector<BoneWeights4>> weights(kJobs);
    // Sized once and never grown, because pointers into it are collected below and would dangle if
    // it reallocated.
    std::vector<SkinJobBlock> jobs(kJobs);
    std::vector<SkinJobBlock*> pointers;
    for (int j = 0; j < kJobs; ++j)
    {
        // The sizes run from 1 vertex for job 0 to 253 for job 36, so the batch mixes tiny and
        // larger jobs.
        const int vertices = 1 + j * 7;
        sources[size_t(j)].resize(size_t(vertices) * 6);
        for (size_t f = 0; f < sources[size_t(j)].size(); ++f)
            sources[size_t(j)][f] = float((j * 31 + int(f)) % 17) * 0.25f - 2.0f;
        // The last bone index depends on both the vertex and the job, so neighbouring jobs differ
        // in their influences as well as in their sources.
        for (int v = 0; v < vertices; ++v)
            weights[size_t(j)].push_back({{0.5f, 0.25f, 0.125f, 0.125f}, {v % 2, 1, 0, (v + j) % 2}});
        together[size_t(j)].assign(sources[size_t(j)].size(), 0.0f);
        alone[size_t(j)].assign(sources[size_t(j)].size(), 0.0f);
        SkinJobBlock& job = jobs[size_t(j)];
        job.bonesPerVertex = 4;
        job.influences = weights[size_t(j)].data();
        job.boneCount = 2;
        job.palette = bones;
        job.source = sources[size_t(j)].data();
        job.inStride = job.outStride = 24;
        job.vertexCount = vertices;
        job.hasNormals = 1;
        job.normalOffset = 12;
        pointers.push_back(&job);
    }
    // With 0 workers no job queue is created, so the second round covers the path on the calling
    // thread.
    for (int workers : {2, 0})
    {
        SCOPED_TRACE(workers);
        CurrentThread::SetAsMainThread();
        if (workers > 0)
            CreateJobQueue("Skinning Test Jobs", "Skinning Worker", workers);
        // Fewer renderers than threads, and many more.
        for (int count : {2, 3, kJobs})
        {
            for (int j = 0; j < kJobs; ++j)
            {
                // Zeroing first keeps the results of the previous count from passing as new ones,
                // and lets the check below see that jobs past count were not touched.
                together[size_t(j)].assign(together[size_t(j)].size(), 0.0f);
                jobs[size_t(j)].output = together[size_t(j)].data();
            }
            DeformSkinnedMeshes(pointers.data(), count);
            for (int j = 0; j < kJobs; ++j)
            {
                // The same job is pointed at its other buffer and deformed by itself. The results
                // must match byte for byte, so splitting the work may not change any rounding.
                jobs[size_t(j)].output = alone[size_t(j)].data();
                DeformSkinnedMesh(jobs[size_t(j)]);
                if (j < count)
                    EXPECT_EQ(0, memcmp(together[size_t(j)].data(), alone[size_t(j)].data(), alone[size_t(j)].size() * sizeof(float))) << count << " jobs, job " << j;
                else
                    EXPECT_EQ(together[size_t(j)], std::vector<float>(together[size_t(j)].size(), 0.0f)) << count << " jobs, job " << j;
            }
        }
        // The queue has to be gone before the next round, which expects to run without one.
        if (workers > 0)
            CleanupJobSystems();
    }
}

TEST(DeformSkinnedMesh, TangentsWithoutNormalsAndASingleVertexUseThePortableKernel)
{
    alignas(16) Matrix4x4f bones[1];
    bones[0].SetTranslate(Vector3f(0, 5, 0));
    const int32_t one[1] = {0};
    // Position then tangent, no normal: the vector kernels do not take this layout.
    float source[7] = {1, 1, 1, 0.5f, 0.5f, 0.5f, -1};
    float out[7] = {};
    SkinJobBlock job = {};
    job.bonesPerVertex = 1;
    job.influences = one;
    job.boneCount = 1;
    job.palette = bones;
    job.source = source;
    job.output = out;
    job.inStride = job.outStride = 28;
    job.vertexCount = 1;
    job.hasTangents = 1;
    job.tangentOffset = 12;
    DeformSkinnedMesh(job);
    // The bone moves by 5 in y, so the position goes from 1 to 6. The tangent is a direction and
    // ignores the translation, and its w keeps its sign.
    EXPECT_EQ(6.0f, out[1]);
    EXPECT_EQ(0.5f, out[4]);
    EXPECT_EQ(-1.0f, out[6]);
}

// With no influences, palette or blend shapes in the job, the output must equal the source bit for
// bit.
TEST(DeformSkinnedMesh, NoBonesAndNoActiveBlendShapesCopyTheSource)
{
    float source[6] = {1, 2, 3, 4, 5, 6};
    float out[6] = {};
    SkinJobBlock job = {};
    job.source = source;
    job.output = out;
    job.inStride = job.outStride = 12;
    job.vertexCount = 2;
    DeformSkinnedMesh(job);
    EXPECT_EQ(0, memcmp(source, out, sizeof(out)));
}

TEST(SkinJobBlock, ThePaletteAndWeightsFollowTheHeaderIn64ByteAlignedMemory)
{
    SkinJobBlock* block = SkinJobBlock::Create(3, 2);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % 64);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block->palette) % 64);
    // The weights start right behind the third matrix, so the bone count given to Create fixes
    // where they lie.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(block->palette + 3), reinterpret_cast<uint8_t*>(block->blendShapeWeights));
    EXPECT_EQ(0, block->vertexCount);
    // Create hands over one reference and AddRef adds a second, so two Releases balance them and
    // the block may not be used afterwards.
    block->AddRef();
    block->Release();
    block->Release();
}

// The mesh's skinning data.

using MeshSkinningDataTests = MeshTests;

TEST_F(MeshSkinningDataTests, SkinShapesComeFromTheBoneWeights)
{
    Mesh& mesh = Quad();
    EXPECT_EQ(nullptr, mesh.GetSkin(4));
    EXPECT_EQ(nullptr, mesh.GetSkinBuffer(4));
    const BoneWeights4 weights[4] = {{{0.6f, 0.2f, 0.2f, 0}, {3, 1, 2, 0}}, {{1, 0, 0, 0}, {2, 0, 0, 0}}, {{0, 0, 1, 0}, {1, 0, 2, 0}}, {{0.5f, 0.5f, 0, 0}, {0, 1, 0, 0}}};
    ASSERT_TRUE(mesh.SetBoneWeights(weights, 4));
    const BoneWeights2* two = static_cast<const BoneWeights2*>(mesh.GetSkin(2));
    ASSERT_NE(nullptr, two);
    // The two-bone shape drops the last two influences and scales the rest back to a sum of 1: 0.6
    // / (0.6 + 0.2) = 0.75 and 0.2 / 0.8 = 0.25.
    EXPECT_FLOAT_EQ(0.75f, two[0].weight[0]);
    EXPECT_FLOAT_EQ(0.25f, two[0].weight[1]);
    EXPECT_EQ(3, two[0].boneIndex[0]);
    // First two weights both 0: the vertex follows its first bone.
    EXPECT_FLOAT_EQ(1.0f, two[2].weight[0]);
    EXPECT_FLOAT_EQ(0.0f, two[2].weight[1]);
    const int32_t* one = static_cast<const int32_t*>(mesh.GetSkin(1));
    ASSERT_NE(nullptr, one);
    EXPECT_EQ(2, one[1]);
    // Only 1, 2 and 4 bones have a shape. The four-bone one is the mesh's own weight array and not
    // a copy.
    EXPECT_EQ(nullptr, mesh.GetSkin(3));
    EXPECT_EQ(mesh.GetSharedData().boneWeights.data(), mesh.GetSkin(4));
    // The device buffer of a shape holds its records.
    GfxBuffer* buffer = mesh.GetSkinBuffer(2);
    ASSERT_NE(nullptr, buffer);
    // Four vertices of two floats and two 32-bit indices make 4 * 16 = 64 bytes. Asking again
    // returns the same buffer.
    EXPECT_EQ(64u, buffer->GetSize());
    EXPECT_EQ(buffer, mesh.GetSkinBuffer(2));
    EXPECT_EQ(0, memcmp(two, RecordingMeshDevice::Bytes(buffer).bytes.data(), 64));
}

TEST_F(MeshSkinningDataTests, SettingBoneWeightsPutsTheVerticesInFormatsTheDeviceTakes)
{
    Mesh& mesh = Quad();
    const ColorRGBA32 colors[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    ASSERT_TRUE(mesh.SetColors32(colors, 4));
    ASSERT_EQ(kVertexFormatColorUNorm8, mesh.GetVertexData().GetChannel(kShaderChannelColor).format);
    GraphicsCaps& caps = GetGraphicsCaps();
    // The caps are shared by the whole process, so they are saved here and put back before
    // anything can end the test early.
    const std::vector<int> saved(std::begin(caps.vertexFormatMasks), std::end(caps.vertexFormatMasks));
    // A device that takes every format but 8-bit colours.
    std::fill(std::begin(caps.vertexFormatMasks), std::end(caps.vertexFormatMasks), 15);
    // The masks are indexed from format value 1, hence the minus one.
    caps.vertexFormatMasks[kVertexFormatColorUNorm8 - 1] = 0;
    const BoneWeights4 weights[4] = {{{1, 0, 0, 0}, {0, 0, 0, 0}}, {{1, 0, 0, 0}, {0, 0, 0, 0}}, {{1, 0, 0, 0}, {0, 0, 0, 0}}, {{1, 0, 0, 0}, {0, 0, 0, 0}}};
    // The result is kept and asserted only after the masks are restored; a failing ASSERT here
    // would return and leave the altered caps to later tests.
    const bool set = mesh.SetBoneWeights(weights, 4);
    std::copy(saved.begin(), saved.end(), caps.vertexFormatMasks);
    ASSERT_TRUE(set);
    EXPECT_EQ(kVertexFormatFloat, mesh.GetVertexData().GetChannel(kShaderChannelColor).format);
    ColorRGBAf read[4];
    mesh.ExtractColors(read);
    EXPECT_FLOAT_EQ(1.0f, read[0].r);
    EXPECT_FLOAT_EQ(1.0f, read[1].g);
    EXPECT_FLOAT_EQ(0.0f, read[2].r);
}

TEST_F(MeshSkinningDataTests, BoneIndicesBeyondTheBindPosesOrNegativeLeaveNoBoneBounds)
{
    Mesh& mesh = Quad();
    // Index 5 is one past the end for five bind poses, yet valid for six.
    BoneWeights4 weights[4] = {{{1, 0, 0, 0}, {5, 0, 0, 0}}, {{1, 0, 0, 0}, {0, 0, 0, 0}}, {{1, 0, 0, 0}, {0, 0, 0, 0}}, {{1, 0, 0, 0}, {0, 0, 0, 0}}};
    mesh.SetBoneWeights(weights, 4);
    Matrix4x4f poses[5];
    for (Matrix4x4f& pose : poses)
        pose.SetIdentity();
    mesh.SetBindposes(poses, 5);
    // The second round shows that the failure is reported on each request and not just the first.
    for (int repeat = 0; repeat < 2; ++repeat)
    {
        ScopedLogCapture log;
        EXPECT_TRUE(mesh.GetCachedBoneBounds().empty());
        EXPECT_EQ(std::vector<std::string> {"Bone index is not within the number of bones."}, log.Errors());
    }
    EXPECT_TRUE(mesh.HasValidBoneIndices(6));

    // This influence has zero weight, but a negative index is still refused, whatever the bone
    // count.
    weights[2].boneIndex[3] = -1;
    mesh.SetBoneWeights(weights, 4);
    EXPECT_FALSE(mesh.HasValidBoneIndices(100));
    ScopedLogCapture log;
    EXPECT_TRUE(mesh.GetCachedBoneBounds().empty());
    EXPECT_EQ(1u, log.Errors().size());
}

TEST_F(MeshSkinningDataTests, BoneBoundsHoldTheWeightedVerticesAndTheirBlendShapeReach)
{
    Mesh& mesh = Quad();
    // Bone 0 moves vertices 0, 1 and 3, bone 2 moves 1 and 2, and bone 1 none. Vertex 1 is shared
    // half and half.
    const BoneWeights4 weights[4] = {{{1, 0, 0, 0}, {0, 0, 0, 0}}, {{0.5f, 0.5f, 0, 0}, {0, 2, 0, 0}}, {{1, 0, 0, 0}, {2, 0, 0, 0}}, {{1, 0, 0, 0}, {0, 0, 0, 0}}};
    mesh.SetBoneWeights(weights, 4);
    Matrix4x4f poses[3];
    poses[0].SetIdentity();
    poses[1].SetIdentity();
    poses[2].SetTranslate(Vector3f(10, 0, 0));
    mesh.SetBindposes(poses, 3);
    const dynamic_array<MinMaxAABB>& bounds = mesh.GetCachedBoneBounds();
    ASSERT_EQ(3u, bounds.size());
    EXPECT_EQ(Vector3f(-0.5f, -0.5f, 0), bounds[0].m_Min);
    EXPECT_EQ(Vector3f(0.5f, 0.5f, 0), bounds[0].m_Max);
    // Bone 1 moves no vertex: its box stays empty.
    EXPECT_EQ(std::numeric_limits<float>::infinity(), bounds[1].m_Min.x);
    EXPECT_EQ(-std::numeric_limits<float>::infinity(), bounds[1].m_Max.x);
    // The boxes are in each bone's bind space: vertices 1 and 2 lie at x 0.5 and pose 2 adds 10.
    // Vertex 1 counts at its full position despite its half weight.
    EXPECT_EQ(Vector3f(10.5f, -0.5f, 0), bounds[2].m_Min);
    EXPECT_EQ(Vector3f(10.5f, 0.5f, 0), bounds[2].m_Max);

    // A blend shape moving vertex 1 by +1 in x widens both bones that move it.
    BlendShapeVertex delta;
    delta.vertex = Vector3f(1, 0, 0);
    delta.index = 1;
    mesh.GetBlendShapeDataWritable().vertices.push_back(delta);
    // The bounds are cached and the delta was written straight into the data, so the caches must
    // be cleared for it to show.
    mesh.ClearSkinCaches();
    const dynamic_array<MinMaxAABB>& widened = mesh.GetCachedBoneBounds();
    ASSERT_EQ(3u, widened.size());
    // The full delta is added to both bones' boxes, 0.5 + 1 and 10.5 + 1, without any channel or
    // blend weight being set.
    EXPECT_EQ(1.5f, widened[0].m_Max.x);
    EXPECT_EQ(11.5f, widened[2].m_Max.x);
}
