#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class ArchiveStorageReader;
struct RuntimeTypeInfo;

// The object that describes an asset bundle: the asset paths it offers with the objects each
// needs loaded first, its main asset, the bundles it depends on and, for a bundle of scenes,
// the scene files. Lookup tables by short name, file name, asset and stored type are rebuilt
// after every transfer.
class AssetBundle : public NamedObject
{
    DECLARE_OBJECT_CLASS(AssetBundle, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    struct AssetInfo
    {
        int32_t preloadIndex = 0;
        int32_t preloadSize = 0;
        PPtr<Object> asset;

        DECLARE_SERIALIZE(AssetInfo)
    };
    struct ContainerEntry
    {
        EngineString first;
        AssetInfo second;

        DECLARE_SERIALIZE(pair)
    };
    // Stored as a map; kept sorted by path (byte-wise), equal paths in stored order.
    struct Container
    {
        dynamic_array<ContainerEntry> entries;

        Container();
        static const char* GetTypeString() { return "map"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer);
    };
    struct SceneHash
    {
        EngineString first;
        EngineString second;

        DECLARE_SERIALIZE(pair)
    };
    struct SceneHashes
    {
        dynamic_array<SceneHash> entries;

        SceneHashes();
        static const char* GetTypeString() { return "map"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer);
    };
    // The entries a name found, in table order.
    using Range = std::vector<const AssetInfo*>;

    static constexpr int kPathFlagShortNames = 1;
    static constexpr int kPathFlagFileNames = 2;

    AssetBundle(MemLabelId label, ObjectCreationMode mode);
    ~AssetBundle() override;

    bool IgnoresGarbageDependencyTracking() const override { return true; }

    // The container entries a name finds: the path itself, else (for a name without '/') its
    // short name or its file name.
    Range GetPathRange(const char* name) const;
    Object* LoadAssetByName(const char* name, ScriptingClassPtr scriptType);
    void LoadAssetsInRange(const Range& range, ScriptingClassPtr scriptType, dynamic_array<Object*>& objects, bool firstMatchOnly);
    bool GetPreloadDataForAsset(int32_t instanceID, dynamic_array<int32_t>& preload) const;
    bool FindSceneHash(const char* scenePath, EngineString& fileName) const;
    const RuntimeTypeInfo* GetStoredTypeOfAsset(int32_t instanceID) const;
    void RebuildLookupTables();

    const Container& GetContainer() const { return m_Container; }
    const dynamic_array<EngineString>& GetDependencies() const { return m_Dependencies; }
    const EngineString& GetAssetBundleName() const { return m_AssetBundleName; }
    bool IsStreamedSceneAssetBundle() const { return m_IsStreamedSceneAssetBundle; }
    bool HasExplicitDataLayout() const { return m_ExplicitDataLayout; }
    uint32_t GetRuntimeCompatibility() const { return m_RuntimeCompatibility; }
    void SetRuntimeCompatibility(uint32_t value) { m_RuntimeCompatibility = value; }
    const AssetInfo& GetMainAsset() const { return m_MainAsset; }

    // Set by the load operation: the bundle owns the reader (one reference) from then on.
    ArchiveStorageReader* GetArchiveReader() const { return m_ArchiveReader; }
    ArchiveStorageReader* TakeArchiveReader();
    void SetArchiveReader(ArchiveStorageReader* reader) { m_ArchiveReader = reader; }
    // The converted data folder, or the backing file of a cached bundle.
    const EngineString& GetBackingPath() const { return m_BackingPath; }
    void SetBackingPath(const EngineString& path) { m_BackingPath = path; }
    bool IsFromCache() const { return m_FromCache; }
    void SetFromCache(bool fromCache) { m_FromCache = fromCache; }

    // Authoring: an asset under a path with its preload objects, in the order given.
    void AddAsset(const char* path, PPtr<Object> asset, const dynamic_array<PPtr<Object>>& preload);
    void SetAssetBundleName(const char* name) { m_AssetBundleName = name; }
    void SetStreamedSceneAssetBundle(bool scenes) { m_IsStreamedSceneAssetBundle = scenes; }
    void SetExplicitDataLayout(bool explicitLayout) { m_ExplicitDataLayout = explicitLayout; }
    void SetPathFlags(int flags) { m_PathFlags = flags; }
    void AddDependency(const char* name) { m_Dependencies.push_back(EngineString(name)); }
    void AddSceneHash(const char* scenePath, const char* fileName);

private:
    template<class TransferFunction>
    void TransferVersion1(TransferFunction& transfer);
    void SortContainer();

    dynamic_array<PPtr<Object>> m_PreloadTable;
    Container m_Container;
    AssetInfo m_MainAsset;
    uint32_t m_RuntimeCompatibility;
    EngineString m_AssetBundleName;
    dynamic_array<EngineString> m_Dependencies;
    bool m_IsStreamedSceneAssetBundle;
    bool m_ExplicitDataLayout;
    int32_t m_PathFlags;
    SceneHashes m_SceneHashes;

    std::multimap<std::string, AssetInfo> m_ShortNames;
    std::multimap<std::string, AssetInfo> m_FileNames;
    std::unordered_map<int32_t, size_t> m_AssetEntries;
    std::unordered_map<int32_t, const RuntimeTypeInfo*> m_StoredTypes;

    ArchiveStorageReader* m_ArchiveReader;
    EngineString m_BackingPath;
    bool m_FromCache;
};
