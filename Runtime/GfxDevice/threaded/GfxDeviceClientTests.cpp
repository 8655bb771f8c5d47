// The threaded device's command stream and its replay: every call the client records reaches the
// real device with the same arguments and data, across the ring's wrap, inline and streamed
// blocks, in the threaded and the direct client modes.
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/DynamicScaleManager.h"
#include "Runtime/GfxDevice/RenderPassSetup.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/threaded/ThreadedResources.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/VectorInt.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Apart from the neighbouring tests built in the same unit.
namespace gfx_client_tests
{
namespace
{
std::string Bytes(const uint8_t* data, int size)
{
    if (data == nullptr)
        return size == 0 ? "empty" : "null";
    if (size == 0)
        return "empty";
    uint32_t hash = 2166136261u;
    for (int i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 16777619u;
    return std::to_string(size) + ":" + std::to_string(hash);
}

std::string Words(std::initializer_list<int> words)
{
    std::string out;
    for (int word : words)
        out += std::to_string(word) + ",";
    return out;
}

std::string Floats(const float* values, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += std::to_string(values[i]) + ",";
    return out;
}

// A device that writes down each call it gets, with its arguments, and the thread it ran on.
class RecordingDevice : public GfxThreadableDevice
{
public:
    RecordingDevice()
        : GfxThreadableDevice(4) {}

    void Record(const std::string& entry)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Log.push_back(entry);
        m_Threads.push_back(pthread_self());
    }
    std::vector<std::string> Log()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Log;
    }
    std::vector<pthread_t> Threads()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Threads;
    }

    void InvalidateState() override { Record("InvalidateState"); }
    void SetDeviceWord(int value) override { Record("SetDeviceWord " + std::to_string(value)); }
    void Clear(uint32_t flags, const ColorRGBAf& c, float depth, int stencil) override
    {
        Record("Clear " + std::to_string(flags) + " " + Floats(&c.r, 4) + std::to_string(depth) + " " +
               std::to_string(stencil));
        clears.fetch_add(1);
    }
    void SetUserBackfaceMode(bool enable) override { Record("SetUserBackfaceMode " + std::to_string(enable)); }
    void SetForceCullMode(int mode) override { Record("SetForceCullMode " + std::to_string(mode)); }
    void SetInvertProjectionMatrix(bool invert) override { Record("SetInvertProjectionMatrix " + std::to_string(invert)); }
    void BlendBarrier() override { Record("BlendBarrier"); }
    void SetSRGBWrite(bool enable) override { Record("SetSRGBWrite " + std::to_string(enable)); }
    void SetWorldMatrix(const Matrix4x4f& m) override { Record("SetWorldMatrix " + Floats(m.GetPtr(), 16)); }
    void SetViewMatrix(const Matrix4x4f& m) override { Record("SetViewMatrix " + Floats(m.GetPtr(), 16)); }
    void SetProjectionMatrix(const Matrix4x4f& m) override { Record("SetProjectionMatrix " + Floats(m.GetPtr(), 16)); }
    void UpdateViewProjectionMatrix() override { Record("UpdateViewProjectionMatrix"); }
    void SetBackfaceMode(bool backface) override { Record("SetBackfaceMode " + std::to_string(backface)); }
    void SetViewport(const RectInt& r) override { Record("SetViewport " + Rect(r)); }
    void SetScissorRect(const RectInt& r) override { Record("SetScissorRect " + Rect(r)); }
    void DisableScissor() override { Record("DisableScissor"); }
    void UploadTexture2D(TextureID t, int dimension, const uint8_t* data, int size, int width, int height, int format,
        int mips, uint32_t flags, int usage) override
    {
        Record("UploadTexture2D " + std::to_string(t.m_ID) + " " + std::to_string(dimension) + " " + Bytes(data, size) +
               " " + std::to_string(width) + "x" + std::to_string(height) + " " + std::to_string(format) + " " +
               std::to_string(mips) + " " + std::to_string(flags & ~1u) + " " + std::to_string(usage));
    }
    void UploadTextureSubData2D(TextureID t, const uint8_t* data, int size, int mip, int x, int y, int width, int height,
        int format) override
    {
        Record("UploadTextureSubData2D " + std::to_string(t.m_ID) + " " + Bytes(data, size) + " " + std::to_string(mip) +
               " " + Rect(RectInt {x, y, width, height}) + " " + std::to_string(format));
    }
    void CreateSparseTexture(int tileSize[2], TextureID t, int width, int height, int format, int mips) override
    {
        Record("CreateSparseTexture " + std::to_string(t.m_ID) + " " + Words({width, height, format, mips}) +
               Words({tileSize[0], tileSize[1]}));
        tileSize[0] = 64;
        tileSize[1] = 32;
    }
    bool UploadSparseTextureTile(TextureID t, int tileX, int tileY, int mip, const uint8_t* data, int size, int rowPitch) override
    {
        Record("UploadSparseTextureTile " + std::to_string(t.m_ID) + " " + Words({tileX, tileY, mip, rowPitch}) + Bytes(data, size));
        return true;
    }
    void UploadTextureCube(TextureID t, const uint8_t* data, int faceSize, int size, int format, int mips, int usage,
        uint32_t flags) override
    {
        Record("UploadTextureCube " + std::to_string(t.m_ID) + " " + Bytes(data, 6 * faceSize) + " " + Words({size, format, mips, usage}) +
               std::to_string(flags & ~1u));
    }
    void UploadTexture3D(TextureID t, const uint8_t* data, int size, int width, int height, int depth, int format, int mips,
        uint32_t flags) override
    {
        Record("UploadTexture3D " + std::to_string(t.m_ID) + " " + Bytes(data, size) + " " +
               Words({width, height, depth, format, mips}) + std::to_string(flags & ~1u));
    }
    void UploadTexture2DArray(TextureID t, const uint8_t* data, int elementSize, int width, int height, int count,
        int format, int mips, uint32_t flags) override
    {
        Record("UploadTexture2DArray " + std::to_string(t.m_ID) + " " + Bytes(data, elementSize * count) + " " +
               Words({width, height, count, format, mips}) + std::to_string(flags & ~1u));
    }
    void UploadTextureCubeArray(TextureID t, const uint8_t* data, int faceSize, int width, int count, int format, int mips,
        uint32_t flags) override
    {
        Record("UploadTextureCubeArray " + std::to_string(t.m_ID) + " " + Bytes(data, faceSize * 6 * count) + " " +
               Words({width, count, format, mips}) + std::to_string(flags & ~1u));
    }
    void CopyTextureElement(TextureID s, int a, int b, int c, TextureID d, int e, int f, int g) override
    {
        Record("CopyTextureElement " + Words({int(s.m_ID), a, b, c, int(d.m_ID), e, f, g}));
    }
    void CopyTextureRegion(TextureID s, int a, int b, int c, int d, int e, int f, int g, TextureID t, int h, int i, int j,
        int k, int l) override
    {
        Record("CopyTextureRegion " + Words({int(s.m_ID), a, b, c, d, e, f, g, int(t.m_ID), h, i, j, k, l}));
    }
    void SetObjectName(int object, const char* name) override { Record("SetObjectName " + std::to_string(object) + " " + name); }
    void DestroySubProgram(void* subProgram) override
    {
        Record("DestroySubProgram " + std::to_string(reinterpret_cast<uintptr_t>(subProgram)));
    }
    void RegisterNativeTexture(TextureID t, void* native, int format) override
    {
        Record("RegisterNativeTexture " + std::to_string(t.m_ID) + " " + std::to_string(reinterpret_cast<uintptr_t>(native)) +
               " " + std::to_string(format));
    }
    void UnregisterNativeTexture(TextureID t) override { Record("UnregisterNativeTexture " + std::to_string(t.m_ID)); }
    void DeleteTexture(TextureID t) override { Record("DeleteTexture " + std::to_string(t.m_ID)); }
    void CopyTexture(TextureID a, TextureID b) override
    {
        Record("CopyTexture " + std::to_string(a.m_ID) + " " + std::to_string(b.m_ID));
    }
    void BeginFrame() override { Record("BeginFrame"); }
    void EndFrame() override { Record("EndFrame"); }
    void PresentFrame() override
    {
        Record("PresentFrame");
        presents.fetch_add(1);
    }
    void PresentFrameWithValue(int value) override
    {
        Record("PresentFrameWithValue " + std::to_string(value));
        presents.fetch_add(1);
    }
    void FinishRendering() override { Record("FinishRendering"); }
    void FinishRenderingAndWait() override
    {
        Record("FinishRenderingAndWait");
        finished.store(true);
    }
    bool ReadbackImage(ImageReference& image, int x, int y, int width, int height, int dx, int dy) override
    {
        Record("ReadbackImage " + Rect(RectInt {x, y, width, height}) + " " + std::to_string(dx) + "," + std::to_string(dy));
        for (int row = 0; row < image.m_Height; ++row)
            memset(image.GetRow(row), 0x40 + row, size_t(image.m_RowBytes));
        return width > 0;
    }
    bool CaptureScreenshot(int x, int y, int width, int height, uint8_t* destination) override
    {
        Record("CaptureScreenshot " + Rect(RectInt {x, y, width, height}));
        memset(destination, 0x7A, size_t(width) * size_t(height) * 4);
        return true;
    }
    void SetGlobalDepthBias(float bias, float slope) override
    {
        Record("SetGlobalDepthBias " + std::to_string(bias) + " " + std::to_string(slope));
    }
    void SetWireframe(bool wire) override { Record("SetWireframe " + std::to_string(wire)); }
    void SetTextureName(TextureID t, const char* name) override
    {
        Record("SetTextureName " + std::to_string(t.m_ID) + " '" + name + "'");
    }
    void IssuePluginEventCallback(void (*callback)(int), int eventId) override
    {
        Record("IssuePluginEventCallback " + std::to_string(callback != nullptr) + " " + std::to_string(eventId));
    }
    void UpdateTextureByCallback(void (*callback)(int, void*), PluginCustomTextureUpdateParams& p) override
    {
        Record("UpdateTextureByCallback " + std::to_string(callback != nullptr) + " " + std::to_string(p.textureID) + " " +
               std::to_string(p.userData) + " " + std::to_string(p.width));
    }
    void AcquireThreadOwnership() override { Record("AcquireThreadOwnership"); }
    void SetStereoMatrix(int eye, int kind, const Matrix4x4f& m) override
    {
        Record("SetStereoMatrix " + std::to_string(eye) + " " + std::to_string(kind) + " " + Floats(m.GetPtr(), 16));
    }
    void UpdateStereoMatrices(int eye) override { Record("UpdateStereoMatrices " + std::to_string(eye)); }
    void SetSinglePassStereoEyeMask(int mask) override { Record("SetSinglePassStereoEyeMask " + std::to_string(mask)); }
    void SaveStereoState() override { Record("SaveStereoState"); }
    void RestoreStereoState() override { Record("RestoreStereoState"); }
    void SetStereoVector(int eye, const float v[4]) override { Record("SetStereoVector " + std::to_string(eye) + " " + Floats(v, 4)); }
    void SetStereoVectorPair(const float v[2][4]) override { Record("SetStereoVectorPair " + Floats(v[0], 4) + Floats(v[1], 4)); }
    void SetStereoActiveEye(int eye) override { Record("SetStereoActiveEye " + std::to_string(eye)); }
    void FinishStereoEye(int value) override { Record("FinishStereoEye " + std::to_string(value)); }
    void SetSinglePassStereo(int mode) override { Record("SetSinglePassStereo " + std::to_string(mode)); }
    void SetStereoViewport(int eye, const RectInt& r) override { Record("SetStereoViewport " + std::to_string(eye) + " " + Rect(r)); }
    void SetStereoScissorRects(const RectInt r[2]) override { Record("SetStereoScissorRects " + Rect(r[0]) + " " + Rect(r[1])); }
    void SetRandomWriteTargetTexture(int index, TextureID t) override
    {
        Record("SetRandomWriteTargetTexture " + std::to_string(index) + " " + std::to_string(t.m_ID));
    }
    void SetRandomWriteTargetBuffer(int index, ComputeBufferID b) override
    {
        Record("SetRandomWriteTargetBuffer " + std::to_string(index) + " " + std::to_string(b.m_ID));
    }
    void ClearRandomWriteTargets() override { Record("ClearRandomWriteTargets"); }
    void DrawNullGeometry(int topology, int vertices, int instances) override
    {
        Record("DrawNullGeometry " + std::to_string(topology) + " " + std::to_string(vertices) + " " + std::to_string(instances));
    }
    void SetComputeOption230(int value) override { Record("SetComputeOption230 " + std::to_string(value)); }
    bool IsValidState() override { return valid.load(); }
    bool HandleInvalidState() override
    {
        Record("HandleInvalidState");
        return usable.load();
    }
    std::atomic<bool> valid {true};
    std::atomic<bool> usable {true};

