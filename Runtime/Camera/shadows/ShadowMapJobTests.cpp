#include "Runtime/Camera/shadows/ShadowMapJob.h"

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Camera/shadows/ShadowMapRendering.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/MeshTesting.h"
#include "Runtime/Graphics/renderer/RendererScene.h"
#include "Runtime/Misc/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
TEST(ShadowMapJob, DrawKeysPutTwoSidedCastersLastThenOrderByMaterialBatchKeyAndSubMeshOrDepth)
{
    struct Case
    {
        bool twoSided;
        uint32_t material;
        uint16_t batchKey;
        bool hasSubMeshCount;
        int firstSubMesh, subMesh;
        float depth;
        uint64_t key;
    };
    const Case cases[] = {
        // A static batch's node: its first sub-mesh in the low 24 bits.
        {false, 0x123u, 0xABCDu, true, 5, 9, 0.5f, 0x000123AB'CD000005ull},
        // Only the material's low 23 bits count; the depth is z / w x 16383.
        {true, 0xFFFFFFFFu, 0u, false, 0, 3, 0.5f, 0xFFFFFF00'00031FFFull},
        {false, 1u, 0x0102u, false, 0, 0x1FF, 0.25f, 0x00000101'02FF0FFFull},
        // Behind the light's near plane: 0; past its far plane: the largest depth.
        {false, 2u, 0u, false, 0, 0, -0.5f, 0x00000200'00000000ull},
        {false, 2u, 0u, false, 0, 0, 3.0f, 0x00000200'00003FFFull},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.key, ShadowCasterDrawKey(c.twoSided, c.material, c.batchKey, c.hasSubMeshCount, c.firstSubMesh, c.subMesh, c.depth))
            << std::hex << c.key;
    // Two-sided casters draw after every one-sided one, whatever the material.
    EXPECT_LT(ShadowCasterDrawKey(false, 0x7FFFFFu, 0xFFFFu, true, 0xFFFFFF, 0, 1.0f), ShadowCasterDrawKey(true, 0u, 0u, true, 0, 0, 0.0f));
}

struct ScratchCase
{
    int lightType;
    int casters;
    int jobCount;
    int cascadesProcessed;
    // Scratches per group and the casters of each scratch of a group.
    std::vector<int> groupShares;
    int groups;
};

TEST(ShadowMapJob, ChunksSplitTheCastersEvenlyPerCascadeOrFaceWithTheLastTakingTheRest)
{
    const ScratchCase cases[] = {
        // 300 casters, 4 jobs, 4 cascades: min(4, 3) x 4 = 12 chunks of 100.
        {kLightDirectional, 300, 4, 4, {100, 100, 100}, 4},
        {kLightDirectional, 301, 4, 2, {100, 100, 101}, 2},
        // Fewer jobs than 128-caster chunks: one chunk per job.
        {kLightDirectional, 1000, 2, 1, {500, 500}, 1},
        // A point light: six faces with every caster each.
        {kLightPoint, 10, 8, 0, {10}, 6},
        {kLightSpot, 129, 8, 0, {64, 65}, 1},
        // A directional job that fitted nothing makes no chunk.
        {kLightDirectional, 50, 4, 0, {}, 0},
    };
    SharedLightData light;
    ShadowCullData data;
    for (const ScratchCase& c : cases)
    {
        ShadowMapJobHeader* header = new ShadowMapJobHeader(light, data);
        header->lightType = c.lightType;
        header->cascadesProcessed = c.cascadesProcessed;
        std::vector<AABB> boxes(size_t(c.casters), AABB::zero);
        for (int i = 0; i < c.casters; ++i)
        {
            ShadowCasterRecord& record = header->casters.emplace_back();
            record.worldAABB = &boxes[size_t(i)];
            record.nodeIndex = i;
        }
        dynamic_array<ShadowMapJobHeaderScratch*> scratches;
        MakeShadowScratches(*header, c.jobCount, true, scratches);
        ASSERT_EQ(c.groupShares.size() * size_t(c.groups), scratches.size()) << c.casters;
        size_t s = 0;
        for (int group = 0; group < c.groups; ++group)
        {
            int next = 0;
            for (int share : c.groupShares)
            {
                const ShadowMapJobHeaderScratch& scratch = *scratches[s++];
                EXPECT_EQ(group, scratch.cascadeOrFace);
                ASSERT_EQ(size_t(share), scratch.casters.size());
                // In order, each caster once per group.
                EXPECT_EQ(next, scratch.casters[0].nodeIndex);
                next += share;
            }
            EXPECT_EQ(c.casters, next);
        }
        for (ShadowMapJobHeaderScratch* scratch : scratches)
            scratch->Release();
        header->Release();
    }
    // The headers held and gave back one reference each.
    EXPECT_EQ(1, light.refCount.load());
}

TEST(ShadowMapJob, ANewHeaderHasAnEmptyCasterBoxUnfittedSpheresAndZeroMatrices)
{
    SharedLightData light;
    ShadowCullData data;
    ShadowMapJobHeader* header = new ShadowMapJobHeader(light, data);
    EXPECT_EQ(2, light.refCount.load());
    EXPECT_EQ(1, header->refCount.load());
    EXPECT_TRUE(IsShadowCasterBoundsEmpty(header->casterBounds));
    EXPECT_EQ(1.0f, header->scale);
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ(-std::numeric_limits<float>::infinity(), header->splits[k].sphere.w);
        for (int e = 0; e < 16; ++e)
            EXPECT_EQ(0.0f, header->worldToShadow[k].GetPtr()[e]);
    }
    header->AddRef();
    header->Release();
    EXPECT_EQ(2, light.refCount.load());
    header->Release();
    EXPECT_EQ(1, light.refCount.load());

    EXPECT_FALSE(IsShadowCasterBoundsEmpty(MinMaxAABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0))));
    EXPECT_TRUE(IsShadowCasterBoundsEmpty(MinMaxAABB(Vector3f(0, 1, 0), Vector3f(1, 0, 1))));
}

TEST(ShadowMapJob, CastersGetTheBiasTheirLightAndDeviceAsk)
{
    // Directional: the bias against the projection's z scale, the normal bias over the larger texel.
    const Vector4f hard = DirectionalShadowBias(0.05f, -0.2f, 0.4f, 0.01f, 0.02f, false);
    EXPECT_FLOAT_EQ(0.01f, hard.x);
    EXPECT_FLOAT_EQ(1.0f, hard.y);
    EXPECT_FLOAT_EQ(0.008f, hard.z);
    EXPECT_FLOAT_EQ(0.0f, hard.w);
    EXPECT_FLOAT_EQ(0.4f * 3.65f * 0.02f, DirectionalShadowBias(0.05f, -0.2f, 0.4f, 0.01f, 0.02f, true).z);
    // Spot and point: doubled on a [-1, 1] clip depth, negated for a spot under reversed depth.
    const struct
    {
        bool fullRange, negate;
        float x;
    } cases[] = {{false, false, 0.05f}, {true, false, 0.1f}, {true, true, -0.1f}, {false, true, -0.05f}};
    for (const auto& c : cases)
    {
        const Vector4f bias = LocalShadowBias(0.05f, c.fullRange, c.negate);
        EXPECT_FLOAT_EQ(c.x, bias.x);
        EXPECT_EQ(0.0f, bias.y + bias.z + bias.w);
    }
}

struct CasterCall
{
    int type;
    std::vector<Renderer*> renderers;
    Matrix4x4f worldToLight;
};
std::vector<CasterCall> s_CasterCalls;

template<int Type>
void RecordCasters(Renderer* const* renderers, int count, Camera*, const Matrix4x4f& worldToLight)
{
    s_CasterCalls.push_back({Type, std::vector<Renderer*>(renderers, renderers + count), worldToLight});
}

using ShadowCasterCallbackTests = MeshTests;

TEST_F(ShadowCasterCallbackTests, EachRegisteredRendererTypeHearsItsCastersInListAndIndexOrder)
{
    Renderer* renderers[5];
    for (Renderer*& renderer : renderers)
        renderer = CreateGameObjectWithComponents("Caster", "Transform", "MeshFilter", "MeshRenderer", nullptr).QueryComponent<MeshRenderer>();
    SceneNode staticNodes[3], dynamicNodes[2];
    for (int i = 0; i < 3; ++i)
        staticNodes[i].renderer = renderers[i];
    for (int i = 0; i < 2; ++i)
        dynamicNodes[i].renderer = renderers[3 + i];
    SceneNodeListView lists[kSceneNodeListCount];
    lists[kStaticSceneNodes].nodes = staticNodes;
    lists[kStaticSceneNodes].count = 3;
    lists[kDynamicSceneNodes].nodes = dynamicNodes;
    lists[kDynamicSceneNodes].count = 2;
    ShadowCasterLists casters;
    // Static nodes 2 and 0 cast (in that order), of the dynamic ones node 1.
    casters.indices[kStaticSceneNodes].push_back(2);
    casters.indices[kStaticSceneNodes].push_back(0);
    casters.indices[kDynamicSceneNodes].push_back(1);
    SharedLightData light;
    light.worldToLight.SetTranslate(Vector3f(1, 2, 3));

    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    s_CasterCalls.clear();
    // Nothing registered: nothing heard.
    InvokeShadowCasterRendererCallbacks(lists, casters, light);
    EXPECT_TRUE(s_CasterCalls.empty());
    callbacks.rendererShadowCasters[kRendererMesh].Register(&RecordCasters<kRendererMesh>, nullptr, nullptr);
    callbacks.rendererShadowCasters[kRendererSprite].Register(&RecordCasters<kRendererSprite>, nullptr, nullptr);
    InvokeShadowCasterRendererCallbacks(lists, casters, light);
    callbacks.rendererShadowCasters[kRendererMesh].Unregister(reinterpret_cast<void*>(&RecordCasters<kRendererMesh>), nullptr);
    callbacks.rendererShadowCasters[kRendererSprite].Unregister(reinterpret_cast<void*>(&RecordCasters<kRendererSprite>), nullptr);

    // Mesh renderers get the casters' renderers only; the sprite type, registered, gets none of them.
    ASSERT_EQ(2u, s_CasterCalls.size());
    EXPECT_EQ(kRendererMesh, s_CasterCalls[0].type);
    EXPECT_EQ((std::vector<Renderer*> {renderers[2], renderers[0], renderers[4]}), s_CasterCalls[0].renderers);
    EXPECT_EQ(3.0f, s_CasterCalls[0].worldToLight.GetPtr()[14]);
    EXPECT_EQ(kRendererSprite, s_CasterCalls[1].type);
    EXPECT_TRUE(s_CasterCalls[1].renderers.empty());
}
}
