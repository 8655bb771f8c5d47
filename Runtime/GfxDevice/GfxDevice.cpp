/*
 * Implements the base graphics device, which keeps the CPU side of rendering state: matrices,
 * built-in shader values, a state block, active surfaces, buffers and frame counters. Setters
 * write into that shared state and raise dirty flags or change bits, and derived matrices are
 * recomputed either at once or on first read. Many of the drawing and state calls are empty or
 * minimal defaults here, and the job calls run their work serially on the calling thread. State
 * objects are shared by content and owned by the device, while buffers and surfaces pass through
 * matching create and release methods. The free functions hold two global pointers, the current
 * device and the real one, and the real-device getters fall back to the current device when no
 * separate real one is set.
 */
#include "Runtime/GfxDevice/GfxDevice.h"

#include "PlatformDependent/iPhonePlayer/PlatformTime.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/ComputeSkinning.h"
#include "Runtime/GfxDevice/DynamicScaleManager.h"
#include "Runtime/GfxDevice/GPUSkinning.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GPUFenceTracker.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsHelper.h"
#include "Runtime/GfxDevice/RenderPassSetup.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/RuntimeTypeInfo.h"
#include "Runtime/Scripting/BuiltinResourceManager.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Threads/Mutex.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace
{
// Replaced by SetGfxDevice, which does not delete the device it held before.
GfxDevice* s_Device = nullptr;
// Null means there is no separate real device. Unlike s_Device, this one is deleted here, by
// DestroyRealGfxDevice.
GfxDevice* s_RealDevice = nullptr;
// Incremented before use, so the first texture ID handed out is 11. Atomic so that IDs can be made
// on several threads at once.
std::atomic<uint32_t> s_TextureIDCounter {10};
// Also incremented before use: the first ID is 1, and 0 stays free until the counter wraps.
std::atomic<uint32_t> s_ComputeBufferIDCounter {0};
// The thread allowed to use the real device: the one that initialised this module until a device
// creation or a thread taking the device says otherwise.
CurrentThread::ThreadID s_RealDeviceOwner = CurrentThread::GetID();

// One lock shared by all devices, used while a dynamic vertex buffer is being made. The local
// static is built on first use, which the language makes thread-safe.
Mutex& DynamicVBOMutex()
{
    static Mutex s_Mutex;
    return s_Mutex;
}

// Native texture pointers by texture ID. The mutex has to be held for each access to the map, and
// the map does not own what the pointers refer to.
struct NativeTextureMap
{
    Mutex mutex;
    std::unordered_map<uint32_t, void*> textures;
};

NativeTextureMap& NativeTextures()
{
    static NativeTextureMap s_Map;
    return s_Map;
}

const Matrix4x4f kIdentity(Matrix4x4f::IdentityTag {});

// Returns the same pointer for equal descriptions, so a state is made once and can be compared by
// address. The match covers the raw bytes of the whole description, padding included. The search
// is linear, which suits states made up front better than ones made per draw.
template<class State, class Desc>
const State* InternState(std::vector<State*>& states, const Desc& desc)
{
    for (State* state : states)
        if (memcmp(&state->sourceState, &desc, sizeof(Desc)) == 0)
            return state;
    State* state = new State();
    state->sourceState = desc;
    // The vector holds pointers rather than the states themselves, so addresses already handed out
    // stay valid when it grows.
    states.push_back(state);
    return state;
}

// Ends the life of every state InternState returned from this list. Clearing the list keeps it
// from holding freed pointers.
template<class State>
void DeleteStates(std::vector<State*>& states)
{
    for (State* state : states)
        delete state;
    states.clear();
}
}

FrameStats::FrameStats()
{
    const uint32_t defaults[9] = {64, 64, 4, 4, 4, 49152, 0, 0, 0};
    // The size comes from config, so the table above must have at least as many entries as config
    // does.
    memcpy(config, defaults, sizeof(config));
    ResetCounters();
    timerStart = 0.0;
    accumulatedTime = 0.0;
    timerRunning = false;
}

// Leaves config, the timer and the accumulated time as they are.
void FrameStats::ResetCounters()
{
    memset(counters, 0, sizeof(counters));
    memset(moreCounters, 0, sizeof(moreCounters));
}

// The built-in values, the render pass setup and the fence tracker are owned by the device and
// deleted in the destructor.
GfxDevice::GfxDevice(int renderer)
    : m_BuiltinParamValues(new BuiltinShaderParamValues()), m_Renderer(renderer), m_RenderPass(new RenderPassSetup()), m_FenceTracker(new GPUFenceTracker())
{
    static const char* const kFBInputNames[8] = {"_ZizavFBInput0", "_ZizavFBInput1", "_ZizavFBInput2",
        "_ZizavFBInput3", "_ZizavFBInput4", "_ZizavFBInput5",
        "_ZizavFBInput6", "_ZizavFBInput7"};
    // The names are turned into property indices once here, so later code can use the index
    // instead of looking up a string.
    for (int i = 0; i < 8; ++i)
        m_FrameBufferInputIDs[i] = ShaderLab::FastPropertyName(kFBInputNames[i]).index;
    m_WorldMatrix.SetIdentity();
    m_ProjectionMatrix.SetIdentity();
    m_WorldViewMatrix.SetIdentity();
    // The value for a projection that is not flipped; SetInvertProjectionMatrix switches it
    // between 1 and -1.
    m_BuiltinParamValues->vectors[kShaderVecProjectionParams].x = 1.0f;
    // Comes last because it is given this device, whose matrices and built-in values are set up by
    // now.
    m_StereoState.Initialize(nullptr, this);
}

GfxDevice::~GfxDevice()
{
    // Before the states below are deleted, so nothing keeps pointers to them.
    GetGfxDeviceCleanupCallbacks().Invoke();
    EndGeometryJobFrame();
    DestroyDynamicVBO();
    DeleteStates(m_BlendStates);
    DeleteStates(m_DepthStates);
    DeleteStates(m_StencilStates);
    DeleteStates(m_RasterStates);
    m_Buffers.clear();
    delete m_FenceTracker;
    delete m_BuiltinParamValues;
    delete m_RenderPass;
}

// Marks the state dirty even if nothing differs, unlike the setters below, which return early on
// an equal value. The cull mode goes back to -1, the same default a fresh BuiltinParamsSnapshot
// has.
void GfxDevice::InvalidateState()
{
    m_State.userBackface = false;
    m_State.forcedCullMode = -1;
    m_State.stateDirty = true;
    ResetImmediateVertex();
}

// Writes to the global graphics caps, so the change is seen by all devices and not just this one.
void GfxDevice::SetCapsValue(int value)
{
    GetGraphicsCaps().maxConstantBufferSize = value;
}

void GfxDevice::Clear(uint32_t, const ColorRGBAf&, float, int)
{
}

