/*
 * Stores shader properties in a packed sheet and keeps the process-wide one. Names and descriptors
 * are parallel arrays split into one run per kind by m_Bounds; a descriptor holds the byte offset
 * of its value in m_Values, the array length and flags. Setters find or add a property and write
 * through that offset, so a property's position may shift while its value stays put. A texture is
 * a record linked to auxiliary vectors for scale and offset, texel size and decoding. Colours
 * marked sRGB are held in linear form when the project uses linear colour space. A sheet can also
 * be written to a flat block and viewed there without copying.
 */
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/FastPropertyName.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// Bytes per element, indexed by kind. Room is reserved by this table while setters copy whole
// elements, so the texture entry must equal the size of TextureBindingRecord.
constexpr size_t kElementSize[ShaderPropertySheet::kKindCount] = {4, 16, 64, 36, 4};
constexpr uint32_t kHashSeed = 0x8F37154Bu;
// Indexed by auxiliary slot, in the order of a record's auxiliary array.
const char* const kAuxSuffixes[3] = {"_ST", "_TexelSize", "_HDR"};
const float kDefaultScaleOffset[4] = {1, 1, 0, 0};
const float kDefaultTexelSize[4] = {1, 1, 1, 1};
// The decode vector of a plain texture in gamma space.
const float kDefaultDecode[4] = {1, 1, 0, 0};

// The names texture dimensions go by in messages.
const char* TextureDimensionName(int dimension)
{
    static const char* const kNames[7] = {"NONE", "any", "2D", "3D", "cubemap", "texarray", "cubearray"};
    // A dimension outside the table is named "NONE", so a message can be built for whatever value
    // arrives.
    return dimension >= 0 && dimension < 7 ? kNames[dimension] : "NONE";
}

template<class T>
void ReadAt(const uint8_t* at, T* out, size_t count)
{
    // Copying bytes makes no demand on the alignment of the source, which lies inside a plain byte
    // array.
    std::memcpy(out, at, sizeof(T) * count);
}
}

// The sRGB curve up to 1 and a plain 2.2 power above it: 0.5 gives about 0.214, 2 about 4.59.
// Negative input takes the straight segment and keeps its sign.
float ShaderSheetGammaToLinear(float x)
{
    if (x <= 0.04045f)
        return x / 12.92f;
    if (x < 1.0f)
        return std::pow((x + 0.055f) / 1.055f, 2.4f);
    if (x == 1.0f)
        return 1.0f;
    return std::pow(x, 2.2f);
}

// Reverses ShaderSheetGammaToLinear for values from 0 up, so about 0.214 gives 0.5 again. Negative
// input becomes 0.
float ShaderSheetLinearToGamma(float x)
{
    if (x <= 0.0f)
        return 0.0f;
    if (x <= 0.0031308f)
        return x * 12.92f;
    if (x < 1.0f)
        return 1.055f * std::pow(x, 0.41666667f) - 0.055f;
    if (x == 1.0f)
        return 1.0f;
    return std::pow(x, 0.45454545f);
}

ShaderPropertySheet::ShaderPropertySheet(MemLabelId label)
    : m_Label(label), m_Names(label), m_Descriptors(label), m_Values(label)
{
}

ShaderPropertySheet::ShaderPropertySheet(MemLabelId label, const ShaderPropertySheet& other)
    : m_Label(label), m_Names(label), m_Descriptors(label), m_Values(label)
{
    CopyFrom(other);
}

// The copy allocates under the source's label; the constructor above lets the caller choose
// another.
ShaderPropertySheet::ShaderPropertySheet(const ShaderPropertySheet& other)
    : ShaderPropertySheet(other.m_Label, other)
{
}

ShaderPropertySheet& ShaderPropertySheet::operator=(const ShaderPropertySheet& other)
{
    CopyFrom(other);
    return *this;
}

ShaderPropertySheet::~ShaderPropertySheet() = default;

// fetch_sub returns the count before the decrement, so 1 means that this was the last reference.
// The ordering makes writes done by other threads before their release visible to the deleting
// one. A sheet counted this way has to come from new.
void ShaderPropertySheet::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

// Lays the other sheet's values over this one; properties found only here stay. Floats are passed
// on without colour conversion, while textures keep the expected dimension declared here and
// report a mismatch. The self check avoids writing to a sheet while walking it.
void ShaderPropertySheet::SetValuesFrom(const ShaderPropertySheet& other)
{
    if (this == &other)
        return;
    other.ForEachFloats([&](int name, const float* values, int count) { SetFloats(name, values, count); });
    other.ForEachTexture([&](int name) {
        const TextureBindingRecord* value = other.GetTexture(name);
        SetTextureProperty(name, value->texture, value->dimension, value->extra, value->multisampled != 0);
    });
}

