/*
 * Draws many objects with few calls by writing their per-instance values into constant buffers and
 * drawing ranges of instances from them. Both draw paths repeat the same order for a batch: size
 * and allocate the blocks, schedule a fill job, commit the blocks with the job's fence, then draw.
 * One path takes values from an array of nodes through WriteInstanceData, the other from arrays in
 * a property sheet through FillInstanceDataFromSheets. Records describe where a value lies in its
 * block, and both fills convert values through the same writers. On the array path the buffer
 * bindings are resized for the batches and put back after the draws.
 */
#include "Runtime/GfxDevice/InstancedDraw.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/MemoryPool.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/InstancingBatches.h"
#include "Runtime/GfxDevice/InstancingCaps.h"
#include "Runtime/GfxDevice/InstancingProps.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Misc/RuntimeInitializeAndCleanup.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <cmath>
#include <atomic>
#include <cstring>
#include <new>
#include <vector>

namespace
{
// The most floats one instance's value has: the two matrices of a merged record.
constexpr int kMaxValueFloats = 32;

// Unhandled and unsupported both mean that nothing is written; they differ only in the warning
// CanWrite logs.
enum WriterCheck
{
    kWriterFound,
    kWriterUnhandled,
    kWriterUnsupported,
};

// The component counts that are copied as they are, for floats and halves alike. 32 is left out
// because CheckWriter decides it by format and kind.
bool IsCopiedCount(int components)
{
    return components == 1 || components == 2 || components == 3 || components == 4 || components == 6 || components == 8 || components == 12 ||
           components == 16;
}

WriterCheck CheckWriter(const InstancedPropertyRecord& record)
{
    const int components = record.components;
    switch (record.Format())
    {
    case kInstancedFloat:
        if (IsCopiedCount(components))
            return kWriterFound;
        // Thirty-two floats are accepted only as the pair of matrices a merged record holds; the
        // same count in halves has no writer.
        if (components == 32)
            return record.Kind() == kInstancedMatrices ? kWriterFound : kWriterUnhandled;
        return kWriterUnsupported;
    case kInstancedHalf:
        if (IsCopiedCount(components))
            return kWriterFound;
        return components == 32 ? kWriterUnhandled : kWriterUnsupported;
    case kInstancedInt: return components >= 1 && components <= 4 ? kWriterFound : kWriterUnsupported;
    default: return kWriterUnsupported;
    }
}

// Warns for a record no writer serves; true when it can be written.
bool CanWrite(const InstancedPropertyRecord& record)
{
    // Both fills ask this before WriteValue, which does no checking itself. Since a refused record
    // is skipped as a whole, the warning comes once for the record in a fill, not once for each
    // instance.
    const WriterCheck check = CheckWriter(record);
    if (check == kWriterFound)
        return true;
    const char* format = check == kWriterUnhandled ? "Instancing: Unhandled property '%s'. Values are undefined."
                                                   : "Instancing: Ignore property '%s' because the data type is not supported. Values are undefined.";
    const EngineString message = Format(format, InstancedPropertyNameOf(record.nameID));
    LogString(message.c_str(), 0, "", 0, kLogModeWarning, 0);
    return false;
}

// Expects a record that passed CanWrite and at least `components` readable floats. Every source
// value is a float, whatever the format, and is converted here: three components take 12 bytes as
// floats or integers and 6 as halves. The memcpy calls keep the writes valid at destinations that
// are not aligned for the type.
void WriteValue(uint8_t* destination, const InstancedPropertyRecord& record, const float* values)
{
    const int components = record.components;
    switch (record.Format())
    {
    case kInstancedFloat: memcpy(destination, values, size_t(components) * 4); break;
    case kInstancedHalf:
        for (int c = 0; c < components; ++c)
        {
            const uint16_t half = InstancingFloatToHalf(values[c]);
            memcpy(destination + 2 * c, &half, 2);
        }
        break;
    // Integers are what remains here, because CanWrite has turned away formats other than float,
    // half and int.
    default:
        for (int c = 0; c < components; ++c)
        {
            const int32_t integer = InstancingFloatToInt(values[c]);
            memcpy(destination + 4 * c, &integer, 4);
        }
        break;
    }
}

// Copies up to `available` floats of a value, zeros for the rest of the record's components.
void TakeFloats(float out[kMaxValueFloats], const float* source, int available, int components)
{
    // Clamping to the component count keeps a long source from spilling over: one float for a
    // four-component record gives {v, 0, 0, 0}, and sixteen floats for the same record give only
    // the first four. A null source gives all zeros.
    const int taken = source != nullptr ? std::clamp(available, 0, components) : 0;
    std::fill(out, out + kMaxValueFloats, 0.0f);
    if (taken > 0)
        memcpy(out, source, size_t(taken) * 4);
}

void SpriteFlip(const InstancedNode& node, float out[2])
{
    // Maps the flag to a sign for scaling: unflipped gives 1, flipped gives 1 - 2 = -1.
    out[0] = 1.0f - 2.0f * float(node.flipX);
    out[1] = 1.0f - 2.0f * float(node.flipY);
}

// The built-in value of a node; false when the node may not take it.
bool BuiltinValue(const InstancedPropertyRecord& record, const InstancedNode& node, float out[kMaxValueFloats])
{
    float value[kMaxValueFloats] = {};
    int available = 0;
    switch (record.Kind())
    {
    case kInstancedLODFade:
        value[0] = QuantizeInstanceLODFade(node.lodFade);
        available = 1;
        break;
    case kInstancedSpriteFlip:
    case kInstancedSpriteColor:
    case kInstancedSpriteColorFlip:
        // Returning false leaves `out` untouched, and WriteInstanceData then writes nothing for
        // this node, so its bytes stay as the block had them.
        if (!CheckSpriteRendererForSpriteProperties(node))
            return false;
        if (record.Kind() == kInstancedSpriteFlip)
        {
            SpriteFlip(node, value);
            available = 2;
        }
        else
        {
            memcpy(value, node.spriteColor.GetPtr(), 16);
            // The flip signs follow the four color floats, at positions 4 and 5. They are filled
            // in for a plain color too, but `available` = 4 then keeps them out.
            SpriteFlip(node, value + 4);
            available = record.Kind() == kInstancedSpriteColor ? 4 : 6;
        }
        break;
    case kInstancedObjectToWorld:
    case kInstancedWorldToObject:
    case kInstancedMatrices:
    {
        Matrix4x4f inverse;
        Matrix4x4f::InvertAffine(node.worldMatrix, inverse);
        // World-to-object takes the inverse as its first matrix. The merged record takes the world
        // matrix first and the inverse in floats 16 to 31; single matrices stop at 16 floats, so
        // the second copy does not reach them.
        const Matrix4x4f& first = record.Kind() == kInstancedWorldToObject ? inverse : node.worldMatrix;
        memcpy(value, first.GetPtr(), 64);
        memcpy(value + 16, inverse.GetPtr(), 64);
        available = record.Kind() == kInstancedMatrices ? 32 : 16;
        break;
    }
    default: break;
    }
    // The record may ask for fewer or more components than the built-in value has; the copy cuts
    // it or pads it with zeros. Kinds without a case above come out as zeros.
    TakeFloats(out, value, available, record.components);
    return true;
}

// Copies `count` elements into a block of the job's label; the caller's arrays may change or go
// before the job runs.
template<class T>
T* CopyIntoJobMemory(const T* source, int count, MemLabelId label)
{
    // An empty array becomes null, which FreeJobMemory accepts, so a job without records, buffers
    // or nodes needs no special case.
    if (count <= 0)
        return nullptr;
    T* copy = static_cast<T*>(MemAlloc(sizeof(T) * size_t(count), 16, label, kAllocateOptionNone, __FILE__, __LINE__));
    // The memory is raw, so each element is copy-constructed in place rather than assigned.
    for (int i = 0; i < count; ++i)
        new (copy + i) T(source[i]);
    return copy;
}

// Counterpart of CopyIntoJobMemory: the count and label must be the ones the block was made with,
// as the destructors are run by hand before the memory goes back.
template<class T>
void FreeJobMemory(T* block, int count, MemLabelId label)
{
    if (block == nullptr)
        return;
    for (int i = 0; i < count; ++i)
        block[i].~T();
    MemFree(block, label);
}

// Last holder frees the record and its arrays under the record's own label.
template<class Job>
void ReleaseFillJob(Job* job)
{
    // The release half publishes this holder's writes and the acquire half lets the last holder
    // see them all before it destroys the job.
    if (job->refCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    // The label lives inside the job, so it is copied out before the destructor ends the job's
    // life.
    const MemLabelId label = job->label;
    job->~Job();
    MemFree(job, label);
}

// Builds the part both job types have in common; the caller adds its own source of values before
// scheduling. The default sheet is kept as a bare pointer without a reference, so it has to
// outlive the fill and stay unchanged until then.
template<class Job>
Job* NewFillJob(const InstancingProps& props, void* const blocks[], int first, int count, const ShaderPropertySheet* defaultSheet)
{
    const MemLabelId label = kMemTempJobAlloc;
    void* memory = MemAlloc(sizeof(Job), 16, label, kAllocateOptionNone, __FILE__, __LINE__);
    Job* job = new (memory) Job();
    job->label = label;
    job->recordCount = int(props.GetRecords().size());
    job->records = CopyIntoJobMemory(props.GetRecords().data(), job->recordCount, label);
    job->bufferCount = int(props.GetConstantBuffers().size());
    // Only the block pointers are copied, not the blocks. The draw loops reuse their pointer array
    // for the next batch, which a job reading the caller's array would see.
    job->buffers = CopyIntoJobMemory(blocks, job->bufferCount, label);
    job->first = first;
    job->count = count;
    job->defaultSheet = defaultSheet;
    return job;
}
}

// One batch filled from nodes. The job owns its records, buffer pointers and nodes, and the
// destructor frees them by the stored counts, so these must not change after the copies are made.
struct RendererNodeInstanceFillJob
{
    MemLabelId label = kMemTempJobAlloc;
    std::atomic<int> refCount {1};
    InstancedPropertyRecord* records = nullptr;
    int recordCount = 0;
    void** buffers = nullptr;
    int bufferCount = 0;
    int first = 0;
    int count = 0;
    const ShaderPropertySheet* defaultSheet = nullptr;
    // The batch's nodes, from `first` of the caller's array.
    InstancedNode* nodes = nullptr;
    const InstancedNode* nodeArray = nullptr;

