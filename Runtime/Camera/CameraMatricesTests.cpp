/*
 * Checks the camera's matrices against expected values worked out by hand, then its serialized
 * form and the remapping of its target texture. Most matrix tests make a camera with near 1, far
 * 11, fov 90 and the screen's aspect of 1.6, change it through its setters and read the matrices
 * back. Since the getters rebuild lazily, the order of reads, setters and resets is part of what
 * is tested. The serialization tests write one camera to bytes and load a second one from them.
 */
#include "Runtime/Camera/Camera.h"

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/culling/CameraCullingParameters.h"
#include "Runtime/Camera/RenderLoopTesting.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/Mesh/MeshTesting.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace
{
// A 320 x 200 screen: a full-screen camera has the aspect 1.6.
class CameraMatricesTests : public CameraScreenTests
{
protected:
    // A target texture for the transfers.
    void RegisterTestClasses() override
    {
        // The base fixture's classes come first; the texture classes are added for the remap test,
        // which creates a RenderTexture.
        CameraScreenTests::RegisterTestClasses();
        Texture::RegisterClass();
        RenderTexture::RegisterClass();
    }
};

// Elements run column by column, so element 14 is the z row of the translation column. The array
// reference makes the compiler reject an expected matrix that has not exactly 16 values.
void ExpectMatrixNear(const float (&expected)[16], const Matrix4x4f& actual, const char* what)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(expected[i], actual[i], 1e-5f) << what << ", element " << i;
}

// fov 90, aspect 1.6, near 1, far 11.
const float kLens[16] = {0.625f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1.2f, -1, 0, 0, -2.2f, 0};

Matrix4x4f Perspective(float fov, float aspect, float nearClip, float farClip)
{
    Matrix4x4f m;
    m.SetPerspective(fov, aspect, nearClip, farClip);
    return m;
}

TEST_F(CameraMatricesTests, EveryLensSetterRebuildsTheImplicitProjectionOnTheNextRead)
{
    // A perspective scales y by the cotangent of half the fov: 60 degrees gives cot 30, about
    // 1.732, and 90 degrees gives 1.
    const float cot30 = 1.0f / std::tan(30.0f * 3.14159265f / 180.0f);
    struct Case
    {
        const char* what;
        std::function<void(Camera&)> change;
        float expected[16];
    };
    // Depth terms are -(far + near) / (far - near) and -2 * far * near / (far - near). Near 2 with
    // far 11 gives -13/9 and -44/9; far 3 with near 1 gives -2 and -3. The half-width viewport is
    // 160 x 200, so its aspect is 0.8 and the x scale 1 / 0.8 = 1.25.
    const Case cases[] = {
        {"near 2", [](Camera& c) { c.SetNearClip(2.0f); },
            {0.625f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -13.0f / 9.0f, -1, 0, 0, -44.0f / 9.0f, 0}},
        {"far 3", [](Camera& c) { c.SetFarClip(3.0f); }, {0.625f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, -1, 0, 0, -3, 0}},
        {"fov 60", [](Camera& c) { c.SetFov(60.0f); }, {cot30 / 1.6f, 0, 0, 0, 0, cot30, 0, 0, 0, 0, -1.2f, -1, 0, 0, -2.2f, 0}},
        {"aspect 2", [](Camera& c) { c.SetAspect(2.0f); }, {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1.2f, -1, 0, 0, -2.2f, 0}},
        {"half-width viewport", [](Camera& c) { c.SetNormalizedViewportRect(Rectf(0, 0, 0.5f, 1)); },
            {1.25f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1.2f, -1, 0, 0, -2.2f, 0}},
        // Size 2 at aspect 1.6: 6.4 wide, 4 high, depth over 10.
        {"orthographic size 2",
            [](Camera& c) {
                c.SetOrthographic(true);
                c.SetOrthographicSize(2.0f);
            },
            {0.3125f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, -0.2f, 0, 0, 0, -1.2f, 1}},
    };
    for (const Case& c : cases)
    {
        Camera& camera = MakeCamera();
        // This read also builds the matrix and clears its dirty flag. Without it the later read
        // would rebuild anyway, and a setter that forgot to mark the projection would go
        // unnoticed.
        ExpectMatrixNear(kLens, camera.GetProjectionMatrix(), "before");
        c.change(camera);
        ExpectMatrixNear(c.expected, camera.GetProjectionMatrix(), c.what);
        Matrix4x4f culling;
        // Passing the camera's own near clip leaves the lens's depth range unchanged, so the
        // culling projection must equal the expected one.
        camera.GetCullingProjectionForNear(camera.GetNearClip(), culling);
        ExpectMatrixNear(c.expected, culling, c.what);
        DestroyGameObjectHierarchy(camera.GetGameObject());
    }
}

