#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <string>
#include <vector>

class GfxDevice;
class LockFreeQueue;
class ShaderPropertySheet;

// Value types of program parameters; also the sort order inside a group.
enum ShaderParamType : int
{
    kShaderParamFloat = 0,
    kShaderParamInt = 1,
    kShaderParamBool = 2,
    kShaderParamHalf = 3,
    kShaderParamShort = 4,
    kShaderParamUInt = 5,
};

// The engine's default texture of each dimension belongs to the built-in textures, which sit
// above the device; they register how to find one (an invalid ID while there is none).
using DefaultTextureFunc = TextureID (*)(int dimension, bool multisampled);
void SetDefaultTextureFunc(DefaultTextureFunc function);

namespace ShaderLab
{
// The binding of a texture value to a program's sampler: the value's texture, or the default
// texture of the dimension when the value has none or when its multisampling differs from the
// sampler's (reported, since sampling it would be undefined). False when nothing can be bound.
bool ResolveTextureBinding(TextureID texture, bool textureMultisampled, int dimension, int unit, int samplerUnit,
    bool samplerMultisampled, GfxTextureParam& out);
}

// A device program made from a shader variant's code.
class GpuProgram
{
public:
    GpuProgram() = default;
    virtual ~GpuProgram() = default;
    GpuProgram(const GpuProgram&) = delete;
    GpuProgram& operator=(const GpuProgram&) = delete;

    virtual bool IsSupported() const { return !m_NotSupported; }

    int GetType() const { return m_Type; }
    void SetType(int type) { m_Type = type; }
    void SetNotSupported(bool notSupported) { m_NotSupported = notSupported; }

protected:
    int m_Type = -1;
    bool m_NotSupported = false;
    int m_Counter = 1;
    int m_BindingSlots[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
};

// The compiled code a program is made from: its text and the shader's name.
struct GpuProgramSource
{
    std::string text;
    const char* shaderName = nullptr;
};

// Where a display list's recorded bytes hold a value that each call fills in anew from the
// sheet it is called with. `location` is the property's position in the sheet the recording
// read (negative: found by name at call time); `arraySize` how many elements that property held,
// `count` how many the parameter takes.
struct GfxPatch
{
    int32_t offset = 0;
    int32_t nameID = -1;
    int32_t location = -1;
    // The parameter's value type and its group; carried along, the patching reads neither.
    int32_t valueType = 0;
    uint16_t group = 0;
    uint16_t arraySize = 0;
    uint16_t count = 0;
};

// A texture binding of a recorded values buffer: the sampler it goes to, and where the
// recording's sheet held the texture (negative: it came from elsewhere).
struct GfxTexturePatch
{
    int32_t offset = 0;
    int32_t nameID = -1;
    int32_t location = -1;
    int32_t dimension = kTexDim2D;
    int16_t samplerUnit = -1;
    uint8_t multisampled = 0;
    int32_t unit = 0;
};

// A buffer handle of a recorded values buffer.
struct GfxBufferPatch
{
    int32_t offset = 0;
    int32_t nameID = -1;
    int32_t location = -1;
};

// The five patch tables of a recording: 4-byte values, 16-byte vectors, 64-byte matrices,
// 16-byte texture bindings and 4-byte buffer handles. The counters are the element totals of
// the first three tables and the entry counts of the last two.
struct GfxPatchInfo
{
    enum Table
    {
        kValues = 0,
        kVectors = 1,
        kMatrices = 2,
        kTextures = 3,
        kBuffers = 4,
        kTableCount = 5,
    };

    dynamic_array<GfxPatch> values = dynamic_array<GfxPatch>(kMemGfxDevice);
    dynamic_array<GfxPatch> vectors = dynamic_array<GfxPatch>(kMemGfxDevice);
    dynamic_array<GfxPatch> matrices = dynamic_array<GfxPatch>(kMemGfxDevice);
    dynamic_array<GfxTexturePatch> textures = dynamic_array<GfxTexturePatch>(kMemGfxDevice);
    dynamic_array<GfxBufferPatch> buffers = dynamic_array<GfxBufferPatch>(kMemGfxDevice);
    int32_t counters[kTableCount] = {};

