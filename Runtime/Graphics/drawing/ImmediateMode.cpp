/*
 * Lets scripts draw straight through the graphics device: it starts and ends primitives, saves and
 * reloads the device's matrices, and draws a mesh on the spot. The matrices are kept in one set of
 * stacks shared by all callers, so pushes and pops must pair up. The pass applied last is shared
 * state too and has to be set before drawing; primitives take their vertex channels from it, and
 * the mesh draw refuses to run without it.
 */
#include "Runtime/Graphics/drawing/ImmediateMode.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/MeshDrawing.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Shaders/ShaderLab/ScriptLastPass.h"

namespace
{
// The three stacks of an eye are found by position, while the device wants its own type numbers;
// position 2 stands for type 4.
constexpr int kStereoStackTypes[3] = {0, 1, 4};

struct ImmediateModeStacks
{
    MatrixStack world, view, projection;
    // Eye-major: eye 0 projection, view, type 4, then eye 1.
    MatrixStack stereo[2][3];

    ImmediateModeStacks() { Reset(); }
    void Reset()
    {
        world.Reset();
        view.Reset();
        projection.Reset();
        for (auto& eye : stereo)
            for (MatrixStack& stack : eye)
                stack.Reset();
    }
};
ImmediateModeStacks s_Stacks;

// Script modes 1 to 7 and the device primitive each starts; -1 for invalid modes.
constexpr int kPrimitiveOfMode[7] = {3, 4, -1, 0, 1, -1, 2};
}

void MatrixStack::Reset()
{
    depth = 1;
    entries[0].SetIdentity();
}

// The top entry is overwritten and then the depth grows, so the new top is not filled in here.
// GLPopMatrix reads the top after Pop, when it is the pushed matrix again. From depth 1, fifteen
// pushes fit and the next is refused.
void MatrixStack::Push(const Matrix4x4f& matrix)
{
    if (depth >= kCapacity)
    {
        LogString("Matrix stack full depth reached", 0, "", __LINE__, kLogModeError);
        return;
    }
    entries[depth - 1] = matrix;
    ++depth;
}

// Entry 0 is never given up, so GetMatrix still has an entry to return after one pop too many.
void MatrixStack::Pop()
{
    if (depth > 1)
        --depth;
    else
        LogString("Matrix stack empty", 0, "", __LINE__, kLogModeError);
}

// Shader and channels are replaced together, so a new shader is never paired with the channels of
// an earlier pass.
void SetScriptLastPass(int32_t shaderInstanceID, int channelMask)
{
    GetScriptLastPassState() = ScriptLastPass {shaderInstanceID, channelMask};
}

int32_t GetScriptLastPassShader()
{
    return GetScriptLastPassState().shader;
}

int GetScriptLastPassChannels()
{
    return GetScriptLastPassState().channels;
}

ScriptingExceptionPtr GLBegin(int mode)
{
    // Mode 0 wraps to a large unsigned value and fails the range test, which also keeps the shift
    // below 7. 0x5B has bits 0, 1, 3, 4 and 6 set, so modes 1, 2, 4, 5 and 7 pass; mode 4 gives
    // index 3 and primitive 0.
    const unsigned index = unsigned(mode - 1);
    if (index < 7 && ((0x5Bu >> index) & 1u) != 0)
    {
        GetGfxDevice().ImmediateBegin(kPrimitiveOfMode[index], GetScriptLastPassState().channels);
        return nullptr;
    }
    return Scripting::CreateArgumentException("Invalid mode for GL.Begin: %i", mode);
}

void GLEnd()
{
    GetGfxDevice().ImmediateEnd();
}

void GLPushMatrix()
{
    GfxDevice& device = GetGfxDevice();
    s_Stacks.view.Push(device.GetViewMatrix());
    s_Stacks.world.Push(device.GetWorldMatrix());
    s_Stacks.projection.Push(device.GetProjectionMatrix());
    if (device.GetSinglePassStereo() == 0)
        return;
    for (int eye = 0; eye < 2; ++eye)
        for (int t = 0; t < 3; ++t)
        {
            Matrix4x4f matrix;
            device.GetStereoMatrix(eye, kStereoStackTypes[t], matrix);
            s_Stacks.stereo[eye][t].Push(matrix);
        }
}

void GLPopMatrix()
{
    GfxDevice& device = GetGfxDevice();
    s_Stacks.world.Pop();
    s_Stacks.view.Pop();
    s_Stacks.projection.Pop();
    // The world matrix goes last because setting the view resets it.
    device.SetProjectionMatrix(s_Stacks.projection.GetMatrix());
    device.SetViewMatrix(s_Stacks.view.GetMatrix());
    device.SetWorldMatrix(s_Stacks.world.GetMatrix());
    // Stereo must be the same at push and pop, or the eye stacks fall out of step with the others.
    if (device.GetSinglePassStereo() == 0)
        return;
    for (int eye = 0; eye < 2; ++eye)
        for (int t = 0; t < 3; ++t)
        {
            s_Stacks.stereo[eye][t].Pop();
            device.SetStereoMatrix(eye, kStereoStackTypes[t], s_Stacks.stereo[eye][t].GetMatrix());
        }
}

void GLLoadOrtho()
{
    Matrix4x4f ortho;
    ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
    GLLoadProjectionWithIdentityView(GetGfxDevice(), ortho);
}

void GLLoadProjectionWithIdentityView(GfxDevice& device, const Matrix4x4f& projection)
{
    const Matrix4x4f identity(Matrix4x4f::IdentityTag {});
    // The view setter resets the world matrix; the ortho load leaves it as it was.
    const Matrix4x4f world = device.GetWorldMatrix();
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(identity);
    device.SetWorldMatrix(world);
    if (device.GetSinglePassStereo() == 0)
        return;
    for (int eye = 0; eye < 2; ++eye)
    {
        device.SetStereoMatrix(eye, 0, device.GetProjectionMatrix());
        device.SetStereoMatrix(eye, 1, identity);
        device.SetStereoMatrix(eye, 4, identity);
    }
}

void DrawMeshNow(Mesh& mesh, int subMeshIndex, const Matrix4x4f& matrix, uint32_t transformType)
{
    if (Object::IDToPointer(GetScriptLastPassState().shader) == nullptr)
    {
        LogString("DrawMesh requires material.SetPass before!", 0, "", __LINE__, kLogModeError);
        return;
    }
    // A shader that exists does not mean its pass was applied: -1 marks a failed one and is turned
    // away before the cast to unsigned below.
    if (GetScriptLastPassState().channels == -1)
    {
        LogString("DrawMesh requires a successful material.SetPass before!", 0, "", __LINE__, kLogModeError);
        return;
    }
    GfxDevice& device = GetGfxDevice();
    // These are copies, because the calls below change the device's own matrices.
    const Matrix4x4f view = device.GetViewMatrix();
    const Matrix4x4f world = device.GetWorldMatrix();
    if (const Camera* camera = GetRenderManager().GetCurrentCamera())
        device.SetViewMatrix(camera->GetWorldToCameraMatrix());
    DrawMeshWithMatrix(uint32_t(GetScriptLastPassState().channels), mesh, subMeshIndex, matrix, transformType);
    device.SetViewMatrix(view);
    // Setting the view resets the world matrix: it comes back as it was.
    device.SetWorldMatrix(world);
}

void DrawMeshNowDefault(Mesh& mesh, int subMeshIndex, const Matrix4x4f& matrix)
{
    DrawMeshNow(mesh, subMeshIndex, matrix, 1);
}

void ResetImmediateModeState()
{
    s_Stacks.Reset();
    GetScriptLastPassState() = ScriptLastPass();
}