void ShaderPropertySheet::CopyFrom(const ShaderPropertySheet& other)
{
    if (this == &other)
        return;
    // A view's arrays point into someone else's block: copying makes them our own.
    if (!m_Names.owns_data())
        Clear(0);
    // Descriptors can be copied unchanged because the value bytes are copied whole, so the offsets
    // still fit. The label and the reference count stay this sheet's own.
    std::copy(other.m_Bounds, other.m_Bounds + kKindCount + 1, m_Bounds);
    m_Names.assign(other.m_Names.begin(), other.m_Names.end());
    m_Descriptors.assign(other.m_Descriptors.begin(), other.m_Descriptors.end());
    m_Values.assign(other.m_Values.begin(), other.m_Values.end());
    m_Hash = other.m_Hash;
    m_LayoutHash = other.m_LayoutHash;
    m_EmptyInPlace = other.m_EmptyInPlace;
}

// Mode 1 empties the arrays but keeps their memory for refilling. Other modes give the memory up,
// and so does mode 1 on a view, whose memory belongs to someone else.
void ShaderPropertySheet::Clear(int mode)
{
    std::fill(m_Bounds, m_Bounds + kKindCount + 1, 0);
    m_Hash = m_LayoutHash = 0;
    if (mode == 1 && m_Names.owns_data())
    {
        m_Names.clear();
        m_Descriptors.clear();
        m_Values.clear();
        return;
    }
    m_Names.clear_dealloc();
    m_Descriptors.clear_dealloc();
    m_Values.clear_dealloc();
}

// Covers names and descriptors only: the count says nothing about kinds, so the value bytes needed
// are unknown.
void ShaderPropertySheet::ReserveProperties(int count)
{
    m_Names.reserve(size_t(count));
    m_Descriptors.reserve(size_t(count));
}

// Searches only the run of the given kind, so one name may exist under several kinds. The first
// match wins. The position holds until a property of an earlier kind is added, which shifts this
// run.
int ShaderPropertySheet::FindPropertyIndex(int nameID, int kind) const
{
    if (GetPropertyCount() == 0 || kind < 0 || kind >= kKindCount)
        return -1;
    for (int i = m_Bounds[kind]; i < m_Bounds[kind + 1]; ++i)
        if (m_Names[size_t(i)] == nameID)
            return i;
    return -1;
}

// Unlike a position, the offset survives later additions, since new values are appended behind the
// existing ones.
int ShaderPropertySheet::FindValueOffset(int nameID, int kind) const
{
    const int position = FindPropertyIndex(nameID, kind);
    return position < 0 ? -1 : int(m_Descriptors[size_t(position)] & kOffsetMask);
}

bool ShaderPropertySheet::HasProperty(int nameID) const
{
    return std::find(m_Names.begin(), m_Names.end(), nameID) != m_Names.end();
}

// Inserts at the end of the kind's run and moves the later runs up by one. With bounds {0, 2, 3,
// 3, 3, 3}, a new property of kind 0 gets position 2, the bounds become {0, 3, 4, 4, 4, 4} and the
// one at 2 moves to 3.
int ShaderPropertySheet::AddNewProperty(int nameID, int kind, int arrayLength)
{
    const int position = m_Bounds[kind + 1];
    for (int k = kind + 1; k <= kKindCount; ++k)
        ++m_Bounds[k];
    // The value will start at the present end of m_Values, so the offset has to be taken before
    // the array grows. The array length sits in the bits above it.
    const uint32_t descriptor = uint32_t(m_Values.size()) | (uint32_t(arrayLength) << kLengthShift);
    auto grow = [](auto& array) {
        // Doubling the capacity keeps a run of additions from reallocating every time.
        if (array.size() + 1 > array.capacity())
            array.reserve(std::max(array.capacity() * 2, array.size() + 1));
    };
    grow(m_Names);
    grow(m_Descriptors);
    m_Names.insert(m_Names.begin() + position, int32_t(nameID));
    m_Descriptors.insert(m_Descriptors.begin() + position, descriptor);
    // The new bytes are left uninitialized, so the caller has to write the value before it is
    // read.
    m_Values.resize_uninitialized(m_Values.size() + size_t(arrayLength) * kElementSize[kind], true);
    return position;
}

