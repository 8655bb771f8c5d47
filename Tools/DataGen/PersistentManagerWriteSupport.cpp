/*
 * Gives objects their place in a serialized file and brackets the writing of that file. Identities
 * are assigned first; BeginWriting then names the file and its collector and starts fresh file ID
 * tables, and EndWriting closes the bracket. Each change to the manager is made under its stream
 * mutex.
 */
#include "Tools/DataGen/writing/PersistentManagerWriteSupport.h"

#include "Runtime/BaseClasses/Object.h"

void PersistentManagerWriteSupport::MakeObjectPersistent(PersistentManager& manager, Object& object, const char* path, int64_t pathID)
{
    Mutex::AutoLock lock(manager.m_StreamMutex);
    const int index = manager.PathToFileIndex(path, true);
    const SerializedObjectKey previous = manager.KeyForInstanceID(object.GetInstanceID());
    // A negative file index means the object had no identity yet. An old key is erased before the
    // new one is set, so the object is not left registered under two.
    if (previous.serializedFileIndex >= 0)
        manager.EraseKey(previous);
    manager.SetIdentity(SerializedObjectKey {index, pathID}, object.GetInstanceID());
    Object::SetPersistentFlag(&object, true);
}

// Path IDs follow the array order from 1, so three objects get 1, 2 and 3. No pointer may be null.
void PersistentManagerWriteSupport::AssignFileIdentities(PersistentManager& manager, const char* path, Object* const* objects, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        MakeObjectPersistent(manager, *objects[i], path, static_cast<int64_t>(i + 1));
}

// The manager keeps a pointer to the collector, which must live until EndWriting. The two tables
// mirror each other, so they are cleared and seeded together.
void PersistentManagerWriteSupport::BeginWriting(PersistentManager& manager, int fileIndex, SerializedFile& collector)
{
    Mutex::AutoLock lock(manager.m_StreamMutex);
    manager.m_WritingFileIndex = fileIndex;
    manager.m_WritingFile = &collector;
    // The file's own objects are file ID 0; every other file gets its number when first met.
    manager.m_GlobalToLocal[static_cast<size_t>(fileIndex)].clear();
    manager.m_LocalToGlobal[static_cast<size_t>(fileIndex)].clear();
    PersistentManager::SetInTable(manager.m_GlobalToLocal[static_cast<size_t>(fileIndex)], fileIndex, 0);
    PersistentManager::SetInTable(manager.m_LocalToGlobal[static_cast<size_t>(fileIndex)], 0, fileIndex);
}

void PersistentManagerWriteSupport::EndWriting(PersistentManager& manager)
{
    Mutex::AutoLock lock(manager.m_StreamMutex);
    // The tables described the file as written; a later open registers its externals anew.
    if (manager.m_WritingFileIndex >= 0 && manager.m_Streams[static_cast<size_t>(manager.m_WritingFileIndex)].file == nullptr)
    {
        manager.m_GlobalToLocal[static_cast<size_t>(manager.m_WritingFileIndex)].clear();
        manager.m_LocalToGlobal[static_cast<size_t>(manager.m_WritingFileIndex)].clear();
    }
    // Reset last, since the index is needed above to find the tables. An index of -1 means that no
    // file is being written.
    manager.m_WritingFileIndex = -1;
    manager.m_WritingFile = nullptr;
}
