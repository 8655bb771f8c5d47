/*
 * Holds compute kernels for several platforms, picks the variant that fits the current device and
 * collects values, textures and buffers until a dispatch hands them over. PrepareForDevice turns
 * the serialized variants into runtime ones and creates the programs; SetActiveVariant then sizes
 * m_States and m_BufferData to match. From there on everything goes by position: a kernel's index
 * selects its record, state, program and name, and a resource's place in the record selects its
 * slot in the state. SetupKernel checks the kernel and passes its data to the device before either
 * kind of dispatch.
 */
#include "Runtime/Shaders/ShaderLab/ComputeShader.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/textures/Texture.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// For these renderers FindVariant compares the API version as well as the platform; for all others
// the platform alone decides.
bool IsOpenGLFamily(int renderer)
{
    return renderer == 8 || renderer == 11 || renderer == 17;
}

// Versions 1 to 4 form one range and 5 to 12 the other; FindVariant does not substitute across the
// two.
bool IsESVersion(int version)
{
    return version >= 1 && version <= 4;
}

// The bytes a parameter covers in its constant buffer.
int ParamByteSize(const ComputeShaderParam& param)
{
    // A row count of 0 marks a vector of 4-byte components, so 3 columns cover 12 bytes. A matrix
    // takes 16 bytes per row, so 4 rows cover 64.
    if (param.arraySize <= 1)
        return param.rows == 0 ? param.columns * 4 : param.rows * 16;
    return param.columns * (param.rows == 0 ? 16 : param.rows * 16);
}

// The format must take exactly one int; text beyond 127 characters is cut off.
void LogKernelError(const char* format, int kernel, int32_t instanceID)
{
    char text[128];
    snprintf(text, sizeof(text), format, kernel);
    LogString(text, 0, "", 0, kLogModeError, instanceID);
}
}

bool ComputeBuffer::IsCreated() const
{
    return m_Buffer != nullptr && m_Buffer->GetSize() != 0;
}

void ComputeBuffer::SetCounterValue(uint32_t value)
{
    if (IsCreated() && HasCounter() && IsGfxDevice())
        GetGfxDevice().SetBufferCounterValue(m_Buffer, value);
}

void ComputeBuffer::CopyCount(ComputeBuffer* source, ComputeBuffer* destination, uint32_t offset)
{
    if (source == nullptr || destination == nullptr || !source->IsCreated() || !destination->IsCreated())
        return;
    // This only warns; the copy below still goes ahead with the offset as given.
    if (offset % 4 != 0)
        LogString("dstOffsetBytes must be a multiple of 4", 0, "", 0, kLogModeWarning);
    if (source->HasCounter() && IsGfxDevice())
        GetGfxDevice().CopyComputeBufferCount(source->m_Buffer, destination->m_Buffer, offset);
}

IMPLEMENT_OBJECT_CLASS(ComputeShader)
IMPLEMENT_OBJECT_SERIALIZE(ComputeShader)

void ComputeShader::RegisterClass()
{
    RegisterObjectClass<ComputeShader>(kClassID, "ComputeShader");
}

ComputeShader::ComputeShader(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_SerializedVariants(kMemShader)
{
}

ComputeShader::~ComputeShader()
{
    DestroyPrograms();
}

// The programs belong to this object and are created through the device in PrepareForDevice, so
// they can be destroyed only while a device exists. A state may have no program, hence the null
// test.
void ComputeShader::DestroyPrograms()
{
    if (!IsGfxDevice())
        return;
    for (ComputeKernelState& state : m_States)
        if (state.program != nullptr)
            GetGfxDevice().DestroyComputeProgram(state.program);
}

template<class TransferFunction>
void ComputeShaderSerializedBinding::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "m_Name");
    transfer.Transfer(bindPoint, "m_BindPoint");
}

template<class TransferFunction>
void ComputeShaderSerializedKernel::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "m_Name");
    transfer.Transfer(code, "m_Code");
    // The code can have any byte length, so the binary forms pad after it to keep the next field
    // aligned. Reading and writing must both do this, or the fields that follow would be read from
    // the wrong place.
    if constexpr (TransferFunction::kKind == TransferKind::kBinaryRead || TransferFunction::kKind == TransferKind::kBinaryWrite)
        transfer.Align();
    transfer.Transfer(buffers, "m_Buffers");
    transfer.Transfer(readWrite, "m_ReadWrite");
    transfer.Transfer(textures, "m_Textures");
    transfer.Transfer(values, "m_Values");
}

