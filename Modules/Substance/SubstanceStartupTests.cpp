// The player on the default data set with its procedural crate and stencil materials. The
// player creates the processing system before they load, so both generate at load on its thread
// and the frame steps upload them; changing an input regenerates only the output it alters. The engine's material copy gives a procedural clone with textures of its own, a
// mip limit change regenerates what was generated, a cache mode writes compressed cache files
// that a copy then reads instead of computing, the stencil material decodes its texture input
// from the data set, and a loaded material and texture write their fields and read them back.
// Runs in a process of its own (the engine starts once).
#include "Classes/PlayerBootTesting.h"
#include "Content/Manifest/engine/Procedural.h"
#include "Modules/Substance/ProceduralMaterial.h"
#include "Modules/Substance/ProceduralTexture.h"
#include "Modules/Substance/SubstanceCache.h"
#include "Modules/Substance/SubstanceSystem.h"
#include "Platform/Substance/SubstanceKit.h"
#include "Runtime/Graphics/textures/Texture.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Scripting/ResourceManager.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdlib.h>
#include <string>
#include <vector>

namespace substance_startup_tests
{
namespace
{
namespace P = Manifest::Procedural;

ProceduralMaterial* LoadMaterial(const char* path)
{
    ResourceManager* resources = GetResourceManager();
    if (resources == nullptr)
        return nullptr;
    const ResourceManager::Range range = resources->GetPathRange(ToLower(EngineString(path)).c_str());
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

std::vector<uint8_t> Pixels(ProceduralTexture& texture)
{
    std::vector<uint8_t> pixels(size_t(texture.GetDataWidth()) * size_t(texture.GetDataHeight()) * 4);
    if (pixels.empty() || !texture.ReadPixels32(pixels.data()))
        pixels.clear();
    return pixels;
}

// What the stencil graph gives: its texture input's texels.
std::vector<uint8_t> StencilPixels()
{
    std::vector<uint8_t> expected;
    for (int y = 0; y < P::kStencilSize; ++y)
        for (int x = 0; x < P::kStencilSize; ++x)
            for (int c = 0; c < 4; ++c)
                expected.push_back(P::StencilTexel(x, y, c));
    return expected;
}

bool Generated(ProceduralMaterial& material)
{
    for (size_t i = 0; i < material.GetTextures().size(); ++i)
        if (TextureOf(material, i).GetRecord().state != kTextureStateGenerated)
            return false;
    return true;
}

template<class T>
std::string Written(T& object)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    BinaryWriteTransfer write(bytes, 0);
    object.TransferWrite(write);
    return std::string(bytes.begin(), bytes.end());
}

template<class T>
void Read(T& object, const std::string& bytes)
{
    BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
    object.TransferRead(read);
}

class ScratchFolder
{
public:
    ScratchFolder()
    {
        char pattern[] = "/tmp/cobble-substance-boot-XXXXXX";
        const char* made = mkdtemp(pattern);
        path = made != nullptr ? made : "";
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

// The player booted once on the default data set for the suite (the engine starts once per
// process); each test takes the materials it looks at from the data set.
class SubstanceStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = new PlayerBundle(COBBLE_DEFAULT_DATA);
        s_Harness = new plat::testing::LifecycleHarness(s_Bundle->Options());
        s_Booted = BootTestScene(*s_Harness) && s_Harness->Frames(2);
    }
    static void TearDownTestSuite()
    {
        s_Harness->Terminate();
        EXPECT_FALSE(s_Harness->AbortReason().has_value());
        delete s_Harness;
        delete s_Bundle;
        s_Harness = nullptr;
        s_Bundle = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_Booted); }

    // The crate and the stencil as the data set loads them, generated.
    static void LoadGenerated(ProceduralMaterial*& crate, ProceduralMaterial*& stencil)
    {
        ASSERT_TRUE(s_Harness->Step([&] {
            crate = LoadMaterial(P::kResourcePath);
            stencil = LoadMaterial(P::kStencilResourcePath);
        }));
        ASSERT_TRUE(crate != nullptr && stencil != nullptr);
        for (int frame = 0; frame < 600 && !(Generated(*crate) && Generated(*stencil)); ++frame)
            ASSERT_TRUE(s_Harness->Frames(1));
        ASSERT_TRUE(Generated(*crate) && Generated(*stencil));
    }

