/*
 * Checks blend tree evaluation against weights worked out by hand. Each test describes nodes, and
 * Build turns them into a controller constant, a value array and scratch buffers; Set then changes
 * parameters and Evaluate runs the tree and spreads the packed leaves back into one weight per
 * ordinal. Build must come before the other two, since they use the pointers it stores. A test may
 * call Build repeatedly, which replaces those pointers.
 */
#include "Runtime/Animation/controller/BlendTree.h"
#include "Runtime/Animation/controller/ControllerConstantBuilder.h"
#include "Runtime/Animation/controller/StateMachineRuntime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using namespace vuzuriz;
using namespace vuzuriz::animation;

// One state whose single motion is the given tree, over the float parameters "X" and "Y" (and
// "A", "B" for direct blends); leaves play clips 0, 1, ... in node order.
class BlendTreeTests : public ::testing::Test
{
protected:
    BlendTreeTests()
        : m_Allocator(kMemAnimation, 4096) {}

    // The tree is taken from motion set 0 of the first state, and the scratch is sized to exactly
    // this tree. The parameter list is fixed, so tests can drive only these five names.
    void Build(std::vector<BlendNodeDesc> nodes)
    {
        ControllerDesc desc;
        desc.parameters = {{"X"}, {"Y"}, {"A"}, {"B"}, {"C"}};
        StateMachineDesc machine;
        machine.name = "Base";
        StateDesc state;
        state.name = "Blend";
        state.motions.push_back(nodes);
        machine.states.push_back(state);
        desc.stateMachines.push_back(machine);
        desc.layers.push_back(LayerDesc {});
        m_Constant = BuildControllerConstant(desc, m_Allocator);
        m_Values = CreateValueArray(m_Constant->m_Values.Get(), m_Allocator);
        m_Tree = m_Constant->m_StateMachineArray[0]->m_StateConstantArray[0]->GetBlendTree(0);
        CreateBlendTreeScratch(m_Tree->m_NodeCount, m_Allocator, m_Output, m_Workspace);
    }

    // The name must be one that Build declares, because the index is used without a test for
    // absence. Two lookups are needed: the table entry found by ID holds the position in the float
    // array.
    void Set(const char* name, float value)
    {
        const int32_t index = FindValueIndex(m_Constant->m_Values.Get(), ValueNameID(name));
        m_Values->m_FloatValues[m_Constant->m_Values->m_ValueArray[uint32_t(index)].m_Index] = value;
    }

    // The weight of every leaf, by leaf ordinal.
    std::vector<float> Evaluate(size_t leafCount, std::vector<float> clipLengths = {})
    {
        // Clips without a given length last 1 second, so tests that look at weights alone can
        // leave the lengths out.
        clipLengths.resize(leafCount, 1.0f);
        EvaluateBlendTree(*m_Tree, ParameterSource {m_Constant->m_Values.Get(), m_Values}, m_Output, m_Workspace, ClipLengths {clipLengths.data(), uint32_t(clipLengths.size())});
        std::vector<float> weights(leafCount, 0.0f);
        // Output leaves are packed, so position i is not the ordinal; leafIndex is. Ordinals that
        // do not appear had no weight and stay 0. The capacity test is needed because a full list
        // has no end mark.
        for (uint32_t i = 0; i < m_Output.capacity && m_Output.leaves[i].clipID != -1; ++i)
            weights[size_t(m_Output.leaves[i].leafIndex)] = m_Output.leaves[i].weight;
        return weights;
    }

    // Leaf i becomes node i + 1 and plays clip i, which makes clip, ordinal and position in the
    // expected weights the same number. Children follow the root, as the single pass of
    // EvaluateBlendTree requires.
    static std::vector<BlendNodeDesc> WithLeaves(BlendNodeDesc root, size_t count)
    {
        std::vector<BlendNodeDesc> nodes {root};
        for (size_t i = 0; i < count; ++i)
        {
            nodes[0].children.push_back(uint32_t(i + 1));
            BlendNodeDesc leaf;
            leaf.clip = uint32_t(i);
            nodes.push_back(leaf);
        }
        return nodes;
    }

    static void ExpectWeights(const std::vector<float>& expected, const std::vector<float>& actual, const char* what)
    {
        // A size mismatch leaves this helper at once, before the loop could read past the shorter
        // vector; the calling test carries on.
        ASSERT_EQ(expected.size(), actual.size()) << what;
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(expected[i], actual[i], 1e-5f) << what << ", leaf " << i;
    }