void GfxDevice::SetInvertProjectionMatrix(bool invert)
{
    // This check is needed for correctness and not just speed: the code below negates matrix
    // entries in place, so running it twice for the same value would undo the flip while the flag
    // still claimed it.
    if (m_State.invertProjection == invert)
        return;
    m_State.invertProjection = invert;
    m_State.stateDirty = true;
    m_BuiltinParamValues->vectors[kShaderVecProjectionParams].x = invert ? -1.0f : 1.0f;
    Matrix4x4f& projection = m_BuiltinParamValues->matrices[kShaderMatProj];
    projection.Get(1, 1) = -projection.Get(1, 1);
    projection.Get(1, 3) = -projection.Get(1, 3);
    // Bit value 2 records a projection change, as in SetProjectionMatrix; SetViewMatrix uses bit
    // value 1.
    m_MatrixChangeMask |= 2;
    m_BuiltinParamValues->dirty = 1;
    // The combined matrix was built from the projection before the flip, so it has to be rebuilt
    // here.
    m_BuiltinParamValues->matrices[kShaderMatViewProj] = projection * m_BuiltinParamValues->matrices[kShaderMatView];
}

// Matches ExecuteRenderJobs, which gains nothing from a split because it runs jobs one after
// another.
int GfxDevice::GetRenderLoopJobCount(int) const
{
    return 1;
}

// Runs the jobs in order on the calling thread, so all of them are finished on return. The fence
// is completed first because the jobs may rely on the work behind it.
void GfxDevice::ExecuteRenderJobs(int count, GfxDeviceAsyncCommand::JobFunc job, GfxDeviceAsyncCommand::ArgScratch* const* scratches,
    const GfxDeviceAsyncCommand::Arg* arg, JobFence& fence)
{
    CompleteFence(fence);
    for (int i = 0; i < count; ++i)
    {
        // Set before the call, because the job reaches the device through its scratch.
        scratches[i]->device = this;
        job(scratches[i], arg);
        // The scratch is given up here, so neither the job nor the caller may use its contents
        // afterwards.
        scratches[i]->ReleaseAfterJob();
    }
}

// Like the three methods below, returns a state the device owns. It stays valid until the device
// is destroyed, and callers must not delete it.
const DeviceBlendState* GfxDevice::CreateBlendState(const GfxBlendState& state)
{
    return InternState(m_BlendStates, state);
}

const DeviceDepthState* GfxDevice::CreateDepthState(const GfxDepthState& state)
{
    return InternState(m_DepthStates, state);
}

const DeviceStencilState* GfxDevice::CreateStencilState(const GfxStencilState& state)
{
    return InternState(m_StencilStates, state);
}

const DeviceRasterState* GfxDevice::CreateRasterState(const GfxRasterState& state)
{
    return InternState(m_RasterStates, state);
}

void GfxDevice::SetBlendState(const DeviceBlendState*)
{
}

void GfxDevice::SetRasterState(const DeviceRasterState*)
{
}

void GfxDevice::SetDepthState(const DeviceDepthState*)
{
}

void GfxDevice::SetStencilState(const DeviceStencilState*, int)
{
}

void GfxDevice::SetStencilReference(int)
{
}

// An equal value returns early, so repeated calls do not mark the state dirty for nothing.
void GfxDevice::SetUserBackfaceMode(bool enable)
{
    if (m_State.userBackface == enable)
        return;
    m_State.userBackface = enable;
    m_State.stateDirty = true;
}

void GfxDevice::SetForceCullMode(int mode)
{
    if (m_State.forcedCullMode == mode)
        return;
    m_State.forcedCullMode = mode;
    m_State.stateDirty = true;
}

// Bit value 4 of the transform type turns backface mode on: type 5 turns it on, type 3 turns it
// off.
void GfxDevice::SetWorldMatrixAndType(const Matrix4x4f& matrix, uint32_t transformType)
{
    SetWorldMatrix(matrix);
    SetBackfaceMode((transformType & 4) != 0);
}

// The product with the view matrix is left to GetWorldViewMatrix, so setting many world matrices
// costs no multiplication.
void GfxDevice::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_WorldMatrix = matrix;
    m_WorldViewDirty = true;
}

// Must come before SetWorldMatrix when both change, since it resets the world matrix to identity.
// It also refreshes the inverse view and the view-projection matrix, so both match the view on
// return.
void GfxDevice::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_WorldViewDirty = true;
    m_BuiltinParamValues->dirty = 1;
    m_BuiltinParamValues->matrices[kShaderMatView] = matrix;
    // Uses the affine inverse, so the view matrix may hold rotation, scale and translation but no
    // projection.
    Matrix4x4f::InvertAffine(matrix, m_BuiltinParamValues->matrices[kShaderMatInvView]);
    m_WorldMatrix.SetIdentity();
    m_BuiltinParamValues->matrices[kShaderMatViewProj] = m_BuiltinParamValues->matrices[kShaderMatProj] * matrix;
    m_MatrixChangeMask |= 1;
    // With mirroring on, both eyes get the same matrix. The second argument is 1 for the view and
    // 0 for the projection, as in SetProjectionMatrix.
    if (m_StereoState.GetMirror())
    {
        SetStereoMatrix(0, 1, matrix);
        SetStereoMatrix(1, 1, matrix);
    }
}

// Keeps two versions: m_ProjectionMatrix is what the caller passed, and the built-in value is that
// matrix adjusted for the device's clip space. Pass the unadjusted one, since feeding
// GetDeviceProjectionMatrix back in would adjust it twice. The view-projection matrix is not
// rebuilt here.
void GfxDevice::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_BuiltinParamValues->dirty = 1;
    Matrix4x4f& device = m_BuiltinParamValues->matrices[kShaderMatProj];
    device = matrix;
    // The adjustment is asked of the real device when there is one, since this object may be of
    // another class. This device does it itself when no device is registered.
    const GfxDevice* real = GetUncheckedRealGfxDevice();
    (real != nullptr ? real : this)
        ->CalculateDeviceProjectionMatrix(device, GetGraphicsCaps().usesGLStyleClipSpace, m_State.invertProjection);
    m_ProjectionMatrix = matrix;
    m_MatrixChangeMask |= 2;
    if (m_StereoState.GetMirror())
    {
        SetStereoMatrix(0, 0, matrix);
        SetStereoMatrix(1, 0, matrix);
    }
}

// Needed after SetProjectionMatrix if the combined matrix is read before the next SetViewMatrix or
// flip, which rebuild it themselves.
void GfxDevice::UpdateViewProjectionMatrix()
{
    m_BuiltinParamValues->dirty = 1;
    m_BuiltinParamValues->matrices[kShaderMatViewProj] =
        m_BuiltinParamValues->matrices[kShaderMatProj] * m_BuiltinParamValues->matrices[kShaderMatView];
}

void GfxDevice::SetStereoVector(int eye, const float value[4])
{
    // Eyes other than 0 and 1 are ignored. The second eye's vector lies 16 after the first, the
    // size in bytes of four floats.
    if (eye >= 0 && eye <= 1)
        m_StereoState.GetImpl().UploadVector(1, SinglePassStereoState::kOffsetPosition + eye * 16, value);
}

void GfxDevice::SetStereoVectorPair(const float values[2][4])
{
    SetStereoVector(0, values[0]);
    SetStereoVector(1, values[1]);
}

// Bit value 1 stands for one eye and 2 for the other, as ShouldDrawForEye tests them, so 3 draws
// both.
void GfxDevice::SetSinglePassStereoEyeMask(int mask)
{
    m_State.eyeMask = mask;
    m_State.stateDirty = true;
}

void GfxDevice::SaveStereoState()
{
    m_StereoState.SaveConstants();
}

