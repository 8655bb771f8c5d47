/*
 * Checks line renderers from their point and parameter data through to render nodes, bounds, build
 * matrices and stored bytes. Most tests share a fixture that makes line objects, fills in their
 * points and destroys them at the end. Changes made through the setters reach the cached transform
 * data only when the transform info is updated, so tests of bounds and matrices edit first, update
 * next and read last. The serialization tests write a line or an older layout into a byte buffer
 * and read it back into other lines. The remaining tests follow lines into render node queues and
 * a command buffer, where a line that cannot be drawn yields -1 instead of a node index.
 */
#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/Camera/culling/CameraCulling.h"
#include "Runtime/Camera/culling/RenderNode.h"
#include "Runtime/Camera/commands/RenderingCommandBuffer.h"
#include "Runtime/Camera/culling/SceneCulling.h"
#include "Runtime/Graphics/LineRenderer/LineRenderer.h"
#include "Runtime/Graphics/renderer/RendererUpdateManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Math/TransformScaleType.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Serialize/CurveTransfers.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Tests get their lines from Make, which also records the owning object, so a test does not
// destroy its lines itself.
class LineRendererTests : public GameObjectTest
{
protected:
    // Shader and Material are registered besides the renderer classes because the command buffer
    // test creates a material.
    void RegisterTestClasses() override
    {
        Renderer::RegisterClass();
        LineRenderer::RegisterClass();
        Shader::RegisterClass();
        Material::RegisterClass();
    }
    void TearDown() override
    {
        // The objects go before the base teardown, while the state that the base class set up for
        // them still exists.
        for (GameObject* object : m_Objects)
            DestroyGameObjectHierarchy(*object);
        GameObjectTest::TearDown();
    }
    // The reference stays valid until TearDown, which destroys the object that carries the
    // component.
    LineRenderer& Make()
    {
        GameObject& object = MakeObject("Line");
        m_Objects.push_back(&object);
        return AddComponentOf<LineRenderer>(object);
    }
    // Replaces the line's points: afterwards it has exactly as many as the vector, and an empty
    // vector leaves it with none.
    static void SetPoints(LineRenderer& line, const std::vector<Vector3f>& points)
    {
        // The count must come first, since SetPosition rejects an index at or beyond the current
        // count and only logs an error.
        line.SetPositionsCount(int(points.size()));
        for (size_t i = 0; i < points.size(); ++i)
            line.SetPosition(int(i), points[i]);
    }
    // Objects to destroy in TearDown, in list order. Destruction covers whole hierarchies, so a
    // child must be listed before its parent; otherwise the parent would take the child with it
    // and leave a dangling pointer later in the list.
    std::vector<GameObject*> m_Objects;
};

// Compares each component with an absolute tolerance of 1e-5, which suits the small coordinates
// used here. The label tells apart several checks within one test.
void ExpectVector(const Vector3f& expected, const Vector3f& actual, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-5f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-5f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-5f) << what;
}

TEST_F(LineRendererTests, ANewLineHasNoPointsAndResetGivesTwo)
{
    LineRenderer& line = Make();
    EXPECT_EQ(7, line.GetRendererType());
    const LineParameters& p = line.GetParameters();
    EXPECT_EQ(1.0f, p.widthMultiplier);
    ASSERT_EQ(1, p.widthCurve.GetKeyCount());
    EXPECT_EQ(1.0f, p.widthCurve.Evaluate(0.5f));
    EXPECT_EQ(0, p.alignment);
    EXPECT_FALSE(p.generateLightingData);
    line.SetPositionsCount(0);
    // Loop and space are moved away from the values expected after Reset, so the checks below fail
    // if Reset leaves either one untouched.
    line.SetLoop(true);
    line.SetUseWorldSpace(false);
    line.Reset();
    ASSERT_EQ(2, line.GetPositionsCount());
    EXPECT_EQ(Vector3f(0, 0, 0), line.GetPosition(0));
    EXPECT_EQ(Vector3f(0, 0, 1), line.GetPosition(1));
    EXPECT_TRUE(line.GetUseWorldSpace());
    EXPECT_FALSE(line.GetLoop());
}

