// The player on the default data set with the render probe added to a new object of the test
// scene: its script builds a mesh from every vertex channel, lists and arrays, in two sub-meshes;
// paints, reads and applies a texture; borrows a temporary render texture; loads a PNG into a
// texture; makes and edits materials; converts points through a camera; turns layer and
// property names into numbers; and meets the API's refusals as the script exceptions and
// log lines they give. The test then sets the script material's pass, draws the script's
// sub-meshes through Graphics.DrawMeshNow and probes the pixels.
#include "Classes/PlayerBootTesting.h"
#include "Classes/ShellMain.h"
#include "Classes/UI/Keyboard.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/Metadata.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteAtlas.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/TextAsset.h"
#include "Runtime/Nubo/TextAsset.h"
#include "Scripts/Engine/rendering/SpriteAtlasManager.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Platform/UI/Application.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Camera/settings/RenderSettings.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Misc/CRC32.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/textures/RenderBufferManager.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Scripts/Content/RenderProbe.h"
#include "Scripts/Engine/rendering/Graphics.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/math/MatrixMath.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Engine/Object.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"

#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace render_api_startup_tests
{
namespace
{
// The side of the square drawing target in pixels. Clip space runs from -1 to 1, so one pixel
// covers 2 / 16 = 0.125 of it.
constexpr int kProbeSize = 16;

// Top row red, green, blue; bottom row white, black, white.
std::vector<uint8_t> ProbePictureRGBA()
{
    // Four bytes a pixel, top row first. The same bytes feed the PNG that the script loads and
    // check the PNG that the script encodes, so a change here affects both.
    return {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255};
}

// The 3 x 2 picture as a PNG file.
std::vector<uint8_t> ProbePicture()
{
    const std::vector<uint8_t> rgba = ProbePictureRGBA();
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    image.width = 3;
    image.height = 2;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // The first call has no buffer and just reports the size needed; the second writes. The row
    // stride of 0 tells libpng that the rows are tightly packed.
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr));
    std::vector<uint8_t> out(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr));
    // The second call stores the number of bytes really written in size, so the buffer is cut to
    // that length.
    out.resize(size);
    return out;
}

// Looks for the text anywhere inside a message, so callers may give just the telling part of a
// longer line.
bool Logged(const ScopedLogCapture& log, const std::string& text)
{
    const std::vector<std::string> messages = log.Messages();
    return std::any_of(messages.begin(), messages.end(), [&](const std::string& m) { return m.find(text) != std::string::npos; });
}

// The target and its pixels after a readback, row by row: pixel (x, y) is at y * 16 + x. The
// canvas does not own the target; ProbeSubMeshDraws borrows it and gives it back.
struct ProbeCanvas
{
    RenderTexture* target = nullptr;
    std::vector<ColorRGBA32> pixels = std::vector<ColorRGBA32>(kProbeSize * kProbeSize);
    bool RedAt(int x, int y) const
    {
        const ColorRGBA32& c = pixels[size_t(y) * kProbeSize + size_t(x)];
        // An exact match without tolerance; alpha is not looked at.
        return c.r == 255 && c.g == 0 && c.b == 0;
    }
    // The colour as text, printed when a pixel check fails.
    std::string At(int x, int y) const
    {
        const ColorRGBA32& c = pixels[size_t(y) * kProbeSize + size_t(x)];
        return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
    }
    bool BlackAt(int x, int y) const
    {
        const ColorRGBA32& c = pixels[size_t(y) * kProbeSize + size_t(x)];
        return c.r == 0 && c.g == 0 && c.b == 0;
    }
};