void GfxDevice::RestoreStereoState()
{
    m_StereoState.RestoreConstants();
}

const Matrix4x4f& GfxDevice::GetViewMatrix() const
{
    return m_BuiltinParamValues->matrices[kShaderMatView];
}

const Matrix4x4f& GfxDevice::GetDeviceProjectionMatrix() const
{
    return m_BuiltinParamValues->matrices[kShaderMatProj];
}

// Multiplies only when the view or world matrix has changed since the last read. Although const,
// it writes cached members, so two threads must not call it on one device at the same time.
const Matrix4x4f& GfxDevice::GetWorldViewMatrix() const
{
    if (m_WorldViewDirty)
    {
        // The world matrix is on the right, so a point is taken to world space first and then to
        // view space.
        m_WorldViewMatrix = m_BuiltinParamValues->matrices[kShaderMatView] * m_WorldMatrix;
        m_WorldViewDirty = false;
    }
    return m_WorldViewMatrix;
}

// Changes a projection with GL-style depth, from -w to w, into what the device expects. The return
// value tells whether depth ends up reversed. With GL-style clip space the Y flip request is
// ignored and only the depth direction can change.
bool GfxDevice::CalculateDeviceProjectionMatrix(Matrix4x4f& m, bool glStyle, bool invertY) const
{
    const bool reversed = GetGraphicsCaps().usesReversedDepth;
    if (glStyle)
    {
        if (!reversed)
            return false;
        // Negating the Z row swaps the two ends of the -w to w range, which reverses depth without
        // changing the range.
        for (int column = 0; column < 4; ++column)
            m.Get(2, column) = -m.Get(2, column);
        return true;
    }
    if (invertY)
        for (int column = 0; column < 4; ++column)
            m.Get(1, column) = -m.Get(1, column);
    // Maps depth from -w..w to 0..w by mixing the Z row with the W row. For z = -w the normal case
    // gives -0.5w + 0.5w = 0, and z = w gives w. With reversed depth the sign of s swaps these, so
    // near gives w and far gives 0.
    const float s = reversed ? -0.5f : 0.5f;
    for (int column = 0; column < 4; ++column)
        m.Get(2, column) = s * m.Get(2, column) + 0.5f * m.Get(3, column);
    return reversed;
}

// Setting a rectangle also switches the scissor test on.
void GfxDevice::SetScissorRect(const RectInt& rect)
{
    m_Scissor = rect;
    m_ScissorEnabled = true;
}

void GfxDevice::SetTextures(int, int, const GfxTextureParam*)
{
}

GpuProgram* GfxDevice::CreateGpuProgram(int programType, const GpuProgramSource& source, CreateGpuProgramOutput& output)
{
    return CreateGpuProgramForDevice(programType, source, output);
}

void GfxDevice::SetShadersMainThread(GpuProgram* const[], const GpuProgramParameters* const[], const uint8_t* const[])
{
}

// Gathers each stage's program and parameters, has GraphicsHelper work out the values from the
// property sheet, then passes the result to the overload that fits the device. The value storage
// is a static shared by all devices, so this must not run on two threads at once.
void GfxDevice::SetShadersMainThread(GpuProgram* const programs[], const GpuProgramParameters* const parameters[],
    const ShaderPropertySheet& sheet, uint32_t flags)
{
    // The values live until the next programs are set: the device may read them until then.
    static std::vector<uint8_t> s_Values;
    GraphicsHelper::StageProgram stages[GraphicsHelper::kStageCount];
    // The parameters array may be null as a whole, but the programs array is indexed without a
    // check and needs an entry for every stage.
    for (int stage = 0; stage < GraphicsHelper::kStageCount; ++stage)
        stages[stage] = {programs[stage], parameters != nullptr ? parameters[stage] : nullptr};
    GpuProgram* bound[GraphicsHelper::kStageCount];
    const GpuProgramParameters* boundParameters[GraphicsHelper::kStageCount];
    const uint8_t* values[GraphicsHelper::kStageCount];
    // Ends the life of the values from the previous call. The vector keeps its capacity, so later
    // calls seldom need to allocate.
    s_Values.clear();
    GraphicsHelper::SetupShaderParameters(s_Values, stages, sheet, flags, bound, boundParameters, values);
    // A threadable device must take this branch, because its own SetShadersMainThread just logs an
    // error and binds nothing.
    if (GfxThreadableDevice* threadable = dynamic_cast<GfxThreadableDevice*>(this))
        threadable->SetShadersThreadable(bound, boundParameters, values);
    else
        SetShadersMainThread(bound, boundParameters, values);
}

void GfxDevice::DestroyGpuProgram(GpuProgram* program)
{
    delete program;
}

// Hands out one block per constant buffer for the caller or its jobs to fill. Each block has to go
// on to CommitConstantBufferUpdates, which frees it with the same memory label.
void GfxDevice::AllocateConstantBufferUpdates(void* blocks[], void*, const int sizes[], int count)
{
    for (int i = 0; i < count; ++i)
        blocks[i] = MemAlloc(size_t(sizes[i]), 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__);
}

void GfxDevice::CommitConstantBufferUpdates(JobFence& fence, void* blocks[], const ConstantBufferBinding bindings[],
    const int sizes[], int count)
{
    // Jobs behind the fence may still be writing the blocks, so they must finish before the blocks
    // are uploaded and freed.
    if (fence.group != nullptr)
        CompleteFence(fence);
    for (int i = 0; i < count; ++i)
    {
        UpdateConstantBuffer(bindings[i].id, bindings[i].size, blocks[i], uint32_t(sizes[i]));
        MemFree(blocks[i], kMemTempAlloc);
        // Clears the caller's array entry so that it does not keep a freed pointer.
        blocks[i] = nullptr;
    }
}

void SendGraphicsDeviceEvent(int eventType)
{
    GlobalCallbacks::Get().pluginDeviceEvents.Invoke(eventType);
}

// This base version keeps just the description and ignores the initial data. Release the result
// with DeleteBuffer, which also takes it off the device's list.
GfxBuffer* GfxDevice::CreateBuffer(const GfxBufferDesc& desc, const void*)
{
    GfxBuffer* buffer = new GfxBuffer(desc);
    RegisterBuffer(buffer);
    return buffer;
}

void GfxDevice::RegisterBuffer(GfxBuffer* buffer)
{
    // The list links a node that belongs to the buffer itself, so a buffer must leave the list
    // before its memory goes away.
    m_Buffers.push_front(buffer->GetListNode());
}

// Null is accepted, so callers can pass a slot that was never filled. The caller's own pointer is
// not cleared.
void GfxDevice::DeleteBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    buffer->GetListNode().RemoveFromList();
    delete buffer;
}

