// The player on the default data set with the Metal device, one of the devices that light large
// objects through light-probe proxy volumes: a long slab in the probe-lit material under a volume
// takes, at each fragment, the level's probes resampled into the volume's 3D texture; without the
// volume it takes one value over the whole slab. The data set's Metal programs are drawn through
// C++ twins of the probe-lit variant's two functions, registered for their exact sources.
#include "Runtime/GfxDevice/metal/MetalPlayerTesting.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/levels/LevelLighting.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Platform/Metal/MetalDevice.h"
#include "Platform/Metal/MetalPipeline.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/probes/LightProbeProxyVolume.h"
#include "Runtime/GfxDevice/metal/TexturesMetal.h"
#include "Runtime/Graphics/LightProbes.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/renderer/RendererMaterialBindings.h"
#include "Runtime/Graphics/textures/Texture3D.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/ScriptMapper.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace proxy_volume_metal_startup_tests
{
namespace
{
namespace L = Manifest::LevelLighting;

// The byte offsets of a constant buffer's members, laid out as the Metal shading language lays
// out the struct the program declares.
std::map<std::string, size_t> StructOffsets(const std::string& source, const std::string& name)
{
    std::map<std::string, size_t> offsets;
    const size_t start = source.find("struct " + name + "\n{\n");
    const size_t end = source.find("};", start);
    if (start == std::string::npos || end == std::string::npos)
        return offsets;
    const std::string body = source.substr(start, end - start);
    static const std::regex kMember(R"((float4x4|float4|float3|float2|float)\s+(\w+)\s*;)");
    size_t offset = 0;
    for (auto it = std::sregex_iterator(body.begin(), body.end(), kMember); it != std::sregex_iterator(); ++it)
    {
        const std::string type = (*it)[1].str();
        const size_t size = type == "float4x4" ? 64 : type == "float4" || type == "float3" ? 16
                                                  : type == "float2"                       ? 8
                                                                                           : 4;
        const size_t alignment = std::min<size_t>(size, 16);
        offset = (offset + alignment - 1) / alignment * alignment;
        offsets[(*it)[2].str()] = offset;
        offset += size;
    }
    return offsets;
}

const float* Floats(const plat::MTLTwinResources& resources, const std::map<std::string, size_t>& offsets, const char* member)
{
    auto found = offsets.find(member);
    const uint8_t* buffer = resources.Buffer(0);
    if (found == offsets.end() || buffer == nullptr || found->second + 16 > resources.BufferSize(0))
        return nullptr;
    return reinterpret_cast<const float*>(buffer + found->second);
}

// Column-major m times (x, y, z, w); and the row vector (x, y, z, w) times m.
void Transform4(const float* m, const float v[4], float out[4])
{
    for (int r = 0; r < 4; ++r)
        out[r] = m[r] * v[0] + m[4 + r] * v[1] + m[8 + r] * v[2] + m[12 + r] * v[3];
}
void RowTimes(const float v[4], const float* m, float out[4])
{
    for (int c = 0; c < 4; ++c)
        out[c] = v[0] * m[c * 4] + v[1] * m[c * 4 + 1] + v[2] * m[c * 4 + 2] + v[3] * m[c * 4 + 3];
}
float Dot4(const float* a, const float b[4])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
}

// Twins of the probe-lit variant's vertex and fragment functions: what their Metal source says.
void RegisterProbeLitTwins(const plat::MTLFunction& vertex, const plat::MTLFunction& fragment)
{
    const std::map<std::string, size_t> v = StructOffsets(vertex.source, "VGlobals_Type");
    plat::RegisterMTLVertexTwin(vertex, [v](const plat::MTLTwinVertexIn& in, const plat::MTLTwinResources& resources, plat::MTLTwinVarying& out) {
        const float* objectToWorld = Floats(resources, v, "zizav_ObjectToWorld");
        const float* worldToObject = Floats(resources, v, "zizav_WorldToObject");
        const float* viewProjection = Floats(resources, v, "zizav_MatrixVP");
        if (objectToWorld == nullptr || worldToObject == nullptr || viewProjection == nullptr)
            return;
        const float position[4] = {in.attributes[0][0], in.attributes[0][1], in.attributes[0][2], 1.0f};
        float world[4];
        Transform4(objectToWorld, position, world);
        Transform4(viewProjection, world, out.position);
        const float normal[4] = {in.attributes[1][0], in.attributes[1][1], in.attributes[1][2], 0.0f};
        RowTimes(normal, worldToObject, out.values[0]);
        std::memcpy(out.values[1], world, sizeof(world));
    });
    const std::map<std::string, size_t> f = StructOffsets(fragment.source, "FGlobals_Type");
    plat::RegisterMTLFragmentTwin(fragment, [f](const plat::MTLTwinVarying& in, const plat::MTLTwinResources& resources, float color[4]) {
        const char* names[] = {"_Color", "zizav_SHAr", "zizav_SHAg", "zizav_SHAb", "zizav_SHBr", "zizav_SHBg", "zizav_SHBb", "zizav_SHC",
            "zizav_ProbeVolumeParams", "zizav_ProbeVolumeWorldToObject", "zizav_ProbeVolumeMin", "zizav_ProbeVolumeSizeInv"};
        const float* values[12];
        for (int i = 0; i < 12; ++i)
            if ((values[i] = Floats(resources, f, names[i])) == nullptr)
                return false;
        const float* params = values[8];
        const float length = std::sqrt(in.values[0][0] * in.values[0][0] + in.values[0][1] * in.values[0][1] + in.values[0][2] * in.values[0][2]);
        const float n[4] = {in.values[0][0] / length, in.values[0][1] / length, in.values[0][2] / length, 1.0f};
        float sh[3][4];
        for (int c = 0; c < 3; ++c)
            std::memcpy(sh[c], values[1 + c], sizeof(sh[c]));
        if (params[0] == 1.0f && resources.textures[0] != nullptr && resources.samplers[0] != nullptr)
        {
            const float world[4] = {in.values[1][0], in.values[1][1], in.values[1][2], 1.0f};
            float position[4];
            if (params[1] == 1.0f)
                Transform4(values[9], world, position);
            else
                std::memcpy(position, world, sizeof(position));
            float coord[3];
            for (int a = 0; a < 3; ++a)
                coord[a] = (position[a] - values[10][a]) * values[11][a];
            const float x = std::clamp(coord[0] * 0.25f, 0.5f * params[2], 0.25f - 0.5f * params[2]);
            for (int c = 0; c < 3; ++c)
                plat::SampleMTLTexture3D(*resources.textures[0], resources.samplers[0]->descriptor, x + 0.25f * float(c), coord[1], coord[2], sh[c]);
        }
        const float quadratic[4] = {n[0] * n[1], n[1] * n[2], n[2] * n[2], n[2] * n[0]};
        const float* shc = values[7];
        for (int c = 0; c < 3; ++c)
        {
            const float light = Dot4(sh[c], n) + Dot4(values[4 + c], quadratic) + shc[c] * (n[0] * n[0] - n[1] * n[1]);
            color[c] = values[0][c] * std::max(light, 0.0f);
        }
        color[3] = values[0][3];
        return true;
    });
}

// A box with corners at +-0.5 whose front face (towards -z) alone is drawn.
Mesh& MakeSlabMesh()
{
    Mesh& mesh = *CreateObjectOfType<Mesh>();
    mesh.SetName("ProxyVolumeSlab");
    std::vector<Vector3f> positions, normals;
    for (float z : {-0.5f, 0.5f})
        for (const Vector3f& corner : {Vector3f(-0.5f, -0.5f, 0), Vector3f(0.5f, -0.5f, 0), Vector3f(0.5f, 0.5f, 0), Vector3f(-0.5f, 0.5f, 0)})
        {
            positions.push_back(corner + Vector3f(0, 0, z));
            normals.push_back(Vector3f(0, 0, z < 0 ? -1.0f : 1.0f));
        }
    const uint32_t triangles[] = {0, 2, 1, 0, 3, 2};
    mesh.SetVertices(positions.data(), uint32_t(positions.size()));
    mesh.SetNormals(normals.data(), uint32_t(normals.size()));
    mesh.SetTriangles(triangles, 6, 0, true);
    return mesh;
}

// The level's probes at a world point: each axis probe takes its offset from the corner over the
// edge, the corner probe the rest; each holds one constant colour.
Vector3f ProbeColourAt(const Vector3f& p)
{
    const float w[4] = {(p.x - L::kProbeCorner) / L::kProbeEdge, (p.y - L::kProbeCorner) / L::kProbeEdge, (p.z - L::kProbeCorner) / L::kProbeEdge,
        1.0f - (p.x + p.y + p.z - 3.0f * L::kProbeCorner) / L::kProbeEdge};
    Vector3f colour(0, 0, 0);
    for (int probe = 0; probe < 4; ++probe)
        colour += Vector3f(L::kProbeColors[probe][0], L::kProbeColors[probe][1], L::kProbeColors[probe][2]) * w[probe];
    return colour;
}

class ProxyVolumeMetalStartup : public MetalPlayerTest
{
protected:
    static void SetUpTestSuite() { BootMetalPlayer(kGfxThreadingModeDirect); }
    void TearDown() override { EXPECT_EQ(std::vector<std::string>(), MetalDevice().TakeUsageErrors()); }

    // The drawable's texel under a world point as the camera sees it, as red, green and blue.
    static Vector3f ShownAt(const Camera& camera, const Vector3f& world)
    {
        std::shared_ptr<plat::MTLTexture> shown = Layer().LastPresentedTexture();
        if (shown == nullptr)
            return Vector3f(-1, -1, -1);
        const std::vector<uint8_t> bytes = Read(*shown);
        const Vector3f screen = camera.WorldToScreenPoint(world);
        const int x = int(screen.x), y = int(shown->Height()) - 1 - int(screen.y);
        if (x < 0 || y < 0 || x >= int(shown->Width()) || y >= int(shown->Height()))
            return Vector3f(-1, -1, -1);
        const uint8_t* texel = bytes.data() + (size_t(y) * shown->Width() + size_t(x)) * 4;
        return Vector3f(texel[2] / 255.0f, texel[1] / 255.0f, texel[0] / 255.0f);
    }
};

::testing::AssertionResult Near(const Vector3f& expected, const Vector3f& shown)
{
    for (int c = 0; c < 3; ++c)
        if (std::fabs(expected[c] - shown[c]) > 3.0f / 255.0f)
            return ::testing::AssertionFailure() << "shown (" << shown.x << ", " << shown.y << ", " << shown.z << ") for (" << expected.x << ", "
                                                 << expected.y << ", " << expected.z << ")";
    return ::testing::AssertionSuccess();
}

TEST_F(ProxyVolumeMetalStartup, ALargeObjectUnderAVolumeIsLitPerTexelAndWithoutItUniformly)
{
    ASSERT_TRUE(LoadLevel());
    ASSERT_NE(nullptr, GetLightProbes()) << "the level's probes";
    LightProbeProxyVolumeManager* volumes = GetLightProbeProxyVolumeManager();
    ASSERT_NE(nullptr, volumes);
    Shader* shader = GetScriptMapper()->FindShader(EngineString(Manifest::Shaders::kProbeLit));
    ASSERT_NE(nullptr, shader);
    Material* probeLit = nullptr;
    ASSERT_TRUE(Step([&] { probeLit = Material::CreateMaterial(shader, 0); }));

    // A slab 1800 wide across the probes' cell, seen alone by a camera of its own layer.
    const int layer = 30;
    const Vector3f centre(0, 0, 0);
    GameObject* slab = nullptr;
    Camera* camera = nullptr;
    LightProbeProxyVolume volume;
    ASSERT_TRUE(Step([&] {
        slab = &CreateGameObjectWithComponents("ProxyVolumeSlab", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        slab->SetLayer(layer);
        slab->GetTransform().SetPosition(centre);
        slab->GetTransform().SetLocalScale(Vector3f(1800, 400, 10));
        slab->QueryComponent<MeshFilter>()->SetSharedMesh(MakeSlabMesh().GetInstanceID());
        MeshRenderer& renderer = *slab->QueryComponent<MeshRenderer>();
        renderer.UpdateCachedMesh();
        RendererSetMaterial(renderer, probeLit);
        renderer.SetLightProbeUsage(2);
        GameObject& eye = CreateGameObjectWithComponents("ProxyVolumeCamera", "Transform", "Camera", nullptr);
        eye.GetTransform().SetPosition(centre - Vector3f(0, 0, 2500));
        camera = eye.QueryComponent<Camera>();
        camera->SetDepth(100);
        camera->SetClearFlags(Camera::kClearSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        camera->SetCullingMask(1u << layer);
        camera->SetNear(1);
        camera->SetFar(10000);
        // Eight probes along the slab, one across its height and depth.
        volume.gameObject = slab;
        volume.boundingBoxMode = LightProbeProxyVolume::kBoundsAutomaticWorld;
        volume.resolutionMode = 1;
        volume.customResolution[0] = 8;
        volumes->AddVolume(volume);
    }));
    MetalDevice().SetDrawLogEnabled(true);
    ASSERT_TRUE(s_Harness->Frames(2));
    const std::vector<plat::MTLDrawRecord> log = MetalDevice().TakeDrawLog();
    MetalDevice().SetDrawLogEnabled(false);
    EXPECT_TRUE(volumes->IsEnabled()) << "Metal takes proxy volumes";
    EXPECT_EQ(8, volume.resolution[0]);
    EXPECT_EQ(1, volume.resolution[2]);

    // The slab's draw: the probe-lit variant that samples the volume, with the volume's combined
    // texture bound where the program reads it.
    const plat::MTLDrawRecord* draw = nullptr;
    for (const plat::MTLDrawRecord& record : log)
        if (record.state.pipeline != nullptr && record.state.pipeline->descriptor.fragmentFunction != nullptr &&
            record.state.pipeline->descriptor.fragmentFunction->source.find("texture3d<float> zizav_ProbeVolumeSH") != std::string::npos)
            draw = &record;
    ASSERT_NE(nullptr, draw) << "no draw of the proxy-volume variant among " << log.size();
    Texture3D* combined = static_cast<Texture3D*>(Object::IDToPointer(volume.combined[volume.buffer]));
    ASSERT_NE(nullptr, combined);
    EXPECT_STREQ("LPPV_CombinedSHCoefficients", combined->GetName());
    // The volume reaches the device as a 3D texture of four floats a texel, as sampled.
    std::shared_ptr<plat::MTLTexture> uploaded = GetMetalTexture(combined->GetTextureID());
    ASSERT_NE(nullptr, uploaded);
    EXPECT_EQ(uint32_t(plat::kMTLTextureType3D), uploaded->TextureType());
    EXPECT_EQ(uint32_t(plat::kMTLPixelFormatRGBA32Float), uploaded->PixelFormat());
    EXPECT_EQ(32u, uploaded->Width());
    EXPECT_EQ(0, std::memcmp(combined->GetPixelData(), uploaded->Bytes(), 32 * 16));
    EXPECT_EQ(uploaded, draw->state.fragment.textures[0]);
    RegisterProbeLitTwins(*draw->state.pipeline->descriptor.vertexFunction, *draw->state.pipeline->descriptor.fragmentFunction);

    // Two points on the slab's front, a quarter and three quarters along it, at its middle height.
    const Vector3f left = centre + Vector3f(-450, 0, -5), right = centre + Vector3f(450, 0, -5);
    const size_t executed = MetalDevice().ExecutedDrawCount();
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_GT(MetalDevice().ExecutedDrawCount(), executed) << "the slab's draw ran through the twins";
    const Vector3f shownLeft = ShownAt(*camera, left), shownRight = ShownAt(*camera, right);
    // The probes were sampled at the box's middle depth and height.
    EXPECT_TRUE(Near(ProbeColourAt(Vector3f(left.x, centre.y, centre.z)), shownLeft)) << "left";
    EXPECT_TRUE(Near(ProbeColourAt(Vector3f(right.x, centre.y, centre.z)), shownRight)) << "right";
    EXPECT_GT(shownRight.x - shownLeft.x, 10.0f / 255.0f) << "the probe along x weighs more on the right";

    // Without the volume the slab is lit by the probes at its centre, the same everywhere.
    ASSERT_TRUE(Step([&] { volumes->RemoveVolume(volume); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    const Vector3f uniform = ProbeColourAt(centre);
    EXPECT_TRUE(Near(uniform, ShownAt(*camera, left))) << "left, without the volume";
    EXPECT_TRUE(Near(uniform, ShownAt(*camera, right))) << "right, without the volume";

    ASSERT_TRUE(Step([&] {
        DestroyGameObjectHierarchy(*camera->GetGameObjectPtr());
        DestroyGameObjectHierarchy(*slab);
    }));
}
}
}
