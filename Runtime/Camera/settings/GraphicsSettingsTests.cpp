/*
 * Checks the graphics settings object in three ways: its defaults and reset, its stored form
 * through a plain binary reader and a type-tree-checked reader, and the warm-up of its preloaded
 * collections. The storage tests share one pair of helpers, where one fills an object with
 * non-default values and the other expects those values after reading. Tests that go through the
 * static functions first put an object into the global manager slot, because those functions find
 * their settings there. A second fixture at the end covers the cached material of a render step
 * and the error logged for a shader with too few passes.
 */
#include "Runtime/Camera/settings/GraphicsSettings.h"

#include "Runtime/BaseClasses/ObjectTesting.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Shaders/ShaderLab/ShaderVariantCollection.h"
#include "Runtime/Serialize/ObjectReading.h"
#include "Runtime/Serialize/TransferUtility.h"

namespace
{
// Shared base of the settings tests: it registers the classes they create and holds the
// write-and-expect helper pair.
class GraphicsSettingsTests : public ObjectSystemTest
{
protected:
    // Both classes are needed here, since the warm-up tests create collections as well as
    // settings.
    void RegisterManagers() override
    {
        GraphicsSettings::RegisterClass();
        ShaderVariantCollection::RegisterClass();
    }

    // Picks values that differ from the defaults, so a field lost in storage or missed by a reset
    // shows up. For example, the screen-space shadow mode becomes 0 where a new object has 1. Any
    // change here needs the matching change in ExpectChanged.
    GraphicsSettings* MakeChanged()
    {
        GraphicsSettings* settings = CreateObjectOfType<GraphicsSettings>();
        settings->m_ScreenSpaceShadows.m_Mode = 0;
        settings->m_LensFlare.m_Shader.SetInstanceID(40);
        settings->m_AlwaysIncludedShaders.push_back(PPtr<GraphicsSettingsReferences::Shader>::FromInstanceID(42));
        settings->m_TierSettings_Tier2.renderingPath = 3;
        settings->m_TierSettings_Tier2.useHDR = true;
        PlatformShaderDefines defines;
        defines.shaderPlatform = 9;
        // Only the third tier gets bits, so a reader that loses its place in the two bit sets
        // before it would give a wrong word here.
        defines.defines_Tier3.word = 0x5;
        settings->m_ShaderDefinesPerShaderCompiler.push_back(defines);
        settings->m_TransparencySortMode = 2;
        settings->m_TransparencySortAxis = Vector3f(0, 1, 0);
        settings->m_LightsUseLinearIntensity = true;
        settings->m_LightsUseColorTemperature = true;
        return settings;
    }

    // Expects what MakeChanged set. The light switches have their own parameter because reading an
    // old file version clears them while the other fields keep their values. A failing ASSERT
    // leaves only this helper, and the calling test goes on.
    static void ExpectChanged(const GraphicsSettings& read, bool lightSwitches)
    {
        EXPECT_EQ(0, read.m_ScreenSpaceShadows.m_Mode);
        // MakeChanged leaves this mode alone, so 1 shows that the 0 stored for the screen-space
        // shadows did not land in a neighbouring setting.
        EXPECT_EQ(1, read.m_DepthNormals.m_Mode);
        EXPECT_EQ(40, read.m_LensFlare.m_Shader.GetInstanceID());
        ASSERT_EQ(1u, read.m_AlwaysIncludedShaders.size());
        EXPECT_EQ(42, read.m_AlwaysIncludedShaders[0].GetInstanceID());
        EXPECT_EQ(3, read.m_TierSettings_Tier2.renderingPath);
        EXPECT_TRUE(read.m_TierSettings_Tier2.useHDR);
        ASSERT_EQ(1u, read.m_ShaderDefinesPerShaderCompiler.size());
        EXPECT_EQ(9, read.m_ShaderDefinesPerShaderCompiler[0].shaderPlatform);
        EXPECT_EQ(0x5u, read.m_ShaderDefinesPerShaderCompiler[0].defines_Tier3.word);
        EXPECT_EQ(2, read.m_TransparencySortMode);
        EXPECT_EQ(1.0f, read.m_TransparencySortAxis.y);
        EXPECT_EQ(lightSwitches, read.m_LightsUseLinearIntensity);
        EXPECT_EQ(lightSwitches, read.m_LightsUseColorTemperature);
    }
};
}

