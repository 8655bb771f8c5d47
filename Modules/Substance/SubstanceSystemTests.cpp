/*
 * Runs procedural materials through their whole life under gtest and checks texture states,
 * pixels, counters and log messages at each stop. Loading a material, or asking it for a
 * generation, queues work on the one SubstanceSystem reached through Get(), so a test that wants
 * output creates the system before it loads the material. Frame steps hand queued work to a
 * generation thread, first to link a graph and then to compute its outputs, and later steps take
 * the results back and upload them. WaitUntilIdle carries that loop to its end, while tests that
 * care about a moment in between call Update themselves. The cache, texture inputs, clones, engine
 * hooks and shutdown are exercised on the same path.
 */
#include "Modules/Substance/SubstanceTesting.h"

#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Nubo/bindings/ResourcesBindings.h"
#include "Runtime/SceneManager/LoadOperation.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"

#include <gtest/gtest.h>

#include <array>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdlib.h>
#include <thread>

using namespace SubstanceTesting;

namespace
{
// Adds nothing to the shared fixture, but gives these tests their suite name and serves as the
// base of the parameterised reload suite further down.
class SubstanceSystemTests : public SubstanceTest
{
};

// Owns a fresh temporary directory for as long as the object lives. Keep it a local declared ahead
// of the file checks, because the directory and its contents go when the scope ends.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        // mkdtemp overwrites the six trailing X characters in place, so the pattern has to be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/cobble-substance-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~ScratchFolder()
    {
        // The overload taking an error code reports a failed removal through it instead of
        // throwing, which matters inside a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

// Binary mode keeps the bytes exactly as stored. A file that cannot be opened yields an empty
// string, so callers check the size or search for content rather than expect an exception.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(SubstanceSystemTests, WithoutASystemTheEntryPointsDoNothingAndReportIdle)
{
    ASSERT_EQ(nullptr, SubstanceSystem::Get());
    // The material counts its load request as pending even though there is no system to take it,
    // so the count stays at 1.
    ProceduralMaterial& material = MakeMaterial(kLoadingGenerateAtLoad);
    EXPECT_EQ(1, material.GetPendingGenerations());
    material.RequestGeneration();
    SubstanceSystemFrameStep();
    // This call has to return although the pending generation cannot finish here; a wait for the
    // count to reach zero would hang the test.
    ProceduralMaterial::RebuildAfterTextureLimitChange(true, true);
    EXPECT_EQ(kTextureStatePlaceholder, TextureOf(material, 0).GetRecord().state);
    EXPECT_EQ(nullptr, material.GetData().linkedData);
}

TEST_F(SubstanceSystemTests, AMaterialGeneratesOnTheGenerationThreadAndItsOutputsAreUploadedByTheFrameStep)
{
    SubstanceSystem& system = *SubstanceSystem::Create();
    ProceduralMaterial& material = MakeMaterial(kLoadingGenerateAtLoad);
    EXPECT_EQ(1, material.GetPendingGenerations());
    // Requests are counted by kind: 8 is the link request, and 6, used in later tests, is the
    // generation request of a material that is already linked.
    EXPECT_EQ(1, system.CountQueued(8));
    // A second request before the frame step leaves the one link request.
    EXPECT_TRUE(system.RequestLink(material));
    EXPECT_EQ(1, system.CountQueued(8));
    EXPECT_EQ(kTextureStatePlaceholder, TextureOf(material, 0).GetRecord().state);

    // One wait covers both stages: the link first, then the generation that the link makes
    // possible, then the upload.
    system.WaitUntilIdle();
    EXPECT_EQ(0, material.GetPendingGenerations());
    EXPECT_FALSE(material.GetData().IsBroken());
    ASSERT_NE(nullptr, material.GetData().linkedData);
    for (size_t i = 0; i < 2; ++i)
    {
        ProceduralTexture& texture = TextureOf(material, i);
        EXPECT_EQ(kTextureStateGenerated, texture.GetRecord().state);
        EXPECT_EQ(4, texture.GetDataWidth());
        EXPECT_EQ(4, texture.GetDataHeight());
        EXPECT_TRUE(texture.HasContent());
    }
    const std::vector<uint8_t> colour = Pixels(TextureOf(material, 0));
    // 4 x 4 texels of 4 bytes make 64 bytes.
    ASSERT_EQ(64u, colour.size());
    // Only the first texel is compared. The tint starts as {1, 0, 0, 1}, which becomes 255, 0, 0,
    // 255 in bytes.
    EXPECT_EQ((std::vector<uint8_t> {255, 0, 0, 255}), std::vector<uint8_t>(colour.begin(), colour.begin() + 4));
    EXPECT_EQ(2u, ComputedOutputs(material));
    // An idle system holds no output entries; one left over would mean a result that was not
    // handed back.
    EXPECT_EQ(0, system.GetOutputEntryCount());
}

TEST_F(SubstanceSystemTests, ChangingAnInputRegeneratesOnlyTheOutputsThatDependOnIt)
{
    SubstanceSystem& system = *SubstanceSystem::Create();
    // The last argument makes the material not readable. That is needed here, since a readable one
    // recomputes both outputs each time and would hide which output depends on which input.
    ProceduralMaterial& material = MakeMaterial(kLoadingGenerateAtLoad, "Wall", 7, false);
    system.WaitUntilIdle();
    ASSERT_EQ(2u, ComputedOutputs(material));

    const float green[4] = {0, 1, 0, 1};
    material.SetInputByName("tint", green);
    material.RequestGeneration();
    system.WaitUntilIdle();
    // ComputedOutputs is a running total: 2 after loading, 3 once the tint has redone the colour
    // output, 4 once the grain has redone the other, and still 4 after a request with no change.
    EXPECT_EQ(3u, ComputedOutputs(material));

    const float half[4] = {0.5f, 0, 0, 0};
    material.SetInputByName("grain", half);
    material.RequestGeneration();
    system.WaitUntilIdle();
    EXPECT_EQ(4u, ComputedOutputs(material));

    // Nothing changed: the computation is not started, the pending count still drops.
    material.RequestGeneration();
    system.WaitUntilIdle();
    EXPECT_EQ(4u, ComputedOutputs(material));
    EXPECT_EQ(0, material.GetPendingGenerations());

    // A readable material computes every output on every generation.
    ProceduralMaterial& readable = MakeMaterial(kLoadingGenerateAtLoad);
    system.WaitUntilIdle();
    // Kept to tell recomputing from changing: the tint request computes the grain output again,
    // yet its pixels must come out the same.
    const std::vector<uint8_t> grainBefore = Pixels(TextureOf(readable, 1));
    readable.SetInputByName("tint", green);
    readable.RequestGeneration();
    system.WaitUntilIdle();
    // Loading computed 2 outputs and the tint request computed both again, so the total is 4 where
    // the material that is not readable stood at 3.
    EXPECT_EQ(4u, ComputedOutputs(readable));
    const std::vector<uint8_t> colour = Pixels(TextureOf(readable, 0));
    ASSERT_FALSE(colour.empty());
    EXPECT_EQ((std::vector<uint8_t> {0, 255, 0, 255}), std::vector<uint8_t>(colour.begin(), colour.begin() + 4));
    EXPECT_EQ(grainBefore, Pixels(TextureOf(readable, 1)));
    readable.SetInputByName("grain", half);
    readable.RequestGeneration();
    system.WaitUntilIdle();
    EXPECT_NE(grainBefore, Pixels(TextureOf(readable, 1)));
}

// A value equal to the stored one changes nothing, but a texture always counts as changed. On a
// graph whose size and seed were fixed at link time, a size change drops the link, marks every
// input for re-application, and the next request links again.
TEST_F(SubstanceSystemTests, ASizeChangeOnAGraphFixedAtLinkTimeDropsTheLinkForTheNextRequest)
{
    ProceduralMaterial& plain = MakeMaterial(kLoadingBaked, "Plain");
    SubstanceInput stencil = MakeInput("stencil", 5, 99, 3, {}, std::array<float, 4> {}.data());
    stencil.type = 8;
    plain.GetData().inputs.push_back(stencil);
    // This reference points into the input vector, so it holds only while nothing more is added.
    // The tint reference below is taken after the push for the same reason.
    SubstanceInput& image = plain.GetData().inputs.back();
    // Carries the very texture reference already stored, so a comparison by value would find no
    // difference.
    SubstanceValue sameTexture;
    sameTexture.texture = image.value.texture;
    plain.SetInputValue(image, sameTexture);
    EXPECT_NE(0u, image.flags & kInputValueChanged);
    SubstanceInput& tint = *plain.FindInput("tint");
    // Cleared first, so that a changed flag found after the call could only come from setting the
    // equal value.
    tint.flags = 0;
    const float red[4] = {1, 0, 0, 1};
    plain.SetInputByName("tint", red);
    EXPECT_EQ(0u, tint.flags & kInputValueChanged);

    SubstanceSystem& system = *SubstanceSystem::Create();
    ProceduralMaterial& material = MakeMaterial(kLoadingGenerateAtLoad, "Wall", 7, false);
    system.WaitUntilIdle();
    ASSERT_TRUE(material.GetData().IsLinked());
    ASSERT_EQ(4, TextureOf(material, 0).GetDataWidth());
    // The link has already set up the inputs, so the flag is cleared by hand; finding it on each
    // input afterwards then proves that the size change set it.
    for (SubstanceInput& input : material.GetData().inputs)
        input.flags &= ~uint32_t(kInputReapply);
    // The test raises this flag itself, which puts an ordinary linked graph on the path of one
    // whose size and seed were fixed when it was linked.
    material.GetData().flags |= kMaterialFixedSizeAndSeed;
    const float bigger[4] = {3, 3, 0, 0};
    material.SetInputByName("$outputsize", bigger);
    EXPECT_FALSE(material.GetData().IsLinked());
    EXPECT_EQ(0u, material.GetData().flags & kMaterialFixedSizeAndSeed);
    EXPECT_NE(0u, material.GetData().flags & kMaterialInputsChanged);
    // Only the link is dropped. The package data stays in place for the request that links again.
    EXPECT_NE(nullptr, material.GetData().packageData);
    for (const SubstanceInput& input : material.GetData().inputs)
        EXPECT_NE(0u, input.flags & kInputReapply) << input.name.c_str();

    material.RequestGeneration();
    // The request is counted under 8 and not 6: with the link gone, the material goes back to the
    // first stage.
    EXPECT_EQ(1, system.CountQueued(8));
    system.WaitUntilIdle();
    EXPECT_TRUE(material.GetData().IsLinked());
    EXPECT_FALSE(material.GetData().IsBroken());
    EXPECT_EQ(kTextureStateGenerated, TextureOf(material, 0).GetRecord().state);
}

TEST_F(SubstanceSystemTests, TwoMaterialsOnOneGraphShareOneLinkAndKeepTheirOwnInputs)
{
    SubstanceSystem& system = *SubstanceSystem::Create();
    // Both materials are loaded before any frame step, so their link requests are waiting together
    // when the system first runs.
    ProceduralMaterial& first = MakeMaterial(kLoadingGenerateAtLoad, "First");
    ProceduralMaterial& second = MakeMaterial(kLoadingGenerateAtLoad, "Second");
    system.WaitUntilIdle();
    ASSERT_NE(nullptr, first.GetData().linkedData);
    // Equal pointers show one link result held by both materials, not two results with the same
    // content.
    EXPECT_EQ(first.GetData().linkedData, second.GetData().linkedData);
    // The second push of the graph renamed its UIDs; the second material follows the new ones.
    EXPECT_NE(first.GetData().records[0].WorkingUid(), second.GetData().records[0].WorkingUid());
    EXPECT_NE(first.GetData().inputs[1].internalIndex, second.GetData().inputs[1].internalIndex);

    const float blue[4] = {0, 0, 1, 1};
    // Only the second material changes. If inputs were kept with the shared link, the first would
    // turn blue as well.
    second.SetInputByName("tint", blue);
    second.RequestGeneration();
    system.WaitUntilIdle();
    const std::vector<uint8_t> firstColour = Pixels(TextureOf(first, 0)), secondColour = Pixels(TextureOf(second, 0));
    ASSERT_FALSE(firstColour.empty());
    ASSERT_FALSE(secondColour.empty());
    EXPECT_EQ((std::vector<uint8_t> {255, 0, 0, 255}), std::vector<uint8_t>(firstColour.begin(), firstColour.begin() + 4));
    EXPECT_EQ((std::vector<uint8_t> {0, 0, 255, 255}), std::vector<uint8_t>(secondColour.begin(), secondColour.begin() + 4));
}

TEST_F(SubstanceSystemTests, AnInputMissingFromTheLinkedGraphBreaksItsMaterialOnly)
{
    SubstanceSystem& system = *SubstanceSystem::Create();
    ScopedLogCapture logs;
    ProceduralMaterial& good = MakeMaterial(kLoadingGenerateAtLoad, "Good");
    // Built by hand because the material needs an input the graph does not have; the helper's
    // materials link without trouble.
    ProceduralTexture& colour = MakeTexture(kColourOutput, "Lost_colour");
    ProceduralMaterial* lost = CreateObjectOfType<ProceduralMaterial>(kMemSubstance);
    lost->Reset();
    lost->SetName("Lost");
    // Uses the same package as the good material, so the two are linked from one graph and the
    // failure has to stay with one of them.
    lost->SubstancePackage().SetInstanceID(Package().GetInstanceID());
    lost->GetTextures().push_back(PPtr<ProceduralTexture>(&colour));
    lost->GetData().prototypeName = "wall";
    const float none[4] = {0, 0, 0, 0};
    // UID 999 stands for no input of the wall graph, which is what makes the link of this material
    // fail.
    lost->GetData().inputs.push_back(MakeInput("ghost", 0, 999, 0, {kColourOutput}, none));
    // Has to come last: loading looks at the textures, package and inputs filled in above and puts
    // the material in the queue.
    lost->OnLoaded(0);
    system.WaitUntilIdle();
    EXPECT_TRUE(lost->GetData().IsBroken());
    EXPECT_EQ(nullptr, lost->GetData().linkedData);
    EXPECT_FALSE(good.GetData().IsBroken());
    EXPECT_EQ(kTextureStateGenerated, TextureOf(good, 0).GetRecord().state);
    const std::vector<std::string> messages = logs.Messages();
    // The text is matched whole, so a change to the wording of the message has to be made here
    // too.
    EXPECT_NE(std::find(messages.begin(), messages.end(), "Failed to pack substances (SubstanceInputDesc)"), messages.end());
}

TEST_F(SubstanceSystemTests, ACloneSharesItsSourcesTexturesUntilItsFirstRequest)
{
    SubstanceSystem& system = *SubstanceSystem::Create();
    ProceduralMaterial& source = MakeMaterial(kLoadingGenerateAtLoad);
    system.WaitUntilIdle();
    // The clone starts out marked as pending and refers to its source's texture objects; no
    // textures of its own exist yet.
    ProceduralMaterial* clone = ProceduralMaterial::Clone(source, kMemSubstance);
    ASSERT_NE(nullptr, clone);
    EXPECT_NE(0u, clone->GetData().flags & kMaterialPendingClone);
    EXPECT_EQ(source.GetTextures()[0].GetInstanceID(), clone->GetTextures()[0].GetInstanceID());

    const float green[4] = {0, 1, 0, 1};
    clone->SetInputByName("tint", green);
    clone->RequestGeneration();
    // The request itself ends the pending state, before any frame step, and gives the clone its
    // own textures. Without that split the green result would be written into the source's
    // textures.
    EXPECT_EQ(0u, clone->GetData().flags & kMaterialPendingClone);
    ASSERT_NE(source.GetTextures()[0].GetInstanceID(), clone->GetTextures()[0].GetInstanceID());
    EXPECT_EQ(std::string("Wall_colour (Clone)"), TextureOf(*clone, 0).GetName());
    system.WaitUntilIdle();
    EXPECT_EQ(kTextureStateGenerated, TextureOf(*clone, 0).GetRecord().state);
    const std::vector<uint8_t> cloned = Pixels(TextureOf(*clone, 0)), original = Pixels(TextureOf(source, 0));
    ASSERT_FALSE(cloned.empty());
    ASSERT_FALSE(original.empty());
    EXPECT_EQ((std::vector<uint8_t> {0, 255, 0, 255}), std::vector<uint8_t>(cloned.begin(), cloned.begin() + 4));
    EXPECT_EQ((std::vector<uint8_t> {255, 0, 0, 255}), std::vector<uint8_t>(original.begin(), original.begin() + 4));
}

TEST_F(SubstanceSystemTests, ResourceLoadsWaitUntilTheSystemIsIdle)
{
    // Initialising installs three things that the test then follows: the frame step entry, the
    // hook that waits for idle and the hook that steps during a load.
    InitializeSubstanceModule();
    // The module brings its system: materials made from here on have it to queue on.
    ASSERT_NE(nullptr, SubstanceSystem::Get());
    EXPECT_EQ(&SubstanceSystemFrameStep, gPlayerLoopCallbacks.entries[85]);
    // Asserted and not just expected, because the hook is called through this pointer a few lines
    // down.
    ASSERT_EQ(&WaitForProceduralWork, GetResourcesLoadWaitHook());
    // Without a system the wait returns at once.
    SubstanceSystem::Destroy();
    GetResourcesLoadWaitHook()();
    ASSERT_EQ(&StepProceduralWorkWhileLoading, GetLoadOperationBusyHook());
    // False tells the loading operation that no procedural work is holding it up.
    EXPECT_FALSE(GetLoadOperationBusyHook()());
    SubstanceSystem& system = *SubstanceSystem::Create();
    ProceduralMaterial& material = MakeMaterial(kLoadingGenerateAtLoad);
    EXPECT_TRUE(system.IsBusy());
    // A loading operation steps the system while it is busy.
    EXPECT_TRUE(GetLoadOperationBusyHook()());
    // A single call of the hook took the link request out of the queue, so the hook does work and
    // does not merely report.
    EXPECT_EQ(0, system.CountQueued(8));
    // Starts with the work half done and returns only once the texture is generated, as the checks
    // after it show.
    GetResourcesLoadWaitHook()();
    EXPECT_FALSE(system.IsBusy());
    EXPECT_EQ(kTextureStateGenerated, TextureOf(material, 0).GetRecord().state);
    // Takes down the system as well as the hooks, even though this system was created by the test
    // and not by the module.
    CleanupSubstanceModule();
    EXPECT_EQ(nullptr, GetResourcesLoadWaitHook());
    EXPECT_EQ(nullptr, GetLoadOperationBusyHook());
    EXPECT_EQ(nullptr, gPlayerLoopCallbacks.entries[85]);
    EXPECT_EQ(nullptr, SubstanceSystem::Get());
}

TEST_F(SubstanceSystemTests, QueueingALinkedMaterialTwiceKeepsOneRequestWithTheNewestCopy)
{
    SubstanceSystem& system = *SubstanceSystem::Create();
    ProceduralMaterial& material = MakeMaterial(kLoadingGenerateAtLoad);
    system.WaitUntilIdle();
    const float blue[4] = {0, 0, 1, 1};
    // The material is linked by now, so this queues a generation request with the old tint. The
    // second request replaces its contents instead of joining it, and the pending count stays at
    // 1.
    material.RequestGeneration();
    material.SetInputByName("tint", blue);
    material.RequestGeneration();
    EXPECT_EQ(1, system.CountQueued(6));
    EXPECT_EQ(1, material.GetPendingGenerations());
    system.WaitUntilIdle();
    const std::vector<uint8_t> colour = Pixels(TextureOf(material, 0));
    ASSERT_FALSE(colour.empty());
    EXPECT_EQ((std::vector<uint8_t> {0, 0, 255, 255}), std::vector<uint8_t>(colour.begin(), colour.begin() + 4));
}

TEST_F(SubstanceSystemTests, MaterialsWithoutTexturesOrPackageAreBrokenAndNeverQueued)
{
    SubstanceSystem& system = *SubstanceSystem::Create();
    ProceduralMaterial* bare = CreateObjectOfType<ProceduralMaterial>(kMemSubstance);
    bare->Reset();
    // A material without textures is marked broken while loading, with no frame step needed, so
    // nothing reaches the queue.
    bare->OnLoaded(0);
    EXPECT_TRUE(bare->GetData().IsBroken());
    EXPECT_EQ(0, system.CountQueued(8));

    // A baked material asks for nothing on load: no pending generation and no link request.
    ProceduralMaterial& manual = MakeMaterial(kLoadingBaked);
    EXPECT_EQ(0, manual.GetPendingGenerations());
    EXPECT_EQ(0, system.CountQueued(8));
}

TEST_F(SubstanceSystemTests, FortyOneMaterialsFinishingTogetherAreUploadedOverTwoFrames)
{
    SubstanceSystem& system = *SubstanceSystem::Create();
    std::vector<ProceduralMaterial*> materials;
    for (int i = 0; i < 41; ++i)
        materials.push_back(&MakeMaterial(kLoadingGenerateAtLoad));
    // Each frame step finds the generation thread's whole batch done: the 41 generations
    // come back in one step, which uploads 40 of them.
    auto uploaded = [&] {
        // Counts materials by their first output only. The comparison yields 0 or 1 and is added
        // directly.
        int count = 0;
        for (ProceduralMaterial* material : materials)
            count += TextureOf(*material, 0).GetRecord().state == kTextureStateGenerated;
        return count;
    };
    // Stops at the first sign of results, either uploaded or still waiting as a group. Testing
    // both keeps the loop from running a step too far and uploading the last material before it is
    // checked.
    while (system.GetResultGroupCount() == 0 && uploaded() == 0)
    {
        system.Update(false);
        // Waiting for the thread to go idle between steps makes the next step find the complete
        // batch; without it the split into 40 and 1 would depend on timing.
        while (system.IsGenerationThreadBusy())
            std::this_thread::yield();
    }
    EXPECT_EQ(40, uploaded());
    // 41 results minus the 40 uploaded leave one, and its group is kept for the next step.
    EXPECT_EQ(1u, system.GetResultGroupCount());
    system.Update(false);
    EXPECT_EQ(41, uploaded());
    EXPECT_EQ(0u, system.GetResultGroupCount());
    system.WaitUntilIdle();
    for (ProceduralMaterial* material : materials)
        EXPECT_EQ(kTextureStateGenerated, TextureOf(*material, 0).GetRecord().state);
}

TEST_F(SubstanceSystemTests, StoppingWithWorkQueuedAndRunningLeavesNoThreadAndNoHandle)
{
    SubstanceSystem& system = *SubstanceSystem::Create();
    for (int i = 0; i < 6; ++i)
        MakeMaterial(kLoadingGenerateAtLoad);
    // The link goes to the generation thread; the destruction meets it wherever it is.
    system.Update(false);
    SubstanceSystem::Destroy();
    EXPECT_EQ(nullptr, SubstanceSystem::Get());
    // The materials go before the handles are counted, so the check covers whatever they still
    // held as well as what the system held.
    DestroyAllProcedural();
    EXPECT_EQ(0, plat::substance::GetLiveHandleCount());

    SubstanceSystem& again = *SubstanceSystem::Create();
    ProceduralMaterial& material = MakeMaterial(kLoadingGenerateAtLoad);
    // Destroyed with the link done and its results not yet taken.
    again.Update(false);
    while (again.IsGenerationThreadBusy())
        std::this_thread::yield();
    SubstanceSystem::Destroy();
    DestroySingleObject(&material);
    EXPECT_EQ(0, plat::substance::GetLiveHandleCount());
}

TEST_F(SubstanceSystemTests, BudgetTablesFollowTheProcessorUsage)
{
    uint8_t table[32];
    // Second argument 2 puts 9 in entries 0 and 1 and 1 in the rest checked; argument 1 leaves 9
    // only in entry 0; argument 0 puts 9 even in entry 17, well past the 4 processors.
    SubstanceSystem::FillProcessorTable(4, 2, table);
    EXPECT_EQ(9, table[0]);
    EXPECT_EQ(9, table[1]);
    EXPECT_EQ(1, table[2]);
    EXPECT_EQ(1, table[31]);
    SubstanceSystem::FillProcessorTable(4, 1, table);
    EXPECT_EQ(9, table[0]);
    EXPECT_EQ(1, table[1]);
    SubstanceSystem::FillProcessorTable(4, 0, table);
    EXPECT_EQ(9, table[17]);
    // 67108864 is 64 x 1024 x 1024, or 64 MiB. With false and 4 the budget falls to a single byte,
    // while true keeps it whole.
    EXPECT_EQ(67108864u, SubstanceSystem::BudgetBytes(0, true));
    EXPECT_EQ(1u, SubstanceSystem::BudgetBytes(4, false));
    EXPECT_EQ(67108864u, SubstanceSystem::BudgetBytes(4, true));
}

TEST_F(SubstanceSystemTests, TheCacheKeepsGeneratedOutputsCompressedAndReloadsThem)
{
    ScratchFolder root;
    // The root is set before the first caching material is loaded, so that its files land in the
    // scratch folder.
    SubstanceCache::SetRoot(root.path);
    SubstanceSystem& system = *SubstanceSystem::Create();
    ProceduralMaterial& first = MakeMaterial(kLoadingGenerateAndCache, "Wall", 1);
    system.WaitUntilIdle();
    ASSERT_EQ(2u, ComputedOutputs(first));
    EXPECT_NE(0u, first.GetData().flags & kMaterialCacheWritten);
    // The folder name is the material's hash written as 16 characters: hash 1 gives a 1 followed
    // by fifteen zeros.
    const std::string folder = root.path + "/1" + std::string(15, '0');
    const std::string colourFile = folder + "/200.cache";
    const std::string bytes = ReadFile(colourFile);
    ASSERT_GT(bytes.size(), 20u);
    // The length is given because the third byte is zero; without it the string would end after
    // two characters.
    EXPECT_EQ(std::string("\x01\x0d\x00\xf0", 4), bytes.substr(0, 4));
    uint32_t compressed = 0, uncompressed = 0;
    // The sizes are copied out instead of read through a cast pointer, which avoids alignment
    // trouble. They sit at offsets 12 and 16, and the compressed data starts at 20.
    std::memcpy(&compressed, bytes.data() + 12, 4);
    std::memcpy(&uncompressed, bytes.data() + 16, 4);
    // Header and compressed data fill the file exactly, which is how a file cut short can be told
    // from a whole one.
    EXPECT_EQ(bytes.size(), compressed + 20u);
    EXPECT_EQ(64u, uncompressed);
    EXPECT_NE(std::string::npos, ReadFile(folder + "/__info").find(colourFile));
    const std::vector<uint8_t> generated = Pixels(TextureOf(first, 0));

    // A second material of that hash shows the cached outputs without computing them.
    ProceduralMaterial& second = MakeMaterial(kLoadingGenerateAndCache, "Wall2", 1);
    system.WaitUntilIdle();
    EXPECT_EQ(kTextureStateGenerated, TextureOf(second, 0).GetRecord().state);
    // Generated state with no computed outputs means the pixels came from the files written by the
    // first material.
    EXPECT_EQ(0u, ComputedOutputs(second));
    EXPECT_EQ(generated, Pixels(TextureOf(second, 0)));

    // A damaged file is refused, deleted and its output computed again.
    std::ofstream(colourFile, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() - 1);
    ProceduralMaterial& third = MakeMaterial(kLoadingGenerateAndCache, "Wall3", 1);
    system.WaitUntilIdle();
    EXPECT_EQ(kTextureStateGenerated, TextureOf(third, 0).GetRecord().state);
    EXPECT_EQ(generated, Pixels(TextureOf(third, 0)));
    // One and not two: only the damaged colour file is computed again, the other output still
    // comes from the cache.
    EXPECT_EQ(1u, ComputedOutputs(third));
}

TEST_F(SubstanceSystemTests, AnInputChangedInACacheModeNeitherReadsNorWritesTheCache)
{
    ScratchFolder root;
    SubstanceCache::SetRoot(root.path);
    SubstanceSystem& system = *SubstanceSystem::Create();
    ProceduralMaterial& material = MakeMaterial(kLoadingManualAndCache);
    const float green[4] = {0, 1, 0, 1};
    material.SetInputByName("tint", green);
    // Cached files belong to the inputs the material was loaded with, so a changed input shuts
    // this material out of the cache at once, before any generation.
    EXPECT_NE(0u, material.GetData().flags & kMaterialCacheBlocked);
    for (const SubstanceInput& input : material.GetData().inputs)
        EXPECT_NE(0u, input.flags & kInputReapply);
    material.RequestGeneration();
    system.WaitUntilIdle();
    // Repeated with nothing changed, to show that a later request does not write the cache either.
    material.RequestGeneration();
    system.WaitUntilIdle();
    EXPECT_EQ(kTextureStateGenerated, TextureOf(material, 0).GetRecord().state);
    // Passes when the root is empty, and also when folders were made but no colour file was
    // written under hash 7, the helper's default.
    EXPECT_TRUE(std::filesystem::is_empty(root.path) || !std::filesystem::exists(root.path + "/7" + std::string(15, '0') + "/200.cache"));
}
}

namespace
{
// Graph "decal": one output (UID 300) showing the image input (UID 110), 2 x 2 texels.
constexpr uint32_t kDecalImageUid = 110, kDecalOutput = 300;

// Describes the graph in memory and serialises it, so the tests need no package file. The UIDs
// must match those MakeDecal gives to its inputs and output, since linking pairs them by UID.
std::string DecalAssembly()
{
    using namespace plat::substance;
    Graph graph;
    graph.name = "decal";
    graph.inputs.push_back({kSizeUid, kInputInt2, "$outputsize", {1, 1, 0, 0}});
    graph.inputs.push_back({kDecalImageUid, kInputImage, "decal", {0, 0, 0, 0}});
    GraphNode image;
    image.op = kNodeInputImage;
    // Ties the node to the image input declared above through its UID; node arguments are signed,
    // hence the cast.
    image.args[0] = int32_t(kDecalImageUid);
    graph.nodes = {image};
    graph.outputs = {{kDecalOutput, 0}};
    return WriteAssembly({graph});
}

class SubstanceTextureInputTests : public SubstanceTest
{
protected:
    // Expects 16 bytes, four RGBA texels for a 2 x 2 texture. A shorter vector would be read past
    // its end.
    Texture2D& MakeSource(const std::vector<uint8_t>& rgba)
    {
        Texture2D* texture = CreateObjectOfType<Texture2D>();
        texture->Reset();
        // EXPECT is used because gtest's ASSERT macros return without a value and so do not
        // compile in a function that returns a reference.
        EXPECT_TRUE(texture->InitTexture(2, 2, 4, 0, 1, -1, nullptr, 2));
        texture->SetPixels32(0, reinterpret_cast<const ColorRGBA32*>(rgba.data()), 4);
        return *texture;
    }