// A rejected call must leave the line as it was and log one message. The capture spans the valid
// calls too, so the final comparison also proves that those log nothing.
TEST_F(LineRendererTests, PointCountAndIndexErrorsAreLoggedAndChangeNothing)
{
    LineRenderer& line = Make();
    ScopedLogCapture log;
    line.SetPositionsCount(-3);
    EXPECT_EQ(0, line.GetPositionsCount());
    SetPoints(line, {{1, 2, 3}, {4, 5, 6}});
    // Growing from two points to five keeps the first two and fills the new ones with zero, as the
    // checks of points 1 and 4 show.
    line.SetPositionsCount(5);
    ASSERT_EQ(5, line.GetPositionsCount());
    EXPECT_EQ(Vector3f(4, 5, 6), line.GetPosition(1));
    EXPECT_EQ(Vector3f(0, 0, 0), line.GetPosition(4));
    // With five points the valid indices are 0 to 4, so 5 is the first one out of range. Point 4
    // is checked afterwards to show that the write was not clamped onto the last point.
    line.SetPosition(5, Vector3f(9, 9, 9));
    EXPECT_EQ(Vector3f(0, 0, 0), line.GetPosition(4));
    EXPECT_EQ((std::vector<std::string> {"LineRenderer.SetPositionsCount: Vertex count can't be set to negative value!",
                  "LineRenderer.SetPosition index out of bounds!"}),
        log.Messages());
}

// Points and parameters live in reference-counted blocks that are copied on write: while someone
// else holds a reference, an edit gives the line a new block and leaves the held one unchanged.
TEST_F(LineRendererTests, EditingWhileAJobHoldsTheBlocksLeavesTheJobsCopyAlone)
{
    LineRenderer& line = Make();
    SetPoints(line, {{1, 0, 0}, {2, 0, 0}});
    SharedLinePositions* held = line.GetSharedPositions();
    LineParameters* heldParameters = line.GetSharedParameters();
    // The getters hand out plain pointers without adding a reference, so a holder must call AddRef
    // itself before the line is edited. Without it the line would be the sole owner and could edit
    // the block in place.
    held->AddRef();
    heldParameters->AddRef();
    line.SetPosition(0, Vector3f(7, 0, 0));
    line.GetParametersWritable().widthMultiplier = 3.0f;
    EXPECT_NE(held, line.GetSharedPositions());
    EXPECT_EQ(Vector3f(1, 0, 0), held->points[0]);
    EXPECT_EQ(Vector3f(7, 0, 0), line.GetPosition(0));
    EXPECT_EQ(1.0f, heldParameters->widthMultiplier);
    // The count was 2 while both the line and the test held the block. The line gave up its share
    // when it moved to its own copy, so the test's reference is the last one and the Release below
    // ends the block's life.
    EXPECT_EQ(1, held->refCount.load());
    held->Release();
    heldParameters->Release();
}

// The writable parameters accept out-of-range values as they are; CheckConsistency brings them
// into range. Here a width multiplier of -2 becomes 0, 91 corner vertices become 90 and -1 cap
// vertices become 0.
TEST_F(LineRendererTests, ConsistencyClampsWidthAndSmoothingCounts)
{
    LineRenderer& line = Make();
    LineParameters& p = line.GetParametersWritable();
    p.widthMultiplier = -2.0f;
    p.numCornerVertices = 91;
    p.numCapVertices = -1;
    line.CheckConsistency();
    EXPECT_EQ(0.0f, line.GetParameters().widthMultiplier);
    EXPECT_EQ(90, line.GetParameters().numCornerVertices);
    EXPECT_EQ(0, line.GetParameters().numCapVertices);
}