TEST_F(GraphicsSettingsTests, ConstructionGivesTheDefaults)
{
    GraphicsSettings* settings = CreateObjectOfType<GraphicsSettings>();
    EXPECT_EQ(1, settings->m_Deferred.m_Mode);
    EXPECT_TRUE(settings->m_Deferred.m_Shader.IsNull());
    EXPECT_TRUE(settings->m_AlwaysIncludedShaders.empty());
    EXPECT_EQ(0, settings->m_TransparencySortMode);
    EXPECT_EQ(1.0f, settings->m_TransparencySortAxis.z);
    EXPECT_FALSE(settings->m_LightsUseLinearIntensity);
    // The lookup goes through the global slot, so the object is found only after it has been
    // placed there.
    SetGlobalManager(kGraphicsSettingsSlot, settings);
    EXPECT_EQ(settings, FindGraphicsSettings());
}

// Writes one object, then reads the same bytes twice: once by the fixed field order and once
// guided by the type tree. Both copies must match the source.
TEST_F(GraphicsSettingsTests, EveryFieldSurvivesBothReaders)
{
    GraphicsSettings* settings = MakeChanged();
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(*settings, bytes, 0);
    GraphicsSettings* binary = CreateObjectOfType<GraphicsSettings>();
    ReadObjectFromBytes(*binary, bytes, 0);
    ExpectChanged(*binary, true);

    TypeTree tree;
    // The tree describes the layout of the bytes written above, so it has to be built with the
    // same flags value, 0, as the write.
    BuildTypeTreeOfObject(*settings, tree, 0);
    EXPECT_EQ(12, tree.Node(0).m_Version);
    // The file order puts the depth normals before the motion vectors, the mode before the shader.
    EXPECT_LT(tree.FindChild(0, "m_DepthNormals"), tree.FindChild(0, "m_MotionVectors"));
    const int deferred = tree.FindChild(0, "m_Deferred");
    EXPECT_STREQ("m_Mode", tree.Name(tree.FirstChild(deferred)));
    EXPECT_STREQ("PPtr<Shader>", tree.Type(tree.NextSibling(tree.FirstChild(deferred))));
    const int axis = tree.FindChild(0, "m_TransparencySortAxis");
    EXPECT_NE(0u, tree.Node(axis).m_MetaFlag & kVectorValueMetaFlag);
    const int defines = tree.FindChild(0, "m_ShaderDefinesPerShaderCompiler");
    // Steps from the field to its array node, then to the array's size, then to the size's
    // sibling, which is the element. The bit set is walked the same way below, as it is stored as
    // an array of words.
    const int entry = tree.NextSibling(tree.FirstChild(tree.FirstChild(defines)));
    const int bits = tree.FindChild(entry, "defines_Tier1");
    EXPECT_STREQ("fixed_bitset", tree.Type(bits));
    EXPECT_STREQ("unsigned int", tree.Type(tree.NextSibling(tree.FirstChild(tree.FirstChild(bits)))));

    GraphicsSettings* checked = CreateObjectOfType<GraphicsSettings>();
    CheckedReadTransfer read(tree, bytes.data(), bytes.size(), 0);
    checked->TransferSafeRead(read);
    ExpectChanged(*checked, true);
}

// Reads identical bytes under two version numbers, one on each side of the limit, so any
// difference in the result comes from the version handling and not from the data.
TEST_F(GraphicsSettingsTests, FilesOfVersionTenOrLowerClearTheLightSwitches)
{
    GraphicsSettings* settings = MakeChanged();
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(*settings, bytes, 0);
    TypeTree tree;
    BuildTypeTreeOfObject(*settings, tree, 0);
    for (int version : {10, 11})
    {
        // The root node carries the version of the whole object, so changing it alone makes the
        // reader treat the data as an older file.
        tree.Node(0).m_Version = static_cast<int16_t>(version);
        GraphicsSettings* read = CreateObjectOfType<GraphicsSettings>();
        CheckedReadTransfer transfer(tree, bytes.data(), bytes.size(), 0);
        read->TransferSafeRead(transfer);
        // Version 10 expects both switches false although the bytes hold true; version 11 expects
        // them true.
        ExpectChanged(*read, version > 10);
    }
}