// Supplies a stream of identical elements, 16 bytes each for kind 0 and 28 for any other kind. One
// buffer per kind is kept and reused. With zero-stride streams a single element serves every
// vertex, so any existing buffer will do; otherwise the buffer must hold at least vertexCount
// elements.
void GfxDevice::GetDefaultVertexBuffer(VertexStreamSource& out, int kind, unsigned vertexCount)
{
    const uint32_t elementSize = kind == 0 ? 16 : 28;
    // A reference to the slot, so the assignments below update the cached buffer itself.
    GfxBuffer*& buffer = m_DefaultVertexBuffers[kind == 0 ? 0 : 1];
    if (GetGraphicsCaps().hasZeroStrideVertexStreams && buffer != nullptr)
    {
        out.buffer = buffer;
        out.stride = 0;
        return;
    }
    const uint32_t needed = std::max(vertexCount, 1u);
    if (buffer != nullptr && buffer->GetSize() / elementSize >= needed)
    {
        out.buffer = buffer;
        out.stride = elementSize;
        return;
    }
    DeleteBuffer(buffer);
    // Clears the slot before the new buffer is made, so it does not point at the deleted one in
    // between.
    buffer = nullptr;
    // Rounds up to a power of two so that slowly growing requests do not rebuild the buffer each
    // time. A vertexCount of 5 gives 8 elements, 128 bytes for kind 0; a vertexCount of 0 still
    // gives one element.
    uint32_t count = 1;
    while (count < vertexCount)
        count <<= 1;
    std::vector<uint32_t> contents(size_t(count) * elementSize / 4);
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t* element = contents.data() + size_t(i) * elementSize / 4;
        if (kind == 0)
        {
            const uint32_t words[4] = {0x00FF0000u, 0x000000FFu, 0xFFFFFFFFu, 0u};
            memcpy(element, words, sizeof(words));
        }
        else
        {
            // Seven floats of 4 bytes fill exactly the 28-byte element.
            const float floats[7] = {0.0f, 0.0f, -1.0f, 1.0f, 0.0f, 0.0f, -1.0f};
            memcpy(element, floats, sizeof(floats));
        }
    }
    GfxBufferDesc desc;
    desc.size = count * elementSize;
    desc.target = kGfxBufferTargetVertex;
    desc.stride = elementSize;
    buffer = CreateBuffer(desc, contents.data());
    out.buffer = buffer;
    out.stride = GetGraphicsCaps().hasZeroStrideVertexStreams ? 0 : elementSize;
}

void GfxDevice::AddPendingFence(const JobFence& fence)
{
    m_PendingFences.push_back(fence);
}

// Waits for the fences from the newest to the oldest, then empties the list so that none is waited
// for twice.
void GfxDevice::SyncPendingJobs()
{
    for (auto it = m_PendingFences.rbegin(); it != m_PendingFences.rend(); ++it)
        CompleteFence(*it);
    m_PendingFences.clear();
}

namespace
{
// Runs before the platform creation call, which can therefore rely on the size, sample count,
// flags and load actions.
void InitRenderSurface(RenderSurfaceBase* surface, TextureID texture, int width, int height, int samples, int depth, int dimension,
    uint32_t flags)
{
    surface->textureID = texture;
    surface->width = width;
    surface->height = height;
    surface->depth = depth;
    surface->flags = flags;
    surface->samples = samples;
    surface->dim = dimension;
    surface->backBuffer = false;
    // Memoryless contents do not outlive a render pass, so there is nothing to load or store. The
    // flag has no such effect where the hardware lacks support.
    if ((flags & kSurfaceMemoryless) != 0 && GetGraphicsCaps().hasMemorylessSurfaces)
    {
        surface->loadAction = kLoadActionDontCare;
        surface->storeAction = kStoreActionDontCare;
    }
}

// A surface without storage, and a depth surface kept out of the list, are never registered.
bool IsRegisteredWithRenderTextures(const RenderSurfaceBase* surface)
{
    // Asked both on creation and on release, so these flags must not change in between, or
    // registering and unregistering would no longer match.
    const uint32_t flags = surface->flags;
    return (flags & kSurfaceRegisterWithRenderTextures) != 0 && (flags & kSurfaceNoStorage) == 0 &&
           (surface->color || (flags & kSurfaceNotRegisteredDepth) == 0);
}
}

// Allocates the record, fills it in, creates the platform surface and registers it last. If the
// platform step fails, the record is freed and null is returned, so a failed surface never reaches
// the dynamic scale manager.
RenderSurfaceBase* GfxDevice::CreateRenderColorSurface(TextureID texture, int width, int height, int samples, int depth,
    int dimension, int format, uint32_t flags)
{
    RenderSurfaceBase* surface = AllocRenderSurface(true);
    InitRenderSurface(surface, texture, width, height, samples, depth, dimension, flags);
    if (!CreateColorRenderSurfacePlatform(surface, format))
    {
        DeallocRenderSurface(surface);
        return nullptr;
    }
    if (IsRegisteredWithRenderTextures(surface))
        GetDynamicScaleManager().RegisterScalableSurface(surface);
    return surface;
}

// Follows the same steps as the color version. The record is marked as not color, which makes
// kSurfaceNotRegisteredDepth count when registration is decided.
RenderSurfaceBase* GfxDevice::CreateRenderDepthSurface(TextureID texture, int width, int height, int samples, int depth,
    int dimension, int depthFormat, uint32_t flags)
{
    RenderSurfaceBase* surface = AllocRenderSurface(false);
    InitRenderSurface(surface, texture, width, height, samples, depth, dimension, flags);
    if (!CreateDepthRenderSurfacePlatform(surface, depthFormat))
    {
        DeallocRenderSurface(surface);
        return nullptr;
    }
    if (IsRegisteredWithRenderTextures(surface))
        GetDynamicScaleManager().RegisterScalableSurface(surface);
    return surface;
}

// Null handles and back buffers are left alone, and for a back buffer the handle keeps its
// pointer. Otherwise the handle is null on return.
void GfxDevice::ReleaseRenderSurface(RenderSurfaceHandle& handle)
{
    RenderSurfaceBase* surface = handle.object;
    if (surface == nullptr || surface->backBuffer)
        return;
    // Pending jobs may still use the surface, so they are completed before anything is taken
    // apart.
    if (IsGfxDevice())
        GetGfxDevice().SyncPendingJobs();
    // Without this the active target getters would return a freed surface. The slot becomes null
    // but the count stays, so other targets keep their index.
    for (int i = 0; i < m_ActiveColorCount; ++i)
        if (m_ActiveColors[i] == surface)
            m_ActiveColors[i] = nullptr;
    if (m_ActiveDepth == surface)
        m_ActiveDepth = nullptr;
    // Has to come before the record is freed, since the scale manager would otherwise be left with
    // a dangling pointer.
    if (IsRegisteredWithRenderTextures(surface))
        GetDynamicScaleManager().UnregisterScalableSurface(surface, false);
    DestroyRenderSurface(surface);
    DeallocRenderSurface(surface);
    handle.object = nullptr;
}

// An index out of range gives null rather than an error; the size and back buffer queries below
// build on that.
RenderSurfaceBase* GfxDevice::GetActiveRenderColorSurface(int index) const
{
    return index >= 0 && index < m_ActiveColorCount ? m_ActiveColors[index] : nullptr;
}

// The colors array needs room for as many entries as GetActiveRenderTargetCount reports. Entries
// can be null, for example after a bound surface was released.
int GfxDevice::GetActiveRenderTargets(RenderSurfaceBase* colors[], RenderSurfaceBase** depth) const
{
    const int count = GetActiveRenderTargetCount();
    for (int i = 0; i < count; ++i)
        colors[i] = GetActiveRenderColorSurface(i);
    *depth = GetActiveRenderDepthSurface();
    return count;
}