template<class TransferFunction>
void ComputeShaderSerializedVariant::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(platform, "m_Platform");
    transfer.Transfer(apiVersion, "m_ApiVersion");
    transfer.Transfer(kernels, "m_Kernels");
}

template<class TransferFunction>
void ComputeShader::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The variants hold only names, numbers and code, no object references, so a remapping pass
    // has nothing to visit in them.
    if constexpr (TransferFunction::kKind != TransferKind::kRemapPPtr)
        transfer.Transfer(m_SerializedVariants, "m_Variants");
}

namespace
{
// The name becomes a property ID here, which lets the setters compare integers.
ComputeShaderResource ResourceOf(const ComputeShaderSerializedBinding& binding)
{
    ComputeShaderResource resource;
    resource.nameID = ShaderLab::GetPropertyID(binding.name.c_str());
    resource.bindPoint = binding.bindPoint;
    return resource;
}
}

bool ComputeShader::PrepareForDevice()
{
    if (!IsGfxDevice())
        return false;
    // The conversion runs once. Later calls only report whether a variant is active, so a first
    // attempt that found none is not repeated; a call made without a device returns earlier and
    // leaves the work for later.
    if (m_Prepared)
        return GetActiveVariant() != nullptr;
    m_Prepared = true;
    // The stored variants become the runtime ones, in the same order.
    m_Variants.clear();
    for (const ComputeShaderSerializedVariant& stored : m_SerializedVariants)
    {
        ComputeShaderVariant variant;
        variant.platform = stored.platform;
        variant.apiVersion = stored.apiVersion;
        for (const ComputeShaderSerializedKernel& kernel : stored.kernels)
        {
            ComputeShaderKernel made;
            made.nameID = ShaderLab::GetPropertyID(kernel.name.c_str());
            for (const ComputeShaderSerializedBinding& binding : kernel.buffers)
                made.buffers.push_back(ResourceOf(binding));
            for (const ComputeShaderSerializedBinding& binding : kernel.readWrite)
                made.readWrite.push_back(ResourceOf(binding));
            for (const ComputeShaderSerializedBinding& binding : kernel.textures)
                made.textures.push_back(ResourceOf(binding));
            // A value becomes a loose parameter with its bind point as the location, and SetValue
            // sends it straight to the program instead of through a constant buffer.
            for (const ComputeShaderSerializedBinding& binding : kernel.values)
            {
                ComputeShaderLooseParam value;
                value.nameID = ShaderLab::GetPropertyID(binding.name.c_str());
                value.location = binding.bindPoint;
                value.baseType = 2;
                made.looseParams.push_back(value);
            }
            variant.kernels.push_back(std::move(made));
        }
        m_Variants.push_back(std::move(variant));
    }
    const size_t stored = m_SerializedVariants.size();
    const ComputeShaderVariant& found = FindVariant(kPlatformCurrent, 0);
    // Both lists have the same order, so the position in m_Variants also selects the stored code.
    // When nothing fits, FindVariant appends an empty variant whose index equals the stored count,
    // which the next test catches.
    const size_t index = size_t(&found - m_Variants.data());
    if (index >= stored || found.kernels.empty())
    {
        // This empties the states and buffer data; resetting m_Active afterwards keeps the empty
        // variant from passing for a usable one.
        SetActiveVariant(found, {});
        m_Active = -1;
        return false;
    }
    std::vector<ComputeProgram*> programs;
    m_KernelNames.clear();
    GfxDevice& device = GetGfxDevice();
    for (const ComputeShaderSerializedKernel& kernel : m_SerializedVariants[index].kernels)
    {
        // The size is passed along, so code that contains zero bytes arrives whole.
        programs.push_back(device.CreateComputeProgram(reinterpret_cast<const uint8_t*>(kernel.code.c_str()), int(kernel.code.size())));
        // Added in step with the programs, so the index FindKernel returns also fits the kernel's
        // program, record and state.
        m_KernelNames.push_back(kernel.name);
    }
    SetActiveVariant(found, programs);
    return true;
}

int ComputeShader::FindKernel(const char* name)
{
    if (name == nullptr || !PrepareForDevice())
        return -1;
    for (size_t k = 0; k < m_KernelNames.size(); ++k)
        if (m_KernelNames[k] == name)
            return int(k);
    return -1;
}

bool ComputeShader::SetValueParam(int kernel, int nameID, const void* data, int size)
{
    // The index is only checked: SetValue works on the whole variant, so the value is not limited
    // to this kernel.
    if (!PrepareForDevice() || kernel < 0 || kernel >= GetKernelCount())
        return false;
    return SetValue(nameID, data, size);
}