    // The constant, values and scratch buffers are all created with this allocator, and the
    // fixture does not free them one by one.
    memory::ChainedAllocator m_Allocator;
    ControllerConstant* m_Constant = nullptr;
    ValueArray* m_Values = nullptr;
    const BlendTreeConstant* m_Tree = nullptr;
    BlendTreeOutput m_Output;
    BlendTreeWorkspace m_Workspace;
};

// Covers a point between thresholds, the last threshold itself and inputs past both ends. -3 is
// clamped to 0 and 7 to 2, so the end child plays in full; 0.25 gives child 0 (0.25 - 1) / (0 - 1)
// = 0.75.
TEST_F(BlendTreeTests, OneDimensionalWeightsInterpolateBetweenNeighbouringThresholds)
{
    BlendNodeDesc root;
    root.type = kBlend1D;
    root.parameter = "X";
    root.thresholds = {0, 1, 2};
    Build(WithLeaves(root, 3));
    const struct
    {
        float x;
        std::vector<float> weights;
    } cases[] = {
        {1.5f, {0, 0.5f, 0.5f}},
        {-3.0f, {1, 0, 0}},
        {0.25f, {0.75f, 0.25f, 0}},
        {2.0f, {0, 0, 1}},
        {7.0f, {0, 0, 1}},
    };
    for (const auto& c : cases)
    {
        Set("X", c.x);
        ExpectWeights(c.weights, Evaluate(3), ("x = " + std::to_string(c.x)).c_str());
    }
}

// Both thresholds equal x. Child 0 meets a zero difference to its neighbour and takes 1, and child
// 1 takes 1 as the last child, so the weights sum to 2: one-dimensional weights are not normalized
// afterwards.
TEST_F(BlendTreeTests, OneDimensionalEqualThresholdsGiveWholeWeightInsteadOfDividingByZero)
{
    BlendNodeDesc root;
    root.parameter = "X";
    root.thresholds = {1, 1};
    Build(WithLeaves(root, 2));
    Set("X", 1);
    const std::vector<float> weights = Evaluate(2);
    EXPECT_EQ(1.0f, weights[0]);
    EXPECT_EQ(1.0f, weights[1]);
}

// In the last case the input (2, 0) is in line with child 0, and (0, -1) is the closest child on
// the other side. The solution is 2 and 0 with a centre share of -1, which rescales to 1 and 0.
TEST_F(BlendTreeTests, SimpleDirectionalWeightsMatchHandComputedValues)
{
    const struct
    {
        std::vector<Vector2f> positions;
        float x, y;
        std::vector<float> weights;
    } cases[] = {
        // Between two axes, the centre gets nothing.
        {{{0, 0}, {0, 1}, {1, 0}, {0, -1}, {-1, 0}}, 0.5f, 0.5f, {0, 0.5f, 0.5f, 0, 0}},
        // Halfway out on one axis: half the centre, half the axis.
        {{{0, 0}, {0, 1}, {1, 0}, {0, -1}, {-1, 0}}, 0.5f, 0, {0.5f, 0, 0.5f, 0, 0}},
        // At the origin without a centre child: shared evenly.
        {{{0, 1}, {1, 0}, {0, -1}}, 0, 0, {1 / 3.0f, 1 / 3.0f, 1 / 3.0f}},
        // Past the outer ring the negative centre weight is renormalized away.
        {{{1, 0}, {0, 1}, {0, -1}}, 2, 0, {1, 0, 0}},
    };
    // Positions are baked into the constant, so each case needs its own Build.
    for (const auto& c : cases)
    {
        BlendNodeDesc root;
        root.type = kBlendSimpleDirectional2D;
        root.parameter = "X";
        root.parameterY = "Y";
        root.positions = c.positions;
        Build(WithLeaves(root, c.positions.size()));
        Set("X", c.x);
        Set("Y", c.y);
        ExpectWeights(c.weights, Evaluate(c.positions.size()), ("simple directional at " + std::to_string(c.x) + ", " + std::to_string(c.y)).c_str());
    }
}