TEST_F(GraphicsSettingsTests, BitSetsOfAnotherWordCountStayUnchanged)
{
    // One entry whose first bit set holds two words, followed by an empty one and a one-word one.
    const uint32_t words[] = {7, 2, 0xAA, 0xBB, 0, 1, 0x3};
    // The seven words make 28 bytes: platform 7, then count 2 with two words, count 0 with none,
    // and count 1 with the word 0x3.
    dynamic_array<uint8_t> stored(kMemTempAlloc);
    stored.insert(stored.end(), reinterpret_cast<const uint8_t*>(words), reinterpret_cast<const uint8_t*>(words) + sizeof(words));
    PlatformShaderDefines defines;
    // Non-zero start values tell an untouched word from one that was set to zero.
    defines.defines_Tier1.word = 0x10;
    defines.defines_Tier2.word = 0x20;
    BinaryReadTransfer read(stored.data(), stored.size(), 0);
    // With count 2 the reader skips 2 * 4 = 8 bytes, which puts it exactly on the next count.
    // Without that skip 0xAA would be taken as the second set's count.
    defines.Transfer(read);
    EXPECT_EQ(7, defines.shaderPlatform);
    EXPECT_EQ(0x10u, defines.defines_Tier1.word);
    EXPECT_EQ(0x20u, defines.defines_Tier2.word);
    EXPECT_EQ(0x3u, defines.defines_Tier3.word);
    EXPECT_FALSE(read.HasOverrun());
}

// Compares addresses and not contents, since freshly made settings hold equal values and a wrong
// match would go unnoticed.
TEST_F(GraphicsSettingsTests, EachBuiltinShaderTypeGivesItsSettingAndAnyOtherTheDeferredOne)
{
    const GraphicsSettings& settings = *CreateObjectOfType<GraphicsSettings>();
    const struct
    {
        // The numbers follow BuiltinShaderType, whose order differs from that of the members: type
        // 2 is the legacy deferred setting, which is declared fourth. The values 8 and -1 lie just
        // outside the range on either side.
        int type;
        const BuiltinShaderSettings* setting;
    } cases[] = {
        {0, &settings.m_Deferred},
        {1, &settings.m_DeferredReflections},
        {2, &settings.m_LegacyDeferred},
        {3, &settings.m_ScreenSpaceShadows},
        {4, &settings.m_DepthNormals},
        {5, &settings.m_MotionVectors},
        {6, &settings.m_LightHalo},
        {7, &settings.m_LensFlare},
        {8, &settings.m_Deferred},
        {-1, &settings.m_Deferred},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.setting, &settings.GetBuiltinShaderSetting(c.type)) << c.type;
}

// A reset is partial: modes, tiers, sort rule, light switches and preloaded collections go back,
// while references to shaders stay.
TEST_F(GraphicsSettingsTests, SetDefaultsKeepsTheShaderReferencesAndTheShadersAlwaysIncluded)
{
    GraphicsSettings* settings = MakeChanged();
    settings->m_PreloadedShaders.push_back(PPtr<ShaderVariantCollection>::FromInstanceID(43));
    // MakeChanged touches only the second tier, so this adds a change in the third to see that the
    // reset reaches it too.
    settings->m_TierSettings_Tier3.realtimeGICPUUsage = 50;
    settings->SetDefaults();
    EXPECT_EQ(1, settings->m_ScreenSpaceShadows.m_Mode);
    EXPECT_EQ(40, settings->m_LensFlare.m_Shader.GetInstanceID());
    ASSERT_EQ(1u, settings->m_AlwaysIncludedShaders.size());
    EXPECT_EQ(42, settings->m_AlwaysIncludedShaders[0].GetInstanceID());
    EXPECT_TRUE(settings->m_PreloadedShaders.empty());
    EXPECT_EQ(0, settings->m_TierSettings_Tier2.renderingPath);
    EXPECT_FALSE(settings->m_TierSettings_Tier2.useHDR);
    EXPECT_EQ(0, settings->m_TierSettings_Tier3.realtimeGICPUUsage);
    // The per-platform defines are also kept by the reset.
    EXPECT_EQ(1u, settings->m_ShaderDefinesPerShaderCompiler.size());
    EXPECT_EQ(0, settings->m_TransparencySortMode);
    EXPECT_EQ(0.0f, settings->m_TransparencySortAxis.y);
    EXPECT_EQ(1.0f, settings->m_TransparencySortAxis.z);
    EXPECT_FALSE(settings->m_LightsUseLinearIntensity);
    EXPECT_FALSE(settings->m_LightsUseColorTemperature);
}