// The array length counts only when the property is added; one that is found keeps its own.
// Forcing an addition skips the search and suits names known to be absent: a second entry of the
// same name and kind would stay hidden behind the first.
int ShaderPropertySheet::FindOrAddProperty(int nameID, int kind, int arrayLength, uint32_t flags)
{
    if ((flags & kFlagForceAdd) == 0)
    {
        const int found = FindPropertyIndex(nameID, kind);
        if (found >= 0)
            return found;
    }
    return AddNewProperty(nameID, kind, arrayLength);
}

void ShaderPropertySheet::SetFloat(int nameID, float value, uint32_t flags)
{
    const int position = FindOrAddProperty(nameID, kKindFloat, 1, flags);
    // The mark stays on the property, so later calls without the flag convert too. In linear
    // colour space 0.5 is stored as about 0.214, and GetFloatAt returns 0.5 again.
    if ((flags & kFlagSRGBColor) != 0)
        m_Descriptors[size_t(position)] |= kDescriptorSRGB;
    if ((m_Descriptors[size_t(position)] & kDescriptorSRGB) != 0 && IsLinearColorSpace())
        value = ShaderSheetGammaToLinear(value);
    std::memcpy(ValueAt(position), &value, sizeof(float));
}

void ShaderPropertySheet::WriteVector(int position, const float value[4])
{
    float stored[4] = {value[0], value[1], value[2], value[3]};
    // Only the first three components are colour; the fourth, alpha, is stored as given.
    if ((m_Descriptors[size_t(position)] & kDescriptorSRGB) != 0 && IsLinearColorSpace())
        for (int c = 0; c < 3; ++c)
            stored[c] = ShaderSheetGammaToLinear(stored[c]);
    std::memcpy(ValueAt(position), stored, sizeof(stored));
}

void ShaderPropertySheet::SetVector(int nameID, const float value[4], uint32_t flags)
{
    const int position = FindOrAddProperty(nameID, kKindVector, 1, flags);
    if ((flags & kFlagSRGBColor) != 0)
        m_Descriptors[size_t(position)] |= kDescriptorSRGB;
    WriteVector(position, value);
}

void ShaderPropertySheet::SetVectorComponent(int nameID, int component, float value, const float defaultVector[4], uint32_t flags)
{
    if (component < 0 || component > 3)
        return;
    const bool linear = IsLinearColorSpace();
    float base[4];
    // Looked up before anything is added, because a fresh property would hold uninitialized bytes
    // where the default is wanted. An existing base is read as stored, without converting it back.
    const int existing = FindPropertyIndex(nameID, kKindVector);
    if (existing >= 0)
        ReadAt(GetValueData(existing), base, 4);
    else
    {
        std::copy(defaultVector, defaultVector + 4, base);
        if ((flags & kFlagSRGBColor) != 0 && component != 3 && linear)
            for (int c = 0; c < 3; ++c)
                base[c] = ShaderSheetGammaToLinear(base[c]);
    }
    const int position = FindOrAddProperty(nameID, kKindVector, 1, flags);
    if ((flags & kFlagSRGBColor) != 0)
        m_Descriptors[size_t(position)] |= kDescriptorSRGB;
    // Only the new component is converted, and alpha not at all.
    if (component != 3 && (m_Descriptors[size_t(position)] & kDescriptorSRGB) != 0 && linear)
        value = ShaderSheetGammaToLinear(value);
    base[component] = value;
    // The base is stored as it is: it already holds linear values.
    std::memcpy(ValueAt(position), base, sizeof(base));
}

void ShaderPropertySheet::SetMatrix(int nameID, const float value[16], uint32_t flags)
{
    const int position = FindOrAddProperty(nameID, kKindMatrix, 1, flags);
    std::memcpy(ValueAt(position), value, 16 * sizeof(float));
}

void ShaderPropertySheet::SetBuffer(int nameID, uint32_t handle, uint32_t flags)
{
    const int position = FindOrAddProperty(nameID, kKindBuffer, 1, flags);
    std::memcpy(ValueAt(position), &handle, sizeof(handle));
}