bool ComputeShader::SetBufferParam(int kernel, int nameID, GfxBuffer* buffer)
{
    if (!PrepareForDevice() || buffer == nullptr)
        return false;
    // The kernel slots keep a plain pointer to this wrapper, while m_BoundBuffers owns it until
    // the next DispatchComputeShader. Growing the vector moves the owning pointers, not the
    // wrappers.
    m_BoundBuffers.push_back(std::make_unique<ComputeBuffer>(0u, buffer, buffer->GetDesc().computeBufferID));
    return SetBuffer(kernel, nameID, m_BoundBuffers.back().get());
}

bool ComputeShader::DispatchComputeShader(int kernel, int groupsX, int groupsY, int groupsZ)
{
    // The outcome is kept and returned at the end, because the cleanup below has to run even when
    // the dispatch fails.
    const bool dispatched = PrepareForDevice() && Dispatch(kernel, groupsX, groupsY, groupsZ);
    // The wrapped buffers were for this dispatch only: no kernel keeps them bound.
    auto bound = [&](const ComputeBuffer* buffer) {
        return std::any_of(m_BoundBuffers.begin(), m_BoundBuffers.end(), [&](const std::unique_ptr<ComputeBuffer>& held) { return held.get() == buffer; });
    };
    // All kernels are searched, since SetBufferParam may have bound wrappers to others than the
    // one dispatched. Buffers set directly through SetBuffer are not in the list and stay bound.
    for (ComputeKernelState& state : m_States)
    {
        for (ComputeBuffer*& buffer : state.buffers)
            if (buffer != nullptr && bound(buffer))
                buffer = nullptr;
        for (ComputeKernelState::ReadWriteSlot& slot : state.readWrite)
            if (slot.buffer != nullptr && bound(slot.buffer))
                slot.buffer = nullptr;
    }
    // The wrappers may be freed only now that no slot points to them; clearing first would leave
    // dangling pointers.
    m_BoundBuffers.clear();
    return dispatched;
}

ComputeShaderVariant& ComputeShader::FindVariant(int platform, int apiVersion)
{
    const bool current = platform == kPlatformCurrent;
    if (current)
    {
        // For the current platform the device decides, and in the OpenGL family the caller's
        // apiVersion is replaced by the level the device reports.
        platform = IsGfxDevice() ? GetGfxDevice().GetRenderer() : 0;
        if (IsOpenGLFamily(platform))
            apiVersion = GetGraphicsCaps().gles.level;
    }
    if (IsOpenGLFamily(platform))
    {
        for (ComputeShaderVariant& variant : m_Variants)
            if (variant.platform == platform && variant.apiVersion == apiVersion)
                return variant;
        // Only a request for the current platform may fall back to another version; one that names
        // its platform needs an exact match.
        if (current)
        {
            // The nearest lower version of the same family of versions stands in.
            const bool es = IsESVersion(apiVersion);
            ComputeShaderVariant* best = nullptr;
            for (ComputeShaderVariant& variant : m_Variants)
            {
                // With level 4 and variants for 1, 3 and 6, version 3 is chosen: 6 lies in the
                // other range, and 3 beats 1 as the higher of the two that remain.
                const bool sameRange = es ? IsESVersion(variant.apiVersion) : variant.apiVersion >= 5 && variant.apiVersion <= 12;
                if (variant.platform == platform && sameRange && variant.apiVersion < apiVersion &&
                    (best == nullptr || variant.apiVersion > best->apiVersion))
                    best = &variant;
            }
            if (best != nullptr)
                return *best;
        }
    }
    else
    {
        for (ComputeShaderVariant& variant : m_Variants)
            if (variant.platform == platform)
                return variant;
    }
    // With no match an empty variant is added, so the caller gets a valid reference in any case
    // and has to check for kernels itself. The insertion can move the elements, which invalidates
    // references from earlier calls.
    ComputeShaderVariant made;
    made.platform = platform;
    made.apiVersion = apiVersion;
    m_Variants.push_back(std::move(made));
    return m_Variants.back();
}

