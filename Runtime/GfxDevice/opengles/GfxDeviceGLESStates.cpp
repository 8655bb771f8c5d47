// The OpenGL ES device's render states, transforms, programs and draws.
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDrawRecording.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/opengles/ApiConstantsGLES.h"
#include "Runtime/GfxDevice/opengles/GLESCallLayer.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/LogOnce.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <cstring>

// Expands to the entry point alone, typed from the prototype of the same name, so the argument
// list follows the macro, often on the next line. It dereferences m_CallLayer, which must be set
// by then.
#define DEVICE_GL(name) m_CallLayer->Entry<decltype(&::name)>(kGL_##name)

namespace
{
// Builds the cache key for a state description from its raw bytes, any padding included. Two
// descriptions share one record only when they are identical byte for byte.
template<typename Description>
std::vector<uint8_t> DescriptionBytes(const Description& description)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&description);
    return std::vector<uint8_t>(bytes, bytes + sizeof(Description));
}

// True when the translated state differs from plain overwriting, which decides between the enable
// and disable branches of ApplyBlend.
bool BlendEnabled(const BlendStateRecordGLES& state)
{
    return state.gl.nonDefault;
}

// Primitives of a draw of `count` indices or vertices.
uint32_t PrimitiveCountGLES(int topology, uint32_t count)
{
    // Incomplete primitives are dropped: 7 vertices of topology 0 give 2 triangles, and a strip of
    // 5 gives 3. Topology 2 counts two triangles for each four vertices, so 10 gives 5, and
    // clearing the low bit leaves 4. The strips test the count first because the unsigned
    // subtraction would wrap for short draws.
    switch (topology)
    {
    case 0: return count / 3;
    case 1: return count > 2 ? count - 2 : 0;
    case 2: return (count / 2) & ~1u;
    case 3: return count / 2;
    case 4: return count > 1 ? count - 1 : 0;
    default: return count;
    }
}
}

// Prepares the two records that SetDepthState and SetBlendState substitute when a target is
// missing or a dummy. The caches own them; m_DepthOff and m_ColorWriteOff are only borrowed
// pointers.
void GfxDeviceGLES::CreateDefaultStates()
{
    GfxDepthState depthOff;
    depthOff.depthFunc = 0;
    depthOff.depthWrite = 0;
    m_DepthOff = static_cast<const DepthStateRecordGLES*>(CreateDepthState(depthOff));
    GfxBlendState writeOff;
    for (GfxBlendTargetState& target : writeOff.renderTargets)
        target.writeMask = 0;
    m_ColorWriteOff = static_cast<const BlendStateRecordGLES*>(CreateBlendState(writeOff));
}

// Returns the one record for this description, creating it on first use. Equal descriptions yield
// the same pointer, which is what lets ApplyBlend detect an unchanged state by comparing
// addresses.
const DeviceBlendState* GfxDeviceGLES::CreateBlendState(const GfxBlendState& state)
{
    // The lookup inserts an empty slot for a new key, and the reference lets the code below fill
    // it in place. Holding the record through a unique_ptr keeps its address fixed when the cache
    // itself moves its slots.
    std::unique_ptr<BlendStateRecordGLES>& record = m_BlendCache[DescriptionBytes(state)];
    if (!record)
    {
        record = std::make_unique<BlendStateRecordGLES>();
        record->sourceState = state;
        record->gl = gles::TranslateBlendState(state);
    }
    return record.get();
}

const DeviceDepthState* GfxDeviceGLES::CreateDepthState(const GfxDepthState& state)
{
    std::unique_ptr<DepthStateRecordGLES>& record = m_DepthCache[DescriptionBytes(state)];
    if (!record)
    {
        record = std::make_unique<DepthStateRecordGLES>();
        record->sourceState = state;
        // The remainder keeps the table index below 9, so a depthFunc of 9 reads entry 0 instead
        // of running past the end.
        record->glFunc = gles::kCompareFunction[state.depthFunc % 9];
    }
    return record.get();
}

const DeviceStencilState* GfxDeviceGLES::CreateStencilState(const GfxStencilState& state)
{
    std::unique_ptr<StencilStateRecordGLES>& record = m_StencilCache[DescriptionBytes(state)];
    if (!record)
    {
        record = std::make_unique<StencilStateRecordGLES>();
        record->sourceState = state;
        record->gl = gles::TranslateStencilState(state);
    }
    return record.get();
}

// Nothing is translated here: SetRasterState reads sourceState directly. It also calls this for
// the states it derives, so these are cached alongside the requested ones.
const DeviceRasterState* GfxDeviceGLES::CreateRasterState(const GfxRasterState& state)
{
    std::unique_ptr<DeviceRasterState>& record = m_RasterCache[DescriptionBytes(state)];
    if (!record)
    {
        record = std::make_unique<DeviceRasterState>();
        record->sourceState = state;
    }
    return record.get();
}