// At 45 degrees the first two directions score alike and normalize to 0.5 each, while the two
// opposite ones are cut to 0 by a neighbour. Inputs placed exactly on a child must give that child
// everything.
TEST_F(BlendTreeTests, FreeformBlendsMatchHandComputedGradientBands)
{
    const struct
    {
        uint32_t type;
        std::vector<Vector2f> positions;
        float x, y;
        std::vector<float> weights;
    } cases[] = {
        // Cartesian bands: halfway between (0,0) and (1,0), nothing to (0,1).
        {kBlendFreeformCartesian2D, {{0, 0}, {1, 0}, {0, 1}}, 0.5f, 0, {0.5f, 0.5f, 0}},
        {kBlendFreeformCartesian2D, {{0, 0}, {1, 0}, {0, 1}}, 0, 1, {0, 0, 1}},
        // Directional bands: 45 degrees between the first two of four unit directions.
        {kBlendFreeformDirectional2D, {{1, 0}, {0, 1}, {-1, 0}, {0, -1}}, 0.70710678f, 0.70710678f, {0.5f, 0.5f, 0, 0}},
        {kBlendFreeformDirectional2D, {{1, 0}, {0, 1}, {-1, 0}, {0, -1}}, 0, -1, {0, 0, 0, 1}},
    };
    for (const auto& c : cases)
    {
        BlendNodeDesc root;
        root.type = c.type;
        root.parameter = "X";
        root.parameterY = "Y";
        root.positions = c.positions;
        Build(WithLeaves(root, c.positions.size()));
        Set("X", c.x);
        Set("Y", c.y);
        ExpectWeights(c.weights, Evaluate(c.positions.size()), ("freeform type " + std::to_string(c.type) + " at " + std::to_string(c.x) + ", " + std::to_string(c.y)).c_str());
    }
}

