// The player on the default data set with its procedural crate material. The game creates no
// processing system: the material loads and binds its textures, which show their placeholder,
// and the frame step finds no system. A system created by the test then generates the textures
// on its thread, the frame steps upload them, and changing an input regenerates only the output
// it alters. Runs in a process of its own (the engine starts once).
#include "Classes/PlayerBootTesting.h"
#include "Content/Manifest/Procedural.h"
#include "Modules/Substance/ProceduralMaterial.h"
#include "Modules/Substance/ProceduralTexture.h"
#include "Modules/Substance/SubstanceSystem.h"
#include "Platform/Substance/SubstanceKit.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Scripting/ResourceManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
namespace P = Manifest::Procedural;

ProceduralMaterial* LoadCrate()
{
    ResourceManager* resources = GetResourceManager();
    if (resources == nullptr)
        return nullptr;
    const ResourceManager::Range range = resources->GetPathRange(ToLower(EngineString(P::kResourcePath)).c_str());
    if (range.first == range.second)
        return nullptr;
    return dynamic_cast<ProceduralMaterial*>(static_cast<Object*>(range.first->second));
}

ProceduralTexture& TextureOf(ProceduralMaterial& material, size_t index)
{
    return *static_cast<ProceduralTexture*>(material.GetTextures()[index]);
}

uint32_t Computed(ProceduralMaterial& material)
{
    const SubstanceLinkedRef& linked = material.GetData().linkedData;
    return linked != nullptr ? plat::substance::HandleGetComputedOutputCount(linked->handle) : 0;
}

TEST(SubstanceStartup, TheCrateMaterialLoadsWithoutASystemAndGeneratesOnceATestCreatesOne)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    plat::testing::LifecycleHarness harness(bundle.Options());
    ASSERT_TRUE(BootTestScene(harness));
    ASSERT_TRUE(harness.Frames(2));

    ProceduralMaterial* crate = nullptr;
    ASSERT_TRUE(harness.Step([&] {
        EXPECT_EQ(nullptr, SubstanceSystem::Get());
        EXPECT_EQ(&SubstanceSystemFrameStep, gPlayerLoopCallbacks.entries[85]);
        crate = LoadCrate();
        ASSERT_NE(nullptr, crate);
        EXPECT_EQ(EngineString(P::kMaterialName), EngineString(crate->GetName()));
        EXPECT_FALSE(crate->GetData().IsBroken());
        EXPECT_EQ(kLoadingGenerateAtLoad, crate->GetLoadingBehavior());
        // Loaded to generate, with no system to queue on.
        EXPECT_EQ(1, crate->GetPendingGenerations());
        ASSERT_EQ(2u, crate->GetTextures().size());
        ASSERT_EQ(4u, crate->GetData().inputs.size());
        EXPECT_EQ(EngineString(P::kGraphName), crate->GetData().prototypeName);
        EXPECT_EQ(EngineString(P::kDiffuseTexture), EngineString(TextureOf(*crate, 0).GetName()));
        EXPECT_EQ(P::kGrainOutput, crate->GetData().records[1].OutputUid());
        EXPECT_EQ(kTextureStatePlaceholder, TextureOf(*crate, 0).GetRecord().state);
        crate->RequestGeneration();
    }));
    ASSERT_TRUE(harness.Frames(3));
    ASSERT_TRUE(harness.Step([&] {
        EXPECT_EQ(kTextureStatePlaceholder, TextureOf(*crate, 0).GetRecord().state);
        EXPECT_EQ(nullptr, crate->GetData().linkedData);
        SubstanceSystem::Create();
        crate->RequestGeneration();
    }));
    for (int frame = 0; frame < 600 && TextureOf(*crate, 1).GetRecord().state != kTextureStateGenerated; ++frame)
        ASSERT_TRUE(harness.Frames(1));
    ASSERT_TRUE(harness.Step([&] {
        for (size_t i = 0; i < 2; ++i)
        {
            EXPECT_EQ(kTextureStateGenerated, TextureOf(*crate, i).GetRecord().state);
            EXPECT_EQ(1 << P::kSizeExponent, TextureOf(*crate, i).GetDataWidth());
        }
        EXPECT_EQ(2u, Computed(*crate));
        std::vector<uint8_t> pixels(size_t(32 * 32 * 4));
        ASSERT_TRUE(TextureOf(*crate, 0).ReadPixels32(pixels.data()));
        // Wood between the dark and the light colour: never flat, never outside the two.
        uint8_t lowest = 255, highest = 0;
        for (size_t t = 0; t < 32 * 32; ++t)
        {
            lowest = std::min(lowest, pixels[t * 4]);
            highest = std::max(highest, pixels[t * 4]);
        }
        EXPECT_LT(lowest, highest);
        EXPECT_GE(lowest, uint8_t(0.45f * 255.0f - 1.0f));
        EXPECT_LE(highest, uint8_t(0.82f * 255.0f + 1.0f));
        const float dark[4] = {0.2f, 0.1f, 0.05f, 1};
        crate->SetInputByName(P::kDarkInputName, dark);
        crate->RequestGeneration();
    }));
    // The material is readable, so it computes both outputs again.
    for (int frame = 0; frame < 600 && Computed(*crate) < 4; ++frame)
        ASSERT_TRUE(harness.Frames(1));
    ASSERT_TRUE(harness.Step([&] {
        EXPECT_EQ(4u, Computed(*crate));
        SubstanceSystem::Destroy();
    }));
    harness.Terminate();
    EXPECT_FALSE(harness.AbortReason().has_value());
}
}