    // Assembles a material around the decal graph, in its own package. Create the system first,
    // since the load at the end queues the link. A sourceID of 0 leaves the image input without a
    // texture.
    ProceduralMaterial& MakeDecal(int32_t sourceID)
    {
        SubstanceArchive* package = CreateObjectOfType<SubstanceArchive>(kMemSubstance);
        package->SetAssembly(DecalAssembly());
        ProceduralTexture& output = MakeTexture(kDecalOutput, "Decal_colour");
        ProceduralMaterial* material = CreateObjectOfType<ProceduralMaterial>(kMemSubstance);
        material->Reset();
        material->SetName("Decal");
        material->SubstancePackage().SetInstanceID(package->GetInstanceID());
        material->GetTextures().push_back(PPtr<ProceduralTexture>(&output));
        ProceduralMaterialData& data = material->GetData();
        data.loadingBehavior = kLoadingGenerateAtLoad;
        // Has to equal the name given to the graph in DecalAssembly, which is how the material
        // finds its graph in the package.
        data.prototypeName = "decal";
        // Pixels() needs the generated data kept in memory, so the material is made readable.
        data.flags = kMaterialReadable;
        // The size is given as powers of two: 1 on each axis means 2 x 2 texels, the same size as
        // the source texture, so pixels can be compared one to one.
        const float size[4] = {1, 1, 0, 0}, none[4] = {0, 0, 0, 0};
        data.inputs.push_back(MakeInput("$outputsize", 8, kSizeUid, 0, {kDecalOutput}, size));
        SubstanceInput decal = MakeInput("decal", 5, kDecalImageUid, 1, {kDecalOutput}, none);
        decal.type = 8;
        decal.value.texture.SetInstanceID(sourceID);
        data.inputs.push_back(decal);
        // The reference goes both ways: the material lists the texture, and the texture names the
        // material that generates it.
        output.SubstanceMaterial().SetInstanceID(material->GetInstanceID());
        material->OnLoaded(0);
        return *material;
    }
};

TEST_F(SubstanceTextureInputTests, ATextureInputIsDecodedOnTheMainThreadAndFeedsTheGeneration)
{
    SubstanceSystem& system = *SubstanceSystem::Create();
    // The four texels differ from each other and in their colour channels, so a swapped row,
    // column or channel would make the comparison fail.
    const std::vector<uint8_t> first {10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255, 100, 110, 120, 255};
    Texture2D& source = MakeSource(first);
    ProceduralMaterial& material = MakeDecal(source.GetInstanceID());
    ASSERT_FALSE(material.GetData().IsBroken());
    ASSERT_EQ(1u, material.GetData().imageSlots.size());
    // The slot is filled in by the load itself, before any frame step has run.
    EXPECT_EQ(source.GetInstanceID(), material.GetData().imageSlots[0].textureID);
    system.WaitUntilIdle();
    EXPECT_EQ(first, Pixels(TextureOf(material, 0)));
    // The decoded pixels came back with the request; the next generation does not ask again.
    EXPECT_EQ(first.size(), material.GetData().imageSlots[0].decoded.size());

    // Another texture: the slot follows it and the output shows the new pixels.
    std::vector<uint8_t> second(16, 0);
    // Sets the green and alpha bytes of each texel, giving 0, 255, 0, 255 four times.
    for (size_t i = 0; i < second.size(); i += 4)
        second[i + 1] = second[i + 3] = 255;
    Texture2D& other = MakeSource(second);
    SubstanceInput* input = material.FindInput("decal");
    ASSERT_NE(nullptr, input);
    SubstanceValue value;
    value.texture.SetInstanceID(other.GetInstanceID());
    material.SetInputValue(*input, value);
    material.RequestGeneration();
    system.WaitUntilIdle();
    EXPECT_EQ(other.GetInstanceID(), material.GetData().imageSlots[0].textureID);
    EXPECT_EQ(second, Pixels(TextureOf(material, 0)));
}

TEST_F(SubstanceTextureInputTests, AMissingTextureInputIsReportedAndGeneratesOpaqueRed)
{
    // Capture starts before the material exists, so errors logged during load and link are seen
    // too.
    ScopedLogCapture logs;
    SubstanceSystem& system = *SubstanceSystem::Create();
    ProceduralMaterial& material = MakeDecal(0);
    system.WaitUntilIdle();
    const std::vector<uint8_t> pixels = Pixels(TextureOf(material, 0));
    ASSERT_EQ(16u, pixels.size());
    // Checks each of the four texels, since a fallback that filled only part of the image would
    // pass a test of the first one.
    for (size_t i = 0; i < pixels.size(); i += 4)
        EXPECT_EQ((std::vector<uint8_t> {255, 0, 0, 255}), std::vector<uint8_t>(pixels.begin() + long(i), pixels.begin() + long(i) + 4));
    const std::vector<std::string> errors = logs.Errors();
    EXPECT_NE(errors.end(), std::find(errors.begin(), errors.end(), "ProceduralMaterial(Decal): Unexpected error (Texture input is not in RAM), try a reimport"));
}

TEST_F(SubstanceTextureInputTests, StoppingTheSystemWhileAGenerationWaitsForATextureInputLeavesNoThread)
{
    const std::vector<uint8_t> pixels(16, 200);
    Texture2D& source = MakeSource(pixels);
    SubstanceSystem& system = *SubstanceSystem::Create();
    ProceduralMaterial& material = MakeDecal(source.GetInstanceID());
    // Step until the generation request is handed over, then stop at once: the generation
    // thread is then asking for the texture input, or about to.
    for (int step = 0; step < 100000 && system.IsBusy(); ++step)
    {
        // Sampled before the step, so that a drop from queued to none within this one step marks
        // the handover. A zero seen before the link is done does not count.
        const bool generationQueued = system.CountQueued(6) > 0;
        system.Update(true);
        if (generationQueued && system.CountQueued(6) == 0)
            break;
        std::this_thread::yield();
    }
    EXPECT_EQ(0, system.CountQueued(6));
    (void)material;
    // Texture inputs are decoded on the main thread, which is now busy here. The destruction
    // therefore has to release a generation thread that waits for pixels, or joining it would
    // hang.
    SubstanceSystem::Destroy();
    EXPECT_EQ(nullptr, SubstanceSystem::Get());
}

TEST_F(SubstanceSystemTests, TheEnginesMaterialCopiesOfAProceduralMaterialAreProceduralClones)
{
    InitializeSubstanceModule();
    SubstanceSystem& system = *SubstanceSystem::Create();
    ProceduralMaterial& source = MakeMaterial(kLoadingGenerateAtLoad);
    system.WaitUntilIdle();
    // Goes through the engine's general Material function, and the cast below shows which type it
    // really made.
    Material* copy = Material::CreateMaterialFromMaterial(source, 0);
    ProceduralMaterial* clone = dynamic_cast<ProceduralMaterial*>(copy);
    ASSERT_NE(nullptr, clone);
    // A plain copy keeps the source's name, while the renderer instance made further down gets the
    // suffix.
    EXPECT_EQ(std::string("Wall"), clone->GetName());
    EXPECT_NE(0u, clone->GetData().flags & kMaterialPendingClone);
    EXPECT_EQ(source.GetTextures()[0].GetInstanceID(), clone->GetTextures()[0].GetInstanceID());

    GameObject& holder = MakeObject("holder");
    Material* instance = Material::InstantiateForRenderer(&source, holder, true);
    ASSERT_NE(nullptr, dynamic_cast<ProceduralMaterial*>(instance));
    EXPECT_EQ(std::string("Wall (Instance)"), instance->GetName());
    EXPECT_EQ(holder.GetInstanceID(), instance->GetOwner());
    // The instance already belongs to this holder, so asking again returns the same object and not
    // a copy of the copy.
    EXPECT_EQ(instance, Material::InstantiateForRenderer(instance, holder, true));

    // Without the module an ordinary copy is made.
    CleanupSubstanceModule();
    Material* plain = Material::CreateMaterialFromMaterial(source, 0);
    EXPECT_EQ(nullptr, dynamic_cast<ProceduralMaterial*>(plain));
}

// A mip limit change and a reload of every texture both leave the procedural textures to their
// materials, which regenerate them.
class SubstanceTextureReloadTests : public SubstanceSystemTests, public ::testing::WithParamInterface<bool>
{
};

TEST_P(SubstanceTextureReloadTests, RegeneratesTheGeneratedTextures)
{
    InitializeSubstanceModule();
    SubstanceSystem& system = *SubstanceSystem::Create();
    ProceduralMaterial& material = MakeMaterial(kLoadingGenerateAtLoad);
    system.WaitUntilIdle();
    // Taken as a baseline, so the check at the end counts just the work caused by the reload.
    const uint32_t computed = ComputedOutputs(material);
    ASSERT_EQ(kTextureStateGenerated, TextureOf(material, 0).GetRecord().state);
    // True reloads every texture; false changes the mip limit and puts it back.
    if (GetParam())
        Texture::ReloadAllTextures(true, true, false);
    else
    {
        // The limit is global, so it is restored before the test ends. The total checked below
        // also requires that this round trip regenerates once, not once per call.
        const int limit = Texture::GetMasterTextureLimit();
        Texture::SetMasterTextureLimit(limit + 1, true);
        Texture::SetMasterTextureLimit(limit, false);
    }
    // The rebuild waited for the regeneration: both outputs computed again and uploaded.
    EXPECT_NE(0u, material.GetData().flags & kMaterialRebuilt);
    // Two more than before, one for each output. There is no WaitUntilIdle in between, so the
    // reload calls themselves must have finished the work.
    EXPECT_EQ(computed + 2, ComputedOutputs(material));
    EXPECT_EQ(kTextureStateGenerated, TextureOf(material, 0).GetRecord().state);
    EXPECT_EQ(kTextureStateGenerated, TextureOf(material, 1).GetRecord().state);
    EXPECT_EQ(0, material.GetPendingGenerations());
    CleanupSubstanceModule();
}

// Bool() supplies false and true, so the test runs once for the mip limit and once for the full
// reload.
INSTANTIATE_TEST_SUITE_P(MipLimitOrReloadAll, SubstanceTextureReloadTests, ::testing::Bool());
}

namespace
{
TEST_F(SubstanceSystemTests, AGeneratedTextureExtractsIntoImagesOfItsOwnFormatAndOthers)
{
    ScopedLogCapture logs;
    SubstanceSystem& system = *SubstanceSystem::Create();
    ProceduralMaterial& material = MakeMaterial(kLoadingGenerateAtLoad);
    system.WaitUntilIdle();
    ProceduralTexture& colour = TextureOf(material, 0);
    // 4 x 4 texels take 64 bytes at four bytes each and 48 at three.
    std::vector<uint8_t> rgba(64, 0), rgb(48, 0);
    EXPECT_TRUE(colour.ExtractImage(ImageReference(4, 4, 16, kTexFormatRGBA32, rgba.data()), 0));
    EXPECT_EQ((std::vector<uint8_t> {255, 0, 0, 255}), std::vector<uint8_t>(rgba.begin(), rgba.begin() + 4));
    // Rows are 12 bytes here, 4 texels of 3 bytes. Alpha is dropped in the conversion, so six
    // bytes show two red texels.
    EXPECT_TRUE(colour.ExtractImage(ImageReference(4, 4, 12, kTexFormatRGB24, rgb.data()), 0));
    EXPECT_EQ((std::vector<uint8_t> {255, 0, 0, 255, 0, 0}), std::vector<uint8_t>(rgb.begin(), rgb.begin() + 6));
    // An image without a buffer is turned down quietly: the call returns false and the error log
    // stays empty.
    EXPECT_FALSE(colour.ExtractImage(ImageReference(4, 4, 16, kTexFormatRGBA32, nullptr), 0));
    EXPECT_TRUE(logs.Errors().empty());

    // A material that is not readable keeps no pixels to extract.
    ProceduralMaterial& hidden = MakeMaterial(kLoadingGenerateAtLoad, "Hidden", 8, false);
    system.WaitUntilIdle();
    // The same request into a valid buffer fails here for want of source pixels, and unlike the
    // null buffer this one is logged as an error.
    EXPECT_FALSE(TextureOf(hidden, 0).ExtractImage(ImageReference(4, 4, 16, kTexFormatRGBA32, rgba.data()), 0));
    const std::vector<std::string> errors = logs.Errors();
    EXPECT_NE(errors.end(), std::find(errors.begin(), errors.end(), "Texture data not accessible."));
}
}