// Draws the sub-mesh (-1: all) of the script's mesh straight into clip space and reads back.
void DrawProbeSubMesh(ProbeCanvas& canvas, ZizavEngine::Mesh* mesh, int subMesh)
{
    GfxDevice& device = GetGfxDevice();
    RenderTexture::SetActive(canvas.target);
    device.SetViewport(RectInt {0, 0, kProbeSize, kProbeSize});
    // Clears to black before each draw, so red pixels of the sub-mesh drawn before cannot pass for
    // those of this one.
    device.Clear(7, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    const Matrix4x4f identity(Matrix4x4f::IdentityTag {});
    device.SetProjectionMatrix(identity);
    // The draw goes through the current camera's view (the device's when there is none): the
    // mesh is placed at the view's origin, so it lands in clip space as it is.
    Matrix4x4f view = identity;
    // The mesh is placed with the inverse of the view: a vertex goes to the world by cameraToWorld
    // and straight back by the view. With the identity projection, a vertex at x = 0.5 lands at
    // 0.5 in clip space, wherever the camera stands.
    Matrix4x4f cameraToWorld = identity;
    if (const Camera* camera = GetRenderManager().GetCurrentCamera())
    {
        view = camera->GetWorldToCameraMatrix();
        cameraToWorld = camera->GetCameraToWorldMatrix();
    }
    device.SetViewMatrix(view);
    ZizavEngine::Matrix4x4 matrix;
    // The script and engine matrices are different types, so the bytes are copied. The assertion
    // guards the size of the copy; that both store their elements in the same order is taken for
    // granted here.
    static_assert(sizeof(matrix) == sizeof(cameraToWorld.m_Data));
    std::memcpy(&matrix, cameraToWorld.m_Data, sizeof(matrix));
    ZizavEngine::Graphics::DrawMeshNow(mesh, matrix, subMesh);
    // Wraps the canvas's own pixels, with rows of 16 * 4 = 64 bytes, so the readback writes
    // straight into them.
    ImageReference image(kProbeSize, kProbeSize, kProbeSize * 4, 4, canvas.pixels.data());
    EXPECT_TRUE(device.ReadbackImage(image, 0, 0, kProbeSize, kProbeSize, 0, 0));
}

// The mesh: every channel, from lists and arrays, two sub-meshes.
void ProbeMesh(::Garage::RenderProbeJournal& journal, const ScopedLogCapture& log, Mesh*& native)
{
    EXPECT_EQ(4, journal.vertexCount);
    EXPECT_EQ(2, journal.subMeshCount);
    // One flag for each of the eight channels the script looked at; all must be set.
    EXPECT_EQ(std::vector<bool>(8, true), journal.channels);
    // The second sub-mesh alone: one of the two triangles counted below. ProbeSubMeshDraws relies
    // on this split when it draws the halves one by one.
    EXPECT_EQ((std::vector<int32_t> {0, 2, 3}), journal.subMesh1Indices);
    EXPECT_EQ(2, journal.triangleCount);
    EXPECT_FLOAT_EQ(3.5f, journal.uv4SecondX);
    EXPECT_EQ(0xFF00FF00u, journal.secondColor32);
    EXPECT_FLOAT_EQ(-1.0f, journal.tangentW);
    EXPECT_FLOAT_EQ(0.5f, journal.boundsExtentX);
    // Its refusals, logged; nothing changed (above).
    EXPECT_TRUE(Logged(log, "The uv index is invalid")) << ::testing::PrintToString(log.Messages());
    EXPECT_TRUE(Logged(log, "Failed getting triangles. Submesh index is out of bounds."));
    EXPECT_TRUE(Logged(log, "Failed setting triangles. Some indices are referencing out of bounds vertices. IndexCount: 3, VertexCount: 4"));
    EXPECT_TRUE(Logged(log, "Mesh.normals is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array."));
    EXPECT_TRUE(Logged(log, "Combine mesh instance 0 is null."));
    // A null mesh is refused by the script side, a mesh without an engine object by the native one.
    EXPECT_EQ((std::vector<std::string> {"ArgumentNullException: mesh", "NullReferenceException: "}), journal.meshExceptions);
    ASSERT_NE(nullptr, journal.mesh);
    // Goes from the script object to the engine object behind it. The cast is unchecked, and the
    // result is handed to the caller because ProbeRenderers later compares the renderers' meshes
    // with it.
    native = static_cast<Mesh*>(Scripting::GetCachedPtrFromScriptingWrapper(reinterpret_cast<ScriptingObjectPtr>(journal.mesh)));
    ASSERT_NE(nullptr, native);
    EXPECT_STREQ("ProbeQuad", native->GetName());
    EXPECT_EQ(4u, native->GetVertexCount());
}

// The textures the script built, loaded and encoded, and their refusals.
void ProbeTextures(::Garage::RenderProbeJournal& journal, const ScopedLogCapture& log)
{
    EXPECT_EQ(4, journal.canvasWidth);
    EXPECT_EQ(1, journal.canvasWrap);
    // One texel of a canvas 4 wide: 1 / 4.
    EXPECT_FLOAT_EQ(0.25f, journal.canvasTexelX);
    EXPECT_EQ((std::vector<float> {1, 0, 0, 1}), journal.paintedPixel);
    EXPECT_EQ((std::vector<float> {0, 1, 0, 1}), journal.blockPixel);
    // A side of 4 halves to 2 and then to 1, so mip 2 is a single pixel.
    EXPECT_EQ(1, journal.mip2Length);
    EXPECT_EQ(2, journal.wideMip3Length);
    EXPECT_TRUE(journal.hugeBlockIsNull);
    EXPECT_EQ((std::vector<int32_t> {16, 24}), journal.depthBits);
    EXPECT_EQ(4, journal.whiteWidth);
    EXPECT_EQ(8, journal.temporaryWidth);
    // The script borrowed a temporary render texture; this message would mean that its release was
    // refused.
    EXPECT_FALSE(Logged(log, "Attempting to release RenderTexture"));
    // The picture: its size, its bottom row first.
    EXPECT_TRUE(journal.loaded);
    EXPECT_EQ(3, journal.loadedWidth);
    EXPECT_EQ(2, journal.loadedHeight);
    // Scripts count pixel rows from the bottom, so pixel (0, 0) is the white one that starts the
    // picture's second row.
    EXPECT_EQ((std::vector<float> {1, 1, 1, 1}), journal.loadedBottomLeft);
    // Bytes that are no picture still report success here; the texture's width of 8 tells this
    // outcome from a real load, which gives 3.
    EXPECT_TRUE(journal.undecodableLoaded);
    EXPECT_EQ(8, journal.undecodableWidth);
    // The refusals in the order the script provokes them. The whole list is compared, so a
    // missing, extra or reordered exception fails the test.
    const std::vector<std::string> expected = {
        "ZizavException: Failed to create texture because of invalid parameters.",
        "ZizavException: Failed to create texture because of invalid parameters.",
        "ZizavException: Texture 'ProbeSealed' is not readable, the texture memory can not be accessed from scripts. You can make the "
        "texture readable in the Texture Import Settings.",
        "ZizavException: Texture 'ProbeSealedOnLoad' is not readable, the texture memory can not be accessed from scripts. You can make "
        "the texture readable in the Texture Import Settings.",
        "ArgumentException: RenderTextureDesc msaaSamples must be 1, 2, 4, or 8.",
        "NullReferenceException: ",
        "ZizavException: Texture 'ProbeSealed' is not readable, the texture memory can not be accessed from scripts. You can make the "
        "texture readable in the Texture Import Settings.",
        "NullReferenceException: ",
    };
    EXPECT_EQ(expected, journal.textureExceptions);
    // The encoded picture is a PNG file of the same pixels, top row first, which loads back.
    png_image decoded {};
    decoded.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&decoded, journal.encoded.data(), journal.encoded.size()));
    // The output format is chosen between the two read calls: the buffer size depends on it, here
    // 3 * 2 * 4 = 24 bytes, and libpng converts the pixels to it while it finishes the read.
    decoded.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(decoded));
    ASSERT_TRUE(png_image_finish_read(&decoded, nullptr, rgba.data(), 0, nullptr));
    EXPECT_EQ(3u, decoded.width);
    EXPECT_EQ(2u, decoded.height);
    // PNG is lossless, so the pixels must match byte for byte.
    EXPECT_EQ(ProbePictureRGBA(), rgba);
    EXPECT_EQ(3, journal.reloadedWidth);
    EXPECT_EQ(2, journal.reloadedHeight);
    EXPECT_TRUE(journal.reloadedMatches);
    EXPECT_TRUE(Logged(log, "Texture has out of range width / height"));
    EXPECT_TRUE(Logged(log, "TextureFormat is invalid!"));
}