void GfxDeviceGLES::SetBlendState(const DeviceBlendState* state)
{
    // The recording gets the state as requested, before a dummy target or a null pointer replaces
    // it below.
    GfxDrawRecording::NoteBlend(state);
    const BlendStateRecordGLES* record = static_cast<const BlendStateRecordGLES*>(state);
    // The pending target is consulted, not the bound one, because a target change is only applied
    // in BeforeDrawCall and this state is meant for the draws that follow it.
    const RenderTargetSetup& pending = GetPendingTarget();
    const RenderSurfaceBase* first = pending.colorCount > 0 ? pending.color[0] : nullptr;
    if (first != nullptr && first->dummy)
        record = m_ColorWriteOff;
    else if (record == nullptr)
        record = m_ColorWriteOff;
    ApplyBlend(record, false);
}

// Sends the difference between the last applied record and this one. With force set, the early
// exit for an identical record is skipped, but the comparisons further down still apply.
void GfxDeviceGLES::ApplyBlend(const BlendStateRecordGLES* state, bool force)
{
    if (!m_CallLayer || state == nullptr || (state == m_Blend && !force))
        return;
    const BlendStateRecordGLES* previous = m_Blend;
    m_Blend = state;
    // Only target 0 is read. The GL calls used here take no draw buffer index, so its values apply
    // to all colour attachments.
    const GfxBlendTargetState& target = state->sourceState.renderTargets[0];
    const gles::BlendStateGLES::Target& gl = state->gl.targets[0];
    // Without a previous record the mask in the context is unknown and has to be sent.
    const bool maskChanged = previous == nullptr || previous->sourceState.renderTargets[0].writeMask != target.writeMask;
    // The mask runs from red in bit 8 down to alpha in bit 1, so 14 writes the three colours and
    // leaves alpha alone.
    if (maskChanged)
        DEVICE_GL(glColorMask)
    ((target.writeMask & 8) != 0, (target.writeMask & 4) != 0, (target.writeMask & 2) != 0,
        (target.writeMask & 1) != 0);
    if (BlendEnabled(*state))
    {
        // While blending is off, records are remembered without their factors and equations being
        // sent. The previous record then says nothing about the context, so turning blending on
        // sends them all.
        const bool resend = !m_BlendEnabled || previous == nullptr;
        if (!m_BlendEnabled)
        {
            m_CallLayer->Enable(gles::kEnableBlend);
            m_BlendEnabled = true;
        }
        const gles::BlendStateGLES::Target* old = resend ? nullptr : &previous->gl.targets[0];
        if (old == nullptr || old->srcColor != gl.srcColor || old->dstColor != gl.dstColor ||
            old->srcAlpha != gl.srcAlpha || old->dstAlpha != gl.dstAlpha)
            DEVICE_GL(glBlendFuncSeparate)
        (gl.srcColor, gl.dstColor, gl.srcAlpha, gl.dstAlpha);
        const GraphicsCaps& caps = GetGraphicsCaps();
        if (old == nullptr || old->colorOp != gl.colorOp || old->alphaOp != gl.alphaOp)
        {
            // An advanced equation is one call for colour and alpha, sent only where the
            // context has them; min and max likewise.
            if ((gl.marker & 2) != 0)
            {
                if (caps.hasAdvancedBlend)
                    DEVICE_GL(glBlendEquation)
                (gl.colorOp);
            }
            else if ((gl.marker & 1) == 0 || caps.hasBlendMinMax)
                DEVICE_GL(glBlendEquationSeparate)
            (gl.colorOp, gl.alphaOp);
        }
    }
    else if (m_BlendEnabled)
    {
        // Factors and equations stay as they are in the context; the resend on the next enable
        // makes up for that.
        m_CallLayer->Disable(gles::kEnableBlend);
        m_BlendEnabled = false;
    }
    // Alpha to coverage is set on each record change without comparing it to the previous record.
    if (state->sourceState.alphaToMask != 0)
        m_CallLayer->Enable(gles::kEnableSampleAlphaToCoverage);
    else
        m_CallLayer->Disable(gles::kEnableSampleAlphaToCoverage);
}

