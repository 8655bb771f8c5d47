/*
 * Forwards blits, immediate mesh drawing, GL primitives and gizmo drawing from scripts to the
 * engine. Each wrapper names its engine function by a full signature string and calls it through a
 * typed pointer, so string, pointer type and argument order have to agree. Vectors, colors,
 * rectangles and matrices arrive by value and are handed on by address, while numbers and object
 * pointers pass directly. Apart from one cached instancing limit the code keeps no state of its
 * own; the current pass, matrices and gizmo color live in the engine.
 */
#include "Scripts/Engine/rendering/Graphics.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Engine/rendering/Texture.h"

namespace ZizavEngine
{
// The plain copy has its own engine entry and does not go through Internal_BlitMaterial.
void Graphics::Blit(Texture* source, RenderTexture* destination)
{
    DO2RUR_ICALL(void (*)(Texture*, RenderTexture*), "ZizavEngine.Graphics::Blit(ZizavEngine.Texture,ZizavEngine.RenderTexture)");
    icall(source, destination);
}

void Graphics::Blit(Texture* source, RenderTexture* destination, Material* material, std::int32_t pass)
{
    // Scale (1, 1) and offset (0, 0) map the whole source onto the destination, and true asks the
    // engine to set the render target itself. The overload without a pass arrives here with -1.
    Internal_BlitMaterial(source, destination, material, pass, true, Vector2 {1.0f, 1.0f}, Vector2 {0.0f, 0.0f});
}

void Graphics::Internal_BlitMaterial(Texture* source, RenderTexture* destination, Material* material, std::int32_t pass, bool setRenderTarget,
    Vector2 scale, Vector2 offset)
{
    DO2RUR_ICALL(void (*)(Texture*, RenderTexture*, Material*, std::int32_t, bool, const void*, const void*),
        "ZizavEngine.Graphics::INTERNAL_CALL_Internal_BlitMaterial(ZizavEngine.Texture,ZizavEngine.RenderTexture,ZizavEngine.Material,System.Int32,"
        "System.Boolean,ZizavEngine.Vector2&,ZizavEngine.Vector2&)");
    // The addresses point at this call's own parameters, so they are valid only until the engine
    // function returns.
    icall(source, destination, material, pass, setRenderTarget, &scale, &offset);
}

void Graphics::DrawMeshNow(Mesh* mesh, Matrix4x4 matrix, std::int32_t subMeshIndex)
{
    // The test uses the engine's object equality instead of comparing pointers, so whatever that
    // operator counts as null is refused here, before the engine sees it.
    if (ZizavEngine::Object::op_Equality(mesh, nullptr))
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentNullException", "mesh"));
    // The argument order changes here: the sub-mesh index goes before the matrix, as the engine's
    // signature has it.
    Internal_DrawMeshNow2(mesh, subMeshIndex, matrix);
}

void Graphics::Internal_DrawMeshNow2(Mesh* mesh, std::int32_t subMeshIndex, Matrix4x4 matrix)
{
    DO2RUR_ICALL(void (*)(Mesh*, std::int32_t, const void*),
        "ZizavEngine.Graphics::INTERNAL_CALL_Internal_DrawMeshNow2(ZizavEngine.Mesh,System.Int32,ZizavEngine.Matrix4x4&)");
    icall(mesh, subMeshIndex, &matrix);
}

// Zero stands for "not asked yet", so it must not be used as a real limit.
std::int32_t Graphics::kMaxDrawMeshInstanceCount = 0;

std::int32_t Graphics::MaxDrawMeshInstanceCount()
{
    // Asks the engine once and keeps the answer: if it says 1023, later calls return 1023 without
    // crossing into the engine. An answer of 0 would not be kept and would be asked for again.
    if (kMaxDrawMeshInstanceCount == 0)
        kMaxDrawMeshInstanceCount = Internal_GetMaxDrawMeshInstanceCount();
    return kMaxDrawMeshInstanceCount;
}

std::int32_t Graphics::Internal_GetMaxDrawMeshInstanceCount()
{
    DO2RUR_ICALL(std::int32_t(*)(), "ZizavEngine.Graphics::Internal_GetMaxDrawMeshInstanceCount()");
    return icall();
}

void GL::Viewport(Rect pixelRect)
{
    // The engine's entry takes the rectangle by reference; rounding to whole pixels is not done on
    // this side.
    DO2RUR_ICALL(void (*)(const void*), "ZizavEngine.GL::Viewport_Injected(ZizavEngine.Rect&)");
    icall(&pixelRect);
}

// DrawRay ends here too, with the end point already computed as start plus direction.
void Gizmos::DrawLine(Vector3 from, Vector3 to)
{
    DO2RUR_ICALL(void (*)(const void*, const void*), "ZizavEngine.Gizmos::INTERNAL_CALL_DrawLine(ZizavEngine.Vector3&,ZizavEngine.Vector3&)");
    icall(&from, &to);
}

void Gizmos::DrawWireSphere(Vector3 center, float radius)
{
    DO2RUR_ICALL(void (*)(const void*, float), "ZizavEngine.Gizmos::INTERNAL_CALL_DrawWireSphere(ZizavEngine.Vector3&,System.Single)");
    icall(&center, radius);
}

void Gizmos::DrawSphere(Vector3 center, float radius)
{
    DO2RUR_ICALL(void (*)(const void*, float), "ZizavEngine.Gizmos::INTERNAL_CALL_DrawSphere(ZizavEngine.Vector3&,System.Single)");
    icall(&center, radius);
}

void Gizmos::DrawWireCube(Vector3 center, Vector3 size)
{
    DO2RUR_ICALL(void (*)(const void*, const void*), "ZizavEngine.Gizmos::INTERNAL_CALL_DrawWireCube(ZizavEngine.Vector3&,ZizavEngine.Vector3&)");
    icall(&center, &size);
}

void Gizmos::DrawCube(Vector3 center, Vector3 size)
{
    DO2RUR_ICALL(void (*)(const void*, const void*), "ZizavEngine.Gizmos::INTERNAL_CALL_DrawCube(ZizavEngine.Vector3&,ZizavEngine.Vector3&)");
    icall(&center, &size);
}

void Gizmos::DrawIcon(Vector3 center, System::String* name)
{
    DO2RUR_ICALL(void (*)(const void*, System::String*, bool), "ZizavEngine.Gizmos::INTERNAL_CALL_DrawIcon(ZizavEngine.Vector3&,System.String,System.Boolean)");
    // The last argument is a flag that the script-facing method does not expose; it is true for
    // every icon drawn through here.
    icall(&center, name, true);
}

void Gizmos::set_color(Color value)
{
    DO2RUR_ICALL(void (*)(const void*), "ZizavEngine.Gizmos::INTERNAL_set_color(ZizavEngine.Color&)");
    icall(&value);
}

void Gizmos::set_matrix(Matrix4x4 value)
{
    DO2RUR_ICALL(void (*)(const void*), "ZizavEngine.Gizmos::INTERNAL_set_matrix(ZizavEngine.Matrix4x4&)");
    icall(&value);
}

// The mode goes on unchecked, so a bad value is for the engine to reject. Vertices belong between
// this call and End.
void GL::Begin(std::int32_t mode)
{
    DO2RUR_ICALL(void (*)(std::int32_t), "ZizavEngine.GL::Begin(System.Int32)");
    icall(mode);
}

void GL::End()
{
    DO2RUR_ICALL(void (*)(), "ZizavEngine.GL::End()");
    icall();
}

void GL::Vertex3(float x, float y, float z)
{
    DO2RUR_ICALL(void (*)(float, float, float), "ZizavEngine.GL::Vertex3(System.Single,System.Single,System.Single)");
    icall(x, y, z);
}

// Set the coordinate before the Vertex3 it belongs to, since a vertex takes the current one.
// TexCoord2 comes through here with z = 0.
void GL::TexCoord3(float x, float y, float z)
{
    DO2RUR_ICALL(void (*)(float, float, float), "ZizavEngine.GL::TexCoord3(System.Single,System.Single,System.Single)");
    icall(x, y, z);
}

// Saves the current matrices; each push needs a matching PopMatrix, or the stack stays one level
// deeper for whatever draws next.
void GL::PushMatrix()
{
    DO2RUR_ICALL(void (*)(), "ZizavEngine.GL::PushMatrix()");
    icall();
}

void GL::PopMatrix()
{
    DO2RUR_ICALL(void (*)(), "ZizavEngine.GL::PopMatrix()");
    icall();
}

// Replaces the current matrices, so callers that need the old ones back put this between
// PushMatrix and PopMatrix.
void GL::LoadOrtho()
{
    DO2RUR_ICALL(void (*)(), "ZizavEngine.GL::LoadOrtho()");
    icall();
}

void RegisterGraphicsScriptClasses(plat::do2rur::AssemblyBuilder& a)
{
    // Textures and materials are registered along with the drawing classes whose signatures name
    // them, so one call covers all of these.
    RegisterTextureScriptClasses(a);
    RegisterMaterialScriptClasses(a);
    a.Reg<Graphics>().Reg<GL>().Reg<Gizmos>();
}
}

// None of the three has instance fields or a Finalize of its own, so they are defined without the
// finalizable mark.
DO2RUR_DEFINE(ZizavEngine::Graphics, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Graphics")
DO2RUR_DEFINE(ZizavEngine::Gizmos, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Gizmos")
DO2RUR_DEFINE(ZizavEngine::GL, "ZizavEngine.CoreModule.dll", "ZizavEngine", "GL")