    void SetTextures(int stage, int count, const GfxTextureParam* textures) override
    {
        Record("SetTextures " + std::to_string(stage) + " " +
               Bytes(reinterpret_cast<const uint8_t*>(textures), count * int(sizeof(GfxTextureParam))));
    }
    void SetSamplers(int stage, int count, const GfxSamplerParam* samplers) override
    {
        Record("SetSamplers " + std::to_string(stage) + " " +
               Bytes(reinterpret_cast<const uint8_t*>(samplers), count * int(sizeof(GfxSamplerParam))));
    }
    void SetTextureParams(TextureID t, const GfxSamplerSettings& settings) override
    {
        const GfxSamplerSettings& g = settings;
        Record("SetTextureParams " + std::to_string(t.m_ID) + " " + std::to_string(g.dimension) + " " +
               std::to_string(g.filter) + " " + std::to_string(g.wrapU) + std::to_string(g.wrapV) + std::to_string(g.wrapW) +
               " " + std::to_string(g.anisotropy) + " " + std::to_string(g.mipBias) + " " + std::to_string(g.hasMipmaps) +
               " " + std::to_string(g.compareMode) + " " + std::to_string(g.colorSpace));
    }
    void UpdateConstantBuffer(int id, int second, const void* data, uint32_t size) override
    {
        Record("UpdateConstantBuffer " + std::to_string(id) + " " + std::to_string(second) + " " +
               Bytes(static_cast<const uint8_t*>(data), int(size)));
    }
    void UpdateConstantBufferBindings(const ConstantBufferBinding* a, const ConstantBufferBinding* b, int count,
        int value) override
    {
        Record("UpdateConstantBufferBindings " + Bytes(reinterpret_cast<const uint8_t*>(a), count * 8) + " " +
               Bytes(reinterpret_cast<const uint8_t*>(b), count * 8) + " " + std::to_string(value));
    }
    void ImmediateVertex(float x, float y, float z) override { Record("ImmediateVertex " + Three(x, y, z)); }
    void ImmediateNormal(float x, float y, float z) override { Record("ImmediateNormal " + Three(x, y, z)); }
    void ImmediateColor(float r, float g, float b, float a) override
    {
        Record("ImmediateColor " + Three(r, g, b) + std::to_string(a));
    }
    void ImmediateTexCoordAll(float x, float y, float z) override { Record("ImmediateTexCoordAll " + Three(x, y, z)); }
    void ImmediateTexCoord(int unit, float x, float y, float z) override
    {
        Record("ImmediateTexCoord " + std::to_string(unit) + " " + Three(x, y, z));
    }
    void ImmediateBegin(int primitive, int mask, uint32_t flags) override
    {
        Record("ImmediateBegin " + std::to_string(primitive) + " " + std::to_string(mask) + " " + std::to_string(flags));
    }
    void ImmediateEnd() override { Record("ImmediateEnd"); }

    const DeviceBlendState* CreateBlendState(const GfxBlendState& state) override
    {
        Record("CreateBlendState " + Bytes(reinterpret_cast<const uint8_t*>(&state), sizeof(state)));
        return GfxDevice::CreateBlendState(state);
    }
    const DeviceDepthState* CreateDepthState(const GfxDepthState& state) override
    {
        Record("CreateDepthState " + Bytes(reinterpret_cast<const uint8_t*>(&state), sizeof(state)));
        return GfxDevice::CreateDepthState(state);
    }
    const DeviceStencilState* CreateStencilState(const GfxStencilState& state) override
    {
        Record("CreateStencilState " + Bytes(reinterpret_cast<const uint8_t*>(&state), sizeof(state)));
        return GfxDevice::CreateStencilState(state);
    }
    const DeviceRasterState* CreateRasterState(const GfxRasterState& state) override
    {
        Record("CreateRasterState " + Bytes(reinterpret_cast<const uint8_t*>(&state), sizeof(state)));
        return GfxDevice::CreateRasterState(state);
    }
    // The states set are the device's own, made by the calls above.
    void SetBlendState(const DeviceBlendState* s) override
    {
        Record("SetBlendState " + State(s, GfxDevice::CreateBlendState(s->sourceState)));
    }
    void SetDepthState(const DeviceDepthState* s) override
    {
        Record("SetDepthState " + State(s, GfxDevice::CreateDepthState(s->sourceState)));
    }
    void SetStencilState(const DeviceStencilState* s, int ref) override
    {
        Record("SetStencilState " + State(s, GfxDevice::CreateStencilState(s->sourceState)) + " " + std::to_string(ref));
    }
    void SetRasterState(const DeviceRasterState* s) override
    {
        Record("SetRasterState " + State(s, GfxDevice::CreateRasterState(s->sourceState)));
    }

    GfxBuffer* CreateBuffer(const GfxBufferDesc& desc, const void* data) override
    {
        Record("CreateBuffer " + std::to_string(desc.size) + " " + std::to_string(desc.target) + " " +
               Bytes(static_cast<const uint8_t*>(data), int(desc.size)));
        GfxBuffer* buffer = GfxDevice::CreateBuffer(desc, data);
        m_Contents[buffer].assign(desc.size, 0);
        if (data != nullptr)
            memcpy(m_Contents[buffer].data(), data, desc.size);
        return buffer;
    }
    void UpdateBuffer(GfxBuffer* buffer, const void* data, uint32_t flags) override
    {
        Record("UpdateBuffer " + Buffer(buffer) + " " + Bytes(static_cast<const uint8_t*>(data), int(buffer->GetSize())) +
               " " + std::to_string(flags));
        if (data != nullptr)
            memcpy(m_Contents[buffer].data(), data, buffer->GetSize());
    }
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override
    {
        Record("BeginBufferWrite " + Buffer(buffer) + " " + std::to_string(offset) + " " + std::to_string(size));
        m_WriteOffset = offset;
        return m_Contents[buffer].data() + offset;
    }
    void EndBufferWrite(GfxBuffer* buffer, size_t bytes) override
    {
        Record("EndBufferWrite " + Buffer(buffer) + " " + Bytes(m_Contents[buffer].data() + m_WriteOffset, int(bytes)));
    }
    void DeleteBuffer(GfxBuffer* buffer) override
    {
        Record("DeleteBuffer " + Buffer(buffer));
        m_Contents.erase(buffer);
        GfxDevice::DeleteBuffer(buffer);
    }
    void GetBufferData(GfxBuffer* buffer, void* destination, int offset, int size) override
    {
        Record("GetBufferData " + Buffer(buffer) + " " + std::to_string(offset) + " " + std::to_string(size));
        memcpy(destination, m_Contents[buffer].data() + offset, size_t(size));
    }
    void SetBufferName(GfxBuffer* buffer, const char* name) override { Record("SetBufferName " + Buffer(buffer) + " " + name); }
    void UpdateBufferRange(GfxBuffer* buffer, const void* data, int size, int offset) override
    {
        Record("UpdateBufferRange " + Buffer(buffer) + " " + Bytes(static_cast<const uint8_t*>(data), size) + " " +
               std::to_string(offset));
    }
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) override
    {
        Record("GetVertexDeclaration " + Bytes(reinterpret_cast<const uint8_t*>(&layout), sizeof(layout)));
        std::unique_ptr<VertexDeclaration>& declaration = m_Declarations[layout];
        if (!declaration)
            declaration = std::make_unique<VertexDeclaration>();
        return declaration.get();
    }
    void DrawBuffers(GfxBuffer* index, int indexSize, const VertexStreamSource* streams, int streamCount,
        const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration, uint32_t channels, int stereo) override
    {
        std::string entry = "DrawBuffers " + Buffer(index) + " " + std::to_string(indexSize);
        for (int i = 0; i < streamCount; ++i)
            entry += " [" + Buffer(streams[i].buffer) + " " + std::to_string(streams[i].stride) + "]";
        entry += " " + Bytes(reinterpret_cast<const uint8_t*>(ranges), rangeCount * int(sizeof(DrawBuffersRange)));
        bool known = false;
        for (auto& entryDeclaration : m_Declarations)
            known = known || entryDeclaration.second.get() == declaration;
        entry += std::string(known ? " declared " : " undeclared ") + std::to_string(channels) + " " + std::to_string(stereo);
        Record(entry);
    }
    void ReleaseThreadOwnership() override { Record("ReleaseThreadOwnership"); }

    std::atomic<int> clears {0};
    std::atomic<int> presents {0};
    std::atomic<bool> finished {false};

private:
    static std::string Three(float x, float y, float z)
    {
        return std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z) + ",";
    }
    template<class T>
    static std::string State(const T* given, const T* own)
    {
        return (given == own ? "own " : "foreign ") + Bytes(reinterpret_cast<const uint8_t*>(&given->sourceState),
                                                          sizeof(given->sourceState));
    }
    // A buffer by its contents: its own buffers only.
    std::string Buffer(GfxBuffer* buffer)
    {
        if (buffer == nullptr)
            return "none";
        auto found = m_Contents.find(buffer);
        if (found == m_Contents.end())
            return "foreign";
        return "buffer " + Bytes(found->second.data(), int(found->second.size()));
    }
    std::map<GfxBuffer*, std::vector<uint8_t>> m_Contents;
    std::map<VertexChannelsLayout, std::unique_ptr<VertexDeclaration>> m_Declarations;
    size_t m_WriteOffset = 0;
    static std::string Rect(const RectInt& r)
    {
        return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," +
               std::to_string(r.height);
    }
    std::mutex m_Mutex;
    std::vector<std::string> m_Log;
    std::vector<pthread_t> m_Threads;
};