void GfxDeviceGLES::SetDepthState(const DeviceDepthState* state)
{
    GfxDrawRecording::NoteDepth(state);
    const DepthStateRecordGLES* record = static_cast<const DepthStateRecordGLES*>(state);
    const RenderTargetSetup& pending = GetPendingTarget();
    const RenderSurfaceBase* depth = pending.depth;
    // With no pending target at all the requested state stands. A colour target without a depth
    // surface, or with a dummy one, gets m_DepthOff, so nothing is tested against or written to
    // depth that isn't there.
    const bool anyTarget = pending.colorCount > 0 || depth != nullptr;
    if (anyTarget && (depth == nullptr || depth->dummy))
        record = m_DepthOff;
    if (!m_CallLayer || record == nullptr || record == m_Depth)
        return;
    // From here on the record differs from the applied one, but two records can still share a
    // function or a write flag, so each is compared separately.
    const DepthStateRecordGLES* previous = m_Depth;
    m_Depth = record;
    if (previous == nullptr || previous->glFunc != record->glFunc)
        DEVICE_GL(glDepthFunc)
    (record->glFunc);
    const bool write = record->sourceState.depthWrite != 0;
    if (previous == nullptr || write != m_DepthWrite)
    {
        m_CallLayer->DepthMask(write);
        m_DepthWrite = write;
    }
}

void GfxDeviceGLES::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    GfxDrawRecording::NoteStencil(state, stencilRef);
    const StencilStateRecordGLES* record = static_cast<const StencilStateRecordGLES*>(state);
    // The reference value is not part of the record, so the same record with a new reference must
    // still go through. A null state leaves the current one in force.
    if (!m_CallLayer || record == nullptr || (record == m_Stencil && stencilRef == m_StencilRef))
        return;
    m_Stencil = record;
    m_StencilRef = stencilRef;
    m_CallLayer->SetStencil(&record->gl, stencilRef);
}

// Reapplies the current record with a new reference. Before a first stencil state has been set
// there is nothing to combine it with, and the value is dropped.
void GfxDeviceGLES::SetStencilReference(int stencilRef)
{
    if (m_Stencil != nullptr)
        SetStencilState(m_Stencil, stencilRef);
}

// Combines the requested state with the device-wide depth bias and forced cull mode, then sends
// what changed. The request and the result are kept apart in m_RequestedRaster and m_Raster.
void GfxDeviceGLES::SetRasterState(const DeviceRasterState* state)
{
    GfxDrawRecording::NoteRaster(state);
    if (!m_CallLayer || state == nullptr)
        return;
    // Kept without the global adjustments so that SetForceCullMode can start again from it.
    // Reapplying m_Raster instead would add the global bias a second time.
    m_RequestedRaster = state;
    const DeviceRasterState* record = state;
    float bias = 0.0f, slope = 0.0f;
    GetGlobalDepthBias(bias, slope);
    if (bias != 0.0f || slope != 0.0f || GetForcedCullMode() != -1)
    {
        // Works on a copy, since the record is shared by all users of that description. A request
        // with bias 1 and slope 0, under a global bias of 2 and slope of 0.5, becomes the cached
        // record for 3 and 0.5.
        GfxRasterState derived = state->sourceState;
        // The sum is cut back to an integer toward zero: 1 plus 0.5 stays 1.
        derived.depthBias = int(float(derived.depthBias) + bias);
        derived.slopeScaledDepthBias += slope;
        if (GetForcedCullMode() != -1)
            derived.cullMode = GetForcedCullMode();
        record = CreateRasterState(derived);
    }
    // Compared after the adjustment, so a different request that ends in the same derived state
    // costs no GL call.
    if (record == m_Raster)
        return;
    const DeviceRasterState* previous = m_Raster;
    m_Raster = record;
    const GfxRasterState& now = record->sourceState;
    m_CallLayer->SetCullMode(now.cullMode);
    // Depth clip off keeps what lies beyond the near and far planes, at their depth.
    if (GetGraphicsCaps().gles.hasDepthClamp && (previous == nullptr || previous->sourceState.depthClip != now.depthClip))
    {
        if (now.depthClip == 0)
            m_CallLayer->Enable(gles::kEnableDepthClamp);
        else
            m_CallLayer->Disable(gles::kEnableDepthClamp);
    }
    if (previous == nullptr || previous->sourceState.depthBias != now.depthBias ||
        previous->sourceState.slopeScaledDepthBias != now.slopeScaledDepthBias)
    {
        // GL takes the slope factor first and the constant units second.
        DEVICE_GL(glPolygonOffset)
        (now.slopeScaledDepthBias, float(now.depthBias));
        // The offset is switched off only when both parts are zero; either one alone needs it
        // enabled.
        if (now.depthBias == 0 && now.slopeScaledDepthBias == 0.0f)
            m_CallLayer->Disable(gles::kEnablePolygonOffsetFill);
        else
            m_CallLayer->Enable(gles::kEnablePolygonOffsetFill);
    }
}

void GfxDeviceGLES::SetUserBackfaceMode(bool enable)
{
    if (GetUserBackfaceMode() == enable)
        return;
    GfxThreadableDevice::SetUserBackfaceMode(enable);
    // Each of the two backface flags reverses the winding, so they cancel out: equal flags give
    // GL_CW, differing flags GL_CCW. SetBackfaceMode applies the same rule from the other side.
    if (m_CallLayer)
        DEVICE_GL(glFrontFace)
    (enable == m_Backface ? GL_CW : GL_CCW);
}

