/*
 * Keeps the matrices, viewports and scissor rectangles of stereo drawing and feeds them to shader
 * constant buffers through m_Impl. Eye 0 is left, 1 right and 2 mono. Block 0 of m_Blocks holds
 * the mono constants, block 1 those of both eyes, and block 2 a saved copy of block 1. SetMatrix
 * fills both m_Matrices, which GetMatrix reads, and the blocks, which are then uploaded.
 * Initialize has to run first because it creates the buffers; each draw is then bracketed by
 * BeginDraw and EndDraw, with mode and eye mask read from the device.
 */
#include "Runtime/GfxDevice/SinglePassStereoState.h"

#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/PluginInterfaceRegistry.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <cstring>

namespace
{
// The constructor points m_Impl here, so calls through it need no null check even before
// Initialize.
DefaultGfxDeviceImpl s_DefaultStereoImpl;

int BlockOfEye(int eye)
{
    return eye == 2 ? 0 : 1;
}

// Mono borrows slot 0. In the blocks it stays apart from the left eye, but in m_Matrices the two
// share an entry and the last one set wins.
int SlotOfEye(int eye)
{
    return eye == 2 ? 0 : eye;
}

int PropertyID(const char* name)
{
    return ShaderLab::FastPropertyName(name).index;
}

// Copies the bytes out instead of casting, so the block needs no particular alignment.
Matrix4x4f MatrixAt(const uint8_t* bytes)
{
    Matrix4x4f m;
    memcpy(m.m_Data, bytes, 64);
    return m;
}
}

SinglePassStereoState::SinglePassStereoState()
    : m_ActiveEye(2), m_Impl(&s_DefaultStereoImpl), m_Device(nullptr), m_Mirror(false), m_Saved(false), m_InstancedDraw(true)
{
    memset(m_Blocks, 0, sizeof(m_Blocks));
    memset(m_Matrices, 0, sizeof(m_Matrices));
}

// A null impl keeps the current one. Without a device only the two constant buffers are created,
// and the eye-index buffers and the state reset below are skipped.
void SinglePassStereoState::Initialize(ISinglePassStereoImpl* impl, GfxDevice* device)
{
    if (impl != nullptr)
        m_Impl = impl;
    m_Device = device;
    // Scale in the first two values, offset in the last two. In block 1 each eye gets half the
    // width: the right eye maps x = 0 to 0.5 and x = 1 to 1.
    const float scaleOffsets[2][2][4] = {{{1, 1, 0, 0}, {1, 1, 0, 0}}, {{0.5f, 1, 0, 0}, {0.5f, 1, 0.5f, 0}}};
    for (int block = 0; block < 2; ++block)
        memcpy(m_Blocks[block] + kOffsetScaleOffset, scaleOffsets[block], sizeof(scaleOffsets[block]));
    static const int s_Mono = PropertyID("ZizavStereoGlobals");
    static const int s_LeftRight = PropertyID("ZizavStereoGlobals_LeftRight");
    m_Impl->CreateConstantBuffer(0, s_Mono, kBlockSize, m_Blocks[0]);
    m_Impl->CreateConstantBuffer(1, s_LeftRight, kBlockSize, m_Blocks[1]);
    if (m_Device == nullptr)
        return;
    // Left and right pass the same ID because one block carries the slots of both eyes.
    m_Device->SetStereoConstantBuffer(s_LeftRight, s_LeftRight, s_Mono, kBlockSize);
    if (m_Impl->eyeIndexAsVectorPair)
    {
        static const int s_Indices = PropertyID("ZizavStereoEyeIndices");
        static const int s_IndicesLeftRight = PropertyID("ZizavStereoEyeIndices_LeftRight");
        // Two four-component vectors, one per eye: all 0 for left, all 1 for right.
        const float zeros[8] = {}, pair[8] = {0, 0, 0, 0, 1, 1, 1, 1};
        m_Device->UpdateConstantBuffer(s_Indices, 32, zeros, 32);
        m_Device->UpdateConstantBuffer(s_IndicesLeftRight, 32, pair, 32);
        m_Device->SetStereoConstantBuffer(s_IndicesLeftRight, s_IndicesLeftRight, s_Indices, 32);
    }
    else
    {
        static const int s_Index = PropertyID("ZizavStereoEyeIndex");
        static const int s_Left = PropertyID("ZizavEyeIndex_Left");
        static const int s_Right = PropertyID("ZizavEyeIndex_Right");
        // Here each eye has its own 16-byte buffer with the index in its first integer, so left
        // and right are registered under different IDs.
        const int32_t zeros[4] = {}, left[4] = {0, 0, 0, 0}, right[4] = {1, 0, 0, 0};
        m_Device->UpdateConstantBuffer(s_Index, 16, zeros, 16);
        m_Device->UpdateConstantBuffer(s_Left, 16, left, 16);
        m_Device->UpdateConstantBuffer(s_Right, 16, right, 16);
        m_Device->SetStereoConstantBuffer(s_Left, s_Right, s_Index, 16);
    }
    m_Device->SetSinglePassStereo(0);
    m_ActiveEye = 2;
    // The mask has bit 1 for the left eye and bit 2 for the right; 3 shows both.
    m_Device->SetSinglePassStereoEyeMask(3);
    m_Saved = false;
}