// The small ring used by the tests: half of it (the largest inline block) is 8 KiB.
constexpr uint32_t kTestRing = 16 * 1024;

std::vector<uint8_t> Pattern(size_t size, uint8_t seed)
{
    std::vector<uint8_t> data(size);
    for (size_t i = 0; i < size; ++i)
        data[i] = uint8_t(seed + i * 7 + (i >> 8));
    return data;
}

Matrix4x4f TestMatrix(float base)
{
    Matrix4x4f m;
    for (int i = 0; i < 16; ++i)
        m.GetPtr()[i] = base + float(i) * 0.5f;
    return m;
}

void Nop(int) {}
void NopWithData(int, void*) {}

// States set through the four kinds of state object, made on the first call only.
void UseStateObjects(GfxDevice& d)
{
    GfxBlendState blend;
    blend.alphaToMask = 1;
    const DeviceBlendState* first = d.CreateBlendState(blend);
    EXPECT_EQ(first, d.CreateBlendState(blend));
    GfxDepthState depth;
    depth.depthFunc = 2;
    GfxStencilState stencil;
    stencil.stencilEnable = 1;
    GfxRasterState raster;
    raster.cullMode = 1;
    d.SetBlendState(first);
    d.SetDepthState(d.CreateDepthState(depth));
    d.SetStencilState(d.CreateStencilState(stencil), 9);
    d.SetRasterState(d.CreateRasterState(raster));
    // The description reads through the handle.
    EXPECT_EQ(1, first->sourceState.alphaToMask);
}

struct CommandCase
{
    const char* name;
    std::function<void(GfxDevice&)> call;
};

const std::vector<uint8_t>& KeptBlock()
{
    static const std::vector<uint8_t> block = Pattern(3000, 9);
    return block;
}

// One row per kind of command: fixed payloads, bytes, matrices, rectangles, names, and data
// blocks inline, at the inline limit, streamed past it and by reference.
const std::vector<CommandCase>& CommandCases()
{
    static const std::vector<CommandCase> cases = {
        {"no payload", [](GfxDevice& d) { d.InvalidateState(); }},
        {"word", [](GfxDevice& d) { d.SetDeviceWord(-77); }},
        {"clear record", [](GfxDevice& d) { d.Clear(7, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f), 0.125f, 3); }},
        {"flag words",
            [](GfxDevice& d) {
                d.SetUserBackfaceMode(true);
                d.SetForceCullMode(2);
                d.SetInvertProjectionMatrix(true);
                d.SetSRGBWrite(true);
                d.SetWireframe(true);
                // Back again, so that the next repeat is not a redundant call, which writes nothing.
                d.SetInvertProjectionMatrix(false);
            }},
        {"byte field", [](GfxDevice& d) { d.SetBackfaceMode(true); }},
        {"matrices",
            [](GfxDevice& d) {
                d.SetWorldMatrix(TestMatrix(1.0f));
                d.SetViewMatrix(TestMatrix(-3.0f));
                d.SetProjectionMatrix(TestMatrix(0.25f));
                d.UpdateViewProjectionMatrix();
            }},
        {"rectangles",
            [](GfxDevice& d) {
                d.SetViewport(RectInt {1, 2, 300, 400});
                d.SetScissorRect(RectInt {5, 6, 7, 8});
                d.DisableScissor();
            }},
        {"two float words", [](GfxDevice& d) { d.SetGlobalDepthBias(1.5f, -2.25f); }},
        {"pointer and word", [](GfxDevice& d) { d.IssuePluginEventCallback(&Nop, 42); }},
        {"pointer and record",
            [](GfxDevice& d) {
                PluginCustomTextureUpdateParams params;
                params.textureID = 17;
                params.userData = 0xBEEF;
                params.width = 5;
                d.UpdateTextureByCallback(&NopWithData, params);
            }},
        {"texture words",
            [](GfxDevice& d) {
                d.CopyTexture(TextureID(11), TextureID(12));
                d.DeleteTexture(TextureID(12));
                d.BlendBarrier();
            }},
        {"names",
            [](GfxDevice& d) {
                d.SetTextureName(TextureID(11), "");
                d.SetTextureName(TextureID(11), "abc");
                d.SetTextureName(TextureID(13), "a name that takes several words");
            }},
        {"6-byte block",
            [](GfxDevice& d) {
                const std::vector<uint8_t> data = Pattern(6, 1);
                d.UploadTextureSubData2D(TextureID(11), data.data(), 6, 0, 1, 1, 1, 1, 4);
            }},
        {"sparse tiles",
            [](GfxDevice& d) {
                int tile[2] = {1, 1};
                d.CreateSparseTexture(tile, TextureID(19), 256, 128, 4, 3);
                const std::vector<uint8_t> data = Pattern(64 * 32 * 4, 5);
                d.UploadSparseTextureTile(TextureID(19), 1, 2, 0, data.data(), int(data.size()), 256);
                d.UploadSparseTextureTile(TextureID(19), 3, 0, 1, nullptr, 0, 0);
                const std::vector<uint8_t> streamed = Pattern(kTestRing + 7, 6);
                d.UploadSparseTextureTile(TextureID(19), 0, 1, 0, streamed.data(), int(streamed.size()), 512);
            }},
        {"block at the inline limit",
            [](GfxDevice& d) {
                const std::vector<uint8_t> data = Pattern(kTestRing / 2, 2);
                d.UploadTexture2D(TextureID(14), 2, data.data(), int(data.size()), 32, 64, 4, 1, 0, 0);
            }},
        {"streamed block",
            [](GfxDevice& d) {
                const std::vector<uint8_t> data = Pattern(kTestRing / 2 + 1, 3);
                d.UploadTexture2D(TextureID(15), 2, data.data(), int(data.size()), 33, 64, 4, 1, 2, 1);
            }},
        {"large streamed block",
            [](GfxDevice& d) {
                const std::vector<uint8_t> data = Pattern(5 * kTestRing + 123, 4);
                d.UploadTextureSubData2D(TextureID(16), data.data(), int(data.size()), 1, 0, 0, 256, 81, 4);
            }},
        {"block by reference",
            [](GfxDevice& d) {
                d.UploadTexture2D(TextureID(17), 2, KeptBlock().data(), int(KeptBlock().size()), 25, 30, 4, 1, 1, 0);
            }},
        {"no data", [](GfxDevice& d) { d.UploadTexture2D(TextureID(18), 2, nullptr, 4096, 32, 32, 4, 1, 0, 0); }},
        {"cube, volume and array uploads",
            [](GfxDevice& d) {
                const std::vector<uint8_t> faces = Pattern(6 * 64, 7);
                d.UploadTextureCube(TextureID(20), faces.data(), 64, 4, 4, 1, 0, 0);
                const std::vector<uint8_t> volume = Pattern(kTestRing, 8);
                d.UploadTexture3D(TextureID(21), volume.data(), int(volume.size()), 16, 16, 16, 4, 1, 0);
                const std::vector<uint8_t> layers = Pattern(3 * 100, 9);
                d.UploadTexture2DArray(TextureID(22), layers.data(), 100, 5, 5, 3, 4, 1, 2);
                const std::vector<uint8_t> cubes = Pattern(2 * 6 * 16, 10);
                d.UploadTextureCubeArray(TextureID(23), cubes.data(), 16, 2, 2, 4, 1, 0);
                d.UploadTextureCube(TextureID(24), nullptr, 64, 4, 4, 1, 0, 0);
            }},
        {"copies and names",
            [](GfxDevice& d) {
                d.CopyTextureElement(TextureID(11), 1, 2, 3, TextureID(12), 4, 5, 6);
                d.CopyTextureRegion(TextureID(11), 1, 2, 3, 4, 5, 6, 7, TextureID(12), 8, 9, 10, 11, 12);
                d.SetObjectName(7, "an object");
                d.RegisterNativeTexture(TextureID(25), reinterpret_cast<void*>(uintptr_t(0x4560)), 2);
                d.UnregisterNativeTexture(TextureID(25));
                d.DestroySubProgram(reinterpret_cast<void*>(uintptr_t(0x1230)));
            }},
        // A texture gives its pixels back as soon as the upload returns, flagged by reference or not.
        {"texture pixels freed after the call",
            [](GfxDevice& d) {
                const std::vector<uint8_t> data = Pattern(4 * 20 * 12, 6);
                d.UploadTexture2D(TextureID(19), 2, data.data(), int(data.size()), 20, 12, 4, 1, 3, 0);
            }},
        {"buffers and draws",
            [](GfxDevice& d) {
                const std::vector<uint8_t> vertices = Pattern(96, 5);
                GfxBufferDesc desc;
                desc.size = 96;
                GfxBuffer* vertexBuffer = d.CreateBuffer(desc, vertices.data());
                desc.size = 12;
                desc.target = kGfxBufferTargetIndex;
                GfxBuffer* indexBuffer = d.CreateBuffer(desc, nullptr);
                const std::vector<uint8_t> indices = Pattern(12, 6);
                d.UpdateBuffer(indexBuffer, indices.data(), 0);
                d.SetBufferName(vertexBuffer, "quad");
                const std::vector<uint8_t> range = Pattern(20, 11);
                d.UpdateBufferRange(vertexBuffer, range.data(), 20, 8);
                uint8_t* block = static_cast<uint8_t*>(d.BeginBufferWrite(vertexBuffer, 16, 32));
                ASSERT_NE(nullptr, block);
                for (int i = 0; i < 32; ++i)
                    block[i] = uint8_t(200 + i);
                d.EndBufferWrite(vertexBuffer, 32);
                VertexChannelsLayout layout;
                layout.channels[0].dimension = 3;
                VertexDeclaration* declaration = d.GetVertexDeclaration(layout);
                VertexStreamSource streams[2] = {{vertexBuffer, 12}, {vertexBuffer, 0}};
                DrawBuffersRange ranges[2];
                ranges[0].indexCount = 6;
                ranges[1].firstIndexByte = 4;
                ranges[1].vertexCount = 3;
                d.DrawBuffers(indexBuffer, 2, streams, 2, ranges, 2, declaration, 5, 0);
                // The declaration is made once, on the first draw.
                d.DrawBuffers(nullptr, 0, streams, 1, ranges, 1, declaration, 1, 0);
                std::vector<uint8_t> back(8, 0);
                d.GetBufferData(vertexBuffer, back.data(), 16, 8);
                EXPECT_EQ(200, back[0]);
                EXPECT_EQ(207, back[7]);
                d.DeleteBuffer(indexBuffer);
                d.DeleteBuffer(vertexBuffer);
            }},
        {"textures and samplers",
            [](GfxDevice& d) {
                GfxTextureParam textures[3];
                for (int i = 0; i < 3; ++i)
                {
                    textures[i].texture = TextureID(uint32_t(20 + i));
                    textures[i].textureUnit = i;
                }
                d.SetTextures(1, 3, textures);
                d.SetTextures(0, 0, nullptr);
                GfxSamplerParam samplers[2] = {{4, 0}, {5, 1}};
                d.SetSamplers(1, 2, samplers);
                GfxSamplerSettings settings;
                settings.filter = 2;
                settings.mipBias = -0.5f;
                settings.hasMipmaps = true;
                settings.colorSpace = 1;
                d.SetTextureParams(TextureID(20), settings);
            }},
        {"constant buffers",
            [](GfxDevice& d) {
                const std::vector<uint8_t> values = Pattern(64, 7);
                d.UpdateConstantBuffer(3, 1, values.data(), 64);
                d.UpdateConstantBuffer(4, 2, nullptr, 0);
                ConstantBufferBinding before[2] = {{1, 16}, {2, 32}};
                ConstantBufferBinding after[2] = {{3, 48}, {4, 64}};
                d.UpdateConstantBufferBindings(before, after, 2, 7);
                d.UpdateConstantBufferBindings(nullptr, nullptr, 0, 1);
            }},
        {"immediate geometry",
            [](GfxDevice& d) {
                d.ImmediateBegin(2, -1, 1);
                d.ImmediateColor(1, 0.5f, 0.25f, 1);
                d.ImmediateNormal(0, 0, 1);
                d.ImmediateTexCoordAll(0.5f, 0.5f, 0);
                d.ImmediateTexCoord(1, 1, 0, 0);
                d.ImmediateVertex(-1, -1, 0);
                d.ImmediateVertex(1, -1, 0);
                d.ImmediateVertex(1, 1, 0);
                d.ImmediateEnd();
            }},
        {"stereo, random-write targets and null geometry",
            [](GfxDevice& d) {
                d.SetStereoMatrix(1, 2, TestMatrix(7.0f));
                d.UpdateStereoMatrices(1);
                d.SetSinglePassStereoEyeMask(2);
                d.SaveStereoState();
                const float vector[4] = {1, 2, 3, 4};
                d.SetStereoVector(0, vector);
                const float pair[2][4] = {{5, 6, 7, 8}, {9, 10, 11, 12}};
                d.SetStereoVectorPair(pair);
                d.RestoreStereoState();
                d.SetStereoActiveEye(1);
                d.FinishStereoEye(1);
                d.SetSinglePassStereo(2);
                d.SetStereoViewport(1, RectInt {8, 0, 8, 16});
                const RectInt scissors[2] = {{1, 2, 3, 4}, {9, 2, 3, 4}};
                d.SetStereoScissorRects(scissors);
                d.SetRandomWriteTargetTexture(1, TextureID(40));
                d.SetRandomWriteTargetBuffer(2, ComputeBufferID(5));
                d.ClearRandomWriteTargets();
                d.DrawNullGeometry(3, 6, 2);
                d.SetComputeOption230(11);
                // Back again, so that the next repeat is not a redundant call, which writes nothing.
                d.SetSinglePassStereo(0);
                d.SetSinglePassStereoEyeMask(3);
            }},
        {"frame",
            [](GfxDevice& d) {
                d.BeginFrame();
                d.EndFrame();
                d.PresentFrame();
                d.BeginFrame();
                d.EndFrame();
                d.PresentFrameWithValue(0);
                d.FinishRendering();
            }},
    };
    return cases;
}

