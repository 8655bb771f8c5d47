#pragma once

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class Texture;
class ZizavPropertySheet;

// Shader property values by property name ID, flat: per kind a run of positions in two parallel
// arrays (names, descriptors) and one buffer holding every value in order of creation, so a
// sheet hashes as three byte ranges and copies as one block.
class ShaderPropertySheet
{
public:
    enum Kind
    {
        kKindFloat = 0,
        kKindVector = 1,
        kKindMatrix = 2,
        kKindTexture = 3,
        kKindBuffer = 4,
        kKindCount = 5,
    };
    // Setter flags.
    enum : uint32_t
    {
        kFlagSRGBColor = 1u << 0,
        kFlagForceAdd = 1u << 1,
    };
    // Descriptor: value offset, array length, colour and auxiliary bits.
    static constexpr uint32_t kOffsetMask = 0xFFFFFu;
    static constexpr int kLengthShift = 20;
    static constexpr uint32_t kLengthMask = 0x3FFu;
    static constexpr uint32_t kDescriptorSRGB = 1u << 30;
    static constexpr uint32_t kDescriptorAuxiliary = 1u << 31;
    static constexpr int kMaxArrayLength = 1023;

    // The value of a texture property: the bound texture and where its auxiliary vectors are.
    struct TextureBindingRecord
    {
        TextureID texture;
        int dimension = kTexDimNone;
        // The dimension the property expects; 1 is any.
        int expectedDimension = 1;
        int extra = 0;
        int multisampled = 0;
        int defaultNameID = -1;
        // Positions of "_ST", "_TexelSize" and "_HDR", counted from the first vector; -1 until made.
        int auxiliary[3] = {-1, -1, -1};
    };
    static_assert(sizeof(TextureBindingRecord) == 36);
    enum AuxVector
    {
        kAuxScaleOffset = 0,
        kAuxTexelSize = 1,
        kAuxHDR = 2,
    };
    // A texture property's name and the names of its "_ST", "_TexelSize" and "_HDR" vectors;
    // -1 derives a vector's name from the texture's.
    struct TextureNameRecord
    {
        TextureNameRecord(int name)
            : nameID(name) {}
        int nameID;
        int auxNameIDs[3] = {-1, -1, -1};
    };
    // A binding made ready by its caller, with the texture's size and decode vectors.
    struct PreparedTextureBinding
    {
        TextureID texture;
        int dimension = kTexDimNone;
        int extra = 0;
        uint8_t multisampled = 0;
        float texelSize[4] = {1, 1, 1, 1};
        float hdr[4] = {1, 1, 0, 0};
    };
    // Which device ID and size a texture object binds with: the ones it stores, or the ones its
    // queries answer.
    enum TextureIDSource
    {
        kStoredTextureID = 0,
        kQueriedTextureID = 1,
    };

    explicit ShaderPropertySheet(MemLabelId label = kMemShader);
    ShaderPropertySheet(MemLabelId label, const ShaderPropertySheet& other);
    ShaderPropertySheet(const ShaderPropertySheet& other);
    ShaderPropertySheet& operator=(const ShaderPropertySheet& other);
    virtual ~ShaderPropertySheet();

    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();
    int GetRefCount() const { return m_RefCount.load(std::memory_order_acquire); }
    virtual bool HasDynamicEntries() const { return false; }

    void CopyFrom(const ShaderPropertySheet& other);
    // Sets every value (numbers and textures) the other sheet holds over this sheet's own.
    void SetValuesFrom(const ShaderPropertySheet& other);
    // A material's saved floats, colours and textures, each where the sheet declares it under
    // its kind; the sheet gains no properties.
    void ApplySavedProperties(const ZizavPropertySheet& saved);
    // Mode 1 keeps the arrays' memory; any other mode frees it.
    void Clear(int mode = 0);
    void ReserveProperties(int count);

    int GetPropertyCount() const { return m_Bounds[kKindCount]; }
    // First position of a kind; GetKindBegin(kKindCount) is the property count.
    int GetKindBegin(int kind) const { return m_Bounds[kind]; }
    int GetNameAt(int position) const { return m_Names[size_t(position)]; }
    uint32_t GetDescriptorAt(int position) const { return m_Descriptors[size_t(position)]; }
    int GetArrayLengthAt(int position) const { return int((m_Descriptors[size_t(position)] >> kLengthShift) & kLengthMask); }
    const uint8_t* GetValueData(int position) const { return m_Values.data() + (m_Descriptors[size_t(position)] & kOffsetMask); }
    size_t GetValueBufferSize() const { return m_Values.size(); }