// The materials the script set and read, and their refusals.
void ProbeMaterials(::Garage::RenderProbeJournal& journal, const ScopedLogCapture& log)
{
    EXPECT_TRUE(journal.shaderFound);
    EXPECT_TRUE(journal.shaderSupported);
    EXPECT_TRUE(journal.unknownShaderIsNull);
    EXPECT_EQ(-1, journal.nullNameID);
    EXPECT_TRUE(journal.sameNameSameID);
    // The colour was set by property name or number and must read back the same; the next line
    // expects it in the material that copied the properties.
    EXPECT_EQ((std::vector<float> {1, 0, 0, 1}), journal.colourByID);
    EXPECT_EQ((std::vector<float> {1, 0, 0, 1}), journal.copiedColour);
    // A vector and a colour property share their four numbers, so a vector reads back as a colour
    // unchanged.
    EXPECT_EQ((std::vector<float> {0.25f, 0.5f, 0.75f, 1}), journal.vectorAsColour);
    EXPECT_TRUE(journal.hasColour);
    EXPECT_FALSE(journal.hasUnknown);
    EXPECT_EQ(3100, journal.customQueue);
    // Changing the shader drops the custom queue of 3100 in favour of the shader's own. The next
    // line makes sure that the two numbers differ; otherwise this check would prove nothing.
    EXPECT_EQ(journal.shaderQueue, journal.queueAfterShaderChange);
    EXPECT_NE(3100, journal.shaderQueue);
    EXPECT_GE(journal.passCount, 1);
    // Passes count from 0, so the number of passes is the first index that does not exist: with 1
    // pass, pass 1 is refused. The message therefore names the same number twice.
    EXPECT_FALSE(journal.passPastTheEnd);
    EXPECT_TRUE(Logged(log, "Trying to access pass " + std::to_string(journal.passCount) + ", but material 'Unlit/Color' subshader (0) has only " +
                                std::to_string(journal.passCount) + " valid passes."));
    // A texture property the material lacks answers with a zero offset and a log line, not with an
    // exception.
    EXPECT_EQ((std::vector<float> {0, 0}), journal.missingTextureOffset);
    EXPECT_TRUE(Logged(log, "Material doesn't have a texture property '_MainTex'"));
    EXPECT_TRUE(Logged(log, "Trying to copy properties from null material."));
    EXPECT_EQ((std::vector<std::string> {"NullReferenceException: ", "NullReferenceException: "}), journal.materialExceptions);
    // ProbeSubMeshDraws calls SetPass on this material much later, so the test must stop here when
    // it is missing.
    ASSERT_NE(nullptr, journal.red);
}

// The first camera's conversions agree with each other and with its pixel rectangle
// (no camera of the test scene is tagged as the main one).
void ProbeCameraConversions(::Garage::RenderProbeJournal& journal)
{
    EXPECT_FALSE(journal.mainCameraFound);
    const std::vector<Camera*>& onscreen = GetRenderManager().GetOnscreenCameras();
    // The script's count covers cameras that draw to the screen and cameras that draw elsewhere.
    const int32_t cameraCount = int32_t(onscreen.size() + GetRenderManager().GetOffscreenCameras().size());
    EXPECT_EQ(cameraCount, journal.cameraCount);
    EXPECT_EQ(cameraCount, journal.camerasFilled);
    // With no cameras no array can be too small, so the refusal is expected only when there is at
    // least one.
    if (cameraCount > 0)
    {
        EXPECT_EQ("ArgumentException: Passed in array to fill with cameras is to small to hold the number of cameras. Use "
                  "Camera.allCamerasCount to get the needed size.",
            journal.tooSmallCameraArray);
    }
    ASSERT_TRUE(journal.cameraFound);
    ASSERT_FALSE(onscreen.empty());
    const Camera* camera = onscreen.front();
    const Rectf pixels = camera->GetCameraRect();
    // Adding a half before the cut rounds to the nearest pixel: a width of 749.6 gives 750, where
    // a plain cast would give 749.
    EXPECT_EQ(int32_t(pixels.width + 0.5f), journal.pixelWidth);
    EXPECT_EQ(int32_t(pixels.height + 0.5f), journal.pixelHeight);
    EXPECT_GT(journal.pixelWidth, 0);
    EXPECT_FLOAT_EQ(camera->GetAspect(), journal.aspect);
    EXPECT_EQ(camera->GetOrthographic(), journal.orthographic);
    ASSERT_EQ(3u, journal.viewportRoundTrip.size());
    // The viewport's centre at depth 10, taken to the world and back. The depth gets a wider
    // tolerance than the other two because its value is larger and float errors grow with it.
    EXPECT_NEAR(0.5f, journal.viewportRoundTrip[0], 1e-4f);
    EXPECT_NEAR(0.5f, journal.viewportRoundTrip[1], 1e-4f);
    EXPECT_NEAR(10.0f, journal.viewportRoundTrip[2], 1e-3f);
    ASSERT_EQ(3u, journal.screenOfCentre.size());
    // The middle of the camera's own rectangle, offset included: a rectangle from x = 100 with a
    // width of 200 has its centre at 200.
    EXPECT_NEAR(pixels.x + pixels.width / 2, journal.screenOfCentre[0], 1e-2f);
    EXPECT_NEAR(pixels.y + pixels.height / 2, journal.screenOfCentre[1], 1e-2f);
    EXPECT_NEAR(10.0f, journal.screenOfCentre[2], 1e-3f);
    ASSERT_EQ(3u, journal.screenToViewport.size());
    EXPECT_NEAR(0.5f, journal.screenToViewport[0], 1e-4f);
    EXPECT_NEAR(0.5f, journal.screenToViewport[1], 1e-4f);
    // The depth is not converted between screen and viewport, so the 3 passes through almost
    // exactly.
    EXPECT_NEAR(3.0f, journal.screenToViewport[2], 1e-6f);
    // Checked from both sides, because a negative number cannot be a measured error and would slip
    // through the upper bound alone.
    EXPECT_GE(journal.worldRoundTripError, 0.0f);
    EXPECT_LT(journal.worldRoundTripError, 1e-4f);
}