// Reads color target 0 only, so the width is 0 when nothing but a depth surface is bound.
int GfxDevice::GetCurrentTargetWidth() const
{
    const RenderSurfaceBase* surface = GetActiveRenderColorSurface(0);
    return surface != nullptr ? surface->width : 0;
}

int GfxDevice::GetCurrentTargetHeight() const
{
    const RenderSurfaceBase* surface = GetActiveRenderColorSurface(0);
    return surface != nullptr ? surface->height : 0;
}

bool GfxDevice::IsRenderingToBackBuffer() const
{
    const RenderSurfaceBase* surface = GetActiveRenderColorSurface(0);
    return surface != nullptr && surface->backBuffer;
}

// Copies the descriptions into records the device allocates once and keeps, so pointers to them
// stay the same across calls. A null argument leaves that record as it was.
void GfxDevice::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (color != nullptr)
    {
        if (m_BackBufferColor == nullptr)
            m_BackBufferColor = AllocRenderSurface(true);
        CopyRenderSurfaceDesc(m_BackBufferColor, color);
        // Set after the copy, which overwrites the flag with the source's. ReleaseRenderSurface
        // relies on it to leave back buffers alone.
        m_BackBufferColor->backBuffer = true;
    }
    if (depth != nullptr)
    {
        if (m_BackBufferDepth == nullptr)
            m_BackBufferDepth = AllocRenderSurface(false);
        CopyRenderSurfaceDesc(m_BackBufferDepth, depth);
        m_BackBufferDepth->backBuffer = true;
    }
}

size_t GfxDevice::RenderSurfaceRecordSize(bool) const
{
    return sizeof(RenderSurfaceBase);
}

RenderSurfaceBase* GfxDevice::AllocRenderSurface(bool isColor)
{
    RenderSurfaceBase* surface = new RenderSurfaceBase();
    surface->samples = 1;
    surface->color = isColor;
    return surface;
}

// Frees just the record; on a successfully created surface DestroyRenderSurface has to run first.
void GfxDevice::DeallocRenderSurface(RenderSurfaceBase* surface)
{
    delete surface;
}

void GfxDevice::CopyRenderSurfaceDesc(RenderSurfaceBase* dst, const RenderSurfaceBase* src)
{
    if (dst != nullptr && src != nullptr && dst != src)
        *dst = *src;
}

// The limit itself is allowed: with a maximum of 4096, 4096 by 4096 passes and 4097 by 1 does not.
bool GfxDevice::IsRenderTargetSizeSupported(int width, int height) const
{
    const int maxSize = GetGraphicsCaps().maxRenderbufferSize;
    if (maxSize < width)
        return false;
    return maxSize >= height;
}

TextureID GfxDevice::CreateTextureID()
{
    return TextureID(++s_TextureIDCounter);
}

// Registering an ID again replaces its pointer.
void GfxDevice::RegisterNativeTexture(TextureID texture, void* nativeTexture, int)
{
    NativeTextureMap& map = NativeTextures();
    Mutex::AutoLock lock(map.mutex);
    map.textures[texture.m_ID] = nativeTexture;
}

// Drops the entry without touching the native texture. An ID that was not registered is ignored.
void GfxDevice::UnregisterNativeTexture(TextureID texture)
{
    NativeTextureMap& map = NativeTextures();
    Mutex::AutoLock lock(map.mutex);
    map.textures.erase(texture.m_ID);
}

// The lock covers the lookup alone, so the caller must make sure the texture stays alive while it
// uses the pointer.
void* GetRegisteredNativeTexture(TextureID texture)
{
    NativeTextureMap& map = NativeTextures();
    Mutex::AutoLock lock(map.mutex);
    auto found = map.textures.find(texture.m_ID);
    return found != map.textures.end() ? found->second : nullptr;
}

// Creates nothing and reports a tile size of 1 by 1, so callers that divide by it do not divide by
// zero.
void GfxDevice::CreateSparseTexture(int tileSize[2], TextureID, int, int, int, int)
{
    tileSize[0] = 1;
    tileSize[1] = 1;
}

void GfxDevice::BeginFrame()
{
    m_State.insideFrame = true;
    m_State.stateDirty = true;
}

void GfxDevice::EndFrame()
{
    m_State.insideFrame = false;
    m_State.stateDirty = true;
    // Outstanding fences are checked once per frame, here.
    m_FenceTracker->Poll(*this);
}

// Does not create the dynamic buffer, so a device that has drawn no dynamic geometry has nothing
// to do.
void GfxDevice::NewDynamicVBOFrame(uint32_t frameId)
{
    if (m_DynamicVBO != nullptr)
        m_DynamicVBO->NewFrame(frameId);
}

void GfxDevice::ResetFrameStats()
{
    m_FrameStats.ResetCounters();
}

void GfxDevice::BeginFrameStats()
{
    m_FrameStats.timerRunning = true;
    m_FrameStats.timerStart = GetTimeSinceStartup();
}

// Needs a BeginFrameStats before it, whose start time it measures from. The time is added to a
// running total that ResetFrameStats does not clear.
void GfxDevice::EndFrameStats()
{
    m_FrameStats.timerRunning = false;
    m_FrameStats.accumulatedTime += GetTimeSinceStartup() - m_FrameStats.timerStart;
}

// There is one saved copy, so a second save overwrites the first and pairs cannot be nested. The
// config values and the running flag are not part of it.
void GfxDevice::SaveDrawStats()
{
    memcpy(m_SavedFrameStats.counters, m_FrameStats.counters, sizeof(m_FrameStats.counters));
    memcpy(m_SavedFrameStats.moreCounters, m_FrameStats.moreCounters, sizeof(m_FrameStats.moreCounters));
    m_SavedFrameStats.timerStart = m_FrameStats.timerStart;
    m_SavedFrameStats.accumulatedTime = m_FrameStats.accumulatedTime;
}

// Discards whatever was counted since SaveDrawStats, so draws made in between leave no trace in
// the statistics.
void GfxDevice::RestoreDrawStats()
{
    memcpy(m_FrameStats.counters, m_SavedFrameStats.counters, sizeof(m_FrameStats.counters));
    memcpy(m_FrameStats.moreCounters, m_SavedFrameStats.moreCounters, sizeof(m_FrameStats.moreCounters));
    m_FrameStats.timerStart = m_SavedFrameStats.timerStart;
    m_FrameStats.accumulatedTime = m_SavedFrameStats.accumulatedTime;
}

void GfxDevice::SetGlobalDepthBias(float bias, float slopeBias)
{
    m_State.depthBias = bias;
    m_State.slopeDepthBias = slopeBias;
    m_State.stateDirty = true;
}

void GfxDevice::GetGlobalDepthBias(float& bias, float& slopeBias) const
{
    bias = m_State.depthBias;
    slopeBias = m_State.slopeDepthBias;
}

void GfxDevice::InvokeRenderingCallback(void (*callback)(int, int), int a, int b)
{
    if (callback != nullptr)
        callback(a, b);
}

void GfxDevice::InvokeRenderingEvent(void (*callback)(int, int), int value)
{
    InvokeRenderingCallback(callback, 6, value);
}