// A mode of -1 forces nothing. The mode is stored before the raster state is applied again,
// because SetRasterState reads it back through GetForcedCullMode.
void GfxDeviceGLES::SetForceCullMode(int mode)
{
    if (GetForcedCullMode() == mode)
        return;
    GfxThreadableDevice::SetForceCullMode(mode);
    if (m_RequestedRaster != nullptr)
        SetRasterState(m_RequestedRaster);
}

void GfxDeviceGLES::SetBackfaceMode(bool backface)
{
    if (m_Backface == backface)
        return;
    m_Backface = backface;
    if (m_CallLayer)
        DEVICE_GL(glFrontFace)
    (backface == GetUserBackfaceMode() ? GL_CW : GL_CCW);
}

void GfxDeviceGLES::SetWorldMatrix(const Matrix4x4f& matrix)
{
    GfxThreadableDevice::SetWorldMatrix(matrix);
    // The matrix reaches the program only at the next draw, so several changes between draws cost
    // one upload.
    m_WorldChanged = true;
}

void GfxDeviceGLES::SetViewMatrix(const Matrix4x4f& matrix)
{
    GfxThreadableDevice::SetViewMatrix(matrix);
    // Makes the next draw send the world matrix and its inverse again as well; the view matrices
    // themselves follow m_MatrixChangeMask.
    m_WorldChanged = true;
}

void GfxDeviceGLES::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    GfxThreadableDevice::SetProjectionMatrix(matrix);
}

// Builds a GLSL program when the type is among the kinds the context lists, and leaves the rest to
// the base class. The caller receives the new program as a raw pointer and gives it back through
// DestroyGpuProgram.
GpuProgram* GfxDeviceGLES::CreateGpuProgram(int programType, const GpuProgramSource& source,
    CreateGpuProgramOutput& output)
{
    const GraphicsCapsGLES& gl = GetGraphicsCaps().gles;
    bool glsl = false;
    // The scan stops after ten entries even if the reported count is larger.
    for (int i = 0; i < gl.programKindCount && i < 10; ++i)
        glsl = glsl || gl.programKinds[i] == programType;
    if (!glsl || !m_CallLayer)
        return GfxThreadableDevice::CreateGpuProgram(programType, source, output);
    GlslGpuProgramGLES* program = new GlslGpuProgramGLES(*m_CallLayer, source, output, &m_DeviceState);
    program->SetType(programType);
    // Discovery made the program current behind the device's back.
    if (m_Program != nullptr)
        m_Program->MarkBindPending();
    return program;
}

bool GfxDeviceGLES::IsShaderActive(int stage) const
{
    // A pass uses one combined program, so stages 0 and 1 are active together and no other stage
    // is reported.
    return m_Program != nullptr && (stage == 0 || stage == 1);
}

void GfxDeviceGLES::DestroyGpuProgram(GpuProgram* program)
{
    // Both pointers are cleared before the program goes away, since m_ProgramParameters may point
    // at the program's own parameters.
    if (program != nullptr && program == m_Program)
    {
        m_Program = nullptr;
        m_ProgramParameters = nullptr;
    }
    GfxThreadableDevice::DestroyGpuProgram(program);
}

// Makes a pass's program the current one and marks all that depends on it as out of date. The GL
// bind itself waits until BeforeDrawCall.
void GfxDeviceGLES::SetShadersThreadable(GpuProgram* const programs[], const GpuProgramParameters* const parameters[],
    const uint8_t* const parameterBuffers[])
{
    // Index 1 holds the combined vertex and fragment program of a pass.
    GlslGpuProgramGLES* program = programs != nullptr ? dynamic_cast<GlslGpuProgramGLES*>(programs[1]) : nullptr;
    if (GfxDrawRecording::IsEnabled())
        GfxDrawRecording::NoteProgram(program != nullptr && program->IsSupported() ? program->GetName() : std::string());
    if (program == nullptr || !program->IsSupported())
    {
        // With no usable program the device keeps none. BeforeDrawCall then skips uniforms and
        // buffers, and the parameter functions return at once.
        m_Program = nullptr;
        m_ProgramParameters = nullptr;
        m_DeviceState.constantBuffers.ClearBindings();
        return;
    }
    m_Program = program;
    // The caller's parameters take precedence; otherwise the program's own description tells how
    // the value list is laid out.
    m_ProgramParameters = parameters != nullptr && parameters[1] != nullptr ? parameters[1] : &program->GetParameters();
    BindProgramConstantBuffers();
    program->MarkBindPending();
    ++m_FrameStats.counters[FrameStats::kShaderSwitches];
    // Uniform values belong to a program object, so the new program needs all built-in matrices
    // even if none has changed. Mask 3 covers view and projection.
    m_WorldChanged = true;
    m_MatrixChangeMask = 3;
    if (parameterBuffers != nullptr && parameterBuffers[1] != nullptr)
        ApplyParameterValues(parameterBuffers[1], true);
}

