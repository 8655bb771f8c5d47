#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/GfxDevice/ComputeSkinning.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <memory>
#include <vector>

class Texture;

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

// What a compute shader asset stores: per platform and API version its kernels, each with its
// program text and the bindings of its buffers and values by name.
struct ComputeShaderSerializedBinding
{
    EngineString name;
    int32_t bindPoint = 0;

    static const char* GetTypeString() { return "ComputeShaderResource"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};
struct ComputeShaderSerializedKernel
{
    EngineString name;
    // The kernel's program as the device compiles it.
    EngineString code;
    dynamic_array<ComputeShaderSerializedBinding> buffers;
    dynamic_array<ComputeShaderSerializedBinding> readWrite;
    dynamic_array<ComputeShaderSerializedBinding> textures;
    // Loose unsigned values at their uniform locations.
    dynamic_array<ComputeShaderSerializedBinding> values;

    static const char* GetTypeString() { return "ComputeShaderKernel"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};
struct ComputeShaderSerializedVariant
{
    int32_t platform = 0;
    int32_t apiVersion = 0;
    dynamic_array<ComputeShaderSerializedKernel> kernels;

    static const char* GetTypeString() { return "ComputeShaderVariant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// A compute shader's kernels per platform and the values, textures and buffers bound to them
// before a dispatch. Loaded as an asset, its programs are made on the device on first use.
class ComputeShader : public NamedObject, public ComputeKernelDispatcher
{
    DECLARE_OBJECT_CLASS(ComputeShader, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    // The platform meaning the current device.
    static constexpr int kPlatformCurrent = 24;
    static constexpr int kClassID = 72;

    ComputeShader(MemLabelId label, ObjectCreationMode mode);
    ~ComputeShader() override;

    // The stored variants, as the asset holds them; filled by the data tools.
    dynamic_array<ComputeShaderSerializedVariant>& GetSerializedVariants() { return m_SerializedVariants; }
    // Makes the stored variant of the current device the active one, its kernels' programs
    // compiled on the device (a kernel whose program fails stays invalid); false when there is
    // none for the device.
    bool PrepareForDevice();

    // The kernel of the name in the active variant (preparing it first); -1 when none.
    int FindKernel(const char* name) override;
    bool SetValueParam(int kernel, int nameID, const void* data, int size) override;
    bool SetBufferParam(int kernel, int nameID, GfxBuffer* buffer) override;
    bool DispatchComputeShader(int kernel, int groupsX, int groupsY, int groupsZ) override;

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

    // The value, texture and buffer parameters and the dispatches prepare a shader that has no
    // active variant yet for the device first (a loaded asset is prepared on first use).
    bool SetValue(int nameID, const void* bytes, int byteCount);
    // A texture whose binding is suppressed is not stored; null stores none.
    bool SetTexture(int kernel, int nameID, const Texture* texture, int mip);
    bool SetBuffer(int kernel, int nameID, ComputeBuffer* buffer);
    bool Dispatch(int kernel, int groupsX, int groupsY, int groupsZ);
    bool DispatchIndirect(int kernel, ComputeBuffer* arguments, uint32_t offset);

private:
    // A variant set up already (by the device preparation or by hand) is kept.
    bool EnsurePrepared();
    bool SetupKernel(int kernel);
    void ClearKernelDirtyBits(int kernel);
    void DestroyPrograms();

    dynamic_array<ComputeShaderSerializedVariant> m_SerializedVariants;
    // Kernel names of the active variant, by kernel.
    std::vector<EngineString> m_KernelNames;
    // Buffers bound through SetBufferParam, kept until the next dispatch.
    std::vector<std::unique_ptr<ComputeBuffer>> m_BoundBuffers;
    bool m_Prepared = false;
    std::vector<ComputeShaderVariant> m_Variants;
    // Index into the variants: finding one may append and move them.
    int m_Active = -1;
    std::vector<ComputeKernelState> m_States;
    std::vector<std::vector<uint8_t>> m_BufferData;
    uint32_t m_DirtyMask = 0;
};

// The compute shader of an instance ID (loaded when it is not in memory); null for none.
ComputeShader* ResolveComputeShaderByInstanceID(int32_t instanceID);