// The client makes a layout's real declaration once for all its draws; whether each draw got a
// real declaration shows in the draw's own entry.
std::vector<std::string> WithoutDeclarationLookups(const std::vector<std::string>& log)
{
    std::vector<std::string> out;
    for (const std::string& entry : log)
        if (entry.rfind("GetVertexDeclaration", 0) != 0)
            out.push_back(entry);
    return out;
}

// The calls of a case, made on the recording device directly.
std::vector<std::string> DirectLog(const std::function<void(GfxDevice&)>& call)
{
    RecordingDevice device;
    call(device);
    return WithoutDeclarationLookups(device.Log());
}

// The calls of a case through a client; threaded clients are drained before the log is read.
std::vector<std::string> ClientLog(bool threaded, int repeat, const std::function<void(GfxDevice&)>& call)
{
    RecordingDevice device;
    {
        GfxDeviceClient client(&device, threaded, kTestRing);
        client.StartWorkerThread();
        for (int i = 0; i < repeat; ++i)
            call(client);
        client.FinishRenderingAndWait();
    }
    std::vector<std::string> log = device.Log();
    // Only the calls of the case: the thread hand-over and the drain are the client's own.
    std::vector<std::string> calls;
    for (const std::string& entry : log)
        if (entry != "ReleaseThreadOwnership" && entry != "AcquireThreadOwnership" && entry != "FinishRenderingAndWait")
            calls.push_back(entry);
    return WithoutDeclarationLookups(calls);
}

std::vector<std::string> Repeated(const std::vector<std::string>& log, int repeat)
{
    std::vector<std::string> out;
    for (int i = 0; i < repeat; ++i)
        out.insert(out.end(), log.begin(), log.end());
    return out;
}
}

TEST(GfxDeviceClientTests, EveryCommandKindReachesTheRealDeviceUnchanged)
{
    for (const CommandCase& row : CommandCases())
    {
        SCOPED_TRACE(row.name);
        const std::vector<std::string> expected = DirectLog(row.call);
        ASSERT_FALSE(expected.empty());
        // Enough repeats that the ring wraps with the case's records at many offsets.
        const int repeat = 37;
        EXPECT_EQ(Repeated(expected, repeat), ClientLog(true, repeat, row.call));
        EXPECT_EQ(expected, ClientLog(false, 1, row.call));
    }
}

TEST(GfxDeviceClientTests, EqualStateDescriptionsShareOneRecordAndOneCreation)
{
    std::vector<std::string> creations, sets;
    for (const std::string& entry : DirectLog(&UseStateObjects))
        (entry.rfind("Create", 0) == 0 ? creations : sets).push_back(entry);
    // The direct device sees each creation the caller makes; the client makes each state once.
    creations.erase(creations.begin());
    std::vector<std::string> expected = creations;
    for (int i = 0; i < 3; ++i)
    {
        std::vector<std::string> replayed = sets;
        if (i == 0)
        {
            expected.clear();
            for (size_t k = 0; k < sets.size(); ++k)
            {
                expected.push_back(creations[k]);
                expected.push_back(sets[k]);
            }
        }
        else
        {
            expected.insert(expected.end(), sets.begin(), sets.end());
        }
    }
    EXPECT_EQ(expected, ClientLog(true, 3, &UseStateObjects));
    EXPECT_EQ(expected, ClientLog(false, 3, &UseStateObjects));
}