// Lines of fewer than two points and entries removed while the scene was locked become no
// render node on either path; the others carry their range of the chunk.
TEST_F(LineRendererTests, OnlyLinesWithTwoPointsBecomeRenderNodes)
{
    LineRenderer& drawn = Make();
    SetPoints(drawn, {{0, 0, 0}, {1, 0, 0}});
    LineRenderer& singlePoint = Make();
    SetPoints(singlePoint, {{0, 0, 0}});
    LineRenderer& removed = Make();
    SetPoints(removed, {{0, 0, 0}, {0, 1, 0}});
    SceneNode entries[3];
    entries[0].renderer = &drawn;
    entries[1].renderer = &singlePoint;
    entries[2].renderer = &removed;
    // This line has two valid points, so the flag is the sole reason for it to be left out.
    entries[2].flags = SceneNode::kRemovedWhileLocked;
    const AABB bounds[3] = {AABB::zero, AABB::zero, AABB::zero};
    CullingResults visible;
    visible.sceneLists[kDynamicSceneNodes] = SceneNodeListView {entries, nullptr, bounds, 3};
    for (int32_t i : {0, 1, 2})
        visible.visibleNodes.lists[kDynamicSceneNodes].push_back(i);

    RenderNodeQueue inJobs;
    EXPECT_TRUE(inJobs.ExtractRenderNodes(visible));
    ASSERT_EQ(1u, inJobs.nodes.size());
    EXPECT_EQ(&drawn, inJobs.nodes[0].renderer);
    ASSERT_NE(nullptr, inJobs.nodes[0].drawData);
    EXPECT_NE(nullptr, inJobs.nodes[0].draw.single);
    // Two points without corners or caps give two vertices each, so 4 in total.
    EXPECT_EQ(4, static_cast<const LineNodeData*>(inJobs.nodes[0].drawData)->vertexCount);

    RenderNodeQueue mainThread;
    const SceneNodeListView& list = visible.sceneLists[kDynamicSceneNodes];
    // The return value is the index of the added node, or -1 when none was added. The two refused
    // entries must not leave a half-filled node behind, which is why the queue is checked to be
    // empty before entry 0 is prepared and gets index 0.
    EXPECT_EQ(-1, PrepareLineRenderNodes(mainThread, list, 1));
    EXPECT_EQ(-1, PrepareLineRenderNodes(mainThread, list, 2));
    EXPECT_TRUE(mainThread.nodes.empty());
    ASSERT_EQ(0, PrepareLineRenderNodes(mainThread, list, 0));
    ASSERT_NE(nullptr, mainThread.nodes[0].drawData);
    EXPECT_EQ(4, static_cast<const LineNodeData*>(mainThread.nodes[0].drawData)->vertexCount);

    // The single-renderer path (a command buffer's draw) answers -1 for the one-point line.
    RenderNodeQueue single;
    EXPECT_EQ(-1, FillRenderNode(single, singlePoint, 0.0f));
    EXPECT_TRUE(single.nodes.empty());
    EXPECT_EQ(0, FillRenderNode(single, drawn, 0.0f));
}

// The undrawable line is entered first on purpose: if nodes were simply appended, the drawn line
// would land in slot 0 and entry indices would no longer match node indices.
TEST_F(LineRendererTests, ACommandBufferEntryWhoseRendererAddsNoNodeKeepsItsSlotCleared)
{
    GfxDevice device;
    // The global device pointer refers to a local of this test, so the last statement clears it
    // again before later tests can pick it up.
    SetGfxDevice(&device);
    LineRenderer& singlePoint = Make();
    SetPoints(singlePoint, {{0, 0, 0}});
    LineRenderer& drawn = Make();
    SetPoints(drawn, {{0, 0, 0}, {1, 0, 0}});
    Material* material = CreateObjectOfType<Material>();

    RenderingCommandBuffer* buffer = ZIZAV_NEW(RenderingCommandBuffer, kMemRenderer)("Slots");
    const int materialIndex = buffer->AddMaterial(material->GetInstanceID());
    for (LineRenderer* line : {&singlePoint, &drawn})
    {
        CommandBufferDrawEntry entry;
        entry.rendererInstanceID = line->GetInstanceID();
        entry.materialIndex = materialIndex;
        buffer->AddDrawEntry(entry);
    }
    const uint32_t marker = 0;
    buffer->AppendCommand(RenderCommandType::MarkerA, &marker, sizeof(marker));
    CommandBufferPassContext context;
    // Executing the buffer fills the entry nodes that are read below, so they are inspected after
    // this call and before CleanupAfterExecute.
    buffer->Execute(context, 0);
    ASSERT_NE(nullptr, buffer->GetEntryNodes());
    const RenderNodeQueue& nodes = *buffer->GetEntryNodes();
    // Each entry's node sits at the entry's own slot; the first is left clear.
    ASSERT_EQ(2u, nodes.nodes.size());
    // The index says -1 although slot 0 exists in the queue. Code that walks the nodes by slot
    // must therefore expect a cleared node with a null renderer and null draw data.
    EXPECT_EQ(-1, buffer->GetEntryNodeIndex(0));
    EXPECT_EQ(nullptr, nodes.nodes[0].renderer);
    EXPECT_EQ(nullptr, nodes.nodes[0].drawData);
    EXPECT_EQ(1, buffer->GetEntryNodeIndex(1));
    EXPECT_EQ(&drawn, nodes.nodes[1].renderer);
    buffer->CleanupAfterExecute();
    buffer->Release();
    DestroySingleObject(material);
    SetGfxDevice(nullptr);
}

