/*
 * Maps built-in shader parameter names to indices and back, with separate index spaces for object
 * matrices, vectors, matrices and textures. The name arrays fix the indices; alias arrays add
 * further names for the same indices and mark which ones begin an array. Both are merged into
 * sorted tables that are built under a mutex on first use and searched by bisection. Going from
 * index to name reads the arrays directly and needs no tables.
 */
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

namespace
{
// A name's position is its index, and the alias arrays below refer to it by number, so inserting
// or moving a name means renumbering the aliases after it. Some names also occur in kMatrixNames
// at another index: zizav_MatrixV is 2 here and 1 there.
const char* const kObjectMatrixNames[kBuiltinObjectMatrixCount] = {
    "zizav_ObjectToWorld", "zizav_WorldToObject", "zizav_MatrixV", "zizav_MatrixInvV", "glstate_matrix_projection",
    "zizav_MatrixVP"};

// Numbered families must stay together and in order, because an array alias names only the first
// element and a count. The light families, for example, start at 0, 8, 16 and 24 with eight
// entries each.
const char* const kVectorNames[kBuiltinVectorCount] = {
    "zizav_LightColor0", "zizav_LightColor1", "zizav_LightColor2", "zizav_LightColor3", "zizav_LightColor4",
    "zizav_LightColor5", "zizav_LightColor6", "zizav_LightColor7", "zizav_LightPosition0", "zizav_LightPosition1",
    "zizav_LightPosition2", "zizav_LightPosition3", "zizav_LightPosition4", "zizav_LightPosition5",
    "zizav_LightPosition6", "zizav_LightPosition7", "zizav_SpotDirection0", "zizav_SpotDirection1",
    "zizav_SpotDirection2", "zizav_SpotDirection3", "zizav_SpotDirection4", "zizav_SpotDirection5",
    "zizav_SpotDirection6", "zizav_SpotDirection7", "zizav_LightAtten0", "zizav_LightAtten1", "zizav_LightAtten2",
    "zizav_LightAtten3", "zizav_LightAtten4", "zizav_LightAtten5", "zizav_LightAtten6", "zizav_LightAtten7",
    "zizav_VertexLightParams", "glstate_lightmodel_ambient", "_WorldSpaceLightPos0", "_LightColor0",
    "_WorldSpaceCameraPos", "zizav_WorldTransformParams", "_ProjectionParams", "_ScreenParams", "_ZBufferParams",
    "zizav_OrthoParams", "_LightPositionRange", "_LightProjectionParams", "zizav_Ambient", "zizav_LightmapFade",
    "zizav_OcclusionMaskSelector", "zizav_ProbesOcclusion", "_ShadowOffsets0", "_ShadowOffsets1", "_ShadowOffsets2",
    "_ShadowOffsets3", "_LightShadowData", "zizav_LightShadowBias", "_LightSplitsNear", "_LightSplitsFar",
    "zizav_ShadowSplitSpheres0", "zizav_ShadowSplitSpheres1", "zizav_ShadowSplitSpheres2",
    "zizav_ShadowSplitSpheres3", "zizav_ShadowSplitSqRadii", "zizav_ShadowCascadeScales",
    "zizav_ShadowFadeCenterAndType", "zizav_ShadowColor", "zizav_LODFade", "zizav_LightmapST",
    "zizav_DynamicLightmapST", "zizav_SHAr", "zizav_SHAg", "zizav_SHAb", "zizav_SHBr", "zizav_SHBg", "zizav_SHBb",
    "zizav_SHC", "_Time", "_SinTime", "_CosTime", "_PiTime", "zizav_DeltaTime", "zizav_4LightPosX0",
    "zizav_4LightPosY0", "zizav_4LightPosZ0", "zizav_4LightAtten0", "zizav_FogStart", "zizav_FogEnd",
    "zizav_FogDensity", "zizav_FogColor", "zizav_FogParams", "zizav_CameraWorldClipPlanes0",
    "zizav_CameraWorldClipPlanes1", "zizav_CameraWorldClipPlanes2", "zizav_CameraWorldClipPlanes3",
    "zizav_CameraWorldClipPlanes4", "zizav_CameraWorldClipPlanes5", "zizav_AmbientSky", "zizav_AmbientEquator",
    "zizav_AmbientGround", "zizav_IndirectSpecColor", "zizav_SpecCube0_HDR", "zizav_SpecCube0_BoxMax",
    "zizav_SpecCube0_BoxMin", "zizav_SpecCube0_ProbePosition", "zizav_SpecCube1_HDR", "zizav_SpecCube1_BoxMax",
    "zizav_SpecCube1_BoxMin", "zizav_SpecCube1_ProbePosition", "zizav_BillboardNormal", "zizav_BillboardTangent",
    "zizav_BillboardCameraParams", "zizav_ProbeVolumeMin", "zizav_ProbeVolumeSizeInv", "zizav_ProbeVolumeParams",
    "zizav_StereoEyeIndex", "zizav_LightIndicesOffsetAndCount", "zizav_4LightIndices0", "zizav_4LightIndices1",
    "zizav_MotionVectorsParams"};

// The four zizav_WorldToShadow entries, 6 to 9, form the one array among the matrices.
const char* const kMatrixNames[kBuiltinMatrixCount] = {
    "glstate_matrix_projection", "zizav_MatrixV", "zizav_MatrixInvV", "zizav_MatrixVP", "zizav_WorldToCamera",
    "zizav_CameraToWorld", "zizav_WorldToShadow0", "zizav_WorldToShadow1", "zizav_WorldToShadow2",
    "zizav_WorldToShadow3", "zizav_LightmapMatrix", "zizav_Projector", "zizav_ProjectorDistance",
    "zizav_ProjectorClip", "zizav_GUIClipTextureMatrix", "zizav_WorldToLight", "zizav_CameraProjection",
    "zizav_CameraInvProjection", "zizav_ProbeVolumeWorldToObject", "zizav_MatrixPreviousM",
    "zizav_MatrixPreviousVP", "zizav_MatrixNonJitteredVP"};

// Both spellings, such as gray and grey, are entries of their own with different indices, 3 and 4,
// not aliases.
const char* const kTextureNames[kBuiltinTextureCount] = {
    "white", "black", "red", "gray", "grey", "grayscaleRamp", "greyscaleRamp", "bump", "blackCube", "lightmap",
    "zizav_Lightmap", "zizav_LightmapInd", "zizav_ShadowMask", "zizav_DynamicLightmap",
    "zizav_DynamicDirectionality", "zizav_DynamicNormal", "_DitherMaskLOD", "_DitherMaskLOD2D",
    "zizav_RandomRotation16", "zizav_NHxRoughness", "zizav_SpecCube0", "zizav_SpecCube1", "zizav_ProbeVolumeSH"};

// One searchable name. The pointer is not owned; it refers to the string literals above.
struct NameIndex
{
    const char* name;
    int index;
};

struct BuiltinAlias
{
    const char* name;
    int index;
    // When nonzero, the alias stands for a whole array whose first element is index, and this is
    // its number of elements.
    int arraySize; // 0: a plain alias
};

const BuiltinAlias kObjectMatrixAliases[] = {{"_Object2World", 0, 0}, {"_World2Object", 1, 0}};

// Old per-light names point into the families: glstate_light2_attenuation is 24 + 2 = 26. The
// entries with a size give a family its name without a number: zizav_LightPosition covers 8 to 15.
const BuiltinAlias kVectorAliases[] = {
    {"glstate_light0_diffuse", 0, 0}, {"glstate_light1_diffuse", 1, 0}, {"glstate_light2_diffuse", 2, 0},
    {"glstate_light3_diffuse", 3, 0}, {"glstate_light0_position", 8, 0}, {"glstate_light1_position", 9, 0},
    {"glstate_light2_position", 10, 0}, {"glstate_light3_position", 11, 0}, {"glstate_light0_attenuation", 24, 0},
    {"glstate_light1_attenuation", 25, 0}, {"glstate_light2_attenuation", 26, 0},
    {"glstate_light3_attenuation", 27, 0}, {"glstate_light0_spotDirection", 16, 0},
    {"glstate_light1_spotDirection", 17, 0}, {"glstate_light2_spotDirection", 18, 0},
    {"glstate_light3_spotDirection", 19, 0}, {"zizav_LightColor", 0, 8}, {"zizav_LightPosition", 8, 8},
    {"zizav_SpotDirection", 16, 8}, {"zizav_LightAtten", 24, 8}, {"_ShadowOffsets", 48, 4},
    {"zizav_ShadowSplitSpheres", 56, 4}, {"zizav_CameraWorldClipPlanes", 88, 6}};

// Several names share index 6. Only zizav_WorldToShadow carries the size, but sizes are stored by
// index, so a lookup through _World2Shadow leads to the same array size of 4.
const BuiltinAlias kMatrixAliases[] = {
    {"_World2Shadow", 6, 0}, {"_World2Shadow0", 6, 0}, {"_World2Shadow1", 7, 0}, {"_World2Shadow2", 8, 0},
    {"_World2Shadow3", 9, 0}, {"zizav_World2Shadow", 6, 0}, {"zizav_World2Shadow0", 6, 0},
    {"zizav_World2Shadow1", 7, 0}, {"zizav_World2Shadow2", 8, 0}, {"zizav_World2Shadow3", 9, 0},
    {"_WorldToCamera", 4, 0}, {"_CameraToWorld", 5, 0}, {"_GUIClipTextureMatrix", 14, 0}, {"_LightMatrix0", 15, 0},
    {"_Projector", 11, 0}, {"_ProjectorDistance", 12, 0}, {"_ProjectorClip", 13, 0}, {"zizav_WorldToShadow", 6, 4}};

struct BuiltinTable
{
    // Names and aliases together, sorted by strcmp order; Find depends on that order.
    std::vector<NameIndex> entries;
    // Indexed by parameter index, not by position in entries.
    std::vector<uint16_t> arraySizes;