TEST(GfxDeviceClientTests, ADeclarationIsMadeOnceOnTheFirstDrawThatUsesIt)
{
    for (bool threaded : {true, false})
    {
        SCOPED_TRACE(threaded);
        RecordingDevice device;
        {
            GfxDeviceClient client(&device, threaded, kTestRing);
            client.StartWorkerThread();
            VertexChannelsLayout layout;
            layout.channels[0].dimension = 2;
            VertexDeclaration* declaration = client.GetVertexDeclaration(layout);
            EXPECT_EQ(declaration, client.GetVertexDeclaration(layout));
            client.FinishRenderingAndWait();
            // Nothing is asked of the real device before a draw.
            int lookups = 0;
            for (const std::string& entry : device.Log())
                lookups += entry.rfind("GetVertexDeclaration", 0) == 0 ? 1 : 0;
            EXPECT_EQ(0, lookups);
            DrawBuffersRange range;
            range.vertexCount = 3;
            for (int i = 0; i < 3; ++i)
                client.DrawBuffers(nullptr, 0, nullptr, 0, &range, 1, declaration, 1, 0);
            client.FinishRenderingAndWait();
        }
        int lookups = 0, declaredDraws = 0;
        for (const std::string& entry : device.Log())
        {
            lookups += entry.rfind("GetVertexDeclaration", 0) == 0 ? 1 : 0;
            declaredDraws += entry.find(" declared ") != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(1, lookups);
        EXPECT_EQ(3, declaredDraws);
    }
}

TEST(GfxDeviceClientTests, AllCommandKindsInterleavedSurviveTheRingWrap)
{
    auto all = [](GfxDevice& d) {
        for (const CommandCase& row : CommandCases())
            row.call(d);
    };
    EXPECT_EQ(Repeated(DirectLog(all), 9), ClientLog(true, 9, all));
}

TEST(GfxDeviceClientTests, EveryWordOffsetOfTheRingEndReadsBack)
{
    // A one-word command shifts where each following record meets the end of the ring, so a code
    // sits at the last word with its payload at offset 0, and records are moved whole to 0.
    for (int shift = 0; shift < 20; ++shift)
    {
        SCOPED_TRACE(shift);
        auto call = [shift](GfxDevice& d) {
            for (int i = 0; i < shift; ++i)
                d.BlendBarrier();
            d.Clear(1, ColorRGBAf(float(shift), 0, 0, 1), 1.0f, 0);
            d.SetWorldMatrix(TestMatrix(float(shift)));
            d.SetTextureName(TextureID(11), "wrap");
        };
        EXPECT_EQ(Repeated(DirectLog(call), 40), ClientLog(true, 40, call));
    }
}

TEST(GfxDeviceClientTests, CommandsReplayOnTheRenderThreadWhichTakesTheDevice)
{
    RecordingDevice device;
    SetRealGfxDeviceThreadOwnership(pthread_self());
    {
        GfxDeviceClient client(&device, true, kTestRing);
        client.StartWorkerThread();
        client.InvalidateState();
        client.FinishRenderingAndWait();
        EXPECT_FALSE(IsRealGfxDeviceThreadOwner());
        // Taken back: the render thread lets go before the main thread takes it.
        client.AcquireThreadOwnership();
        EXPECT_TRUE(IsRealGfxDeviceThreadOwner());
        EXPECT_FALSE(client.GetWorker()->OwnsDevice());
        client.ReleaseThreadOwnership();
        EXPECT_TRUE(client.GetWorker()->OwnsDevice());
        client.SetDeviceWord(5);
        client.FinishRenderingAndWait();
    }
    EXPECT_TRUE(IsRealGfxDeviceThreadOwner());
    const std::vector<std::string> log = device.Log();
    const std::vector<pthread_t> threads = device.Threads();
    const std::vector<std::string> expected = {"ReleaseThreadOwnership", "AcquireThreadOwnership", "InvalidateState",
        "FinishRenderingAndWait", "ReleaseThreadOwnership", "AcquireThreadOwnership", "ReleaseThreadOwnership",
        "AcquireThreadOwnership", "SetDeviceWord 5", "FinishRenderingAndWait", "ReleaseThreadOwnership",
        "AcquireThreadOwnership"};
    ASSERT_EQ(expected, log);
    const pthread_t self = pthread_self();
    // Main lets go, the worker takes it and replays, the worker lets go, main takes it, ...
    const std::vector<bool> onMain = {true, false, false, false, false, true, true, false, false, false, false, true};
    for (size_t i = 0; i < log.size(); ++i)
        EXPECT_EQ(onMain[i], pthread_equal(threads[i], self) != 0) << i << " " << log[i];
}

TEST(GfxDeviceClientTests, SynchronousCallsHandTheirResultsBack)
{
    RecordingDevice device;
    GfxDeviceClient client(&device, true, kTestRing);
    client.StartWorkerThread();

    for (int i = 0; i < 50; ++i)
        client.Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    client.FinishRenderingAndWait();
    EXPECT_TRUE(device.finished.load());
    EXPECT_EQ(50, device.clears.load());

    std::vector<uint8_t> pixels(4 * 3 * 2, 0);
    ImageReference image(4, 3, 8, 4, pixels.data());
    EXPECT_TRUE(client.ReadbackImage(image, 1, 2, 4, 3, 0, 0));
    EXPECT_EQ(0x40, pixels[0]);
    EXPECT_EQ(0x42, pixels[23]);
    EXPECT_FALSE(client.ReadbackImage(image, 1, 2, 0, 3, 0, 0));

    std::vector<uint8_t> shot(2 * 2 * 4, 0);
    EXPECT_TRUE(client.CaptureScreenshot(0, 0, 2, 2, shot.data()));
    EXPECT_EQ(std::vector<uint8_t>(16, 0x7A), shot);

    // The worker starts from a tile of one texel and the device's size comes back.
    int tile[2] = {0, 0};
    client.CreateSparseTexture(tile, TextureID(9), 128, 128, 4, 1);
    EXPECT_EQ(64, tile[0]);
    EXPECT_EQ(32, tile[1]);
    EXPECT_EQ("CreateSparseTexture 9 128,128,4,1,1,1,", device.Log().back());
}

TEST(GfxDeviceClientTests, CpuFencesWaitForTheCommandsBeforeThem)
{
    RecordingDevice device;
    GfxDeviceClient client(&device, true, kTestRing);
    client.StartWorkerThread();
    uint32_t fence = 0;
    for (int round = 1; round <= 20; ++round)
    {
        for (int i = 0; i < 30; ++i)
            client.Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        EXPECT_EQ(fence + 1, client.GetNextCPUFence());
        fence = client.InsertCPUFence();
        EXPECT_EQ(uint32_t(round), fence);
        client.WaitOnCPUFence(fence);
        EXPECT_EQ(30 * round, device.clears.load());
        EXPECT_LE(fence, client.GetWorker()->GetCompletedFence());
    }
}

TEST(GfxDeviceClientTests, BeginFrameWaitsForThePreviousPresent)
{
    RecordingDevice device;
    GfxDeviceClient client(&device, true, kTestRing);
    client.StartWorkerThread();
    for (int frame = 1; frame <= 10; ++frame)
    {
        client.BeginFrame();
        // At most one frame ahead: the previous frame's present has run.
        EXPECT_EQ(frame - 1, device.presents.load());
        client.Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        client.EndFrame();
        client.PresentFrame();
    }
    client.FinishRenderingAndWait();
    EXPECT_EQ(10, client.GetWorker()->GetPresentedFrame());
}

namespace
{
struct LoggedErrors
{
    LoggedErrors() { RegisterLogCallback(&Handler, this); }
    ~LoggedErrors() { UnregisterLogCallback(&Handler, this); }
    static void Handler(void* data, const LogEntryData& entry, LogType type, bool)
    {
        if (type == kLogTypeError)
        {
            LoggedErrors* self = static_cast<LoggedErrors*>(data);
            std::lock_guard<std::mutex> lock(self->mutex);
            self->messages.push_back(entry.message);
        }
    }
    std::mutex mutex;
    std::vector<std::string> messages;
};
}

TEST(GfxDeviceClientTests, CodesWithoutAnOperationAreReportedAndReplayGoesOn)
{
    LoggedErrors errors;
    RecordingDevice device;
    {
        GfxDeviceClient client(&device, true, kTestRing);
        client.StartWorkerThread();
        client.SetDeviceWord(1);
        // A named command the worker does not replay, a code with no command, one past the last.
        client.WriteCommand(kGfxCmd_EndGeometryJobFrame);
        client.WriteCommand(GfxCommand(10047));
        client.WriteCommand(GfxCommand(10250));
        client.SetDeviceWord(2);
        client.FinishRenderingAndWait();
    }
    std::vector<std::string> calls;
    for (const std::string& entry : device.Log())
        if (entry.rfind("SetDeviceWord", 0) == 0)
            calls.push_back(entry);
    EXPECT_EQ((std::vector<std::string> {"SetDeviceWord 1", "SetDeviceWord 2"}), calls);
    std::lock_guard<std::mutex> lock(errors.mutex);
    EXPECT_EQ((std::vector<std::string> {"Gfx command not handled: 10043 (Last command: 10002)",
                  "Gfx command not handled: 10047 (Last command: 10043)", "Gfx command not handled: 10250 (Last command: 10043)"}),
        errors.messages);
}

TEST(GfxDeviceClientTests, AnUnstartedWorkerReplaysTheRingOnTheCallingThread)
{
    RecordingDevice device;
    GfxDeviceClient client(&device, true, kTestRing);
    client.Clear(2, ColorRGBAf(1, 0, 0, 1), 0.5f, 1);
    client.SetTextureName(TextureID(20), "x");
    client.WriteCommand(kGfxCmd_StopStream);
    client.SubmitCommands();
    client.GetWorker()->Run(client.GetCommandQueue());
    EXPECT_EQ(DirectLog([](GfxDevice& d) {
        d.Clear(2, ColorRGBAf(1, 0, 0, 1), 0.5f, 1);
        d.SetTextureName(TextureID(20), "x");
    }),
        device.Log());
}

TEST(GfxDeviceClientTests, AWholeBufferStagesAndAnEmptyWriteSendsNothing)
{
    RecordingDevice device;
    {
        GfxDeviceClient client(&device, true, kTestRing);
        client.StartWorkerThread();
        GfxBufferDesc desc;
        desc.size = 40;
        GfxBuffer* buffer = client.CreateBuffer(desc, nullptr);
        uint8_t* whole = static_cast<uint8_t*>(client.BeginBufferWrite(buffer, 0, 0));
        ASSERT_NE(nullptr, whole);
        memset(whole, 0x33, 40);
        client.EndBufferWrite(buffer, 40);
        ASSERT_NE(nullptr, client.BeginBufferWrite(buffer, 8, 8));
        client.EndBufferWrite(buffer, 0);
        // Without data the update is sent but not published on its own.
        client.UpdateBuffer(buffer, nullptr, 0);
        client.DeleteBuffer(buffer);
        client.FinishRenderingAndWait();
    }
    std::vector<std::string> writes;
    for (const std::string& entry : device.Log())
        if (entry.find("BufferWrite") != std::string::npos || entry.rfind("UpdateBuffer", 0) == 0)
            writes.push_back(entry.substr(0, entry.find(' ')));
    EXPECT_EQ((std::vector<std::string> {"BeginBufferWrite", "EndBufferWrite", "UpdateBuffer"}), writes);
    bool sawWhole = false;
    for (const std::string& entry : device.Log())
        sawWhole = sawWhole || entry == "BeginBufferWrite buffer " + Bytes(std::vector<uint8_t>(40, 0).data(), 40) + " 0 40";
    EXPECT_TRUE(sawWhole);
}

TEST(GfxDeviceClientTests, AWriteOutsideTheRealBufferIsReportedOnTheRenderThreadAndWritesNothing)
{
    struct Case
    {
        size_t offset, size;
        bool legal;
    };
    const Case cases[] = {{0, 40, true}, {8, 32, true}, {39, 1, true}, {36, 8, false}, {41, 41, false}, {0, 41, false},
        {size_t(0xFFFFFFF0u), 32, false}};
    for (const Case& c : cases)
    {
        LoggedErrors errors;
        RecordingDevice device;
        {
            GfxDeviceClient client(&device, true, kTestRing);
            client.StartWorkerThread();
            GfxBufferDesc desc;
            desc.size = 40;
            GfxBuffer* buffer = client.CreateBuffer(desc, nullptr);
            uint8_t* block = static_cast<uint8_t*>(client.BeginBufferWrite(buffer, c.offset, c.size));
            ASSERT_NE(nullptr, block);
            memset(block, 0x5A, c.size);
            client.EndBufferWrite(buffer, c.size);
            client.SetDeviceWord(3);
            client.DeleteBuffer(buffer);
            client.FinishRenderingAndWait();
        }
        int writes = 0;
        bool replayGoesOn = false;
        for (const std::string& entry : device.Log())
        {
            writes += entry.rfind("BeginBufferWrite", 0) == 0 ? 1 : 0;
            replayGoesOn = replayGoesOn || entry == "SetDeviceWord 3";
        }
        EXPECT_EQ(c.legal ? 1 : 0, writes) << c.offset << "+" << c.size;
        EXPECT_TRUE(replayGoesOn);
        std::lock_guard<std::mutex> lock(errors.mutex);
        EXPECT_EQ(c.legal ? std::vector<std::string>() : std::vector<std::string> {"Illegal offset/size in BeginBufferWrite()"},
            errors.messages)
            << c.offset << "+" << c.size;
    }
}

TEST(GfxDeviceClientTests, APlatformSurfaceTheRenderThreadCannotCreateIsMarkedOnBothRecords)
{
    // The client answers before the render thread tries: the failure can only be left on the records.
    class RefusingDevice : public RecordingDevice
    {
    public:
        bool refuse = false;
        bool CreateColorRenderSurfacePlatform(RenderSurfaceBase*, int) override { return !refuse; }
        bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase*, int) override { return !refuse; }
    };
    struct Case
    {
        bool color, refuse;
    };
    const Case cases[] = {{true, false}, {true, true}, {false, false}, {false, true}};
    for (const Case& c : cases)
    {
        RefusingDevice device;
        device.refuse = c.refuse;
        GfxDeviceClient client(&device, true, kTestRing);
        client.StartWorkerThread();
        RenderSurfaceBase* surface = client.AllocRenderSurface(c.color);
        surface->flags = 0x100;
        if (c.color)
            EXPECT_TRUE(client.CreateColorRenderSurfacePlatform(surface, 3));
        else
            EXPECT_TRUE(client.CreateDepthRenderSurfacePlatform(surface, 3));
        client.FinishRenderingAndWait();
        const RenderSurfaceBase* real = static_cast<ClientRenderSurface*>(surface)->realSurface;
        ASSERT_NE(nullptr, real);
        const uint32_t expected = c.refuse ? 0x140u : 0x100u;
        EXPECT_EQ(expected, surface->flags) << c.color << c.refuse;
        EXPECT_EQ(expected, real->flags) << c.color << c.refuse;
        client.DeallocRenderSurface(surface);
        client.FinishRenderingAndWait();
    }
}

