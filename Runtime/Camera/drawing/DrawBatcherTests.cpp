/*
 * Checks which nodes a DrawBatcher merges into one draw, in what order the draws come out, and
 * what state it leaves behind. The test nodes carry callbacks that append a short text to the
 * global g_Calls, and the tests compare that list with the expected one. The usual path is Begin
 * with the queue, ApplyPass, Add for the nodes, then Flush, which submits the batch still open.
 * The last test needs neither queue nor device: it calls GetInstancingBatchBreakCause on a batch
 * state filled in by hand.
 */
#include "Runtime/Camera/drawing/DrawBatcher.h"

#include "Runtime/Camera/drawing/LODFadeParameters.h"
#include "Runtime/Camera/probes/LightProbeSampling.h"
#include "Runtime/Camera/probes/ProbeShaderParameters.h"
#include "Runtime/Camera/RenderLoopTesting.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// What the node callbacks were asked to draw: "s3" a single draw of node 3, "c3" a custom-data
// single draw, "m0,1,2" (or "A0,1,2" from the other multi-draw callback) one batch.
std::vector<std::string> g_Calls;

int RecordSingle(GfxDevice&, const RenderNodeQueue&, int nodeIndex, uint32_t, int)
{
    g_Calls.push_back("s" + std::to_string(nodeIndex));
    return 1;
}

int RecordCustom(GfxDevice&, const RenderNodeQueue&, int nodeIndex, uint32_t, int)
{
    g_Calls.push_back("c" + std::to_string(nodeIndex));
    return 1;
}

// Puts a comma before every index but the first, so nodes 0, 1 and 2 with prefix 'm' give
// "m0,1,2". The indices are the nodes' places in the queue, in the order the batch holds them.
std::string BatchText(char prefix, const RenderNodeBatch& batch)
{
    std::string text(1, prefix);
    for (int i = 0; i < batch.count; ++i)
        text += (i != 0 ? "," : "") + std::to_string(batch.items[i].nodeIndex);
    return text;
}

int RecordMulti(GfxDevice&, const RenderNodeQueue&, const RenderNodeBatch& batch, uint32_t)
{
    g_Calls.push_back(BatchText('m', batch));
    return 1;
}

// The built-in value a batch is drawn with, read when the batch is submitted.
std::function<float(GfxDevice&)> g_DrawnValue;

int RecordMultiWithValue(GfxDevice& device, const RenderNodeQueue&, const RenderNodeBatch& batch, uint32_t)
{
    g_Calls.push_back(BatchText('m', batch) + "@" + std::to_string(g_DrawnValue(device)));
    return 1;
}

int RecordOtherMulti(GfxDevice&, const RenderNodeQueue&, const RenderNodeBatch& batch, uint32_t)
{
    g_Calls.push_back(BatchText('A', batch));
    return 1;
}

// Holds the queue and the pass state that the tests hand to their own batchers. A batcher is made
// inside each test, so no batch is carried from one test to the next.
class DrawBatcherTests : public RenderLoopTests
{
protected:
    void SetUp() override
    {
        RenderLoopTests::SetUp();
        // The list is a global and outlives the fixture object, so texts from an earlier test in
        // the same process would otherwise show up here.
        g_Calls.clear();
    }

    // Appends a node that differs from the default ones only in what the caller passes. Use the
    // returned reference before adding another node, as growing the queue may move the nodes.
    RenderNode& AddNode(RenderNodeMultiDraw multi = RecordMulti, bool batchable = true, float lodFade = 0.0f)
    {
        queue.nodes.push_back(RenderNode());
        RenderNode& node = queue.nodes.back();
        node.draw.single = RecordSingle;
        node.draw.multi = multi;
        // Without this flag the node cannot join a batch and is expected to go through its single
        // callback, even though it has a multi callback too.
        node.draw.batchWords[0] = batchable ? uint32_t(kRenderNodeBatchable) : 0u;
        node.lodFade = lodFade;
        return node;
    }

    // Adds the nodes in queue order, which the expected texts rely on, and flushes at the end
    // because the last batch has no following node to push it out.
    void AddAll(DrawBatcher& batcher)
    {
        for (int i = 0; i < int(queue.nodes.size()); ++i)
            batcher.Add({i, 0});
        batcher.Flush();
    }

    RenderNodeQueue queue;
    ShaderGlobalState passState;
    // Refers into passState, so a keyword that ApplyPass changes there is seen here at once. It
    // must stay declared after passState, since members are initialized in declaration order.
    ShaderKeywordSet& keywords = passState.keywords;
};