TEST_F(CameraMatricesTests, AnExplicitProjectionIgnoresTheLensUntilReset)
{
    Camera& camera = MakeCamera();
    Matrix4x4f custom;
    // A pure scale puts 2, 3 and 4 on the diagonal, at elements 0, 5 and 10, values that this lens
    // does not produce.
    custom.SetScale(Vector3f(2, 3, 4));
    camera.SetProjectionMatrix(custom);
    EXPECT_FALSE(camera.IsProjectionImplicit());
    camera.SetNearClip(2.0f);
    camera.SetFov(60.0f);
    EXPECT_FLOAT_EQ(3.0f, camera.GetProjectionMatrix()[5]);
    EXPECT_FLOAT_EQ(4.0f, camera.GetProjectionMatrix()[10]);
    // The fov goes back to 90 but near stays at 2, so the matrix after the reset shows that a lens
    // change made under an explicit projection was kept.
    camera.SetFov(90.0f);
    camera.ResetProjectionMatrix();
    EXPECT_TRUE(camera.IsProjectionImplicit());
    // The scale matrix has no oblique terms, so setting it had made the culling projection
    // explicit as well; the reset must release both.
    EXPECT_TRUE(camera.IsCullingProjectionImplicit());
    const float nearTwo[16] = {0.625f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -13.0f / 9.0f, -1, 0, 0, -44.0f / 9.0f, 0};
    ExpectMatrixNear(nearTwo, camera.GetProjectionMatrix(), "reset");

    // An explicit view stays explicit through the projection's reset; the view-projection
    // follows each of them.
    camera.SetViewMatrix(custom);
    camera.ResetProjectionMatrix();
    EXPECT_FALSE(camera.IsViewImplicit());
    // Both matrices are diagonal in x, so the product is 2 * 0.625 with the lens and 2 * 2 = 4
    // once the projection is the scale too.
    EXPECT_FLOAT_EQ(2.0f * 0.625f, camera.GetViewProjectionMatrix()[0]);
    camera.SetProjectionMatrix(custom);
    EXPECT_FLOAT_EQ(4.0f, camera.GetViewProjectionMatrix()[0]);
}

