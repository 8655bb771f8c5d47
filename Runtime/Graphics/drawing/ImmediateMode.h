#pragma once

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstdint>

class GfxDevice;
class Mesh;

// A fixed-depth stack of matrices; the top is entry depth - 1.
struct MatrixStack
{
    static constexpr int kCapacity = 16;

    Matrix4x4f entries[kCapacity];
    int32_t depth = 1;

    // Depth 1, entry 0 the identity.
    void Reset();
    // "Matrix stack full depth reached" at depth 16; otherwise the matrix goes into the old top
    // entry and the depth grows, so a matching Pop gives it back.
    void Push(const Matrix4x4f& matrix);
    // "Matrix stack empty" at depth 1.
    void Pop();
    const Matrix4x4f& GetMatrix() const { return entries[depth - 1]; }
};

// The pass a script applied last (Material.SetPass): its shader's instance ID and the vertex
// channels it reads, -1 when it failed. Immediate drawing and DrawMeshNow read it.
void SetScriptLastPass(int32_t shaderInstanceID, int channelMask);
int32_t GetScriptLastPassShader();
int GetScriptLastPassChannels();

// GL.Begin: modes 1 lines, 2 line strip, 4 triangles, 5 triangle strip, 7 quads; an
// ArgumentException for any other, with nothing started.
ScriptingExceptionPtr GLBegin(int mode);
void GLEnd();
// Saves the device's view, world and projection (and, with single-pass stereo on, each eye's
// projection, view and type-4 matrices); the pop loads them back.
void GLPushMatrix();
void GLPopMatrix();
// Projection orthographic over [0, 1] in x and y (near -1, far 100), identity view.
void GLLoadOrtho();
void GLLoadProjectionWithIdentityView(GfxDevice& device, const Matrix4x4f& projection);
// Draws a mesh (sub-mesh -1: every sub-mesh) with the last script pass, after its checks.
void DrawMeshNow(Mesh& mesh, int subMeshIndex, const Matrix4x4f& matrix, uint32_t transformType);
void DrawMeshNowDefault(Mesh& mesh, int subMeshIndex, const Matrix4x4f& matrix);
// The stacks and the last pass as at start-up; for tests.
void ResetImmediateModeState();
