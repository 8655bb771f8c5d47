#pragma once

#include <cstdint>

class Playable;
class PlayableGraph;
class PlayableOutput;
class LockFreeStack;

// A pooled record naming one live object: the free stack's link, the version and the object.
// When the object dies the version steps and the record goes back to its stack, so every
// handle made before names nothing.
struct PlayableHandleRecord
{
    void* link;
    uint32_t version;
    void* object;
};

// Records are made with this version when a stack runs dry.
constexpr uint32_t kFreshHandleRecordVersion = 10;

// Takes a record from the stack (or makes one) and writes the object into it.
PlayableHandleRecord* AcquireHandleRecord(LockFreeStack& stack, void* object);
// Clears the object, steps the version and pushes the record back.
void ReleaseHandleRecord(LockFreeStack& stack, PlayableHandleRecord* record);

template<class T>
struct VersionedHandle
{
    PlayableHandleRecord* record = nullptr;
    uint32_t version = 0;

    bool IsValid() const { return record != nullptr && record->version == version; }
    // The object, or null for a handle that names nothing.
    T* Resolve() const { return IsValid() ? static_cast<T*>(record->object) : nullptr; }
    bool operator==(const VersionedHandle& other) const { return record == other.record && version == other.version; }
};

using HPlayable = VersionedHandle<Playable>;
using HPlayableGraph = VersionedHandle<PlayableGraph>;
using HPlayableOutput = VersionedHandle<PlayableOutput>;
