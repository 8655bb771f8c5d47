#include "Runtime/Serialize/CommonStringTable.h"

#include "Runtime/Misc/RuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/CommonStringPool.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <utility>

namespace
{
// Every name ends with its NUL; the literal's own NUL closes the buffer.
constexpr char kCommonStrings[] =
    "AABB\0AnimationClip\0AnimationCurve\0AnimationState\0Array\0Base\0BitField\0bitset\0bool\0char\0"
    "ColorRGBA\0Component\0data\0deque\0double\0dynamic_array\0FastPropertyName\0first\0float\0Font\0"
    "GameObject\0Generic Nubo\0GradientNEW\0GUID\0GUIStyle\0int\0list\0long long\0map\0Matrix4x4f\0"
    "MdFour\0NuboBehaviour\0NuboScript\0m_ByteSize\0m_Curve\0m_EditorClassIdentifier\0m_EditorHideFlags\0"
    "m_Enabled\0m_ExtensionPtr\0m_GameObject\0m_Index\0m_IsArray\0m_IsStatic\0m_MetaFlag\0m_Name\0"
    "m_ObjectHideFlags\0m_PrefabInternal\0m_PrefabParentObject\0m_Script\0m_StaticEditorFlags\0m_Type\0"
    "m_Version\0Object\0pair\0PPtr<Component>\0PPtr<GameObject>\0PPtr<Material>\0PPtr<NuboBehaviour>\0"
    "PPtr<NuboScript>\0PPtr<Object>\0PPtr<Prefab>\0PPtr<Sprite>\0PPtr<TextAsset>\0PPtr<Texture>\0"
    "PPtr<Texture2D>\0PPtr<Transform>\0Prefab\0Quaternionf\0Rectf\0RectInt\0RectOffset\0second\0set\0"
    "short\0size\0SInt16\0SInt32\0SInt64\0SInt8\0staticvector\0string\0TextAsset\0TextMesh\0Texture\0"
    "Texture2D\0Transform\0TypelessData\0UInt16\0UInt32\0UInt64\0UInt8\0unsigned int\0unsigned long long\0"
    "unsigned short\0vector\0Vector2f\0Vector3f\0Vector4f\0m_ScriptingClassIdentifier\0Gradient\0Type*\0"
    "int2_storage\0int3_storage\0BoundsInt\0";
static_assert(sizeof(kCommonStrings) == kCommonStringTableSize);

constexpr size_t CountCommonStrings()
{
    size_t count = 0;
    for (size_t i = 0; i + 1 < kCommonStringTableSize; ++i)
        count += kCommonStrings[i] == '\0' ? 1 : 0;
    return count;
}

// The names sorted, each with its offset: every type tree stores each of its node names through
// a lookup, so it must not compare the name with the whole table.
struct CommonStringIndex
{
    std::array<std::pair<std::string_view, int32_t>, CountCommonStrings()> entries;

    CommonStringIndex()
    {
        size_t offset = 0;
        for (auto& entry : entries)
        {
            entry = {std::string_view(kCommonStrings + offset), static_cast<int32_t>(offset)};
            offset += entry.first.size() + 1;
        }
        // By name, then offset: a name listed twice answers its first place.
        std::sort(entries.begin(), entries.end());
    }
};

// Names equal to a common string share the table's copy from start-up on.
void BuildCommonStringPool(void*)
{
    CommonStringPool::Build(kCommonStrings, kCommonStringTableSize);
}

void DestroyCommonStringPool(void*)
{
    CommonStringPool::Destroy();
}

RegisterRuntimeInitializeAndCleanup s_CommonStringPoolEntry(&BuildCommonStringPool, &DestroyCommonStringPool, 0);
}

const char* GetCommonStringTable()
{
    return kCommonStrings;
}

int32_t CommonStringLookup(const char* name)
{
    const char* table = kCommonStrings;
    if (name >= table && name < table + kCommonStringTableSize)
        return static_cast<int32_t>(name - table);
    static const CommonStringIndex s_Index;
    const std::string_view key(name);
    const auto found = std::lower_bound(s_Index.entries.begin(), s_Index.entries.end(), key,
        [](const std::pair<std::string_view, int32_t>& entry, std::string_view wanted) { return entry.first < wanted; });
    return found != s_Index.entries.end() && found->first == key ? found->second : -1;
}
