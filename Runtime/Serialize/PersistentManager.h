#pragma once

#include <cstdint>

class Object;

// What the object model asks of the persistent manager: the mapping between instance IDs and
// (file, local identifier) pairs, and loading objects by ID. The serialization layer provides
// the implementation and installs it with SetPersistentManager; without one, nothing loads
// and every file reference resolves to none.
class PersistentManager
{
public:
    virtual ~PersistentManager() = default;

    // The instance ID of (path, local identifier); a new ID when the pair was not known.
    virtual int32_t InstanceIDForPathAndPathID(const char* path, int64_t localIdentifier) = 0;
    // (file ID, path ID) of the file being read (fileIndex -1) to an instance ID; 0 for none.
    virtual int32_t LocalRefToInstanceID(int32_t fileIndex, int32_t fileID, int64_t pathID) = 0;
    // An instance ID to (file ID, path ID) as seen from the file being written; (0, 0) for none.
    virtual void InstanceIDToLocalRef(int32_t instanceID, int32_t& fileID, int64_t& pathID) = 0;

    // The object with everything it pulls in, read, registered and awakened; null when none.
    virtual Object* LoadObject(int32_t instanceID) = 0;
    virtual bool IsStoredObjectAvailable(int32_t instanceID) = 0;
    // For the loading thread: the live, pending or a newly preallocated object.
    virtual Object* FindOrPreallocateObject(int32_t instanceID) = 0;
    // An object read for the ID but not yet integrated, else null.
    virtual Object* FindLoadedPendingObject(int32_t instanceID) = 0;
    // The object stops being persistent; mode 1 also records its path ID as destroyed.
    virtual void DropFileIdentity(int32_t instanceID, int mode) = 0;

    // Loads the listed objects in one batch.
    virtual void LoadObjectsByInstanceID(const int32_t* instanceIDs, int count) = 0;
    // Loads every object of a file; false when done, true when the file does not open.
    virtual bool LoadWholeFile(const char* path) = 0;
};

PersistentManager* GetPersistentManagerPtr();
// Installs the process-wide manager (null removes it); answers the previous one.
PersistentManager* SetPersistentManager(PersistentManager* manager);
