/*
 * Runs the rendering script API through a fixed series of calls and writes every answer, including
 * the text of raised exceptions, into one shared journal. Start calls the probes in turn; the mesh
 * and the red material made by earlier ones are kept in fields and reused by the renderer probe.
 * Some inputs travel the other way: the picture bytes, the atlas and the throw switch are read
 * from the journal. The sprite probe ends by hooking up two atlas callbacks, which write to the
 * same journal whenever they are called later.
 */
#include "Scripts/Content/RenderProbe.h"

#include "Content/Manifest/engine/Garage.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/rendering/Graphics.h"
#include "Scripts/Engine/Layers.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/math/MatrixMath.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Engine/rendering/SpriteAtlasManager.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"
#include "Scripts/Engine/Transform.h"

#include <cstring>

namespace Garage
{
namespace
{
template<class T>
using ProbeList = System::Collections::Generic::List<T>;

// Builds a managed list from a braced list, in the order given, so the list overloads of the mesh
// calls can be fed with literals.
template<class T>
ProbeList<T>* ProbeListOf(std::initializer_list<T> values)
{
    auto* list = plat::do2rur::New<ProbeList<T>>();
    for (const T& value : values)
        list->Add(value);
    return list;
}

// "Class: message" of what the call raised; empty when it raised nothing.
template<class Call>
std::string ProbeRaised(Call call)
{
    // Only managed exceptions are turned into text; any other C++ exception passes through to the
    // caller. An exception without a message gives the class name followed by a colon and a space.
    try
    {
        call();
    }
    catch (plat::do2rur::ManagedException& e)
    {
        System::String* message = e.Get()->get_Message();
        return std::string(do2rur_class_get_name(do2rur_object_get_class(e.Get()))) + ": " + (message != nullptr ? message->ToUtf8() : std::string());
    }
    return {};
}

// AddComponent takes a runtime type object, so the C++ type is first mapped to its class and then
// to that object. The cast relies on the component returned being of the type asked for.
template<class T>
T* ProbeAdd(ZizavEngine::GameObject* holder)
{
    auto* type = static_cast<System::Type*>(do2rur_type_get_object(do2rur_domain_get(), &plat::do2rur::ClassOf<T>()->type));
    return static_cast<T*>(holder->AddComponent(type));
}

// Flattens a colour to red, green, blue, alpha. Comparing two such vectors is an exact float
// comparison without tolerance.
std::vector<float> ProbeColour(const ZizavEngine::Color& c)
{
    return {c.r, c.g, c.b, c.a};
}
}

RenderProbeJournal& GetRenderProbeJournal()
{
    static RenderProbeJournal journal;
    return journal;
}

void RenderProbe::Start()
{
    RenderProbeJournal& journal = GetRenderProbeJournal();
    ++journal.starts;
    // The order matters: ProbeRenderers uses builtMesh from ProbeMesh and redMaterial from
    // ProbeMaterials, so both must run before it.
    ProbeMesh(journal);
    ProbeTextures(journal);
    ProbeMaterials(journal);
    ProbeCamera(journal);
    ProbeLayers(journal);
    ProbeRenderers(journal);
    ProbeSprites(journal);
}

void RenderProbe::ProbeMesh(RenderProbeJournal& journal)
{
    using namespace ZizavEngine;
    Mesh* mesh = plat::do2rur::New<Mesh>();
    mesh->set_name(System::String::New("ProbeQuad"));
    builtMesh = mesh;
    journal.mesh = mesh;

    // A unit quad in the x-y plane, from lists where the API takes them and arrays elsewhere.
    mesh->SetVertices(ProbeListOf<Vector3>({{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}}));
    // Per-vertex data has to match the four vertices set just before, so each array and list below
    // holds four entries.
    plat::do2rur::Array<Vector3>* normals = plat::do2rur::NewArray<Vector3>(4);
    for (std::int32_t i = 0; i < 4; ++i)
        (*normals)[i] = Vector3 {0, 0, -1};
    mesh->set_normals(normals);
    mesh->SetTangents(ProbeListOf<Vector4>({{1, 0, 0, -1}, {1, 0, 0, -1}, {1, 0, 0, -1}, {1, 0, 0, -1}}));
    mesh->SetColors(ProbeListOf<Color32>({{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}}));
    plat::do2rur::Array<Vector2>* uv = plat::do2rur::NewArray<Vector2>(4);
    (*uv)[0] = Vector2 {0, 0};
    (*uv)[1] = Vector2 {0, 1};
    (*uv)[2] = Vector2 {1, 1};
    (*uv)[3] = Vector2 {1, 0};
    mesh->set_uv(uv);
    for (std::int32_t set = 1; set < 4; ++set)
    {
        // Each set gets its own x values so that a mix-up of sets shows. Set 3 holds 3, 3.5, 3,
        // 3.5, so the second x of uv4, read below, should be 3.5.
        const float s = static_cast<float>(set);
        mesh->SetUVs(set, ProbeListOf<Vector2>({{s, 0}, {s + 0.5f, 0}, {s, 1}, {s + 0.5f, 1}}));
    }
    // The left triangle in sub-mesh 0 (from a list), the right one in sub-mesh 1 (an array).
    mesh->set_subMeshCount(2);
    // The sub-mesh count is raised to 2 first, because index 1 must exist before triangles can be
    // put there. Both triangles share vertices 0 and 2, the quad's diagonal.
    mesh->SetTriangles(ProbeListOf<std::int32_t>({0, 1, 2}), 0);
    plat::do2rur::Array<std::int32_t>* right = plat::do2rur::NewArray<std::int32_t>(3);
    (*right)[0] = 0;
    (*right)[1] = 2;
    (*right)[2] = 3;
    mesh->SetTriangles(right, 1);
    mesh->RecalculateBounds();

    // Refusals: each is logged and changes nothing.
    mesh->SetUVs(4, ProbeListOf<Vector2>({{9, 9}, {9, 9}, {9, 9}, {9, 9}}));
    mesh->SetTriangles(ProbeListOf<std::int32_t>({0, 1, 2}), 2);
    mesh->SetTriangles(ProbeListOf<std::int32_t>({0, 1, 9}), 0);
    mesh->set_normals(plat::do2rur::NewArray<Vector3>(3));
    plat::do2rur::Array<CombineInstance>* nothing = plat::do2rur::NewArray<CombineInstance>(1);
    plat::do2rur::New<Mesh>()->CombineMeshes(nothing);
    // A null mesh and a mesh without an engine object raise instead.
    journal.meshExceptions.push_back(ProbeRaised([] { Graphics::DrawMeshNow(nullptr, Matrix4x4Math::identity()); }));
    // NewObject allocates the object without running a constructor, which is how a mesh without an
    // engine object comes about; New would have made one.
    Mesh* unbound = static_cast<Mesh*>(plat::do2rur::NewObject(plat::do2rur::ClassOf<Mesh>()));
    journal.meshExceptions.push_back(ProbeRaised([unbound] { unbound->get_vertexCount(); }));

    // The readings come after the refusals, so they also show that these changed nothing: 4
    // vertices and 2 sub-meshes are expected to remain.
    journal.vertexCount = mesh->get_vertexCount();
    journal.subMeshCount = mesh->get_subMeshCount();
    // Cleared first, so a repeated start leaves eight entries, one per channel index, instead of
    // appending eight more.
    journal.channels.clear();
    for (std::int32_t channel = 0; channel < 8; ++channel)
        journal.channels.push_back(mesh->HasChannel(channel));
    plat::do2rur::Array<std::int32_t>* indices = mesh->GetIndices(1);
    journal.subMesh1Indices.assign(indices->Data(), indices->Data() + indices->Length());
    // The list spans both sub-meshes: 3 + 3 indices, divided by 3, give 2 triangles.
    journal.triangleCount = mesh->get_triangles()->Length() / 3;
    plat::do2rur::Array<Vector2>* uv4 = mesh->get_uv4();
    // The -1 marks a missing or too short array and cannot be confused with a value that was set,
    // as those are all 0 or above.
    journal.uv4SecondX = uv4->Length() > 1 ? (*uv4)[1].x : -1.0f;
    plat::do2rur::Array<Color32>* colors = mesh->get_colors32();
    if (colors->Length() > 1)
    {
        const Color32 c = (*colors)[1];
        // Packs red into the lowest byte and alpha into the highest. The second vertex is opaque
        // green, (0, 255, 0, 255), which gives 0xFF00FF00.
        journal.secondColor32 = std::uint32_t(c.r) | std::uint32_t(c.g) << 8 | std::uint32_t(c.b) << 16 | std::uint32_t(c.a) << 24;
    }
    plat::do2rur::Array<Vector4>* tangents = mesh->get_tangents();
    journal.tangentW = tangents->Length() > 0 ? (*tangents)[0].w : 0.0f;
    // An extent is half the size: x runs from -0.5 to 0.5, so 0.5 is expected.
    journal.boundsExtentX = mesh->get_bounds().m_Extents.x;
}

void RenderProbe::ProbeTextures(RenderProbeJournal& journal)
{
    using namespace ZizavEngine;
    const Color red {1, 0, 0, 1};
    const Color green {0, 1, 0, 1};

    Texture2D* painted = plat::do2rur::New<Texture2D>(4, 4);
    painted->set_name(System::String::New("ProbeCanvas"));
    canvas = painted;
    journal.canvasWidth = painted->get_width();
    painted->set_wrapMode(1);
    painted->set_filterMode(0);
    journal.canvasWrap = painted->get_wrapMode();
    // One texel of a texture 4 wide measures 1/4, so 0.25 is expected.
    journal.canvasTexelX = painted->get_texelSize().x;
    painted->SetPixel(1, 2, red);
    plat::do2rur::Array<Color>* block = plat::do2rur::NewArray<Color>(4);
    for (std::int32_t i = 0; i < 4; ++i)
        (*block)[i] = green;
    // The arguments are x, y, width and height, so the green block covers columns 2 to 3 and rows
    // 2 to 3 and leaves the red pixel at (1, 2) alone.
    painted->SetPixels(2, 2, 2, 2, block);
    painted->Apply();
    plat::do2rur::Array<Color>* pixels = painted->GetPixels();
    if (pixels != nullptr && pixels->Length() == 16)
    {
        // Pixels lie row by row, so the index is x + y * 4: the red pixel (1, 2) is at 9 and the
        // block's far corner (3, 3) at 15. The length check above keeps both in range.
        journal.paintedPixel = ProbeColour((*pixels)[1 + 2 * 4]);
        journal.blockPixel = ProbeColour((*pixels)[3 + 3 * 4]);
    }
    // Each mip level halves the size, 4 to 2 to 1, so level 2 holds a single pixel.
    plat::do2rur::Array<Color>* smallest = painted->GetPixels(2);
    journal.mip2Length = smallest != nullptr ? smallest->Length() : -1;
    journal.whiteWidth = Texture2D::get_whiteTexture()->get_width();
    Texture2D* wide = plat::do2rur::New<Texture2D>(16, 4);
    // Sides stop halving at 1: at level 3 the width is 16 / 8 = 2 while the height stays 1, so 2
    // pixels are expected.
    plat::do2rur::Array<Color>* wideMip = wide->GetPixels(3);
    journal.wideMip3Length = wideMip != nullptr ? wideMip->Length() : -1;
    // 65536 times 65536 is 2 to the power of 32, which wraps to 0 in 32-bit arithmetic; a size
    // check on the wrapped product would let this block through.
    journal.hugeBlockIsNull = painted->GetPixels(0, 0, 65536, 65536, 0) == nullptr;
    RenderTextureDescriptor depth {};
    depth.Ctor(4, 4);
    depth.set_depthBufferBits(8);
    // Two requested depths are read back in turn, so the list shows what the descriptor makes of 8
    // and then of 32.
    journal.depthBits.push_back(depth.get_depthBufferBits());
    depth.set_depthBufferBits(32);
    journal.depthBits.push_back(depth.get_depthBufferBits());

    RenderTexture* temporary = RenderTexture::GetTemporary(8, 8);
    journal.temporaryWidth = temporary != nullptr ? temporary->get_width() : 0;
    // Made active and then taken off again before the release, so that the released texture is not
    // left as the active target. Releasing null is tried as well.
    RenderTexture::set_active(temporary);
    RenderTexture::set_active(nullptr);
    RenderTexture::ReleaseTemporary(temporary);
    RenderTexture::ReleaseTemporary(nullptr);

    // The picture the test handed over, and bytes that are no picture.
    auto* png = plat::do2rur::NewArray<std::uint8_t>(static_cast<std::int32_t>(journal.png.size()));
    // Without a picture the array has length 0 and the copy is skipped, since the data pointer of
    // an empty vector may be null.
    if (!journal.png.empty())
        std::memcpy(png->Data(), journal.png.data(), journal.png.size());
    // The starting size of 2 by 2 is only a placeholder; loading resizes the texture to the
    // picture, so width, height and pixels are read after the load.
    Texture2D* picture = plat::do2rur::New<Texture2D>(2, 2);
    loadedPicture = picture;
    journal.loaded = ImageConversion::LoadImage(picture, png);
    journal.loadedWidth = picture->get_width();
    journal.loadedHeight = picture->get_height();
    plat::do2rur::Array<Color>* loadedPixels = picture->GetPixels();
    if (loadedPixels != nullptr && loadedPixels->Length() > 0)
        journal.loadedBottomLeft = ProbeColour((*loadedPixels)[0]);
    Texture2D* undecodable = plat::do2rur::New<Texture2D>(2, 2);
    auto* text = plat::do2rur::NewArray<std::uint8_t>(4);
    // Copies the four letters without the terminating zero, which exactly fills the array.
    std::memcpy(text->Data(), "text", 4);
    journal.undecodableLoaded = ImageConversion::LoadImage(undecodable, text);
    journal.undecodableWidth = undecodable->get_width();
    // The picture encoded again and loaded back: the same size and pixels.
    if (plat::do2rur::Array<std::uint8_t>* encoded = ImageConversion::EncodeToPNG(picture))
    {
        journal.encoded.assign(encoded->Data(), encoded->Data() + encoded->Length());
        Texture2D* reloaded = plat::do2rur::New<Texture2D>(2, 2);
        ImageConversion::LoadImage(reloaded, encoded);
        journal.reloadedWidth = reloaded->get_width();
        journal.reloadedHeight = reloaded->get_height();
        plat::do2rur::Array<Color>* again = reloaded->GetPixels();
        // False when either pixel array is missing or their lengths differ. The loop tests this
        // flag before it looks at the length, so a null array is never touched, and it stops at
        // the first pixel that differs.
        journal.reloadedMatches = loadedPixels != nullptr && again != nullptr && again->Length() == loadedPixels->Length();
        for (std::int32_t i = 0; journal.reloadedMatches && i < again->Length(); ++i)
            journal.reloadedMatches = ProbeColour((*again)[i]) == ProbeColour((*loadedPixels)[i]);
    }

    // Refusals that raise: sizes and formats the engine cannot create, pixels of a texture that
    // is no longer readable, a descriptor with an impossible sample count.
    std::vector<std::string>& raised = journal.textureExceptions;
    // The entries carry no label of their own, so their position tells the cases apart; inserting
    // a call shifts every entry after it.
    raised.push_back(ProbeRaised([] { plat::do2rur::New<Texture2D>(20000, 4); }));
    raised.push_back(ProbeRaised([] { plat::do2rur::New<Texture2D>(4, 4, 999, false); }));
    Texture2D* sealed = plat::do2rur::New<Texture2D>(2, 2);
    sealed->set_name(System::String::New("ProbeSealed"));
    // The second argument gives up the readable copy of the pixels, so the later read and the PNG
    // encoding of this texture must both raise.
    sealed->Apply(false, true);
    raised.push_back(ProbeRaised([sealed] { sealed->GetPixels(); }));
    Texture2D* sealedOnLoad = plat::do2rur::New<Texture2D>(2, 2);
    sealedOnLoad->set_name(System::String::New("ProbeSealedOnLoad"));
    // The last argument does the same as part of loading; here a write is tried where the texture
    // above is read.
    ImageConversion::LoadImage(sealedOnLoad, png, true);
    raised.push_back(ProbeRaised([sealedOnLoad] { sealedOnLoad->SetPixel(0, 0, Color {0, 0, 0, 1}); }));
    raised.push_back(ProbeRaised([] {
        RenderTextureDescriptor desc {};
        desc.Ctor(8, 8);
        // Sample counts are powers of two such as 1, 2, 4 and 8, so 3 cannot be met. The
        // descriptor is otherwise an ordinary 8 by 8 one.
        desc.set_msaaSamples(3);
        RenderTexture::GetTemporary(desc);
    }));
    raised.push_back(ProbeRaised([] { ImageConversion::LoadImage(nullptr, nullptr); }));
    raised.push_back(ProbeRaised([sealed] { ImageConversion::EncodeToPNG(sealed); }));
    raised.push_back(ProbeRaised([] { ImageConversion::EncodeToPNG(nullptr); }));
}

void RenderProbe::ProbeMaterials(RenderProbeJournal& journal)
{
    using namespace ZizavEngine;
    System::String* colourName = System::String::New("_Color");
    Shader* unlit = Shader::Find(System::String::New(Manifest::Shaders::kUnlitColor));
    journal.shaderFound = unlit != nullptr;
    journal.unknownShaderIsNull = Shader::Find(System::String::New("No/Such Shader")) == nullptr;
    journal.nullNameID = Shader::PropertyToID(nullptr);
    // The second name is a new string object with the same characters, so equal IDs show that the
    // text counts and not the object.
    journal.sameNameSameID = Shader::PropertyToID(colourName) == Shader::PropertyToID(System::String::New("_Color"));
    // Without the shader no material can be built, so the remaining entries keep their earlier
    // values and redMaterial is not set here.
    if (unlit == nullptr)
        return;
    journal.shaderSupported = unlit->get_isSupported();

    Material* material = plat::do2rur::New<Material>(unlit);
    redMaterial = material;
    journal.red = material;
    material->SetColor(colourName, Color {1, 0, 0, 1});
    // The colour was set by name and is read by ID, so the match shows that both routes reach the
    // same property.
    journal.colourByID = ProbeColour(material->GetColor(Shader::PropertyToID(colourName)));
    journal.hasColour = material->HasProperty(colourName);
    journal.hasUnknown = material->HasProperty(System::String::New("_NoSuchProperty"));

    // A copy takes the changes that follow, so redMaterial stays plain red for the renderer probe.
    Material* scratch = plat::do2rur::New<Material>(material);
    journal.copiedColour = ProbeColour(scratch->GetColor(colourName));
    scratch->SetVector(colourName, Vector4 {0.25f, 0.5f, 0.75f, 1});
    journal.vectorAsColour = ProbeColour(scratch->GetColor(colourName));
    // The queue is read three times: as the shader gives it, after 3100 is set by hand, and after
    // the shader is assigned again, which shows whether the custom value outlives that.
    journal.shaderQueue = scratch->get_renderQueue();
    scratch->set_renderQueue(3100);
    journal.customQueue = scratch->get_renderQueue();
    scratch->set_shader(unlit);
    journal.queueAfterShaderChange = scratch->get_renderQueue();
    scratch->EnableKeyword(System::String::New("PROBE_ON"));
    scratch->DisableKeyword(System::String::New("PROBE_ON"));
    journal.passCount = scratch->get_passCount();
    // Passes count from 0, so the pass count itself is the first index past the end.
    journal.passPastTheEnd = scratch->SetPass(journal.passCount);
    // The unlit shader has no main texture: its offset reads (0, 0) with an error.
    const Vector2 offset = scratch->get_mainTextureOffset();
    journal.missingTextureOffset = {offset.x, offset.y};
    scratch->CopyPropertiesFromMaterial(nullptr);
    plat::do2rur::New<MaterialPropertyBlock>();

    std::vector<std::string>& raised = journal.materialExceptions;
    // The casts choose between the shader and the material constructor; a bare nullptr would fit
    // both and not compile.
    raised.push_back(ProbeRaised([] { plat::do2rur::New<Material>(static_cast<Shader*>(nullptr)); }));
    raised.push_back(ProbeRaised([] { plat::do2rur::New<Material>(static_cast<Material*>(nullptr)); }));
}

void RenderProbe::ProbeCamera(RenderProbeJournal& journal)
{
    using namespace ZizavEngine;
    // The test scene's cameras carry no main-camera tag: the first of all cameras stands in.
    Camera* camera = Camera::get_main();
    journal.mainCameraFound = camera != nullptr;
    journal.cameraCount = Camera::get_allCamerasCount();
    if (camera == nullptr && journal.cameraCount > 0)
    {
        // One slot more than there are cameras, so the returned count can be told from the array's
        // length. The spare last slot stays null.
        plat::do2rur::Array<Camera*>* all = plat::do2rur::NewArray<Camera*>(journal.cameraCount + 1);
        (*all)[journal.cameraCount] = nullptr;
        journal.camerasFilled = Camera::GetAllCameras(all);
        camera = (*all)[0];
    }
    // Recorded before the early return below, so this entry is written even when no camera is
    // found.
    journal.tooSmallCameraArray = ProbeRaised([] { Camera::GetAllCameras(plat::do2rur::NewArray<Camera*>(0)); });
    journal.cameraFound = camera != nullptr;
    if (camera == nullptr)
        return;
    journal.pixelWidth = camera->get_pixelWidth();
    journal.pixelHeight = camera->get_pixelHeight();
    journal.aspect = camera->get_aspect();
    journal.orthographic = camera->get_orthographic();
    // The middle of the view, 10 units in front of the camera. Taken to the world and back, it
    // should read (0.5, 0.5, 10) again, within rounding.
    const Vector3 world = camera->ViewportToWorldPoint(Vector3 {0.5f, 0.5f, 10.0f});
    const Vector3 viewport = camera->WorldToViewportPoint(world);
    journal.viewportRoundTrip = {viewport.x, viewport.y, viewport.z};
    const Vector3 screen = camera->WorldToScreenPoint(world);
    journal.screenOfCentre = {screen.x, screen.y, screen.z};
    // The depth is swapped for 3 to show that this conversion changes x and y only; (0.5, 0.5, 3)
    // is expected.
    const Vector3 centre = camera->ScreenToViewportPoint(Vector3 {screen.x, screen.y, 3.0f});
    journal.screenToViewport = {centre.x, centre.y, centre.z};
    const Vector3 back = camera->ScreenToWorldPoint(screen);
    const float dx = back.x - world.x, dy = back.y - world.y, dz = back.z - world.z;
    // The squared distance between start and return point, so no root is needed; a perfect round
    // trip gives 0.
    journal.worldRoundTripError = dx * dx + dy * dy + dz * dz;
}

void RenderProbe::ProbeLayers(RenderProbeJournal& journal)
{
    using namespace ZizavEngine;
    journal.ignoreRaycastLayer = LayerMask::NameToLayer(System::String::New("Ignore Raycast"));
    journal.unknownLayer = LayerMask::NameToLayer(System::String::New("No Such Layer"));
    // The inner conversion turns -1 into a mask and the outer one turns it back to an integer, so
    // -1, all bits set, should return.
    journal.allLayers = LayerMask::op_Implicit(LayerMask::op_Implicit(-1));
    journal.defaultSortingValue = SortingLayer::GetLayerValueFromID(0);
    journal.unknownSortingValue = SortingLayer::GetLayerValueFromID(123456);
    journal.colourNameID = PropertyName::op_Implicit(System::String::New("_Color")).id;
    journal.emptyNameID = PropertyNameUtils::PropertyNameFromString(System::String::New("")).id;
    PropertyName five = PropertyName::op_Implicit(5);
    // The same value is built by the other route, the constructor instead of the conversion, and
    // the two must compare equal.
    PropertyName alsoFive {};
    alsoFive.Ctor(5);
    journal.fiveEqualsFive = PropertyName::op_Equality(five, alsoFive);
    // Equals takes an object, so the values are boxed. The first box holds a property name and the
    // second a plain integer; both carry 5, so only the type differs.
    journal.equalsBoxedName = five.Equals(do2rur_value_box(PropertyName::StaticClass(), &alsoFive));
    std::int32_t boxedInt = 5;
    journal.equalsBoxedInt = five.Equals(do2rur_value_box(plat::do2rur::ElementClass<std::int32_t>::Get(), &boxedInt));
}
}