// Each point gives 2 vertices, and a loop counts its first point again. Each corner adds 2 per
// corner vertex: the four-point loop with 2 corner vertices has 5 * 2 = 10 plus 4 * 2 * 2 = 16, so
// 26. A two-point open line has no corners, so its corner setting adds nothing. Caps count on open
// lines only: a setting of 2 takes a two-point line from 4 to 20, while the loop stays at 26. A
// negative corner count acts as 0, and a single point gives 0.
TEST(LineVertexCountTests, CornersJoinsAndCapsAddVertices)
{
    struct Case
    {
        int points, corners, caps;
        bool loop;
        uint32_t vertices;
    } const cases[] = {
        {2, 0, 0, false, 4},
        {2, 3, 0, false, 4},
        {2, 0, 2, false, 20},
        {4, 2, 0, true, 26},
        {4, 2, 3, true, 26},
        {3, -4, 0, false, 6},
        {3, 1, 0, false, 8},
        {1, 0, 0, false, 0},
    };
    for (const Case& c : cases)
    {
        LineParameters p;
        p.numCornerVertices = c.corners;
        p.numCapVertices = c.caps;
        EXPECT_EQ(c.vertices, LineVertexCount(p, c.points, c.loop)) << c.points << " " << c.corners << " " << c.caps;
        // The builder writes exactly as many.
        if (c.points >= 2 && c.corners >= 0)
        {
            // This function expects the closing point of a loop to be included already, so a
            // four-point loop passes 5. One-point lines and negative corner counts are skipped, as
            // they are inputs that LineVertexCount settles itself.
            EXPECT_EQ(c.vertices, LineGeometryVertexCount(p, c.points + (c.loop ? 1 : 0), c.loop));
        }
    }
}

// Checks the local box, then the world box under a mirrored scale, then a world-space line, whose
// local box is derived backwards from its world box.
TEST_F(LineRendererTests, BoundsComeFromThePointsPaddedByHalfTheWidthMultiplier)
{
    LineRenderer& line = Make();
    SetPoints(line, {{-1, 0, 0}, {3, 2, 0}});
    line.GetParametersWritable().widthMultiplier = 0.5f;
    // The curve does not widen the box.
    line.GetParametersWritable().widthCurve.AddKeySmoothed(1.0f, 10.0f);
    line.SetUseWorldSpace(false);
    // The boxes are cached, so each change to points, width, space or transform needs this call
    // before they are read.
    line.UpdateTransformInfo();
    // The points span -1 to 3 in x and 0 to 2 in y, giving the centre (1, 1, 0) and half sizes (2,
    // 1, 0). Half of the 0.5 multiplier, 0.25, is added on each axis, even on z where the points
    // have no extent.
    ExpectVector(Vector3f(1, 1, 0), line.GetTransformInfo().localAABB.m_Center, "local centre");
    ExpectVector(Vector3f(2.25f, 1.25f, 0.25f), line.GetTransformInfo().localAABB.m_Extent, "local extent");
    // A mirrored transform keeps the extents positive.
    Transform& transform = line.GetGameObject().GetTransform();
    transform.SetLocalScale(Vector3f(-2, 1, 1));
    line.UpdateTransformInfo();
    // The x scale of -2 turns the centre from 1 to -2, while the extent grows by its absolute
    // value: 2.25 * 2 = 4.5.
    ExpectVector(Vector3f(-2, 1, 0), line.GetTransformInfo().worldAABB.m_Center, "mirrored centre");
    ExpectVector(Vector3f(4.5f, 1.25f, 0.25f), line.GetTransformInfo().worldAABB.m_Extent, "mirrored extent");
    // The transform's scale type goes with the box: stretched and mirrored.
    EXPECT_EQ(uint32_t(kNonUniformScaleTransform | kOddNegativeScaleTransform), line.GetTransformInfo().transformType);
    // In world space the points are the world box, wherever the transform is.
    transform.SetLocalScale(Vector3f(1, 1, 1));
    transform.SetPosition(Vector3f(10, 0, 0));
    line.SetUseWorldSpace(true);
    line.UpdateTransformInfo();
    EXPECT_EQ(0u, line.GetTransformInfo().transformType);
    ExpectVector(Vector3f(1, 1, 0), line.GetTransformInfo().worldAABB.m_Center, "world centre");
    // The transform sits at x = 10 without scale, so the world centre x of 1 becomes 1 - 10 = -9
    // in local space.
    ExpectVector(Vector3f(-9, 1, 0), line.GetTransformInfo().localAABB.m_Center, "world line's local centre");
}