    static inline PlayerBundle* s_Bundle = nullptr;
    static inline plat::testing::LifecycleHarness* s_Harness = nullptr;
    static inline bool s_Booted = false;
};

TEST_F(SubstanceStartup, TheDataSetsMaterialsGenerateAtLoadAndAnInputChangeComputesThemAgain)
{
    ProceduralMaterial* crate = nullptr;
    ProceduralMaterial* stencil = nullptr;
    uint32_t computed = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        // The player made the system before its data set's materials.
        ASSERT_NE(nullptr, SubstanceSystem::Get());
        EXPECT_EQ(&SubstanceSystemFrameStep, gPlayerLoopCallbacks.entries[85]);
        crate = LoadMaterial(P::kResourcePath);
        ASSERT_NE(nullptr, crate);
        EXPECT_EQ(EngineString(P::kMaterialName), EngineString(crate->GetName()));
        EXPECT_FALSE(crate->GetData().IsBroken());
        EXPECT_EQ(kLoadingGenerateAtLoad, crate->GetLoadingBehavior());
        ASSERT_EQ(2u, crate->GetTextures().size());
        ASSERT_EQ(4u, crate->GetData().inputs.size());
        EXPECT_EQ(EngineString(P::kGraphName), crate->GetData().prototypeName);
        EXPECT_EQ(EngineString(P::kDiffuseTexture), EngineString(TextureOf(*crate, 0).GetName()));
        EXPECT_EQ(P::kGrainOutput, crate->GetData().records[1].OutputUid());
        stencil = LoadMaterial(P::kStencilResourcePath);
        ASSERT_NE(nullptr, stencil);
        EXPECT_EQ(kLoadingGenerateAtLoad, stencil->GetLoadingBehavior());
    }));
    ASSERT_TRUE(crate != nullptr && stencil != nullptr);
    // Loaded to generate at load: the frames generate both with nothing asked of them.
    for (int frame = 0; frame < 600 && !(Generated(*crate) && Generated(*stencil)); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] {
        for (size_t i = 0; i < 2; ++i)
        {
            EXPECT_EQ(kTextureStateGenerated, TextureOf(*crate, i).GetRecord().state);
            EXPECT_EQ(1 << P::kSizeExponent, TextureOf(*crate, i).GetDataWidth());
        }
        EXPECT_EQ(kTextureStateGenerated, TextureOf(*stencil, 0).GetRecord().state);
        EXPECT_EQ(0, crate->GetPendingGenerations());
        EXPECT_EQ(StencilPixels(), Pixels(TextureOf(*stencil, 0)));
        // Linked in one go, the two materials may share a handle: its count holds the stencil's too.
        computed = Computed(*crate);
        EXPECT_EQ(crate->GetData().linkedData->handle == stencil->GetData().linkedData->handle ? 3u : 2u, computed);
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
    for (int frame = 0; frame < 600 && Computed(*crate) < computed + 2; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_EQ(computed + 2, Computed(*crate)); }));
}

// The engine's material copy is a procedural clone with textures of its own once it asks for
// them; a mip limit change regenerates what was generated.
TEST_F(SubstanceStartup, AMaterialCopyGetsTexturesOfItsOwnAndAMipLimitChangeRegeneratesThem)
{
    ProceduralMaterial* crate = nullptr;
    ProceduralMaterial* stencil = nullptr;
    ASSERT_NO_FATAL_FAILURE(LoadGenerated(crate, stencil));
    ProceduralMaterial* copy = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // The engine's material copy is a procedural clone sharing the textures until its first
        // request, which gives it textures of its own.
        copy = dynamic_cast<ProceduralMaterial*>(Material::CreateMaterialFromMaterial(*crate, 0));
        ASSERT_NE(nullptr, copy);
        EXPECT_EQ(crate->GetTextures()[0].GetInstanceID(), copy->GetTextures()[0].GetInstanceID());
        copy->RequestGeneration();
        EXPECT_NE(crate->GetTextures()[0].GetInstanceID(), copy->GetTextures()[0].GetInstanceID());
        EXPECT_EQ(EngineString(P::kDiffuseTexture) + " (Clone)", EngineString(TextureOf(*copy, 0).GetName()));
    }));
    for (int frame = 0; frame < 600 && (copy == nullptr || !Generated(*copy)); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] {
        ASSERT_TRUE(Generated(*copy));
        EXPECT_EQ(Pixels(TextureOf(*crate, 0)), Pixels(TextureOf(*copy, 0)));
        // A mip limit change: the generated textures are regenerated before it returns.
        const uint32_t before = Computed(*crate);
        const int limit = Texture::GetMasterTextureLimit();
        Texture::SetMasterTextureLimit(limit + 1, true);
        Texture::SetMasterTextureLimit(limit, false);
        EXPECT_NE(0u, crate->GetData().flags & kMaterialRebuilt);
        EXPECT_LT(before, Computed(*crate));
        EXPECT_TRUE(Generated(*crate));
        EXPECT_TRUE(Generated(*copy));
    }));
}

