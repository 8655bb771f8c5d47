#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Scripts/Engine/math/MathTypes.h"

namespace plat::do2rur
{
class AssemblyBuilder;
} // namespace plat::do2rur

// ZizavEngine.Graphics (meshes drawn at once, and the blits image effects draw with), GL
// (immediate-mode primitives and the matrix stack) and Gizmos (the editor's debug drawing,
// accepted and ignored in the player).
namespace ZizavEngine
{
class Material;
class Mesh;
class RenderTexture;
class Texture;

class Graphics : public System::Object
{
    DO2RUR_CLASS(Graphics, System::Object)
public:
    // Copies the source into the destination (null: the screen).
    static void Blit(Texture* source, RenderTexture* destination);
    // Draws the source into the destination through the material's pass (-1: every pass).
    static void Blit(Texture* source, RenderTexture* destination, Material* material, std::int32_t pass);
    static void Blit(Texture* source, RenderTexture* destination, Material* material) { Blit(source, destination, material, -1); }
    static void Internal_BlitMaterial(Texture* source, RenderTexture* destination, Material* material, std::int32_t pass, bool setRenderTarget,
        Vector2 scale, Vector2 offset);
    // Draws the mesh (sub-mesh -1: all of them) at the matrix with the pass applied last.
    static void DrawMeshNow(Mesh* mesh, Matrix4x4 matrix, std::int32_t subMeshIndex);
    static void DrawMeshNow(Mesh* mesh, Matrix4x4 matrix) { DrawMeshNow(mesh, matrix, -1); }
    static void Internal_DrawMeshNow2(Mesh* mesh, std::int32_t subMeshIndex, Matrix4x4 matrix);
    static std::int32_t Internal_GetMaxDrawMeshInstanceCount();
    DO2RUR_METHOD(Internal_GetMaxDrawMeshInstanceCount)
    // The class's static field, set from the engine on the class's first use (1023).
    static std::int32_t MaxDrawMeshInstanceCount();

    static std::int32_t kMaxDrawMeshInstanceCount;
    DO2RUR_END
};

// Immediate-mode geometry with the pass applied last, and the device's matrix stack.
class GL : public System::Object
{
    DO2RUR_CLASS(GL, System::Object)
public:
    static constexpr std::int32_t LINES = 1;
    static constexpr std::int32_t LINE_STRIP = 2;
    static constexpr std::int32_t TRIANGLES = 4;
    static constexpr std::int32_t TRIANGLE_STRIP = 5;
    static constexpr std::int32_t QUADS = 7;

    // ArgumentException for any other mode.
    static void Begin(std::int32_t mode);
    static void End();
    static void Vertex3(float x, float y, float z);
    static void TexCoord3(float x, float y, float z);
    static void TexCoord2(float x, float y) { TexCoord3(x, y, 0.0f); }
    // The device viewport in whole pixels (edges rounded).
    static void Viewport(Rect pixelRect);
    static void PushMatrix();
    static void PopMatrix();
    static void LoadOrtho();
    DO2RUR_END
};

class Gizmos : public System::Object
{
    DO2RUR_CLASS(Gizmos, System::Object)
public:
    static void DrawRay(Vector3 from, Vector3 direction) { DrawLine(from, Vector3 {from.x + direction.x, from.y + direction.y, from.z + direction.z}); }
    static void DrawLine(Vector3 from, Vector3 to);
    static void DrawWireSphere(Vector3 center, float radius);
    static void DrawSphere(Vector3 center, float radius);
    static void DrawWireCube(Vector3 center, Vector3 size);
    static void DrawCube(Vector3 center, Vector3 size);
    static void DrawIcon(Vector3 center, System::String* name);
    static void set_color(Color value);
    static void set_matrix(Matrix4x4 value);
    DO2RUR_END
};

void RegisterGraphicsScriptClasses(plat::do2rur::AssemblyBuilder& a);
}
