/*
 * Lets a test compare what a device receives from direct calls with what reaches it through the
 * client, as lists of strings. A case is a function taking a GfxDevice: DirectLog runs it on a
 * RecordingDevice, ClientLog runs it a given number of times through a client set in front of one,
 * and Repeated stretches the direct log to match. Buffers are logged by size and hash of their
 * contents instead of by address, so two runs with different allocations still give equal text.
 * ClientLog must drain the client before it reads the log.
 */
#pragma once

// The threaded device tests' shared fixtures: a device that logs every call it receives with its
// arguments and data, the small ring, and the logs of calls made directly or through a client.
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

namespace gfx_client_tests
{
// Shortens a block of data to its size and its 32-bit FNV-1a hash, so entries stay small but a
// changed byte still shows. A single zero byte gives "1:84696351". Size 0 gives "empty" whether or
// not the pointer is null, so those two cases compare equal; a null pointer with any other size
// gives "null".
inline std::string Bytes(const uint8_t* data, int size)
{
    if (data == nullptr)
        return size == 0 ? "empty" : "null";
    if (size == 0)
        return "empty";
    uint32_t hash = 2166136261u;
    // The multiplication is meant to wrap, which is well defined because the hash is unsigned.
    for (int i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 16777619u;
    return std::to_string(size) + ":" + std::to_string(hash);
}

// Each number is followed by a comma, the last one too, so 3 and 4 give "3,4,". That lets callers
// join two lists, or a list and a number, with nothing in between.
inline std::string Words(std::initializer_list<int> words)
{
    std::string out;
    for (int word : words)
        out += std::to_string(word) + ",";
    return out;
}

// std::to_string prints six decimals, so 0.5 becomes "0.500000," and a difference below that, such
// as 0.0000001 against 0, does not show in the log.
inline std::string Floats(const float* values, int count)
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

    // May be called on the client's worker thread while the test's thread reads the log, hence the
    // lock. Both vectors grow under one lock, so entry i of m_Threads is the thread that made
    // entry i of m_Log.
    void Record(const std::string& entry)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Log.push_back(entry);
        m_Threads.push_back(pthread_self());
    }
    // Returns a copy, so the caller can walk it without the lock while more calls arrive. Log and
    // Threads lock separately, so the two copies match in length only if no call comes in between.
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
        // The four colour parts are read as an array starting at r, so they must lie next to each
        // other in ColorRGBAf.
        Record("Clear " + std::to_string(flags) + " " + Floats(&c.r, 4) + std::to_string(depth) + " " +
               std::to_string(stencil));
        // The counter goes up after the entry is written, so a thread that sees the new count will
        // also find the entry in the log.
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
        // Bit 0 of the flags is masked out, here and in the other whole-texture uploads: flags 5
        // and 4 are both logged as 4, so a call that differs only in that bit compares equal.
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
        // The incoming tile size has to be logged before it is overwritten below. The fixed answer
        // of 64 and 32 lets a test see that results written by the device come back to its caller.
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
        // The size given is that of one face, and six faces are hashed, so the data must hold all
        // of them in a row.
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
        // With a face size of 16 and a count of 2 this hashes 16 * 6 * 2 = 192 bytes, all of which
        // must be readable.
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
    // The name is appended as a C string, so it must not be null; the same holds for
    // SetTextureName and SetBufferName.
    void SetObjectName(int object, const char* name) override { Record("SetObjectName " + std::to_string(object) + " " + name); }
    void DestroySubProgram(void* subProgram) override
    {
        // The pointer's numeric value is logged and never followed, so a test can pass a made-up
        // one. Two runs compare equal only if both pass the same value.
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
        // Fills the whole image and not just the requested rectangle. Row 0 gets bytes of 0x40 and
        // row 2 bytes of 0x42, so rows that are swapped or lost on the way back can be told apart.
        for (int row = 0; row < image.m_Height; ++row)
            memset(image.GetRow(row), 0x40 + row, size_t(image.m_RowBytes));
        // A test gets the failure answer by asking for a width of 0.
        return width > 0;
    }
    bool CaptureScreenshot(int x, int y, int width, int height, uint8_t* destination) override
    {
        Record("CaptureScreenshot " + Rect(RectInt {x, y, width, height}));
        // Writes four bytes for each pixel, so a 16x8 capture needs room for 512 bytes. The
        // factors are widened to size_t first to keep the product from overflowing an int.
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
        // Only whether a callback was given is logged, since a function's address is no use in a
        // comparison. The callback is not run, so a test can't wait for its effects.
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
    void DrawNullGeometryIndirect(int topology, ComputeBufferID arguments, uint32_t offset) override
    {
        Record("DrawNullGeometryIndirect " + std::to_string(topology) + " " + std::to_string(arguments.m_ID) + " " + std::to_string(offset));
    }
    void DrawIndexedNullGeometry(int topology, GfxBuffer* index, int indexCount, int instanceCount, int startIndex) override
    {
        Record("DrawIndexedNullGeometry " + std::to_string(topology) + " " + Buffer(index) + " " + std::to_string(indexCount) + " " +
               std::to_string(instanceCount) + " " + std::to_string(startIndex));
    }
    void DrawIndexedNullGeometryIndirect(int topology, GfxBuffer* index, ComputeBufferID arguments, uint32_t offset) override
    {
        Record("DrawIndexedNullGeometryIndirect " + std::to_string(topology) + " " + Buffer(index) + " " + std::to_string(arguments.m_ID) + " " +
               std::to_string(offset));
    }
    void SetComputeOption230(int value) override { Record("SetComputeOption230 " + std::to_string(value)); }
    // Answers without a log entry, so however often the client asks, the logs being compared stay
    // the same. HandleInvalidState does leave one.
    bool IsValidState() override { return valid.load(); }
    bool HandleInvalidState() override
    {
        Record("HandleInvalidState");
        return usable.load();
    }
    // Both answers are atomic so that a test can change them while another thread is calling the
    // device.
    std::atomic<bool> valid {true};
    std::atomic<bool> usable {true};

    void SetTextures(int stage, int count, const GfxTextureParam* textures) override
    {
        // The parameters are hashed as raw memory, so two arrays compare equal only if every byte
        // matches, including any padding inside the structs.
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
        // Logged field by field, so padding plays no part here. The three wrap modes are joined
        // without a separator: 1, 0 and 2 appear as "102".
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
        // Eight bytes are hashed for each binding in both arrays, so a count of 3 covers 24 bytes
        // of each.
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

    // Logs the description and leaves the making of the state to the base class. SetBlendState
    // below calls the base class version directly, so its lookup adds no entry of its own.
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
        // Asks the base class for the state belonging to the same description and compares the two
        // pointers. A state that did not come from this device, such as one of the client's own,
        // is logged as "foreign" even if its description is equal.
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
        // A copy of the contents is kept for each buffer, as later entries name the buffer by it.
        // Without initial data the copy is all zeros, so such a buffer still has a defined hash.
        m_Contents[buffer].assign(desc.size, 0);
        if (data != nullptr)
            memcpy(m_Contents[buffer].data(), data, desc.size);
        return buffer;
    }
    void UpdateBuffer(GfxBuffer* buffer, const void* data, uint32_t flags) override
    {
        // The entry is built before the copy is changed, so it shows the buffer's old contents
        // followed by the new data. The data must cover the buffer's full size.
        Record("UpdateBuffer " + Buffer(buffer) + " " + Bytes(static_cast<const uint8_t*>(data), int(buffer->GetSize())) +
               " " + std::to_string(flags));
        if (data != nullptr)
            memcpy(m_Contents[buffer].data(), data, buffer->GetSize());
    }
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override
    {
        Record("BeginBufferWrite " + Buffer(buffer) + " " + std::to_string(offset) + " " + std::to_string(size));
        // Only one offset is remembered, for EndBufferWrite to find the written bytes, so a write
        // must be ended before the next one begins, even on another buffer.
        m_WriteOffset = offset;
        return m_Contents[buffer].data() + offset;
    }
    void EndBufferWrite(GfxBuffer* buffer, size_t bytes) override
    {
        // By now the caller has written through the returned pointer, so the buffer's own hash
        // already includes the new bytes. After a begin at offset 256, ending with 64 bytes hashes
        // bytes 256 to 319.
        Record("EndBufferWrite " + Buffer(buffer) + " " + Bytes(m_Contents[buffer].data() + m_WriteOffset, int(bytes)));
    }
    void DeleteBuffer(GfxBuffer* buffer) override
    {
        // The entry needs the contents, so it comes before the erase. Once erased, the same
        // pointer would be logged as "foreign" by later calls.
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
        // Looking up a new layout inserts an empty entry, which is filled just below. Equal
        // layouts thus share one declaration, and its address stays the same as the map grows.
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
        // Searches by address for a declaration that this device made. A null pointer, or one made
        // elsewhere, is logged as "undeclared", which is how a draw with the wrong declaration
        // shows.
        for (auto& entryDeclaration : m_Declarations)
            known = known || entryDeclaration.second.get() == declaration;
        entry += std::string(known ? " declared " : " undeclared ") + std::to_string(channels) + " " + std::to_string(stereo);
        Record(entry);
    }
    void DrawBuffersIndirect(GfxBuffer* index, int topology, const VertexStreamSource* streams, int streamCount,
        VertexDeclaration* declaration, uint32_t channels, ComputeBufferID arguments, uint32_t offset) override
    {
        std::string entry = "DrawBuffersIndirect " + Buffer(index) + " " + std::to_string(topology);
        for (int i = 0; i < streamCount; ++i)
            entry += " [" + Buffer(streams[i].buffer) + " " + std::to_string(streams[i].stride) + "]";
        bool known = false;
        for (auto& entryDeclaration : m_Declarations)
            known = known || entryDeclaration.second.get() == declaration;
        entry += std::string(known ? " declared " : " undeclared ") + std::to_string(channels) + " " + std::to_string(arguments.m_ID) + " " +
                 std::to_string(offset);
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
    // Works for the four state types alike, since all it needs is their sourceState. The
    // description's hash is logged next to the verdict, so a state of the right origin but the
    // wrong settings still differs.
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
        // Uses find and not the index operator, which would add an entry for an unknown buffer and
        // make it look like the device's own. Two buffers with equal contents give the same text.
        auto found = m_Contents.find(buffer);
        if (found == m_Contents.end())
            return "foreign";
        return "buffer " + Bytes(found->second.data(), int(found->second.size()));
    }
    std::map<GfxBuffer*, std::vector<uint8_t>> m_Contents;
    // Owns the declarations, which live as long as the device. The client may therefore keep the
    // pointers it was given and use them for later draws.
    std::map<VertexChannelsLayout, std::unique_ptr<VertexDeclaration>> m_Declarations;
    size_t m_WriteOffset = 0;
    static std::string Rect(const RectInt& r)
    {
        return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," +
               std::to_string(r.height);
    }
    // Guards m_Log and m_Threads.
    std::mutex m_Mutex;
    std::vector<std::string> m_Log;
    std::vector<pthread_t> m_Threads;
};

// The small ring used by the tests: half of it (the largest inline block) is 8 KiB.
constexpr uint32_t kTestRing = 16 * 1024;

// Builds test data that shows misplaced bytes. The step of 7 is odd, so 256 bytes in a row from
// the start hold 256 different values, and the shifted term changes the next block: with seed 1,
// byte 0 is 1 and byte 256 is 2, so data off by 256 is noticed.
inline std::vector<uint8_t> Pattern(size_t size, uint8_t seed)
{
    std::vector<uint8_t> data(size);
    for (size_t i = 0; i < size; ++i)
        data[i] = uint8_t(seed + i * 7 + (i >> 8));
    return data;
}

// The sixteen elements all differ, so a transposed or cut matrix shows in the log. Base 1 gives 1,
// 1.5 and so on up to 8.5; steps of a half are exact in a float and in the printed text.
inline Matrix4x4f TestMatrix(float base)
{
    Matrix4x4f m;
    for (int i = 0; i < 16; ++i)
        m.GetPtr()[i] = base + float(i) * 0.5f;
    return m;
}

// The client makes a layout's real declaration once for all its draws; whether each draw got a
// real declaration shows in the draw's own entry.
inline std::vector<std::string> WithoutDeclarationLookups(const std::vector<std::string>& log)
{
    std::vector<std::string> out;
    // Searching backwards from position 0 can match only at the very start, so this drops entries
    // that begin with the name and keeps draw entries.
    for (const std::string& entry : log)
        if (entry.rfind("GetVertexDeclaration", 0) != 0)
            out.push_back(entry);
    return out;
}

// The calls of a case, made on the recording device directly.
inline std::vector<std::string> DirectLog(const std::function<void(GfxDevice&)>& call)
{
    // A fresh device for each case, so no buffers, declarations or entries carry over from one
    // case to the next.
    RecordingDevice device;
    call(device);
    return WithoutDeclarationLookups(device.Log());
}

// The calls of a case through a client; threaded clients are drained before the log is read.
inline std::vector<std::string> ClientLog(bool threaded, int repeat, const std::function<void(GfxDevice&)>& call)
{
    RecordingDevice device;
    {
        // The client is declared after the device and in an inner block, so it is gone before the
        // log is read and before the device it points to is destroyed. Its last calls are
        // therefore in the log too.
        GfxDeviceClient client(&device, threaded, kTestRing);
        client.StartWorkerThread();
        // Repeating a case pushes more data through the small ring, so a high enough count makes
        // the commands pass its end and start over.
        for (int i = 0; i < repeat; ++i)
            call(client);
        client.FinishRenderingAndWait();
    }
    std::vector<std::string> log = device.Log();
    // Only the calls of the case: the thread hand-over and the drain are the client's own.
    std::vector<std::string> calls;
    // Entries are dropped by their text, whoever caused them. A case that calls
    // FinishRenderingAndWait itself loses that entry here while DirectLog keeps it, so such a call
    // needs its own check, for instance through the finished flag.
    for (const std::string& entry : log)
        if (entry != "ReleaseThreadOwnership" && entry != "AcquireThreadOwnership" && entry != "FinishRenderingAndWait")
            calls.push_back(entry);
    return WithoutDeclarationLookups(calls);
}

// Gives the log expected from a case that ran several times: two entries repeated 3 times give
// six, in order. Use the same count as for ClientLog; 0 gives an empty log.
inline std::vector<std::string> Repeated(const std::vector<std::string>& log, int repeat)
{
    std::vector<std::string> out;
    for (int i = 0; i < repeat; ++i)
        out.insert(out.end(), log.begin(), log.end());
    return out;
}

// Collects error messages for as long as it lives, so a test creates one before the calls it
// checks. The log system holds its address, and the mutex member keeps it from being copied or
// moved.
struct LoggedErrors
{
    LoggedErrors() { RegisterLogCallback(&Handler, this); }
    // Must name the same function and pointer as the constructor. This body runs before the
    // members are destroyed, so the handler is unregistered while they still exist.
    ~LoggedErrors() { UnregisterLogCallback(&Handler, this); }
    static void Handler(void* data, const LogEntryData& entry, LogType type, bool)
    {
        // Other kinds of log entry are ignored. Errors may be logged on the worker thread, so the
        // list is changed under the lock, and a test should drain the client or take the same lock
        // before reading it.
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
