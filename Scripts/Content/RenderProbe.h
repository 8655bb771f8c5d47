#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Scripts/Engine/NuboBehaviour.h"

namespace ZizavEngine
{
class GameObject;
class Material;
class Mesh;
class Texture2D;
namespace U2D
{
class SpriteAtlas;
}
}

// A script the render API tests add to an object of the test scene: at its start it builds a
// mesh from every vertex channel, from lists and arrays, with two sub-meshes; paints a texture
// pixel by pixel, reads it back and applies it; converts points through the main camera; sets up renderers; reads sprites and answers atlas requests; borrows a temporary render texture; loads the
// picture it was handed into a texture; and provokes the API's refusals. It notes what the API
// answered; the mesh, the textures and the red material it made stay for the test to draw and inspect.
namespace Garage
{
struct RenderProbeJournal
{
    // Input: a PNG file for ImageConversion.LoadImage.
    std::vector<uint8_t> png;

    int32_t starts = 0;
    // Mesh.
    int32_t vertexCount = 0;
    int32_t subMeshCount = 0;
    std::vector<bool> channels;           // HasChannel 0 to 7
    std::vector<int32_t> subMesh1Indices; // GetIndices(1)
    int32_t triangleCount = 0;            // triangles of all sub-meshes
    float uv4SecondX = 0;                 // uv4[1].x
    uint32_t secondColor32 = 0;           // colors32[1] as r | g << 8 | b << 16 | a << 24
    float tangentW = 0;                   // tangents[0].w
    float boundsExtentX = 0;
    std::vector<std::string> meshExceptions; // class: message of each call that raised
    ZizavEngine::Mesh* mesh = nullptr;       // kept alive by the component's field
    // Textures.
    int32_t canvasWidth = 0;
    int32_t canvasWrap = -1;
    float canvasTexelX = 0;
    std::vector<float> paintedPixel; // GetPixels()[1 + 2 * 4] after SetPixel(1, 2, red)
    std::vector<float> blockPixel;   // GetPixels()[3 + 3 * 4] after the 2 x 2 SetPixels block
    int32_t mip2Length = 0;
    int32_t wideMip3Length = 0;     // GetPixels(3) of a 16 x 4 texture: a 2 x 1 block
    bool hugeBlockIsNull = false;   // a 65536 x 65536 block overflows 32 bits
    std::vector<int32_t> depthBits; // descriptor depth bits read back after setting 8 and 32
    int32_t whiteWidth = 0;
    int32_t temporaryWidth = 0;
    bool loaded = false;
    int32_t loadedWidth = 0;
    int32_t loadedHeight = 0;
    std::vector<float> loadedBottomLeft; // GetPixel of the loaded texture's first pixel
    bool undecodableLoaded = false;
    int32_t undecodableWidth = 0;
    // ImageConversion.EncodeToPNG of the loaded picture, and that file loaded back.
    std::vector<uint8_t> encoded;
    int32_t reloadedWidth = 0;
    int32_t reloadedHeight = 0;
    bool reloadedMatches = false;
    std::vector<std::string> textureExceptions;
    // Materials.
    ZizavEngine::Material* red = nullptr; // Unlit/Color in red, for the test to draw with
    bool shaderFound = false;
    bool shaderSupported = false;
    bool unknownShaderIsNull = false;
    int32_t nullNameID = 0;
    bool sameNameSameID = false;
    std::vector<float> colourByID; // _Color after setting it by name, read by ID
    std::vector<float> vectorAsColour;
    int32_t shaderQueue = 0;
    int32_t customQueue = 0;
    int32_t queueAfterShaderChange = 0;
    int32_t passCount = 0;
    bool passPastTheEnd = true;
    std::vector<float> copiedColour; // of a material made from the red one
    bool hasColour = false;
    bool hasUnknown = true;
    std::vector<float> missingTextureOffset;
    std::vector<std::string> materialExceptions;
    // The main camera, or the first of all cameras.
    bool mainCameraFound = false;
    int32_t cameraCount = 0;
    int32_t camerasFilled = 0;
    std::string tooSmallCameraArray;
    bool cameraFound = false;
    int32_t pixelWidth = 0;
    int32_t pixelHeight = 0;
    float aspect = 0;
    bool orthographic = true;
    std::vector<float> viewportRoundTrip; // viewport (0.5, 0.5, 10) to the world and back
    std::vector<float> screenOfCentre;    // the same world point on the screen
    std::vector<float> screenToViewport;  // of the screen's centre at distance 3
    float worldRoundTripError = -1;       // screen to world of screenOfCentre, against the point
    // Layers, sorting layers and property names.
    int32_t ignoreRaycastLayer = 0;
    int32_t unknownLayer = 0;
    int32_t allLayers = 0;
    int32_t defaultSortingValue = -7;
    int32_t unknownSortingValue = -7;
    int32_t colourNameID = 0;
    int32_t emptyNameID = -1;
    bool fiveEqualsFive = false;
    bool equalsBoxedName = false;
    bool equalsBoxedInt = true;
    // Renderers: a mesh renderer, a skinned one and a filter on objects of the probe's own.
    ZizavEngine::GameObject* rendererHolder = nullptr; // mesh filter and mesh renderer
    ZizavEngine::GameObject* skinnedHolder = nullptr;  // skinned mesh renderer, bones: itself and none
    bool materialTwiceSame = false;
    std::string materialName;
    bool sharedIsInstance = false;
    int32_t slotsAfterNullShared = 0;
    bool nullSharedSlotEmpty = false;
    int32_t slotsAfterArray = 0;
    bool secondSlotEmpty = false;
    bool materialAfterSharedIsNew = false;
    int32_t sortingOrderRead = 0;    // after 40000
    int32_t unknownLayerNameID = -1; // ID after naming a layer no layer bears
    std::string sortingLayerName;    // of that renderer
    bool receiveShadows = true;      // after setting false
    int32_t lightProbeUsage = -1;    // after setting 7
    std::vector<float> emptyBoundsCentre;
    std::string filterMeshName;      // MeshFilter.mesh of a filter without a mesh
    bool filterMeshIsShared = false; // sharedMesh is then that mesh
    bool filterMeshTwiceSame = false;
    std::vector<std::string> rendererExceptions;
    // Sprites: the scene badge's sprite, a renderer of the probe's own, and atlas requests.
    std::vector<float> spriteRect;
    std::vector<float> spriteBorder;
    float spritePixelsPerUnit = 0;
    bool spritePacked = true;
    int32_t spriteTextureWidth = 0;
    std::vector<float> spriteTextureRect;
    std::vector<float> outerUV;
    std::vector<float> innerUV;
    std::vector<float> padding;
    std::vector<float> minSize;
    std::vector<float> sizeOnFirstSprite;   // a new renderer's size after its first sprite
    std::vector<float> sizeAfterSameSprite; // after setting a size and the same sprite again
    bool canBindNull = true;
    std::vector<std::string> spriteExceptions;
    // Input: the atlas the request listener answers with (a wrapper the test made).
    ZizavEngine::U2D::SpriteAtlas* atlas = nullptr;
    std::vector<std::string> requestedTags;
    // Input: the request listener throws instead of answering.
    bool throwOnRequest = false;
    bool sameRegisterCallback = false;
    int32_t atlasesRegistered = 0;
    bool registeredIsTheAtlas = false;
};
RenderProbeJournal& GetRenderProbeJournal();

class RenderProbe : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(RenderProbe, ZizavEngine::NuboBehaviour)
public:
    void Start();
    DO2RUR_METHOD(Start)

    DO2RUR_FIELD(Public, ZizavEngine::Mesh*, builtMesh)
    DO2RUR_FIELD(Public, ZizavEngine::Texture2D*, canvas)
    DO2RUR_FIELD(Public, ZizavEngine::Texture2D*, loadedPicture)
    DO2RUR_FIELD(Public, ZizavEngine::Material*, redMaterial)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, rendererHolder)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, skinnedHolder)
    DO2RUR_END

private:
    void ProbeMesh(RenderProbeJournal& journal);
    void ProbeTextures(RenderProbeJournal& journal);
    void ProbeMaterials(RenderProbeJournal& journal);
    void ProbeCamera(RenderProbeJournal& journal);
    void ProbeLayers(RenderProbeJournal& journal);
    void ProbeRenderers(RenderProbeJournal& journal);
    void ProbeSprites(RenderProbeJournal& journal);
};
}