    dynamic_array<GfxPatch>& ValueTable(int group) { return group == 0 ? values : group == 1 ? vectors
                                                                                             : matrices; }
    const dynamic_array<GfxPatch>& ValueTable(int group) const
    {
        return group == 0 ? values : group == 1 ? vectors
                                                : matrices;
    }
    bool IsEmpty() const
    {
        return values.empty() && vectors.empty() && matrices.empty() && textures.empty() && buffers.empty();
    }
    void Clear();
};

// What a program reads: value parameters (global and per constant buffer), textures, buffers and
// samplers, and the layout of the values buffer the renderer fills before a draw.
class GpuProgramParameters
{
public:
    struct ValueParameter
    {
        int nameID = -1;
        int location = 0;
        int arraySize = 0;
        int type = kShaderParamFloat;
        uint8_t rows = 1;
        uint8_t columns = 1;
        uint8_t flags = 0; // bit 0 matrix
        // Bytes from one element of an array in a constant buffer to the next, as the device lays
        // the buffer out (a block pads a float or a three-component vector to 16); 0 when the
        // elements lie packed by their size.
        int arrayStride = 0;
    };
    struct StructMember
    {
        int nameID = -1;
        int location = 0;
        int arraySize = 0;
        uint8_t rows = 1;
        uint8_t columns = 1;
        int type = kShaderParamFloat;
    };
    struct StructParameter
    {
        int nameID = -1;
        int location = 0;
        int arraySize = 0;
        int stride = 0;
        std::vector<StructMember> members;
    };
    struct ConstantBuffer
    {
        int nameID = -1;
        int size = 0;
        // 0 bound from the values buffer; 1 and 2 bound by other means (2 skipped by overriding values).
        int bindKind = 0;
        // The binding slot the program names for it, -1 when none does.
        int bindIndex = -1;
        std::vector<ValueParameter> values;
        std::vector<StructParameter> structs;
        int groupCounts[3] = {};
    };
    struct TextureParameter
    {
        int nameID = -1;
        int unit = 0;
        int samplerUnit = -1;
        int dimension = 2;
        int type = 0;
        // The sampler samples a multisampled texture.
        bool multisampled = false;
    };
    struct UAVParameter
    {
        int nameID = -1;
        int index = 0;
        int secondIndex = 0;
    };
    struct BufferParameter
    {
        int nameID = -1;
        int index = 0;
        int words[2] = {};
    };
    struct BuiltinMatrixSlot
    {
        int location = -1;
        int rows = 0;
        int columns = 0;
        int cbOffset[2] = {-1, -1};
        uint8_t flags = 0;
    };

    static constexpr uint32_t kEndWord = 0x0000FFFF;

    // Builders; each resolves the name and adds a plain (not built-in) id to nameList when given.
    void AddValueParam(const char* name, int location, int arraySize, int type, int columns, int constantBufferIndex,
        int structIndex, std::vector<int>* nameList, int arrayStride = 0);
    void AddMatrixParam(const char* name, int location, int arraySize, int type, int rows, int columns,
        int constantBufferIndex, int structIndex, uint8_t flags, std::vector<int>* nameList, int arrayStride = 0);
    // The same with the matrix flag (1).
    void AddMatrixParamFlagged(const char* name, int location, int arraySize, int type, int rows, int columns,
        int constantBufferIndex, int structIndex, std::vector<int>* nameList)
    {
        AddMatrixParam(name, location, arraySize, type, rows, columns, constantBufferIndex, structIndex, 1, nameList);
    }
    void AddTextureParam(const char* name, int unit, int samplerUnit, int dimension, int type, std::vector<int>* nameList,
        bool multisampled = false);
    void AddUAVParam(const char* name, int index, int secondIndex, std::vector<int>* nameList);
    // A null name leaves the slot unnamed.
    void AddBufferParam(const char* name, int index, std::vector<int>* nameList, int word0, int word1);
    int AddConstantBuffer(const char* name, int size, int bindKind, int bindIndex = -1);
    // A struct of a constant buffer: where its first element lies, how many there are and their
    // stride; its members are added with the struct's index.
    void AddStructParam(int constantBufferIndex, int structIndex, const char* name, int location, int arraySize, int stride);
    void AddSamplerBinding(int sampler, int bindPoint);
    // Sorts and groups every list and computes the values-buffer size.
    void MakeReady();

    // Writes the values buffer from the sheet (falling back to the global sheet); missing
    // elements are zero. `boundKind4Texture` tells whether a texture of kind 4 was bound.
    void PrepareValues(const ShaderPropertySheet& sheet, std::vector<uint8_t>& buffer,
        bool* boundKind4Texture = nullptr) const;
    // The same values written at `out`, where GetValuesSize() bytes are reserved; answers the
    // bytes written. While a display list is recorded the writer also appends to `patches` an
    // entry for every value a call of the list fills in anew, at `patchBase` plus its place in
    // the block, and sets `unpatchable` for a value no call could fill in: a texture it bound
    // nothing for, a value the sheet holds as another kind than the parameter reads.
    size_t PrepareValues(const ShaderPropertySheet& sheet, uint8_t* out, GfxPatchInfo* patches = nullptr,
        uint32_t patchBase = 0, bool* unpatchable = nullptr, bool* boundKind4Texture = nullptr) const;
    // The same values appended after what the buffer already holds.
    void AppendValues(const ShaderPropertySheet& sheet, std::vector<uint8_t>& buffer,
        bool* boundKind4Texture = nullptr) const;
    // The same stream with only what the overriding sheet holds.
    void PrepareOverridingValues(const ShaderPropertySheet& sheet, std::vector<uint8_t>& buffer) const;

