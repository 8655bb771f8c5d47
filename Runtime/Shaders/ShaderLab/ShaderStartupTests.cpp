// The player on the default data set: the engine's shaders are found by name, read with the
// program chunk of the running OpenGL ES level and built into runtime shaders whose variants
// are chosen by keywords. Runs in a process of its own (the engine starts once); a second
// CTest entry runs it on OpenGL ES 2.
#include "Classes/SystemVersionFlags.h"
#include "Classes/PlayerBootTesting.h"
#include "Classes/ZizavAppController.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Content/Manifest/Materials.h"
#include "Content/Manifest/Project.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/renderer/GraphicsHelperClear.h"
#include "Runtime/Graphics/textures/RenderBufferManager.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/BuiltinShaders.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/PassState.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/ScriptMapper.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderLab/ShaderProgram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace shader_startup_tests
{
namespace
{
using namespace ShaderLab;

// The GLSL program type of the chunk the running device takes.
int ExpectedProgramType()
{
    return GetRealGfxDevice().GetRenderer() == 8 ? 5 : 4;
}

constexpr int kTargetSize = 16;
const ColorRGBAf kRed(1.0f, 0.0f, 0.0f, 1.0f);

// Every variant of every pass of the shader compiles and links on the running device.
void ExpectEveryVariantLinks(Shader& shader)
{
    RuntimeShader* runtime = shader.GetShaderLabShader();
    ASSERT_NE(nullptr, runtime);
    for (int s = 0; s < runtime->GetSubShaderCount(); ++s)
        for (int p = 0; p < runtime->GetSubShader(s).GetPassCount(); ++p)
        {
            Program* vertex = runtime->GetSubShader(s).GetPass(p)->GetState().GetProgram(kProgramStageVertex);
            ASSERT_NE(nullptr, vertex) << shader.GetName() << " pass " << p;
            for (int v = 0; v < vertex->GetSubProgramCount(); ++v)
            {
                SubProgram* variant = vertex->GetSubProgram(v);
                variant->EnsureGpuProgram();
                ASSERT_NE(nullptr, variant->GetGpuProgram()) << shader.GetName() << " pass " << p << " variant " << v;
                EXPECT_TRUE(variant->GetGpuProgram()->IsSupported()) << shader.GetName() << " pass " << p << " variant " << v;
            }
        }
}

// A small target cleared to red, with matrices that take vertices as clip-space positions.
struct DrawTarget
{
    DrawTarget()
    {
        RenderTextureDesc desc;
        desc.width = desc.height = kTargetSize;
        texture = GetRenderBufferManager().GetTempBuffer(desc);
        EXPECT_NE(nullptr, texture);
        RenderTexture::SetActive(texture);
        GfxDevice& device = GetGfxDevice();
        device.SetViewport(RectInt {0, 0, kTargetSize, kTargetSize});
        const Matrix4x4f identity(Matrix4x4f::IdentityTag {});
        device.SetProjectionMatrix(identity);
        device.SetViewMatrix(identity);
        device.SetWorldMatrix(identity);
        device.Clear(7, kRed, 1.0f, 0);
    }
    ~DrawTarget()
    {
        RenderTexture::SetActive(nullptr);
        GetRenderBufferManager().ReleaseTempBuffer(texture);
    }
    // The centre pixel as 0xRRGGBBAA.
    uint32_t Centre()
    {
        uint8_t pixel[4] = {};
        ImageReference image(1, 1, 4, 4, pixel);
        EXPECT_TRUE(GetGfxDevice().ReadbackImage(image, kTargetSize / 2, kTargetSize / 2, 1, 1, 0, 0));
        return uint32_t(pixel[0]) << 24 | uint32_t(pixel[1]) << 16 | uint32_t(pixel[2]) << 8 | pixel[3];
    }
    RenderTexture* texture = nullptr;
};

// A quad over the whole target in the material's first pass.
void DrawQuad(Material& material)
{
    GfxDevice& device = GetGfxDevice();
    ASSERT_GT(material.SetPass(0), 0);
    device.ImmediateBegin(2, (1 << 0) | (1 << 2) | (1 << 3));
    device.ImmediateColor(1.0f, 1.0f, 1.0f, 1.0f);
    const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    for (const auto& corner : corners)
    {
        device.ImmediateTexCoordAll(0.5f * (corner[0] + 1.0f), 0.5f * (corner[1] + 1.0f), 0.0f);
        device.ImmediateVertex(corner[0], corner[1], 0.0f);
    }
    device.ImmediateEnd();
}

// A 4x4 RGBA32 texture of one colour.
Texture2D* SolidTexture(const ColorRGBA32& colour)
{
    Texture2D* texture = CreateObjectOfType<Texture2D>();
    EXPECT_TRUE(texture->InitTexture(4, 4, 4, 0, 1, 1, nullptr, 0));
    std::vector<ColorRGBA32> pixels(16, colour);
    texture->SetPixels32(0, pixels.data(), 16);
    texture->Apply(false, false);
    return texture;
}

// Drawn clears go through the clear shader's pass of their flags: colour only where asked.
void ExpectDrawnClearsWriteTheirFlags()
{
    Shader* clear = Shader::GetClearShader();
    ASSERT_NE(nullptr, clear);
    ASSERT_EQ(8, clear->GetShaderLabShader()->GetActiveSubShader().GetPassCount());
    const ColorRGBAf green(0.0f, 1.0f, 0.0f, 1.0f);
    {
        DrawTarget target;
        GraphicsHelper::ClearWithQuad(1 | 2, green);
        EXPECT_EQ(0x00FF00FFu, target.Centre());
    }
    {
        DrawTarget target;
        GraphicsHelper::ClearWithQuad(2 | 4, green);
        EXPECT_EQ(0xFF0000FFu, target.Centre());
    }
}

// The sprite shader's external-alpha keyword switches to the variant that takes alpha from
// _AlphaTex: a black alpha texture leaves the red background.
void ExpectTheKeywordSelectsWhatIsDrawn(Shader& sprite)
{
    Texture2D* white = SolidTexture(ColorRGBA32(255, 255, 255, 255));
    Texture2D* black = SolidTexture(ColorRGBA32(0, 0, 0, 255));
    Material* material = Material::CreateMaterial(&sprite, 0);
    ASSERT_NE(nullptr, material);
    material->SetTexture(GetPropertyID("_MainTex"), white->GetInstanceID());
    material->SetTexture(GetPropertyID("_AlphaTex"), black->GetInstanceID());
    const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    material->SetColor(GetPropertyID("_Color"), blue);
    {
        DrawTarget target;
        DrawQuad(*material);
        EXPECT_EQ(0x0000FFFFu, target.Centre());
    }
    material->EnableKeyword("ETC1_EXTERNAL_ALPHA");
    {
        DrawTarget target;
        DrawQuad(*material);
        EXPECT_EQ(0xFF0000FFu, target.Centre());
    }
    DestroySingleObject(material);
    DestroySingleObject(black);
    DestroySingleObject(white);
}

TEST(ShaderStartup, TheEnginesShadersLoadWithTheChunkOfTheRunningDevice)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);

    {
        plat::testing::LifecycleHarness harness(bundle.Options());
        ASSERT_TRUE(BootTestScene(harness));
        ASSERT_TRUE(harness.Frames(1));

        ASSERT_TRUE(IsGfxDevice());
        const int renderer = GetRealGfxDevice().GetRenderer();
        ASSERT_TRUE(renderer == 8 || renderer == 11) << renderer;

        Shader* error = Shader::GetErrorShader();
        ASSERT_NE(nullptr, error);
        EXPECT_STREQ(Manifest::Shaders::kError, error->GetName());
        EXPECT_EQ(Shader::GetDefaultRuntimeShader(), error->GetShaderLabShader());
        Shader* clear = Shader::GetClearShader();
        ASSERT_NE(nullptr, clear);
        EXPECT_STREQ(Manifest::Shaders::kClear, clear->GetName());

        ScriptMapper* mapper = GetScriptMapper();
        ASSERT_NE(nullptr, mapper);
        const char* names[] = {Manifest::Shaders::kError, Manifest::Shaders::kClear, Manifest::Shaders::kColored, Manifest::Shaders::kText,
            Manifest::Shaders::kSprite, Manifest::Shaders::kUnlitColor, Manifest::Shaders::kUnlitTexture, Manifest::Shaders::kBlitCopy, Manifest::Shaders::kBlitCopyWithDepth,
            Manifest::Shaders::kGUITexture, Manifest::Shaders::kGUITextureClip, Manifest::Shaders::kGUITextureClipText};
        for (const char* name : names)
        {
            Shader* shader = mapper->FindShader(EngineString(name));
            ASSERT_NE(nullptr, shader) << name;
            EXPECT_STREQ(name, shader->GetName());
            // Parsed: the description and the program blob are gone.
            EXPECT_EQ(nullptr, shader->GetParsedForm()) << name;
            EXPECT_TRUE(shader->GetProgramBlob().empty()) << name;
            RuntimeShader* runtime = shader->GetShaderLabShader();
            ASSERT_NE(nullptr, runtime) << name;
            // The unlit colour's shadow caster follows in a sub-shader of its own.
            const bool casts = std::string(name) == Manifest::Shaders::kUnlitColor;
            ASSERT_EQ(casts ? 2 : 1, runtime->GetSubShaderCount()) << name;
            if (casts)
            {
                int casterIndex = -1;
                EXPECT_NE(nullptr, shader->GetShadowCasterPassToUse(0, &casterIndex));
                EXPECT_EQ(runtime->GetSubShader(1).GetPass(0), shader->GetShadowCasterPassToUse(0, &casterIndex));
                EXPECT_EQ(-1, runtime->GetSubShader(0).GetShadowCasterPassIndex());
            }
            const Pass* pass = runtime->GetSubShader(0).GetPass(0);
            Program* vertex = pass->GetState().GetProgram(kProgramStageVertex);
            ASSERT_NE(nullptr, vertex) << name;
            ASSERT_NE(nullptr, pass->GetState().GetProgram(kProgramStageFragment)) << name;
            EXPECT_EQ(ExpectedProgramType(), vertex->GetSubProgram(0)->GetProgramType()) << name;
            ExpectEveryVariantLinks(*shader);
        }
        ExpectDrawnClearsWriteTheirFlags();

        // The sprite shader's external-alpha keyword selects its own variant; both come again
        // for instanced single-pass stereo, which its keyword selects.
        Shader* sprite = mapper->FindShader(EngineString(Manifest::Shaders::kSprite));
        ASSERT_NE(nullptr, sprite);
        Program* vertex = sprite->GetShaderLabShader()->GetSubShader(0).GetPass(0)->GetState().GetProgram(kProgramStageVertex);
        ASSERT_EQ(4, vertex->GetSubProgramCount());
        {
            ShaderKeywordSet stereo;
            stereo.Enable(kKeywordStereoInstancingOn);
            int stereoStatus = -1;
            SubProgram* chosenStereo = vertex->GetMatchingSubProgram(stereo, nullptr, &stereoStatus);
            ASSERT_NE(nullptr, chosenStereo);
            EXPECT_TRUE(chosenStereo->GetKeywords() == stereo);
        }
        ShaderKeywordSet plain, external;
        external.Enable(GetShaderKeywordIndex("ETC1_EXTERNAL_ALPHA"));
        int status = -1;
        SubProgram* chosenPlain = vertex->GetMatchingSubProgram(plain, nullptr, &status);
        SubProgram* chosenExternal = vertex->GetMatchingSubProgram(external, nullptr, &status);
        ASSERT_NE(nullptr, chosenPlain);
        ASSERT_NE(nullptr, chosenExternal);
        EXPECT_NE(chosenPlain, chosenExternal);
        EXPECT_TRUE(chosenExternal->GetKeywords() == external);
        EXPECT_EQ(nullptr, mapper->FindShader(EngineString("No/Such Shader")));
        // Legacy names find the shader of their replacement name; a near miss finds nothing.
        Shader* diffuse = mapper->FindShader(EngineString(Manifest::Shaders::kDiffuse));
        ASSERT_NE(nullptr, diffuse);
        EXPECT_EQ(diffuse, mapper->FindShader(EngineString("Diffuse")));
        EXPECT_EQ(diffuse, mapper->FindShader(EngineString(" Diffuse")));
        EXPECT_EQ(nullptr, mapper->FindShader(EngineString("diffuse")));
        ExpectTheKeywordSelectsWhatIsDrawn(*sprite);

        // The sprite material of the built-in resources and the level's materials load with
        // their shaders and saved colours.
        Material* spriteMaterial = PPtr<Material>::FromInstanceID(
            GetPersistentManager().InstanceIDForPathAndPathID(kBuiltinResourcesPath, Manifest::Materials::kSpriteMaterialID));
        ASSERT_NE(nullptr, spriteMaterial);
        EXPECT_STREQ(Manifest::Materials::kSpriteMaterial, spriteMaterial->GetName());
        EXPECT_EQ(sprite, spriteMaterial->GetShader());
        EXPECT_EQ(3000, spriteMaterial->GetRenderQueue());
        EXPECT_EQ(1, spriteMaterial->GetPassCount());
        float color[4];
        spriteMaterial->GetColor(ShaderLab::GetPropertyID("_Color"), color);
        EXPECT_EQ(1.0f, color[0]);
        const EngineString levelAssets = AppendPathName(GetPlayerDataFolder(), EngineString(Manifest::kTestSceneAssets));
        int64_t localID = 2;
        for (const Manifest::Materials::LevelMaterial& entry : Manifest::Materials::kLevelMaterials)
        {
            Material* material = PPtr<Material>::FromInstanceID(GetPersistentManager().InstanceIDForPathAndPathID(levelAssets.c_str(), localID++));
            ASSERT_NE(nullptr, material) << entry.name;
            EXPECT_STREQ(entry.name, material->GetName());
            EXPECT_STREQ(entry.shader, material->GetShader()->GetName());
            if (std::string(entry.shader) == Manifest::Shaders::kUnlitColor)
            {
                material->GetColor(ShaderLab::GetPropertyID("_Color"), color);
                EXPECT_EQ(entry.color[0], color[0]) << entry.name;
                EXPECT_EQ(entry.color[1], color[1]) << entry.name;
            }
        }
        // The textured material after them binds its texture, tiled as saved.
        Material* checker = PPtr<Material>::FromInstanceID(GetPersistentManager().InstanceIDForPathAndPathID(levelAssets.c_str(), localID));
        ASSERT_NE(nullptr, checker);
        EXPECT_STREQ(Manifest::Materials::kChecker, checker->GetName());
        const int mainTex = ShaderLab::GetPropertyID("_MainTex");
        const ShaderPropertySheet::TextureBindingRecord* bound = checker->GetProperties().GetTexture(mainTex);
        ASSERT_NE(nullptr, bound);
        EXPECT_NE(0u, bound->texture.m_ID);
        int count = 0;
        const float* scaleOffset = checker->GetProperties().GetFloats(ShaderLab::GetPropertyID("_MainTex_ST"), &count);
        ASSERT_NE(nullptr, scaleOffset);
        ASSERT_EQ(4, count);
        EXPECT_EQ(Manifest::Materials::kCheckerTiling, scaleOffset[0]);
        EXPECT_EQ(Manifest::Materials::kCheckerTiling, scaleOffset[1]);
        EXPECT_EQ(0.0f, scaleOffset[2]);
        const float* texelSize = checker->GetProperties().GetFloats(ShaderLab::GetPropertyID("_MainTex_TexelSize"), &count);
        ASSERT_NE(nullptr, texelSize);
        EXPECT_GT(texelSize[2], 1.0f);
        EXPECT_EQ(1.0f / texelSize[2], texelSize[0]);
        // Loading it prepared its shader's passes for its state key: the pass keeps that key's
        // device states beside the load-time ones, on the running device.
        SharedMaterialData* data = checker->AcquireSharedMaterialData();
        PassState& checkerState = checker->GetShader()->GetShaderLabShader()->GetSubShader(0).GetPass(0)->GetState();
        EXPECT_GE(checkerState.GetStateEntryCount(), 2u);
        EXPECT_NE(nullptr, checkerState.GetEntryStates(GetRealGfxDevice(), data->stateHash));
        data->Release();

        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
}
}
}
