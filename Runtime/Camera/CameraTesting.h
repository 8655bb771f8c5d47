/*
 * Lets camera tests see what a camera sends to the graphics device. A test installs the recording
 * device with SetGfxDevice, runs a camera's SetupRender on it, and then reads back the clears. The
 * device pointer is global, so a test that installs a local recorder has to put the fixture's own
 * device back before it returns. The fixture builds cameras and quads as ordinary game objects,
 * and the matrix and point checks compare within a fixed absolute tolerance.
 */
#pragma once

// What the camera tests share: the recording device that keeps the clears, the fixture with its
// screen, and checks of matrices and points.
#include "Runtime/Camera/Camera.h"

#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Camera/culling/CameraCulling.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLab/PassApplication.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Camera/renderloop/DepthPass.h"
#include "Runtime/Camera/CameraStack.h"
#include "Runtime/Camera/effects/ImageEffects.h"
#include "Runtime/Camera/settings/QualitySettings.h"
#include "Runtime/Camera/CameraTargetTesting.h"
#include "Runtime/Camera/RenderLoopTesting.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/probes/ReflectionProbes.h"
#include "Runtime/Camera/settings/RenderSettings.h"
#include "Runtime/Camera/shadows/ShadowMapRendering.h"
#include "Runtime/Camera/effects/SkyboxRendering.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Graphics/CameraIntermediateRendererMap.h"
#include "Runtime/Graphics/IntermediateRenderer.h"
#include "Runtime/Graphics/renderer/RendererScene.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/DynamicScaleManager.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Graphics/Mesh/MeshTesting.h"
#include "Runtime/Camera/commands/RenderingCommandBuffer.h"
#include "Runtime/GameCode/DestroyObject.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace camera_testing
{
// Records clears on top of the mesh device.
class ClearRecordingDevice : public RecordingMeshDevice
{
public:
    // Keeps the flags of every call in order, but only the latest colour and depth. It does not
    // pass the call on to the base class.
    void Clear(uint32_t flags, const ColorRGBAf& color, float depth, int) override
    {
        clears.push_back(flags);
        lastColor = color;
        lastDepth = depth;
    }
    std::vector<uint32_t> clears;
    ColorRGBAf lastColor;
    float lastDepth = 0.0f;
};

class CameraTests : public CameraTargetScreenTests
{
protected:
    // The camera registers while it is being created, before the position is set, so whatever it
    // captures on registration belongs to the origin. A test that needs those values at the new
    // position disables and enables it again.
    Camera& MakeCamera(const char* name, const Vector3f& position)
    {
        GameObject& gameObject = CreateGameObjectWithComponents(name, "Transform", "Camera", nullptr);
        gameObject.GetTransform().SetPosition(position);
        return *gameObject.QueryComponent<Camera>();
    }

    MeshRenderer& MakeQuadAt(const Vector3f& position, int layer = 0)
    {
        Mesh& mesh = Quad();
        GameObject& gameObject = CreateGameObjectWithComponents("Quad", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        gameObject.SetLayer(layer);
        gameObject.QueryComponent<MeshFilter>()->SetSharedMesh(mesh.GetInstanceID());
        gameObject.GetTransform().SetPosition(position);
        return *gameObject.QueryComponent<MeshRenderer>();
    }
};

// Elements are compared in storage order, column by column: a translation sits in elements 12 to
// 14.
inline void ExpectMatrixNear(const float (&expected)[16], const Matrix4x4f& actual)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(expected[i], actual.GetPtr()[i], 1e-5f) << "element " << i;
}

// A failure in here is reported at this helper's own lines, so the label is what tells one call
// from another.
inline void ExpectPointNear(const Vector3f& expected, const Vector3f& actual, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-4f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-4f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-4f) << what;
}
}