TEST_F(DrawBatcherTests, NodesWithEqualKeysGoAsOneBatchUntilTheKeyChanges)
{
    Material& material = MakeMaterial(MakeShader("Plain", {nullptr}));
    for (int i = 0; i < 3; ++i)
        AddNode();
    // Differs from the three before it only in its multi callback, so the callback alone must be
    // enough to end the batch.
    AddNode(RecordOtherMulti);
    DrawBatcher batcher;
    batcher.Begin(loopDevice, queue, true, false);
    batcher.ApplyPass(passState, material, 0, 0, 0, false, nullptr);
    AddAll(batcher);
    // The fourth node, alone in its batch, draws through its single callback.
    EXPECT_EQ((std::vector<std::string> {"m0,1,2", "s3"}), g_Calls);
    // Two submissions, the batch of three and the single node, each answered 1 by its callback.
    EXPECT_EQ(2, batcher.GetDrawCount());
}

// Renderers' own sheets of equal values (each renderer has its own sheet) draw alike and batch;
// a sheet of other values starts a new batch.
TEST_F(DrawBatcherTests, OwnSheetsOfEqualValuesShareABatchAndOthersDoNot)
{
    Material& material = MakeMaterial(MakeShader("Plain", {nullptr}));
    const int name = ShaderLab::GetPropertyID("_BatchTint");
    // Four separate objects, so nodes can only be found alike by what their sheets hold, not by
    // the sheets' addresses.
    ShaderPropertySheet sheets[4] = {ShaderPropertySheet(kMemTempAlloc), ShaderPropertySheet(kMemTempAlloc), ShaderPropertySheet(kMemTempAlloc),
        ShaderPropertySheet(kMemTempAlloc)};
    const float values[4][4] = {{1, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {0, 1, 0, 1}};
    for (int i = 0; i < 4; ++i)
    {
        sheets[i].SetFloats(name, values[i], 4);
        // The hash is computed after the values are set, so that it covers them; the asserts below
        // read it.
        sheets[i].ComputeHash();
        AddNode().properties = &sheets[i];
    }
    // These two asserts secure the premise: sheets 0 and 1 must hash alike and 1 and 2
    // differently, or the batches below would prove nothing about equal values.
    ASSERT_EQ(sheets[0].GetHash(), sheets[1].GetHash());
    ASSERT_NE(sheets[1].GetHash(), sheets[2].GetHash());
    DrawBatcher batcher;
    batcher.Begin(loopDevice, queue, true, false);
    batcher.ApplyPass(passState, material, 0, 0, 0, false, nullptr);
    AddAll(batcher);
    EXPECT_EQ((std::vector<std::string> {"m0,1", "m2,3"}), g_Calls);
}

TEST_F(DrawBatcherTests, ANodeThatCannotJoinABatchIsDrawnAloneAfterTheQueuedOnes)
{
    Material& material = MakeMaterial(MakeShader("Plain", {nullptr}));
    AddNode();
    AddNode();
    // Splits four otherwise equal nodes. Nodes 0 and 1 must go out before it to keep the queue
    // order, and nodes 3 and 4 then open a batch of their own instead of joining the first.
    AddNode(RecordMulti, false);
    AddNode();
    AddNode();
    DrawBatcher batcher;
    batcher.Begin(loopDevice, queue, true, false);
    batcher.ApplyPass(passState, material, 0, 0, 0, false, nullptr);
    AddAll(batcher);
    EXPECT_EQ((std::vector<std::string> {"m0,1", "s2", "m3,4"}), g_Calls);
}

TEST_F(DrawBatcherTests, TheShadersBatchingTagDecidesWhoJoins)
{
    struct Case
    {
        const char* name;
        const char* tag;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"allowed", nullptr, {"m0,1,2,3,4"}},
        {"never", "True", {"s0", "s1", "s2", "s3", "s4"}},
        // Only the fading node is drawn alone.
        {"not while fading", "LodFading", {"m0,1", "s2", "m3,4"}},
    };
    for (const Case& c : cases)
    {
        std::vector<std::pair<const char*, const char*>> tags;
        if (c.tag != nullptr)
            tags.emplace_back("DisableBatching", c.tag);
        Material& material = MakeMaterial(MakeShader(c.name, {nullptr}, tags));
        // The expected texts name queue indices, so every case has to start again from node 0.
        queue.nodes.clear();
        // Node 2 fades at 0.5 in all three cases. The untagged shader still expects one batch of
        // five, which shows that the fade splits a batch only together with the LodFading tag.
        for (int i = 0; i < 5; ++i)
            AddNode(RecordMulti, true, i == 2 ? 0.5f : 0.0f);
        // SetUp runs once per test, not once per case, so the list is emptied here as well.
        g_Calls.clear();
        DrawBatcher batcher;
        batcher.Begin(loopDevice, queue, true, false);
        batcher.ApplyPass(passState, material, 0, 0, 0, false, nullptr);
        AddAll(batcher);
        EXPECT_EQ(c.expected, g_Calls) << c.name;
    }
}