// Calls the three planar functions directly, then expects ComputeBlendWeights to give the same
// numbers for the matching type.
TEST_F(BlendTreeTests, BlendWeightsDispatchOnTheNodesBlendTypeAndLeaveOtherTypesUntouched)
{
    const std::vector<Vector2f> ring {{0, 0}, {0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    const float x = 0.3f, y = 0.6f;
    BlendNodeDesc root;
    root.type = kBlendFreeformCartesian2D;
    root.positions = ring;
    Build(WithLeaves(root, ring.size()));
    // This reference points into the first build. It is used before the loop below builds again
    // and replaces m_Tree and m_Workspace.
    const Blend2dDataConstant& plane = *m_Tree->m_NodeArray[0]->m_Blend2dData;
    // The blend type constants index this table, so the planar types must be below 4. The -1
    // filler is a weight that none of the functions produce.
    std::vector<std::vector<float>> direct(4, std::vector<float>(ring.size(), -1.0f));
    SimpleDirectionalWeights(plane, direct[kBlendSimpleDirectional2D].data(), x, y);
    FreeformDirectionalWeights(plane, direct[kBlendFreeformDirectional2D].data(), m_Workspace.pairs, x, y);
    FreeformCartesianWeights(plane, direct[kBlendFreeformCartesian2D].data(), m_Workspace.pairs, x, y);
    // The three planes disagree here, so a wrong dispatch shows.
    ASSERT_NE(direct[1], direct[2]);
    ASSERT_NE(direct[2], direct[3]);
    ASSERT_NE(direct[1], direct[3]);
    // Entries that keep -1 prove that nothing was written, which a filler of 0 could not show.
    const std::vector<float> untouched(ring.size(), -1.0f);
    const struct
    {
        uint32_t type;
        std::vector<float> weights;
    } cases[] = {
        {kBlend1D, {0, 0.7f, 0.3f, 0, 0}},
        {kBlendSimpleDirectional2D, direct[kBlendSimpleDirectional2D]},
        {kBlendFreeformDirectional2D, direct[kBlendFreeformDirectional2D]},
        {kBlendFreeformCartesian2D, direct[kBlendFreeformCartesian2D]},
        // Direct blends are weighed by the tree walk, unknown types not at all.
        {kBlendDirect, untouched},
        {kBlendDirect + 3, untouched},
    };
    for (const auto& c : cases)
    {
        BlendNodeDesc node;
        node.type = c.type == kBlend1D ? kBlend1D : kBlendFreeformCartesian2D;
        node.thresholds = {0, 1, 2, 3, 4};
        node.positions = ring;
        Build(WithLeaves(node, ring.size()));
        // The node is built with a type that has valid blend data, and the type is swapped
        // afterwards. That way direct and unknown types reach the dispatch without the builder
        // having to accept them.
        auto& built = const_cast<BlendTreeNodeConstant&>(*m_Tree->m_NodeArray[0]);
        built.m_BlendType = c.type;
        std::vector<float> weights(ring.size(), -1.0f);
        // For the 1D case 1.3 lies between thresholds 1 and 2, giving (1.3 - 2) / (1 - 2) = 0.7
        // and 0.3.
        ComputeBlendWeights(built, m_Workspace, weights.data(), c.type == kBlend1D ? 1.3f : x, y);
        ExpectWeights(c.weights, weights, ("blend type " + std::to_string(c.type)).c_str());
    }
}

// 0.8 and 0.6 sum to 1.4, so normalizing gives about 0.571 and 0.429, while the raw blend keeps a
// total above 1.
TEST_F(BlendTreeTests, DirectBlendsClampNegativeValuesAndNormalizeOnlyWhenAsked)
{
    const struct
    {
        bool normalized;
        float a, b, c;
        std::vector<float> weights;
    } cases[] = {
        {true, 0.8f, 0.6f, 0, {0.8f / 1.4f, 0.6f / 1.4f, 0}},
        {false, 0.8f, 0.6f, 0, {0.8f, 0.6f, 0}},
        // A negative value gives no weight but still lowers the sum: 1.4 - 0.5 = 0.9 is not above 1.
        {true, 0.8f, 0.6f, -0.5f, {0.8f, 0.6f, 0}},
    };
    for (const auto& c : cases)
    {
        BlendNodeDesc root;
        root.type = kBlendDirect;
        root.directParameters = {"A", "B", "C"};
        root.normalized = c.normalized;
        Build(WithLeaves(root, 3));
        Set("A", c.a);
        Set("B", c.b);
        Set("C", c.c);
        ExpectWeights(c.weights, Evaluate(3), c.normalized ? "normalized" : "raw");
    }
}

TEST_F(BlendTreeTests, NestedTreesMultiplyWeightsAndDurationFollowsTheLeaves)
{
    // Root 1D over X between leaf 0 and an inner 1D over Y between leaves 1 and 2.
    BlendNodeDesc root;
    root.parameter = "X";
    root.thresholds = {0, 1};
    // Children are node indices into the list passed to Build. The inner node is number 2 and its
    // leaves are 3 and 4, later than their parent.
    root.children = {1, 2};
    BlendNodeDesc first;
    first.clip = 0;
    BlendNodeDesc inner;
    inner.parameter = "Y";
    inner.thresholds = {0, 1};
    inner.children = {3, 4};
    BlendNodeDesc second;
    second.clip = 1;
    second.duration = 0.5f;
    BlendNodeDesc third;
    third.clip = 2;
    Build({root, first, inner, second, third});
    Set("X", 0.5f);
    Set("Y", 0.25f);
    ExpectWeights({0.5f, 0.375f, 0.125f}, Evaluate(3, {2, 4, 8}), "nested");
    // 0.5 * 2 + 0.375 * |4 * 0.5| + 0.125 * 8
    EXPECT_NEAR(2.75f, m_Output.duration, 1e-5f);
    // All three leaves have weight, so packed position 1 is also ordinal 1, the leaf with duration
    // 0.5, and 1 / 0.5 = 2.
    EXPECT_NEAR(2.0f, m_Output.leaves[1].reciprocalDuration, 1e-6f);
}

TEST_F(BlendTreeTests, LeavesWithoutWeightReportUnitDurationAndZeroDurationLeavesAddNothing)
{
    BlendNodeDesc root;
    root.type = kBlendDirect;
    root.directParameters = {"A", "B"};
    std::vector<BlendNodeDesc> nodes = WithLeaves(root, 2);
    // Node 0 is the root, so this is the second leaf, the one driven by B.
    nodes[2].duration = 0;
    Build(nodes);
    Evaluate(2, {3, 5});
    EXPECT_EQ(1.0f, m_Output.duration);
    EXPECT_EQ(-1, m_Output.leaves[0].clipID);

    // Leaf 0 still has no weight, so the second leaf is packed into slot 0. Its zero duration
    // gives a reciprocal of 1 instead of a division by zero.
    Set("B", 0.5f);
    Evaluate(2, {3, 5});
    EXPECT_EQ(1.0f, m_Output.leaves[0].reciprocalDuration);
    // The only weighted leaf adds 0, and a total weight under 1 divides the duration by it.
    EXPECT_EQ(0.0f, m_Output.duration);
}

// The name is not among the parameters Build declares, so the lookup fails and the children keep
// zero weights. The walk then ends with no weighted leaf and reports a duration of 1.
TEST_F(BlendTreeTests, MissingParametersPassNoWeightOn)
{
    BlendNodeDesc root;
    root.parameter = "Missing";
    root.thresholds = {0, 1};
    Build(WithLeaves(root, 2));
    ExpectWeights({0, 0}, Evaluate(2), "missing parameter");
    EXPECT_EQ(1.0f, m_Output.duration);
}
}
