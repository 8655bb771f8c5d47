#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/VectorInt.h"

#include <cstdint>
#include <string>
#include <vector>

// A device-neutral record of the draws the engine asks the real device for, in order, with the
// state it asked for last: what the OpenGL ES and Metal devices are given for the same frames
// can be compared line by line. Off unless a test switches it on; then each back end notes its
// state calls and draws here (on the thread that owns the device).
struct GfxDrawRecord
{
    std::string program;
    int topology = 0;
    bool indexed = false;
    bool dynamicChunk = false;
    uint32_t firstIndexByte = 0, indexCount = 0, baseVertex = 0, firstVertex = 0, vertexCount = 0, instanceCount = 0;
    int streamCount = 0;
    uint32_t strides[4] = {};
    GfxBlendTargetState blend;
    GfxDepthState depth;
    GfxStencilState stencil;
    int stencilRef = 0;
    int cullMode = 2;
    // The textures the program was given since it was set, by ID (sorted).
    std::vector<uint32_t> textures;
    RectInt viewport;
};

namespace GfxDrawRecording
{
void SetEnabled(bool enabled);
bool IsEnabled();
std::vector<GfxDrawRecord> Take();

void NoteProgram(const std::string& name);
void NoteBlend(const DeviceBlendState* state);
void NoteDepth(const DeviceDepthState* state);
void NoteStencil(const DeviceStencilState* state, int stencilRef);
void NoteRaster(const DeviceRasterState* state);
void NoteTextures(int count, const GfxTextureParam* textures);
// Draws of a dynamic-buffer chunk: where the chunk lies in the device's buffer is its own.
class DynamicChunkScope
{
public:
    DynamicChunkScope();
    ~DynamicChunkScope();
};
// What a back end draws and sets of its own to carry out a request (a clear drawn as a quad
// inside a pass) is not a draw the engine asked for: nothing is noted while one is open, so the
// record keeps the states asked for before it, which the back end puts back.
class DeviceOwnScope
{
public:
    DeviceOwnScope();
    ~DeviceOwnScope();
};
// One record per range of the draw.
void NoteDraw(bool indexed, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges, int rangeCount,
    const RectInt& viewport);

// One line per draw, stable across runs and devices.
std::string Describe(const GfxDrawRecord& record);
}