TEST_F(DrawBatcherTests, APassThatCannotDrawDrawsNothingAndDropsThePerDrawValues)
{
    Material& material = MakeMaterial(MakeShader("Plain", {nullptr}));
    AddNode();
    DrawBatcher batcher;
    batcher.Begin(loopDevice, queue, true, false);
    // Pass 3 does not exist.
    batcher.ApplyPass(passState, material, 0, 3, 0, false, nullptr);
    const float value[4] = {1, 2, 3, 4};
    // Set after the pass has failed to apply. The sheet must be empty again after the flush
    // although nothing was drawn, or this value would carry over into a later draw.
    batcher.GetPerDrawSheet().SetFloats(ShaderLab::GetPropertyID("_Tint"), value, 4);
    batcher.Add({0, 0});
    batcher.Flush();
    EXPECT_TRUE(g_Calls.empty());
    EXPECT_TRUE(batcher.GetPerDrawSheet().IsEmpty());
}

TEST_F(DrawBatcherTests, DrawSingleInCustomModeUsesTheCustomCallbackOnlyWhereThereIsOne)
{
    Material& material = MakeMaterial(MakeShader("Plain", {nullptr}));
    AddNode();
    // Node 1 gets a custom callback beside its single one; node 0 keeps only the single one, so
    // both outcomes of custom mode can be seen.
    AddNode().draw.customSingle = RecordCustom;
    DrawBatcher batcher;
    batcher.Begin(loopDevice, queue, true, false);
    batcher.ApplyPass(passState, material, 0, 0, 0, false, nullptr);
    batcher.Add({0, 0});
    // The last argument turns custom mode on. Node 0 has no custom callback and falls back to
    // "s0", node 1 gives "c1", and node 1 with mode 0 gives "s1". The closing "s0" is the node
    // queued by Add.
    batcher.DrawSingle(passState, material, 0, 0, nullptr, {0, 0}, 1);
    batcher.DrawSingle(passState, material, 0, 0, nullptr, {1, 0}, 1);
    batcher.DrawSingle(passState, material, 0, 0, nullptr, {1, 0}, 0);
    // The queued node stays queued until the flush.
    batcher.Flush();
    EXPECT_EQ((std::vector<std::string> {"s0", "c1", "s1", "s0"}), g_Calls);
}

TEST_F(DrawBatcherTests, AnInstancingRequestDoesNotTurnTheKeywordOnWithoutInstancing)
{
    Material& material = MakeMaterial(MakeShader("Plain", {nullptr}));
    DrawBatcher batcher;
    batcher.Begin(loopDevice, queue, true, true);
    // Turned on beforehand, so finding it off after ApplyPass shows that the call cleared it and
    // not merely that it was never set.
    keywords.Enable(27);
    batcher.ApplyPass(passState, material, 0, 0, kDrawBatcherInstancing, false, nullptr);
    EXPECT_FALSE(keywords.IsEnabled(kKeywordInstancingOn));
    EXPECT_FALSE(keywords.IsEnabled(27));
    EXPECT_FALSE(batcher.IsInstancing());
    // Nodes asking for instances still fit the pass that asked; plain ones do too.
    EXPECT_TRUE(batcher.IsInstancingCompatible(kDrawBatcherInstancing));
    EXPECT_TRUE(batcher.IsInstancingCompatible(0));
    // The same batcher takes a second request. This one does turn keyword 27 on, and from then on
    // a plain instancing request no longer fits the applied pass.
    batcher.ApplyPass(passState, material, 0, 0, kDrawBatcherProceduralInstancing, false, nullptr);
    EXPECT_TRUE(keywords.IsEnabled(27));
    EXPECT_FALSE(batcher.IsInstancingCompatible(kDrawBatcherInstancing));
}

