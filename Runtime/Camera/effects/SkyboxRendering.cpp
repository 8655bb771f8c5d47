/*
 * Draws the sky as a box or a sphere of static vertices centred on the camera. RenderSkybox sets
 * the matrices and light values, then picks the shape by the pass count of the material's active
 * subshader; RenderSkyboxFace or RenderSkyboxSphere applies the passes and draws. The vertex
 * buffers sit in one static struct and are created when their shape is first drawn.
 * ReleaseSkyboxBuffers empties that struct and also runs from the callbacks registered with the
 * first buffer, so a later draw builds the buffers anew.
 */
#include "Runtime/Camera/effects/SkyboxRendering.h"
#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Camera/probes/ReflectionProbes.h"
#include "Runtime/Camera/settings/RenderSettings.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/DeviceMatrixScopes.h"
#include "Runtime/Camera/lights/ForwardLights.h"
#include "Runtime/Camera/probes/ProbeShaderParameters.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/PassApplication.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// Built on the first call and kept, so the returned reference stays valid. In each row of axes the
// second crossed with the third gives the first, which makes all six faces wind the same way; a
// changed row must keep that.
const std::vector<Vector3f>& BoxVertices()
{
    static const std::vector<Vector3f> vertices = [] {
        // Per face: the axis it faces and two axes across it.
        const Vector3f axes[6][3] = {
            {Vector3f(0, 0, 1), Vector3f(1, 0, 0), Vector3f(0, 1, 0)},
            {Vector3f(0, 0, -1), Vector3f(-1, 0, 0), Vector3f(0, 1, 0)},
            {Vector3f(-1, 0, 0), Vector3f(0, 0, 1), Vector3f(0, 1, 0)},
            {Vector3f(1, 0, 0), Vector3f(0, 0, -1), Vector3f(0, 1, 0)},
            {Vector3f(0, 1, 0), Vector3f(1, 0, 0), Vector3f(0, 0, -1)},
            {Vector3f(0, -1, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1)},
        };
        std::vector<Vector3f> out;
        for (const auto& face : axes)
        {
            const Vector3f& n = face[0];
            const Vector3f& u = face[1];
            const Vector3f& v = face[2];
            // The corners go once round the face: for n = (0, 0, 1) they are (-1, -1, 1), (1, -1,
            // 1), (1, 1, 1), (-1, 1, 1). The index list then cuts the square along the diagonal
            // from corner 0 to corner 2.
            const Vector3f corners[4] = {n - u - v, n + u - v, n + u + v, n - u + v};
            for (int index : {0, 1, 2, 0, 2, 3})
                out.push_back(corners[index]);
        }
        return out;
    }();
    return vertices;
}

// Scales v to length one, so callers can pass the plain sum of two points instead of their
// midpoint: (1, 0, 0) + (0, 1, 0) gives (0.707, 0.707, 0). A zero vector has no direction and must
// not come in here.
Vector3f OnSphere(const Vector3f& v)
{
    return v / Magnitude(v);
}

