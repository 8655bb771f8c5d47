/*
 * Turns the constant buffers of a program's six stages into sorted per-instance records, a batch
 * size and a name-to-shape table. Build resets the object, collects the records, merges adjacent
 * built-in pairs, finds the record that reaches furthest in each buffer and then settles the batch
 * size. The order matters because record indices move when a merged record is inserted. The
 * finished table lets a property block be checked against what the program reads. The instancing
 * capabilities are read during Build, so they have to be initialised before it.
 */
#include "Runtime/GfxDevice/InstancingProps.h"

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/InstancingBatches.h"
#include "Runtime/GfxDevice/InstancingCaps.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <limits>

namespace
{
// The position of a name is its InstancedPropertyKind, so the two have to be reordered together.
const char* const kBuiltinNames[kInstancedBuiltinCount] = {"zizav_LODFadeArray", "zizav_SpriteFlipArray", "zizav_SpriteRendererColorArray",
    "zizav_ObjectToWorldArray", "zizav_WorldToObjectArray"};

struct BuiltinNameIDs
{
    int kinds[kInstancedBuiltinCount];
    int baseInstance;
    BuiltinNameIDs()
    {
        for (int kind = 0; kind < kInstancedBuiltinCount; ++kind)
            kinds[kind] = ShaderLab::FastPropertyName(kBuiltinNames[kind]).index;
        baseInstance = ShaderLab::FastPropertyName("zizav_BaseInstanceID").index;
    }
};

const BuiltinNameIDs& Builtins()
{
    // Built on the first call, so the names are not looked up during static initialisation.
    static const BuiltinNameIDs s_IDs;
    return s_IDs;
}

int KindOfName(int nameID)
{
    for (int kind = 0; kind < kInstancedBuiltinCount; ++kind)
        if (Builtins().kinds[kind] == nameID)
            return kind;
    return kInstancedOrdinary;
}

void WarnNonArray(int nameID, int bufferNameID)
{
    const EngineString message = Format("Instancing: Ignore non-array property '%s' declared in cb '%s'.", InstancedPropertyNameOf(nameID), InstancedPropertyNameOf(bufferNameID));
    LogString(message.c_str(), 0, "", 0, kLogModeWarning, 0);
}

// The shape a property of the sheet has by its kind there.
int ShapeOfSheetKind(int kind)
{
    // Everything past float and vector maps to matrix, so the caller has to turn away kinds beyond
    // kKindMatrix first.
    return kind == ShaderPropertySheet::kKindFloat    ? kInstancedScalar
           : kind == ShaderPropertySheet::kKindVector ? kInstancedVector
                                                      : kInstancedMatrix;
}
}

const char* InstancedPropertyNameOf(int nameID)
{
    // Merged records carry -1 because they stand for two properties.
    if (nameID == -1)
        return "";
    ShaderLab::FastPropertyName name;
    name.index = nameID;
    const char* text = name.GetName();
    return text != nullptr ? text : "";
}

int GetInstancedBuiltinNameID(int kind)
{
    // The merged kinds 5 and 6 and the ordinary kind 127 have no name of their own and give -1.
    return kind >= 0 && kind < kInstancedBuiltinCount ? Builtins().kinds[kind] : -1;
}

int GetBaseInstanceNameID()
{
    return Builtins().baseInstance;
}

void InstancingProps::Reset()
{
    // A starting value only: Build turns it off when a buffer's layout does not suit run-time
    // sizing.
    m_ArrayPath = (GetInstancingFlags() & kInstancingRuntimeSizedArrays) != 0;
    m_MaxInstances = -1;
    m_BuiltinMask = 0;
    m_Properties.clear();
    m_ConstantBuffers.clear();
    m_LastProperties.clear();
    m_Records.clear();
}