// Every preloaded reference that resolves to a collection is warmed; a missing object and an
// object of another class are passed over.
TEST_F(GraphicsSettingsTests, WarmingThePreloadedShadersWarmsEachCollectionTheListResolvesTo)
{
    GraphicsSettings* settings = CreateObjectOfType<GraphicsSettings>();
    ShaderVariantCollection* first = CreateObjectOfType<ShaderVariantCollection>();
    ShaderVariantCollection* second = CreateObjectOfType<ShaderVariantCollection>();
    ShaderVariantCollection* unlisted = CreateObjectOfType<ShaderVariantCollection>();
    GraphicsSettings* other = CreateObjectOfType<GraphicsSettings>();
    // The list holds a collection, the null ID, an ID without an object, an object of another
    // class and a second collection. Since the second collection comes last, the loop must carry
    // on past the three entries it cannot use.
    for (int32_t id : {first->GetInstanceID(), 0, 987654, other->GetInstanceID(), second->GetInstanceID()})
        settings->m_PreloadedShaders.push_back(PPtr<ShaderVariantCollection>::FromInstanceID(id));
    // Without the settings in their slot nothing is warmed.
    GraphicsSettings::WarmUpPreloadedShaders();
    EXPECT_FALSE(first->IsWarmedUp());
    SetGlobalManager(kGraphicsSettingsSlot, settings);
    GraphicsSettings::WarmUpPreloadedShaders();
    EXPECT_TRUE(first->IsWarmedUp());
    EXPECT_TRUE(second->IsWarmedUp());
    EXPECT_FALSE(unlisted->IsWarmedUp());
    // The slot is global state, so it is emptied again before the test ends.
    SetGlobalManager(kGraphicsSettingsSlot, nullptr);
}

// The graphics start-up puts the warm-up into the first scene's load request once, and only
// when there are settings to warm from.
TEST_F(GraphicsSettingsTests, TheWarmUpJoinsTheFirstSceneLoadRequestOnceWhenThereAreSettings)
{
    // This callback array is shared by the whole process. The test therefore removes any earlier
    // registration before it counts, and removes its own at the end.
    CallbackArray& started = GlobalCallbacks::Get().firstSceneLoadStarted;
    // An entry is identified by function pointer and user data together, so each call here passes
    // the same pointer with null.
    void* warmUp = reinterpret_cast<void*>(&GraphicsSettings::WarmUpPreloadedShaders);
    started.Unregister(warmUp, nullptr);
    const uint32_t before = started.GetCount();
    // The slot is still empty at this point, so the call must register nothing.
    GraphicsSettings::RegisterPreloadedShaderWarmUp();
    EXPECT_FALSE(started.Contains(warmUp, nullptr));
    GraphicsSettings* settings = CreateObjectOfType<GraphicsSettings>();
    ShaderVariantCollection* collection = CreateObjectOfType<ShaderVariantCollection>();
    settings->m_PreloadedShaders.push_back(PPtr<ShaderVariantCollection>(collection));
    SetGlobalManager(kGraphicsSettingsSlot, settings);
    // Called twice on purpose: the count may rise by one only.
    GraphicsSettings::RegisterPreloadedShaderWarmUp();
    GraphicsSettings::RegisterPreloadedShaderWarmUp();
    EXPECT_EQ(before + 1, started.GetCount());
    // Runs the registered callbacks as a first scene load would, which shows that the entry really
    // reaches the collection.
    started.Invoke();
    EXPECT_TRUE(collection->IsWarmedUp());
    started.Unregister(warmUp, nullptr);
    SetGlobalManager(kGraphicsSettingsSlot, nullptr);
}