    ~RendererNodeInstanceFillJob()
    {
        FreeJobMemory(nodes, count, label);
        FreeJobMemory(buffers, bufferCount, label);
        FreeJobMemory(records, recordCount, label);
    }
};

// One batch filled from a sheet's arrays. Nothing is copied from the arrays themselves: `source`
// holds a reference to the sheet, while its matrices are a plain pointer that must stay valid
// until the job has run.
struct SheetInstanceFillJob
{
    MemLabelId label = kMemTempJobAlloc;
    std::atomic<int> refCount {1};
    InstancedPropertyRecord* records = nullptr;
    int recordCount = 0;
    void** buffers = nullptr;
    int bufferCount = 0;
    int first = 0;
    int count = 0;
    const ShaderPropertySheet* defaultSheet = nullptr;
    InstanceDataSource source;

    ~SheetInstanceFillJob()
    {
        FreeJobMemory(buffers, bufferCount, label);
        FreeJobMemory(records, recordCount, label);
    }
};

namespace
{
void RunRendererNodeInstanceFill(void* userData)
{
    RendererNodeInstanceFillJob* job = static_cast<RendererNodeInstanceFillJob*>(userData);
    // The nodes were copied from `first` on, so index 0 here is already the batch's first
    // instance.
    WriteInstanceData(job->records, job->recordCount, job->nodes, job->count, job->defaultSheet, job->buffers);
    ReleaseFillJob(job);
}

void RunSheetInstanceFill(void* userData)
{
    SheetInstanceFillJob* job = static_cast<SheetInstanceFillJob*>(userData);
    // Unlike the node fill, this one passes `first`, because the sheet's arrays cover the
    // instances of all batches.
    FillInstanceDataFromSheets(job->records, job->recordCount, job->buffers, job->first, job->count, job->defaultSheet, job->source);
    // Drops the reference the job was created with; the job must not be touched after this.
    ReleaseFillJob(job);
}

// Has to agree with ElementFloatsOfShape: the kind picks the array in the sheet, and the float
// count steps through it. Shapes other than scalar and vector count as matrices in both.
int SheetKindOfShape(int shape)
{
    return shape == kInstancedScalar ? ShaderPropertySheet::kKindFloat : shape == kInstancedVector ? ShaderPropertySheet::kKindVector
                                                                                                   : ShaderPropertySheet::kKindMatrix;
}

int ElementFloatsOfShape(int shape)
{
    return shape == kInstancedScalar ? 1 : shape == kInstancedVector ? 4
                                                                     : 16;
}
}

uint16_t InstancingFloatToHalf(float value)
{
    uint32_t f = 0;
    memcpy(&f, &value, 4);
    // Zero has no exponent to move: without this exit the added constant alone would give
    // 0x08000000 >> 13 = 0x4000, which is 2.0 as a half.
    if (f == 0)
        return 0;
    // The exponent bias goes from 127 to 15, a difference of 112, and on the five kept exponent
    // bits subtracting 112 equals adding 16. For 1.0, 0x3F800000 keeps 0x0F800000, becomes
    // 0x17800000, shifts to 0xBC00 and is masked to 0x3C00. The mantissa loses its low 13 bits by
    // truncation, not rounding, and the sign moves from bit 31 to bit 15.
    return uint16_t(((((f & 0x0F800000u) + 0x08000000u) >> 13) & 0x7C00u) | ((f & 0x007FFFFFu) >> 13) | ((f >> 16) & 0x8000u));
}

int32_t InstancingFloatToInt(float value)
{
    if (std::isnan(value))
        return 0;
    // Casting a float outside the int range is undefined, so both ends are clamped first. The
    // constant rounds to 2147483648 as a float, which makes this test catch exactly the values
    // that no longer fit.
    if (value >= 2147483647.0f)
        return 2147483647;
    if (value <= -2147483648.0f)
        return int32_t(-2147483647 - 1);
    // The cast drops the fraction toward zero: 2.9 gives 2 and -2.9 gives -2.
    return int32_t(value);
}

// Prepares one batch's blocks. The four arrays need an entry for every constant buffer, in the
// order of the props; `bindings` must hold what the device has bound now, since it is passed on as
// the old state and then overwritten. Afterwards `blocks` and `sizes` are ready for a fill and a
// commit.
void UpdateInstancingConstantBuffers(const InstancingProps& props, GfxDevice& device, void* blocks[], ConstantBufferBinding bindings[], int sizes[],
    int instanceCount)
{
    const std::vector<ConstantBufferBinding>& buffers = props.GetConstantBuffers();
    const int count = int(buffers.size());
    // A copy is needed because the loop below changes the sizes in place, while the device is
    // given both the old and the new bindings.
    const std::vector<ConstantBufferBinding> old(bindings, bindings + count);
    const uint32_t flags = GetInstancingFlags();
    const uint32_t n = uint32_t(std::max(instanceCount, 0));
    const uint32_t bound = BoundInstanceCount(props.IsArrayPath(), flags, uint32_t(props.GetMaxInstances()), n);
    for (int i = 0; i < count; ++i)
    {
        const int last = props.GetLastProperties()[size_t(i)];
        // A negative entry marks a buffer without an instanced property: its upload size is 0, its
        // binding stays as it was, and the clearing loop skips it.
        if (last < 0)
        {
            sizes[i] = 0;
            continue;
        }
        // The last property of a buffer settles its size, through its stride, offset and value
        // bytes. The upload is sized for the batch's `n` instances, while the binding also takes
        // the `bound` count.
        const InstancedPropertyRecord& record = props.GetRecords()[size_t(last)];
        sizes[i] = int(InstancingBufferBytes(n, record.stride, record.offset, record.ValueBytes()));
        if (props.IsArrayPath())
            bindings[i].size = int(InstancingBindingBytes(flags, n, bound, record.stride, record.offset, record.ValueBytes()));
    }
    if (props.IsArrayPath())
        device.UpdateConstantBufferBindings(old.data(), bindings, count, int(bound));
    device.AllocateConstantBufferUpdates(blocks, nullptr, sizes, count);
    // Bytes no property covers go up as zeros rather than leftovers.
    for (int i = 0; i < count; ++i)
        if (blocks[i] != nullptr && sizes[i] > 0)
            memset(blocks[i], 0, size_t(sizes[i]));
}

bool CheckSpriteRendererForSpriteProperties(const InstancedNode& node)
{
    if (node.isSprite)
        return true;
    LogString("Instancing: Use SpriteColor or SpriteFlip for renderers that are not sprite renderers. Values are undefined.", 0, "", 0, kLogModeWarning,
        node.rendererInstanceID);
    return false;
}

// Goes record by record, so each property is checked once and then written for all nodes at its
// stride. Block 0 of the output corresponds to nodes[0]. Skipped records leave their bytes alone,
// which is why the blocks are cleared beforehand.
void WriteInstanceData(const InstancedPropertyRecord* records, int recordCount, const InstancedNode* nodes, int count, const ShaderPropertySheet* shared,
    void* const blocks[])
{
    for (int r = 0; r < recordCount; ++r)
    {
        const InstancedPropertyRecord& record = records[r];
        // A merged-away record has its value written by the record it was merged into.
        if (record.IsMergedAway() || blocks[record.buffer] == nullptr || !CanWrite(record))
            continue;
        uint8_t* base = static_cast<uint8_t*>(blocks[record.buffer]) + record.offset;
        float value[kMaxValueFloats];
        for (int i = 0; i < count; ++i)
        {
            const InstancedNode& node = nodes[i];
            if (record.Kind() != kInstancedOrdinary)
            {
                if (!BuiltinValue(record, node, value))
                    continue;
            }
            else if (i == 0 || node.groupKey != nodes[i - 1].groupKey)
            {
                int available = 0;
                const float* found = node.properties != nullptr ? node.properties->GetFloats(record.nameID, &available) : nullptr;
                // The node's own sheet wins over the shared one; if neither has the name, the
                // pointer stays null and the value becomes zeros.
                if (found == nullptr && shared != nullptr)
                    found = shared->GetFloats(record.nameID, &available);
                TakeFloats(value, found, available, record.components);
            }
            WriteValue(base + size_t(i) * record.stride, record, value);
        }
    }
}

// Returns the number of draw calls made, 0 when there is nothing to draw or the program cannot
// instance. Node order matters, since segments are cut from the array as it stands and only
// neighbouring nodes can share a draw.
int DrawInstancedNodes(const InstancingProps& props, GfxDevice& device, const InstancedNode* nodes, int count, const ShaderPropertySheet* shared,
    InstancedDrawSetup* setup, void* userData)
{
    if (count <= 0 || !props.CanInstance() || setup == nullptr)
        return 0;
    // The mode is read from the first node alone and holds for the whole call, so the caller must
    // group nodes that agree in this bit.
    device.SetBackfaceMode((nodes[0].transformType & 4) != 0);
    std::vector<InstancedNodeKey> keys(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        keys[size_t(i)] = InstancedNodeKey {nodes[i].meshKey, nodes[i].subMesh};
    std::vector<InstancingSegment> segments;
    SplitInstancingSegments(keys.data(), count, props.GetMaxInstances(), segments);

    // The per-draw values: the shared ones, and where the draw's instances start in the buffers.
    ShaderPropertySheet perDraw(kMemTempAlloc);
    if (shared != nullptr)
        perDraw.CopyFrom(*shared);
    const int baseInstanceID = GetBaseInstanceNameID();
    perDraw.SetFloat(baseInstanceID, 0.0f);
    const size_t bufferCount = props.GetConstantBuffers().size();
    std::vector<void*> blocks(bufferCount, nullptr);
    std::vector<ConstantBufferBinding> bindings(props.GetConstantBuffers());
    std::vector<int> sizes(bufferCount, 0);

    int draws = 0;
    bool drawable = false;
    InstancedDrawDescription description;
    for (const InstancingSegment& segment : segments)
    {
        // A base of 0 starts a new batch of buffers; segments with a higher base read further into
        // the same ones. The fill covers the whole batch, not just this segment: with a maximum of
        // 100 and 150 nodes, a batch starting at 0 takes 100 nodes and one starting at 100 takes
        // 50.
        if (segment.baseInstance == 0)
        {
            const int n = std::min(props.GetMaxInstances(), count - segment.first);
            UpdateInstancingConstantBuffers(props, device, blocks.data(), bindings.data(), sizes.data(), n);
            JobFence fence;
            // The device waits for the fill before it uploads the blocks.
            ScheduleRendererNodeInstanceFill(props, fence, blocks.data(), segment.first, n, nodes, shared);
            device.CommitConstantBufferUpdates(fence, blocks.data(), bindings.data(), sizes.data(), int(bufferCount));
        }
        // Without a new draw, the description and the answer of the last setup carry on, as when
        // the same mesh runs on into the next batch.
        if (segment.newDraw)
        {
            description = InstancedDrawDescription();
            drawable = setup(nodes[segment.first], description, userData);
        }
        // This test comes after the fill on purpose: a later segment of the same batch may be
        // drawable and needs the buffers.
        if (!drawable)
            continue;
        // The half guards against losing an instance to rounding: a base of 30 goes out as 30.5,
        // and truncation still gives 30 if the number comes out slightly lower.
        perDraw.SetFloat(baseInstanceID, float(segment.baseInstance) + 0.5f);
        device.SetShaderPropertiesCopied(perDraw);
        DrawBuffersRange range = description.range;
        range.instanceCount = uint32_t(segment.count);
        device.DrawBuffers(description.indexBuffer, description.streams, description.streamCount, &range, 1, description.declaration, description.channels);
        ++draws;
    }
    // `bindings` now describes what the last batch bound, so it is the old state here, and the
    // props' own bindings are restored for whatever draws next.
    if (props.IsArrayPath())
        device.UpdateConstantBufferBindings(bindings.data(), props.GetConstantBuffers().data(), int(bufferCount), 0);
    return draws;
}

// The sheet is shared by reference count and may be null; the matrices are only pointed to, so
// their owner must keep them.
InstanceDataSource::InstanceDataSource(const Matrix4x4f* matrices, ShaderPropertySheet* sheet)
    : m_Matrices(matrices)
    , m_Sheet(sheet)
{
    if (m_Sheet != nullptr)
        m_Sheet->AddRef();
}

InstanceDataSource::InstanceDataSource(const InstanceDataSource& other)
    : InstanceDataSource(other.m_Matrices, other.m_Sheet)
{
}

InstanceDataSource& InstanceDataSource::operator=(const InstanceDataSource& other)
{
    if (this != &other)
    {
        // The new sheet gains its reference before the old one loses its own: if both sources hold
        // the same sheet, releasing first could drop the last reference.
        if (other.m_Sheet != nullptr)
            other.m_Sheet->AddRef();
        if (m_Sheet != nullptr)
            m_Sheet->Release();
        m_Matrices = other.m_Matrices;
        m_Sheet = other.m_Sheet;
    }
    return *this;
}

InstanceDataSource::~InstanceDataSource()
{
    if (m_Sheet != nullptr)
        m_Sheet->Release();
}

// Takes over nothing from the caller but the blocks and default sheet: the batch's nodes are
// copied before this returns. Once scheduled, the job belongs to RunRendererNodeInstanceFill,
// which frees it.
void ScheduleRendererNodeInstanceFill(const InstancingProps& props, JobFence& fence, void* const blocks[], int first, int count, const InstancedNode* nodes,
    const ShaderPropertySheet* defaultSheet)
{
    RendererNodeInstanceFillJob* job = NewFillJob<RendererNodeInstanceFillJob>(props, blocks, first, count, defaultSheet);
    job->nodeArray = nodes;
    job->nodes = CopyIntoJobMemory(nodes + first, count, job->label);
    ScheduleJob(fence, &RunRendererNodeInstanceFill, job);
}

void ScheduleSheetInstanceFill(const InstancingProps& props, JobFence& fence, void* const blocks[], int first, int count,
    const ShaderPropertySheet* defaultSheet, const InstanceDataSource& source)
{
    SheetInstanceFillJob* job = NewFillJob<SheetInstanceFillJob>(props, blocks, first, count, defaultSheet);
    // The assignment takes the job's own reference to the sheet before the job can run, so the
    // caller's source may go out of scope.
    job->source = source;
    ScheduleJob(fence, &RunSheetInstanceFill, job);
}

// Returns 0 when the instance sheet has the property, 1 when the default sheet has it and 2 when
// neither does; either sheet may be null. The index and offset belong to the sheet the result
// names and are left unset for 2. A value stored under the right name but another kind is not
// found.
int FindInstancedPropertyValue(const InstancedPropertyRecord& record, const ShaderPropertySheet* instanceSheet, const ShaderPropertySheet* defaultSheet,
    int* outIndex, int* outOffset)
{
    const int kind = SheetKindOfShape(record.Shape());
    const ShaderPropertySheet* sheets[2] = {instanceSheet, defaultSheet};
    for (int s = 0; s < 2; ++s)
    {
        if (sheets[s] == nullptr)
            continue;
        const int index = sheets[s]->FindPropertyIndex(record.nameID, kind);
        if (index < 0)
            continue;
        *outIndex = index;
        *outOffset = int(sheets[s]->GetDescriptorAt(index) & ShaderPropertySheet::kOffsetMask);
        return s;
    }
    return 2;
}

// Writes `count` instances starting at element `first` of the sheet's arrays into slots 0 onward
// of the blocks. Matrices come from the source's matrix array; other records, LOD fade included,
// are looked up by name in the sheets.
void FillInstanceDataFromSheets(const InstancedPropertyRecord* records, int recordCount, void* const blocks[], int first, int count,
    const ShaderPropertySheet* defaultSheet, const InstanceDataSource& source)
{
    const ShaderPropertySheet* sheet = source.GetSheet();
    const Matrix4x4f* matrices = source.GetMatrices();
    float value[kMaxValueFloats];
    for (int r = 0; r < recordCount; ++r)
    {
        const InstancedPropertyRecord& record = records[r];
        const int kind = record.Kind();
        // The merged color and flip record is passed over because its two halves are written
        // separately below.
        if (kind == kInstancedSpriteColorFlip)
            continue;
        // Combined matrices are written through their merged record; the sprite halves one by one.
        if (record.IsMergedAway() && kind != kInstancedSpriteFlip && kind != kInstancedSpriteColor)
            continue;
        if (blocks[record.buffer] == nullptr || !CanWrite(record))
            continue;
        uint8_t* base = static_cast<uint8_t*>(blocks[record.buffer]) + record.offset;
        // Only full float matrices are computed from the matrix array. A matrix record of another
        // format or size goes through the lookup by name instead.
        const bool matrixKind = record.Format() == kInstancedFloat &&
                                ((record.components == 16 && (kind == kInstancedObjectToWorld || kind == kInstancedWorldToObject)) ||
                                    (record.components == 32 && kind == kInstancedMatrices));
        if (matrixKind)
        {
            // Without matrices the bytes stay as they are; no fallback from the default sheet is
            // tried.
            if (matrices == nullptr)
                continue;
            for (int i = 0; i < count; ++i)
            {
                const Matrix4x4f& world = matrices[first + i];
                Matrix4x4f inverse;
                Matrix4x4f::InvertAffine(world, inverse);
                memcpy(value, (kind == kInstancedWorldToObject ? inverse : world).GetPtr(), 64);
                memcpy(value + 16, inverse.GetPtr(), 64);
                WriteValue(base + size_t(i) * record.stride, record, value);
            }
            continue;
        }
        const int elementFloats = ElementFloatsOfShape(record.Shape());
        int index = -1, offset = 0;
        int from = 0;
        if (sheet != nullptr && FindInstancedPropertyValue(record, sheet, nullptr, &index, &offset) == 0)
        {
            const int length = sheet->GetArrayLengthAt(index);
            const float* elements = reinterpret_cast<const float*>(sheet->GetValueData(index));
            // The array may be shorter than the batch needs. With length 120, first 100 and count
            // 50, elements 100 to 119 go to slots 0 to 19, `from` becomes 20, and slots 20 to 49
            // are left to the fallback.
            for (int i = first; i < std::min(length, first + count); ++i)
            {
                TakeFloats(value, elements + size_t(i) * size_t(elementFloats), elementFloats, record.components);
                WriteValue(base + size_t(i - first) * record.stride, record, value);
            }
            // If the array ends before `first`, the difference is negative and the clamp makes
            // every slot take the fallback.
            from = std::max(0, std::min(length, first + count) - first);
        }
        // The rest take the material's first value, or zeros.
        if (from >= count)
            continue;
        const float* fallback = nullptr;
        // The default sheet sits in the second place of the lookup, hence the comparison with 1.
        // Only its first element is used, even when it holds an array.
        if (defaultSheet != nullptr && FindInstancedPropertyValue(record, nullptr, defaultSheet, &index, &offset) == 1)
            fallback = reinterpret_cast<const float*>(defaultSheet->GetValueData(index));
        TakeFloats(value, fallback, elementFloats, record.components);
        for (int i = from; i < count; ++i)
            WriteValue(base + size_t(i) * record.stride, record, value);
    }
}

// Collects the values that stay the same for all instances of a command buffer draw. The base
// instance is 0 because each batch there is drawn from the start of its own buffers.
void CopyNotPerInstanceProperties(const InstancingProps& props, const ShaderPropertySheet& block, ShaderPropertySheet& perDraw)
{
    perDraw.SetFloat(GetBaseInstanceNameID(), 0.0f);
    // Entries of one kind lie next to each other, so a kind ends where the next begins; the last
    // kind relies on GetKindBegin accepting kKindCount.
    for (int kind = ShaderPropertySheet::kKindFloat; kind < ShaderPropertySheet::kKindCount; ++kind)
        for (int position = block.GetKindBegin(kind); position < block.GetKindBegin(kind + 1); ++position)
        {
            const int nameID = block.GetNameAt(position);
            // Instanced values come from the buffers; names the program lacks are of no use.
            if (props.FindPropertyShape(nameID) != kInstancedNotPerInstance)
                continue;
            const uint8_t* data = block.GetValueData(position);
            if (kind == ShaderPropertySheet::kKindTexture)
            {
                const ShaderPropertySheet::TextureBindingRecord* texture = reinterpret_cast<const ShaderPropertySheet::TextureBindingRecord*>(data);
                perDraw.SetTextureProperty(nameID, texture->texture, texture->dimension, texture->extra, texture->multisampled != 0);
            }
            else if (kind == ShaderPropertySheet::kKindBuffer)
            {
                uint32_t handle = 0;
                memcpy(&handle, data, sizeof(handle));
                perDraw.SetBuffer(nameID, handle);
            }
            else
            {
                perDraw.SetArray(nameID, kind, data, block.GetArrayLengthAt(position));
            }
        }
}

// The length of the block's object-to-world array is the instance count; without that array no
// batch is drawn and the result is 0. The matrices point into the block itself, so it must not be
// changed before the fills have finished.
int DrawMeshInstancedFromCommandBuffer(const InstancingProps& props, GfxDevice& device, ShaderPropertySheet& block, const InstancedDrawDescription& geometry,
    const ShaderPropertySheet* defaultSheet)
{
    if (!props.CanInstance())
        return 0;
    device.SetUserBackfaceMode(false);
    // Looked up once, on the first call, and kept for all later ones.
    static const int objectToWorldID = ShaderLab::GetPropertyID("zizav_ObjectToWorldArray");
    const int position = block.FindPropertyIndex(objectToWorldID, ShaderPropertySheet::kKindMatrix);
    const int instances = position >= 0 ? block.GetArrayLengthAt(position) : 0;
    const Matrix4x4f* matrices = position >= 0 ? reinterpret_cast<const Matrix4x4f*>(block.GetValueData(position)) : nullptr;
    const InstanceDataSource source(matrices, &block);

    {
        ShaderPropertySheet perDraw(kMemTempAlloc);
        CopyNotPerInstanceProperties(props, block, perDraw);
        device.SetShaderPropertiesCopied(perDraw);
    }

    const size_t bufferCount = props.GetConstantBuffers().size();
    std::vector<void*> blocks(bufferCount, nullptr);
    std::vector<ConstantBufferBinding> bindings(props.GetConstantBuffers());
    std::vector<int> sizes(bufferCount, 0);
    int draws = 0;
    // Cuts the instances into full batches and a rest: 250 with a maximum of 100 gives 100, 100
    // and 50, three draws. The maximum has to be positive for `first` to advance.
    for (int first = 0; first < instances; first += props.GetMaxInstances())
    {
        const int batch = std::min(instances - first, props.GetMaxInstances());
        UpdateInstancingConstantBuffers(props, device, blocks.data(), bindings.data(), sizes.data(), batch);
        JobFence fence;
        ScheduleSheetInstanceFill(props, fence, blocks.data(), first, batch, defaultSheet, source);
        device.CommitConstantBufferUpdates(fence, blocks.data(), bindings.data(), sizes.data(), int(bufferCount));
        DrawBuffersRange range = geometry.range;
        range.instanceCount = uint32_t(batch);
        device.DrawBuffers(geometry.indexBuffer, geometry.streams, geometry.streamCount, &range, 1, geometry.declaration, geometry.channels);
        ++draws;
    }
    if (props.IsArrayPath())
        device.UpdateConstantBufferBindings(bindings.data(), props.GetConstantBuffers().data(), int(bufferCount), 0);
    return draws;
}

// Fills the buffers without a draw, for the array path only. There is room for the maximum number
// of instances, but only the first is written, with identity matrices and zeros for the rest; the
// other slots keep the zeros from the allocation step.
bool PrepareDefaultInstanceData(const InstancingProps& props, GfxDevice& device)
{
    if (!props.IsArrayPath() || !props.CanInstance())
        return false;
    const size_t bufferCount = props.GetConstantBuffers().size();
    std::vector<void*> blocks(bufferCount, nullptr);
    std::vector<ConstantBufferBinding> bindings(props.GetConstantBuffers());
    std::vector<int> sizes(bufferCount, 0);
    UpdateInstancingConstantBuffers(props, device, blocks.data(), bindings.data(), sizes.data(), props.GetMaxInstances());
    ShaderPropertySheet empty(kMemTempAlloc);
    FillInstanceDataFromSheets(props.GetRecords().data(), int(props.GetRecords().size()), blocks.data(), 0, 1, &empty,
        InstanceDataSource(&Matrix4x4f::identity, &empty));
    // The fill above ran directly on this thread, so the commit gets a fence with no job behind
    // it.
    JobFence none;
    device.CommitConstantBufferUpdates(none, blocks.data(), bindings.data(), sizes.data(), int(bufferCount));
    return true;
}

namespace
{
// Blocks of one instanced or indirect mesh intermediate renderer each, for the module's lifetime.
MemoryPool* s_InstancedMeshIntermediateRendererPool = nullptr;
MemoryPool* s_IndirectMeshIntermediateRendererPool = nullptr;

void CreateInstancedIntermediateRendererPools(void*)
{
    s_InstancedMeshIntermediateRendererPool = new MemoryPool(kMemPoolAlloc, false, "InstancedMeshIntermediateRenderer", 304, 19456, 16);
    s_IndirectMeshIntermediateRendererPool = new MemoryPool(kMemPoolAlloc, false, "IndirectMeshIntermediateRenderer", 308, 19712, 16);
    RegisterMemoryPool(s_InstancedMeshIntermediateRendererPool);
    RegisterMemoryPool(s_IndirectMeshIntermediateRendererPool);
}

void DestroyInstancedIntermediateRendererPools(void*)
{
    // The loop runs over the addresses of the two statics so that they can be set to null. The
    // getters then return null after cleanup, and a second cleanup finds nothing to delete. Each
    // pool is unregistered while it still exists.
    for (MemoryPool** pool : {&s_InstancedMeshIntermediateRendererPool, &s_IndirectMeshIntermediateRendererPool})
    {
        if (*pool == nullptr)
            continue;
        UnregisterMemoryPool(*pool);
        delete *pool;
        *pool = nullptr;
    }
}

// Constructing this static registers the pair of callbacks; the pools themselves are made only
// when the create callback runs.
RegisterRuntimeInitializeAndCleanup s_InstancedPoolsEntry(&CreateInstancedIntermediateRendererPools, &DestroyInstancedIntermediateRendererPools, -1);
}

// Null until the create callback has run and again after cleanup, so callers should not keep the
// pointer beyond that.
MemoryPool* GetInstancedMeshIntermediateRendererPool()
{
    return s_InstancedMeshIntermediateRendererPool;
}

MemoryPool* GetIndirectMeshIntermediateRendererPool()
{
    return s_IndirectMeshIntermediateRendererPool;
}