int InstancingProps::AddConstantBuffer(int nameID, int size)
{
    // Stages that declare the same buffer share one entry, and the size seen first is kept.
    for (size_t i = 0; i < m_ConstantBuffers.size(); ++i)
        if (m_ConstantBuffers[i].id == nameID)
            return int(i);
    m_ConstantBuffers.push_back(ConstantBufferBinding {nameID, size});
    return int(m_ConstantBuffers.size() - 1);
}

InstancedPropertyRecord* InstancingProps::AddProperty(std::vector<InstancedPropertyRecord>& records, int nameID, int buffer, int valueType, int rows,
    int columns, int stride, int offset)
{
    int format = 0;
    switch (valueType)
    {
    case kShaderParamFloat: format = kInstancedFloat; break;
    case kShaderParamInt:
    case kShaderParamUInt: format = kInstancedInt; break;
    case kShaderParamHalf: format = kInstancedHalf; break;
    default: return nullptr;
    }
    // Rows decide first: 4x4 is a matrix, 1x4 a vector and 1x1 a scalar.
    const int shape = rows > 1 ? kInstancedMatrix : columns == 1 ? kInstancedScalar
                                                                 : kInstancedVector;
    InstancedPropertyRecord record;
    record.nameID = nameID;
    record.buffer = uint8_t(buffer);
    // A float zizav_ObjectToWorldArray packs to 3 | (0 << 8) | (2 << 12) = 0x2003.
    record.packed = uint16_t(KindOfName(nameID) | (format << 8) | (shape << 12));
    record.components = uint8_t(std::max(rows, 1) * std::max(columns, 1));
    record.offset = uint16_t(offset);
    // ValueBytes reads the format and the component count, so both have to be set before this
    // line. Two ints with stride 0 get a stride of 8.
    record.stride = uint16_t(stride != 0 ? stride : int(record.ValueBytes()));
    const auto at = std::lower_bound(records.begin(), records.end(), record, [](const InstancedPropertyRecord& a, const InstancedPropertyRecord& b) {
        return a.buffer != b.buffer ? a.buffer < b.buffer : a.offset < b.offset;
    });
    // The same array met again in a later stage lands here, so it is neither stored nor registered
    // twice.
    if (at != records.end() && at->buffer == record.buffer && at->offset == record.offset)
        return nullptr;
    // The pointer is valid until the next insertion into the vector; callers use it at once.
    return &*records.insert(at, record);
}

void InstancingProps::RegisterProperty(const InstancedPropertyRecord& record)
{
    const int kind = record.Kind();
    // Built-ins go into the mask and ordinary properties into the name table, so built-in names
    // are absent from the per-instance entries of that table.
    if (kind < kInstancedBuiltinCount)
        m_BuiltinMask |= 1u << kind;
    else if (kind == kInstancedOrdinary)
        m_Properties.emplace_back(record.nameID, record.Shape());
}

void InstancingProps::MergeProperties(std::vector<InstancedPropertyRecord>& records, int kindA, int kindB, int mergedKind)
{
    for (size_t a = 0; a < records.size(); ++a)
    {
        if (records[a].Kind() != kindA || records[a].IsMergedAway())
            continue;
        for (size_t b = 0; b < records.size(); ++b)
        {
            const InstancedPropertyRecord& first = records[a];
            const InstancedPropertyRecord& second = records[b];
            // The second value has to start at the byte where the first ends, within the same
            // stride. A four-float colour at offset 0 ends at 16, so a flip at 16 merges and one
            // at 20 does not.
            if (second.Kind() != kindB || second.IsMergedAway() || second.buffer != first.buffer || second.stride != first.stride ||
                second.Format() != first.Format() || second.offset != first.offset + first.ValueBytes())
                continue;
            InstancedPropertyRecord merged = first;
            merged.nameID = -1;
            // Format and shape come from the first record; only the kind bits are replaced.
            merged.packed = uint16_t((first.packed & ~InstancedPropertyRecord::kKindMask) | mergedKind);
            merged.components = uint8_t(first.components + second.components);
            // Both originals are flagged before the insertion, which shifts the records from index
            // a onwards and would make a and b point elsewhere.
            records[a].packed |= InstancedPropertyRecord::kMergedAway;
            records[b].packed |= InstancedPropertyRecord::kMergedAway;
            // The merged record takes the first one's place, ahead of it in the order.
            records.insert(records.begin() + std::ptrdiff_t(a), merged);
            // One pair is merged per call, and the shifted indices make it wrong to continue the
            // loops.
            return;
        }
    }
}