// Starts from one triangle per octant. Each of the three passes turns a triangle into four, so 8
// becomes 32, 128 and then 512 triangles before the horizon is refined.
const std::vector<Vector3f>& SphereVertices()
{
    static const std::vector<Vector3f> vertices = [] {
        const Vector3f x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
        std::vector<Vector3f> triangles;
        for (float sx : {1.0f, -1.0f})
            for (float sy : {1.0f, -1.0f})
                for (float sz : {1.0f, -1.0f})
                    for (const Vector3f& corner : {x * sx, y * sy, z * sz})
                        triangles.push_back(corner);
        for (int pass = 0; pass < 3; ++pass)
        {
            // The new triangles go to a second vector because a, b and c refer into the old one,
            // which must not grow while they are read.
            std::vector<Vector3f> split;
            for (size_t t = 0; t < triangles.size(); t += 3)
            {
                const Vector3f &a = triangles[t], &b = triangles[t + 1], &c = triangles[t + 2];
                const Vector3f ab = OnSphere(a + b), bc = OnSphere(b + c), ca = OnSphere(c + a);
                // Three corner triangles and the middle one, each in the order of the parent, so
                // the parent's winding carries over.
                for (const Vector3f& p : {a, ab, ca, ab, b, bc, ca, bc, c, ab, bc, ca})
                    split.push_back(p);
            }
            triangles.swap(split);
        }
        // The horizon gets finer triangles: one whose vertices all lie near it keeps its edge
        // of least height change and has the other two halved, becoming a triangle and a quad
        // cut along its shorter diagonal.
        for (float threshold : {0.5f, 0.25f})
        {
            std::vector<Vector3f> refined;
            for (size_t t = 0; t < triangles.size(); t += 3)
            {
                Vector3f v[3] = {triangles[t], triangles[t + 1], triangles[t + 2]};
                // One vertex above the threshold is enough to leave the triangle whole. The second
                // round, at 0.25, works on the output of the first and so cuts a narrower band
                // again.
                if (std::fabs(v[0].y) > threshold || std::fabs(v[1].y) > threshold || std::fabs(v[2].y) > threshold)
                {
                    refined.insert(refined.end(), v, v + 3);
                    continue;
                }
                int kept = 0;
                float least = std::numeric_limits<float>::infinity();
                for (int e = 0; e < 3; ++e)
                {
                    // Edge e runs from vertex e to the next one, wrapping from 2 to 0. On a tie
                    // the earlier edge is kept, since the comparison is strict.
                    const float change = std::fabs(v[e].y - v[(e + 1) % 3].y);
                    if (change < least)
                        least = change, kept = e;
                }
                // Edge (a, b) kept, c opposite; the winding stays.
                const Vector3f a = v[kept], b = v[(kept + 1) % 3], c = v[(kept + 2) % 3];
                const Vector3f bc = OnSphere(b + c), ca = OnSphere(c + a);
                for (const Vector3f& p : {bc, c, ca})
                    refined.push_back(p);
                // The quad is a, b, bc, ca and its diagonals are a-bc and b-ca. Squared lengths
                // are enough to compare them. With the tip triangle above, one triangle becomes
                // three.
                if (SqrMagnitude(a - bc) < SqrMagnitude(b - ca))
                    for (const Vector3f& p : {a, b, bc, a, bc, ca})
                        refined.push_back(p);
                else
                    for (const Vector3f& p : {a, b, ca, b, bc, ca})
                        refined.push_back(p);
            }
            triangles.swap(refined);
        }
        return triangles;
    }();
    return vertices;
}

// Position, colour and texture coordinate: the box's 24-byte vertices carry two texture
// components, the sphere's 28-byte ones three (the position again).
constexpr uint32_t kSkyChannels = (1u << 0) | (1u << kVertexChannelColor) | (1u << 3);
// 12 bytes of position, 4 of colour and 8 for two texture floats; the sphere's third float makes
// its vertex 28 bytes. PutVertex and SkyDeclaration depend on the same layout.
constexpr uint32_t kBoxVertexSize = 24;
constexpr uint32_t kSphereVertexSize = 28;

// A null pointer means that shape's buffer has not been made since the start or the last release.
// The flag stays set through a release, because the callbacks remain registered.
struct SkyboxBuffers
{
    GfxBuffer* box = nullptr;
    GfxBuffer* sphere = nullptr;
    bool callbacksRegistered = false;
};

SkyboxBuffers& Buffers()
{
    static SkyboxBuffers buffers;
    return buffers;
}