    int FindPropertyIndex(int nameID, int kind) const;
    int FindValueOffset(int nameID, int kind) const;
    bool HasProperty(int nameID) const;
    int AddNewProperty(int nameID, int kind, int arrayLength);
    int FindOrAddProperty(int nameID, int kind, int arrayLength, uint32_t flags);

    void SetFloat(int nameID, float value, uint32_t flags = 0);
    void SetVector(int nameID, const float value[4], uint32_t flags = 0);
    void SetVectorComponent(int nameID, int component, float value, const float defaultVector[4], uint32_t flags = 0);
    void SetMatrix(int nameID, const float value[16], uint32_t flags = 0);
    void SetBuffer(int nameID, uint32_t handle, uint32_t flags = 0);
    // Count elements of a kind from the source, zeros without one; answers the position, -1 for
    // none. Lengths are capped at 1023 and at the length the property was made with.
    int SetArray(int nameID, int kind, const void* source, int count);
    // Read back, converted to sRGB for colours.
    float GetFloatAt(int position) const;
    void GetVectorAt(int position, float out[4]) const;
    void CopyVectorFrom(const ShaderPropertySheet& source, int position);

    void ComputeHash();
    uint32_t GetHash() const { return m_Hash; }
    uint32_t GetLayoutHash() const { return m_LayoutHash; }

    // The flat copy the threaded device takes.
    size_t GetSerializedSize() const;
    void WriteToBuffer(uint8_t* out) const;
    // Makes the sheet a read-only view of a block written by WriteToBuffer; the block must
    // outlive the view.
    void ReadFromBuffer(const uint8_t* block, size_t length);

    // Float properties of any float kind, as runs of floats: scalars, vectors, matrices. Setting
    // keeps a property's kind and length (writing at most that many floats); a new one becomes
    // a float (1), a matrix (16) or vectors (a multiple of 4), else a float array.
    void SetFloats(int nameID, const float* values, int count);
    // The values of a property and how many floats it holds; null when absent.
    const float* GetFloats(int nameID, int* count) const;
    // Binds without auxiliary vectors (a new property gets none). The multisampled flag goes
    // with textures that only multisampled samplers may read.
    void SetTextureProperty(int nameID, TextureID texture, int dimension, int extra = 0, bool multisampled = false);
    // Every texture property bound to the texture is left with none (the texture is going).
    void RemoveTextureReferences(TextureID texture);
    const TextureBindingRecord* GetTexture(int nameID) const;
    bool HasTexture(int nameID) const { return GetTexture(nameID) != nullptr; }
    // Whether the vector property is one of a texture's auxiliary vectors.
    bool IsAuxiliary(int nameID) const;

    // The byte offset of the texture's record, adding the property when missing.
    int GetOrAddTexture(const TextureNameRecord& names);
    // A new texture property with no texture and its auxiliary vectors: scale (1, 1) and offset
    // (0, 0), texel size (1, 1, 1, 1), no decoding. A definition gives the expected dimension and
    // the default texture's name. Answers the record's byte offset.
    int AddTexture(const TextureNameRecord& names, const TextureBindingRecord* definition = nullptr);
    // Finds or adds the auxiliary vector ("<texture name><suffix>" for -1), marked auxiliary;
    // answers its position counted from the first vector.
    int AddTextureAuxVector(int textureNameID, int auxNameID, const char* suffix);
    // One auxiliary vector of the texture, made on its first write.
    void SetTextureAuxVector(const TextureNameRecord& names, int which, const float value[4]);
    // Binds the texture object (null, or one whose binding is suppressed, binds none) with its
    // texel size and decode vector; "_ST" stays.
    void SetTexture(const TextureNameRecord& names, const Texture* texture);
    void SetTextureWithScaleOffset(const TextureNameRecord& names, const Texture* texture, const float scale[2], const float offset[2],
        TextureIDSource source = kStoredTextureID);
    void SetTextureFromObject(int recordOffset, const TextureNameRecord& names, const Texture* texture, TextureIDSource source);
    // A prepared binding, or none for null or a binding without a texture.
    void SetTextureBindingRecord(const TextureNameRecord& names, const PreparedTextureBinding* binding);
    // A 2D device texture with its texel size; ID 0 clears the binding.
    void SetTextureIDAndSize(const TextureNameRecord& names, TextureID texture, const float texelSize[4]);
    // A complete record copied as it is, auxiliary positions included.
    void SetTextureRecord(int nameID, const TextureBindingRecord& record);
    // The source's texture and its auxiliary vectors; nothing when the source lacks it.
    void CopyTextureFrom(int nameID, const ShaderPropertySheet& source);
    // The texture's "_ST": scale within 0.000001 of (1, 1) is stored as exactly (1, 1), an
    // offset within 0.000001 of (0, 0) as exactly (0, 0).
    void SetTextureScaleOffset(const TextureNameRecord& names, const float scale[2], const float offset[2]);
    void SetTextureScaleOffsetAt(int recordOffset, const TextureNameRecord& names, const float scale[2], const float offset[2]);
    // One of the four components (scale x, scale y, offset x, offset y), by the same rule.
    void SetTextureScaleOffsetComponent(const TextureNameRecord& names, int component, float value);
    bool IsEmpty() const { return GetPropertyCount() == 0; }