// Layers, sorting layers and property names.
void ProbeLayersAndNames(::Garage::RenderProbeJournal& journal)
{
    EXPECT_EQ(2, journal.ignoreRaycastLayer);
    EXPECT_EQ(-1, journal.unknownLayer);
    // As a signed number, -1 has all 32 bits set: one for each layer.
    EXPECT_EQ(-1, journal.allLayers);
    EXPECT_EQ(0, journal.defaultSortingValue);
    // An unknown sorting layer gives the same 0 as the default one, so the value alone cannot tell
    // a caller that the name was wrong.
    EXPECT_EQ(0, journal.unknownSortingValue);
    // A property's number is the CRC32 of its name, over the 6 characters of "_Color" without the
    // terminator. The cast matters because scripts see the number as signed.
    EXPECT_EQ(int32_t(CRC32End(CRC32Update(CRC32Begin(), "_Color", 6))), journal.colourNameID);
    EXPECT_EQ(0, journal.emptyNameID);
    EXPECT_TRUE(journal.fiveEqualsFive);
    // Comparing with a boxed object depends on the type inside it: a boxed name can be equal, a
    // boxed int cannot.
    EXPECT_TRUE(journal.equalsBoxedName);
    EXPECT_FALSE(journal.equalsBoxedInt);
}

// The renderers the script set up, as the engine holds them.
void ProbeRenderers(::Garage::RenderProbeJournal& journal, const ScopedLogCapture& log, Mesh* native)
{
    // Reading a renderer's material makes an instance once, and further reads return that one,
    // which then also is the shared material. After a shared material is set, the next read makes
    // a new instance.
    EXPECT_TRUE(journal.materialTwiceSame);
    EXPECT_EQ("Unlit/Color (Instance)", journal.materialName);
    EXPECT_TRUE(journal.sharedIsInstance);
    EXPECT_TRUE(journal.materialAfterSharedIsNew);
    // Setting a null shared material keeps the slot and leaves it empty; it does not remove it.
    EXPECT_EQ(1, journal.slotsAfterNullShared);
    EXPECT_TRUE(journal.nullSharedSlotEmpty);
    EXPECT_EQ(2, journal.slotsAfterArray);
    EXPECT_TRUE(journal.secondSlotEmpty);
    // The engine's renderer must hold the same number further down, so the script reads back what
    // is stored and not merely what it asked for.
    EXPECT_EQ(-25536, journal.sortingOrderRead);
    EXPECT_EQ(0, journal.unknownLayerNameID);
    EXPECT_EQ("Default", journal.sortingLayerName);
    EXPECT_TRUE(Logged(log, "Invalid layer id. Please use the unique id of the layer (which is not the same as its index in the list)."));
    EXPECT_FALSE(journal.receiveShadows);
    EXPECT_EQ(3, journal.lightProbeUsage);
    EXPECT_EQ("ProbeRenderer", journal.filterMeshName);
    EXPECT_TRUE(journal.filterMeshIsShared);
    EXPECT_TRUE(journal.filterMeshTwiceSame);
    EXPECT_EQ((std::vector<float> {0, 0, 0}), journal.emptyBoundsCentre);
    // In the order of the script's calls: the array without content, the property block without a
    // target, and last a refusal without a message.
    const std::vector<std::string> rendererRefusals = {
        "NullReferenceException: material array is null",
        "NullReferenceException: dest property block is null",
        "NullReferenceException: ",
    };
    EXPECT_EQ(rendererRefusals, journal.rendererExceptions);
    ASSERT_NE(nullptr, journal.rendererHolder);
    // From here on the engine's own objects are checked, reached through the script objects left
    // in the journal. This catches a script property that agrees with itself but never reaches the
    // renderer.
    auto* holder = static_cast<GameObject*>(Scripting::GetCachedPtrFromScriptingWrapper(reinterpret_cast<ScriptingObjectPtr>(journal.rendererHolder)));
    ASSERT_NE(nullptr, holder);
    MeshRenderer* meshRenderer = holder->QueryComponent<MeshRenderer>();
    ASSERT_NE(nullptr, meshRenderer);
    EXPECT_EQ(-25536, meshRenderer->GetSortingOrder());
    EXPECT_EQ(2, meshRenderer->GetCastShadows());
    EXPECT_EQ(3u, meshRenderer->GetLightProbeUsage());
    EXPECT_NE(nullptr, meshRenderer->GetPropertyBlock());
    // The filter's mesh went to the renderer, then the script's quad replaced it.
    EXPECT_EQ(native->GetInstanceID(), meshRenderer->GetSharedMeshID());
    auto* skinnedHolder = static_cast<GameObject*>(Scripting::GetCachedPtrFromScriptingWrapper(reinterpret_cast<ScriptingObjectPtr>(journal.skinnedHolder)));
    ASSERT_NE(nullptr, skinnedHolder);
    SkinnedMeshRenderer* skin = skinnedHolder->QueryComponent<SkinnedMeshRenderer>();
    ASSERT_NE(nullptr, skin);
    EXPECT_EQ(native, skin->GetMesh());
    // A null bone keeps its place, so the count is 2 although just the first bone resolves; it is
    // the holder's own transform.
    EXPECT_EQ(2u, skin->GetBoneCount());
    EXPECT_EQ(skinnedHolder->QueryTransform(), skin->GetBone(0));
    EXPECT_EQ(nullptr, skin->GetBone(1));
    EXPECT_TRUE(skin->GetUpdateWhenOffscreen());
    ASSERT_NE(nullptr, GetRenderSettingsPtr());
    EXPECT_EQ(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f), GetRenderSettingsPtr()->m_AmbientSkyColor);
}