// The outgoing mode is read from the device, so this must run before the device reports the new
// one. Leaving mode 1 puts back the device's own viewport, which the eye viewports had replaced;
// entering it starts with the left eye's.
void SinglePassStereoState::SetMode(int mode)
{
    const int previous = m_Device != nullptr ? m_Device->GetSinglePassStereo() : 0;
    if (mode == 0)
    {
        if (previous == 1 && m_Device != nullptr)
            m_Impl->SetViewport(m_Device->GetViewport());
        m_ActiveEye = 2;
    }
    else
    {
        if (mode == 1)
            m_Impl->SetViewport(m_Viewports[0]);
        m_ActiveEye = 0;
    }
}

// Each matrix member is a pair of 64-byte matrices, so the second slot lies at offset + 64. The
// upload reads the block, which must therefore be written first.
void SinglePassStereoState::UploadBlockMatrix(int block, int offset, int eye)
{
    m_Impl->UploadMatrix(block, offset + eye * 64, BlockMatrix(block, offset, eye));
}

void SinglePassStereoState::SetMatrix(int eye, int type, const Matrix4x4f& matrix)
{
    if (eye < 0 || eye > 2)
        return;
    const int slot = SlotOfEye(eye);
    Matrix4x4f deviceProjection = matrix;
    switch (type)
    {
    case 0:
        // The projection is kept as given for GetMatrix and in device form for the products and
        // the block. This case does not remake the view-projection product, so set the projection
        // before the view.
        m_Matrices[kGivenProjection][slot] = matrix;
        if (m_Device != nullptr)
            m_Device->CalculateDeviceProjectionMatrix(deviceProjection, GetGraphicsCaps().usesGLStyleClipSpace, m_Device->GetInvertProjectionMatrix());
        m_Matrices[kDeviceProjection][slot] = deviceProjection;
        break;
    case 1:
        m_Matrices[kDeviceView][slot] = matrix;
        UpdateViewProjection(eye, true);
        break;
    case 4: m_Matrices[kDeviceType4][slot] = matrix; break;
    case 5: m_Matrices[kDeviceType5][slot] = matrix; break;
    case 16: m_Matrices[kDeviceType16][slot] = matrix; break;
    case 17: m_Matrices[kDeviceType17][slot] = matrix; break;
    default: LogString("Trying to set an unsupported stereo matrix.", 0, "", __LINE__, kLogModeError); break;
    }
    if (eye == 2 && m_Mirror)
        for (int e = 0; e < 2; ++e)
        {
            m_Matrices[kDeviceView][e] = matrix;
            UpdateViewProjection(e, false);
        }

    const int block = BlockOfEye(eye);
    switch (type)
    {
    case 0:
        memcpy(BlockMatrix(block, kOffsetProjection, slot), deviceProjection.m_Data, 64);
        UploadBlockMatrix(block, kOffsetProjection, slot);
        break;
    case 1:
    {
        memcpy(BlockMatrix(block, kOffsetView, slot), matrix.m_Data, 64);
        Matrix4x4f inverse;
        Matrix4x4f::InvertAffine(matrix, inverse);
        memcpy(BlockMatrix(block, kOffsetInverseView, slot), inverse.m_Data, 64);
        UploadBlockMatrix(block, kOffsetView, slot);
        UploadBlockMatrix(block, kOffsetInverseView, slot);
        UpdateViewProjection(eye, false);
        break;
    }
    case 4:
    case 5:
    case 16:
    case 17:
    {
        const int offset = type == 4 ? kOffsetType4 : type == 5 ? kOffsetType5
                                                  : type == 16  ? kOffsetType16
                                                                : kOffsetType17;
        memcpy(BlockMatrix(block, offset, slot), matrix.m_Data, 64);
        UploadBlockMatrix(block, offset, slot);
        if (type == 5)
        {
            // The translation column doubles as a position vector: a translation of (3, 4, 5) is
            // stored as (3, 4, 5, 1).
            float* position = reinterpret_cast<float*>(m_Blocks[block] + kOffsetPosition + slot * 16);
            position[0] = matrix.Get(0, 3);
            position[1] = matrix.Get(1, 3);
            position[2] = matrix.Get(2, 3);
            position[3] = 1.0f;
            m_Impl->UploadVector(block, kOffsetPosition + slot * 16, position);
        }
        break;
    }
    default: LogString("Invalid param to SetStereoMatrix()", 0, "", __LINE__, kLogModeError); break;
    }
}

