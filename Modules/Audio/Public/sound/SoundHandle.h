#pragma once

// A kit sound shared by the clips and channels that play it.

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Files/StreamedResource.h"

#include <memory>
#include <vector>

class SampleClip;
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

    struct Instance
    {
        Instance();
        ~Instance();
        SoundUserDataGeneric m_UserData;
        int m_SubSoundIndex = -1;
        plat::audiokit::Sound* m_Sound = nullptr;
        LoadState loadState = kNotLoaded;
        unsigned m_Mode = 0;
        SampleClip* m_Clip = nullptr; // cleared when the clip dies
        bool m_Streamed = false;
        StreamedResource m_Resource;
        std::vector<SoundChannelInstance*> m_Channels;
    };

    SoundHandle() = default;
    explicit SoundHandle(std::shared_ptr<Instance> instance)
        : m_Instance(std::move(instance)) {}

    bool IsValid() const { return m_Instance != nullptr && m_Instance->m_Sound != nullptr; }
    bool IsNull() const { return m_Instance == nullptr; }
    LoadState GetLoadState() const { return m_Instance != nullptr ? m_Instance->loadState : kNotLoaded; }
    Instance* operator->() const { return m_Instance.get(); }
    Instance* Get() const { return m_Instance.get(); }
    const std::shared_ptr<Instance>& Shared() const { return m_Instance; }
    void Release() { m_Instance.reset(); }
    bool operator==(const SoundHandle& other) const { return m_Instance == other.m_Instance; }

private:
    std::shared_ptr<Instance> m_Instance;
};
