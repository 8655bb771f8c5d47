/*
 * Builds a wheel prefab with a cube mesh as temporary objects and packs it into an asset bundle on
 * disk, an archive holding one serialized file. The objects first get identities under the path
 * the player will use, then the bundle's asset table is filled, then everything is serialized to
 * memory and the bytes go into the archive. The objects are destroyed before returning, whether
 * the writing worked or not.
 */
#include "Tools/DataGen/parts/PartsBundle.h"
#include "Runtime/Transform/Transform.h"

#include "Content/Manifest/engine/Bundles.h"
#include "Runtime/Archive/ArchiveStorageWriter.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Compression/Compression.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Tools/DataGen/art/DefaultMeshes.h"
#include "Tools/DataGen/writing/PersistentManagerWriteSupport.h"
#include "Tools/DataGen/writing/SerializedFileWriter.h"

#include <vector>

namespace
{
constexpr uint32_t kPartsBundleBlockSize = 64 * 1024;
}

bool WritePartsBundle(PersistentManager& writer, const EngineString& folder, EngineString* error)
{
    using namespace Manifest::Bundles;
    // The player opens the bundle's file under this path.
    const EngineString pathName = EngineString("archive:/") + kPartsNode + "/" + kPartsNode;

    AssetBundle& bundle = *CreateObjectOfType<AssetBundle>();
    bundle.SetName(kPartsName);
    bundle.SetAssetBundleName(kPartsName);
    GameObject& wheel = CreateGameObjectWithComponents(kWheel, "Transform", nullptr);
    Mesh& mesh = MakeCubeMesh();
    mesh.SetName(kWheelMesh);
    std::vector<Object*> prefab {&wheel, &wheel.GetTransform()};
    for (Object* component : AttachMesh(wheel, mesh))
        prefab.push_back(component);
    prefab.push_back(&mesh);

    // The bundle takes path ID 1 and the prefab follows in order. The list holds one entry when
    // the wheel is added, so the wheel gets 2, its transform 3, and the mesh the last ID.
    std::vector<SerializedFileObject> objects {{&bundle, 1}};
    for (Object* object : prefab)
        objects.push_back(SerializedFileObject {object, static_cast<int64_t>(objects.size() + 1)});
    for (const SerializedFileObject& entry : objects)
        PersistentManagerWriteSupport::MakeObjectPersistent(writer, *entry.object, pathName.c_str(), entry.pathID);
    // The wheel's preload list is the entire prefab, mesh included; the mesh asset lists just
    // itself.
    dynamic_array<PPtr<Object>> wheelPreload;
    for (Object* object : prefab)
        wheelPreload.push_back(PPtr<Object>(object));
    dynamic_array<PPtr<Object>> meshPreload;
    meshPreload.push_back(PPtr<Object>(&mesh));
    bundle.AddAsset(kWheelPrefabPath, PPtr<Object>(&wheel), wheelPreload);
    bundle.AddAsset(kWheelMeshPath, PPtr<Object>(&mesh), meshPreload);

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bool written = WriteSerializedFile(pathName.c_str(), objects.data(), objects.size(), SerializedFileWriteSettings(), bytes, error);
    if (written)
    {
        const EngineString archivePath = folder + "/" + kPartsFile;
        ArchiveStorageWriter archive;
        // The steps run left to right and the first failure skips the rest. The data is stored
        // uncompressed, with a block size of 65536 bytes.
        written = archive.Begin(archivePath.c_str(), true) && archive.AddNode(kPartsNode, kArchiveNodeSerializedFile, 0, bytes.size()) &&
                  archive.BeginBlock(false, kCompressionNone, 0, kPartsBundleBlockSize) && archive.AddData(bytes.data(), bytes.size()) && archive.Finish(nullptr);
        // WriteSerializedFile was handed error itself, so this message is for a failed archive
        // step.
        if (!written && error != nullptr)
            *error = EngineString("Could not write ") + archivePath;
    }
    DestroyGameObjectHierarchy(wheel);
    DestroySingleObject(&mesh);
    DestroySingleObject(&bundle);
    return written;
}
