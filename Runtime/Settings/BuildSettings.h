#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Misc/Hash128.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Utilities/dynamic_array.h"

class RuntimeTypeInfo;

// The player build's description (global manager slot 10): its scenes and level files, the
// graphics APIs, the build identifier, class and script hashes for asset-bundle checks, and
// the build-wide switches. Loaded once at start-up, read-only afterwards.
class BuildSettings : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(BuildSettings, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    BuildSettings(MemLabelId label, ObjectCreationMode mode);

    void OnLoaded(int mode) override;

    // An empty path for an index out of range.
    EngineString GetScenePathAt(int index) const;
    // The build index of a scene named by its file name (no '/') or its path; -1 when none.
    int GetSceneIndex(const EngineString& nameOrPath) const;
    int GetSceneCount() const { return static_cast<int>(scenes.size()); }
    const dynamic_array<EngineString>& GetLevelFileNames() const { return m_LevelFileNames; }

    // All zero when there is no entry.
    Hash128 GetRuntimeClassHash(const RuntimeTypeInfo* type) const;
    Hash128 GetScriptHash(const Hash128& key) const;

    struct ClassHash
    {
        const RuntimeTypeInfo* type; // null for class ID -1
        Hash128 hash;
    };
    struct ScriptHash
    {
        Hash128 key;
        Hash128 hash;
        static const char* GetTypeString() { return "pair"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(key, "first");
            transfer.Transfer(hash, "second");
        }
    };

    dynamic_array<EngineString> scenes;
    dynamic_array<EngineString> preloadedPlugins;
    dynamic_array<EngineString> enabledVRDevices;
    dynamic_array<EngineString> buildTags;
    GUID buildGUID;
    // Bytes 0-3, 5 and 9 are reserved: read and written, not used.
    uint8_t flags[14];
    EngineString m_Version;
    EngineString m_AuthToken;
    dynamic_array<ClassHash> runtimeClassHashes; // sorted by class
    dynamic_array<ScriptHash> scriptHashes;      // in stored order
    dynamic_array<int32_t> m_GraphicsAPIs;

    bool GetIsEmbedded() const { return flags[4] != 0; }
    bool GetHasShadows() const { return flags[6] != 0; }
    bool GetHasSoftShadows() const { return flags[7] != 0; }
    bool GetHasLocalLightShadows() const { return flags[8] != 0; }
    bool GetEnableDynamicBatching() const { return flags[10] != 0; }
    bool GetIsDebugBuild() const { return flags[11] != 0; }
    bool GetUsesOnMouseEvents() const { return flags[12] != 0; }
    bool GetHasClusterRendering() const { return flags[13] != 0; }

private:
    struct StoredClassHash
    {
        int32_t classID;
        Hash128 hash;
        static const char* GetTypeString() { return "pair"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(classID, "first");
            transfer.Transfer(hash, "second");
        }
    };
    // Ends the process when a read record is older than the oldest supported format.
    void CheckVersionAfterRead() const;

    dynamic_array<EngineString> m_LevelFileNames;
};

// The registered class of a stored class ID; a placeholder for an unknown one, null for -1.
const RuntimeTypeInfo* ResolveHashedClass(int32_t classID);
void SortClassHashes(dynamic_array<BuildSettings::ClassHash>& hashes);

BuildSettings& GetBuildSettings();
BuildSettings* GetBuildSettingsPtr();

// "Assets/" in front unless there already (letter case ignored), ".zizav" behind unless there.
EngineString SceneNameToAssetPath(const EngineString& name);
// The path begins with the prefix (letter case ignored) at a folder boundary.
bool BeginsWithFolderPrefix(const EngineString& path, const char* prefix);

template<class TransferFunction>
void BuildSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(scenes, "scenes");
    transfer.Transfer(preloadedPlugins, "preloadedPlugins");
    transfer.Transfer(enabledVRDevices, "enabledVRDevices");
    transfer.Transfer(buildTags, "buildTags");
    transfer.Transfer(buildGUID, "buildGUID");
    static const char* const kFlagNames[14] = {
        "m_Reserved0",
        "m_Reserved1",
        "m_Reserved2",
        "m_Reserved3",
        "isEmbedded",
        "m_Reserved5",
        "hasShadows",
        "hasSoftShadows",
        "hasLocalLightShadows",
        "m_Reserved9",
        "enableDynamicBatching",
        "isDebugBuild",
        "usesOnMouseEvents",
        "hasClusterRendering",
    };
    for (int i = 0; i < 14; ++i)
    {
        bool value = flags[i] != 0;
        transfer.Transfer(value, kFlagNames[i]);
        flags[i] = value ? 1 : 0;
    }
    transfer.Align();
    transfer.Transfer(m_Version, "m_Version");
    transfer.Align();
    transfer.Transfer(m_AuthToken, "m_AuthToken");
    transfer.Align();

    constexpr bool kReading = TransferFunction::kKind == TransferKind::kBinaryRead || TransferFunction::kKind == TransferKind::kCheckedRead;
    if constexpr (kReading)
        CheckVersionAfterRead();

    dynamic_array<StoredClassHash> stored(kMemTempAlloc);
    if constexpr (!kReading)
    {
        for (const ClassHash& entry : runtimeClassHashes)
            stored.push_back(StoredClassHash {entry.type != nullptr ? entry.type->classID : -1, entry.hash});
    }
    transfer.Transfer(stored, "runtimeClassHashes");
    if constexpr (kReading)
    {
        runtimeClassHashes.clear();
        for (const StoredClassHash& entry : stored)
            runtimeClassHashes.push_back(ClassHash {ResolveHashedClass(entry.classID), entry.hash});
        SortClassHashes(runtimeClassHashes);
    }
    transfer.Transfer(scriptHashes, "scriptHashes");
    transfer.Transfer(m_GraphicsAPIs, "m_GraphicsAPIs");
    transfer.Align();
}
