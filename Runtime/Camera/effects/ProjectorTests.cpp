/*
 * Checks a projector's arithmetic and bookkeeping without drawing a frame. The matrix tests fill a
 * ProjectorMatrices from hand-set fields and push points with known answers through it. The other
 * two hold that a keyword scope restores its set on exit, and that a projector without a material
 * leaves the queue as it was.
 */
#include "Runtime/Camera/effects/Projector.h"

#include "Runtime/Camera/culling/RenderNode.h"

#include <gtest/gtest.h>

namespace
{
Vector3f Project(const Matrix4x4f& m, const Vector3f& p)
{
    // The divide by w matters for the perspective case, where x and y must shrink with distance.
    return m.PerspectiveMultiplyPoint3(p);
}

TEST(ProjectorTests, AnOrthographicProjectorCoversItsSizeTimesItsAspect)
{
    Projector projector;
    projector.orthographic = true;
    // Half the height, so the half width is 2 * 1.5 = 3.
    projector.orthographicSize = 2.0f;
    projector.aspectRatio = 1.5f;
    projector.nearClipPlane = 1.0f;
    projector.farClipPlane = 11.0f;
    ProjectorMatrices m;
    ComputeProjectorMatrices(projector, Matrix4x4f::identity, m);
    // Local x from -3 to 3 and y from -2 to 2 span the projector's square.
    const Vector3f low = Project(m.projector, Vector3f(-3, -2, 5));
    const Vector3f high = Project(m.projector, Vector3f(3, 2, 5));
    EXPECT_NEAR(0.0f, low.x, 1e-5f);
    EXPECT_NEAR(0.0f, low.y, 1e-5f);
    EXPECT_NEAR(1.0f, high.x, 1e-5f);
    EXPECT_NEAR(1.0f, high.y, 1e-5f);
    // The clip coordinate runs from 0 at the near plane to 1 at the far one; the distance is z / far.
    EXPECT_NEAR(0.0f, (m.clip.MultiplyPoint3(Vector3f(0.5f, 0.5f, 1))).x, 1e-5f);
    EXPECT_NEAR(1.0f, (m.clip.MultiplyPoint3(Vector3f(0.5f, 0.5f, 11))).x, 1e-5f);
    EXPECT_NEAR(0.5f, (m.distance.MultiplyPoint3(Vector3f(0, 0, 5.5f))).x, 1e-5f);
}

TEST(ProjectorTests, APerspectiveProjectorCentresItsAxis)
{
    Projector projector;
    projector.fieldOfView = 90.0f;
    ProjectorMatrices m;
    Matrix4x4f worldToLocal(Matrix4x4f::identity);
    // Moves world z 14 to local z 4, so the test also shows that worldToLocal is applied before
    // the projection.
    worldToLocal.SetTranslate(Vector3f(0, 0, -10));
    ComputeProjectorMatrices(projector, worldToLocal, m);
    const Vector3f centre = Project(m.projector, Vector3f(0, 0, 14));
    EXPECT_NEAR(0.5f, centre.x, 1e-5f);
    EXPECT_NEAR(0.5f, centre.y, 1e-5f);
    // At 4 units along the axis a 90-degree cone is 4 wide on each side.
    EXPECT_NEAR(1.0f, Project(m.projector, Vector3f(4, 0, 14)).x, 1e-4f);
}

TEST(ProjectorTests, AKeywordScopeAddsItsBitsAndPutsTheSetBack)
{
    ShaderKeywordSet keywords;
    keywords.Enable(3);
    keywords.Enable(40);
    const ShaderKeywordSet saved = keywords;
    {
        // Holds the words after the first, so index 6 is word 7 and bit 5 there is keyword 7 * 32
        // + 5 = 229.
        const uint32_t others[ShaderKeywordSet::kWordCount - 1] = {0, 0, 0, 0, 0, 0, 1u << 5};
        ShaderKeywordSetScope scope(keywords, 1u << 7, others);
        EXPECT_TRUE(keywords.IsEnabled(3));
        EXPECT_TRUE(keywords.IsEnabled(7));
        EXPECT_TRUE(keywords.IsEnabled(40));
        EXPECT_TRUE(keywords.IsEnabled(7 * 32 + 5));
        EXPECT_EQ(4, keywords.Count());
        // What is changed inside the scope goes too.
        keywords.Disable(3);
        keywords.Enable(100);
    }
    // Keyword 3 is back and 100 is gone, so the whole set is restored, not just the added bits
    // removed.
    EXPECT_EQ(saved, keywords);
}

TEST(ProjectorTests, AProjectorWithoutAMaterialAddsNoNode)
{
    RenderNodeQueue queue;
    // One node is already queued, so a size of 1 afterwards proves nothing was appended.
    queue.nodes.push_back(RenderNode());
    Projector projector;
    EXPECT_FALSE(AddProjectorRenderNode(queue, projector, 1, ProjectorCameraView()));
    EXPECT_EQ(1u, queue.nodes.size());
    queue.Clear();
}
}
