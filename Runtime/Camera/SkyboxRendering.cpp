/*
 * Draws the sky around a camera, from a material whose active sub-shader decides the shape:
 * exactly six passes give a box with one pass per face, and other counts give a sphere drawn with
 * each pass that is not a grab. Both shapes are unit-sized vertex lists built once, then moved to
 * the camera's position and scaled past its far plane by the world matrix. RenderSkybox sets the
 * matrices and the light parameters first, since the passes read them, and the draws then go
 * through the device's dynamic vertex buffer.
 */
#include "Runtime/Camera/SkyboxRendering.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/ReflectionProbes.h"
#include "Runtime/Camera/RenderSettings.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/DeviceMatrixScopes.h"
#include "Runtime/Camera/ForwardLights.h"
#include "Runtime/Camera/ProbeShaderParameters.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/Matrix4x4f.h"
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
// Positions only: the skybox shaders read nothing else.
constexpr uint32_t kPositionChannel = 1;

// Six vertices per face, 36 in all, built on the first call and shared from then on. The face
// order is a contract with RenderSkyboxFace, which uses one number both as the pass index and as
// the block of six vertices to draw.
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
            // For the first face n is (0,0,1), so the corners are (-1,-1,1), (1,-1,1), (1,1,1) and
            // (-1,1,1). The index list cuts this square along the diagonal from corner 0 to corner
            // 2.
            const Vector3f corners[4] = {n - u - v, n + u - v, n + u + v, n - u + v};
            for (int index : {0, 1, 2, 0, 2, 3})
                out.push_back(corners[index]);
        }
        return out;
    }();
    return vertices;
}

// The argument must not be zero. The callers here add two corners of one triangle, which are never
// opposite points of the sphere, so the sum keeps a length.
Vector3f OnSphere(const Vector3f& v)
{
    return v / Magnitude(v);
}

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
        // Each pass turns a triangle into four, so the octahedron's 8 become 32, 128 and then 512.
        for (int pass = 0; pass < 3; ++pass)
        {
            std::vector<Vector3f> split;
            for (size_t t = 0; t < triangles.size(); t += 3)
            {
                // These are references into the old list, so the new triangles must go to a
                // separate one; the swap comes after the last of them is read.
                const Vector3f &a = triangles[t], &b = triangles[t + 1], &c = triangles[t + 2];
                const Vector3f ab = OnSphere(a + b), bc = OnSphere(b + c), ca = OnSphere(c + a);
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
                // One vertex above the threshold is enough to keep the triangle whole. A triangle
                // within 0.25 of the horizon is cut in the first round and its pieces are tested
                // again in the second.
                if (std::fabs(v[0].y) > threshold || std::fabs(v[1].y) > threshold || std::fabs(v[2].y) > threshold)
                {
                    refined.insert(refined.end(), v, v + 3);
                    continue;
                }
                // Heights 0, 0 and 0.2 give changes of 0, 0.2 and 0.2, so edge 0 is kept. On a tie
                // the earlier edge wins, because the comparison is strict.
                int kept = 0;
                float least = std::numeric_limits<float>::infinity();
                for (int e = 0; e < 3; ++e)
                {
                    const float change = std::fabs(v[e].y - v[(e + 1) % 3].y);
                    if (change < least)
                        least = change, kept = e;
                }
                // Edge (a, b) kept, c opposite; the winding stays.
                const Vector3f a = v[kept], b = v[(kept + 1) % 3], c = v[(kept + 2) % 3];
                const Vector3f bc = OnSphere(b + c), ca = OnSphere(c + a);
                for (const Vector3f& p : {bc, c, ca})
                    refined.push_back(p);
                // The quad a, b, bc, ca can be cut from a to bc or from b to ca; comparing squared
                // lengths is enough to find the shorter one.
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

// Draws the vertices with the pass set up; false when the device has no dynamic geometry.
void DrawTriangles(GfxDevice& device, uint32_t channels, const Vector3f* vertices, int count)
{
    DynamicVBO* vbo = device.GetDynamicVBOIfAny();
    DynamicVBOChunkHandle chunk;
    if (vbo == nullptr || !vbo->GetChunk(sizeof(Vector3f), uint32_t(count), 2, uint32_t(count), 0, &chunk))
        return;
    std::memcpy(chunk.vertexAddress, vertices, sizeof(Vector3f) * size_t(count));
    uint16_t* indices = static_cast<uint16_t*>(chunk.indexAddress);
    // The lists repeat shared corners, so the indices just count up. Sixteen bits are enough: even
    // if both horizon rounds split all 512 triangles, the sphere would have 512 * 9 * 3 = 13824
    // vertices.
    for (int i = 0; i < count; ++i)
        indices[i] = uint16_t(i);
    vbo->ReleaseChunk(chunk, uint32_t(count), uint32_t(count));
    vbo->DrawChunk(chunk, channels, kPositionChannel, GetInterleavedVertexDeclaration(device, kPositionChannel));
}

// Writes the index only when a sub-shader is found, so the callers start theirs at 0. The result
// is null without a shader, without its runtime form or without sub-shaders.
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

int GetSkyboxSphereVertexCount()
{
    return int(SphereVertices().size());
}

// Points into the shared list, which the caller must not free. Three vertices make a triangle, and
// GetSkyboxSphereVertexCount gives the length.
const Vector3f* GetSkyboxSphereVertices()
{
    return SphereVertices().data();
}

Matrix4x4f SkyboxProjection(const Camera& camera)
{
    if (camera.GetOrthographic())
        return Matrix4x4f::identity;
    Matrix4x4f projection = camera.GetProjectionMatrix();
    const float e = 0.000001f;
    const float nearPlane = camera.GetNear() * 0.01f;
    // Replaces the depth terms so that the far plane lies at infinity. At distance d the depth
    // becomes (1 - e) - (2 - e) * nearPlane / d, which is -1 at nearPlane and nears 0.999999 as d
    // grows. The sky geometry, ten times farther than the far plane, is therefore not clipped. A
    // near distance of 0.3 gives a nearPlane of 0.003.
    projection.Get(2, 2) = e - 1.0f;
    projection.Get(2, 3) = (e - 2.0f) * nearPlane;
    projection.Get(3, 2) = -1.0f;
    return projection;
}

void RenderSkyboxFace(GfxDevice& device, Material& material, int face)
{
    int subShader = 0;
    if (ActiveSubShader(material, &subShader) == nullptr)
        return;
    // A negative result means the pass could not be set, so nothing is drawn for the face. Face 2
    // reads vertices 12 to 17.
    const int channels = material.SetPass(face, subShader);
    if (channels >= 0)
        DrawTriangles(device, uint32_t(channels), BoxVertices().data() + 6 * face, 6);
}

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
            DrawTriangles(device, uint32_t(channels), SphereVertices().data(), GetSkyboxSphereVertexCount());
    }
}