// The previous world matrix moves once per pass: a second update in the same pass keeps it, the
// next pass takes the matrix the last one ended with, and the first update shows no motion.
TEST_F(LineRendererTests, ThePreviousMatrixIsTakenOncePerPass)
{
    LineRenderer& line = Make();
    SetPoints(line, {{0, 0, 0}, {1, 0, 0}});
    Transform& transform = line.GetGameObject().GetTransform();
    RendererUpdateManager& manager = GetRendererUpdateManager();
    transform.SetPosition(Vector3f(0, 0, 0));
    line.UpdateTransformInfo();
    // Held by reference, so the loop below sees each update without fetching the info again.
    const RendererTransformInfo& info = line.GetTransformInfo();
    EXPECT_EQ(info.worldMatrix.GetPosition().x, info.previousWorldMatrix.GetPosition().x);
    // One update each: whether a new pass starts first, the x position to set, and the x expected
    // in the current and previous world matrices.
    struct Step
    {
        bool newPass;
        float x, world, previous;
    } const steps[] = {
        {true, 1, 1, 0},
        {false, 2, 2, 0},
        {false, 3, 3, 0},
        {true, 4, 4, 3},
        {false, 5, 5, 3},
        {true, 5, 5, 5},
    };
    // The first pass ends at x = 3 after three updates, so the fourth step, which opens a pass,
    // sees 3 as previous. The fifth stays in that pass and keeps 3. The last opens another pass
    // without moving, so previous catches up to 5 and the motion is zero.
    for (const Step& s : steps)
    {
        if (s.newPass)
            manager.AdvanceStamp();
        transform.SetPosition(Vector3f(s.x, 0, 0));
        line.UpdateTransformInfo();
        EXPECT_EQ(s.world, info.worldMatrix.GetPosition().x) << s.x;
        EXPECT_EQ(s.previous, info.previousWorldMatrix.GetPosition().x) << s.x;
        // The info remembers the stamp of its latest update; comparing it with the manager's stamp
        // tells a repeated update in one pass from the first one in a new pass.
        EXPECT_EQ(manager.GetStamp(), info.stamp) << s.x;
    }
}

// Transforms a point by a matrix addressed as row, column, with the translation in column 3. The
// bottom row is ignored and there is no divide by w, so this holds for affine matrices only.
Vector3f Apply(const Matrix4x4f& m, const Vector3f& p)
{
    return Vector3f(m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 2) * p.z + m.Get(0, 3), m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 2) * p.z + m.Get(1, 3),
        m.Get(2, 0) * p.x + m.Get(2, 1) * p.y + m.Get(2, 2) * p.z + m.Get(2, 3));
}