// The byte offsets 0, 12 and 16 have to match where PutVertex writes. Box and sphere differ here
// in the number of texture components alone, 2 against 3.
VertexDeclaration* SkyDeclaration(GfxDevice& device, uint8_t texCoordDimension)
{
    VertexChannelsLayout layout;
    layout.channels[0] = VertexChannelInfo {0, 0, 0, 3};
    layout.channels[kVertexChannelColor] = VertexChannelInfo {0, 12, 2, 4};
    layout.channels[3] = VertexChannelInfo {0, 16, 0, texCoordDimension};
    return device.GetVertexDeclaration(layout);
}

// Writes 16 + 4 * uvCount bytes at out, so the caller provides 24 for the box and 28 for the
// sphere. The copies go through memcpy since out is a plain byte pointer, and they rely on
// Vector3f being three packed floats.
void PutVertex(uint8_t* out, const Vector3f& position, const float* uv, int uvCount)
{
    std::memcpy(out, &position, sizeof(Vector3f));
    const uint32_t white = 0xFFFFFFFFu;
    std::memcpy(out + 12, &white, 4);
    std::memcpy(out + 16, uv, sizeof(float) * size_t(uvCount));
}

// Runs before each buffer is created but registers once; without the flag, buffers rebuilt after a
// release would add the same callbacks again.
void RegisterBufferRelease()
{
    SkyboxBuffers& buffers = Buffers();
    if (buffers.callbacksRegistered)
        return;
    buffers.callbacksRegistered = true;
    // At the engine's end the objects go while the device still lives: the buffers are deleted
    // there; a device destroyed on its own takes them with it.
    GlobalCallbacks::Get().afterDestroyAllObjects.Register(&ReleaseSkyboxBuffers, nullptr, nullptr);
    GetGfxDeviceCleanupCallbacks().Register(&ReleaseSkyboxBuffers, nullptr, nullptr);
    GetGfxDeviceLostCallbacks().Register(&ReleaseSkyboxBuffers, nullptr, nullptr);
}

GfxBuffer* MakeStaticVertexBuffer(GfxDevice& device, const std::vector<uint8_t>& bytes, uint32_t stride)
{
    GfxBufferDesc desc;
    desc.size = uint32_t(bytes.size());
    desc.target = kGfxBufferTargetVertex;
    desc.usage = 0;
    desc.stride = stride;
    RegisterBufferRelease();
    // A null result leaves the cached pointer null: DrawTriangles then skips the draw, and the
    // next one tries to create the buffer again.
    return device.CreateBuffer(desc, bytes.data());
}

GfxBuffer* BoxBuffer(GfxDevice& device)
{
    SkyboxBuffers& buffers = Buffers();
    if (buffers.box == nullptr)
        buffers.box = MakeStaticVertexBuffer(device, GetSkyboxBoxVertexData(), kBoxVertexSize);
    return buffers.box;
}

// Same caching as BoxBuffer. The position doubles as the texture coordinate, read as three floats
// from x onwards, so x, y and z must lie next to each other in Vector3f.
GfxBuffer* SphereBuffer(GfxDevice& device)
{
    SkyboxBuffers& buffers = Buffers();
    if (buffers.sphere == nullptr)
    {
        const std::vector<Vector3f>& vertices = SphereVertices();
        std::vector<uint8_t> bytes(vertices.size() * kSphereVertexSize);
        for (size_t i = 0; i < vertices.size(); ++i)
            PutVertex(bytes.data() + i * kSphereVertexSize, vertices[i], &vertices[i].x, 3);
        buffers.sphere = MakeStaticVertexBuffer(device, bytes, kSphereVertexSize);
    }
    return buffers.sphere;
}

// Draws `count` vertices from `first` of a static sky buffer with the pass set up.
void DrawTriangles(GfxDevice& device, uint32_t channels, GfxBuffer* buffer, uint32_t stride, VertexDeclaration* declaration, int first, int count)
{
    if (buffer == nullptr || declaration == nullptr)
        return;
    VertexStreamSource stream;
    stream.buffer = buffer;
    stream.stride = stride;
    DrawBuffersRange range;
    range.topology = 0;
    // The range counts vertices, not bytes; the stride in the stream turns it into an offset.
    range.firstVertex = uint32_t(first);
    range.vertexCount = uint32_t(count);
    device.DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, channels);
}