void RenderSkybox(GfxDevice& device, Material* material, const Camera& camera)
{
    if (material == nullptr)
        return;
    DeviceMVPMatricesState savedMatrices(device);

    Matrix4x4f world;
    // The sky is centred on the camera, so moving the camera does not bring it closer. The scale
    // applies before the translation: with a far distance of 1000 the unit shape reaches 10000
    // units from the camera.
    world.SetTranslate(camera.GetCameraToWorldMatrix().GetPosition());
    Matrix4x4f scale;
    const float size = 10.0f * camera.GetFar();
    scale.SetScale(Vector3f(size, size, size));
    device.SetProjectionMatrix(SkyboxProjection(camera));
    device.SetViewMatrix(camera.GetWorldToCameraMatrix());
    device.SetWorldMatrix(world * scale);

    // The render settings' sun is the sky's light; inside a reflection probe's faces it has no
    // colour. Without a sun: a black light from straight ahead.
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    const RenderSettings* settings = GetRenderSettingsPtr();
    const Light* sun = settings != nullptr ? settings->GetSun() : nullptr;
    int lightPos = -1, lightColor = -1;
    if (FindBuiltinVectorParam("_WorldSpaceLightPos0", &lightPos))
    {
        // The vector points towards the light, hence the negated forward, and its last component
        // of 0 makes it a direction rather than a position.
        const Vector3f d = sun != nullptr ? -sun->GetState().forward : Vector3f(0, 0, -1);
        values.vectors[lightPos] = BuiltinShaderParamValues::Vector {d.x, d.y, d.z, 0};
    }
    if (FindBuiltinVectorParam("_LightColor0", &lightColor))
    {
        const ColorRGBAf c = sun != nullptr && !IsRenderingReflectionProbe() ? sun->GetState().finalColor : ColorRGBAf(0, 0, 0, 0);
        values.vectors[lightColor] = BuiltinShaderParamValues::Vector {c.r, c.g, c.b, c.a};
    }
    // The sky takes no vertex lights and no ambient harmonics, so both sets of parameters are
    // written as empty before the passes are set.
    WriteVertexLitLightConstants(nullptr, 0, camera.GetWorldToCameraMatrix(), values, ShaderLab::GetGlobalShaderKeywords());
    SphericalHarmonicsL2 zero;
    zero.Clear();
    SetSHBuiltins(values, ShaderLab::GetGlobalShaderKeywords(), zero, false);

    int subShaderIndex = 0;
    ShaderLab::SubShader* subShader = ActiveSubShader(*material, &subShaderIndex);
    // Without a sub-shader this takes the sphere branch, whose own lookup finds none either and
    // draws nothing.
    if (subShader != nullptr && subShader->GetPassCount() == 6)
        for (int face = 0; face < 6; ++face)
            RenderSkyboxFace(device, *material, face);
    else
        RenderSkyboxSphere(device, *material);
}
