#pragma once

// A kit sound shared by the clips and channels that play it: an instance record reached
// through counted weak handles, loaded without blocking where the kit allows and destroyed
// late through the sound manager's disposal list.

#include "Modules/Audio/Public/sound/WeakPtr.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Files/StreamedResource.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>

class SampleClip;
class SoundChannel;
class SoundChannelInstance;

// What the kit gets as user data of a sound or channel: the owner, with a hash of its type so
// a reader can tell a record of the type it expects from any other pointer.
struct SoundUserDataGeneric
{
    uint32_t typeHash;
    void* owner;
    const char* typeString;
};

uint32_t SoundUserDataHash(const char* text);
extern const char* const kSoundChannelInstanceUserDataString;
extern const char* const kSoundHandleInstanceUserDataString;

// Logs "Function %s may only be called from main thread!" on any other thread (once the main
// thread is known) and carries on.
void CheckSoundMainThread(const char* signature);

class SoundHandle
{
public:
    enum LoadState
    {
        kNotLoaded = 0,
        kLoadingFile = 1,
        kLoadingSubSound = 2,
        kLoaded = 3,
        kFailed = 4
    };
    enum Flags : uint32_t
    {
        // A streamed sound: every channel needs a kit sound of its own.
        kOneSoundPerChannel = 1u << 0,
    };

    class Instance
    {
    public:
        Instance();
        ~Instance();
        Instance(const Instance&) = delete;
        Instance& operator=(const Instance&) = delete;

        // A channel for the handle; a stream already playing gets a sibling instance, which
        // then replaces the caller's handle.
        SoundChannel CreateChannel(SoundHandle& handle, bool paused);
        void UpdateLoadState();
        // Stops the channels, empties every handle to it and hands it to the disposal list.
        void Dispose();
        // Disposes a loaded or failed instance that no handle but its own refers to.
        void ReleaseIfNotReferenced();
        static plat::audiokit::Sound* GetSubSound(plat::audiokit::Sound* sound, int index);

        LoadState GetLoadState() const { return m_LoadState; }
        float GetLengthMS() const;
        float GetFrequency() const;
        WeakPtr<Instance>::SharedData* GetWeakRecord() const { return m_WeakRecord; }
        // The siblings of one streamed clip, this one included.
        Instance* GetNextInStreamRing() const { return m_StreamRing.next; }
        void LinkIntoStreamRingBefore(Instance& other);
        void LeaveStreamRing();

        ListNode<Instance> m_Node;
        SoundUserDataGeneric m_UserData;
        int m_SubSoundIndex = -1;
        List<SoundChannelInstance> m_Channels;
        plat::audiokit::Sound* m_FSB = nullptr;
        plat::audiokit::Sound* m_Sound = nullptr;
        LoadState m_LoadState = kNotLoaded;
        unsigned m_Mode = 0;
        WeakPtr<SampleClip> m_Clip;
        uint32_t m_Flags = 0;
        StreamedResource m_Resource;
        List<SoundChannelInstance> m_PendingChannels;
        uint32_t m_LoadingFrames = 0;
        bool m_Disposed = false;

    private:
        friend class SoundManager;
        // Plays m_Sound paused on a free kit channel and attaches it; the kit's result.
        plat::audiokit::Result StartChannel(SoundChannelInstance& channel, bool logDeferral);
        // Stops and frees the channels, expires the weak record and leaves the stream ring.
        void Detach();

        // Circular links through the instances made for one streamed clip; alone, to itself.
        struct StreamRing
        {
            Instance* next;
            Instance* previous;
        };
        StreamRing m_StreamRing {this, this};
        WeakPtr<Instance>::SharedData* m_WeakRecord;
    };

    SoundHandle() = default;
    explicit SoundHandle(WeakPtr<Instance>::SharedData* record);
    SoundHandle(const SoundHandle& other);
    SoundHandle& operator=(const SoundHandle& other);
    ~SoundHandle();

    // A live instance with a playable kit sound.
    bool IsValid() const { return Get() != nullptr && Get()->m_Sound != nullptr; }
    // No live instance.
    bool IsNull() const { return Get() == nullptr; }
    LoadState GetLoadState() const { return Get() != nullptr ? Get()->m_LoadState : kNotLoaded; }
    Instance* operator->() const;
    Instance* Get() const { return m_Record != nullptr ? m_Record->GetTarget() : nullptr; }
    // An empty channel when the handle is empty or its sound failed to load.
    SoundChannel CreateChannel(bool paused);
    void Release();
    bool operator==(const SoundHandle& other) const { return m_Record == other.m_Record; }

private:
    // Drops the record; the instance it left may go.
    void LetGo();

    WeakPtr<Instance>::SharedData* m_Record = nullptr;
};