TEST(GfxDeviceClientTests, AComputeProgramHandleReachesTheRealProgramInBothModes)
{
    // Records every compute call with the program it was given.
    class ComputeDevice : public RecordingDevice
    {
    public:
        ComputeProgram* CreateComputeProgram(const uint8_t* code, int size) override
        {
            Record("Create " + std::string(reinterpret_cast<const char*>(code), size_t(size)));
            return reinterpret_cast<ComputeProgram*>(&programs[size % 2]);
        }
        void DestroyComputeProgram(ComputeProgram*& program) override
        {
            Record("Destroy " + Name(program));
            program = nullptr;
        }
        void ResolveComputeProgramResources(ComputeProgram* program, ComputeKernelResources& resources, void* first,
            void* second, bool flag) override
        {
            Record("Resolve " + Name(program) + " " + std::to_string(flag) + " " +
                   std::to_string(static_cast<const void*>(&resources) == second));
            *static_cast<int*>(first) = 77;
        }
        void PrepareComputeDispatch(ComputeProgram* program) override { Record("Prepare " + Name(program)); }
        void DispatchComputeProgram(ComputeProgram* program, int x, int y, int z) override
        {
            Record("Dispatch " + Name(program) + " " + Words({x, y, z}));
        }
        void DispatchComputeProgramIndirect(ComputeProgram* program, ComputeBufferID buffer, uint32_t offset) override
        {
            Record("Indirect " + Name(program) + " " + Words({int(buffer.m_ID), int(offset)}));
        }
        std::string Name(ComputeProgram* program) const
        {
            return program == reinterpret_cast<const ComputeProgram*>(&programs[0])   ? "even"
                   : program == reinterpret_cast<const ComputeProgram*>(&programs[1]) ? "odd"
                                                                                      : "other";
        }
        int programs[2] = {};
    };
    for (const bool threaded : {false, true})
    {
        ComputeDevice device;
        {
            GfxDeviceClient client(&device, threaded, kTestRing);
            if (threaded)
                client.StartWorkerThread();
            const uint8_t code[] = {'k', 'e', 'r', 'n', 'e', 'l', '!'};
            ComputeProgram* program = client.CreateComputeProgram(code, int(sizeof(code)));
            ASSERT_NE(nullptr, program);
            // The caller reads what the resolve filled in as soon as the call returns.
            int resolved = 0;
            alignas(8) uint8_t resources[8] = {};
            client.ResolveComputeProgramResources(program, *reinterpret_cast<ComputeKernelResources*>(resources), &resolved,
                resources, true);
            EXPECT_EQ(77, resolved) << threaded;
            client.PrepareComputeDispatch(program);
            client.DispatchComputeProgram(program, 8, 4, 1);
            client.DispatchComputeProgramIndirect(program, ComputeBufferID(12), 16);
            ComputeProgram* none = nullptr;
            client.DispatchComputeProgram(none, 1, 1, 1);
            client.DestroyComputeProgram(none);
            client.DestroyComputeProgram(program);
            EXPECT_EQ(nullptr, program);
            client.FinishRenderingAndWait();
        }
        std::vector<std::string> compute;
        for (const std::string& entry : device.Log())
            if (entry.rfind("Create", 0) == 0 || entry.rfind("Destroy", 0) == 0 || entry.rfind("Prepare", 0) == 0 || entry.rfind("Resolve", 0) == 0 ||
                entry.rfind("Dispatch", 0) == 0 || entry.rfind("Indirect", 0) == 0)
                compute.push_back(entry);
        const std::vector<std::string> expected = {"Create kernel!", "Resolve odd 1 1", "Prepare odd", "Dispatch odd " + Words({8, 4, 1}),
            "Indirect odd " + Words({12, 16}), "Destroy odd"};
        EXPECT_EQ(expected, compute) << threaded;
    }
}

TEST(GfxDeviceClientTests, BufferWrappersLeftAtShutdownAreFreedWithTheClient)
{
    // The leak checker of the sanitizer build fails the run if a wrapper outlives its client.
    RecordingDevice device;
    GfxBuffer* real = nullptr;
    {
        GfxDeviceClient client(&device, true, kTestRing);
        client.StartWorkerThread();
        GfxBufferDesc desc;
        desc.size = 16;
        GfxBuffer* buffer = client.CreateBuffer(desc, nullptr);
        client.BeginBufferWrite(buffer, 0, 0);
        client.FinishRenderingAndWait();
        real = RealBuffer(buffer);
        EXPECT_FALSE(client.GetBufferList().empty());
    }
    ASSERT_NE(nullptr, real);
    device.DeleteBuffer(real);
}

TEST(GfxDeviceClientTests, DisplayListsReplayWhatTheyRecordedEachTimeTheyAreCalled)
{
    // Enough matrices that the list's stream grows several times.
    auto recorded = [](GfxDevice& d) {
        d.Clear(1, ColorRGBAf(0.5f, 0, 0, 1), 1.0f, 0);
        d.SetViewport(RectInt {0, 0, 8, 8});
        for (int i = 0; i < 100; ++i)
            d.SetWorldMatrix(TestMatrix(float(i)));
        const GfxTextureParam texture;
        d.SetTextures(0, 1, &texture);
    };
    const std::vector<std::string> once = DirectLog(recorded);
    for (bool threaded : {true, false})
    {
        SCOPED_TRACE(threaded);
        RecordingDevice device;
        {
            GfxDeviceClient client(&device, threaded, kTestRing);
            client.StartWorkerThread();
            ASSERT_TRUE(client.BeginRecording());
            recorded(client);
            GfxDisplayList* list = nullptr;
            ASSERT_TRUE(client.EndRecording(&list));
            ASSERT_NE(nullptr, list);
            list->Call();
            client.SetDeviceWord(3);
            list->Call();
            list->Release();
            client.FinishRenderingAndWait();
        }
        std::vector<std::string> expected = Repeated(once, 2);
        expected.push_back("SetDeviceWord 3");
        expected.insert(expected.end(), once.begin(), once.end());
        std::vector<std::string> calls;
        for (const std::string& entry : device.Log())
            if (entry != "ReleaseThreadOwnership" && entry != "AcquireThreadOwnership" && entry != "FinishRenderingAndWait")
                calls.push_back(entry);
        EXPECT_EQ(expected, calls);
    }
}

TEST(GfxDeviceClientTests, ARecordingThatUploadsTakesEffectOnceAndGivesNoList)
{
    for (bool threaded : {true, false})
    {
        SCOPED_TRACE(threaded);
        RecordingDevice device;
        {
            GfxDeviceClient client(&device, threaded, kTestRing);
            client.StartWorkerThread();
            client.BeginRecording();
            const std::vector<uint8_t> data = Pattern(64, 1);
            client.UploadTexture2D(TextureID(30), 2, data.data(), 64, 4, 4, 4, 1, 0, 0);
            client.SetDeviceWord(8);
            GfxDisplayList* list = reinterpret_cast<GfxDisplayList*>(&device);
            EXPECT_FALSE(client.EndRecording(&list));
            EXPECT_EQ(nullptr, list);
            // Recording ends: calls go where they went before.
            client.SetDeviceWord(9);
            client.FinishRenderingAndWait();
            EXPECT_EQ(threaded, client.IsRecording());
        }
        std::vector<std::string> calls;
        for (const std::string& entry : device.Log())
            if (entry.rfind("UploadTexture2D", 0) == 0 || entry.rfind("SetDeviceWord", 0) == 0)
                calls.push_back(entry.substr(0, entry.find(' ')) + (entry.back() == '8' ? " 8" : entry.back() == '9' ? " 9"
                                                                                                                     : ""));
        EXPECT_EQ((std::vector<std::string> {"UploadTexture2D", "SetDeviceWord 8", "SetDeviceWord 9"}), calls);
    }
}

TEST(GfxDeviceClientTests, ALostDeviceRecoversOnTheCallingThreadWhileTheRenderThreadHoldsNothing)
{
    RecordingDevice device;
    GfxDeviceClient client(&device, true, kTestRing);
    client.StartWorkerThread();
    const pthread_t self = pthread_self();
    // Calls from `from` on, each with whether it ran on this thread.
    auto callsFrom = [&](size_t from) {
        const std::vector<std::string> log = device.Log();
        const std::vector<pthread_t> threads = device.Threads();
        std::vector<std::string> out;
        for (size_t i = from; i < log.size(); ++i)
            out.push_back((pthread_equal(threads[i], self) != 0 ? "main " : "render ") + log[i]);
        return out;
    };
    EXPECT_TRUE(client.HandleInvalidState()) << "a valid device needs nothing";
    client.FinishRenderingAndWait();
    size_t mark = device.Log().size();

    client.BeginFrame();
    device.valid.store(false);
    EXPECT_FALSE(client.IsValidState()) << "the real device answers at once";
    EXPECT_TRUE(client.HandleInvalidState());
    EXPECT_TRUE(client.IsInsideFrame()) << "a frame was open: a new one begins";
    client.FinishRenderingAndWait();
    EXPECT_EQ((std::vector<std::string> {"render BeginFrame", "render EndFrame", "render ReleaseThreadOwnership",
                  "main AcquireThreadOwnership", "main HandleInvalidState", "main ReleaseThreadOwnership",
                  "render AcquireThreadOwnership", "render BeginFrame", "render FinishRenderingAndWait"}),
        callsFrom(mark));
    EXPECT_TRUE(client.GetWorker()->OwnsDevice());

    // A device that cannot be used: the frame is over and the caller skips it; the render
    // thread goes on replaying.
    mark = device.Log().size();
    device.usable.store(false);
    EXPECT_FALSE(client.HandleInvalidState());
    EXPECT_FALSE(client.IsInsideFrame());
    client.SetDeviceWord(4);
    client.FinishRenderingAndWait();
    EXPECT_EQ((std::vector<std::string> {"render EndFrame", "render ReleaseThreadOwnership", "main AcquireThreadOwnership",
                  "main HandleInvalidState", "main ReleaseThreadOwnership", "render AcquireThreadOwnership",
                  "render SetDeviceWord 4", "render FinishRenderingAndWait"}),
        callsFrom(mark));
}