// Sprites: the badge's sprite, 64 pixels square at 32 per unit, unpacked.
void ProbeSprites(::Garage::RenderProbeJournal& journal)
{
    // An unpacked sprite that covers its whole 64 pixel texture, so the texture rect equals the
    // sprite's rect and the UVs run from 0 to 1 without padding.
    EXPECT_EQ((std::vector<float> {0, 0, 64, 64}), journal.spriteRect);
    EXPECT_EQ((std::vector<float> {0, 0, 0, 0}), journal.spriteBorder);
    EXPECT_FLOAT_EQ(32.0f, journal.spritePixelsPerUnit);
    EXPECT_FALSE(journal.spritePacked);
    EXPECT_EQ(64, journal.spriteTextureWidth);
    EXPECT_EQ((std::vector<float> {0, 0, 64, 64}), journal.spriteTextureRect);
    EXPECT_EQ((std::vector<float> {0, 0, 1, 1}), journal.outerUV);
    EXPECT_EQ((std::vector<float> {0, 0, 1, 1}), journal.innerUV);
    EXPECT_EQ((std::vector<float> {0, 0, 0, 0}), journal.padding);
    EXPECT_EQ((std::vector<float> {0, 0}), journal.minSize);
    // The size in units: 64 pixels at 32 per unit give 2.
    EXPECT_EQ((std::vector<float> {2, 2}), journal.sizeOnFirstSprite);
    // Assigning the sprite a renderer already shows must not reset the size the script had set,
    // here 5 by 3.
    EXPECT_EQ((std::vector<float> {5, 3}), journal.sizeAfterSameSprite);
    EXPECT_EQ((std::vector<std::string> {"ZizavException: Sprite is not packed.", "ZizavException: Sprite is not packed.", "NullReferenceException: "}),
        journal.spriteExceptions);
}