void InstancingProps::FindLastProperties()
{
    // A buffer whose arrays all had unserved types has no record and keeps -1.
    m_LastProperties.assign(m_ConstantBuffers.size(), -1);
    std::vector<uint32_t> ends(m_ConstantBuffers.size(), 0);
    for (size_t i = 0; i < m_Records.size(); ++i)
    {
        const InstancedPropertyRecord& record = m_Records[i];
        const uint32_t end = record.offset + record.ValueBytes();
        // On equal ends the earlier record stays. A merged matrix pair ending at 128 is therefore
        // kept over the second matrix, which also ends at 128 but comes later.
        if (record.buffer < m_LastProperties.size() && (m_LastProperties[record.buffer] < 0 || end > ends[record.buffer]))
        {
            m_LastProperties[record.buffer] = int(i);
            ends[record.buffer] = end;
        }
    }
}

void InstancingProps::Build(const GpuProgramParameters* const stages[6])
{
    Reset();
    for (int stage = 0; stage < 6; ++stage)
    {
        if (stages[stage] == nullptr)
            continue;
        for (const GpuProgramParameters::ConstantBuffer& cb : stages[stage]->GetConstantBuffers())
        {
            if (cb.bindKind != 1)
                continue;
            // The run-time sized path needs each instancing buffer to hold exactly one struct
            // array of size 2 and no loose values. One buffer that differs turns the path off for
            // the whole program.
            if (m_ArrayPath && !(cb.values.empty() && cb.structs.size() == 1 && cb.structs[0].arraySize == 2))
                m_ArrayPath = false;
            int buffer = -1;
            // The buffer gets its entry at its first array, so a buffer with nothing but non-array
            // values gets none. The smallest array met so far bounds the batch: sizes 64 and 16
            // give 16.
            auto useBuffer = [&](int arraySize) {
                if (buffer < 0)
                    buffer = AddConstantBuffer(cb.nameID, cb.size);
                m_MaxInstances = m_MaxInstances < 0 ? arraySize : std::min(m_MaxInstances, arraySize);
            };
            for (const GpuProgramParameters::ValueParameter& value : cb.values)
            {
                if (value.arraySize <= 0)
                {
                    WarnNonArray(value.nameID, cb.nameID);
                    continue;
                }
                // Has to precede AddProperty, which needs a valid buffer index. An array of an
                // unserved type still bounds the batch.
                useBuffer(value.arraySize);
                if (const InstancedPropertyRecord* record = AddProperty(m_Records, value.nameID, buffer, value.type, value.rows, value.columns, value.arrayStride,
                        value.location))
                    RegisterProperty(*record);
            }
            for (const GpuProgramParameters::StructParameter& structParam : cb.structs)
            {
                if (structParam.arraySize <= 0)
                {
                    WarnNonArray(structParam.nameID, cb.nameID);
                    continue;
                }
                useBuffer(structParam.arraySize);
                // Members step by the struct's stride and lie at the struct's location plus their
                // own: 16 + 80 puts a member at 96.
                for (const GpuProgramParameters::StructMember& member : structParam.members)
                    if (const InstancedPropertyRecord* record = AddProperty(m_Records, member.nameID, buffer, member.type, member.rows, member.columns,
                            structParam.stride, structParam.location + member.location))
                        RegisterProperty(*record);
            }
        }
    }
    // No instancing array was found, so the name table stays empty and the limit stays at -1.
    if (m_MaxInstances < 0)
        return;
    // Each row lists first, second and merged kind; the first has to come before the second in
    // memory.
    const uint32_t both[2][3] = {{kInstancedSpriteColor, kInstancedSpriteFlip, kInstancedSpriteColorFlip},
        {kInstancedObjectToWorld, kInstancedWorldToObject, kInstancedMatrices}};
    for (const auto& pair : both)
        if ((m_BuiltinMask & (1u << pair[0])) != 0 && (m_BuiltinMask & (1u << pair[1])) != 0)
            MergeProperties(m_Records, int(pair[0]), int(pair[1]), int(pair[2]));
    // Has to follow the merging, since the indices it stores would be off after an insertion.
    FindLastProperties();
    if (m_ArrayPath)
    {
        uint64_t maximum = GetInstancingMaxDynamicInstances();
        const uint32_t budget = GetInstancingConstantBufferBudget();
        for (int last : m_LastProperties)
        {
            if (last < 0)
                continue;
            const InstancedPropertyRecord& record = m_Records[size_t(last)];
            // The offset of the last record is taken off the budget before dividing by the stride.
            // With a budget of 65536, offset 96 and stride 96 this is 65440 / 96 = 681. An offset
            // at or past the budget leaves no room and gives 0.
            const uint32_t room = budget > record.offset ? budget - record.offset : 0;
            maximum = std::min<uint64_t>(maximum, record.stride != 0 ? room / record.stride : 0);
        }
        // Replaces the declared array size of 2. The unlimited value 0xFFFFFFFF does not fit an
        // int, hence the clamp.
        m_MaxInstances = int(std::min<uint64_t>(maximum, uint64_t(std::numeric_limits<int>::max())));
    }
    auto notPerInstance = [this](int nameID) { m_Properties.emplace_back(nameID, int(kInstancedNotPerInstance)); };
    for (int stage = 0; stage < 6; ++stage)
    {
        if (stages[stage] == nullptr)
            continue;
        for (const GpuProgramParameters::TextureParameter& texture : stages[stage]->GetTextureParams())
            notPerInstance(texture.nameID);
        // This device's plain uniforms are the program's globals buffer.
        for (const GpuProgramParameters::ValueParameter& value : stages[stage]->GetValueParams())
            notPerInstance(value.nameID);
        for (const GpuProgramParameters::ConstantBuffer& cb : stages[stage]->GetConstantBuffers())
            if (cb.bindKind != 1)
                for (const GpuProgramParameters::ValueParameter& value : cb.values)
                    notPerInstance(value.nameID);
    }
    // Per-instance entries were added first and the sort is stable, so for a name that is also
    // read as a plain value the per-instance entry comes first and is the one unique keeps.
    std::stable_sort(m_Properties.begin(), m_Properties.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    m_Properties.erase(std::unique(m_Properties.begin(), m_Properties.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
        m_Properties.end());
}

int InstancingProps::FindPropertyShape(int nameID) const
{
    // Relies on the sort at the end of Build.
    const auto at = std::lower_bound(m_Properties.begin(), m_Properties.end(), nameID, [](const std::pair<int, int>& entry, int id) { return entry.first < id; });
    return at != m_Properties.end() && at->first == nameID ? at->second : -1;
}

bool InstancingProps::IsPropertyBlockCompatible(const ShaderPropertySheet& block) const
{
    if (block.IsEmpty())
        return true;
    // Each kind's properties form one run, which ends where the next kind's begins.
    for (int kind = ShaderPropertySheet::kKindFloat; kind < ShaderPropertySheet::kKindCount; ++kind)
        for (int position = block.GetKindBegin(kind); position < block.GetKindBegin(kind + 1); ++position)
        {
            // Per-instance values come as float runs only.
            if (kind > ShaderPropertySheet::kKindMatrix)
                return false;
            const int shape = FindPropertyShape(block.GetNameAt(position));
            // A value the program does not read cannot affect the draw, so it does not rule the
            // block out.
            if (shape == -1)
                continue;
            if (shape == kInstancedNotPerInstance || shape != ShapeOfSheetKind(kind))
                return false;
        }
    return true;
}
