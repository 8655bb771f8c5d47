// The player on the default data set loads the data set's asset bundle from memory, finds its
// assets by name and type and unloads it with and without the loaded objects; damaged, foreign
// and repeated bundles are refused with their messages. The engine starts once per process, so
// CTest runs this suite apart.
#include "Classes/ShellMain.h"
#include "Classes/PlayerBootTesting.h"
#include "Classes/SystemVersionFlags.h"
#include "Classes/ZizavAppController.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Content/Manifest/engine/Bundles.h"
#include "Modules/Physics/BoxCollider.h"
#include "Platform/GLES/FrameCapture.h"
#include "Platform/ScriptRuntime/Metadata.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "Runtime/Archive/ArchiveStorageReader.h"
#include "Runtime/Archive/ArchiveStorageWriter.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/AssetBundleUnload.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/CachingManager.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Misc/CRC32.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Nubo/CoreScriptingClasses.h"
#include "Runtime/Scripting/NuboManager.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Engine/AssetBundle.h"
#include "Scripts/Engine/AsyncOperation.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/modules/ZizavWebRequestWWWModule.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace
{
std::vector<uint8_t> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The CRC-32 of the archive's uncompressed data, as a bundle's builder reports it.
uint32_t UncompressedCrc(const std::filesystem::path& path)
{
    ArchiveStorageReader* reader = NewSharedObject<ArchiveStorageReader>(kMemFile);
    uint32_t state = CRC32Begin();
    if (reader->Open(EngineString(path.string().c_str()), false) == 0)
    {
        std::vector<uint8_t> all(size_t(reader->GetUncompressedSize()));
        uint64_t read = 0;
        reader->Read(0, all.size(), all.data(), &read);
        state = CRC32Update(state, all.data(), size_t(read));
        reader->ReleaseFile();
    }
    reader->Release();
    return CRC32End(state);
}

// An archive holding one file of the data set under a bundle node name.
std::vector<uint8_t> ForeignArchive(const std::filesystem::path& folder, const char* dataFile, uint32_t nodeFlags)
{
    const std::vector<uint8_t> file = ReadBytes(folder / dataFile);
    const std::string path = (folder / "foreign.bundle").string();
    ArchiveStorageWriter writer;
    EXPECT_TRUE(writer.Begin(path.c_str(), true) && writer.AddNode("CAB-foreign", nodeFlags, 0, file.size()) && writer.BeginBlock(false, 0, 0, 0) &&
                writer.AddData(file.data(), file.size()) && writer.Finish(nullptr));
    return ReadBytes(path);
}

bool IsAlive(int32_t instanceID)
{
    return Object::IDToPointer(instanceID) != nullptr;
}

bool BundleRegistered(const char* name)
{
    ReadWriteLock::AutoReadLock lock(GetAssetBundleManager().GetLock());
    return GetAssetBundleManager().FindBundleByName(name) != nullptr;
}

void CheckBundles(const std::filesystem::path& data)
{
    using namespace Manifest::Bundles;
    const std::vector<uint8_t> bytes = ReadBytes(data / kPartsFile);
    ASSERT_FALSE(bytes.empty());
    const uint32_t crc = UncompressedCrc(data / kPartsFile);
    ScriptingClassPtr gameObjectClass = FindClass("ZizavEngine.CoreModule.dll", "ZizavEngine", "GameObject");
    ScriptingClassPtr objectClass = GetCoreScriptingClasses().object;
    ASSERT_NE(gameObjectClass, nullptr);

    ScopedLogCapture log;
    EXPECT_EQ(LoadAssetBundleFromMemory(bytes.data(), bytes.size(), crc ^ 1), nullptr);
    const std::string mismatch = Format("CRC Mismatch. Provided %x, calculated %x from data. Will not load AssetBundle 'Memory'", crc ^ 1, crc).c_str();
    EXPECT_EQ(log.Errors(), std::vector<std::string> {mismatch});
    EXPECT_EQ(GetFileSystem().HandlerForPath("mem:/x"), nullptr);

    log.Clear();
    AssetBundle* bundle = LoadAssetBundleFromMemory(bytes.data(), bytes.size(), crc);
    ASSERT_NE(bundle, nullptr);
    EXPECT_TRUE(log.Errors().empty());
    EXPECT_STREQ(bundle->GetName(), kPartsName);
    EXPECT_TRUE(BundleRegistered(kPartsName));
    EXPECT_EQ(LoadAssetBundleFromMemory(bytes.data(), bytes.size(), 0), nullptr);
    EXPECT_EQ(log.Errors(), std::vector<std::string> {"The AssetBundle 'Memory' can't be loaded because another AssetBundle with the same files is already loaded."});

    // The short name "wheel" names both assets; the type tells them apart.
    Object* prefab = bundle->LoadAssetByName(kWheel, gameObjectClass);
    ASSERT_NE(prefab, nullptr);
    ASSERT_TRUE(prefab->Is<GameObject>());
    GameObject& wheel = *static_cast<GameObject*>(prefab);
    EXPECT_STREQ(wheel.GetName(), kWheel);
    MeshFilter* filter = wheel.QueryComponent<MeshFilter>();
    ASSERT_NE(filter, nullptr);
    ASSERT_NE(filter->GetSharedMesh(), nullptr);
    EXPECT_STREQ(filter->GetSharedMesh()->GetName(), kWheelMesh);
    EXPECT_EQ(bundle->LoadAssetByName("Assets/Parts/Wheel.prefab", objectClass), prefab);
    // The mesh is known by its stored type before it is loaded.
    const AssetBundle::Range meshes = bundle->GetPathRange("wheel.asset");
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(bundle->GetStoredTypeOfAsset(meshes[0]->asset.GetInstanceID()), TypeOf<Mesh>());
    // Assets are picked by the script class the scripting manager keeps for their stored type.
    const NuboManager* scripting = FindNuboManager();
    ASSERT_NE(scripting, nullptr);
    EXPECT_EQ(scripting->GetScriptClassForEngineType(TypeOf<GameObject>()), gameObjectClass);
    EXPECT_EQ(scripting->FindEngineTypeForClass(gameObjectClass), TypeOf<GameObject>());
    ScriptingClassPtr meshClass = FindClass("ZizavEngine.CoreModule.dll", "ZizavEngine", "Mesh");
    ASSERT_NE(meshClass, nullptr);
    EXPECT_EQ(scripting->GetScriptClassForEngineType(TypeOf<Mesh>()), meshClass);
    EXPECT_EQ(scripting->FindEngineTypeForClass(meshClass), TypeOf<Mesh>());
    // A module's classes carry its name, so their script classes come from its assembly.
    const RuntimeTypeInfo* boxCollider = TypeOf<BoxCollider>();
    EXPECT_STREQ(boxCollider->moduleName, "Physics");
    EXPECT_STREQ(TypeOf<NuboManager>()->moduleName, "Core");
    ScriptingClassPtr boxColliderClass = FindClass("ZizavEngine.PhysicsModule.dll", "ZizavEngine", "BoxCollider");
    ASSERT_NE(boxColliderClass, nullptr);
    EXPECT_EQ(scripting->GetScriptClassForEngineType(boxCollider), boxColliderClass);
    EXPECT_EQ(scripting->FindEngineTypeForClass(boxColliderClass), boxCollider);
    // A game object is no mesh: asked for as a mesh, the short name finds the mesh alone.
    Object* wheelMesh = bundle->LoadAssetByName(kWheel, meshClass);
    ASSERT_NE(wheelMesh, nullptr);
    EXPECT_TRUE(wheelMesh->Is<Mesh>());
    EXPECT_EQ(bundle->LoadAssetByName("Parts/Wheel", objectClass), nullptr);

    // A streamed read leaves an entry's file open in the upload reader; the unload closes it.
    GetAsyncUploadManager();
    AsyncReadManager* reader = GetAsyncReadManager();
    ASSERT_NE(reader, nullptr);
    ASSERT_FALSE(bundle->GetArchiveReader()->GetNodes().empty());
    const EngineString entryPath = AppendPathName(EngineString("archive:/") + bundle->GetArchiveReader()->GetMountPrefix(), bundle->GetArchiveReader()->GetNodes()[0].path);
    char firstBytes[16] = {};
    AsyncReadCommand read;
    read.fileName = entryPath;
    read.buffer = firstBytes;
    read.size = sizeof(firstBytes);
    read.offset = 0;
    reader->SyncRead(read);
    EXPECT_EQ(read.GetStatus(), AsyncReadCommand::kReadDone);
    EXPECT_TRUE(reader->IsFileCached(entryPath));

    // Without the loaded objects: they stay, the bundle and its converted data go.
    const int32_t firstWheel = wheel.GetInstanceID();
    const int32_t bundleID = bundle->GetInstanceID();
    UnloadAssetBundle(bundle, false, true);
    EXPECT_FALSE(reader->IsFileCached(entryPath));
    EXPECT_FALSE(IsAlive(bundleID));
    EXPECT_TRUE(IsAlive(firstWheel));
    EXPECT_FALSE(BundleRegistered(kPartsName));
    EXPECT_EQ(GetFileSystem().HandlerForPath("mem:/x"), nullptr);

    // With them: a component added at run time goes first, then the prefab.
    bundle = LoadAssetBundleFromMemory(bytes.data(), bytes.size(), 0);
    ASSERT_NE(bundle, nullptr);
    Object* second = bundle->LoadAssetByName(kWheel, gameObjectClass);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->GetInstanceID(), firstWheel);
    Zizav::Component* added = AddComponent(*static_cast<GameObject*>(second), TypeOf<BoxCollider>());
    ASSERT_NE(added, nullptr);
    const int32_t addedID = added->GetInstanceID();
    const int32_t secondID = second->GetInstanceID();
    UnloadAssetBundle(bundle, true, true);
    EXPECT_FALSE(IsAlive(addedID));
    EXPECT_FALSE(IsAlive(secondID));
    EXPECT_TRUE(IsAlive(firstWheel));
    DestroyGameObjectHierarchy(wheel);

    // Bytes that are no archive, archives without serialized files, and files without a bundle
    // object are refused.
    log.Clear();
    std::vector<uint8_t> junk(5000, 'z');
    EXPECT_EQ(LoadAssetBundleFromMemory(junk.data(), junk.size(), 0), nullptr);
    const std::vector<uint8_t> plain = ForeignArchive(data, "level1", 0);
    EXPECT_EQ(LoadAssetBundleFromMemory(plain.data(), plain.size(), 0), nullptr);
    const std::vector<uint8_t> foreign = ForeignArchive(data, "level1", kArchiveNodeSerializedFile);
    EXPECT_EQ(LoadAssetBundleFromMemory(foreign.data(), foreign.size(), 0), nullptr);
    const std::vector<std::string> errors = log.Errors();
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_EQ(errors[1], "Failed to decompress data for the AssetBundle 'Memory'.");
    EXPECT_EQ(errors[2], "The 'Memory' file is not a valid AssetBundle.");
    EXPECT_EQ(errors[3], "The AssetBundle 'Memory' could not be loaded because it is not compatible with this newer version of the Zizav runtime. Rebuild the AssetBundle to fix this error.");
    EXPECT_EQ(GetFileSystem().HandlerForPath("mem:/x"), nullptr);
}