// A sprite tagged for an atlas that is not loaded: the engine asks the scripts, whose
// listener registers the atlas the test made; the sprite is then drawn from the atlas.
void ProbeAtlasRequest(plat::testing::LifecycleHarness& harness, ::Garage::RenderProbeJournal& journal, const ScopedLogCapture& log)
{
    Sprite* tagged = nullptr;
    SpriteAtlas* atlas = nullptr;
    ASSERT_TRUE(harness.Step([&] {
        Texture2D* sheet = CreateObjectOfType<Texture2D>();
        sheet->Reset();
        sheet->InitTexture(64, 64, 4, 0, 1, -1, nullptr, 2);
        SpriteRenderDataKey key;
        // The atlas files its entry under this key and the sprite below gets the same one; the key
        // is how the sprite finds its place in the atlas.
        key.second = 77;
        atlas = CreateObjectOfType<SpriteAtlas>();
        atlas->SetTag("probe");
        SpriteAtlasData data;
        data.texture = sheet;
        // Starts at (32, 16), away from the origin, so the later checks can tell a place in the
        // atlas from the sprite's own rect at (0, 0).
        data.textureRect = Rectf(32, 16, 16, 16);
        data.settingsRaw = 3;
        atlas->AddRenderData(key, data);
        // Has to be in the journal before the sprite asks, because the listener takes the atlas to
        // register from there.
        journal.atlas = reinterpret_cast<ZizavEngine::U2D::SpriteAtlas*>(Scripting::ScriptingWrapperFor(atlas));
        tagged = CreateObjectOfType<Sprite>();
        tagged->SetName("ProbeTagged");
        tagged->Initialize(Rectf(0, 0, 16, 16), Vector2f(0.5f, 0.5f), 16.0f, Vector4f(0, 0, 0, 0));
        tagged->GenerateRectMesh();
        tagged->SetRenderDataKey(key);
        tagged->SetAtlasTags({EngineString("probe")});
        // Called by hand, since the sprite is made in code and not read from a file. Tags and key
        // must be set before it, because loading is where the sprite looks for its atlas.
        tagged->OnLoaded(0);
    }));
    // Gives the manager frames in which to raise the request and the script's listener time to
    // answer it.
    ASSERT_TRUE(harness.Frames(2));
    EXPECT_EQ(std::vector<std::string> {"probe"}, journal.requestedTags);
    EXPECT_FALSE(journal.canBindNull);
    EXPECT_EQ(1, journal.atlasesRegistered);
    EXPECT_TRUE(journal.registeredIsTheAtlas);
    EXPECT_EQ(atlas->GetInstanceID(), tagged->GetSpriteAtlasID());
    // Bound to the atlas, the sprite has taken over its render data: it now counts as packed and
    // its rect starts at x = 32.
    EXPECT_TRUE(tagged->GetRenderData().IsPacked());
    EXPECT_EQ(32.0f, tagged->GetRenderData().textureRect.x);
    EXPECT_FALSE(Logged(log, "wasn't listened to"));
    // Handed over once; the request for another tag further down must not find this atlas.
    journal.atlas = nullptr;

    // The packed sprite answers its packing to scripts: rectangle-packed it shows its rect in
    // the atlas; tight-packed, turned, it refuses the rect and changes nothing.
    ASSERT_TRUE(harness.Step([&] {
        auto* script = reinterpret_cast<ZizavEngine::Sprite*>(Scripting::ScriptingWrapperFor(tagged));
        ASSERT_NE(nullptr, script);
        EXPECT_TRUE(script->get_packed());
        EXPECT_EQ(1, script->get_packingMode());
        EXPECT_EQ(0, script->get_packingRotation());
        const ZizavEngine::Rect rect = script->get_textureRect();
        EXPECT_EQ((std::vector<float> {32, 16, 16, 16}), (std::vector<float> {rect.get_x(), rect.get_y(), rect.get_width(), rect.get_height()}));
        // The bits, lowest first: packed, the packing mode, then the rotation. The atlas entry's 3
        // means packed, mode 1, rotation 0. This value is 1 + 8 = 9: packed, mode 0, rotation 2.
        tagged->GetRenderData().settingsRaw = 1u | (2u << 2);
        EXPECT_EQ(0, script->get_packingMode());
        EXPECT_EQ(2, script->get_packingRotation());
        // Caught by hand to compare class and message together. The text stays empty when nothing
        // is thrown, so the comparison below fails in that case too.
        std::string raised;
        try
        {
            script->get_textureRect();
        }
        catch (plat::do2rur::ManagedException& e)
        {
            raised = std::string(do2rur_class_get_name(do2rur_object_get_class(e.Get()))) + ": " + e.Get()->get_Message()->ToUtf8();
        }
        EXPECT_EQ("ZizavException: Sprite is not rectangle-packed. TextureRect is invalid.", raised);
        EXPECT_EQ(1u | (2u << 2), tagged->GetRenderData().settingsRaw);
        EXPECT_EQ(32.0f, tagged->GetRenderData().textureRect.x);
    }));

    // A listener that throws: the manager's words come with the script's exception.
    journal.throwOnRequest = true;
    ASSERT_TRUE(harness.Step([&] {
        Sprite* waiting = CreateObjectOfType<Sprite>();
        waiting->SetName("ProbeWaiting");
        waiting->Initialize(Rectf(0, 0, 16, 16), Vector2f(0.5f, 0.5f), 16.0f, Vector4f(0, 0, 0, 0));
        waiting->SetAtlasTags({EngineString("probe-missing")});
        waiting->OnLoaded(0);
    }));
    // Lets the second request reach the listener, which now throws. The flag is lowered afterwards
    // because the script goes on reading this journal.
    ASSERT_TRUE(harness.Frames(2));
    journal.throwOnRequest = false;
    // The first tag is listed once: an answered request is not repeated when another sprite asks
    // for something else.
    EXPECT_EQ((std::vector<std::string> {"probe", "probe-missing"}), journal.requestedTags);
    // One log entry with two lines: the manager's own words, then the class and message of the
    // script's exception.
    EXPECT_TRUE(Logged(log, "Sprite Atlas : Exception triggering SpriteAtlasManager.atlasRequested callback.\nInvalidOperationException: No atlas for this tag"));
}

// The screen: its size at 60 Hz, no resolution list on this device, full-screen requests
// only when they change something, and the sleep timeout driving the idle timer.
void ProbeScreen(plat::testing::LifecycleHarness& harness)
{
    ASSERT_TRUE(harness.Step([] {
        using ZizavEngine::Screen;
        ScreenManager& screen = GetScreenManager();
        EXPECT_EQ(screen.GetWidth(), Screen::get_width());
        EXPECT_GT(Screen::get_dpi(), 0.0f);
        const ZizavEngine::Resolution current = Screen::get_currentResolution();
        EXPECT_EQ(screen.GetWidth(), current.get_width());
        EXPECT_EQ(screen.GetHeight(), current.get_height());
        EXPECT_EQ(60, current.get_refreshRate());
        EXPECT_EQ(std::to_string(current.get_width()) + " x " + std::to_string(current.get_height()) + " @ 60Hz", current.ToString()->ToUtf8());
        // An empty array, not null, so scripts can loop over it without a check.
        EXPECT_EQ(0, Screen::get_resolutions()->Length());
        EXPECT_EQ(0, ZizavEngine::Cursor::get_lockState());
        const bool full = Screen::get_fullScreen();
        EXPECT_EQ(screen.GetIsFullscreen(), full);
        // Asking for the state the screen already has leaves nothing pending, which reads as -1.
        Screen::set_fullScreen(full);
        EXPECT_EQ(-1, screen.GetPendingFullScreen());
        Screen::set_fullScreen(!full);
        EXPECT_EQ(full ? 0 : 1, screen.GetPendingFullScreen());
        // Back to the present state while the opposite is pending: the request now replaces the
        // pending one. If the screen is full, the pending value goes from -1 to 0 and then to 1.
        Screen::set_fullScreen(full);
        EXPECT_EQ(full ? 1 : 0, screen.GetPendingFullScreen());
        Screen::SetResolution(screen.GetWidth(), screen.GetHeight(), full);
        EXPECT_EQ(0, screen.GetPendingRefreshRate());
        // A timeout of -1 keeps the screen awake by turning the idle timer off; -2 gives control
        // back to the system.
        Screen::set_sleepTimeout(-1);
        EXPECT_TRUE(plat::ui::Application::Shared().idleTimerDisabled);
        Screen::set_sleepTimeout(-2);
        EXPECT_FALSE(plat::ui::Application::Shared().idleTimerDisabled);
    }));
    // Runs a frame with the last request in place. It asks for the size and state the screen
    // already has, so the probes after this one find the screen unchanged.
    ASSERT_TRUE(harness.Frames(1));
}