// Covers both alignments and both spaces. The build matrix takes a stored point into the space
// where the geometry is made, and the second matrix takes the result from there to world space, so
// applying both must give the point's world position.
TEST_F(LineRendererTests, BuildMatricesFollowAlignmentAndSpace)
{
    LineRenderer& line = Make();
    SetPoints(line, {{0, 0, 0}, {1, 0, 0}});
    Transform& transform = line.GetGameObject().GetTransform();
    transform.SetPosition(Vector3f(1, 2, 3));
    transform.SetLocalScale(Vector3f(2, 2, 2));
    line.UpdateTransformInfo();
    Matrix4x4f view = Matrix4x4f::identity;
    // Get returns a writable element; this one is the x translation, so the view simply moves
    // points by -5 in x.
    view.Get(0, 3) = -5.0f;
    Matrix4x4f viewInverse;
    InvertAffine(view, viewInverse);
    Matrix4x4f toBuild, toWorld;
    const Vector3f p(0.5f, 0.25f, -1.0f);

    // View alignment: the view matrix, after the world matrix for local points.
    ComputeLineBuildMatrices(line, view, viewInverse, toBuild, toWorld);
    // A world-space line ignores the transform, so only the view applies: x goes from 0.5 to -4.5.
    ExpectVector(Vector3f(-4.5f, 0.25f, -1.0f), Apply(toBuild, p), "world-space view build");
    ExpectVector(p, Apply(toWorld, Apply(toBuild, p)), "world-space round trip");
    line.SetUseWorldSpace(false);
    ComputeLineBuildMatrices(line, view, viewInverse, toBuild, toWorld);
    // The world matrix doubles the point and adds (1, 2, 3), which gives (2, 2.5, 1); the view
    // then takes 5 from x, which leaves (-3, 2.5, 1).
    ExpectVector(Vector3f(-3.0f, 2.5f, 1.0f), Apply(toBuild, p), "local-space view build");

    // Transform alignment: the frame of the transform's axes; back in world space the point is
    // where the world matrix puts it.
    line.GetParametersWritable().alignment = 1;
    ComputeLineBuildMatrices(line, view, viewInverse, toBuild, toWorld);
    ExpectVector(Apply(line.GetTransformInfo().worldMatrix, p), Apply(toWorld, Apply(toBuild, p)), "transform-aligned round trip");

    // Scaled to nothing: every point is built at one point.
    transform.SetLocalScale(Vector3f(0, 0, 0));
    // The build matrices read the cached world matrix, so the zero scale has no effect on them
    // before this update.
    line.UpdateTransformInfo();
    ComputeLineBuildMatrices(line, view, viewInverse, toBuild, toWorld);
    // A zero scale has no inverse, so there is no round trip to check. Instead two different
    // points must land on the same spot, which a matrix containing NaN would fail.
    ExpectVector(Apply(toBuild, Vector3f(0, 0, 0)), Apply(toBuild, Vector3f(5, -3, 2)), "collapsed");
}

// A transform-aligned line under a frame flattened to almost nothing along one direction, with
// axes that are not perpendicular: points in the plane the frame still spans come back where
// they were instead of being stretched by inverting each axis on its own.
TEST_F(LineRendererTests, ANearlySingularFrameIsInvertedWithinThePlaneItSpans)
{
    LineRenderer& line = Make();
    SetPoints(line, {{0, 0, 0}, {1, 0, 0}});
    GameObject& parent = MakeObject("Flat");
    // Listed after the line, which becomes its child, to keep the order that TearDown needs.
    m_Objects.push_back(&parent);
    parent.GetTransform().SetLocalScale(Vector3f(1, 1e-7f, 1));
    Transform& transform = line.GetGameObject().GetTransform();
    // Keeping the local values lets the parent's flattening reach the line's world matrix instead
    // of being compensated in the child.
    transform.SetParent(&parent.GetTransform(), Transform::kKeepLocalValues);
    const float half = std::sqrt(0.5f);
    // A quaternion holds half the angle, and 0.3926991 is an eighth of pi, so this turns by 45
    // degrees about z. The parent then flattens y, so the line's x and y axes become about (0.707,
    // 0, 0) and (-0.707, 0, 0): almost opposite rather than perpendicular.
    transform.SetLocalRotation(Quaternionf(0, 0, std::sin(0.3926991f), std::cos(0.3926991f)));
    line.GetParametersWritable().alignment = 1;
    line.UpdateTransformInfo();
    Matrix4x4f toBuild, toWorld;
    ComputeLineBuildMatrices(line, Matrix4x4f::identity, Matrix4x4f::identity, toBuild, toWorld);
    // The points have y = 0 because y is the flattened direction. The y result is not compared,
    // and the tolerance is looser at 1e-3 to allow for the ill-conditioned inverse.
    for (const Vector3f& p : {Vector3f(0.5f, 0, -1), Vector3f(half, 0, 2), Vector3f(-3, 0, 0)})
    {
        const Vector3f back = Apply(toWorld, Apply(toBuild, p));
        EXPECT_NEAR(p.x, back.x, 1e-3f) << p.x << " " << p.z;
        EXPECT_NEAR(p.z, back.z, 1e-3f) << p.x << " " << p.z;
    }
}