    template<class Visitor>
    void ForEachFloats(Visitor&& visit) const
    {
        static constexpr int kFloatsPerElement[3] = {1, 4, 16};
        for (int kind = kKindFloat; kind <= kKindMatrix; ++kind)
            for (int i = m_Bounds[kind]; i < m_Bounds[kind + 1]; ++i)
                visit(m_Names[size_t(i)], reinterpret_cast<const float*>(GetValueData(i)), GetArrayLengthAt(i) * kFloatsPerElement[kind]);
    }
    template<class Visitor>
    void ForEachTexture(Visitor&& visit) const
    {
        for (int i = m_Bounds[kKindTexture]; i < m_Bounds[kKindTexture + 1]; ++i)
            visit(m_Names[size_t(i)]);
    }

private:
    uint8_t* ValueAt(int position) { return m_Values.data() + (m_Descriptors[size_t(position)] & kOffsetMask); }
    int FindFloatsProperty(int nameID, int* kind) const;
    void WriteVector(int position, const float value[4]);
    TextureBindingRecord ReadTextureRecord(int recordOffset) const;
    void WriteTextureRecord(int recordOffset, const TextureBindingRecord& record);
    void WriteTextureAuxVector(int recordOffset, const TextureNameRecord& names, int which, const float value[4]);
    void ClearTextureBindingAt(int recordOffset, const TextureNameRecord& names);

    MemLabelId m_Label;
    std::atomic<int> m_RefCount {1};
    int m_Bounds[kKindCount + 1] = {};
    dynamic_array<int32_t> m_Names;
    dynamic_array<uint32_t> m_Descriptors;
    dynamic_array<uint8_t> m_Values;
    uint32_t m_Hash = 0;
    uint32_t m_LayoutHash = 0;
    uint8_t m_EmptyInPlace = 1;
};

// A sheet with entries of its users' own besides its properties.
class DynamicPropertySheet : public ShaderPropertySheet
{
public:
    using ShaderPropertySheet::ShaderPropertySheet;
    bool HasDynamicEntries() const override { return !m_Entries.empty(); }
    dynamic_array<uint8_t>& GetEntries() { return m_Entries; }

private:
    dynamic_array<uint8_t> m_Entries;
};

// Fills words 0 to 4 of a texture record; a dimension other than the property expects is
// reported and bound anyway.
void AssignTextureProperty(ShaderPropertySheet::TextureBindingRecord& record, TextureID texture, int dimension, int extra, int multisampled, int nameID);

// The shader globals: the enabled keywords passes choose their variants by and the global
// property values. Render loops take private copies.
struct ShaderGlobalState
{
    uint32_t word = 0;
    ShaderKeywordSet keywords;
    ShaderPropertySheet properties {kMemShader};
    uint8_t flag = 1;

    void CopyFrom(const ShaderGlobalState& other);
};
ShaderGlobalState* CreateShaderGlobalState();
void DestroyShaderGlobalState(ShaderGlobalState* state);
// The process's state, made on first use (before any shader reads it).
ShaderGlobalState& GetShaderGlobalState();

// The name ID of a texture's auxiliary vector, "<texture name><suffix>".
int GetTextureAuxVectorID(int textureNameID, const char* suffix);

// Colour conversions of the sheet's sRGB-flagged values (only in linear colour space).
float ShaderSheetGammaToLinear(float value);
float ShaderSheetLinearToGamma(float value);

// The sheet of global shader properties.
ShaderPropertySheet& GetGlobalShaderProperties();

// A destroyed texture's ID leaves the global sheet and, through the owners' hook, the sheets
// they keep, so no later texture given the same ID is drawn in its place.
using TextureReferenceRemover = void (*)(TextureID texture);
void SetTextureReferenceRemover(TextureReferenceRemover remover);
void RemoveTextureReferencesEverywhere(TextureID texture);
