/*
 * Checks the billboard vectors against hand-worked view directions, then the save and restore
 * cycle against real keyword and parameter objects. The fixture builds the name tables before each
 * of its tests, because the code under test finds its slots by name. The vector tests need no
 * tables, as they only do arithmetic.
 */
#include "Runtime/Graphics/BillboardCameraState.h"

#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A world-to-camera matrix whose third row is the given forward vector.
Matrix4x4f CameraLooking(const Vector3f& forward, const Vector3f& right)
{
    // Starting from identity keeps the matrix complete. The right row is passed in rather than
    // derived from forward, so the two need not be perpendicular.
    Matrix4x4f m = Matrix4x4f::identity;
    m.Get(0, 0) = right.x;
    m.Get(0, 1) = right.y;
    m.Get(0, 2) = right.z;
    m.Get(2, 0) = forward.x;
    m.Get(2, 1) = forward.y;
    m.Get(2, 2) = forward.z;
    return m;
}
}

TEST(BillboardVectorTests, TangentNormalAndYawFollowTheViewDirection)
{
    struct Case
    {
        Vector3f forward;
        Vector3f tangent;
        Vector3f normal;
        float yaw;
    } cases[] = {
        {{0, 0, 1}, {-1, 0, 0}, {0, 0, 1}, 1.5707964f},
        {{1, 0, 0}, {0, 0, 1}, {1, 0, 0}, 0.0f},
        {{0, 0, -1}, {1, 0, 0}, {0, 0, -1}, 4.712389f},
    };
    for (const Case& c : cases)
    {
        Vector3f tangent, normal;
        float yaw;
        // The same right vector serves all three cases, even where it equals forward, since the
        // right row is read only for a nearly vertical view.
        CalculateBillboardVectors(CameraLooking(c.forward, Vector3f(1, 0, 0)), tangent, normal, yaw);
        EXPECT_NEAR(c.tangent.x, tangent.x, 1e-6f);
        EXPECT_NEAR(c.tangent.z, tangent.z, 1e-6f);
        EXPECT_NEAR(c.normal.x, normal.x, 1e-6f);
        EXPECT_NEAR(c.normal.z, normal.z, 1e-6f);
        EXPECT_NEAR(c.yaw, yaw, 1e-5f);
        EXPECT_GE(yaw, 0.0f);
    }
}

TEST(BillboardVectorTests, LookingStraightDownUsesTheCameraRightAxis)
{
    Vector3f tangent, normal;
    float yaw;
    CalculateBillboardVectors(CameraLooking(Vector3f(0, -1, 0), Vector3f(0.6f, 0, 0.8f)), tangent, normal, yaw);
    // Forward (0, -1, 0) crossed with up is zero, so the right row comes back exactly and can be
    // compared without a tolerance.
    EXPECT_EQ(Vector3f(0.6f, 0, 0.8f), tangent);
}

class BillboardCameraStateTests : public testing::Test
{
protected:
    void SetUp() override
    {
        InitShaderKeywords();
        BuildBuiltinParamNameTables();
        ASSERT_TRUE(FindBuiltinVectorParam("zizav_BillboardCameraParams", &paramsIndex));
    }
    void TearDown() override
    {
        DestroyBuiltinParamNameTables();
        CleanupShaderKeywords();
    }
    ShaderKeywordSet keywords;
    BuiltinShaderParamValues params;
    int paramsIndex = -1;
};

TEST_F(BillboardCameraStateTests, RestoreWritesBackWhatTheShadowViewChanged)
{
    SetupBillboardCameraParams(keywords, params, true, CameraLooking(Vector3f(0, 0, 1), Vector3f(1, 0, 0)), Vector3f(1, 2, 3));
    const int keyword = GetShaderKeywordIndex("BILLBOARD_FACE_CAMERA_POS");
    EXPECT_TRUE(keywords.IsEnabled(keyword));
    EXPECT_EQ(1, params.dirty);
    EXPECT_EQ(3.0f, params.vectors[paramsIndex].z);

    BillboardCameraState state;
    state.Save(keywords, params);
    // Without a camera set up, a restore writes nothing back: what changed since stays.
    params.dirty = 0;
    // Changed after Save, so the stored copy still holds y = 2 from the camera position (1, 2, 3).
    params.vectors[paramsIndex].y = 42.0f;
    keywords.Disable(keyword);
    state.Restore();
    EXPECT_FALSE(keywords.IsEnabled(keyword));
    EXPECT_EQ(42.0f, params.vectors[paramsIndex].y);
    EXPECT_EQ(0, params.dirty);
    // Turned on again so that the check after SetupCamera(false, ...) can see the keyword being
    // switched off.
    keywords.Enable(keyword);
    state.SetupCamera(false, CameraLooking(Vector3f(1, 0, 0), Vector3f(0, 0, -1)), Vector3f(9, 9, 9));
    EXPECT_FALSE(keywords.IsEnabled(keyword));
    EXPECT_EQ(9.0f, params.vectors[paramsIndex].x);
    // Cleared so that the final check proves Restore itself marks the values dirty.
    params.dirty = 0;
    state.Restore();
    EXPECT_TRUE(keywords.IsEnabled(keyword));
    EXPECT_EQ(1.0f, params.vectors[paramsIndex].x);
    // The yaw saved for forward (0, 0, 1); the second view, along (1, 0, 0), had replaced it with
    // 0.
    EXPECT_NEAR(1.5707964f, params.vectors[paramsIndex].w, 1e-5f);
    EXPECT_EQ(1, params.dirty);
}