TEST(GfxDeviceClientTests, WhileThisThreadHoldsTheDeviceCallsReachItDirectlyAndNestedPairsHandOverOnce)
{
    RecordingDevice device;
    GfxDeviceClient client(&device, true, kTestRing);
    client.StartWorkerThread();
    client.FinishRenderingAndWait();
    const size_t mark = device.Log().size();
    client.AcquireThreadOwnership();
    client.AcquireThreadOwnership();
    EXPECT_TRUE(client.IsDeviceOwnedHere());
    EXPECT_FALSE(client.IsRecording());
    client.SetDeviceWord(6);
    client.ReleaseThreadOwnership();
    EXPECT_TRUE(client.IsDeviceOwnedHere()) << "the inner release keeps the device here";
    client.SetDeviceWord(7);
    client.ReleaseThreadOwnership();
    EXPECT_FALSE(client.IsDeviceOwnedHere());
    EXPECT_TRUE(client.IsRecording());
    client.ReleaseThreadOwnership();
    EXPECT_TRUE(client.GetWorker()->OwnsDevice()) << "a release without an acquire does nothing";
    client.SetDeviceWord(8);
    client.FinishRenderingAndWait();
    const std::vector<std::string> log = device.Log();
    const std::vector<pthread_t> threads = device.Threads();
    const std::vector<std::string> expected = {"ReleaseThreadOwnership", "AcquireThreadOwnership", "SetDeviceWord 6",
        "SetDeviceWord 7", "ReleaseThreadOwnership", "AcquireThreadOwnership", "SetDeviceWord 8", "FinishRenderingAndWait"};
    ASSERT_EQ(expected, std::vector<std::string>(log.begin() + long(mark), log.end()));
    const std::vector<bool> onMain = {false, true, true, true, true, false, false, false};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(onMain[i], pthread_equal(threads[mark + i], pthread_self()) != 0) << expected[i];
}

TEST(GfxDeviceClientTests, FrameStatisticsReachTheRealDeviceAndSynchronisingReadsTheLastFinishedFrame)
{
    // Draws counted by the real device only: the client learns them by synchronising.
    class CountingDevice : public RecordingDevice
    {
    public:
        void ResetFrameStats() override { Record("ResetFrameStats"); }
        void BeginFrameStats() override { Record("BeginFrameStats"); }
        void EndFrameStats() override
        {
            Record("EndFrameStats");
            GetFrameStats().counters[FrameStats::kDrawCalls] += 7;
        }
        void SaveDrawStats() override { Record("SaveDrawStats"); }
        void RestoreDrawStats() override { Record("RestoreDrawStats"); }
        void SynchronizeStats() override { Record("SynchronizeStats"); }
    };
    for (const bool threaded : {false, true})
    {
        CountingDevice device;
        GfxDeviceClient client(&device, threaded, kTestRing);
        client.StartWorkerThread();
        client.FinishRenderingAndWait();
        const size_t mark = device.Log().size();
        client.ResetFrameStats();
        client.BeginFrameStats();
        EXPECT_TRUE(client.GetFrameStats().timerRunning) << threaded;
        client.EndFrameStats();
        EXPECT_FALSE(client.GetFrameStats().timerRunning) << threaded;
        client.SaveDrawStats();
        client.RestoreDrawStats();
        client.SynchronizeStats();
        // With the render thread the first answer is the snapshot taken before this frame.
        const uint64_t first = client.GetFrameStats().counters[FrameStats::kDrawCalls];
        client.FinishRenderingAndWait();
        client.SynchronizeStats();
        EXPECT_EQ(threaded ? 0u : 7u, first) << threaded;
        EXPECT_EQ(7u, client.GetFrameStats().counters[FrameStats::kDrawCalls]) << threaded;
        client.FinishRenderingAndWait();
        const std::vector<std::string> log = device.Log();
        std::vector<std::string> expected = {"ResetFrameStats", "BeginFrameStats", "EndFrameStats", "SaveDrawStats",
            "RestoreDrawStats"};
        if (threaded)
            expected.insert(expected.end(), {"SynchronizeStats", "SynchronizeStats"});
        expected.push_back("FinishRenderingAndWait");
        std::vector<std::string> got(log.begin() + long(mark), log.end());
        got.erase(std::remove(got.begin(), got.end(), "FinishRenderingAndWait"), got.end());
        got.push_back("FinishRenderingAndWait");
        EXPECT_EQ(expected, got) << threaded;
    }
}

TEST(GfxDeviceClientTests, BoundSurfacesAreMarkedForTheFrameStatistics)
{
    for (const bool threaded : {false, true})
    {
        RecordingDevice device;
        GfxDeviceClient client(&device, threaded, kTestRing);
        client.StartWorkerThread();
        RenderSurfaceBase* a = client.AllocRenderSurface(true);
        RenderSurfaceBase* b = client.AllocRenderSurface(true);
        RenderSurfaceBase* d = client.AllocRenderSurface(false);
        RenderSurfaceBase* back = client.GetBackBufferColorSurface();
        auto bind = [&](std::initializer_list<RenderSurfaceBase*> colors, RenderSurfaceBase* depth) {
            RenderTargetSetup setup;
            for (RenderSurfaceBase* color : colors)
                setup.color[setup.colorCount++] = color;
            setup.depth = depth;
            client.SetRenderTargets(setup);
        };
        auto marks = [&]() {
            std::string out;
            for (RenderSurfaceBase* surface : {a, b, d, back})
                out += std::to_string(static_cast<ClientRenderSurface*>(surface)->statisticsMark);
            return out;
        };
        struct Step
        {
            const char* what;
            std::function<void()> run;
            const char* marks;
        };
        const ColorRGBAf black(0, 0, 0, 1);
        const Step steps[] = {
            {"bind a, b, d", [&] { bind({a, b}, d); }, "0000"},
            {"clear without statistics", [&] { client.Clear(7, black, 1.0f, 0); }, "0000"},
            {"draw without statistics", [&] { client.BeforeDrawCall(); }, "0000"},
            {"statistics begin", [&] { client.BeginFrameStats(); }, "0000"},
            {"clear colour", [&] { client.Clear(1, black, 1.0f, 0); }, "1100"},
            {"clear stencil", [&] { client.Clear(4, black, 1.0f, 0); }, "1110"},
            {"draw", [&] { client.BeforeDrawCall(); }, "2220"},
            {"rebind a only", [&] { bind({a}, nullptr); }, "2330"},
            {"ignore the current target", [&] { client.IgnoreNextUnresolveOnCurrentRenderTarget(); }, "0330"},
            {"ignore b", [&] { client.IgnoreNextUnresolveOnRenderSurface(RenderSurfaceHandle(b)); }, "0030"},
            {"ignore nothing", [&] { client.IgnoreNextUnresolveOnRenderSurface(RenderSurfaceHandle()); }, "0030"},
            {"immediate end draws", [&] { client.ImmediateEnd(); }, "2030"},
            {"rebind a and depth d", [&] { bind({a}, d); }, "2030"},
            {"bind the back buffer", [&] { bind({back}, nullptr); }, "3030"},
            {"draw to the back buffer", [&] { client.BeforeDrawCall(); }, "3032"},
            {"present", [&] { client.PresentFrame(); }, "3030"},
            {"draw again", [&] { client.BeforeDrawCall(); }, "3032"},
            {"statistics begin again", [&] { client.BeginFrameStats(); }, "3030"},
        };
        for (const Step& step : steps)
        {
            step.run();
            EXPECT_EQ(step.marks, marks()) << step.what << (threaded ? " threaded" : " direct");
        }
        bind({back}, nullptr);
        for (RenderSurfaceBase* surface : {a, b, d})
            client.DeallocRenderSurface(surface);
        client.FinishRenderingAndWait();
    }
}

TEST(GfxDeviceClientTests, TheBackBufferRecordsFollowTheRealDevicesContextDisplayAndNewSurfaces)
{
    // Each context or display has its own back buffer on the real device.
    class SwitchingDevice : public RecordingDevice
    {
    public:
        RenderSurfaceBase colors[3], depths[3];
        SwitchingDevice()
        {
            for (int i = 0; i < 3; ++i)
            {
                colors[i].width = depths[i].width = 100 + i;
                colors[i].backBuffer = depths[i].backBuffer = true;
                depths[i].color = false;
            }
            Use(0);
        }
        void Use(int index)
        {
            m_BackBufferColor = &colors[index];
            m_BackBufferDepth = &depths[index];
        }
        void SetActiveContext(void* context) override
        {
            Record("SetActiveContext");
            Use(int(reinterpret_cast<intptr_t>(context)));
        }
        void SetActiveDisplay(int display) override
        {
            Record("SetActiveDisplay " + std::to_string(display));
            Use(display);
        }
        void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth) override
        {
            Record(std::string("SetBackBufferColorDepthSurface ") + (color == given[0] ? "real" : "other") + " " +
                   (depth == given[1] ? "real" : "other"));
        }
        void CopyRenderSurfaceDesc(RenderSurfaceBase* dst, const RenderSurfaceBase* src) override
        {
            Record(std::string("CopyRenderSurfaceDesc ") + (dst == given[0] ? "real" : "other") + " " +
                   (src == given[1] ? "real" : "other"));
        }
        RenderSurfaceBase* given[2] = {};
        ~SwitchingDevice() override { m_BackBufferColor = m_BackBufferDepth = nullptr; }
    };
    for (const bool threaded : {false, true})
    {
        SwitchingDevice device;
        GfxDeviceClient client(&device, threaded, kTestRing);
        client.StartWorkerThread();
        const char* mode = threaded ? " threaded" : " direct";
        RenderSurfaceBase* backColor = client.GetBackBufferColorSurface();
        RenderSurfaceBase* backDepth = client.GetBackBufferDepthSurface();
        client.SetActiveContext(reinterpret_cast<void*>(intptr_t(1)));
        // Synchronous: the records follow before the call returns.
        EXPECT_EQ(&device.colors[1], RealSurface(backColor)) << mode;
        EXPECT_EQ(&device.depths[1], RealSurface(backDepth)) << mode;
        client.SetActiveDisplay(2);
        client.FinishRenderingAndWait();
        EXPECT_EQ(&device.colors[2], RealSurface(backColor)) << mode;
        EXPECT_EQ(&device.depths[2], RealSurface(backDepth)) << mode;

        RenderSurfaceBase* color = client.AllocRenderSurface(true);
        RenderSurfaceBase* depth = client.AllocRenderSurface(false);
        color->width = depth->width = 640;
        color->height = depth->height = 360;
        static_cast<ClientRenderSurface*>(color)->statisticsMark = 2;
        client.FinishRenderingAndWait();
        device.given[0] = RealSurface(color);
        device.given[1] = RealSurface(depth);
        client.SetBackBufferColorDepthSurface(color, depth);
        EXPECT_EQ(640, backColor->width) << mode;
        EXPECT_EQ(360, backDepth->height) << mode;
        EXPECT_TRUE(backColor->backBuffer && backDepth->backBuffer) << mode;
        EXPECT_TRUE(backColor->color) << mode;
        EXPECT_FALSE(backDepth->color) << mode;
        EXPECT_EQ(2, static_cast<ClientRenderSurface*>(backColor)->statisticsMark) << mode;
        EXPECT_EQ(&device.colors[2], RealSurface(backColor)) << "the real back buffer stays" << mode;

        // A description copy moves the client's fields and asks the real device for its own.
        RenderSurfaceBase* copy = client.AllocRenderSurface(true);
        client.FinishRenderingAndWait();
        RenderSurfaceBase* const realCopy = RealSurface(copy);
        device.given[0] = realCopy;
        device.given[1] = RealSurface(color);
        client.CopyRenderSurfaceDesc(copy, color);
        EXPECT_EQ(640, copy->width) << mode;
        EXPECT_EQ(2, static_cast<ClientRenderSurface*>(copy)->statisticsMark) << mode;
        EXPECT_EQ(realCopy, RealSurface(copy)) << "the real surface is not copied" << mode;
        client.FinishRenderingAndWait();

        std::vector<std::string> log = device.Log();
        log.erase(std::remove(log.begin(), log.end(), "FinishRenderingAndWait"), log.end());
        const std::vector<std::string> expected = {"SetActiveContext", "SetActiveDisplay 2",
            "SetBackBufferColorDepthSurface real real", "CopyRenderSurfaceDesc real real"};
        std::vector<std::string> surfaceCalls;
        for (const std::string& entry : log)
            if (entry.rfind("SetActive", 0) == 0 || entry.rfind("SetBackBuffer", 0) == 0 || entry.rfind("CopyRender", 0) == 0)
                surfaceCalls.push_back(entry);
        EXPECT_EQ(expected, surfaceCalls) << mode;
        for (RenderSurfaceBase* surface : {color, depth, copy})
            client.DeallocRenderSurface(surface);
        client.FinishRenderingAndWait();
    }
}