TEST_F(CameraMatricesTests, APlainProjectionAlsoCullsWhileAnObliqueOneLeavesCullingToTheLens)
{
    Camera& camera = MakeCamera();
    // At the origin the view is only the z flip, which keeps the expected culling matrix below
    // simple.
    camera.GetGameObject().GetTransform().SetPosition(Vector3f(0, 0, 0));
    const float cot30 = 1.0f / std::tan(30.0f * 3.14159265f / 180.0f);

    // fov 60, aspect 1, near 0.5, far 100; culled with near 0.5 and the camera's far 11.
    camera.SetProjectionMatrix(Perspective(60.0f, 1.0f, 0.5f, 100.0f));
    EXPECT_FALSE(camera.IsCullingProjectionImplicit());
    Matrix4x4f culling;
    camera.GetCullingProjectionForNear(0.5f, culling);
    const float plain[16] = {cot30, 0, 0, 0, 0, cot30, 0, 0, 0, 0, -11.5f / 10.5f, -1, 0, 0, -11.0f / 10.5f, 0};
    ExpectMatrixNear(plain, culling, "plain");

    // An oblique near plane (a non-zero m[2]): culling keeps the lens, also after a lens change.
    camera.ResetProjectionMatrix();
    Matrix4x4f oblique = Perspective(90.0f, 1.6f, 1.0f, 11.0f);
    oblique[2] = 0.5f;
    camera.SetProjectionMatrix(oblique);
    EXPECT_TRUE(camera.IsCullingProjectionImplicit());
    camera.GetCullingProjectionForNear(1.0f, culling);
    ExpectMatrixNear(kLens, culling, "oblique");
    // The view of a camera at the origin negates z, so the third column changes sign.
    const float cullingMatrix[16] = {0.625f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.2f, 1, 0, 0, -2.2f, 0};
    ExpectMatrixNear(cullingMatrix, camera.GetCullingMatrix(), "culling matrix");
    CameraCullingParameters parameters;
    ASSERT_TRUE(camera.CalculateCullingParameters(false, parameters));
    ExpectMatrixNear(cullingMatrix, parameters.cullingMatrix, "culling parameters");

    // The lens change must reach the culling projection, whose y scale becomes 1.732, while the
    // explicit oblique matrix keeps its 0.5 and 1.
    camera.SetFov(60.0f);
    camera.GetCullingProjectionForNear(1.0f, culling);
    EXPECT_NEAR(cot30, culling[5], 1e-5f);
    EXPECT_FLOAT_EQ(0.5f, camera.GetProjectionMatrix()[2]);
    EXPECT_FLOAT_EQ(1.0f, camera.GetProjectionMatrix()[5]);

    // Depth ranges of an orthographic culling projection stay affine.
    camera.ResetProjectionMatrix();
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(5.0f);
    // Near 3 and far 11 span 8, so the z scale is -2/8 and the offset -(11 + 3)/8. Element 15
    // stays 1, as an affine matrix requires.
    camera.GetCullingProjectionForNear(3.0f, culling);
    EXPECT_FLOAT_EQ(-2.0f / 8.0f, culling[10]);
    EXPECT_FLOAT_EQ(-14.0f / 8.0f, culling[14]);
    EXPECT_FLOAT_EQ(1.0f, culling[15]);
}

TEST_F(CameraMatricesTests, EffectiveNearAndFarComeFromAnExplicitAxisAlignedProjection)
{
    Matrix4x4f ortho;
    ortho.SetOrtho(-4, 4, -3, 3, 2.0f, 50.0f);
    Matrix4x4f offCentre = Perspective(60.0f, 1.0f, 0.5f, 100.0f);
    // An x term in the z column makes the planes unreadable by the camera's rule, so the clip
    // values 1 and 11 are expected instead of 0.5 and 100.
    offCentre[8] = 0.2f;
    struct Case
    {
        const char* what;
        bool explicitProjection;
        Matrix4x4f projection;
        float expectedNear, expectedFar;
    };
    const Case cases[] = {
        {"implicit", false, Matrix4x4f::identity, 1.0f, 11.0f},
        {"perspective", true, Perspective(60.0f, 1.0f, 0.5f, 100.0f), 0.5f, 100.0f},
        {"orthographic", true, ortho, 2.0f, 50.0f},
        {"off centre", true, offCentre, 1.0f, 11.0f},
    };
    for (const Case& c : cases)
    {
        Camera& camera = MakeCamera();
        if (c.explicitProjection)
            camera.SetProjectionMatrix(c.projection);
        EXPECT_NEAR(c.expectedNear, camera.GetEffectiveNear(), 1e-3f) << c.what;
        // Far needs the looser tolerance. For far 100 it is divided by the difference of two
        // values near 1, about 0.01, which magnifies the float rounding.
        EXPECT_NEAR(c.expectedFar, camera.GetEffectiveFar(), 0.05f) << c.what;
        DestroyGameObjectHierarchy(camera.GetGameObject());
    }
}

