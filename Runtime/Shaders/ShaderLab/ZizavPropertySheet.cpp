/*
 * Turns a material's saved values from maps keyed by property ID into stored lists keyed by name
 * and back, and exchanges them with shader property sheets. Transfer copies the maps into
 * temporary arrays, hands those to the serializer and, where it may have changed them, rebuilds
 * the maps. CompleteFromSheet and Merge only fill in missing entries, while ApplySavedProperties
 * goes the other way and writes only what the sheet already declares. Values are held as they were
 * set, and the sheet does the colour conversion.
 */
#include "Runtime/Shaders/ShaderLab/ZizavPropertySheet.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/textures/Texture.h"
#include "Runtime/Serialize/CheckedReadTransfer.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// The Stored types define the saved layout. Their type strings, field names and the order of their
// Transfer calls describe the data, so changing one of these changes the format.
struct StoredVector2
{
    float x = 0.0f, y = 0.0f;
    static const char* GetTypeString() { return "Vector2f"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};

struct StoredColor
{
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
    static const char* GetTypeString() { return "ColorRGBA"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(r, "r");
        transfer.Transfer(g, "g");
        transfer.Transfer(b, "b");
        transfer.Transfer(a, "a");
    }
};

// Goes through TransferPPtr instead of being stored as a plain integer, so that the ID is treated
// as an object reference, for remapping as well.
struct StoredTextureReference
{
    int32_t instanceID = 0;
    static const char* GetTypeString() { return "PPtr<Texture>"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { TransferPPtr(instanceID, transfer); }
};

struct StoredTexEnv
{
    StoredTextureReference m_Texture;
    StoredVector2 m_Scale;
    StoredVector2 m_Offset;
    static const char* GetTypeString() { return "ZizavTexEnv"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Texture, "m_Texture");
        transfer.Transfer(m_Scale, "m_Scale");
        transfer.Transfer(m_Offset, "m_Offset");
    }
};

// One map entry with the property's name as its key, where the live maps use its ID.
template<class Value>
struct StoredPair
{
    static constexpr bool kIsMapPair = true;
    EngineString first;
    Value second {};
    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

// Written in byte order of the names, whatever the IDs are.
template<class Value, class Source, class Convert>
dynamic_array<StoredPair<Value>> ToStored(const std::map<int, Source>& map, Convert convert)
{
    dynamic_array<StoredPair<Value>> stored(kMemTempAlloc);
    for (const auto& entry : map)
        stored.push_back(StoredPair<Value> {EngineString(ShaderLab::GetPropertyName(entry.first)), convert(entry.second)});
    // The map is walked in ID order, so the sort is needed: with "_B" as ID 5 and "_A" as ID 9 the
    // result is "_A", "_B".
    std::sort(stored.begin(), stored.end(), [](const StoredPair<Value>& a, const StoredPair<Value>& b) { return std::strcmp(a.first.c_str(), b.first.c_str()) < 0; });
    return stored;
}

// The first of two entries with one name stays.
template<class Value, class Target, class Convert>
void FromStored(const dynamic_array<StoredPair<Value>>& stored, std::map<int, Target>& map, Convert convert)
{
    // Stored data replaces the map; entries that are not in it are gone afterwards.
    map.clear();
    for (const StoredPair<Value>& entry : stored)
        map.emplace(ShaderLab::GetPropertyID(entry.first.c_str()), convert(entry.second));
}
}

template<class TransferFunction>
void ZizavPropertySheet::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    constexpr TransferKind kind = TransferFunction::kKind;
    constexpr bool kReading = kind == TransferKind::kBinaryRead || kind == TransferKind::kCheckedRead;
    // The local array hides the member of the same name, hence the explicit this here and below.
    auto texEnvs = ToStored<StoredTexEnv>(this->texEnvs, [](const TexEnv& env) {
        StoredTexEnv stored;
        stored.m_Texture.instanceID = env.texture;
        stored.m_Scale = {env.scale[0], env.scale[1]};
        stored.m_Offset = {env.offset[0], env.offset[1]};
        return stored;
    });
    auto storedFloats = ToStored<float>(floats, [](float value) { return value; });
    auto storedColors = ToStored<StoredColor>(colors, [](const Color& color) {
        return StoredColor {color.values[0], color.values[1], color.values[2], color.values[3]};
    });
    // A read starts from empty arrays, so the values the object held before cannot mix with those
    // read.
    if constexpr (kReading)
    {
        texEnvs.clear();
        storedFloats.clear();
        storedColors.clear();
    }
    transfer.Transfer(texEnvs, "m_TexEnvs");
    transfer.Transfer(storedFloats, "m_Floats");
    transfer.Transfer(storedColors, "m_Colors");
    // Remapping changes the instance IDs inside the temporary array only, so it has to be copied
    // back just like a read. Writing and building the type tree leave the maps alone.
    if constexpr (kReading || kind == TransferKind::kRemapPPtr)
    {
        FromStored(texEnvs, this->texEnvs, [](const StoredTexEnv& stored) {
            TexEnv env;
            env.texture = stored.m_Texture.instanceID;
            env.scale[0] = stored.m_Scale.x;
            env.scale[1] = stored.m_Scale.y;
            env.offset[0] = stored.m_Offset.x;
            env.offset[1] = stored.m_Offset.y;
            return env;
        });
        FromStored(storedFloats, floats, [](float value) { return value; });
        FromStored(storedColors, colors, [](const StoredColor& stored) { return Color {{stored.r, stored.g, stored.b, stored.a}}; });
    }
}