// Returns the property's position, or -1 for an empty count or unknown kind. The first call fixes
// the length: after 10 elements, a call with 20 stores 10 and warns, while a call with 4 replaces
// the first 4 and leaves the rest. A null source writes zeros. Nothing is converted here, so
// colours have to arrive in their stored form.
int ShaderPropertySheet::SetArray(int nameID, int kind, const void* source, int count)
{
    if (count <= 0 || kind < 0 || kind >= kKindCount)
        return -1;
    char message[256];
    // The length shares the descriptor's 32 bits with the offset and flags, so it is capped before
    // a property is made from it.
    if (count > kMaxArrayLength)
    {
        snprintf(message, sizeof(message), "Property (%s) exceeds maximum allowed array size (%d). Cap to (%d).", ShaderLab::GetPropertyName(nameID), count,
            kMaxArrayLength);
        LogString(message, 0, __FILE__, __LINE__, 0x200);
        count = kMaxArrayLength;
    }
    const int position = FindOrAddProperty(nameID, kind, count, 0);
    const int stored = GetArrayLengthAt(position);
    if (stored < count)
    {
        snprintf(message, sizeof(message), "Property (%s) exceeds previous array size (%d vs %d). Cap to previous size.", ShaderLab::GetPropertyName(nameID),
            count, stored);
        LogString(message, 0, __FILE__, __LINE__, 0x200);
        count = stored;
    }
    const size_t bytes = size_t(count) * kElementSize[kind];
    if (source != nullptr)
        std::memcpy(ValueAt(position), source, bytes);
    else
        std::memset(ValueAt(position), 0, bytes);
    return position;
}

// Returns the value as it was set, whereas GetFloats hands out the stored, possibly linear one.
float ShaderPropertySheet::GetFloatAt(int position) const
{
    float value;
    ReadAt(GetValueData(position), &value, 1);
    if ((m_Descriptors[size_t(position)] & kDescriptorSRGB) != 0 && IsLinearColorSpace())
        value = ShaderSheetLinearToGamma(value);
    return value;
}

void ShaderPropertySheet::GetVectorAt(int position, float out[4]) const
{
    ReadAt(GetValueData(position), out, 4);
    if ((m_Descriptors[size_t(position)] & kDescriptorSRGB) != 0 && IsLinearColorSpace())
        for (int c = 0; c < 3; ++c)
            out[c] = ShaderSheetLinearToGamma(out[c]);
}

void ShaderPropertySheet::CopyVectorFrom(const ShaderPropertySheet& source, int position)
{
    // Read into a local first, because adding the target may move the value bytes, which matters
    // if the source is this same sheet.
    float value[4];
    ReadAt(source.GetValueData(position), value, 4);
    const int nameID = source.GetNameAt(position);
    const int target = FindOrAddProperty(nameID, kKindVector, 1, 0);
    // The value is copied as stored, so a colour keeps its linear form.
    std::memcpy(ValueAt(target), value, sizeof(value));
    // Flags are only added: a mark the target already has stays, even when the source lacks it.
    m_Descriptors[size_t(target)] |= source.GetDescriptorAt(position) & (kDescriptorSRGB | kDescriptorAuxiliary);
}

// The layout hash covers names and descriptors and seeds the hash over the values, so sheets that
// differ only in values share m_LayoutHash. Descriptors contain offsets, so adding the same
// properties in another order changes both hashes.
void ShaderPropertySheet::ComputeHash()
{
    const size_t count = size_t(GetPropertyCount());
    if (count == 0)
    {
        m_Hash = m_LayoutHash = 0;
        return;
    }
    uint32_t h = XXH32(m_Names.data(), count * 4, kHashSeed);
    h = XXH32(m_Descriptors.data(), count * 4, h);
    m_LayoutHash = h;
    m_Hash = XXH32(m_Values.data(), m_Values.size(), h);
}

size_t ShaderPropertySheet::GetSerializedSize() const
{
    // The fixed 32 bytes are six bounds of 4 bytes and two hashes; a property adds 8 for name and
    // descriptor. One float and one vector take 20 + 16 + 32 = 68 bytes.
    return m_Values.size() + 8 * size_t(GetPropertyCount()) + 32;
}

// Writes bounds, names, descriptors, values and the two hashes, in that order, which
// ReadFromBuffer relies on. The target needs GetSerializedSize bytes. The hashes go out as last
// computed, so ComputeHash has to run first if they are to match the values.
void ShaderPropertySheet::WriteToBuffer(uint8_t* out) const
{
    const size_t count = size_t(GetPropertyCount());
    std::memcpy(out, m_Bounds, sizeof(m_Bounds));
    out += sizeof(m_Bounds);
    std::memcpy(out, m_Names.data(), count * 4);
    out += count * 4;
    std::memcpy(out, m_Descriptors.data(), count * 4);
    out += count * 4;
    std::memcpy(out, m_Values.data(), m_Values.size());
    out += m_Values.size();
    std::memcpy(out, &m_Hash, 4);
    std::memcpy(out + 4, &m_LayoutHash, 4);
}