TEST_F(CameraMatricesTests, TheImplicitAspectFollowsThePixelRectangleAndIsOneWithoutHeight)
{
    Camera& camera = MakeCamera();
    EXPECT_FLOAT_EQ(1.6f, camera.GetAspect());
    camera.SetAspect(3.0f);
    EXPECT_FALSE(camera.IsAspectImplicit());
    // The viewport changes while the aspect is explicit, so 3 must survive; the reset then takes
    // up 160 / 200 = 0.8.
    camera.SetNormalizedViewportRect(Rectf(0, 0, 0.5f, 1));
    EXPECT_FLOAT_EQ(3.0f, camera.GetAspect());
    EXPECT_FLOAT_EQ(0.8f, camera.ResetAspectFromPixelRect());
    EXPECT_TRUE(camera.IsAspectImplicit());
    EXPECT_FLOAT_EQ(1.0f / 0.8f, camera.GetProjectionMatrix()[0]);

    // A rectangle without height must give 1 both from the reset and from the later implicit read.
    camera.SetNormalizedViewportRect(Rectf(0, 0, 1, 0));
    EXPECT_FLOAT_EQ(1.0f, camera.ResetAspectFromPixelRect());
    EXPECT_FLOAT_EQ(1.0f, camera.GetAspect());
}

TEST_F(CameraMatricesTests, UpdatingAllAspectsResetsOnlyTheRegisteredCamerasThatFollowTheirRectangle)
{
    Camera& follows = MakeCamera();
    Camera& fixed = MakeCamera();
    fixed.SetAspect(3.0f);
    // The update is expected to reach registered cameras, so the test is only meaningful if both
    // are in the list.
    ASSERT_EQ(2u, GetRenderManager().GetOnscreenCameras().size());
    follows.SetNormalizedViewportRect(Rectf(0, 0, 0.5f, 1));
    fixed.SetNormalizedViewportRect(Rectf(0, 0, 0.5f, 1));
    GetRenderManager().UpdateAllCameraAspects();
    EXPECT_TRUE(follows.IsAspectImplicit());
    EXPECT_FLOAT_EQ(0.8f, follows.GetAspect());
    EXPECT_FALSE(fixed.IsAspectImplicit());
    EXPECT_FLOAT_EQ(3.0f, fixed.GetAspect());
    // The x scale is 1 / 3 at fov 90, which shows that the fixed aspect also reaches the
    // projection.
    EXPECT_FLOAT_EQ(1.0f / 3.0f, fixed.GetProjectionMatrix()[0]);
    DestroyGameObjectHierarchy(follows.GetGameObject());
    DestroyGameObjectHierarchy(fixed.GetGameObject());
}

TEST_F(CameraMatricesTests, RestoredMatricesAreRebuiltFromTheLensWhenImplicit)
{
    Camera& camera = MakeCamera();
    CameraMatrixState saved;
    camera.SaveMatrices(saved);
    EXPECT_TRUE(saved.viewImplicit && saved.projectionImplicit && saved.cullingProjectionImplicit);

    // A pass renders with matrices of its own and a changed lens.
    Matrix4x4f custom;
    custom.SetScale(Vector3f(2, 3, 4));
    camera.SetViewMatrix(custom);
    camera.SetProjectionMatrix(custom);
    // The lens is not in the saved state, so far stays 3 after the restore. The implicit
    // projection must then come out with -2 and -3, not with the values from the time of the save.
    camera.SetFarClip(3.0f);
    EXPECT_FLOAT_EQ(4.0f, camera.GetProjectionMatrix()[10]);

    camera.RestoreMatrices(saved);
    EXPECT_TRUE(camera.IsViewImplicit());
    EXPECT_TRUE(camera.IsProjectionImplicit());
    EXPECT_TRUE(camera.IsCullingProjectionImplicit());
    const float farThree[16] = {0.625f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, -1, 0, 0, -3, 0};
    ExpectMatrixNear(farThree, camera.GetProjectionMatrix(), "projection");
    // The camera stands at x = 1 and z = 3: x is negated by the world-to-local step, and z twice,
    // by that step and by the flip.
    EXPECT_FLOAT_EQ(-1.0f, camera.GetViewMatrix()[12]);
    EXPECT_FLOAT_EQ(3.0f, camera.GetViewMatrix()[14]);

    // Explicit matrices come back as they were saved.
    camera.SetProjectionMatrix(custom);
    camera.SaveMatrices(saved);
    camera.ResetProjectionMatrix();
    camera.RestoreMatrices(saved);
    EXPECT_FALSE(camera.IsProjectionImplicit());
    EXPECT_FLOAT_EQ(3.0f, camera.GetProjectionMatrix()[5]);
}