DO2RUR_DEFINE(Garage::RenderProbe, "Garage.dll", "Garage", "RenderProbe")

namespace Garage
{
void RenderProbe::ProbeRenderers(RenderProbeJournal& journal)
{
    using namespace ZizavEngine;
    GameObject* holder = plat::do2rur::New<GameObject>(System::String::New("ProbeRenderer"));
    rendererHolder = holder;
    journal.rendererHolder = holder;
    MeshFilter* filter = ProbeAdd<MeshFilter>(holder);
    MeshRenderer* renderer = ProbeAdd<MeshRenderer>(holder);

    // Materials: the first read makes the renderer's own copy, later reads return it.
    renderer->set_sharedMaterial(redMaterial);
    Material* own = renderer->get_material();
    // Compares object identity: a second copy made by the second read would turn this false.
    journal.materialTwiceSame = own == renderer->get_material();
    journal.materialName = own->get_name()->ToUtf8();
    // Reading the own material also replaces the shared one, so the shared getter is expected to
    // return the copy by now.
    journal.sharedIsInstance = renderer->get_sharedMaterial() == own;
    renderer->set_sharedMaterial(redMaterial);
    // Assigning the shared material drops the earlier copy, so the next read has to make a fresh
    // one. The left side must be evaluated first, because that read is what changes the shared
    // material.
    journal.materialAfterSharedIsNew = renderer->get_material() != own && renderer->get_sharedMaterial() != redMaterial;
    renderer->set_sharedMaterial(nullptr);
    plat::do2rur::Array<Material*>* slots = renderer->get_sharedMaterials();
    // Shows whether assigning null keeps the slot and empties it or removes the slot; the length
    // is tested before the slot is read.
    journal.slotsAfterNullShared = slots->Length();
    journal.nullSharedSlotEmpty = slots->Length() > 0 && (*slots)[0] == nullptr;
    plat::do2rur::Array<Material*>* two = plat::do2rur::NewArray<Material*>(2);
    (*two)[0] = redMaterial;
    (*two)[1] = nullptr;
    renderer->set_sharedMaterials(two);
    slots = renderer->get_sharedMaterials();
    journal.slotsAfterArray = slots->Length();
    journal.secondSlotEmpty = slots->Length() == 2 && (*slots)[0] == redMaterial && (*slots)[1] == nullptr;
    journal.rendererExceptions.push_back(ProbeRaised([renderer] { renderer->set_materials(nullptr); }));

    // Sorting, shadows and probes.
    renderer->set_sortingOrder(40000);
    // 40000 is above 32767, the largest signed 16-bit value, so the reading shows how an order
    // beyond that range is kept.
    journal.sortingOrderRead = renderer->get_sortingOrder();
    renderer->set_sortingLayerName(System::String::New("No Such Sorting Layer"));
    // Read after a name that no layer has, so the ID and the name show what the renderer falls
    // back on or keeps.
    journal.unknownLayerNameID = renderer->get_sortingLayerID();
    journal.sortingLayerName = renderer->get_sortingLayerName()->ToUtf8();
    renderer->set_sortingLayerID(987654);
    renderer->set_receiveShadows(false);
    journal.receiveShadows = renderer->get_receiveShadows();
    renderer->set_lightProbeUsage(7);
    journal.lightProbeUsage = renderer->get_lightProbeUsage();
    renderer->set_shadowCastingMode(2);

    // A property block given and taken back; a null destination is refused.
    MaterialPropertyBlock* block = plat::do2rur::New<MaterialPropertyBlock>();
    renderer->SetPropertyBlock(block);
    renderer->GetPropertyBlock(block);
    journal.rendererExceptions.push_back(ProbeRaised([renderer] { renderer->GetPropertyBlock(nullptr); }));

    // The filter has no mesh: its own is an empty one named after the object.
    Mesh* made = filter->get_mesh();
    journal.filterMeshName = made != nullptr ? made->get_name()->ToUtf8() : std::string();
    // Must follow get_mesh, which makes the mesh: only then can the shared mesh be compared with
    // it.
    journal.filterMeshIsShared = filter->get_sharedMesh() == made;
    journal.filterMeshTwiceSame = filter->get_mesh() == made;
    // Taken while the filter still holds the empty mesh; assigning the built mesh below would
    // change the bounds.
    const Bounds bounds = renderer->get_bounds();
    journal.emptyBoundsCentre = {bounds.m_Center.x, bounds.m_Center.y, bounds.m_Center.z};
    filter->set_mesh(builtMesh);

    // A skinned renderer with a bone list that holds a missing bone.
    GameObject* skinned = plat::do2rur::New<GameObject>(System::String::New("ProbeSkin"));
    skinnedHolder = skinned;
    journal.skinnedHolder = skinned;
    SkinnedMeshRenderer* skin = ProbeAdd<SkinnedMeshRenderer>(skinned);
    skin->set_sharedMesh(builtMesh);
    plat::do2rur::Array<Transform*>* bones = plat::do2rur::NewArray<Transform*>(2);
    (*bones)[0] = skinned->get_transform();
    (*bones)[1] = nullptr;
    skin->set_bones(bones);
    skin->set_updateWhenOffscreen(true);

    RenderSettings::set_ambientLight(Color {0.25f, 0.5f, 0.75f, 1.0f});

    // A destroyed renderer is refused.
    MeshRenderer* doomed = ProbeAdd<MeshRenderer>(plat::do2rur::New<GameObject>(System::String::New("ProbeDoomed")));
    // Destroys the component at once and not at the end of the frame, so the next call already
    // meets a destroyed object. The managed reference itself is still there and not null.
    Object::DestroyImmediate(doomed);
    journal.rendererExceptions.push_back(ProbeRaised([doomed] { doomed->set_enabled(false); }));
}
}