TEST_F(SubstanceStartup, ACacheModeWritesOneCompressedFilePerOutputThatACopyReadsInsteadOfComputing)
{
    ProceduralMaterial* crate = nullptr;
    ProceduralMaterial* stencil = nullptr;
    ASSERT_NO_FATAL_FAILURE(LoadGenerated(crate, stencil));
    // The cache: generating in a cache mode writes one compressed file per output; a copy of the
    // material then reads them instead of computing.
    ScratchFolder cacheRoot;
    ASSERT_FALSE(cacheRoot.path.empty());
    std::string folder;
    std::vector<uint8_t> cachedDiffuse;
    ProceduralMaterial* reader = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        SubstanceCache::SetRoot(cacheRoot.path);
        crate->GetData().loadingBehavior = kLoadingGenerateAndCache;
        crate->GetData().flags &= ~uint32_t(kMaterialCacheWritten | kMaterialCacheBlocked);
        crate->RequestGeneration();
        SubstanceSystem::Get()->WaitUntilIdle();
        EXPECT_NE(0u, crate->GetData().flags & kMaterialCacheWritten);
        folder = SubstanceCache::GetCacheFolder(crate->GetData());
        for (const ProceduralTextureRecord& record : crate->GetData().records)
        {
            const std::string path = SubstanceCache::CacheFilePath(folder, record);
            ASSERT_TRUE(std::filesystem::exists(path)) << path;
            // Compressed: smaller than the 32 x 32 RGBA top mip alone.
            EXPECT_LT(std::filesystem::file_size(path), uintmax_t(32 * 32 * 4));
        }
        cachedDiffuse = Pixels(TextureOf(*crate, 0));
        reader = dynamic_cast<ProceduralMaterial*>(Material::CreateMaterialFromMaterial(*crate, 0));
        ASSERT_NE(nullptr, reader);
        reader->RequestGeneration();
    }));
    for (int frame = 0; frame < 600 && (reader == nullptr || !Generated(*reader)); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] {
        ASSERT_TRUE(Generated(*reader));
        const SubstanceLinkedRef& linked = reader->GetData().linkedData;
        ASSERT_NE(nullptr, linked);
        // Nothing computed for the reader: its handle's count is the crate's when they share one.
        const uint32_t shared = linked->handle == crate->GetData().linkedData->handle ? Computed(*crate) : 0;
        EXPECT_EQ(shared, Computed(*reader));
        EXPECT_EQ(cachedDiffuse, Pixels(TextureOf(*reader, 0)));
    }));
    ASSERT_TRUE(s_Harness->Step([] { SubstanceCache::SetRoot(""); }));
}

TEST_F(SubstanceStartup, TheStencilsTextureInputIsDecodedFromTheDataSetsTexture)
{
    ProceduralMaterial* stencil = nullptr;
    // The stencil's texture input is decoded on the main thread from the data set's texture.
    ASSERT_TRUE(s_Harness->Step([&] {
        stencil = LoadMaterial(P::kStencilResourcePath);
        ASSERT_NE(nullptr, stencil);
        EXPECT_FALSE(stencil->GetData().IsBroken());
        ASSERT_EQ(1u, stencil->GetData().imageSlots.size());
        const Texture2D* source = dynamic_cast<Texture2D*>(Object::IDToPointer(stencil->GetData().imageSlots[0].textureID));
        ASSERT_NE(nullptr, source);
        EXPECT_EQ(EngineString(P::kStencilSource), EngineString(source->GetName()));
        stencil->RequestGeneration();
    }));
    for (int frame = 0; frame < 600 && (stencil == nullptr || !Generated(*stencil)); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] {
        ASSERT_TRUE(Generated(*stencil));
        EXPECT_EQ(StencilPixels(), Pixels(TextureOf(*stencil, 0)));
    }));
}

TEST_F(SubstanceStartup, ALoadedMaterialAndItsTextureWriteTheirFieldsAndReadThemBack)
{
    // The loaded material and its texture write their fields and read them back.
    ASSERT_TRUE(s_Harness->Step([&] {
        ProceduralMaterial* loaded = LoadMaterial(P::kStencilResourcePath);
        ASSERT_NE(nullptr, loaded);
        ProceduralMaterial* readBack = CreateObjectOfType<ProceduralMaterial>(kMemSubstance);
        readBack->Reset();
        Read(*readBack, Written(*loaded));
        // Read inputs are marked to be applied again; otherwise the bytes are the same.
        for (const SubstanceInput& input : readBack->GetData().inputs)
            EXPECT_NE(0u, input.flags & kInputReapply);
        EXPECT_EQ(Written(*loaded).size(), Written(*readBack).size());
        EXPECT_EQ(loaded->GetLoadingBehavior(), readBack->GetLoadingBehavior());
        ASSERT_EQ(2u, readBack->GetData().inputs.size());
        EXPECT_EQ(loaded->GetData().inputs[1].value.texture.GetInstanceID(), readBack->GetData().inputs[1].value.texture.GetInstanceID());
        EXPECT_EQ(EngineString(P::kStencilGraphName), readBack->GetData().prototypeName);
        ProceduralTexture* texture = CreateObjectOfType<ProceduralTexture>(kMemSubstance);
        texture->Reset();
        Read(*texture, Written(TextureOf(*loaded, 0)));
        EXPECT_EQ(P::kStencilOutput, texture->GetRecord().OutputUid());
        EXPECT_EQ(loaded->GetInstanceID(), texture->SubstanceMaterial().GetInstanceID());
        DestroySingleObject(texture);
        DestroySingleObject(readBack);
    }));
}
}
}