TEST_F(DrawBatcherTests, TheMirroredSignIsTheWorldTransformParametersW)
{
    int index = -1;
    ASSERT_TRUE(FindBuiltinVectorParam("zizav_WorldTransformParams", &index));
    BuiltinShaderParamValues& values = loopDevice.GetBuiltinParamValues();
    // The w starts at 0, which is neither sign, so both writes below are visible. The other
    // components get distinct values to show that they are left alone.
    values.vectors[index] = {2, 3, 4, 0};
    // Cleared so that the check for 1 below can only pass if the sign change marks the values as
    // changed.
    values.dirty = 0;
    DrawBatcher::SetMirroredSign(loopDevice, true);
    EXPECT_EQ(-1.0f, values.vectors[index].w);
    EXPECT_EQ(2.0f, values.vectors[index].x);
    EXPECT_EQ(4.0f, values.vectors[index].z);
    EXPECT_EQ(1, values.dirty);
    DrawBatcher::SetMirroredSign(loopDevice, false);
    EXPECT_EQ(1.0f, values.vectors[index].w);
    EXPECT_EQ(3.0f, values.vectors[index].y);
}

// Each per-object setter writes through the batcher: a changed value submits the batch queued
// with the old one first; the same value again keeps the batch open.
TEST_F(DrawBatcherTests, APerObjectValueChangeSubmitsTheOpenBatchAndAnUnchangedOneDoesNot)
{
    // One per-object value: the built-in vector it lands in, the component to read back (3 reads
    // w, the others here read x), a reset that ties the state to a batcher, and a setter that then
    // writes through that state.
    struct Case
    {
        const char* name;
        int builtin;
        int component;
        std::function<void(DrawBatcher&)> reset;
        std::function<void(float)> set;
    };
    // The lambdas in the cases capture these states by reference, so they must outlive the table.
    SHState sh;
    ProbeOcclusionState occlusion;
    LODFadeState lodFade;
    ReflectionProbeState reflection;
    const ReflectionProbeRecord defaults = MakeDefaultReflectionProbeRecord(TextureID(), Vector4f(1, 1, 0, 0));
    const Case cases[] = {
        {"spherical harmonics", kBuiltinVecSHAr, 3, [&](DrawBatcher& b) { ResetSHState(sh, b, keywords, 0); },
            [&](float v) {
                SphericalHarmonicsL2 coefficients;
                coefficients.Clear();
                // Only the first coefficient is set, and the case expects to read it back
                // unchanged in the w of its vector.
                coefficients.sh[0] = v;
                SetObjectSH(sh, &coefficients, nullptr, ObjectProbeSource(), kProbeModeCustomSH);
            }},
        {"probe occlusion", kBuiltinVecProbesOcclusion, 0, [&](DrawBatcher& b) { ResetProbeOcclusionState(occlusion, b); },
            [&](float v) { SetProbeOcclusion(occlusion, Vector4f(v, v, v, v)); }},
        {"LOD fade", kBuiltinVecLODFade, 0, [&](DrawBatcher& b) { ResetLODFadeState(lodFade, b); }, [&](float v) { SetLODFade(lodFade, v); }},
        {"reflection probes", kBuiltinVecSpecCube0HDR, 0, [&](DrawBatcher& b) { ResetReflectionProbeState(reflection, b, 0, defaults); },
            [&](float v) {
                // Starts from the same defaults the state was reset with, so the one changed
                // number is the only thing that can count as a change.
                ReflectionProbeRecord record = defaults;
                record.probes[0].hdr[0] = v;
                UpdateReflectionProbes(reflection, record);
            }},
    };
    Material& material = MakeMaterial(MakeShader("Plain", {nullptr}));
    for (int i = 0; i < 4; ++i)
        AddNode(RecordMultiWithValue);
    for (const Case& c : cases)
    {
        // Captures the current case by reference and is replaced on the next round, so it is
        // called only while that case is in use.
        g_DrawnValue = [&c](GfxDevice& device) {
            const BuiltinShaderParamValues::Vector& v = device.GetBuiltinParamValues().vectors[c.builtin];
            return c.component == 3 ? v.w : v.x;
        };
        for (const bool changes : {true, false})
        {
            g_Calls.clear();
            DrawBatcher batcher;
            batcher.Begin(loopDevice, queue, true, false);
            // Each run has a new batcher, so the state must be tied to it again; otherwise the
            // setter would write to the batcher of the run before, which is gone.
            c.reset(batcher);
            batcher.ApplyPass(passState, material, 0, 0, 0, false, nullptr);
            for (int node = 0; node < 4; ++node)
            {
                // With changes, nodes 0 and 1 get 0.5 and nodes 2 and 3 get 0.25. Setting 0.25 for
                // node 2 must submit the open batch before the value is written, or nodes 0 and 1
                // would be recorded with 0.25. Without changes all four get 0.5 and stay together.
                c.set(node < 2 || !changes ? 0.5f : 0.25f);
                batcher.Add({node, 0});
                // The values went to the device with the draw.
                EXPECT_TRUE(batcher.GetPerDrawSheet().IsEmpty()) << c.name;
            }
            batcher.Flush();
            const std::vector<std::string> expected = changes ? std::vector<std::string> {"m0,1@0.500000", "m2,3@0.250000"}
                                                              : std::vector<std::string> {"m0,1,2,3@0.500000"};
            EXPECT_EQ(expected, g_Calls) << c.name << (changes ? " changing" : " unchanged");
        }
    }
    // The global would otherwise keep a reference to a case that ends with this test.
    g_DrawnValue = nullptr;
}
}