// Returns null, leaving index untouched, when the material has no shader, the shader has no
// runtime form or that form has no subshaders. SetPass needs the index, so it is handed back along
// with the subshader.
ShaderLab::SubShader* ActiveSubShader(const Material& material, int* index)
{
    Shader* shader = material.GetShader();
    ShaderLab::RuntimeShader* runtime = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return nullptr;
    *index = runtime->GetActiveSubShaderIndex();
    return &runtime->GetSubShader(*index);
}
}

std::vector<uint8_t> GetSkyboxBoxVertexData()
{
    // Per face: the texture's corners in the order of the box's corners.
    const float uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const std::vector<Vector3f>& vertices = BoxVertices();
    std::vector<uint8_t> bytes(vertices.size() * kBoxVertexSize);
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        // Must stay equal to the index list in BoxVertices, or the texture corners no longer meet
        // their positions. Vertex 9, for example, is entry 3 of face 1, so it is corner 0 with
        // coordinate (0, 0).
        static constexpr int kCornerOfVertex[6] = {0, 1, 2, 0, 2, 3};
        PutVertex(bytes.data() + i * kBoxVertexSize, vertices[i], uvs[kCornerOfVertex[i % 6]], 2);
    }
    return bytes;
}

void ReleaseSkyboxBuffers()
{
    SkyboxBuffers& buffers = Buffers();
    // While the device lives it deletes them; a device going away takes its buffers with it.
    if (IsGfxDevice())
    {
        GetGfxDevice().DeleteBuffer(buffers.box);
        GetGfxDevice().DeleteBuffer(buffers.sphere);
    }
    // Cleared even without a device, as a pointer left here would be taken for a live buffer by
    // the next draw. It also lets several callbacks run this one after another.
    buffers.box = nullptr;
    buffers.sphere = nullptr;
}

bool HasSkyboxBuffers()
{
    return Buffers().box != nullptr || Buffers().sphere != nullptr;
}

int GetSkyboxSphereVertexCount()
{
    return int(SphereVertices().size());
}

const Vector3f* GetSkyboxSphereVertices()
{
    return SphereVertices().data();
}

// Keeps the camera's x and y terms, so the sky lines up with the scene, and replaces the terms
// that produce depth.
Matrix4x4f SkyboxProjection(const Camera& camera)
{
    if (camera.GetOrthographic())
        return Matrix4x4f::identity;
    Matrix4x4f projection = camera.GetProjectionMatrix();
    const float e = 0.000001f * GetGraphicsCaps().depthEpsilonFactor;
    const float nearPlane = camera.GetNear() * 0.01f;
    // For a point at distance D in front of the camera, depth after the divide is (1 - e) - (2 -
    // e) * nearPlane / D. That is -1 at D = nearPlane and approaches 1 - e as D grows, so it stays
    // below the far limit of 1 at any distance. A camera near of 0.3 gives a nearPlane of 0.003.
    projection.Get(2, 2) = e - 1.0f;
    projection.Get(2, 3) = (e - 2.0f) * nearPlane;
    projection.Get(3, 2) = -1.0f;
    return projection;
}

// The face number selects both the pass and the vertices: face 4 uses pass 4 and starts at vertex
// 24. It is not range-checked here. A negative result from SetPass means there is nothing to draw
// with.
void RenderSkyboxFace(GfxDevice& device, Material& material, int face)
{
    int subShader = 0;
    if (ActiveSubShader(material, &subShader) == nullptr)
        return;
    const int channels = material.SetPass(face, subShader);
    if (channels >= 0)
        DrawTriangles(device, uint32_t(channels), BoxBuffer(device), kBoxVertexSize, SkyDeclaration(device, 2), 6 * face, 6);
}