TEST_F(CameraMatricesTests, ProjectionsForADepthRangeKeepAnOrthographicCamerasOwnSize)
{
    Camera& camera = MakeCamera();
    Matrix4x4f out;
    // Fov 90, aspect 2, near 1 and far 3 come from the arguments, not from the lens, which gives
    // 1/2, 1, -2 and -3.
    camera.BuildProjectionForDepthRange(1.0f, 3.0f, 90.0f, 2.0f, out);
    const float perspective[16] = {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, -1, 0, 0, -3, 0};
    ExpectMatrixNear(perspective, out, "perspective");

    // Without a stereo module each eye keeps its stored (identity, so affine) projection.
    camera.GetStereoProjectionForNear(1, 3.0f, out);
    // The identity is refitted to near 3 and the camera's far 11: -2/8 = -0.25 and -14/8 = -1.75.
    const float eye[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -0.25f, 0, 0, 0, -1.75f, 1};
    ExpectMatrixNear(eye, out, "eye");

    camera.SetOrthographic(true);
    camera.SetOrthographicSize(5.0f);
    // The fov of 30 and aspect of 4 must have no effect: size 5 at the camera's aspect 1.6 gives
    // 1/8 and 1/5, and the depth from 1 to 21 gives -2/20 and -22/20.
    camera.BuildProjectionForDepthRange(1.0f, 21.0f, 30.0f, 4.0f, out);
    const float ortho[16] = {0.125f, 0, 0, 0, 0, 0.2f, 0, 0, 0, 0, -0.1f, 0, 0, 0, -1.1f, 1};
    ExpectMatrixNear(ortho, out, "orthographic");
}

// The flip negates the z row, so z' = -z - 3. Solving for z gives z = -z' - 3, which is why the z
// offset is -3 in both matrices while x and y change sign.
TEST(CameraViewFlip, FlipViewZAndInvertNegatesZAndInverts)
{
    Matrix4x4f translation;
    translation.SetTranslate(Vector3f(1, 2, 3));
    Matrix4x4f out, inverse;
    FlipViewZAndInvert(translation, out, inverse);
    const float flipped[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 1, 2, -3, 1};
    ExpectMatrixNear(flipped, out, "flipped");
    const float inverted[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, -1, -2, -3, 1};
    ExpectMatrixNear(inverted, inverse, "inverse");
}
// Older files name the projection flag "is ortho graphic".
TEST_F(CameraMatricesTests, AnOlderCameraStoredWithTheFormerOrthographicFieldNameLoadsIt)
{
    Camera& stored = MakeCamera();
    stored.SetOrthographic(true);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    {
        BinaryWriteTransfer write(bytes, 0);
        stored.TransferWrite(write);
        write.Finish();
    }
    // The old file is imitated: the bytes come from the current writer, and only the field's name
    // in the type tree is changed before reading.
    TypeTree tree;
    {
        TypeTreeBuildTransfer build(tree, 0);
        stored.TransferGenerateTypeTree(build);
    }
    const int field = tree.FindChild(0, "orthographic");
    // Stops the test before a missing field's index is used to rename a node.
    ASSERT_NE(-1, field);
    tree.SetNodeNames(field, "bool", "is ortho graphic");
    Camera& read = MakeCamera();
    // The second camera must start out false, otherwise the final check would pass without
    // anything having been loaded.
    ASSERT_FALSE(read.GetOrthographic());
    {
        CheckedReadTransfer transfer(tree, bytes.data(), bytes.size(), 0);
        read.TransferSafeRead(transfer);
    }
    EXPECT_TRUE(read.GetOrthographic());
}
}

namespace
{
// Hands back every reference it is shown as the next ID.
class RecordingIDs : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(int32_t instanceID, uint32_t) override
    {
        seen.push_back(instanceID);
        // The offset makes a stored new ID distinguishable from the old one.
        return instanceID + 1000;
    }
    std::vector<int32_t> seen;
};