// Turns this sheet into a view of a block laid out by WriteToBuffer. The block has to outlive the
// view and be aligned for 32-bit access. The length must be the exact written size, because the
// hashes are found by counting back from the end.
void ShaderPropertySheet::ReadFromBuffer(const uint8_t* block, size_t length)
{
    // Done first, so that an early return below leaves an empty sheet and not the previous
    // contents.
    Clear(0);
    if (length < 32)
        return;
    int bounds[kKindCount + 1];
    std::memcpy(bounds, block, sizeof(bounds));
    // A block whose kind runs do not follow each other from 0 is no sheet: it stays empty.
    if (bounds[0] != 0)
        return;
    // Bounds that start at 0 and do not decrease also make the total count non-negative, so it can
    // be converted to size_t below.
    for (int kind = 0; kind < kKindCount; ++kind)
        if (bounds[kind + 1] < bounds[kind])
            return;
    const size_t count = size_t(bounds[kKindCount]);
    // Bounds, names, descriptors and hashes have to fit: two properties need at least 24 + 16 + 8
    // = 48 bytes.
    if (sizeof(bounds) + count * 8 + 8 > length)
        return;
    std::copy(bounds, bounds + kKindCount + 1, m_Bounds);
    // The block stays the writer's: the arrays only look at it.
    uint8_t* base = const_cast<uint8_t*>(block);
    int32_t* names = reinterpret_cast<int32_t*>(base + sizeof(bounds));
    uint32_t* descriptors = reinterpret_cast<uint32_t*>(base + sizeof(bounds) + count * 4);
    uint8_t* values = base + sizeof(bounds) + count * 8;
    m_Names.assign_external(names, names + count);
    m_Descriptors.assign_external(descriptors, descriptors + count);
    // The values fill what is left before the hashes. In a 68-byte block with two properties they
    // run from byte 40 to byte 60.
    m_Values.assign_external(values, base + length - 8);
    std::memcpy(&m_Hash, block + length - 8, 4);
    std::memcpy(&m_LayoutHash, block + length - 4, 4);
}

// Tries float, then vector, then matrix. When nothing is found the kind is left untouched, so
// callers set a default beforehand.
int ShaderPropertySheet::FindFloatsProperty(int nameID, int* kind) const
{
    for (int k = kKindFloat; k <= kKindMatrix; ++k)
    {
        const int position = FindPropertyIndex(nameID, k);
        if (position >= 0)
        {
            *kind = k;
            return position;
        }
    }
    return -1;
}

// An existing property keeps its kind and length: surplus input is dropped, and a shorter input
// leaves the remaining floats as they were. For a new one the count decides: 16 floats make one
// matrix, 8 make two vectors, 32 make eight vectors, 6 make six single floats. Values are stored
// without colour conversion.
void ShaderPropertySheet::SetFloats(int nameID, const float* values, int count)
{
    if (count <= 0)
        return;
    int kind = kKindFloat;
    int position = FindFloatsProperty(nameID, &kind);
    if (position < 0)
    {
        if (count == 16)
            kind = kKindMatrix;
        else if (count % 4 == 0)
            kind = kKindVector;
        position = AddNewProperty(nameID, kind, std::min(kMaxArrayLength, count / int(kElementSize[kind] / 4)));
    }
    // Room in floats: three vectors have 3 * 16 / 4 = 12.
    const size_t room = size_t(GetArrayLengthAt(position)) * kElementSize[kind] / 4;
    std::memcpy(ValueAt(position), values, std::min(room, size_t(count)) * sizeof(float));
}

void ShaderPropertySheet::RemoveTextureReferences(TextureID texture)
{
    for (int i = m_Bounds[kKindTexture]; i < m_Bounds[kKindTexture + 1]; ++i)
    {
        TextureBindingRecord value;
        ReadAt(GetValueData(i), &value, 1);
        if (!(value.texture == texture))
            continue;
        // Only the texture ID is reset. The dimension, the expected dimension and the links to
        // auxiliary vectors stay in the record.
        value.texture = TextureID();
        std::memcpy(ValueAt(i), &value, sizeof(value));
    }
}

namespace
{
// Null until one is registered; removal then covers the global sheet alone.
TextureReferenceRemover s_TextureReferenceRemover = nullptr;
}

void SetTextureReferenceRemover(TextureReferenceRemover remover)
{
    s_TextureReferenceRemover = remover;
}

void RemoveTextureReferencesEverywhere(TextureID texture)
{
    if (!texture.IsValid())
        return;
    GetGlobalShaderProperties().RemoveTextureReferences(texture);
    if (s_TextureReferenceRemover != nullptr)
        s_TextureReferenceRemover(texture);
}