TEST(GfxDeviceClientTests, ARecordOfASurfaceMadeOutsideTheDeviceCarriesItsDescriptionAndTargetSize)
{
    RecordingDevice device;
    GfxDeviceClient client(&device, false, kTestRing);
    RenderSurfaceBase outside;
    outside.width = 101;
    outside.height = 40;
    outside.flags = kRenderSurfaceDynamicScale;
    RenderSurfaceBase* record = client.CreateRenderSurfaceRecord();
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(nullptr, RealSurface(record));
    client.InitRenderSurfaceRecord(&record, &outside, 9);
    EXPECT_EQ(&outside, RealSurface(record));
    EXPECT_EQ(9, static_cast<ClientRenderSurface*>(record)->value);
    EXPECT_EQ(101, record->width);
    EXPECT_EQ(40, client.GetNativeRenderSurfacePointer(record)->height);

    struct Case
    {
        int recordWidth, realWidth;
        uint32_t flags;
        float scale;
        int expected;
    };
    const Case cases[] = {
        {101, 0, kRenderSurfaceDynamicScale, 0.5f, 51},
        {101, 0, 0, 0.5f, 101},
        {0, 80, 0, 1.0f, 80},
        {0, 81, kRenderSurfaceDynamicScale, 0.5f, 41},
        {0, 0, 0, 1.0f, 0},
    };
    for (const Case& c : cases)
    {
        record->width = c.recordWidth;
        record->height = c.recordWidth;
        record->flags = c.flags;
        outside.width = outside.height = c.realWidth;
        GetDynamicScaleManager().SetScaleFactors(c.scale, c.scale);
        RenderTargetSetup setup;
        setup.color[0] = record;
        setup.colorCount = 1;
        client.SetRenderTargets(setup);
        EXPECT_EQ(c.expected, client.GetCurrentTargetWidth()) << c.recordWidth << " " << c.realWidth;
        EXPECT_EQ(c.expected, client.GetCurrentTargetHeight()) << c.recordWidth << " " << c.realWidth;
    }
    GetDynamicScaleManager().SetScaleFactors(1.0f, 1.0f);
    RenderTargetSetup none;
    none.color[0] = client.GetBackBufferColorSurface();
    none.colorCount = 1;
    client.SetRenderTargets(none);
    EXPECT_EQ(0, client.DestroyRenderSurfaceRecord(&record));
    EXPECT_EQ(nullptr, record);
}

TEST(GfxDeviceClientTests, ANativePassTravelsWholeAndItsSubPassAnswersTheTargetQueries)
{
    class PassDevice : public RecordingDevice
    {
    public:
        std::vector<RenderSurfaceBase*> known;
        std::string Name(const RenderSurfaceBase* surface) const
        {
            for (size_t i = 0; i < known.size(); ++i)
                if (known[i] == surface)
                    return std::to_string(i);
            return "?";
        }
        void BeginRenderPassImpl(const RenderPassSetup& setup) override
        {
            std::string entry = "Begin";
            for (const RenderPassSubPass& subPass : setup.subPasses)
            {
                entry += " [";
                for (int index : subPass.inputs)
                    entry += "i" + std::to_string(index);
                for (int index : subPass.colorAttachments)
                    entry += "c" + std::to_string(index);
                entry += subPass.readOnlyDepth ? "r]" : "]";
            }
            for (const RenderPassAttachment& attachment : setup.attachments)
                entry += " " + Name(attachment.surface) + ":" + std::to_string(attachment.loadAction) +
                         Floats(attachment.clearValue.color, 1);
            Record(entry + " depth " + std::to_string(setup.depthAttachment));
        }
        void NextSubPassImpl() override { Record("Next " + std::to_string(GetCurrentSubPass())); }
        void EndRenderPassImpl() override { Record("End"); }
    };
    const bool wasNative = GetGraphicsCaps().hasNativeRenderPasses;
    GetGraphicsCaps().hasNativeRenderPasses = true;
    for (const bool threaded : {false, true})
    {
        PassDevice device;
        GfxDeviceClient client(&device, threaded, kTestRing);
        client.StartWorkerThread();
        const char* mode = threaded ? " threaded" : " direct";
        RenderSurfaceBase* a = client.AllocRenderSurface(true);
        RenderSurfaceBase* b = client.AllocRenderSurface(true);
        RenderSurfaceBase* d = client.AllocRenderSurface(false);
        client.FinishRenderingAndWait();
        device.known = {RealSurface(a), RealSurface(b), RealSurface(d)};
        RenderPassSetup pass;
        pass.subPasses.resize(2);
        pass.subPasses[0].colorAttachments = {0, 1};
        pass.subPasses[1].inputs = {0};
        pass.subPasses[1].colorAttachments = {1};
        pass.subPasses[1].readOnlyDepth = true;
        for (RenderSurfaceBase* surface : {a, b, d})
        {
            RenderPassAttachment attachment;
            attachment.surface = surface;
            attachment.loadAction = int(pass.attachments.size());
            attachment.clearValue.color[0] = 0.25f * float(pass.attachments.size());
            pass.attachments.push_back(attachment);
        }
        pass.depthAttachment = 2;
        client.BeginRenderPass(pass);
        EXPECT_EQ(2, client.GetActiveRenderTargetCount()) << mode;
        EXPECT_EQ(a, client.GetActiveRenderColorSurface(0)) << mode;
        EXPECT_EQ(b, client.GetActiveRenderColorSurface(1)) << mode;
        EXPECT_EQ(nullptr, client.GetActiveRenderColorSurface(2)) << mode;
        EXPECT_EQ(d, client.GetActiveRenderDepthSurface()) << mode;
        client.NextSubPass();
        EXPECT_EQ(1, client.GetActiveRenderTargetCount()) << mode;
        EXPECT_EQ(b, client.GetActiveRenderColorSurface(0)) << mode;
        EXPECT_EQ(nullptr, client.GetActiveRenderColorSurface(1)) << "an index at the sub-pass's count" << mode;
        client.EndRenderPass();
        EXPECT_NE(a, client.GetActiveRenderColorSurface(0)) << "the mirror answers again" << mode;
        client.FinishRenderingAndWait();
        std::vector<std::string> passCalls;
        for (const std::string& entry : device.Log())
            if (entry.rfind("Begin ", 0) == 0 || entry.rfind("Next", 0) == 0 || entry == "End")
                passCalls.push_back(entry);
        const std::vector<std::string> expected = {
            "Begin [c0c1] [i0c1r] 0:00.000000, 1:10.250000, 2:20.500000, depth 2", "Next 1", "End"};
        EXPECT_EQ(expected, passCalls) << mode;
        for (RenderSurfaceBase* surface : {a, b, d})
            client.DeallocRenderSurface(surface);
        client.FinishRenderingAndWait();
    }
    GetGraphicsCaps().hasNativeRenderPasses = wasNative;
}

TEST(GfxDeviceClientTests, RedundantCallsAndAnEndWithoutABeginWriteNothing)
{
    for (const bool threaded : {false, true})
    {
        RecordingDevice device;
        GfxDeviceClient client(&device, threaded, kTestRing);
        client.StartWorkerThread();
        client.FinishRenderingAndWait();
        const size_t mark = device.Log().size();
        client.EndFrame();
        client.SetInvertProjectionMatrix(true);
        client.SetInvertProjectionMatrix(true);
        client.SetSinglePassStereoEyeMask(1);
        client.SetSinglePassStereoEyeMask(1);
        client.SetSinglePassStereo(2);
        client.SetSinglePassStereo(2);
        client.BeginFrame();
        client.EndFrame();
        client.EndFrame();
        client.FinishRenderingAndWait();
        const std::vector<std::string> log = device.Log();
        const std::vector<std::string> expected = {"SetInvertProjectionMatrix 1", "SetSinglePassStereoEyeMask 1",
            "SetSinglePassStereo 2", "BeginFrame", "EndFrame", "FinishRenderingAndWait"};
        std::vector<std::string> got(log.begin() + long(mark), log.end());
        EXPECT_EQ(expected, got) << (threaded ? "threaded" : "direct");
    }
}

TEST(GfxDeviceClientTests, WaitingOnAFenceNeverInsertedIsReportedAndDoesNotBlock)
{
    RecordingDevice device;
    GfxDeviceClient client(&device, true, kTestRing);
    client.StartWorkerThread();
    const uint32_t fence = client.InsertCPUFence();
    LoggedErrors errors;
    client.WaitOnCPUFence(fence + 1);
    client.WaitOnCPUFence(fence + 1000);
    client.WaitOnCPUFence(fence);
    client.WaitOnCPUFence(0);
    EXPECT_LE(fence, client.GetWorker()->GetCompletedFence());
    std::lock_guard<std::mutex> lock(errors.mutex);
    EXPECT_EQ(std::vector<std::string>(2, "CPU fence is invalid or very old!"), errors.messages);
}

TEST(GfxDeviceClientTests, PresentsWithoutAFrameBetweenThemSignalOnceSoEachBeginFrameWaitsForItsPresent)
{
    RecordingDevice device;
    GfxDeviceClient client(&device, true, kTestRing);
    client.StartWorkerThread();
    client.PresentFrame();
    client.PresentFrame();
    client.FinishRenderingAndWait();
    EXPECT_EQ(1, client.GetWorker()->GetPresentSignalCount());
    for (int frame = 1; frame <= 3; ++frame)
    {
        client.BeginFrame();
        client.EndFrame();
        client.PresentFrame();
        client.PresentFrameWithValue(frame);
    }
    client.BeginFrame();
    client.FinishRenderingAndWait();
    // One signal per wait: nothing is left over for a later frame to run ahead on.
    EXPECT_EQ(4, client.GetWorker()->GetPresentSignalCount());
    EXPECT_EQ(8, device.presents.load());
}
}