namespace Garage
{
namespace
{
// The last two values are width and height, not the far corner.
std::vector<float> ProbeRectValues(const ZizavEngine::Rect& r)
{
    return {r.m_XMin, r.m_YMin, r.m_Width, r.m_Height};
}

std::vector<float> ProbeVector4Values(const ZizavEngine::Vector4& v)
{
    return {v.x, v.y, v.z, v.w};
}

ZizavEngine::U2D::SpriteAtlasManager::AtlasAction* s_ProbeFirstCallback = nullptr;

// Answers a request for an atlas. The tag is noted first, so it is recorded even when the handler
// then throws or has no atlas to give.
void ProbeAtlasRequested(System::String* tag, ZizavEngine::U2D::SpriteAtlasManager::AtlasAction* registerAtlas)
{
    RenderProbeJournal& journal = GetRenderProbeJournal();
    journal.requestedTags.push_back(tag != nullptr ? tag->ToUtf8() : std::string());
    if (journal.throwOnRequest)
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "InvalidOperationException", "No atlas for this tag"));
    // The first request only stores the callback; from the second on, each is compared with it, so
    // sameRegisterCallback means nothing until two requests have come.
    if (s_ProbeFirstCallback == nullptr)
        s_ProbeFirstCallback = registerAtlas;
    else
        journal.sameRegisterCallback = s_ProbeFirstCallback == registerAtlas;
    if (journal.atlas == nullptr)
        return;
    journal.canBindNull = journal.atlas->CanBindTo(nullptr);
    // Hands the atlas over through the callback within the request itself; without an atlas the
    // request goes unanswered.
    registerAtlas->Invoke(journal.atlas);
}

