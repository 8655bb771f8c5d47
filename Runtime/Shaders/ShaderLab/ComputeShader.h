#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>
#include <vector>

class GfxBuffer;
struct ComputeProgram;

// A buffer compute kernels read and write; created on the device by its owner.
class ComputeBuffer
{
public:
    enum : uint32_t
    {
        kTypeAppend = 1u << 1,
        kTypeCounter = 1u << 2,
    };
    ComputeBuffer(uint32_t typeFlags, GfxBuffer* buffer, ComputeBufferID id = ComputeBufferID())
        : m_TypeFlags(typeFlags), m_Buffer(buffer), m_ID(id) {}

    uint32_t GetTypeFlags() const { return m_TypeFlags; }
    bool HasCounter() const { return (m_TypeFlags & (kTypeAppend | kTypeCounter)) != 0; }
    GfxBuffer* GetBuffer() const { return m_Buffer; }
    ComputeBufferID GetID() const { return m_ID; }
    bool IsCreated() const;

    // Only a created buffer with a counter has one to set.
    void SetCounterValue(uint32_t value);
    // Copies the source's counter into the destination at the byte offset (a multiple of 4).
    static void CopyCount(ComputeBuffer* source, ComputeBuffer* destination, uint32_t offset);

private:
    uint32_t m_TypeFlags;
    GfxBuffer* m_Buffer;
    ComputeBufferID m_ID;
};

// The parameters of one constant buffer of a compute variant.
struct ComputeShaderParam
{
    int nameID = -1;
    int offset = 0;
    int rows = 0;
    int arraySize = 0;
    int columns = 1;
};
struct ComputeShaderConstantBuffer
{
    int nameID = -1;
    int byteSize = 0;
    std::vector<ComputeShaderParam> params;
};
// A kernel's named binding: a constant buffer, texture, buffer or read-write resource.
struct ComputeShaderResource
{
    int nameID = -1;
    int bindPoint = 0;
    // A buffer's counter: its binding and byte offset in the counter buffer (-1: none).
    int counterBinding = -1;
    int counterOffset = -1;
};
// A value of a kernel on platforms without constant buffers.
struct ComputeShaderLooseParam
{
    int nameID = -1;
    int location = 0;
    // 0 float, 1 int, 2 unsigned; a matrix has more than one row.
    int baseType = 0;
    int arraySize = 1;
    int columns = 1;
    int rows = 1;
};
struct ComputeShaderKernel
{
    int nameID = -1;
    std::vector<ComputeShaderResource> constantBuffers;
    std::vector<ComputeShaderResource> textures;
    std::vector<ComputeShaderResource> buffers;
    std::vector<ComputeShaderResource> readWrite;
    std::vector<ComputeShaderLooseParam> looseParams;
};
struct ComputeShaderVariant
{
    int platform = 0;
    int apiVersion = 0;
    std::vector<ComputeShaderKernel> kernels;
    std::vector<ComputeShaderConstantBuffer> constantBuffers;
    bool resolved = false;
};

// What the device binds for one kernel before a dispatch.
struct ComputeKernelState
{
    struct TextureSlot
    {
        TextureID texture;
        int mip = 0;
    };
    struct ReadWriteSlot
    {
        TextureID texture;
        ComputeBuffer* buffer = nullptr;
        int mip = 0;
        // Bit 31: the slot holds a texture.
        uint32_t flags = 0;
    };
    static constexpr uint32_t kSlotHoldsTexture = 1u << 31;

    ComputeProgram* program = nullptr;
    // Per constant buffer of the variant: the kernel's binding, negative when it does not read it.
    std::vector<int> constantBufferBindings;
    std::vector<TextureSlot> textures;
    std::vector<ComputeBuffer*> buffers;
    std::vector<ReadWriteSlot> readWrite;
};

// What a dispatch hands the device besides the program: the kernel's resources.
struct ComputeResourceLists
{
    const ComputeShaderKernel* kernel = nullptr;
    const ComputeKernelState* state = nullptr;
};
// A loose value the device sets on a kernel's program.
struct ComputeUniformDescription
{
    int nameID = -1;
    int location = 0;
    int baseType = 0;
    int arraySize = 1;
    int columns = 1;
    int rows = 1;
};

// A compute shader's kernels per platform and the values, textures and buffers bound to them
// before a dispatch. The engine drives it; there is no asset form.
class ComputeShader
{
public:
    // The platform meaning the current device.
    static constexpr int kPlatformCurrent = 24;

    explicit ComputeShader(int32_t instanceID = 0)
        : m_InstanceID(instanceID) {}
    ~ComputeShader();
    ComputeShader(const ComputeShader&) = delete;
    ComputeShader& operator=(const ComputeShader&) = delete;

    // The variant of the platform and API version; for the OpenGL family the nearest lower
    // version of the same range (ES 1-4, desktop 5-12) stands in. Made empty when none fits.
    ComputeShaderVariant& FindVariant(int platform, int apiVersion);
    // Makes the variant the one values and dispatches use: one state per kernel, with the
    // program the device makes from it (null when it cannot), and zeroed constant buffers.
    void SetActiveVariant(const ComputeShaderVariant& variant, const std::vector<ComputeProgram*>& programs);
    const ComputeShaderVariant* GetActiveVariant() const { return m_Active >= 0 ? &m_Variants[size_t(m_Active)] : nullptr; }
    int GetKernelCount() const { return int(m_States.size()); }
    const ComputeKernelState& GetKernelState(int kernel) const { return m_States[size_t(kernel)]; }
    uint32_t GetDirtyMask() const { return m_DirtyMask; }
    const std::vector<uint8_t>& GetConstantBufferData(int index) const { return m_BufferData[size_t(index)]; }

    bool SetValue(int nameID, const void* bytes, int byteCount);
    bool SetTexture(int kernel, int nameID, TextureID texture, int mip);
    bool SetBuffer(int kernel, int nameID, ComputeBuffer* buffer);
    bool Dispatch(int kernel, int groupsX, int groupsY, int groupsZ);
    bool DispatchIndirect(int kernel, ComputeBuffer* arguments, uint32_t offset);

private:
    bool SetupKernel(int kernel);
    void ClearKernelDirtyBits(int kernel);

    int32_t m_InstanceID;
    std::vector<ComputeShaderVariant> m_Variants;
    // Index into the variants: finding one may append and move them.
    int m_Active = -1;
    std::vector<ComputeKernelState> m_States;
    std::vector<std::vector<uint8_t>> m_BufferData;
    uint32_t m_DirtyMask = 0;
};