// The count is in floats, not elements, so an array of three vectors gives 12; it is left unset
// when null is returned. The pointer leads into the value bytes and holds only until they move,
// for example when a property is added. Colours are seen as stored.
const float* ShaderPropertySheet::GetFloats(int nameID, int* count) const
{
    int kind = kKindFloat;
    const int position = FindFloatsProperty(nameID, &kind);
    if (position < 0)
        return nullptr;
    *count = GetArrayLengthAt(position) * int(kElementSize[kind] / 4);
    return reinterpret_cast<const float*>(GetValueData(position));
}

// Replaces what is bound but keeps what the property declares: expected dimension, default name
// and auxiliary links. An expected dimension of 1 accepts all shapes, and clearing with ID 0 and
// dimension 0 reports nothing.
void AssignTextureProperty(ShaderPropertySheet::TextureBindingRecord& record, TextureID texture, int dimension, int extra, int multisampled, int nameID)
{
    record.texture = texture;
    record.dimension = dimension;
    // A texture of another shape than the property declares is still bound (shaders sample
    // garbage rather than nothing), but the mistake is reported.
    if ((texture.m_ID != 0 || dimension != 0) && record.expectedDimension != 1 && record.expectedDimension != dimension)
    {
        char message[512];
        std::snprintf(message, sizeof(message), "Error assigning %s texture to %s texture property '%s': Dimensions must match",
            TextureDimensionName(dimension), TextureDimensionName(record.expectedDimension), ShaderLab::GetPropertyName(nameID));
        LogString(message, 0, "", __LINE__, kLogModeError);
    }
    record.extra = extra;
    record.multisampled = multisampled == 1 ? 1 : 0;
}

// Takes a byte offset and returns a copy, so changes count only after WriteTextureRecord.
ShaderPropertySheet::TextureBindingRecord ShaderPropertySheet::ReadTextureRecord(int recordOffset) const
{
    TextureBindingRecord record;
    ReadAt(m_Values.data() + recordOffset, &record, 1);
    return record;
}

void ShaderPropertySheet::WriteTextureRecord(int recordOffset, const TextureBindingRecord& record)
{
    std::memcpy(m_Values.data() + recordOffset, &record, sizeof(record));
}

void ShaderPropertySheet::SetTextureProperty(int nameID, TextureID texture, int dimension, int extra, bool multisampled)
{
    int position = FindPropertyIndex(nameID, kKindTexture);
    if (position < 0)
    {
        position = AddNewProperty(nameID, kKindTexture, 1);
        // The bytes of a new property are uninitialized, so a default record has to go in before
        // the read below. Unlike AddTexture, this adds no auxiliary vectors.
        const TextureBindingRecord fresh;
        std::memcpy(ValueAt(position), &fresh, sizeof(fresh));
    }
    const int offset = int(m_Descriptors[size_t(position)] & kOffsetMask);
    TextureBindingRecord record = ReadTextureRecord(offset);
    AssignTextureProperty(record, texture, dimension, extra, multisampled ? 1 : 0, nameID);
    WriteTextureRecord(offset, record);
}

const ShaderPropertySheet::TextureBindingRecord* ShaderPropertySheet::GetTexture(int nameID) const
{
    const int position = FindPropertyIndex(nameID, kKindTexture);
    return position < 0 ? nullptr : reinterpret_cast<const TextureBindingRecord*>(GetValueData(position));
}

bool ShaderPropertySheet::IsAuxiliary(int nameID) const
{
    const int position = FindPropertyIndex(nameID, kKindVector);
    return position >= 0 && (m_Descriptors[size_t(position)] & kDescriptorAuxiliary) != 0;
}

// Returns a value offset and not a position: adding auxiliary vectors shifts the texture run,
// while the record stays at its offset.
int ShaderPropertySheet::GetOrAddTexture(const TextureNameRecord& names)
{
    const int offset = FindValueOffset(names.nameID, kKindTexture);
    return offset >= 0 ? offset : AddTexture(names);
}

// Adds without searching, so callers check first. From a definition only the expected dimension
// and default name are taken, not its texture.
int ShaderPropertySheet::AddTexture(const TextureNameRecord& names, const TextureBindingRecord* definition)
{
    const int position = AddNewProperty(names.nameID, kKindTexture, 1);
    const int offset = int(m_Descriptors[size_t(position)] & kOffsetMask);
    TextureBindingRecord record;
    if (definition != nullptr)
    {
        record.expectedDimension = definition->expectedDimension;
        record.defaultNameID = definition->defaultNameID;
    }
    // Has to come before the auxiliary writes, which read the record back to see which slots are
    // still unlinked.
    WriteTextureRecord(offset, record);
    WriteTextureAuxVector(offset, names, kAuxScaleOffset, kDefaultScaleOffset);
    WriteTextureAuxVector(offset, names, kAuxTexelSize, kDefaultTexelSize);
    WriteTextureAuxVector(offset, names, kAuxHDR, kDefaultDecode);
    return offset;
}