// The on-screen keyboard: a script keyboard configures the shell's, which comes up at the
// next repaint; a destroyed one reads empty.
void ProbeKeyboard(plat::testing::LifecycleHarness& harness)
{
    // Kept outside the steps, because the keyboard is opened in one and used in the next, after
    // frames have run.
    ZizavEngine::TouchScreenKeyboard* keyboard = nullptr;
    ASSERT_TRUE(harness.Step([&] {
        using ZizavEngine::TouchScreenKeyboard;
        EXPECT_TRUE(TouchScreenKeyboard::get_isSupported());
        keyboard = TouchScreenKeyboard::Open(System::String::New("hello"), 8, false, false);
        ASSERT_TRUE(KeyboardExists());
        // The script opened type 8, yet the shell's keyboard must hold 0, so the script's number
        // is not passed on as it is.
        EXPECT_EQ(0, KeyboardDelegate::Instance()->keyboardType);
        EXPECT_FALSE(KeyboardDelegate::Instance()->Multiline());
    }));
    ASSERT_TRUE(harness.Frames(2));
    ASSERT_TRUE(harness.Step([&] {
        EXPECT_TRUE(keyboard->get_active());
        EXPECT_EQ("hello", keyboard->get_text()->ToUtf8());
        keyboard->set_text(System::String::New("cart"));
        EXPECT_EQ("cart", keyboard->get_text()->ToUtf8());
        EXPECT_TRUE(ZizavEngine::TouchScreenKeyboard::get_canGetSelection());
        EXPECT_FALSE(keyboard->get_done());
        // Closing from the script counts as finished, not as cancelled.
        keyboard->set_active(false);
        EXPECT_TRUE(keyboard->get_done());
        EXPECT_FALSE(keyboard->get_wasCanceled());
        keyboard->Destroy();
        // The script object outlives the native keyboard. With its pointer cleared, the getters
        // must answer empty or false, and the second Destroy at the end must do nothing.
        EXPECT_EQ(nullptr, keyboard->m_Ptr.m_value);
        EXPECT_EQ("", keyboard->get_text()->ToUtf8());
        EXPECT_FALSE(keyboard->get_active());
        EXPECT_FALSE(keyboard->get_done());
        keyboard->Destroy();
    }));
    ASSERT_TRUE(harness.Frames(1));
}

// A ping holds its round trip until destroyed; then its time is refused.
void ProbePing(plat::testing::LifecycleHarness& harness)
{
    ASSERT_TRUE(harness.Step([] {
        auto* ping = plat::do2rur::New<ZizavEngine::Ping>(System::String::New(""));
        EXPECT_NE(nullptr, ping->m_Ptr.m_value);
        // Reads -1 as long as no answer has come in.
        EXPECT_EQ(-1, ping->get_time());
        ping->DestroyPing();
        EXPECT_EQ(nullptr, ping->m_Ptr.m_value);
        // The two getters differ on a destroyed ping: this one answers false, while the time below
        // throws.
        EXPECT_FALSE(ping->get_isDone());
        std::string raised;
        try
        {
            ping->get_time();
        }
        catch (plat::do2rur::ManagedException& e)
        {
            raised = std::string(do2rur_class_get_name(do2rur_object_get_class(e.Get()))) + ": " + e.Get()->get_Message()->ToUtf8();
        }
        EXPECT_EQ("NullReferenceException: GetRef", raised);
        // Destroying twice must be accepted, since the pointer is already null.
        ping->DestroyPing();
    }));
}

// A text asset reads as text up to its first zero byte and as all of its bytes; a
// destroyed one is refused.
void ProbeTextAsset(plat::testing::LifecycleHarness& harness)
{
    ASSERT_TRUE(harness.Step([] {
        auto* asset = CreateObjectOfType<TextAsset>();
        // Six bytes with a zero in the middle and none added at the end. The text stops after 4
        // characters, while the byte array must hold all 6, the x behind the zero included.
        const char stored[] = {'c', 'a', 'r', 't', '\0', 'x'};
        asset->SetScript(stored, sizeof(stored));
        auto* script = static_cast<ZizavEngine::TextAsset*>(Scripting::ScriptingWrapperFor(asset));
        ASSERT_NE(nullptr, script);
        EXPECT_EQ("cart", script->get_text()->ToUtf8());
        EXPECT_EQ("cart", script->ToString()->ToUtf8());
        plat::do2rur::Array<std::uint8_t>* bytes = script->get_bytes();
        ASSERT_EQ(int(sizeof(stored)), bytes->Length());
        EXPECT_EQ(0, std::memcmp(bytes->Data(), stored, sizeof(stored)));
        // Destroys the engine object while the script object lives on; reading through that one
        // must throw instead of touching freed memory.
        DestroySingleObject(asset);
        EXPECT_THROW(script->get_text(), plat::do2rur::ManagedException);
    }));
}