// In the three steps emplace stands before "|| added". The other way round, the first addition
// would short-circuit the rest and later properties would be left out.
bool ZizavPropertySheet::CompleteFromSheet(const ShaderPropertySheet& defaults)
{
    bool added = false;
    // Values are saved as set (colours in sRGB), so applying them again stores what the sheet holds.
    for (int i = defaults.GetKindBegin(ShaderPropertySheet::kKindFloat); i < defaults.GetKindBegin(ShaderPropertySheet::kKindFloat + 1); ++i)
        added = floats.emplace(defaults.GetNameAt(i), defaults.GetFloatAt(i)).second || added;
    for (int i = defaults.GetKindBegin(ShaderPropertySheet::kKindVector); i < defaults.GetKindBegin(ShaderPropertySheet::kKindVector + 1); ++i)
    {
        // A texture's own vectors are saved with its entry.
        if ((defaults.GetDescriptorAt(i) & ShaderPropertySheet::kDescriptorAuxiliary) != 0)
            continue;
        // Vectors and colours share one map; GetVectorAt undoes the linear conversion for those
        // marked as sRGB.
        Color color;
        defaults.GetVectorAt(i, color.values);
        added = colors.emplace(defaults.GetNameAt(i), color).second || added;
    }
    defaults.ForEachTexture([&](int id) {
        // The texture's scale and offset defaults come with it when the sheet links some.
        TexEnv entry;
        int count = 0;
        // The linked vector packs scale, then offset: {2, 3, 0.5, 0} gives scale (2, 3) and offset
        // (0.5, 0). Without such a vector the entry keeps scale 1 and offset 0. Its texture stays
        // 0 in both cases.
        if (const float* scaleOffset = defaults.GetFloats(GetTextureAuxVectorID(id, "_ST"), &count); scaleOffset != nullptr && count == 4)
        {
            entry.scale[0] = scaleOffset[0];
            entry.scale[1] = scaleOffset[1];
            entry.offset[0] = scaleOffset[2];
            entry.offset[1] = scaleOffset[3];
        }
        added = texEnvs.emplace(id, entry).second || added;
    });
    return added;
}

// The kind has to match as well as the name, so a float saved for what is now a vector is skipped.
// Flags of 0 are enough for colours, because the sheet's own sRGB mark decides the conversion.
void ShaderPropertySheet::ApplySavedProperties(const ZizavPropertySheet& saved)
{
    for (const auto& entry : saved.floats)
        if (FindPropertyIndex(entry.first, kKindFloat) >= 0)
            SetFloat(entry.first, entry.second, 0);
    for (const auto& entry : saved.colors)
        if (FindPropertyIndex(entry.first, kKindVector) >= 0)
            SetVector(entry.first, entry.second.values, 0);
    for (const auto& entry : saved.texEnvs)
        if (FindPropertyIndex(entry.first, kKindTexture) >= 0)
            SetTextureWithScaleOffset(entry.first, PPtr<Texture>::FromInstanceID(entry.second.texture), entry.second.scale, entry.second.offset);
}

// An entry counts as a whole: a texture entry present here keeps its scale and offset even when it
// has no texture and the other one does.
void ZizavPropertySheet::Merge(const ZizavPropertySheet& other)
{
    for (const auto& entry : other.floats)
        floats.emplace(entry);
    for (const auto& entry : other.colors)
        colors.emplace(entry);
    for (const auto& entry : other.texEnvs)
        texEnvs.emplace(entry);
}

namespace
{
// Reads the inner "name" straight into the string that the caller expected. The cast is unchecked,
// so this may be registered only for conversions whose target is an EngineString.
bool ReadFastPropertyNameAsString(void* destination, CheckedReadTransfer& transfer)
{
    transfer.Transfer(*static_cast<EngineString*>(destination), "name");
    return true;
}
}

void RegisterSavedPropertyKeyConversion()
{
    // Has to be registered before such files are read, since the reader looks the conversion up by
    // this pair of type names.
    RegisterTypeConversion("FastPropertyName", "string", &ReadFastPropertyNameAsString);
}

// The template's body is in this source file, so a transfer type used elsewhere needs its
// instantiation here to link.
template void ZizavPropertySheet::Transfer(BinaryWriteTransfer&);
template void ZizavPropertySheet::Transfer(BinaryReadTransfer&);
template void ZizavPropertySheet::Transfer(CheckedReadTransfer&);
template void ZizavPropertySheet::Transfer(TypeTreeBuildTransfer&);
template void ZizavPropertySheet::Transfer(RemapPPtrTransfer&);