// The calls before and after run even when the callback is null, so they stay paired.
// RunPluginEventAndData and RunPluginCustomBlit follow the same pattern.
void GfxDevice::IssuePluginEventCallback(void (*callback)(int), int eventId)
{
    BeforePluginRender();
    if (callback != nullptr)
        callback(eventId);
    AfterPluginRender();
}

void GfxDevice::RunPluginEventAndData(void (*callback)(int, void*), int eventId, void* data)
{
    BeforePluginRender();
    if (callback != nullptr)
        callback(eventId, data);
    AfterPluginRender();
}

void GfxDevice::RunPluginCustomBlit(void (*callback)(int, void*), PluginCustomBlitParams& params)
{
    BeforePluginRender();
    if (callback != nullptr)
        callback(6, &params);
    AfterPluginRender();
}

// Kernels come in groups of four per bone count: 1 bone starts at 0, 2 bones at 4 and 4 bones at
// 8. Within a group, normals add 1 and tangents add 2. Three bones are handled as two, so 3 bones
// with normals and tangents give 4 + 1 + 2 = 7.
int ComputeSkinningKernel(int bonesPerVertex, uint32_t channels)
{
    const int bones = bonesPerVertex >= 4 ? 4 : bonesPerVertex >= 2 ? 2
                                                                    : 1;
    return (bones / 2) * 4 + ((channels & kSkinNormal) != 0 ? 1 : 0) + ((channels & kSkinTangent) != 0 ? 2 : 0);
}

// Makes sure the holder's buffer fits the skin, then uploads the bones. The buffer is rebuilt
// whenever the bone count differs, whether larger or smaller.
void UpdateBoneBuffer(BoneBufferHolder& holder, const SkinInfo& skin)
{
    GfxDevice& device = GetGfxDevice();
    if (holder.buffer == nullptr || holder.boneCount != skin.boneCount)
    {
        if (holder.buffer != nullptr)
            device.DeleteBuffer(holder.buffer);
        GfxBufferDesc desc;
        // Each bone is a 4 by 4 float matrix of 64 bytes, so 10 bones take 640. A negative count
        // is treated as zero.
        desc.size = uint32_t(std::max(skin.boneCount, 0)) * 64u;
        desc.target = 4;
        desc.usage = 0;
        desc.stride = 64;
        desc.computeBufferID = GetRealGfxDevice().CreateComputeBufferID();
        holder.buffer = device.CreateBuffer(desc, nullptr);
        holder.boneCount = skin.boneCount;
    }
    device.UpdateSkinBonePoses(holder.buffer, skin);
}

// The bone count is left as it was. UpdateBoneBuffer tests for a null buffer first, so it still
// makes a new one when the same count returns.
void ReleaseBoneBuffer(BoneBufferHolder& holder)
{
    if (holder.buffer == nullptr)
        return;
    GetGfxDevice().DeleteBuffer(holder.buffer);
    holder.buffer = nullptr;
}

void GfxDevice::UpdateSkinBonePoses(GfxBuffer* boneBuffer, const SkinInfo& skin)
{
    if (skin.fence.group != nullptr)
    {
        // Works on a copy because the skin is const here and completing a fence changes it.
        JobFence fence = skin.fence;
        CompleteFence(fence);
    }
    if (boneBuffer != nullptr && skin.bones != nullptr && skin.boneCount > 0)
        UpdateBufferRange(boneBuffer, skin.bones, skin.boneCount * 64, 0);
    // Reached on every path, also when there was nothing to upload, so the caller must not release
    // the skin again.
    skin.Release();
}

namespace
{
struct ComputeSkinningNames
{
    int bones, sourceVertices, sourceSkin, output, vertexCount;
};

const ComputeSkinningNames& SkinningNames()
{
    static std::once_flag once;
    static ComputeSkinningNames names;
    // The property IDs are looked up once, even if several threads arrive here together.
    std::call_once(once, [] {
        names = {ShaderLab::GetPropertyID("g_mBones"), ShaderLab::GetPropertyID("g_SourceVBO"), ShaderLab::GetPropertyID("g_SourceSkin"),
            ShaderLab::GetPropertyID("g_MeshVertsOut"), ShaderLab::GetPropertyID("g_VertCount")};
    });
    return names;
}

// The built-in skinning shader once found; looked up again on each call until then.
int32_t s_SkinningShaderID = 0;

ComputeKernelDispatcher* SkinningShader()
{
    // Keeping an ID instead of a pointer means that a shader destroyed in the meantime is looked
    // up again rather than reached through a dangling pointer.
    if (Object* known = Object::IDToPointer(s_SkinningShaderID))
        return dynamic_cast<ComputeKernelDispatcher*>(known);
    const RuntimeTypeInfo* type = FindRuntimeTypeByName("ComputeShader");
    Object* found = type != nullptr ? GetBuiltinResourceManager().GetResource(type, "internalskinning.compute") : nullptr;
    ComputeKernelDispatcher* shader = dynamic_cast<ComputeKernelDispatcher*>(found);
    // Zero after a failed lookup or cast, which makes the next call try again.
    s_SkinningShaderID = shader != nullptr ? found->GetInstanceID() : 0;
    return shader;
}
}

// Binds the buffers to the kernel for this bone count and channel set, then dispatches it. It
// returns without skinning if the shader or an input is absent. The bone buffer must already
// exist, so UpdateBoneBuffer comes first.
void GfxDevice::SkinOnGPU(GfxBuffer** sourceVertices, GfxBuffer* skin, BoneBufferHolder* bones, GfxBuffer* output, int vertexCount, int bonesPerVertex,
    uint32_t channels)
{
    ComputeKernelDispatcher* shader = SkinningShader();
    if (shader == nullptr)
        return;
    const ComputeSkinningNames& names = SkinningNames();
    // Positions are required, normals and tangents are optional, and any other channel rejects the
    // call. Position with normal passes, as clearing the normal bit leaves the position alone.
    if ((channels & ~(kSkinNormal | kSkinTangent)) != kSkinPosition)
        return;
    if (sourceVertices == nullptr || sourceVertices[0] == nullptr || skin == nullptr || bones == nullptr || bones->buffer == nullptr || output == nullptr ||
        vertexCount <= 0)
        return;
    // Picked before the parameters are set, since each of them is bound to a particular kernel.
    const int kernel = ComputeSkinningKernel(bonesPerVertex, channels);
    const uint32_t count = uint32_t(vertexCount);
    shader->SetValueParam(kernel, names.vertexCount, &count, 4);
    shader->SetBufferParam(kernel, names.bones, bones->buffer);
    shader->SetBufferParam(kernel, names.sourceVertices, sourceVertices[0]);
    shader->SetBufferParam(kernel, names.sourceSkin, skin);
    shader->SetBufferParam(kernel, names.output, output);
    shader->DispatchComputeShader(kernel, ComputeSkinningGroups(vertexCount), 1, 1);
}

ComputeBufferID GfxDevice::CreateComputeBufferID()
{
    return ComputeBufferID(++s_ComputeBufferIDCounter);
}

void GfxDevice::SetSinglePassStereo(int mode)
{
    if (m_State.stereoMode == mode)
        return;
    m_StereoState.SetMode(mode);
    m_State.stereoMode = mode;
    m_State.stateDirty = true;
}