void ComputeShader::SetActiveVariant(const ComputeShaderVariant& variant, const std::vector<ComputeProgram*>& programs)
{
    m_Active = -1;
    // The variant is recognised by its address, so it must be an element of m_Variants; a copy
    // with equal contents would leave nothing active.
    for (size_t i = 0; i < m_Variants.size(); ++i)
        if (&m_Variants[i] == &variant)
            m_Active = int(i);
    m_States.clear();
    m_BufferData.clear();
    m_DirtyMask = 0;
    if (m_Active < 0)
        return;
    // One zero-filled block per constant buffer, at the same index as in the variant; a negative
    // size counts as 0.
    for (const ComputeShaderConstantBuffer& buffer : variant.constantBuffers)
        m_BufferData.emplace_back(size_t(std::max(buffer.byteSize, 0)), uint8_t(0));
    m_States.resize(variant.kernels.size());
    for (size_t k = 0; k < variant.kernels.size(); ++k)
    {
        const ComputeShaderKernel& kernel = variant.kernels[k];
        ComputeKernelState& state = m_States[k];
        // Fewer programs than kernels is allowed: the kernels left over get null, and SetupKernel
        // refuses to run them.
        state.program = k < programs.size() ? programs[k] : nullptr;
        // -1 marks a constant buffer this kernel does not use; the loop below fills in bind points
        // by matching name IDs, and ClearKernelDirtyBits relies on the mark.
        state.constantBufferBindings.assign(variant.constantBuffers.size(), -1);
        for (const ComputeShaderResource& used : kernel.constantBuffers)
            for (size_t b = 0; b < variant.constantBuffers.size(); ++b)
                if (variant.constantBuffers[b].nameID == used.nameID)
                    state.constantBufferBindings[b] = used.bindPoint;
        state.textures.resize(kernel.textures.size());
        state.buffers.assign(kernel.buffers.size(), nullptr);
        state.readWrite.resize(kernel.readWrite.size());
    }
}

bool ComputeShader::EnsurePrepared()
{
    return GetActiveVariant() != nullptr || PrepareForDevice();
}

bool ComputeShader::SetValue(int nameID, const void* bytes, int byteCount)
{
    EnsurePrepared();
    const ComputeShaderVariant* variant = GetActiveVariant();
    // With no active variant or no bytes there is nothing to store, yet the call still counts as
    // successful; the same holds for a name that matches nothing.
    if (variant == nullptr || byteCount <= 0)
        return true;
    for (size_t b = 0; b < variant->constantBuffers.size(); ++b)
        for (const ComputeShaderParam& param : variant->constantBuffers[b].params)
        {
            if (param.nameID != nameID)
                continue;
            // Bit b stands for constant buffer b. The mask has 32 bits, so later buffers must not
            // be shifted into it.
            m_DirtyMask |= b < 32 ? 1u << b : 0u;
            std::vector<uint8_t>& data = m_BufferData[b];
            // Never past the buffer's end, whatever the parameter claims.
            const int room = int(data.size()) - param.offset;
            // The smallest of the three limits wins: a 64-byte matrix at offset 48 of a 64-byte
            // buffer has room for 16 bytes, and only those are copied.
            const int count = std::min({byteCount, ParamByteSize(param), std::max(room, 0)});
            if (count > 0 && param.offset >= 0)
                std::memcpy(data.data() + param.offset, bytes, size_t(count));
            // The first parameter with this name ends the search, so loose parameters are reached
            // only when no constant buffer holds the name.
            return true;
        }
    // Loose values are stored per program, so each kernel that lists the name gets its own copy,
    // sent now and not at dispatch.
    for (size_t k = 0; k < variant->kernels.size(); ++k)
        for (const ComputeShaderLooseParam& loose : variant->kernels[k].looseParams)
            if (loose.nameID == nameID && m_States[k].program != nullptr && IsGfxDevice())
                GetGfxDevice().SetComputeUniforms(m_States[k].program, ComputeUniformDescription {loose.nameID, loose.location, loose.baseType, loose.arraySize, loose.columns, loose.rows}, byteCount, bytes);
    return true;
}

bool ComputeShader::SetTexture(int kernel, int nameID, const Texture* object, int mip)
{
    EnsurePrepared();
    if (kernel < 0 || kernel >= GetKernelCount())
        return false;
    // The call is accepted but changes nothing, so the slot keeps what was bound before.
    if (object != nullptr && object->IsBindingSuppressed())
        return true;
    // A null texture is stored as a default TextureID, which replaces the earlier binding.
    const TextureID texture = object != nullptr ? object->GetTextureID() : TextureID();
    const ComputeShaderKernel& record = GetActiveVariant()->kernels[size_t(kernel)];
    ComputeKernelState& state = m_States[size_t(kernel)];
    for (size_t t = 0; t < record.textures.size(); ++t)
        if (record.textures[t].nameID == nameID)
            state.textures[t] = {texture, mip};
    for (size_t r = 0; r < record.readWrite.size(); ++r)
        if (record.readWrite[r].nameID == nameID)
        {
            ComputeKernelState::ReadWriteSlot& slot = state.readWrite[r];
            slot.texture = texture;
            slot.mip = mip;
            // A read-write slot has room for both a texture and a buffer; this flag records that
            // the texture was set last, and SetBuffer clears it.
            slot.flags |= ComputeKernelState::kSlotHoldsTexture;
            break;
        }
    return true;
}