void ProbeAtlasRegistered(ZizavEngine::U2D::SpriteAtlas* atlas)
{
    RenderProbeJournal& journal = GetRenderProbeJournal();
    ++journal.atlasesRegistered;
    journal.registeredIsTheAtlas = atlas == journal.atlas;
}
}

void RenderProbe::ProbeSprites(RenderProbeJournal& journal)
{
    using namespace ZizavEngine;
    GameObject* badge = GameObject::Find(System::String::New(Manifest::Garage::kBadge));
    auto* shown = badge != nullptr ? static_cast<SpriteRenderer*>(badge->GetComponentByName(System::String::New("SpriteRenderer"))) : nullptr;
    Sprite* sprite = shown != nullptr ? shown->get_sprite() : nullptr;
    // Without the badge, its renderer or a sprite nothing below runs, so the atlas callbacks are
    // not hooked up either.
    if (sprite == nullptr)
        return;
    journal.spriteRect = ProbeRectValues(sprite->get_rect());
    journal.spriteBorder = ProbeVector4Values(sprite->get_border());
    journal.spritePixelsPerUnit = sprite->get_pixelsPerUnit();
    journal.spritePacked = sprite->get_packed();
    Texture2D* texture = sprite->get_texture();
    journal.spriteTextureWidth = texture != nullptr ? texture->get_width() : -1;
    journal.spriteTextureRect = ProbeRectValues(sprite->get_textureRect());
    journal.outerUV = ProbeVector4Values(Sprites::DataUtility::GetOuterUV(sprite));
    journal.innerUV = ProbeVector4Values(Sprites::DataUtility::GetInnerUV(sprite));
    journal.padding = ProbeVector4Values(Sprites::DataUtility::GetPadding(sprite));
    const Vector2 minimum = Sprites::DataUtility::GetMinSize(sprite);
    journal.minSize = {minimum.x, minimum.y};
    // These getters are called on a valid sprite and the last call on null; any exception is
    // stored in this order, and a call that raises nothing leaves an empty entry.
    journal.spriteExceptions.push_back(ProbeRaised([sprite] { sprite->get_packingMode(); }));
    journal.spriteExceptions.push_back(ProbeRaised([sprite] { sprite->get_packingRotation(); }));
    journal.spriteExceptions.push_back(ProbeRaised([] { Sprites::DataUtility::GetOuterUV(nullptr); }));

    // A renderer of its own takes the sprite's size once; the same sprite again changes nothing.
    SpriteRenderer* own = ProbeAdd<SpriteRenderer>(plat::do2rur::New<GameObject>(System::String::New("ProbeSprite")));
    own->set_sprite(sprite);
    const Vector2 first = own->get_size();
    journal.sizeOnFirstSprite = {first.x, first.y};
    // A size that differs from the sprite's own, so if assigning the same sprite again resized the
    // renderer, the next reading would no longer be (5, 3).
    own->set_size(Vector2 {5, 3});
    own->set_sprite(sprite);
    const Vector2 after = own->get_size();
    journal.sizeAfterSameSprite = {after.x, after.y};

    // Atlas requests are answered with the atlas the test handed over.
    U2D::SpriteAtlasManager::atlasRequested = U2D::SpriteAtlasManager::RequestAtlasCallback::Bind<&ProbeAtlasRequested>();
    U2D::SpriteAtlasManager::add_atlasRegistered(U2D::SpriteAtlasManager::AtlasAction::Bind<&ProbeAtlasRegistered>());
}
}