// What SaveBuiltinParams copies: the built-in values, the world, projection and world-view
// matrices and the state block.
struct BuiltinParamsSnapshot
{
    BuiltinShaderParamValues values;
    Matrix4x4f world;
    Matrix4x4f projection;
    Matrix4x4f worldView;
    bool worldViewDirty = true;
    // These defaults last only until SaveBuiltinParams, which writes every field of the snapshot.
    int targetCubeFace = -1, targetMip = 0, targetSlice = 0, stereoMode = 0, eyeMask = 3, forcedCullMode = -1;
    bool insideFrame = false, invertProjection = false, userBackface = false, stateDirty = true;
    float depthBias = 0.0f, slopeDepthBias = 0.0f;
};

// A new field has to be added to the snapshot, here and in RestoreBuiltinParams, or it will not
// survive a save and restore.
void GfxDevice::SaveBuiltinParams(BuiltinParamsSnapshot& out) const
{
    out.values = *m_BuiltinParamValues;
    out.world = m_WorldMatrix;
    out.projection = m_ProjectionMatrix;
    out.worldView = m_WorldViewMatrix;
    out.worldViewDirty = m_WorldViewDirty;
    out.insideFrame = m_State.insideFrame;
    out.targetCubeFace = m_State.targetCubeFace;
    out.targetMip = m_State.targetMip;
    out.targetSlice = m_State.targetSlice;
    out.stereoMode = m_State.stereoMode;
    out.eyeMask = m_State.eyeMask;
    out.invertProjection = m_State.invertProjection;
    out.userBackface = m_State.userBackface;
    out.forcedCullMode = m_State.forcedCullMode;
    out.depthBias = m_State.depthBias;
    out.slopeDepthBias = m_State.slopeDepthBias;
    out.stateDirty = m_State.stateDirty;
}

void GfxDevice::RestoreBuiltinParams(const BuiltinParamsSnapshot& snapshot)
{
    *m_BuiltinParamValues = snapshot.values;
    // Fields are written directly rather than through the setters. SetInvertProjectionMatrix, for
    // one, would flip a projection that was saved already flipped, and SetViewMatrix would reset
    // the world matrix.
    m_WorldMatrix = snapshot.world;
    m_ProjectionMatrix = snapshot.projection;
    m_WorldViewMatrix = snapshot.worldView;
    m_WorldViewDirty = snapshot.worldViewDirty;
    m_State.insideFrame = snapshot.insideFrame;
    m_State.targetCubeFace = snapshot.targetCubeFace;
    m_State.targetMip = snapshot.targetMip;
    m_State.targetSlice = snapshot.targetSlice;
    m_State.stereoMode = snapshot.stereoMode;
    m_State.eyeMask = snapshot.eyeMask;
    m_State.invertProjection = snapshot.invertProjection;
    m_State.userBackface = snapshot.userBackface;
    m_State.forcedCullMode = snapshot.forcedCullMode;
    m_State.depthBias = snapshot.depthBias;
    m_State.slopeDepthBias = snapshot.slopeDepthBias;
    m_State.stateDirty = snapshot.stateDirty;
}

void GfxDevice::CopyBuiltinParamsFrom(const GfxDevice& other)
{
    BuiltinParamsSnapshot snapshot;
    other.SaveBuiltinParams(snapshot);
    RestoreBuiltinParams(snapshot);
}

// Runs the items in order on the calling thread, after any work behind the fence, so everything is
// done on return.
void GfxDevice::ExecuteBatchedJobs(int count, void (*job)(void*, void*), void** items, void* userData, JobFence& fence)
{
    if (fence.group != nullptr)
        CompleteFence(fence);
    for (int i = 0; i < count; ++i)
        job(items[i], userData);
}

int GfxDevice::DestroyRenderSurfaceRecord(RenderSurfaceBase** record)
{
    *record = nullptr;
    return 0;
}

DynamicVBO* GfxDevice::EnsureDynamicVBO()
{
    // Threads that find it made read it without the lock: the pointer is published with a
    // release once the buffer is whole, and read with an acquire.
    DynamicVBO* vbo = __atomic_load_n(&m_DynamicVBO, __ATOMIC_ACQUIRE);
    if (vbo == nullptr)
    {
        Mutex::AutoLock lock(DynamicVBOMutex());
        // Checked again because another thread may have made the buffer while this one waited. The
        // mutex already gives the ordering, so a relaxed read is enough.
        vbo = __atomic_load_n(&m_DynamicVBO, __ATOMIC_RELAXED);
        if (vbo == nullptr)
        {
            vbo = CreateDynamicVBO();
            __atomic_store_n(&m_DynamicVBO, vbo, __ATOMIC_RELEASE);
        }
    }
    return vbo;
}

DynamicVBO& GfxDevice::GetDynamicVBO()
{
    return *EnsureDynamicVBO();
}

// Takes no lock, so no other thread may be using the buffer. With the pointer cleared, a later
// EnsureDynamicVBO would make a new one.
void GfxDevice::DestroyDynamicVBO()
{
    delete __atomic_load_n(&m_DynamicVBO, __ATOMIC_ACQUIRE);
    __atomic_store_n(&m_DynamicVBO, nullptr, __ATOMIC_RELEASE);
}

void GfxDevice::ReleaseDefaultDeviceResources()
{
    // Iterates by reference so that the slots themselves become null, and GetDefaultVertexBuffer
    // then builds new buffers on demand.
    for (GfxBuffer*& buffer : m_DefaultVertexBuffers)
    {
        DeleteBuffer(buffer);
        buffer = nullptr;
    }
}

void GfxDevice::DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
    const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
    uint32_t channels)
{
    // Indices are 4 bytes wide when the buffer's stride says so and 2 otherwise, including when
    // there is no index buffer.
    const int indexSize = indexBuffer != nullptr && indexBuffer->GetDesc().stride == 4 ? 4 : 2;
    DrawBuffers(indexBuffer, indexSize, streams, streamCount, ranges, rangeCount, declaration, channels, 0);
}

// Compares the viewport with the size of the bound mip level. For a 1024 by 512 target, mip 3 is
// 128 by 64, and mip 10 is 1 by 1 because each side is held at 1 or more.
bool GfxDevice::IsViewportFullTarget() const
{
    const RectInt viewport = GetViewport();
    // Shifting a 32-bit integer by 32 or more is undefined, so the shift is capped at 31.
    const int shift = std::min(m_State.targetMip, 31);
    const int width = std::max(GetCurrentTargetWidth() >> shift, 1);
    const int height = std::max(GetCurrentTargetHeight() >> shift, 1);
    return viewport.x == 0 && viewport.y == 0 && viewport.width == width && viewport.height == height;
}

// Makes a second record with the source's description but another texture ID. The source must not
// be null. The alias is registered on its own and needs its own release.
RenderSurfaceBase* GfxDevice::CreateRenderSurfaceAlias(TextureID data, const RenderSurfaceBase* source)
{
    RenderSurfaceBase* alias = AllocRenderSurface(source->color);
    CopyRenderSurfaceDesc(alias, source);
    // At this point the ID is still the one copied from the source; the platform hook receives it
    // along with the alias, which carries the new one.
    const TextureID old = alias->textureID;
    alias->textureID = data;
    AliasRenderSurfaceTexture(alias, old);
    if (IsRegisteredWithRenderTextures(alias))
        GetDynamicScaleManager().RegisterScalableSurface(alias);
    return alias;
}