// No render pipeline is set here, so the call without the flag falls through to the settings' own
// material. The ID 44 needs no object behind it, because only the ID is returned.
TEST_F(GraphicsSettingsTests, TheSpritesDefaultMaterialIsNoneWhenAskedWithTheFlag)
{
    GraphicsSettings* settings = CreateObjectOfType<GraphicsSettings>();
    settings->m_SpritesDefaultMaterial.SetInstanceID(44);
    EXPECT_EQ(44, settings->GetSpritesDefaultMaterial(false));
    EXPECT_EQ(0, settings->GetSpritesDefaultMaterial(true));
}

#include "Runtime/Camera/RenderLoopTesting.h"
#include "Runtime/Misc/LogCaptureTesting.h"

namespace
{
// Builds on the render loop fixture for its shader maker and adds shaders with a chosen number of
// passes.
class RenderPathMaterialTests : public RenderLoopTests
{
protected:
    // A shader of that many passes in one sub-shader.
    Shader* MakePassShader(int passes)
    {
        // The length of the vector sets the number of passes. Names exist for 2, 3 and 4 passes,
        // and any count other than 2 or 3 gets the four-pass name.
        return &MakeShader(passes == 3 ? "Test/ThreePasses" : passes == 2 ? "Test/TwoPasses"
                                                                          : "Test/FourPasses",
            std::vector<const char*>(size_t(passes), nullptr));
    }
};

TEST_F(RenderPathMaterialTests, TooFewPassesLogTheCountAndMakeNoMaterial)
{
    BuiltinShaderSettings setting;
    setting.m_Shader.SetInstanceID(MakePassShader(2)->GetInstanceID());
    Material* cached = nullptr;
    ScopedLogCapture capture;
    // The shader has two passes and the step asks for three, so the call must stop before it makes
    // a material.
    PrepareRenderPathMaterial(setting, cached, 3);
    EXPECT_EQ(nullptr, cached);
    ASSERT_EQ(1u, capture.Errors().size());
    // The number in the message is the count the step needs, 3, and not the 2 the shader has.
    EXPECT_EQ("This custom render path shader needs to have at least 3 passes.", capture.Errors()[0]);
    // The log entry carries the shader's ID, which ties the error to the asset at fault.
    EXPECT_EQ(setting.m_Shader.GetInstanceID(), capture.Logs()[0].instanceID);
}

TEST_F(RenderPathMaterialTests, AShaderWithEnoughPassesGetsOneMaterialThatANewShaderRetargets)
{
    Shader* first = MakePassShader(3);
    Shader* second = MakePassShader(4);
    BuiltinShaderSettings setting;
    setting.m_Shader.SetInstanceID(first->GetInstanceID());
    Material* cached = nullptr;
    ScopedLogCapture capture;
    PrepareRenderPathMaterial(setting, cached, 3);
    ASSERT_NE(nullptr, cached);
    EXPECT_EQ(first, cached->GetShader());
    EXPECT_EQ(61u, cached->GetHideFlags());
    // Keeps the first pointer, so the later calls can be shown to reuse this material and not to
    // make another.
    Material* made = cached;
    PrepareRenderPathMaterial(setting, cached, 3);
    EXPECT_EQ(made, cached);
    // Only the reference in the setting changes; the next call must notice that the cached
    // material has a different shader and switch it over.
    setting.m_Shader.SetInstanceID(second->GetInstanceID());
    PrepareRenderPathMaterial(setting, cached, 3);
    EXPECT_EQ(made, cached);
    EXPECT_EQ(second, cached->GetShader());
    // Without a shader the material is left as it is.
    setting.m_Shader.SetInstanceID(0);
    PrepareRenderPathMaterial(setting, cached, 3);
    EXPECT_EQ(second, cached->GetShader());
    // Covers all four calls: a missing shader is passed over silently, unlike one with too few
    // passes.
    EXPECT_TRUE(capture.Errors().empty());
}
}
