/*
 * Takes a bundle out of use: it leaves the registry, its files are closed and forgotten, and its
 * object, archive and backing file are released in that order. The flags decide whether objects
 * loaded from it are deleted and whether their file references are dropped. What later steps need
 * is copied out of the bundle before it is destroyed.
 */
#include "Runtime/AssetBundles/AssetBundleUnload.h"

#include "Runtime/Archive/ArchiveStorageReader.h"
#include "Runtime/Archive/AssetBundleFileSystem.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Files/CachingManager.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

#include <set>
#include <vector>

namespace
{
// Objects of a file that are still alive, with the run-time components of its game objects
// first. Under the object-creation lock.
void DeleteLoadedObjectsLocked(const std::set<int32_t>& instanceIDs)
{
    for (int32_t id : instanceIDs)
    {
        // Looked up by ID at each step, since an object may already be gone.
        Object* object = Object::IDToPointer(id);
        if (object == nullptr || !object->Is<GameObject>())
            continue;
        GameObject& gameObject = *static_cast<GameObject*>(object);
        // Runs from the last index down, so a removal does not shift the components still to be
        // visited: with three, the order is 2, 1, 0.
        for (int i = gameObject.GetComponentCount() - 1; i >= 0; --i)
        {
            Zizav::Component& component = gameObject.GetComponentAtIndex(i);
            // Persistent components are left to the second loop, which deletes them if their own
            // IDs are in the set.
            if (component.IsPersistent())
                continue;
            // Detached first, so the game object keeps no pointer to a deleted component.
            gameObject.RemoveComponentAtIndex(i);
            DeleteObjectUnlocked(&component);
        }
    }
    // The lookup is repeated because the first loop may have deleted some of these objects.
    for (int32_t id : instanceIDs)
        if (Object* object = Object::IDToPointer(id))
            DeleteObjectUnlocked(object);
}
}

void UnloadAssetBundle(AssetBundle* bundle, bool unloadAllLoadedObjects, bool forgetFileReferences)
{
    if (bundle == nullptr)
        return;
    // Comes first, while name and container can still be read. The write lock also waits for a
    // GetSceneFiles call that is reading the bundle.
    GetAssetBundleManager().RemoveAssetBundle(bundle);
    ArchiveStorageReader* reader = bundle->GetArchiveReader();
    if (reader == nullptr)
    {
        LogString("Resource file has already been unloaded.", 0, "", 0, kLogModeError);
        return;
    }
    const EngineString mountFolder = EngineString("archive:/") + reader->GetMountPrefix();
    std::vector<EngineString> files;
    PersistentManager* manager = GetPersistentManagerPtr();
    AsyncUploadManager* uploads = GetAsyncUploadManagerPtr();
    for (const ArchiveNode& node : reader->GetNodes())
    {
        const EngineString path = AppendPathName(mountFolder, node.path);
        if ((node.flags & kArchiveNodeSerializedFile) != 0)
        {
            // Kept for later: the streams are unloaded only after the bundle object is destroyed.
            files.push_back(path);
            if (manager != nullptr && unloadAllLoadedObjects)
            {
                std::set<int32_t> loaded;
                manager->ListLoadedInstanceIDsOfFile(path.c_str(), loaded);
                // The bundle may be listed among the objects of its own file; it is still needed
                // here and is destroyed further down.
                loaded.erase(bundle->GetInstanceID());
                LockObjectCreation();
                DeleteLoadedObjectsLocked(loaded);
                UnlockObjectCreation();
            }
            if (manager != nullptr && forgetFileReferences)
                manager->ForgetInstanceIDsOfFile(path.c_str());
        }
        // Streamed data of any entry may be held open by the upload reader; a read still in
        // flight is reported by the manager and the unload goes on.
        if (uploads != nullptr)
            uploads->CloseFile(path);
    }
    // Path and cache flag are read now because the bundle is gone after DestroyObjectByInstanceID.
    const EngineString backingPath = bundle->GetBackingPath();
    const bool fromCache = bundle->IsFromCache();
    // The reader is taken from the bundle so that it outlives it; this function then holds the
    // reference until the Release below.
    ArchiveStorageReader* owned = bundle->TakeArchiveReader();
    DestroyObjectByInstanceID(bundle->GetInstanceID(), forgetFileReferences ? 1 : 0);
    if (manager != nullptr)
        for (const EngineString& path : files)
            manager->UnloadStream(path.c_str(), true);
    // The file system has to let go of the archive before the reference is dropped.
    GetArchiveRedirectFileSystem().RemoveArchive(owned);
    owned->Release();
    // A cached bundle keeps its files and only gives up its hold on the folder; otherwise the
    // backing file is deleted. With an empty path nothing is done.
    if (!backingPath.empty() && fromCache)
        GetCachingManager().ReleaseFolder(backingPath);
    else if (!backingPath.empty())
    {
        GetFileSystem().Delete(backingPath.c_str(), true);
        GetFileSystem().ReleaseMemoryFileSystem();
    }
}