// The binary form ends in the camera's 104 bytes: the orthographic byte and the five option
// bytes (HDR, MSAA, dynamic resolution, force into texture, occlusion culling) each padded to 4,
// and reads back into the same values.
TEST_F(CameraMatricesTests, TheBinaryFormHoldsTheFieldsInOrderAndReadsBack)
{
    Camera& stored = MakeCamera();
    stored.SetClearFlags(3);
    stored.SetOrthographic(true);
    stored.SetOrthographicSize(7.5f);
    stored.SetRenderingPath(2);
    // Neighbouring options differ, so that any two swapped show.
    stored.SetHDR(false);
    stored.SetAllowDynamicResolution(false);
    stored.SetForceIntoRT(true);
    stored.SetOcclusionCulling(false);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    {
        BinaryWriteTransfer write(bytes, 0);
        stored.TransferWrite(write);
        write.Finish();
    }
    // Guards the subtraction below, which would point before the buffer if it were shorter than
    // 104 bytes.
    ASSERT_GE(bytes.size(), 104u);
    // Counts back from the end, so the offsets do not depend on the length of what is written
    // before the camera's own fields.
    const uint8_t* camera = bytes.data() + bytes.size() - 104;
    auto word = [&](size_t at) {
        uint32_t value;
        // Copying the bytes avoids reading an integer through a pointer that may not be aligned
        // for it.
        std::memcpy(&value, camera + at, 4);
        return value;
    };
    EXPECT_EQ(3u, word(0));
    EXPECT_EQ((std::vector<uint8_t> {1, 0, 0, 0}), std::vector<uint8_t>(camera + 48, camera + 52));
    float size;
    std::memcpy(&size, camera + 52, 4);
    EXPECT_FLOAT_EQ(7.5f, size);
    EXPECT_EQ(2u, word(64));
    // The target eye was not set above; this is its default, and the loaded camera must report the
    // same 3.
    EXPECT_EQ(3u, word(84));
    // MSAA keeps its default (on).
    EXPECT_EQ((std::vector<uint8_t> {0, 1, 0, 1, 0, 0, 0, 0}), std::vector<uint8_t>(camera + 88, camera + 96));

    Camera& read = MakeCamera();
    {
        BinaryReadTransfer transfer(bytes.data(), bytes.size(), 0);
        read.TransferRead(transfer);
    }
    EXPECT_EQ(3u, read.GetClearFlags());
    EXPECT_TRUE(read.GetOrthographic());
    EXPECT_FLOAT_EQ(7.5f, read.GetOrthographicSize());
    EXPECT_EQ(2, read.GetRenderingPath());
    EXPECT_EQ(3, read.GetTargetEye());
    EXPECT_FALSE(read.GetHDR());
    EXPECT_TRUE(read.GetAllowMSAA());
    EXPECT_FALSE(read.GetAllowDynamicResolution());
    EXPECT_TRUE(read.GetForceIntoRT());
    EXPECT_FALSE(read.GetOcclusionCulling());
}

// A remap without write-back shows the target texture to the functor and keeps it; with
// write-back the new ID is stored.
TEST_F(CameraMatricesTests, ARemapShowsTheTargetTextureAndStoresTheNewIDOnlyWithWriteBack)
{
    Camera& camera = MakeCamera();
    RenderTexture* texture = CreateObjectOfType<RenderTexture>();
    camera.SetTargetTexture(texture);
    const int32_t id = texture->GetInstanceID();
    // The pass without write-back has to run first. It must leave the ID alone, so that the second
    // pass still shows the functor the original one before storing ID + 1000.
    for (const bool writeBack : {false, true})
    {
        RecordingIDs ids;
        RemapPPtrTransfer transfer(0, writeBack, &ids);
        camera.TransferRemapPPtr(transfer);
        EXPECT_NE(ids.seen.end(), std::find(ids.seen.begin(), ids.seen.end(), id)) << writeBack;
        EXPECT_EQ(writeBack ? id + 1000 : id, camera.GetTargetTextureInstanceID()) << writeBack;
    }
}
}
