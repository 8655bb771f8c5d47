/*
 * Tests which visible objects the depth pass and the shader replacement pass draw, and how their
 * draw items are keyed, ordered and split into jobs. The fixture tests build shaders in memory,
 * put quads with them in front of a camera, cull, and then compare the returned draw count with
 * the draws that loopDevice records. That list keeps growing until it is cleared, so it is emptied
 * just before each measured pass or render. The DepthPassItems tests need no scene and call the
 * key, comparison and job count functions directly.
 */
#include "Runtime/Camera/renderloop/DepthPass.h"

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/culling/CameraCulling.h"
#include "Runtime/Camera/drawing/PassSelection.h"
#include "Runtime/Camera/renderloop/RenderLoopContext.h"
#include "Runtime/Camera/RenderLoopTesting.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Graphics/Mesh/MeshTesting.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Misc/LogOnce.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/SerializedShader.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ShaderLab;

namespace
{
struct SubShaderDef
{
    // Null leaves the sub-shader without a RenderType tag, which is a different case from a value
    // that nothing matches.
    const char* renderType;
    // Adds a second pass, so a sub-shader drawn with all its passes counts two draws per object
    // instead of one.
    bool shadowCaster;
};

class DepthPassTests : public RenderLoopTests
{
protected:
    // Sub-shaders of one plain pass each, then a "ShadowCaster" pass where asked.
    Shader& MakeShader(const char* name, const std::vector<SubShaderDef>& subShaders, const char* queue = nullptr)
    {
        Shader* shader = CreateObjectOfType<Shader>();
        SerializedShader& parsed = *shader->GetParsedForm();
        parsed.m_Name = name;
        for (const SubShaderDef& def : subShaders)
        {
            parsed.m_SubShaders.emplace_back();
            // The reference holds until the next emplace_back on m_SubShaders, which may move the
            // elements; it is taken afresh on each turn of the loop.
            SerializedSubShader& subShader = parsed.m_SubShaders.back();
            if (def.renderType != nullptr)
                subShader.m_Tags.tags[GetShaderTagID("RenderType")] = GetShaderTagID(def.renderType);
            // The same queue goes on every sub-shader of the shader; null leaves the tag off.
            if (queue != nullptr)
                subShader.m_Tags.tags[GetShaderTagID("Queue")] = GetShaderTagID(queue);
            for (int p = 0; p < (def.shadowCaster ? 2 : 1); ++p)
            {
                SerializedPass pass = MakeStandInPass();
                if (p == 1)
                    pass.m_State.m_Tags.tags[GetShaderTagID("LightMode")] = GetShaderTagID("ShadowCaster");
                subShader.m_Passes.push_back(std::move(pass));
            }
        }
        // These calls come last, once the parsed form they work from has all its sub-shaders, tags
        // and passes.
        shader->OnDataRead();
        shader->ParseIfNeeded();
        return *shader;
    }
};

// Which objects add their depth: opaque queues up to 2500 (a material's own queue counts), with
// a shadow caster, not shadows-only.
TEST_F(DepthPassTests, OpaqueShadowCastersThatAreNotShadowsOnlyDrawTheDepthPass)
{
    struct Case
    {
        const char* name;
        const char* shaderQueue;
        // With -1 the material sets no queue of its own and the shader's queue decides; 2000 or
        // 2501 wins over the shader's queue in either direction.
        int materialQueue;
        bool shadowCaster;
        // The value 0 still draws depth, since the shader has a caster pass; 3 is shadows-only and
        // takes the renderer out of the culled view altogether.
        int castShadows;
        // At most 1, although a shader with a caster has two passes: the depth pass draws one of
        // them per object.
        size_t draws;
    };
    const Case cases[] = {
        {"geometry", "Geometry", -1, true, 1, 1},
        {"queue 2500", "Geometry+500", -1, true, 1, 1},
        {"queue 2501", "Geometry+501", -1, true, 1, 0},
        {"transparent", "Transparent", -1, true, 1, 0},
        {"material queue 2501 over an opaque shader", "Geometry", 2501, true, 1, 0},
        {"material queue 2000 over a transparent shader", "Transparent", 2000, true, 1, 1},
        {"no shadow caster", "Geometry", -1, false, 1, 0},
        {"casts no shadows", "Geometry", -1, true, 0, 1},
        {"shadows only", "Geometry", -1, true, 3, 0},
    };
    Camera& camera = MakeCamera();
    for (const Case& c : cases)
    {
        // The sub-shader has no RenderType here, and the depth pass draws it all the same.
        Shader& shader = MakeShader(c.name, {{nullptr, c.shadowCaster}}, c.shaderQueue);
        Material& material = MakeMaterial(shader);
        material.SetRenderQueue(c.materialQueue);
        MeshRenderer& renderer = MakeQuad(&material);
        renderer.SetCastShadows(c.castShadows);
        CullingResults visible;
        CullCamera(camera, visible);
        // A shadows-only renderer is no part of the view.
        ASSERT_EQ(c.castShadows == 3 ? 0u : 1u, visible.GetVisibleRenderers().size()) << c.name;
        loopDevice.draws.clear();
        RenderLoopHolder holder;
        ScopedRenderLoopContext context(camera, visible, holder, 0);
        EXPECT_EQ(int(c.draws), RenderDepthPass(loopDevice, context.Get())) << c.name;
        EXPECT_EQ(c.draws, loopDevice.draws.size()) << c.name;
        // Without this the quad would still be in the scene for the next case and upset its count
        // of visible renderers.
        DestroyGameObjectHierarchy(*renderer.GetGameObjectPtr());
    }
}

// The replacement's sub-shader is the first whose tag holds the material's value: its override,
// else its own shader's; an empty tag takes sub-shader 0.
TEST_F(DepthPassTests, TheReplacementSubShaderMatchesTheMaterialsTagValue)
{
    // Opaque appears at 0 and again at 2, so the expected index 0 shows that the first match wins.
    Shader& replacement = MakeShader("Replacement", {{"Opaque", false}, {"Transparent", false}, {"Opaque", false}});
    const int renderType = GetShaderTagID("RenderType");
    struct Case
    {
        const char* name;
        const char* ownRenderType;
        const char* materialOverride;
        int tag;
        int expected;
    };
    // Cutout gives -1 when matched by RenderType but 0 with the empty tag, where no value is
    // compared.
    const Case cases[] = {
        {"opaque", "Opaque", nullptr, renderType, 0},
        {"transparent", "Transparent", nullptr, renderType, 1},
        {"a value no sub-shader has", "Cutout", nullptr, renderType, -1},
        {"no value", nullptr, nullptr, renderType, -1},
        {"the material's override", "Opaque", "Transparent", renderType, 1},
        {"empty tag", "Cutout", nullptr, 0, 0},
    };
    for (const Case& c : cases)
    {
        Material& material = MakeMaterial(MakeShader(c.name, {{c.ownRenderType, false}}));
        if (c.materialOverride != nullptr)
            material.SetTag(renderType, GetShaderTagID(c.materialOverride));
        EXPECT_EQ(c.expected, GetReplacementSubShaderIndex(*material.GetShader(), ShaderReplacement {&replacement, c.tag}, material)) << c.name;
    }

    // Each matching object draws every pass of its sub-shader; the others draw nothing.
    Camera& camera = MakeCamera();
    Material& opaque = MakeMaterial(MakeShader("Own", {{"Opaque", false}}));
    Material& cutout = MakeMaterial(MakeShader("Other", {{"Cutout", false}}));
    // Its one sub-shader has a plain pass and a caster pass, so the opaque quad gives 2 draws and
    // the cutout quad 0.
    Shader& twoPasses = MakeShader("TwoPasses", {{"Opaque", true}});
    MakeQuad(&opaque);
    MakeQuad(&cutout);
    CullingResults visible;
    CullCamera(camera, visible);
    // Both quads must be visible, or a missing cutout draw could come from culling and not from
    // the tag.
    ASSERT_EQ(2u, visible.GetVisibleRenderers().size());
    loopDevice.draws.clear();
    {
        RenderLoopHolder holder;
        ScopedRenderLoopContext context(camera, visible, holder, 0);
        EXPECT_EQ(2, RenderReplacementPass(loopDevice, context.Get(), twoPasses, renderType));
    }
    EXPECT_EQ(2u, loopDevice.draws.size());

    // Set on the camera, its render draws only the objects the tag matches; an empty tag draws
    // every object with sub-shader 0; reset, each object draws with its own shader again.
    struct Step
    {
        Shader* shader;
        const char* tag;
        size_t draws;
    };
    // One opaque match with one pass gives 1; two quads with two passes each give 4; two quads
    // with their own single pass give 2.
    const Step steps[] = {{&replacement, "RenderType", 1}, {&twoPasses, "", 4}, {nullptr, "", 2}};
    for (const Step& step : steps)
    {
        camera.SetReplacementShader(step.shader, step.tag);
        loopDevice.draws.clear();
        camera.Render(loopDevice);
        EXPECT_EQ(step.draws, loopDevice.draws.size()) << (step.shader != nullptr ? step.shader->GetName() : "none") << " " << step.tag;
    }
}

TEST_F(DepthPassTests, MotionVectorsBringTheDepthBit)
{
    Camera& camera = MakeCamera();
    camera.SetDepthTextureMode(kDepthTextureModeMotionVectors);
    EXPECT_EQ(kDepthTextureModeMotionVectors | kDepthTextureModeDepth, camera.GetDepthTextureMode());
    // Depth is already among the flags here, so adding it again changes nothing.
    camera.SetDepthTextureMode(kDepthTextureModeDepthNormals | kDepthTextureModeMotionVectors | kDepthTextureModeDepth);
    EXPECT_EQ(7, camera.GetDepthTextureMode());
}

TEST(DepthPassItems, KeysPackTheMaterialSubMeshMeshSortValueSubShaderAndTheDistancesTopBits)
{
    struct Case
    {
        int32_t material;
        int firstSubMesh, subMeshCount;
        int32_t meshSort;
        int subShader;
        float distance;
        // Key A has the material byte from bit 24, the first sub-mesh from bit 16 and, at the
        // bottom, the mesh sort value. Key B has the sub-shader from bit 24, 14 mesh bits from bit
        // 10 and the top 10 bits of the distance's float pattern below them.
        uint32_t keyA, keyB;
    };
    // Key B of the second case: sub-shader 1 gives 0x01000000, mesh sort value 7 shifted by 10
    // gives 0x1C00, and 0xC0000000 shifted right by 22 gives 0x300, together 0x01001F00.
    const Case cases[] = {
        // Bits 1-8 of the instance ID; no static batch: all ones in key B's mesh bits.
        {0x1FE, 0, 0, 0x1234, 3, 0.0f, 0xFF001234u, 0x03FFFC00u},
        // A static batch: its first sub-mesh in key A, the mesh sort value shifted into key B;
        // -2 is 0xC0000000.
        {2, 0x105, 2, 0x7, 1, -2.0f, 0x01050007u, 0x01001F00u},
        // 1.5 is 0x3FC00000: sign 0, exponent 127, first mantissa bit 1.
        {0, 0, 1, 0, 0, 1.5f, 0x00000000u, 0x000000FFu},
    };
    for (const Case& c : cases)
    {
        uint32_t a = 0, b = 0;
        DepthPassItemKeys(c.material, c.firstSubMesh, c.subMeshCount, c.meshSort, c.subShader, c.distance, a, b);
        EXPECT_EQ(c.keyA, a) << std::hex << c.keyA;
        EXPECT_EQ(c.keyB, b) << std::hex << c.keyB;
    }
}

TEST(DepthPassItems, DepthItemsSortByKeyBThenKeyAThenSlotAndReplacementItemsBySortingValueFirst)
{
    DepthPassItem low, high, sameKeys;
    low.keyB = 1;
    // Key A is at its largest in the item that must come first, so comparing key A before key B
    // would fail.
    low.keyA = 0xFFFFFFFFu;
    high.keyB = 2;
    high.keyA = 0;
    sameKeys = low;
    sameKeys.materialSlot = 1;
    EXPECT_TRUE(DepthPassItemLess(low, high));
    EXPECT_FALSE(DepthPassItemLess(high, low));
    EXPECT_TRUE(DepthPassItemLess(low, sameKeys));

    ReplacementPassItem first, second;
    first.sortingValue = 1;
    first.keyB = 9;
    second.sortingValue = 2;
    EXPECT_TRUE(ReplacementPassItemLess(first, second));
    // Equal keys: the larger order value first.
    ReplacementPassItem a, b;
    a.orderValue = 5;
    b.orderValue = 2;
    EXPECT_TRUE(ReplacementPassItemLess(a, b));
    // The reverse must be false as well, because sorting needs a strict order.
    EXPECT_FALSE(ReplacementPassItemLess(b, a));
}

TEST(DepthPassItems, OneJobPer256ItemsUpToTheDevicesCount)
{
    // Each row is the device's count, the items and the expected jobs. The count is items / 256 +
    // 1, so 255 gives 1, exactly 256 gives 2 and 1000 gives 4. The device's count caps it, and a
    // device count of 0 still yields one job.
    const int cases[][3] = {{8, 0, 1}, {8, 255, 1}, {8, 256, 2}, {8, 1000, 4}, {2, 1000, 2}, {8, 100000, 8}, {0, 10, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(c[2], DepthPassJobCount(c[0], c[1])) << c[0] << " " << c[1];
}
}