// The cache below the app's library folder, as an earlier run left it: a bundle kept in an entry
// folder, an entry past its expiration, and a download that ended without its writer.
struct CacheFolders
{
    explicit CacheFolders(const std::filesystem::path& home)
        : root(home / "Library" / "ZizavCache")
        , kept(root / "Shared" / "parts@2")
        , expired(root / "Shared" / "crates@1")
        , abandoned(root / "Temp" / "abandoned")
    {
    }

    void Fill(const std::filesystem::path& data) const
    {
        const int64_t now = std::time(nullptr);
        for (const auto& [folder, age] : {std::pair {kept, int64_t(3600)}, std::pair {expired, int64_t(200) * 24 * 3600}})
        {
            std::filesystem::create_directories(folder);
            std::filesystem::copy_file(data / Manifest::Bundles::kPartsFile, folder / "__data");
            std::ofstream(folder / "__info") << "-1\n"
                                             << now - age << "\n1\n__data\n";
        }
        std::filesystem::create_directories(abandoned);
        std::ofstream(abandoned / "__data") << "partial";
    }

    std::filesystem::path root, kept, expired, abandoned;
};

// The first bundle load brought the caching manager up: the kept bundle is indexed with its
// version, the expired one and the abandoned download are gone, and the bytes from the cache
// load as the bundle.
void CheckCache(const CacheFolders& folders)
{
    CachingManager& manager = GetCachingManager();
    EXPECT_TRUE(manager.IsReady());
    Cache& cache = *manager.GetCurrentCache();
    for (int i = 0; i < 1000 && !cache.IsReady(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(cache.IsReady());
    EXPECT_FALSE(std::filesystem::exists(folders.expired));
    EXPECT_FALSE(std::filesystem::exists(folders.abandoned));
    const std::vector<Cache::Entry> entries = cache.GetEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].path.c_str(), folders.kept.string());
    EXPECT_EQ(entries[0].version, 2);
    const uint64_t size = std::filesystem::file_size(folders.kept / "__data") + std::filesystem::file_size(folders.kept / "__info");
    EXPECT_EQ(cache.GetBytesUsed(), size);
    std::ifstream info(folders.root / "Shared" / "__info");
    long long expiration = 0, one = 0, leastRecent = 0;
    info >> expiration >> one >> leastRecent;
    EXPECT_EQ(one, 1);
    EXPECT_EQ(leastRecent, entries[0].lastUsed);

    std::vector<EngineString> names;
    ASSERT_TRUE(ReadCacheEntryInfo(EngineString(folders.kept.c_str()), nullptr, &names));
    ASSERT_EQ(names.size(), 1u);
    const std::vector<uint8_t> bytes = ReadBytes(folders.kept / names[0].c_str());
    cache.MarkFolderInUse(EngineString(folders.kept.c_str()));
    AssetBundle* bundle = LoadAssetBundleFromMemory(bytes.data(), bytes.size(), UncompressedCrc(folders.kept / "__data"));
    ASSERT_NE(bundle, nullptr);
    EXPECT_NE(bundle->LoadAssetByName(Manifest::Bundles::kWheel, FindClass("ZizavEngine.CoreModule.dll", "ZizavEngine", "GameObject")), nullptr);
    // Held, the entry survives a request for more room than the cache has.
    cache.SetMaximumSize(int64_t(size));
    EXPECT_FALSE(cache.FreeSpace(size + 1));
    EXPECT_TRUE(std::filesystem::exists(folders.kept));
    UnloadAssetBundle(bundle, true, true);
    manager.ReleaseFolder(EngineString(folders.kept.c_str()));
    EXPECT_TRUE(cache.FreeSpace(size));
    EXPECT_FALSE(std::filesystem::exists(folders.kept));
}