    // aliases may be null when aliasCount is 0, as for the textures. Names and aliases must be
    // distinct within a table, since the sort does not settle which of two equal names Find would
    // meet first.
    void Build(const char* const* names, int count, const BuiltinAlias* aliases, size_t aliasCount)
    {
        entries.clear();
        arraySizes.assign(size_t(count), 1);
        for (int i = 0; i < count; ++i)
            entries.push_back({names[i], i});
        for (size_t i = 0; i < aliasCount; ++i)
        {
            entries.push_back({aliases[i].name, aliases[i].index});
            // Only the first element of an array gets the size. For the vectors, index 8 reports 8
            // elements while index 9 keeps the default of 1.
            if (aliases[i].arraySize != 0)
                arraySizes[size_t(aliases[i].index)] = uint16_t(aliases[i].arraySize);
        }
        std::sort(entries.begin(), entries.end(),
            [](const NameIndex& a, const NameIndex& b) { return strcmp(a.name, b.name) < 0; });
    }

    // Returns false and leaves *index untouched for an unknown name. index may be null when only
    // the existence of the name matters; name must not be null, as it goes to strcmp.
    bool Find(const char* name, int* index) const
    {
        auto it = std::lower_bound(entries.begin(), entries.end(), name,
            [](const NameIndex& entry, const char* key) { return strcmp(entry.name, key) < 0; });
        // lower_bound yields the first entry not less than name, which may be a different name or
        // the end, so equality needs its own check.
        if (it == entries.end() || strcmp(it->name, name) != 0)
            return false;
        if (index != nullptr)
            *index = it->index;
        return true;
    }
};

struct BuiltinTables
{
    BuiltinTable objectMatrices, vectors, matrices, textures;
};

// Guards the creation and deletion of the tables. Lookups read them after the lock is released,
// which works because the tables do not change once built.
std::mutex s_TablesMutex;
BuiltinTables* s_Tables = nullptr;

// Builds the tables if needed, so lookups work without an explicit build call. The reference stays
// valid only until DestroyBuiltinParamNameTables, which must therefore not run while a lookup is
// in progress.
BuiltinTables& Tables()
{
    BuildBuiltinParamNameTables();
    return *s_Tables;
}

// Takes the length from the array's type, so passing a plain pointer does not compile.
template<size_t N>
constexpr size_t CountOf(const BuiltinAlias (&)[N])
{
    return N;
}
}

