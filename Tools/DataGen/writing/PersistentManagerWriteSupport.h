#pragma once

#include "Runtime/Serialize/PersistentManager.h"

class Object;

// What writing files needs of the persistent manager and the player never does: objects get a
// file identity, and references are turned into (file ID, path ID) as seen from the file
// being written.
class PersistentManagerWriteSupport
{
public:
    // The object becomes (path, pathID) of the manager, keeping its instance ID.
    static void MakeObjectPersistent(PersistentManager& manager, Object& object, const char* path, int64_t pathID);
    // Gives the objects path IDs 1, 2, ... in the order given.
    static void AssignFileIdentities(PersistentManager& manager, const char* path, Object* const* objects, size_t count);
    // While writing, references to other files become externals of the collector.
    static void BeginWriting(PersistentManager& manager, int fileIndex, SerializedFile& collector);
    static void EndWriting(PersistentManager& manager);
};