namespace
{
// A result of 0 means the draw joins; other numbers name the cause of the break. The call also
// updates the batch's last block and its fits flag, so each check depends on those before it.
TEST(InstancingBatchBreak, ADrawJoinsUnlessItsModeShaderOrBlockBreaksTheBatch)
{
    InstancingProps layout;
    layout.Reset();
    ShaderPropertySheet fitting(kMemTempAlloc), otherFitting(kMemTempAlloc), textured(kMemTempAlloc);
    fitting.SetFloat(ShaderLab::GetPropertyID("_InstanceTint"), 1.0f);
    otherFitting.SetFloat(ShaderLab::GetPropertyID("_InstanceTint"), 2.0f);
    textured.SetTextureProperty(ShaderLab::GetPropertyID("_MainTex"), TextureID(7), kTexDim2D);
    // Only the addresses matter: two different variables serve as two different material states.
    int state = 0, other = 0;

    // The batching mode counts (bit 0) and is 2 (bits 2-3): a draw of mode 1 breaks, mode 2 goes on.
    InstancedBatchState batch;
    // 1 | (2 << 2) is 9, that is bit 0 plus mode 2 in bits 2 and 3. The draws below carry their
    // mode one bit up instead, so mode 2 is passed as 2u << 1, which is 4.
    batch.flags = uint8_t(1 | (2 << 2) | kInstancedBatchBlockFits);
    batch.materialState = &state;
    batch.instancingSlot = -1;
    batch.layout = &layout;
    EXPECT_EQ(1, GetInstancingBatchBreakCause(batch, {&state, nullptr}, 1u << 1));
    EXPECT_EQ(0, GetInstancingBatchBreakCause(batch, {&state, nullptr}, 2u << 1));
    // Another material state needs an instancing slot.
    EXPECT_EQ(12, GetInstancingBatchBreakCause(batch, {&other, nullptr}, 2u << 1));

    // With a slot, a draw of another material state no longer breaks the batch, so the steps can
    // use that state throughout and test only the blocks.
    batch.instancingSlot = 0;
    // The rows form one sequence over the same batch and cannot be reordered: the first fitting
    // block after a textured one gives 13 only because the row before it left the flag cleared.
    const struct
    {
        const ShaderPropertySheet* block;
        int cause;
        bool fitsAfter;
    } steps[] = {
        // A new block that fits, after one that fitted: joins; the same again joins.
        {&fitting, 0, true},
        {&fitting, 0, true},
        {&otherFitting, 0, true},
        // A block with a texture does not fit the layout, nor does it again.
        {&textured, 13, false},
        {&textured, 13, false},
        // A fitting block right after one that did not: still a break, then it joins.
        {&fitting, 13, true},
        {&fitting, 0, true},
        // No block fits any layout.
        {nullptr, 0, true},
    };
    for (const auto& step : steps)
    {
        EXPECT_EQ(step.cause, GetInstancingBatchBreakCause(batch, {&other, step.block}, 2u << 1)) << &step - steps;
        EXPECT_EQ(step.fitsAfter, (batch.flags & kInstancedBatchBlockFits) != 0) << &step - steps;
        // The block is remembered even when the draw broke the batch, and a null block is
        // remembered too.
        EXPECT_EQ(step.block, batch.lastBlock);
    }
}
}
