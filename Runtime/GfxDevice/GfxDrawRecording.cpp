/*
 * Keeps a running picture of the pipeline state and, for each range drawn, appends a copy of it
 * with the draw's own numbers to a list. The state notes overwrite or extend one shared current
 * record, so they must come before the draw they describe; a draw takes whatever was noted last.
 * Notes from all threads meet in that record under one mutex, while two per-thread counters mute
 * recording or mark draws as chunk draws. The list is then taken out whole, and a record can be
 * turned into a line of text.
 */
#include "Runtime/GfxDevice/GfxDrawRecording.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <sstream>

namespace
{
// The mutex guards both the current record and the finished draws; the enabled flag sits outside
// so that a note can return without locking when recording is off.
struct RecordingState
{
    std::mutex mutex;
    GfxDrawRecord current;
    std::vector<GfxDrawRecord> draws;
};

std::atomic<bool> s_Enabled {false};
// These are depth counts, not flags, so scopes can nest: leaving an inner scope takes 2 to 1 and
// the outer one still holds. Being thread-local, a scope must end on the thread that began it.
thread_local int t_DynamicChunk = 0;
thread_local int t_DeviceOwn = 0;

RecordingState& CurrentRecording()
{
    static RecordingState state;
    return state;
}
}

namespace GfxDrawRecording
{
// Turning recording on or off drops the draws and the noted state alike, so Take has to be called
// before switching off.
void SetEnabled(bool enabled)
{
    RecordingState& state = CurrentRecording();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.draws.clear();
    state.current = GfxDrawRecord();
    s_Enabled.store(enabled, std::memory_order_release);
}

bool IsEnabled()
{
    // Inside a DeviceOwnScope this is false for the calling thread only; other threads go on
    // recording.
    return t_DeviceOwn == 0 && s_Enabled.load(std::memory_order_acquire);
}

DeviceOwnScope::DeviceOwnScope()
{
    ++t_DeviceOwn;
}

DeviceOwnScope::~DeviceOwnScope()
{
    --t_DeviceOwn;
}

DynamicChunkScope::DynamicChunkScope()
{
    ++t_DynamicChunk;
}

DynamicChunkScope::~DynamicChunkScope()
{
    --t_DynamicChunk;
}

std::vector<GfxDrawRecord> Take()
{
    RecordingState& state = CurrentRecording();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Moving the list out empties it without stopping the recording, and the current state stays
    // for later draws.
    return std::move(state.draws);
}

// State is noted only while recording: a recording starts a frame ahead of the draws it keeps.
void NoteProgram(const std::string& name)
{
    if (!IsEnabled())
        return;
    RecordingState& state = CurrentRecording();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.current.program = name;
    // Textures gather per program, so those noted before the program change are not carried into
    // its draws.
    state.current.textures.clear();
}

void NoteBlend(const DeviceBlendState* blend)
{
    if (!IsEnabled())
        return;
    RecordingState& state = CurrentRecording();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Only render target 0 is kept. A null state is recorded as the default description, with
    // write mask 15, source 1 and destination 0.
    state.current.blend = blend != nullptr ? blend->sourceState.renderTargets[0] : GfxBlendTargetState();
}

void NoteDepth(const DeviceDepthState* depth)
{
    if (!IsEnabled())
        return;
    RecordingState& state = CurrentRecording();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.current.depth = depth != nullptr ? depth->sourceState : GfxDepthState();
}

void NoteStencil(const DeviceStencilState* stencil, int stencilRef)
{
    if (!IsEnabled())
        return;
    RecordingState& state = CurrentRecording();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.current.stencil = stencil != nullptr ? stencil->sourceState : GfxStencilState();
    state.current.stencilRef = stencilRef;
}

void NoteRaster(const DeviceRasterState* raster)
{
    if (!IsEnabled())
        return;
    RecordingState& state = CurrentRecording();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.current.cullMode = raster != nullptr ? raster->sourceState.cullMode : GfxRasterState().cullMode;
}

void NoteTextures(int count, const GfxTextureParam* textures)
{
    if (!IsEnabled() || textures == nullptr)
        return;
    RecordingState& state = CurrentRecording();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Calls add to the set, kept sorted and free of duplicates so that binding order doesn't
    // matter: with 12 present, binding 15, 11 and 12 gives 11, 12, 15.
    std::vector<uint32_t>& ids = state.current.textures;
    for (int i = 0; i < count; ++i)
        if (std::find(ids.begin(), ids.end(), textures[i].texture.m_ID) == ids.end())
            ids.push_back(textures[i].texture.m_ID);
    std::sort(ids.begin(), ids.end());
}

void NoteDraw(bool indexed, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges, int rangeCount,
    const RectInt& viewport)
{
    if (!IsEnabled() || ranges == nullptr)
        return;
    RecordingState& state = CurrentRecording();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Working on a copy keeps this draw's values out of the state that later draws start from.
    GfxDrawRecord record = state.current;
    record.indexed = indexed;
    record.dynamicChunk = t_DynamicChunk > 0;
    record.streamCount = streamCount;
    // A zero-stride stream (a device's default vertex stream, where its caps read one element for
    // every vertex) is the same ask as that buffer read at its element's stride elsewhere.
    for (int s = 0; s < std::min(streamCount, 4); ++s)
    {
        const VertexStreamSource* stream = streams != nullptr ? &streams[s] : nullptr;
        // A stream with stride 0 whose buffer was described with stride 12 is recorded as 12;
        // without a buffer it stays 0.
        record.strides[s] = stream == nullptr ? 0 : stream->stride != 0 || stream->buffer == nullptr ? stream->stride
                                                                                                     : stream->buffer->GetDesc().stride;
    }
    record.viewport = viewport;
    // Each range becomes its own record, and fields that don't apply are zeroed rather than left
    // over. An indexed range at index byte 96 with base vertex 40 keeps both normally, but records
    // 0 and 0 in a dynamic chunk, so its place in the buffers doesn't show.
    for (int i = 0; i < rangeCount; ++i)
    {
        const DrawBuffersRange& range = ranges[i];
        record.topology = range.topology;
        record.firstIndexByte = indexed && !record.dynamicChunk ? range.firstIndexByte : 0;
        record.indexCount = indexed ? range.indexCount : 0;
        record.baseVertex = record.dynamicChunk ? 0 : range.baseVertex;
        record.firstVertex = indexed || record.dynamicChunk ? 0 : range.firstVertex;
        record.vertexCount = range.vertexCount;
        // An instance count of 0 is recorded as 1, making the two forms compare equal.
        record.instanceCount = std::max(range.instanceCount, 1u);
        state.draws.push_back(record);
    }
}

std::string Describe(const GfxDrawRecord& r)
{
    std::ostringstream line;
    line << "program=" << r.program << " topology=" << r.topology << (r.indexed ? " indexed" : " arrays") << (r.dynamicChunk ? " chunk" : "") << " first=" << r.firstIndexByte << "/"
         << r.firstVertex << " count=" << r.indexCount << "/" << r.vertexCount << " base=" << r.baseVertex << " instances=" << r.instanceCount
         << " streams=" << r.streamCount;
    for (int s = 0; s < std::min(r.streamCount, 4); ++s)
        line << (s == 0 ? ":" : ",") << r.strides[s];
    // The casts matter: a uint8_t sent to a stream prints as a character, not a number.
    line << " blend=" << int(r.blend.srcBlend) << "," << int(r.blend.dstBlend) << "," << int(r.blend.srcBlendAlpha) << "," << int(r.blend.dstBlendAlpha)
         << "," << int(r.blend.blendOp) << "," << int(r.blend.blendOpAlpha) << ",mask" << int(r.blend.writeMask);
    line << " depth=" << int(r.depth.depthFunc) << (r.depth.depthWrite != 0 ? ",write" : ",nowrite");
    const GfxStencilState& s = r.stencil;
    // With stencil disabled the masks, operations and reference are left out, so records differing
    // only in those give the same text.
    line << " stencil=";
    if (s.stencilEnable != 0)
        line << int(s.readMask) << "," << int(s.writeMask) << "," << int(s.stencilFuncFront) << "," << int(s.stencilPassOpFront) << ","
             << int(s.stencilFailOpFront) << "," << int(s.stencilZFailOpFront) << "," << int(s.stencilFuncBack) << "," << int(s.stencilPassOpBack)
             << "," << int(s.stencilFailOpBack) << "," << int(s.stencilZFailOpBack) << ",ref" << r.stencilRef;
    else
        line << "off";
    line << " cull=" << r.cullMode << " textures=";
    for (size_t i = 0; i < r.textures.size(); ++i)
        line << (i == 0 ? "" : ",") << r.textures[i];
    line << " viewport=" << r.viewport.x << "," << r.viewport.y << "," << r.viewport.width << "," << r.viewport.height;
    return line.str();
}
}