TEST_F(LineRendererTests, AWrittenLineReadsBack)
{
    LineRenderer& line = Make();
    SetPoints(line, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    line.SetLoop(true);
    line.SetUseWorldSpace(false);
    LineParameters& p = line.GetParametersWritable();
    p.widthMultiplier = 0.25f;
    p.numCornerVertices = 4;
    p.numCapVertices = 2;
    p.alignment = 1;
    p.textureMode = 2;
    p.generateLightingData = true;
    dynamic_array<uint8_t> bytes;
    BinaryWriteTransfer write(bytes, 0);
    line.TransferWrite(write);

    LineRenderer& copy = Make();
    // The flags passed here match those of the writer, so both sides agree on the layout of the
    // bytes.
    BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
    copy.TransferRead(read);
    ASSERT_EQ(3, copy.GetPositionsCount());
    EXPECT_EQ(Vector3f(7, 8, 9), copy.GetPosition(2));
    // Reading allocates room for exactly the stored number of points, with no slack from growth.
    EXPECT_EQ(3u, copy.GetSharedPositions()->points.capacity());
    // Read into a line with room for more (or grown to fit), the points keep exactly their room.
    for (const int before : {2, 10})
    {
        // Starting with 2 points makes the read grow the array, and starting with 10 makes it
        // shrink; both must end with a capacity of 3.
        LineRenderer& again = Make();
        again.SetPositionsCount(before);
        BinaryReadTransfer reread(bytes.data(), bytes.size(), 0);
        again.TransferRead(reread);
        ASSERT_EQ(3, again.GetPositionsCount()) << before;
        EXPECT_EQ(3u, again.GetSharedPositions()->points.capacity()) << before;
        EXPECT_EQ(Vector3f(4, 5, 6), again.GetPosition(1)) << before;
    }
    EXPECT_TRUE(copy.GetLoop());
    EXPECT_FALSE(copy.GetUseWorldSpace());
    const LineParameters& q = copy.GetParameters();
    EXPECT_EQ(0.25f, q.widthMultiplier);
    EXPECT_EQ(4, q.numCornerVertices);
    EXPECT_EQ(2, q.numCapVertices);
    EXPECT_EQ(1, q.alignment);
    EXPECT_EQ(2, q.textureMode);
    EXPECT_TRUE(q.generateLightingData);
}

// The stored form: a gradient of two keys still writes all eight slots (168 bytes), a line
// without points writes only the count, and the type tree lists the line's fields in order.
TEST_F(LineRendererTests, TheStoredFormKeepsItsSizesAndFieldOrder)
{
    dynamic_array<uint8_t> gradientBytes;
    BinaryWriteTransfer gradientWrite(gradientBytes, 0);
    Gradient gradient;
    gradientWrite.Transfer(gradient, "colorGradient");
    EXPECT_EQ(168u, gradientBytes.size());

    dynamic_array<Vector3f> noPoints;
    dynamic_array<uint8_t> pointBytes;
    BinaryWriteTransfer pointWrite(pointBytes, 0);
    pointWrite.Transfer(noPoints, "m_Positions");
    pointWrite.Align();
    // An empty array is just its 4-byte count, which is already aligned, so Align adds no padding.
    EXPECT_EQ(4u, pointBytes.size());

    LineRenderer& line = Make();
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    line.TransferGenerateTypeTree(build);
    std::vector<std::string> names;
    // Goes through the direct children alone, so the fields nested inside the parameters do not
    // appear in this list.
    for (TypeTreeIterator child = tree.Root().Children(); !child.IsNull(); child = child.Next())
        names.push_back(child.Name());
    // The comparison below steps back four names from the end, which would be out of bounds on a
    // shorter list. Fields listed ahead of these four are not compared.
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ((std::vector<std::string> {"m_Positions", "m_Parameters", "m_UseWorldSpace", "m_Loop"}),
        std::vector<std::string>(names.end() - 4, names.end()));
    std::vector<std::string> parameterFields;
    for (TypeTreeIterator child = tree.Root().FindChildPath("m_Parameters").Children(); !child.IsNull(); child = child.Next())
        parameterFields.push_back(child.Name());
    EXPECT_EQ((std::vector<std::string> {"widthMultiplier", "widthCurve", "colorGradient", "numCornerVertices", "numCapVertices", "alignment",
                  "textureMode", "generateLightingData"}),
        parameterFields);
}

// The parameters as the first version stored them.
struct FirstLineParameters
{
    // Uses the type name of the current parameters, so the old layout is taken for an earlier
    // version of the same type and not for a different one.
    static const char* GetTypeString() { return "LineParameters"; }
    float startWidth, endWidth;
    ColorRGBA32 startColor, endColor;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The version number goes into the type tree along with the fields, which lets the reader
        // tell this layout from the current one.
        transfer.SetVersion(1);
        transfer.Transfer(startWidth, "startWidth");
        transfer.Transfer(endWidth, "endWidth");
        transfer.Transfer(startColor, "m_StartColor");
        transfer.Transfer(endColor, "m_EndColor");
    }
};

