#include "Runtime/Settings/BuildSettings.h"

#include "Platform/Core/Process.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/EngineVersion.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Misc/StringUtility.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <algorithm>

IMPLEMENT_OBJECT_CLASS(BuildSettings)
IMPLEMENT_OBJECT_SERIALIZE(BuildSettings)

void BuildSettings::RegisterClass()
{
    RegisterObjectClass<BuildSettings>(141, "BuildSettings");
}

BuildSettings::BuildSettings(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , scenes(label)
    , preloadedPlugins(label)
    , enabledVRDevices(label)
    , buildTags(label)
    , buildGUID {}
    , flags {0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 1, 1, 1, 0}
    , m_Version("1.6.0", label)
    , m_AuthToken(label)
    , runtimeClassHashes(label)
    , scriptHashes(label)
    , m_GraphicsAPIs(label)
    , m_LevelFileNames(label)
{
}

void BuildSettings::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    m_LevelFileNames.resize(scenes.size());
    for (size_t i = 0; i < scenes.size(); ++i)
        m_LevelFileNames[i] = Format("level%d", static_cast<int>(i));
}

void BuildSettings::CheckVersionAfterRead() const
{
    if (VersionIsLessThan(ParseVersion(m_Version.c_str()), ParseVersion("5.0.0a1")))
    {
        LogString("Incompatible build settings.", 0, "", __LINE__, kLogModeError);
        plat::Exit(1);
    }
}

EngineString BuildSettings::GetScenePathAt(int index) const
{
    if (index < 0 || index >= GetSceneCount())
        return EngineString();
    return scenes[index];
}

namespace
{
bool EqualIgnoringCase(const char* a, size_t aLength, const char* b, size_t bLength)
{
    return aLength == bLength && StrNICmp(a, b, aLength) == 0;
}

// The length of the path without its extension (the last '.' after the last '/').
size_t LengthWithoutExtension(const EngineString& path)
{
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot == EngineString::npos || (slash != EngineString::npos && dot < slash))
        return path.size();
    return dot;
}
}

int BuildSettings::GetSceneIndex(const EngineString& name) const
{
    const bool hasFolder = name.find('/') != EngineString::npos;
    if (!hasFolder)
    {
        for (int i = 0; i < GetSceneCount(); ++i)
        {
            const EngineString& path = scenes[i];
            const size_t slash = path.rfind('/');
            const size_t start = slash == EngineString::npos ? 0 : slash + 1;
            const size_t end = LengthWithoutExtension(path);
            if (EqualIgnoringCase(path.c_str() + start, end - start, name.c_str(), name.size()))
                return i;
        }
        return -1;
    }
    for (int i = 0; i < GetSceneCount(); ++i)
        if (EqualIgnoringCase(scenes[i].c_str(), scenes[i].size(), name.c_str(), name.size()))
            return i;
    for (int i = 0; i < GetSceneCount(); ++i)
    {
        const EngineString& path = scenes[i];
        size_t start = 0;
        const size_t end = LengthWithoutExtension(path);
        if (BeginsWithFolderPrefix(path, "Assets/"))
            start = path.find('/') + 1;
        if (EqualIgnoringCase(path.c_str() + start, end - start, name.c_str(), name.size()))
            return i;
    }
    return -1;
}

Hash128 BuildSettings::GetRuntimeClassHash(const RuntimeTypeInfo* type) const
{
    auto it = std::lower_bound(runtimeClassHashes.begin(), runtimeClassHashes.end(), type,
        [](const ClassHash& entry, const RuntimeTypeInfo* t) { return entry.type < t; });
    if (it != runtimeClassHashes.end() && it->type == type)
        return it->hash;
    return Hash128 {};
}

Hash128 BuildSettings::GetScriptHash(const Hash128& key) const
{
    auto it = std::lower_bound(scriptHashes.begin(), scriptHashes.end(), key,
        [](const ScriptHash& entry, const Hash128& k) { return entry.key < k; });
    if (it != scriptHashes.end() && it->key == key)
        return it->hash;
    return Hash128 {};
}

const RuntimeTypeInfo* ResolveHashedClass(int32_t classID)
{
    if (classID == -1)
        return nullptr;
    if (const RuntimeTypeInfo* type = FindRuntimeTypeByClassID(classID))
        return type;
    return GetPlaceholderRuntimeType(classID);
}

void SortClassHashes(dynamic_array<BuildSettings::ClassHash>& hashes)
{
    std::stable_sort(hashes.begin(), hashes.end(),
        [](const BuildSettings::ClassHash& a, const BuildSettings::ClassHash& b) { return a.type < b.type; });
}

bool BeginsWithFolderPrefix(const EngineString& path, const char* prefix)
{
    const size_t length = std::strlen(prefix);
    if (length == 0)
        return true;
    if (path.size() < length || StrNICmp(path.c_str(), prefix, length) != 0)
        return false;
    return path.size() == length || path[length] == '/' || prefix[length - 1] == '/';
}

EngineString SceneNameToAssetPath(const EngineString& name)
{
    EngineString path = BeginsWithFolderPrefix(name, "Assets/") ? name : EngineString("Assets/") + name;
    static const char kExtension[] = ".zizav";
    if (!EndsWith(path.c_str(), path.size(), kExtension, sizeof(kExtension) - 1))
        path += kExtension;
    return path;
}

BuildSettings& GetBuildSettings()
{
    return *GetBuildSettingsPtr();
}

BuildSettings* GetBuildSettingsPtr()
{
    return static_cast<BuildSettings*>(GetGlobalManager(kBuildSettingsSlot));
}