// A name ID of -1 means that the name is built from the texture's, as in "_MainTex" plus "_ST". A
// vector already using that name is taken over and marked.
int ShaderPropertySheet::AddTextureAuxVector(int textureNameID, int auxNameID, const char* suffix)
{
    const int id = auxNameID != -1 ? auxNameID : GetTextureAuxVectorID(textureNameID, suffix);
    const int position = FindOrAddProperty(id, kKindVector, 1, 0);
    m_Descriptors[size_t(position)] |= kDescriptorAuxiliary;
    // Counted from the start of the vector run, so that adding floats does not invalidate it. With
    // the run starting at 3, position 5 is kept as 2; after one more float the run starts at 4 and
    // the same vector is found at 6.
    return position - m_Bounds[kKindVector];
}

// Links the slot on first use and writes the record back, so later calls reach the same vector
// directly.
void ShaderPropertySheet::WriteTextureAuxVector(int recordOffset, const TextureNameRecord& names, int which, const float value[4])
{
    TextureBindingRecord record = ReadTextureRecord(recordOffset);
    if (record.auxiliary[which] == -1)
    {
        record.auxiliary[which] = AddTextureAuxVector(names.nameID, names.auxNameIDs[which], kAuxSuffixes[which]);
        WriteTextureRecord(recordOffset, record);
    }
    WriteVector(m_Bounds[kKindVector] + record.auxiliary[which], value);
}

void ShaderPropertySheet::SetTextureAuxVector(const TextureNameRecord& names, int which, const float value[4])
{
    if (which < 0 || which > 2)
        return;
    WriteTextureAuxVector(GetOrAddTexture(names), names, which, value);
}

// Resets the binding, texel size and decode vector; scale and offset belong to the property and
// survive.
void ShaderPropertySheet::ClearTextureBindingAt(int recordOffset, const TextureNameRecord& names)
{
    TextureBindingRecord record = ReadTextureRecord(recordOffset);
    AssignTextureProperty(record, TextureID(), kTexDimNone, 0, 0, names.nameID);
    WriteTextureRecord(recordOffset, record);
    WriteTextureAuxVector(recordOffset, names, kAuxTexelSize, kDefaultTexelSize);
    WriteTextureAuxVector(recordOffset, names, kAuxHDR, kDefaultDecode);
}

void ShaderPropertySheet::SetTextureBindingRecord(const TextureNameRecord& names, const PreparedTextureBinding* binding)
{
    const int offset = GetOrAddTexture(names);
    // A missing binding and one without a texture both clear the slot, so values of the previous
    // texture do not linger.
    if (binding == nullptr || binding->texture.m_ID == 0)
    {
        ClearTextureBindingAt(offset, names);
        return;
    }
    TextureBindingRecord record = ReadTextureRecord(offset);
    AssignTextureProperty(record, binding->texture, binding->dimension, binding->extra, binding->multisampled, names.nameID);
    WriteTextureRecord(offset, record);
    WriteTextureAuxVector(offset, names, kAuxTexelSize, binding->texelSize);
    WriteTextureAuxVector(offset, names, kAuxHDR, binding->hdr);
}

void ShaderPropertySheet::SetTextureIDAndSize(const TextureNameRecord& names, TextureID texture, const float texelSize[4])
{
    const int offset = GetOrAddTexture(names);
    if (texture.m_ID == 0)
    {
        ClearTextureBindingAt(offset, names);
        return;
    }
    TextureBindingRecord record = ReadTextureRecord(offset);
    // With only an ID and a size known, the texture is taken as 2D, not multisampled, and given
    // the default decode vector.
    AssignTextureProperty(record, texture, kTexDim2D, 0, 0, names.nameID);
    WriteTextureRecord(offset, record);
    WriteTextureAuxVector(offset, names, kAuxTexelSize, texelSize);
    WriteTextureAuxVector(offset, names, kAuxHDR, kDefaultDecode);
}

// Stores the record whole, including its auxiliary links, which have to count within this sheet's
// vector run. For a record from another sheet use CopyTextureFrom.
void ShaderPropertySheet::SetTextureRecord(int nameID, const TextureBindingRecord& record)
{
    WriteTextureRecord(GetOrAddTexture(TextureNameRecord(nameID)), record);
}