// Walks one packed list in a fixed order: the program's plain uniforms, a section for each
// constant buffer, then the textures. The list must have been prepared from the same
// m_ProgramParameters, as the sections carry no names and are matched by position.
void GfxDeviceGLES::ApplyParameterValues(const uint8_t* values, bool bindBuffers)
{
    if (m_Program == nullptr || values == nullptr)
        return;
    // A new stamp marks these values as newer than earlier ones; BindForDraw receives the same
    // stamp at the next draw.
    ++m_UniformStamp;
    const uint8_t* position = m_Program->ApplyValueList(values, m_UniformStamp);
    // Each constant buffer's list follows, written into the device's uniform buffer of its name;
    // lists with no values (instancing blocks) are only an end word. Then the textures.
    const std::vector<GpuProgramParameters::ConstantBuffer>& blocks = m_ProgramParameters->GetConstantBuffers();
    UniformBufferListGLES& list = m_DeviceState.constantBuffers;
    for (size_t i = 0; i < blocks.size(); ++i)
    {
        uint32_t word = 0;
        // Copying the word avoids relying on the alignment of the position within the byte list.
        memcpy(&word, position, 4);
        if (word == GpuProgramParameters::kEndWord)
        {
            position += 4;
            continue;
        }
        const GpuProgramParameters::ConstantBuffer& block = blocks[i];
        const int index = list.FindOrAdd(block.nameID, block.size, nullptr, 0);
        // A block without a bind index uses its place in the list, so the third block with -1 is
        // bound at 2. The property setters pass false and leave the bindings made with the program
        // alone.
        if (bindBuffers)
            list.SetBinding(index, block.bindIndex >= 0 ? block.bindIndex : int(i));
        position = GlslGpuProgramGLES::ApplyConstantBufferValues(position, block, list, index);
        // Without a position the start of the following sections is unknown, so the remaining
        // blocks and the textures are left out.
        if (position == nullptr)
            return;
    }
    ApplyTextureBindings(position, *this, 0);
}

void GfxDeviceGLES::SetShaderPropertiesCopied(const ShaderPropertySheet& properties)
{
    if (m_Program == nullptr || m_ProgramParameters == nullptr)
        return;
    // The scratch buffer is shared with SetPerDrawProperties and overwritten by each call, so its
    // contents serve only the immediate apply below.
    m_ProgramParameters->PrepareValues(properties, m_ParameterScratch);
    ApplyParameterValues(m_ParameterScratch.data(), false);
}

void GfxDeviceGLES::SetPerDrawProperties(const ShaderPropertySheet& properties)
{
    if (m_Program == nullptr || m_ProgramParameters == nullptr)
        return;
    // Takes the overriding form of the preparation, so the sheet is laid over the values already
    // applied instead of standing for the whole set.
    m_ProgramParameters->PrepareOverridingValues(properties, m_ParameterScratch);
    ApplyParameterValues(m_ParameterScratch.data(), false);
}

// Sends the built-in matrices that changed since the last draw. The program must already be
// current, because glUniform calls write to whichever program is bound.
void GfxDeviceGLES::UploadBuiltinMatrices()
{
    auto upload = [this](int index, const Matrix4x4f& matrix) {
        const GlslGpuProgramGLES::BuiltinMatrix& builtin = m_Program->GetBuiltinMatrix(index);
        // A negative location means the program does not use this matrix.
        if (builtin.location < 0)
            return;
        // Some programs declare the matrix as an array of four vectors; the same 16 floats are
        // then sent as 4 vec4 values.
        if (builtin.vectorized)
            DEVICE_GL(glUniform4fv)
        (builtin.location, 4, matrix.GetPtr());
        else DEVICE_GL(glUniformMatrix4fv)(builtin.location, 1, GL_FALSE, matrix.GetPtr());
    };
    if (m_WorldChanged)
    {
        upload(0, m_WorldMatrix);
        // The inverse is computed only for programs that read it, sparing the others the cost on
        // each world change.
        if (m_Program->GetBuiltinMatrix(1).location >= 0)
        {
            Matrix4x4f inverse;
            Matrix4x4f::InvertFull(m_WorldMatrix, inverse);
            upload(1, inverse);
        }
    }
    if ((m_MatrixChangeMask & 1) != 0)
    {
        upload(2, m_BuiltinParamValues->matrices[kShaderMatView]);
        upload(3, m_BuiltinParamValues->matrices[kShaderMatInvView]);
    }
    if ((m_MatrixChangeMask & 2) != 0)
        upload(4, m_BuiltinParamValues->matrices[kShaderMatProj]);
    // Either bit changes the product. A mask of 2, for a new projection only, sends matrices 4 and
    // 5 and leaves the view pair 2 and 3.
    if (m_MatrixChangeMask != 0)
        upload(5, m_BuiltinParamValues->matrices[kShaderMatViewProj]);
    m_MatrixChangeMask = 0;
    m_WorldChanged = false;
}