// Every pass that is not a grab pass draws the same full sphere, in pass order. Without a
// subshader the loop ends before its first turn.
void RenderSkyboxSphere(GfxDevice& device, Material& material)
{
    int subShaderIndex = 0;
    ShaderLab::SubShader* subShader = ActiveSubShader(material, &subShaderIndex);
    for (int pass = 0; subShader != nullptr && pass < subShader->GetPassCount(); ++pass)
    {
        if (subShader->GetPass(pass)->GetKind() == ShaderLab::kPassGrab)
            continue;
        const int channels = material.SetPass(pass, subShaderIndex);
        if (channels >= 0)
            DrawTriangles(device, uint32_t(channels), SphereBuffer(device), kSphereVertexSize, SkyDeclaration(device, 3), 0, GetSkyboxSphereVertexCount());
    }
}

void RenderSkybox(GfxDevice& device, Material* material, const Camera& camera)
{
    if (material == nullptr)
        return;
    // Restores the device's matrices when it goes out of scope, so it has to be created before the
    // first Set call below.
    DeviceMVPMatricesState savedMatrices(device);

    Matrix4x4f world;
    world.SetTranslate(camera.GetCameraToWorldMatrix().GetPosition());
    Matrix4x4f scale;
    const float size = 10.0f * camera.GetFar();
    scale.SetScale(Vector3f(size, size, size));
    device.SetProjectionMatrix(SkyboxProjection(camera));
    device.SetViewMatrix(camera.GetWorldToCameraMatrix());
    // The scale applies first and the move to the camera second, so the centre stays on the
    // camera. With a far plane of 1000 the shape reaches 10000 units out, which is why
    // SkyboxProjection must not clip at the far plane. No rotation enters, so the sky stays fixed
    // to the world's axes while the camera turns.
    device.SetWorldMatrix(world * scale);

    // The render settings' sun is the sky's light; inside a reflection probe's faces it has no
    // colour. Without a sun: a black light from straight ahead.
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    const RenderSettings* settings = GetRenderSettingsPtr();
    const Light* sun = settings != nullptr ? settings->GetSun() : nullptr;
    int lightPos = -1, lightColor = -1;
    if (FindBuiltinVectorParam("_WorldSpaceLightPos0", &lightPos))
    {
        // Negated because the shader value points towards the light while forward points away from
        // it; the 0 in w marks a direction rather than a position.
        const Vector3f d = sun != nullptr ? -sun->GetState().forward : Vector3f(0, 0, -1);
        values.vectors[lightPos] = BuiltinShaderParamValues::Vector {d.x, d.y, d.z, 0};
    }
    if (FindBuiltinVectorParam("_LightColor0", &lightColor))
    {
        const ColorRGBAf c = sun != nullptr && !IsRenderingReflectionProbe() ? sun->GetState().finalColor : ColorRGBAf(0, 0, 0, 0);
        values.vectors[lightColor] = BuiltinShaderParamValues::Vector {c.r, c.g, c.b, c.a};
    }
    // No vertex lights and zeroed harmonics are written explicitly, since values set for earlier
    // draws would otherwise still apply to the sky. Unlike the matrices, these values are not put
    // back afterwards.
    WriteVertexLitLightConstants(nullptr, 0, camera.GetWorldToCameraMatrix(), values, ShaderLab::GetGlobalShaderKeywords());
    SphericalHarmonicsL2 zero;
    zero.Clear();
    SetSHBuiltins(values, ShaderLab::GetGlobalShaderKeywords(), zero, false);

    int subShaderIndex = 0;
    ShaderLab::SubShader* subShader = ActiveSubShader(*material, &subShaderIndex);
    // A material without a usable subshader also takes the sphere branch, where nothing is drawn.
    if (subShader != nullptr && subShader->GetPassCount() == 6)
        for (int face = 0; face < 6; ++face)
            RenderSkyboxFace(device, *material, face);
    else
        RenderSkyboxSphere(device, *material);
}