// The script's sub-meshes drawn with the script's material: the lower-right triangle,
// then the upper-left one.
void ProbeSubMeshDraws(plat::testing::LifecycleHarness& harness, ::Garage::RenderProbeJournal& journal)
{
    ASSERT_TRUE(harness.Step([&] {
        ProbeCanvas canvas;
        RenderTextureDesc desc;
        desc.width = desc.height = kProbeSize;
        canvas.target = GetRenderBufferManager().GetTempBuffer(desc);
        ASSERT_NE(nullptr, canvas.target);
        // The target, the projection and the view are shared with the running player, so they are
        // saved here and put back before the next frame.
        RenderTexture* before = RenderTexture::GetActive(0);
        GfxDevice& device = GetGfxDevice();
        const Matrix4x4f projectionBefore = device.GetProjectionMatrix();
        const Matrix4x4f viewBefore = device.GetViewMatrix();
        // DrawMeshNow uses the pass that was set last, so the material's pass has to be set before
        // the first draw; it then serves all three.
        ASSERT_TRUE(journal.red->SetPass(0));

        DrawProbeSubMesh(canvas, journal.mesh, 1);
        // Pixel centres in clip space: x = 11 is 11.5 / 8 - 1 = 0.4375 and x = 4 is -0.4375, both
        // inside a mesh that reaches 0.5 from its centre, one on each side of the diagonal. Pixels
        // 1 and 14 lie at -0.8125 and 0.8125, outside it.
        EXPECT_TRUE(canvas.RedAt(11, 8)) << canvas.At(11, 8);
        EXPECT_TRUE(canvas.BlackAt(4, 8)) << canvas.At(4, 8);
        EXPECT_TRUE(canvas.BlackAt(1, 1)) << canvas.At(1, 1);
        DrawProbeSubMesh(canvas, journal.mesh, 0);
        EXPECT_TRUE(canvas.RedAt(4, 8)) << canvas.At(4, 8);
        EXPECT_TRUE(canvas.BlackAt(11, 8)) << canvas.At(11, 8);
        // All sub-meshes at once: both halves are red, and two opposite corners stay black, so the
        // mesh has not been stretched over the target.
        DrawProbeSubMesh(canvas, journal.mesh, -1);
        EXPECT_TRUE(canvas.RedAt(4, 8)) << canvas.At(4, 8);
        EXPECT_TRUE(canvas.RedAt(11, 8)) << canvas.At(11, 8);
        EXPECT_TRUE(canvas.BlackAt(1, 1)) << canvas.At(1, 1);
        EXPECT_TRUE(canvas.BlackAt(14, 14)) << canvas.At(14, 14);

        device.SetProjectionMatrix(projectionBefore);
        device.SetViewMatrix(viewBefore);
        // The old target becomes active again before the buffer goes back to the pool, so the
        // device is not left drawing into a buffer that someone else may get.
        RenderTexture::SetActive(before);
        GetRenderBufferManager().ReleaseTempBuffer(canvas.target);
    }));
    ASSERT_TRUE(harness.Frames(1));
}

TEST(RenderApiStartup, AScriptBuildsMeshesAndTexturesLoadsAPictureAndMeetsTheRefusals)
{
    ::Garage::RenderProbeJournal& journal = ::Garage::GetRenderProbeJournal();
    // Must be there before the script starts, because the script loads its picture from the
    // journal.
    journal.png = ProbePicture();
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    {
        plat::testing::LifecycleHarness harness(bundle.Options());
        ASSERT_TRUE(BootTestScene(harness, RegisterScriptModules));
        ASSERT_TRUE(harness.Frames(1));

        // Capture begins after the boot, so messages from starting the player cannot satisfy the
        // checks for the script's refusals.
        ScopedLogCapture log;
        ASSERT_TRUE(harness.Step([] {
            auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("RenderProbe"));
            // AddComponent takes a script Type object, so the native class is first turned into
            // one.
            auto* type = static_cast<System::Type*>(do2rur_type_get_object(do2rur_domain_get(), &::Garage::RenderProbe::StaticClass()->type));
            holder->AddComponent(type);
        }));
        // The script does its work in these frames; the probes below mostly read what it left in
        // the journal.
        ASSERT_TRUE(harness.Frames(2));
        ASSERT_EQ(1, journal.starts);
        Mesh* native = nullptr;
        // An ASSERT inside a probe leaves just that probe. This wrapper ends the test as well,
        // which matters because later probes use what earlier ones checked: ProbeRenderers needs
        // this mesh, ProbeSubMeshDraws the journal's mesh and material.
        ASSERT_NO_FATAL_FAILURE(ProbeMesh(journal, log, native));
        ASSERT_NO_FATAL_FAILURE(ProbeTextures(journal, log));
        ASSERT_NO_FATAL_FAILURE(ProbeMaterials(journal, log));
        ASSERT_NO_FATAL_FAILURE(ProbeCameraConversions(journal));
        ASSERT_NO_FATAL_FAILURE(ProbeLayersAndNames(journal));
        ASSERT_NO_FATAL_FAILURE(ProbeRenderers(journal, log, native));
        ASSERT_NO_FATAL_FAILURE(ProbeSprites(journal));
        ASSERT_NO_FATAL_FAILURE(ProbeAtlasRequest(harness, journal, log));
        ASSERT_NO_FATAL_FAILURE(ProbeScreen(harness));
        ASSERT_NO_FATAL_FAILURE(ProbeKeyboard(harness));
        ASSERT_NO_FATAL_FAILURE(ProbePing(harness));
        ASSERT_NO_FATAL_FAILURE(ProbeTextAsset(harness));
        ASSERT_NO_FATAL_FAILURE(ProbeSubMeshDraws(harness, journal));
    }
}
}
}