void GfxDeviceGLES::BlendBarrier()
{
    // Coherent advanced blending orders overlapping draws itself; without the entry point the
    // driver offers no barrier to call.
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!m_CallLayer || !caps.hasAdvancedBlend || caps.hasAdvancedBlendCoherent ||
        m_CallLayer->GetEntryPoint(kGL_BlendBarrier) == nullptr)
        return;
    m_CallLayer->Entry<void (*)()>(kGL_BlendBarrier)();
}

// Brings the context up to date just before a draw. Pending state goes first, then the program
// bind, and only then the uniforms, which need that program current.
void GfxDeviceGLES::BeforeDrawCall()
{
    ApplyPending();
    BindRandomWriteTargets();
    if (m_Program == nullptr)
        return;
    // Another variant of the program has none of the built-in matrices yet.
    if (m_Program->BindForDraw(m_UniformStamp, m_ConstantBufferLayout))
    {
        m_WorldChanged = true;
        m_MatrixChangeMask = 3;
    }
    UploadBuiltinMatrices();
    // Values written into the constant buffers since the last draw are passed on here. The 2
    // selects the combined buffers for both eyes, as in StereoImpl::SetActiveEye.
    m_DeviceState.constantBuffers.UploadAndBind(*m_CallLayer, 2, 0);
    m_StereoState.BeginDraw();
}

void GfxDeviceGLES::AfterDrawCall()
{
    m_StereoState.EndDraw();
}

VertexDeclaration* GfxDeviceGLES::GetVertexDeclaration(const VertexChannelsLayout& layout)
{
    return m_VertexDeclarations.GetVertexDecl(layout);
}

// Points the attribute slots at the vertex streams for the channels in the mask, then disables
// slots left over from earlier draws.
void GfxDeviceGLES::SetVertexAttributes(uint32_t channels, const VertexDeclarationGLES& declaration,
    const VertexStreamSource* streams, int streamCount, uint32_t baseVertex, uint32_t defaultVertexCount)
{
    const int maximum = std::min(GetGraphicsCaps().gles.maxVertexAttributes, 15);
    uint32_t used = 0;
    int attribute = 0;
    for (int channel = 0; channel < kVertexChannelCount && (channels >> channel) != 0; ++channel)
    {
        if ((channels & (1u << channel)) == 0)
            continue;
        // Slots are handed out in channel order without gaps: a mask of 1011 in binary puts
        // channels 0, 1 and 3 in slots 0, 1 and 2. The slot is taken before the checks below, so a
        // skipped channel does not shift those after it.
        const int slot = attribute++;
        const VertexChannelInfo& info = declaration.Channel(channel);
        if (info.dimension == 0 || info.stream > streamCount)
            continue;
        VertexStreamSource source;
        // A stream index equal to streamCount marks a channel the mesh lacks, which is fed from
        // the default vertex buffer. That buffer needs a vertex count, so a count of 0 leaves the
        // channel out.
        if (info.stream == streamCount)
        {
            if (defaultVertexCount == 0)
                continue;
            GetDefaultVertexBuffer(source, 0, defaultVertexCount);
        }
        else
            source = streams[info.stream];
        if (source.buffer == nullptr)
            continue;
        if (slot >= maximum)
        {
            ConsolePrintf("OpenGL warning: Trying to bind too many vertex attributes (got %i max is %i).\n", slot,
                maximum);
            continue;
        }
        const BufferGLES* buffer = static_cast<const BufferGLES*>(source.buffer);
        // The base vertex is folded into the byte offset: offset 12 with stride 32 and base 100
        // starts at byte 3212. Widening to uintptr_t first keeps the product from wrapping at 32
        // bits where pointers are wider.
        m_CallLayer->SetVertexAttribute(slot, buffer->GetGLName(), info.format, info.dimension, source.stride,
            uintptr_t(info.offset) + uintptr_t(source.stride) * baseVertex);
        used |= 1u << slot;
    }
    for (int slot = 1; slot < maximum; ++slot)
        if ((used & (1u << slot)) == 0)
            m_CallLayer->DisableVertexAttribute(slot);
}