    const std::vector<ValueParameter>& GetValueParams() const { return m_Values; }
    const std::vector<ConstantBuffer>& GetConstantBuffers() const { return m_ConstantBuffers; }
    const std::vector<TextureParameter>& GetTextureParams() const { return m_Textures; }
    const std::vector<BufferParameter>& GetBufferParams() const { return m_Buffers; }
    const std::vector<UAVParameter>& GetUAVParams() const { return m_UAVs; }
    const BuiltinMatrixSlot& GetBuiltinMatrixSlot(int index) const { return m_BuiltinMatrices[index]; }
    const int* GetGroupCounts() const { return m_GroupCounts; }
    // Ready, the size MakeReady computed; before, what the lists would take now.
    size_t GetValuesSize() const { return m_Ready ? m_ValuesSize : ComputeValuesSize(); }
    bool IsReady() const { return m_Ready; }

private:
    size_t ComputeValuesSize() const;

    std::vector<ValueParameter> m_Values;
    std::vector<ConstantBuffer> m_ConstantBuffers;
    std::vector<TextureParameter> m_Textures;
    std::vector<UAVParameter> m_UAVs;
    std::vector<BufferParameter> m_Buffers;
    std::vector<std::pair<int, int>> m_Samplers;
    BuiltinMatrixSlot m_BuiltinMatrices[22];
    int m_GroupCounts[3] = {};
    size_t m_ValuesSize = 0;
    bool m_Ready = false;
};

// The position of a sheet property of a kind (ShaderPropertySheet's kinds): the one at
// `location` when it still holds that name and kind, else the one found by name; -1 for none.
int FindSheetProperty(const ShaderPropertySheet& sheet, int nameID, int kind, int location);
// The binding of a texture parameter: the sheet's texture (at `location` when that still holds
// it, else by name), else the global sheet's, the device's built-in slot of the name, or the
// default texture of the sampler's dimension. False when nothing can be bound; `location`
// becomes where the sheet held the texture (-1 when it did not).
bool ResolveTextureParameter(const GpuProgramParameters::TextureParameter& texture, const ShaderPropertySheet& sheet,
    int& location, GfxTextureParam& out);
// A buffer parameter's native handle from the sheet (at `location` when that still holds it,
// else by name), else the global sheet; 0 when neither has it.
uint32_t ResolveBufferParameter(int nameID, const ShaderPropertySheet& sheet, int& location);

// Filled by program creation.
struct CreateGpuProgramOutput
{
    GpuProgramParameters* extraParameters = nullptr;
    int value = -1;
    GpuProgramParameters parameters;
    uint32_t flags = 0;
    uint32_t channelMask = 0;
    int bindingSlots[8] = {-1, -1, -1, -1, -1, -1, -1, -1};

    CreateGpuProgramOutput() = default;
    ~CreateGpuProgramOutput() { delete extraParameters; }
    CreateGpuProgramOutput(const CreateGpuProgramOutput&) = delete;
    CreateGpuProgramOutput& operator=(const CreateGpuProgramOutput&) = delete;
};

// A program asked for on one thread and made by the thread that owns the device.
struct GpuProgramRequest
{
    int type = 0;
    GpuProgramSource source;
    CreateGpuProgramOutput* output = nullptr;
    GpuProgram** result = nullptr;
    Semaphore done;
};

// Pushes a request (any thread); the requester then calls WaitForGpuProgramRequest, which
// blocks until the owner thread has served it and frees it.
GpuProgramRequest* QueueGpuProgramRequest(LockFreeQueue& queue, int type, const GpuProgramSource& source,
    CreateGpuProgramOutput& output, GpuProgram** result);
void WaitForGpuProgramRequest(GpuProgramRequest* request);
// Serves every queued request with the device's CreateGpuProgram (the owner thread).
void DrainGpuProgramRequests(LockFreeQueue& queue, GfxDevice& device);

// Makes a program of the type for the real device's renderer; null for types it cannot use
// (unrecognised types also log a warning).
GpuProgram* CreateGpuProgramForDevice(int type, const GpuProgramSource& source, CreateGpuProgramOutput& output);
// 0 when the current device can use programs of the type, 1 when they are skipped.
int GetGpuProgramTypeUnusable(int type);
// 20, 25, 30, 35, 40, 45, 46 or 50 for the shader capability flags.
int GetGraphicsShaderLevel(uint32_t capabilityFlags);

// Readers of a values buffer: bind the texture (or sampler) records at the position and return
// the position after them.
const uint8_t* ApplyTextureBindings(const uint8_t* position, GfxDevice& device, int stage);
const uint8_t* ApplySamplerBindings(const uint8_t* position, GfxDevice& device, int stage);

// GLSL text helpers.
bool IsArrayParameterName(const char* name, size_t length, int arraySize, bool* isArray);
void ExtractDefineBlocks(std::string& blocks, const char* macro, const std::string& source, std::string* rest);
bool ParseStructParameterName(const std::string& name, std::string& structName, std::string& memberName, int& index,
    std::string& error);