// Clamps the count to 0..8 and clears the unused slots, so no pointer from an earlier, larger set
// remains. The surfaces are not owned by this list.
void GfxDevice::SetActiveRenderTargets(RenderSurfaceBase* const colors[], int count, RenderSurfaceBase* depth)
{
    m_ActiveColorCount = std::clamp(count, 0, 8);
    for (int i = 0; i < 8; ++i)
        m_ActiveColors[i] = i < m_ActiveColorCount ? colors[i] : nullptr;
    m_ActiveDepth = depth;
}

void GfxDevice::SetRenderTargets(const RenderTargetSetup& setup)
{
    SetActiveRenderTargets(setup.color, setup.colorCount, setup.depth);
}

// Binds nothing. The overload that takes a property sheet sends threadable devices to
// SetShadersThreadable instead.
void GfxThreadableDevice::SetShadersMainThread(GpuProgram* const[], const GpuProgramParameters* const[],
    const uint8_t* const[])
{
    LogString("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead", 0, "", __LINE__,
        kLogModeError);
}

// Dereferences without a check, so a device must be set; IsGfxDevice tells whether one is.
GfxDevice& GetGfxDevice()
{
    return *s_Device;
}

namespace
{
ReloadAllTexturesFunction s_ReloadAllTextures = nullptr;
}

void SetReloadAllTexturesFunction(ReloadAllTexturesFunction function)
{
    s_ReloadAllTextures = function;
}

// Bit value 4 runs the texture reload hook if one is set, and bit value 2 just logs that shaders
// cannot be reloaded. The result is true in either case.
bool GfxDevice::ReloadGraphicsResources(uint32_t flags)
{
    if ((flags & 4) != 0 && s_ReloadAllTextures != nullptr)
        s_ReloadAllTextures(true, true, false);
    if ((flags & 2) != 0)
        LogString("Cannot reload shaders on this platform", 0, "", __LINE__, kLogModeError);
    // The render side keeps nothing of its own on the device to make again.
    return true;
}

CallbackArray& GetGfxDeviceLostCallbacks()
{
    static CallbackArray callbacks;
    return callbacks;
}

CallbackArray& GetGfxDeviceRestoredCallbacks()
{
    static CallbackArray callbacks;
    return callbacks;
}

bool IsGfxDevice()
{
    return s_Device != nullptr;
}

void SetGfxDevice(GfxDevice* device)
{
    s_Device = device;
}

// Needs at least one of the two devices to be set. GetUncheckedRealGfxDevice makes the same choice
// but can return null.
GfxDevice& GetRealGfxDevice()
{
    return s_RealDevice != nullptr ? *s_RealDevice : *s_Device;
}

GfxDevice* GetUncheckedRealGfxDevice()
{
    return s_RealDevice != nullptr ? s_RealDevice : s_Device;
}

void SetRealGfxDevice(GfxDevice* device)
{
    s_RealDevice = device;
}

GfxDevice* GetUncheckedGfxDevice()
{
    return s_Device;
}

bool IsRealGfxDeviceThreadOwner()
{
    // Thread IDs are compared with pthread_equal because POSIX does not promise that they are
    // plain numbers.
    return pthread_equal(s_RealDeviceOwner, CurrentThread::GetID()) != 0;
}

void SetRealGfxDeviceThreadOwnership(CurrentThread::ThreadID thread)
{
    // Recorded even when there is no real device yet; an existing one is told as well, so both
    // agree on the owner.
    s_RealDeviceOwner = thread;
    if (s_RealDevice != nullptr)
        s_RealDevice->SetOwnerThread(static_cast<uint64_t>(thread));
}

void SyncGfxDevicePendingJobs()
{
    if (s_Device != nullptr)
        s_Device->SyncPendingJobs();
}

void DestroyRealGfxDevice()
{
    GfxDevice* device = s_RealDevice;
    // Cleared before the delete, so cleanup callbacks run by the destructor no longer find the
    // device through the global and get the current one instead.
    s_RealDevice = nullptr;
    delete device;
}

// Turns a rectangle upside down within back buffers and surfaces with a bottom-left origin; others
// are left as they are. On a height of 100, y 10 with height 20 becomes y 70 with height 20.
void FlipRectForSurface(const RenderSurfaceBase* surface, RectInt& rect)
{
    if (surface == nullptr || (!surface->backBuffer && (surface->flags & kSurfaceBottomLeftOrigin) == 0))
        return;
    const int a = surface->height - rect.y - rect.height;
    const int b = surface->height - rect.y;
    // Taking the smaller edge copes with a negative height, and the clamp cuts off what falls
    // below 0. On a height of 100, y 90 with height 20 gives edges -10 and 10, so y 0 with height
    // 10.
    const int y = std::max(0, std::min(a, b));
    rect.y = y;
    rect.height = std::max(std::max(a, b) - y, 0);
}

// Finds the largest centered rectangle with the source's aspect ratio. For 400 by 300 into 1600 by
// 900, a is 360000 and b is 480000, so the height is 900, the width 360000 / 300 = 1200 and x is
// 200. A zero source size gives a zero side instead of a division by zero.
RectInt FitRectPreservingAspect(int srcWidth, int srcHeight, int dstWidth, int dstHeight)
{
    RectInt rect;
    // Cross-multiplying compares the aspect ratios without rounding, and 64 bits keep the products
    // from overflowing.
    const long long a = (long long)srcWidth * dstHeight;
    const long long b = (long long)srcHeight * dstWidth;
    if (a < b)
    {
        rect.height = dstHeight;
        rect.width = srcHeight != 0 ? int(a / srcHeight) : 0;
    }
    else
    {
        rect.width = dstWidth;
        rect.height = srcWidth != 0 ? int(b / srcWidth) : 0;
    }
    rect.x = (dstWidth - rect.width) / 2;
    rect.y = (dstHeight - rect.height) / 2;
    return rect;
}

// A batched draw adds to the batches but not to the draw calls: one unbatched draw followed by
// three batched ones counts 4 batches and 1 draw call.
void AddDrawStats(FrameStats& stats, uint64_t primitives, uint64_t vertices, bool batched)
{
    ++stats.counters[FrameStats::kBatches];
    stats.counters[FrameStats::kVertices] += vertices;
    stats.counters[FrameStats::kTriangles] += primitives;
    if (!batched)
        ++stats.counters[FrameStats::kDrawCalls];
}

// Outside stereo mode 1 every pass draws. In it, pass 0 draws the current eye and any other pass
// the opposite one, and the mask decides whether that eye is wanted.
bool ShouldDrawForEye(const GfxDevice& device, int currentEye, int eyeMask, int pass)
{
    if (device.GetSinglePassStereo() != 1)
        return true;
    // With currentEye 1, pass 0 gives true and tests mask bit 2, while pass 1 gives false and
    // tests bit 1. An eye mask of 1 therefore skips pass 0 and keeps pass 1.
    const bool drawsRight = (pass == 0) == (currentEye != 0);
    return (eyeMask & (drawsRight ? 2 : 1)) != 0;
}

int GetStaticBatchIndexLimit()
{
    return 393216;
}