void GfxDeviceGLES::CountDraw(int topology, uint32_t count, uint32_t instances, bool first)
{
    // Without instancing the call layer draws one copy: that is what is counted.
    const bool instanced = instances > 1 && (GetGraphicsCaps().shaderCaps & kShaderCapsInstancing) != 0;
    // 36 indices of topology 0 with 4 instances count as 48 primitives and 144 vertices, or 12 and
    // 36 without instancing. The 64-bit factor makes the products 64-bit too.
    const uint64_t times = instanced ? instances : 1u;
    // Every sub-draw after the first continues the first one's batch.
    AddDrawStats(m_FrameStats, PrimitiveCountGLES(topology, count) * times, uint64_t(count) * times, !first);
}

void GfxDeviceGLES::DrawBuffers(GfxBuffer* indexBuffer, int indexSize, const VertexStreamSource* streams,
    int streamCount, const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration, uint32_t channels,
    int)
{
    if (declaration == nullptr || !m_CallLayer || rangeCount <= 0)
        return;
    GfxDrawRecording::NoteDraw(indexBuffer != nullptr, streams, streamCount, ranges, rangeCount, GetViewport());
    const VertexDeclarationGLES& gles = static_cast<const VertexDeclarationGLES&>(*declaration);
    uint32_t vertices = 0;
    // The largest range decides the size of the default vertex buffer, so that one buffer serves
    // all of them.
    for (int i = 0; i < rangeCount; ++i)
        vertices = std::max(vertices, ranges[i].vertexCount);
    const bool baseVertexDraws = GetGraphicsCaps().gles.hasBaseVertex;
    // With base-vertex draws one attribute setup holds for all ranges. Otherwise DrawRanges sets
    // the attributes up whenever the base changes.
    if (baseVertexDraws)
        SetVertexAttributes(channels, gles, streams, streamCount, 0, vertices);
    BeforeDrawCall();
    // Only borrows the caller's pointers and lives on the stack, so it is valid just for the Draw
    // call below. It comes back to DrawRanges through StereoImpl::DrawBuffers.
    const StereoDrawArguments draw {indexBuffer, indexSize, streams, streamCount, ranges, rangeCount, &gles, channels, vertices};
    // Once, once per eye, or once for both eyes, as the stereo mode says.
    m_StereoState.Draw(&draw);
    MarkBuffersUsed(indexBuffer, streams, streamCount);
    AfterDrawCall();
}

void GfxDeviceGLES::DrawRanges(const StereoDrawArguments& draw, bool instancedStereo)
{
    const bool baseVertexDraws = GetGraphicsCaps().gles.hasBaseVertex;
    GfxBuffer* indexBuffer = draw.indexBuffer;
    const int indexSize = draw.indexSize;
    const VertexStreamSource* streams = draw.streams;
    const int streamCount = draw.streamCount;
    const DrawBuffersRange* ranges = draw.ranges;
    const int rangeCount = draw.rangeCount;
    const VertexDeclarationGLES& gles = *draw.declaration;
    const uint32_t channels = draw.channels, vertices = draw.vertices;
    // A starting value that stands for no base bound yet, so the first range sets up the
    // attributes.
    uint32_t boundBase = 0xFFFFFFFFu;
    for (int i = 0; i < rangeCount; ++i)
    {
        const DrawBuffersRange& range = ranges[i];
        int baseVertex = int(range.baseVertex);
        if (!baseVertexDraws)
        {
            if (range.baseVertex != boundBase)
            {
                SetVertexAttributes(channels, gles, streams, streamCount, range.baseVertex, vertices);
                boundBase = range.baseVertex;
            }
            // The base is already in the attribute offsets; passing it on as well would apply it
            // twice.
            baseVertex = 0;
        }
        CheckGeometryInputTopology(range.topology);
        // One draw for both eyes: each instance twice, the shader picks the eye.
        const uint32_t count = instancedStereo ? std::max(range.instanceCount, 1u) * 2u : range.instanceCount;
        const int instances = int(count);
        if (indexBuffer != nullptr)
        {
            m_CallLayer->BindIndexBuffer(static_cast<BufferGLES*>(indexBuffer)->GetGLName());
            m_CallLayer->DrawElements(range.topology, range.firstIndexByte, int(range.indexCount), baseVertex,
                instances, indexSize == 4 ? 4 : 2);
            CountDraw(range.topology, range.indexCount, count, i == 0);
        }
        else
        {
            m_CallLayer->DrawArrays(range.topology, int(range.firstVertex), int(range.vertexCount), instances);
            CountDraw(range.topology, range.vertexCount, count, i == 0);
        }
    }
}

void GfxDeviceGLES::CheckGeometryInputTopology(int topology)
{
    // A geometry stage reads the primitives it was written for; the draw still happens.
    const int expected = m_Program != nullptr ? m_Program->GetGeometryInputTopology() : -1;
    if (expected != -1 && expected != topology)
        LogOnce("The given primitive topology does not match with the topology expected by the geometry shader", kLogModeError);
}