bool ComputeShader::SetBuffer(int kernel, int nameID, ComputeBuffer* buffer)
{
    EnsurePrepared();
    if (kernel < 0 || kernel >= GetKernelCount())
    {
        LogKernelError("Kernel index (%i) out of range", kernel, GetInstanceID());
        return false;
    }
    const ComputeShaderKernel& record = GetActiveVariant()->kernels[size_t(kernel)];
    ComputeKernelState& state = m_States[size_t(kernel)];
    for (size_t b = 0; b < record.buffers.size(); ++b)
        if (record.buffers[b].nameID == nameID)
        {
            // Only the pointer is kept, so the buffer must outlive its use in a dispatch; passing
            // null empties the slot.
            state.buffers[b] = buffer;
            break;
        }
    for (size_t r = 0; r < record.readWrite.size(); ++r)
        if (record.readWrite[r].nameID == nameID)
        {
            state.readWrite[r].buffer = buffer;
            state.readWrite[r].flags &= ~ComputeKernelState::kSlotHoldsTexture;
            break;
        }
    return true;
}

bool ComputeShader::SetupKernel(int kernel)
{
    // The checks build on each other: preparing fills m_States, the range check makes indexing it
    // valid, and only then can the program be tested.
    if ((GetGraphicsCaps().shaderCaps & kShaderCapsCompute) == 0)
    {
        LogString("Platform does not support compute shaders", 0, "", 0, kLogModeError, GetInstanceID());
        return false;
    }
    EnsurePrepared();
    if (kernel < 0 || kernel >= GetKernelCount())
    {
        LogKernelError("Kernel index (%i) out of range", kernel, GetInstanceID());
        return false;
    }
    const ComputeKernelState& state = m_States[size_t(kernel)];
    if (state.program == nullptr)
    {
        LogKernelError("Kernel at index (%i) is invalid", kernel, GetInstanceID());
        return false;
    }
    if (!IsGfxDevice())
        return false;
    GfxDevice& device = GetGfxDevice();
    device.PrepareComputeDispatch(state.program);
    // These pointers lead into m_BufferData and are collected anew for each dispatch, so none is
    // kept after the blocks are rebuilt.
    std::vector<void*> data(m_BufferData.size());
    for (size_t b = 0; b < m_BufferData.size(); ++b)
        data[b] = m_BufferData[b].data();
    device.UpdateComputeConstantBuffers(int(data.size()), data.data(), m_DirtyMask, nullptr, nullptr, nullptr, nullptr);
    // The record and the state go together because the device needs the bind points from one and
    // the bound objects from the other, paired by position.
    device.UpdateComputeResources(ComputeResourceLists {&GetActiveVariant()->kernels[size_t(kernel)], &state});
    return true;
}

// Only buffers this kernel binds lose their bit. With bindings {0, -1} and a mask of 3, the mask
// becomes 2, and the second buffer still counts as changed for a kernel that does use it.
void ComputeShader::ClearKernelDirtyBits(int kernel)
{
    const std::vector<int>& bindings = m_States[size_t(kernel)].constantBufferBindings;
    for (size_t b = 0; b < bindings.size() && b < 32; ++b)
        if (bindings[b] >= 0)
            m_DirtyMask &= ~(1u << b);
}

bool ComputeShader::Dispatch(int kernel, int groupsX, int groupsY, int groupsZ)
{
    if (!SetupKernel(kernel))
        return false;
    // SetupKernel has already checked the index and the program, so the state can be used directly
    // here.
    GetGfxDevice().DispatchComputeProgram(m_States[size_t(kernel)].program, groupsX, groupsY, groupsZ);
    ClearKernelDirtyBits(kernel);
    return true;
}

bool ComputeShader::DispatchIndirect(int kernel, ComputeBuffer* arguments, uint32_t offset)
{
    // The arguments are tested first, so a null buffer stops the call before anything is sent to
    // the device.
    if (arguments == nullptr || !SetupKernel(kernel))
        return false;
    // The group counts come from the arguments buffer, starting at the offset, instead of from the
    // caller.
    GetGfxDevice().DispatchComputeProgramIndirect(m_States[size_t(kernel)].program, arguments->GetID(), offset);
    ClearKernelDirtyBits(kernel);
    return true;
}

ComputeShader* ResolveComputeShaderByInstanceID(int32_t instanceID)
{
    return PPtr<ComputeShader>::FromInstanceID(instanceID);
}