// Makes projection * view twice, once from m_Matrices and once from the block's own copies. With
// deviceSideOnly the block and its buffer stay as they were.
void SinglePassStereoState::UpdateViewProjection(int eye, bool deviceSideOnly)
{
    if (eye < 0 || eye > 2)
        return;
    const int slot = SlotOfEye(eye);
    m_Matrices[kDeviceViewProjection][slot] = m_Matrices[kDeviceProjection][slot] * m_Matrices[kDeviceView][slot];
    if (deviceSideOnly)
        return;
    const int block = BlockOfEye(eye);
    const uint8_t* bytes = m_Blocks[block];
    const Matrix4x4f viewProjection = MatrixAt(bytes + kOffsetProjection + slot * 64) * MatrixAt(bytes + kOffsetView + slot * 64);
    memcpy(BlockMatrix(block, kOffsetViewProjection, slot), viewProjection.m_Data, 64);
    UploadBlockMatrix(block, kOffsetViewProjection, slot);
}

// Type 3, the view-projection product, can be read but not set. For an unsupported eye or type an
// error is logged and out is left untouched.
void SinglePassStereoState::GetMatrix(int eye, int type, Matrix4x4f& out) const
{
    const int slot = eye >= 0 && eye <= 2 ? SlotOfEye(eye) : -1;
    int index = -1;
    switch (type)
    {
    case 0: index = kGivenProjection; break;
    case 1: index = kDeviceView; break;
    case 3: index = kDeviceViewProjection; break;
    case 4: index = kDeviceType4; break;
    case 5: index = kDeviceType5; break;
    case 16: index = kDeviceType16; break;
    case 17: index = kDeviceType17; break;
    default: break;
    }
    if (index < 0 || slot < 0)
    {
        LogString("Trying to get an unsupported stereo matrix.", 0, "", __LINE__, kLogModeError);
        return;
    }
    out = m_Matrices[index][slot];
}

void SinglePassStereoState::SetEyeViewport(int eye, const RectInt& rect, bool noApply)
{
    if (eye < 0 || eye > 1)
        return;
    m_Viewports[eye] = rect;
    // The rectangle is stored in any case. It is applied at once only in mode 1 for the active
    // eye; otherwise it waits for a later switch to that eye.
    if (!noApply && m_Device != nullptr && m_Device->GetSinglePassStereo() == 1 && eye == m_ActiveEye)
        m_Impl->SetViewport(rect);
}

void SinglePassStereoState::SetEyeScissorRects(const RectInt rects[2])
{
    m_Impl->EnableScissor();
    m_Scissors[0] = rects[0];
    m_Scissors[1] = rects[1];
    // Mono has no rectangle of its own here, so nothing is applied while eye 2 is active.
    if (m_ActiveEye < 2)
        m_Impl->SetScissor(m_Scissors[m_ActiveEye]);
}

// There is one level of saving: a second call overwrites the first copy. The mono block and
// m_Matrices are not included.
void SinglePassStereoState::SaveConstants()
{
    memcpy(m_Blocks[2], m_Blocks[1], kBlockSize);
    m_Saved = true;
}

// Needs an earlier SaveConstants, as m_Saved is not checked. GetMatrix still returns the matrices
// set since the save.
void SinglePassStereoState::RestoreConstants()
{
    memcpy(m_Blocks[1], m_Blocks[2], kBlockSize);
    m_Impl->UploadConstantBuffer(1, m_Blocks[1]);
    m_Saved = false;
}

void SinglePassStereoState::SwitchEye()
{
    m_ActiveEye = m_ActiveEye == 0 ? 1 : 0;
    m_Impl->SetViewport(m_Viewports[m_ActiveEye]);
    if (m_Device != nullptr && m_Device->IsScissorEnabled())
        m_Impl->SetScissor(m_Scissors[m_ActiveEye]);
    m_Impl->SetActiveEye(m_ActiveEye, true);
}