void BuildBuiltinParamNameTables()
{
    std::lock_guard<std::mutex> lock(s_TablesMutex);
    // Repeated calls do nothing, and of several threads arriving together only the first builds.
    if (s_Tables != nullptr)
        return;
    BuiltinTables* tables = new BuiltinTables();
    tables->objectMatrices.Build(kObjectMatrixNames, kBuiltinObjectMatrixCount, kObjectMatrixAliases,
        CountOf(kObjectMatrixAliases));
    tables->vectors.Build(kVectorNames, kBuiltinVectorCount, kVectorAliases, CountOf(kVectorAliases));
    tables->matrices.Build(kMatrixNames, kBuiltinMatrixCount, kMatrixAliases, CountOf(kMatrixAliases));
    tables->textures.Build(kTextureNames, kBuiltinTextureCount, nullptr, 0);
    // Set last, so the pointer never refers to partly filled tables.
    s_Tables = tables;
}

void DestroyBuiltinParamNameTables()
{
    std::lock_guard<std::mutex> lock(s_TablesMutex);
    delete s_Tables;
    // Back to null, so a later lookup builds the tables anew and a second destroy deletes nothing.
    s_Tables = nullptr;
}

// Searches only the object matrices; the index found is valid for that table alone and not for
// GetBuiltinMatrixParamName.
bool FindBuiltinMatrixInstanceParam(const char* name, int* index)
{
    return Tables().objectMatrices.Find(name, index);
}