struct FirstLine
{
    // Holds just the two fields whose conversion is tested; the line being read has to cope with
    // the absence of the others, such as its points.
    static const char* GetTypeString() { return "LineRenderer"; }
    FirstLineParameters parameters;
    bool worldSpace;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(parameters, "m_Parameters");
        transfer.Transfer(worldSpace, "m_WorldSpace");
    }
};

// Stores the old layout together with its own type tree, then reads it into a current line. Widths
// become a two-key curve scaled by a multiplier, and the two colours become the first two gradient
// keys.
TEST_F(LineRendererTests, FirstVersionWidthsAndColoursBecomeACurveAndAGradient)
{
    struct Case
    {
        // Widths of 0.5 and 2 give a multiplier of 2 and curve values of 0.25 and 1. Widths of 0.2
        // and 0.4 both lie below 1, so the multiplier stays 1 and the curve holds them unchanged.
        float start, end, multiplier;
    } const cases[] = {{0.5f, 2.0f, 2.0f}, {0.2f, 0.4f, 1.0f}};
    for (const Case& c : cases)
    {
        LineRenderer& line = Make();
        // Set to the opposite of the stored value, so the last check can pass only if the old
        // field was really read.
        line.SetUseWorldSpace(true);
        FirstLine stored {{c.start, c.end, ColorRGBA32(255, 0, 0, 128), ColorRGBA32(0, 0, 255, 255)}, false};
        // The tree is built from the old struct, so it describes the bytes as they were written,
        // and the checked read uses it to find fields by name.
        TypeTree tree;
        TypeTreeBuildTransfer build(tree, 0);
        build.Transfer(stored, "Base");
        dynamic_array<uint8_t> bytes;
        BinaryWriteTransfer write(bytes, kSerializedFileTransfer);
        write.Transfer(stored, "Base");
        CheckedReadTransfer read(tree, bytes.data(), bytes.size(), kSerializedFileTransfer);
        line.TransferSafeRead(read);
        const LineParameters& p = line.GetParameters();
        EXPECT_FLOAT_EQ(c.multiplier, p.widthMultiplier);
        ASSERT_EQ(2, p.widthCurve.GetKeyCount());
        EXPECT_FLOAT_EQ(c.start / c.multiplier, p.widthCurve.Evaluate(0.0f));
        EXPECT_FLOAT_EQ(c.end / c.multiplier, p.widthCurve.Evaluate(1.0f));
        EXPECT_FLOAT_EQ(1.0f, p.colorGradient.m_Keys[0].r);
        // Colour bytes become floats by division by 255, so an alpha of 128 reads as about 0.502.
        EXPECT_FLOAT_EQ(128.0f / 255.0f, p.colorGradient.m_Keys[0].a);
        EXPECT_FLOAT_EQ(1.0f, p.colorGradient.m_Keys[1].b);
        // The old field name still sets the space.
        EXPECT_FALSE(line.GetUseWorldSpace());
    }
}
}