// The same road through the script API: bytes from a script array, an asset by name and type,
// the argument checks, and unloading with the loaded objects.
void CheckScriptBundles(const std::filesystem::path& data)
{
    using namespace Manifest::Bundles;
    const std::vector<uint8_t> bytes = ReadBytes(data / kPartsFile);
    plat::do2rur::Array<std::uint8_t>* binary = plat::do2rur::NewArray<std::uint8_t>(static_cast<std::int32_t>(bytes.size()));
    std::memcpy(binary->Data(), bytes.data(), bytes.size());
    EXPECT_EQ(ZizavEngine::AssetBundle::LoadFromMemory(nullptr), nullptr);
    ZizavEngine::AssetBundle* bundle = ZizavEngine::AssetBundle::LoadFromMemory(binary);
    ASSERT_NE(bundle, nullptr);
    EXPECT_TRUE(BundleRegistered(kPartsName));
    auto* gameObjectType = static_cast<System::Type*>(do2rur_type_get_object(do2rur_domain_get(), &ZizavEngine::GameObject::StaticClass()->type));
    ZizavEngine::Object* wheel = bundle->LoadAsset(System::String::New(kWheel), gameObjectType);
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(do2rur_object_get_class(wheel), ZizavEngine::GameObject::StaticClass());
    EXPECT_EQ(wheel->get_name()->ToUtf8(), kWheel);
    EXPECT_EQ(bundle->LoadAsset(System::String::New("Parts/Wheel")), nullptr);
    struct Case
    {
        System::String* name;
        System::Type* type;
        const char* exception;
    } cases[] = {{nullptr, gameObjectType, "NullReferenceException"}, {System::String::New(""), gameObjectType, "ArgumentException"},
        {System::String::New(kWheel), nullptr, "NullReferenceException"}};
    for (const Case& c : cases)
    {
        std::string raised;
        try
        {
            bundle->LoadAsset(c.name, c.type);
        }
        catch (plat::do2rur::ManagedException& e)
        {
            raised = do2rur_class_get_name(do2rur_object_get_class(e.Get()));
        }
        EXPECT_EQ(raised, c.exception);
    }
    bundle->Unload(true);
    EXPECT_FALSE(BundleRegistered(kPartsName));
    EXPECT_EQ(wheel->GetCachedPtr(), nullptr);

    // From the file: the same bundle; a missing file gives none, a null path raises.
    ZizavEngine::AssetBundle* fromFile = ZizavEngine::AssetBundle::LoadFromFile(System::String::New((data / kPartsFile).c_str()));
    ASSERT_NE(fromFile, nullptr);
    EXPECT_TRUE(BundleRegistered(kPartsName));
    EXPECT_NE(fromFile->LoadAsset(System::String::New(kWheelPrefabPath), gameObjectType), nullptr);
    fromFile->Unload(true);
    EXPECT_FALSE(BundleRegistered(kPartsName));
    EXPECT_EQ(ZizavEngine::AssetBundle::LoadFromFile(System::String::New((data / "missing.bundle").c_str())), nullptr);

    // A download's bundle: built from the downloaded bytes on first request, then kept.
    ZizavEngine::WWW* download = plat::do2rur::New<ZizavEngine::WWW>(System::String::New(("file://" + (data / kPartsFile).string()).c_str()));
    ZizavEngine::AssetBundle* downloaded = download->get_assetBundle();
    ASSERT_NE(downloaded, nullptr);
    EXPECT_TRUE(BundleRegistered(kPartsName));
    EXPECT_EQ(download->get_assetBundle(), downloaded);
    downloaded->Unload(true);
    EXPECT_FALSE(BundleRegistered(kPartsName));
    ZizavEngine::WWW* missing = plat::do2rur::New<ZizavEngine::WWW>(System::String::New(("file://" + (data / "missing.bundle").string()).c_str()));
    EXPECT_EQ(missing->get_assetBundle(), nullptr);
    download->Dispose();
    missing->Dispose();

    // A download's picture: a texture of the downloaded image's size.
    const std::filesystem::path picture = std::filesystem::temp_directory_path() / "cobble-www-picture.png";
    plat::CapturedFrame frame;
    frame.width = 3;
    frame.height = 2;
    frame.rgba.assign(3 * 2 * 4, 200);
    ASSERT_TRUE(plat::WritePNG(picture.string(), frame));
    ZizavEngine::WWW* image = plat::do2rur::New<ZizavEngine::WWW>(System::String::New(("file://" + picture.string()).c_str()));
    ZizavEngine::Texture2D* texture = image->get_texture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->get_width(), 3);
    EXPECT_EQ(texture->get_height(), 2);
    // Bytes that are no picture still give the texture, whatever their decoding reports.
    ZizavEngine::WWW* bundleBytes = plat::do2rur::New<ZizavEngine::WWW>(System::String::New(("file://" + (data / kPartsFile).string()).c_str()));
    EXPECT_NE(bundleBytes->CreateTextureFromDownloadedData(true), nullptr);
    image->Dispose();
    bundleBytes->Dispose();
    std::filesystem::remove(picture);
    std::string raised;
    try
    {
        ZizavEngine::AssetBundle::LoadFromFile(nullptr);
    }
    catch (plat::do2rur::ManagedException& e)
    {
        raised = do2rur_class_get_name(do2rur_object_get_class(e.Get()));
    }
    EXPECT_EQ(raised, "NullReferenceException");
}

TEST(AssetBundleStartup, ThePlayerLoadsTheBundleFromMemoryFindsItsAssetsAndUnloadsIt)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);

    {
        plat::testing::LifecycleHarness harness(bundle.Options());
        const CacheFolders cache(harness.HomeFolder());
        cache.Fill(bundle.DataFolder());
        ASSERT_TRUE(BootTestScene(harness, RegisterScriptModules));
        ASSERT_TRUE(harness.Frames(3));

        ASSERT_TRUE(harness.Step([&] { CheckBundles(bundle.DataFolder()); }));
        ASSERT_TRUE(harness.Frames(1));
        ASSERT_TRUE(harness.Step([&] { CheckCache(cache); }));
        ASSERT_TRUE(harness.Frames(1));
        ASSERT_TRUE(harness.Step([&] { CheckScriptBundles(bundle.DataFolder()); }));
        ASSERT_TRUE(harness.Frames(2));

        ASSERT_TRUE(harness.ResignActive());
        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
}
}