bool FindBuiltinVectorParam(const char* name, int* index)
{
    return Tables().vectors.Find(name, index);
}

bool FindBuiltinMatrixParam(const char* name, int* index)
{
    return Tables().matrices.Find(name, index);
}

bool FindBuiltinTextureParam(const char* name, int* index)
{
    return Tables().textures.Find(name, index);
}

int GetBuiltinVectorArraySize(int index)
{
    // The range test comes first, so a bad index yields 0 without building the tables. A valid one
    // yields 1 for a single vector or for a later element of an array.
    return index >= 0 && index < kBuiltinVectorCount ? Tables().vectors.arraySizes[size_t(index)] : 0;
}

int GetBuiltinMatrixArraySize(int index)
{
    // Index 6 gives 4, the shadow matrices; the other valid indices give 1.
    return index >= 0 && index < kBuiltinMatrixCount ? Tables().matrices.arraySizes[size_t(index)] : 0;
}

const char* GetBuiltinMatrixParamName(int index)
{
    // Reads the constant array, so it works before the tables are built and after they are
    // destroyed. The result is the main name, never an alias: looking up _World2Shadow gives 6,
    // and 6 gives zizav_WorldToShadow0.
    return index >= 0 && index < kBuiltinMatrixCount ? kMatrixNames[index] : "<noninit>";
}

const char* GetBuiltinVectorParamName(int index)
{
    return index >= 0 && index < kBuiltinVectorCount ? kVectorNames[index] : "<noninit>";
}

const char* GetBuiltinTextureParamName(int index)
{
    return index >= 0 && index < kBuiltinTextureCount ? kTextureNames[index] : "<noninit>";
}