// Hides the eye missing from the mask: mask 1 zeroes the right eye, mask 2 the left. Zero matrices
// collapse its vertices to a point, so nothing is rasterized. Callers must have checked m_Device.
void SinglePassStereoState::ZeroOtherEye(bool restore)
{
    const int mask = m_Device->GetSinglePassStereoEyeMask();
    const int eye = mask == 1 ? 1 : 0;
    static const float s_Zero[16] = {};
    // Zeros go only to the buffer. The block keeps the real matrices, which is what the restore
    // uploads.
    for (int offset : {int(kOffsetProjection), int(kOffsetViewProjection)})
        m_Impl->UploadMatrix(1, offset + eye * 64, restore ? BlockMatrix(1, offset, eye) : s_Zero);
    // With only the right eye shown, its viewport and scissor are used for the draw and the left
    // eye's return on restore.
    if (mask == 2)
    {
        const int shown = restore ? 0 : 1;
        m_Impl->SetViewport(m_Viewports[shown]);
        if (m_Device->IsScissorEnabled())
            m_Impl->SetScissor(m_Scissors[shown]);
    }
}

void SinglePassStereoState::BeginDraw()
{
    if (m_Device != nullptr)
    {
        const int mode = m_Device->GetSinglePassStereo(), mask = m_Device->GetSinglePassStereoEyeMask();
        if (mask != 3 && (mode == 2 || mode == 3))
        {
            // Draw uses this in mode 2: mask 1 needs no second instance, while mask 2 keeps
            // instancing and relies on the zeroed left eye.
            m_InstancedDraw = mask != 1;
            ZeroOtherEye(false);
        }
    }
    m_Impl->SetActiveEye(m_ActiveEye, false);
}

// Reads mode and mask again, so neither may change after BeginDraw. If the mask became 3 in
// between, the zeroed matrices would stay in the buffer.
void SinglePassStereoState::EndDraw()
{
    if (m_Device == nullptr)
        return;
    const int mode = m_Device->GetSinglePassStereo(), mask = m_Device->GetSinglePassStereoEyeMask();
    if (mask != 3 && (mode == 2 || mode == 3))
    {
        m_InstancedDraw = true;
        ZeroOtherEye(true);
    }
}

void SinglePassStereoState::Draw(const void* drawArguments)
{
    const int mode = m_Device != nullptr ? m_Device->GetSinglePassStereo() : 0;
    const int mask = m_Device != nullptr ? m_Device->GetSinglePassStereoEyeMask() : 3;
    switch (mode)
    {
    case 1:
    {
        // A native rendering plug-in may draw both eyes from one draw.
        if (mask == 3 && QueryRenderingExtension(8, 1))
        {
            m_Impl->DrawBuffers(drawArguments, false);
            break;
        }
        // Starting with the active eye saves a switch. With mask 3 and left active, left is drawn,
        // then right, and the next draw begins with right.
        const int active = m_ActiveEye < 2 ? m_ActiveEye : 0;
        if ((mask & (1 << active)) != 0)
            m_Impl->DrawBuffers(drawArguments, false);
        if ((mask & (1 << (1 - active))) != 0)
        {
            SwitchEye();
            m_Impl->DrawBuffers(drawArguments, false);
        }
        break;
    }
    case 2: m_Impl->DrawBuffers(drawArguments, m_InstancedDraw); break;
    case 0:
    case 3: m_Impl->DrawBuffers(drawArguments, false); break;
    default: break;
    }
}

void SinglePassStereoState::UploadSingleEyeMatrices(int kind)
{
    if (m_Device == nullptr)
        return;
    const BuiltinShaderParamValues& values = m_Device->GetBuiltinParamValues();
    // Writes mono slot 0 of block 0 and uploads it; m_Matrices is not updated.
    const auto put = [&](int offset, const Matrix4x4f& matrix) {
        memcpy(BlockMatrix(0, offset, 0), matrix.m_Data, 64);
        UploadBlockMatrix(0, offset, 0);
    };
    if (kind == 0)
        put(kOffsetProjection, m_Device->GetDeviceProjectionMatrix());
    if (kind == 1)
    {
        put(kOffsetView, values.matrices[kShaderMatView]);
        put(kOffsetInverseView, values.matrices[kShaderMatInvView]);
    }
    // Kind 1 changes the view and so needs the product too; kind 2 refreshes the product alone.
    if (kind == 1 || kind == 2)
        put(kOffsetViewProjection, values.matrices[kShaderMatViewProj]);
}