void GfxDeviceGLES::DrawBuffersIndirect(GfxBuffer* indexBuffer, int topology, const VertexStreamSource* streams,
    int streamCount, VertexDeclaration* declaration, uint32_t channels, ComputeBufferID arguments, uint32_t offset)
{
    // Yields null when the indirect draw cannot go ahead, and the function then returns before
    // touching any attribute.
    BufferGLES* buffer = BeginIndirectDraw(arguments);
    if (buffer == nullptr || declaration == nullptr)
        return;
    // The counts are the GPU's, so there is no default-channel buffer to size; every draw starts at
    // vertex 0 of the streams.
    SetVertexAttributes(channels, static_cast<const VertexDeclarationGLES&>(*declaration), streams, streamCount, 0, 0);
    BeforeDrawCall();
    CheckGeometryInputTopology(topology);
    if (indexBuffer != nullptr)
    {
        m_CallLayer->BindIndexBuffer(static_cast<BufferGLES*>(indexBuffer)->GetGLName());
        m_CallLayer->DrawElementsIndirect(topology, buffer->dataBuffer->GetGLName(), offset, indexBuffer->GetDesc().stride == 4 ? 4 : 2);
    }
    else
        m_CallLayer->DrawArraysIndirect(topology, buffer->dataBuffer->GetGLName(), offset);
    // The GPU reads the argument buffer as well as the streams, so it is marked too. No CountDraw
    // follows, as the CPU does not know the counts.
    buffer->dataBuffer->MarkUsedByGPU();
    MarkBuffersUsed(indexBuffer, streams, streamCount);
    AfterDrawCall();
}

// Draws without vertex streams, so no attributes are set up and the shader has to produce its
// vertices itself.
void GfxDeviceGLES::DrawNullGeometryIndirect(int topology, ComputeBufferID arguments, uint32_t offset)
{
    BufferGLES* buffer = BeginIndirectDraw(arguments);
    if (buffer == nullptr)
        return;
    BeforeDrawCall();
    m_CallLayer->DrawArraysIndirect(topology, buffer->dataBuffer->GetGLName(), offset);
    buffer->dataBuffer->MarkUsedByGPU();
    MarkBuffersUsed(nullptr, nullptr, 0);
    AfterDrawCall();
}

void GfxDeviceGLES::DrawIndexedNullGeometry(int topology, GfxBuffer* indexBuffer, int indexCount, int instanceCount, int startIndex)
{
    if (!m_CallLayer || indexBuffer == nullptr || indexCount <= 0)
        return;
    const int indexSize = indexBuffer->GetDesc().stride == 4 ? 4 : 2;
    BeforeDrawCall();
    m_CallLayer->BindIndexBuffer(static_cast<BufferGLES*>(indexBuffer)->GetGLName());
    // The call layer takes a byte offset: startIndex 6 with 2-byte indices becomes 12.
    m_CallLayer->DrawElements(topology, uint32_t(startIndex) * uint32_t(indexSize), indexCount, 0, instanceCount, indexSize);
    CountDraw(topology, uint32_t(indexCount), uint32_t(instanceCount), true);
    MarkBuffersUsed(indexBuffer, nullptr, 0);
    AfterDrawCall();
}

void GfxDeviceGLES::DrawIndexedNullGeometryIndirect(int topology, GfxBuffer* indexBuffer, ComputeBufferID arguments, uint32_t offset)
{
    if (indexBuffer == nullptr)
        return;
    // The index buffer is checked before this call, so a draw without one returns before the
    // indirect draw is begun.
    BufferGLES* buffer = BeginIndirectDraw(arguments);
    if (buffer == nullptr)
        return;
    BeforeDrawCall();
    m_CallLayer->BindIndexBuffer(static_cast<BufferGLES*>(indexBuffer)->GetGLName());
    m_CallLayer->DrawElementsIndirect(topology, buffer->dataBuffer->GetGLName(), offset, indexBuffer->GetDesc().stride == 4 ? 4 : 2);
    buffer->dataBuffer->MarkUsedByGPU();
    MarkBuffersUsed(indexBuffer, nullptr, 0);
    AfterDrawCall();
}

void GfxDeviceGLES::DrawNullGeometry(int topology, int vertexCount, int instanceCount)
{
    if (!m_CallLayer || vertexCount <= 0)
        return;
    BeforeDrawCall();
    m_CallLayer->DrawArrays(topology, 0, vertexCount, instanceCount);
    // A draw of this kind is a single range, so it is counted as the first of its batch.
    CountDraw(topology, uint32_t(vertexCount), uint32_t(instanceCount), true);
    MarkBuffersUsed(nullptr, nullptr, 0);
    AfterDrawCall();
}