void ShaderPropertySheet::CopyTextureFrom(int nameID, const ShaderPropertySheet& source)
{
    const TextureBindingRecord* from = source.GetTexture(nameID);
    if (from == nullptr)
        return;
    // Copied out at once, since the pointer leads into value bytes that adding a texture may move
    // when both sheets are the same.
    const TextureBindingRecord copied = *from;
    const int offset = GetOrAddTexture(TextureNameRecord(nameID));
    TextureBindingRecord record = copied;
    // The source's links count within its own vector run, so they are dropped here and set again
    // below for the vectors that were copied.
    std::fill(record.auxiliary, record.auxiliary + 3, -1);
    for (int a = 0; a < 3; ++a)
    {
        if (copied.auxiliary[a] == -1)
            continue;
        const int fromPosition = source.GetKindBegin(kKindVector) + copied.auxiliary[a];
        CopyVectorFrom(source, fromPosition);
        // The record keeps where the copy landed, so later writes reach it under the source's name.
        record.auxiliary[a] = FindPropertyIndex(source.GetNameAt(fromPosition), kKindVector) - m_Bounds[kKindVector];
    }
    WriteTextureRecord(offset, record);
}

void ShaderPropertySheet::SetTextureScaleOffsetAt(int recordOffset, const TextureNameRecord& names, const float scale[2], const float offset[2])
{
    float value[4] = {scale[0], scale[1], offset[0], offset[1]};
    constexpr float kSnap = 0.000001f;
    // Values within one millionth of the identity are snapped, but only as a pair: (1.0000005, 1)
    // becomes (1, 1), while (1.0000005, 2) stays. Near-identity input is thus stored with the same
    // bytes as the default and hashes alike.
    if (std::fabs(value[0] - 1.0f) <= kSnap && std::fabs(value[1] - 1.0f) <= kSnap)
        value[0] = value[1] = 1.0f;
    if (std::fabs(value[2]) <= kSnap && std::fabs(value[3]) <= kSnap)
        value[2] = value[3] = 0.0f;
    WriteTextureAuxVector(recordOffset, names, kAuxScaleOffset, value);
}

void ShaderPropertySheet::SetTextureScaleOffset(const TextureNameRecord& names, const float scale[2], const float offset[2])
{
    SetTextureScaleOffsetAt(GetOrAddTexture(names), names, scale, offset);
}

// Components 0 and 1 are the scale, 2 and 3 the offset. The other three come from the linked
// vector, or from scale 1 and offset 0 when there is none.
void ShaderPropertySheet::SetTextureScaleOffsetComponent(const TextureNameRecord& names, int component, float value)
{
    if (component < 0 || component > 3)
        return;
    const int offset = GetOrAddTexture(names);
    float current[4] = {1, 1, 0, 0};
    const TextureBindingRecord record = ReadTextureRecord(offset);
    if (record.auxiliary[kAuxScaleOffset] != -1)
        ReadAt(GetValueData(m_Bounds[kKindVector] + record.auxiliary[kAuxScaleOffset]), current, 4);
    current[component] = value;
    SetTextureScaleOffsetAt(offset, names, current, current + 2);
}

int GetTextureAuxVectorID(int textureNameID, const char* suffix)
{
    return ShaderLab::GetPropertyID((std::string(ShaderLab::GetPropertyName(textureNameID)) + suffix).c_str());
}

void ShaderGlobalState::CopyFrom(const ShaderGlobalState& other)
{
    if (this == &other)
        return;
    word = other.word;
    keywords = other.keywords;
    properties.CopyFrom(other.properties);
    flag = other.flag;
}

ShaderGlobalState* CreateShaderGlobalState()
{
    // Allocated under kMemShader, the label DestroyShaderGlobalState frees it with, so such a
    // state has to be released through that function.
    return new (kMemShader, 16, __FILE__, __LINE__) ShaderGlobalState();
}

void DestroyShaderGlobalState(ShaderGlobalState* state)
{
    if (state != nullptr)
        ZIZAV_DELETE(state, kMemShader);
}

ShaderGlobalState& GetShaderGlobalState()
{
    // Built on first use, so code running during static initialization can call this too. It does
    // not come from CreateShaderGlobalState and must not be passed to DestroyShaderGlobalState.
    static ShaderGlobalState s_State;
    return s_State;
}

ShaderPropertySheet& GetGlobalShaderProperties()
{
    return GetShaderGlobalState().properties;
}
