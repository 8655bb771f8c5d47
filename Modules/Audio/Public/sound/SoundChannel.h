#pragma once

// Channels as the engine sees them: an instance that buffers its parameters until the kit
// channel exists and applies them then, reached through a weak handle that empties when the
// channel ends.

#include "Modules/Audio/Public/sound/SoundHandle.h"
#include "Platform/AudioKit/AudioKit.h"

#include <memory>

class SoundChannelInstance
{
public:
    SoundChannelInstance(const SoundHandle& handle, bool paused);
    ~SoundChannelInstance();

    // Takes the kit channel and applies every buffered parameter in a fixed order.
    void SetFMODChannel(plat::audiokit::Channel* channel);
    plat::audiokit::Channel* GetFMODChannel() const { return m_FMODChannel; }
    const SoundHandle& GetHandle() const { return m_Handle; }

    // Buffered setters: applied at once when the kit channel exists.
    void set3DAttributes(const plat::audiokit::Vector& position, const plat::audiokit::Vector& velocity);
    void set3DMinMaxDistance(float minDistance, float maxDistance);
    void set3DPanLevel(float level);
    void set3DSpread(float spread);
    void setPan(float pan);
    void setMute(bool mute);
    void setPriority(int priority);
    void setLoop(bool loop);
    void setChannelGroup(plat::audiokit::ChannelGroup* group);
    void SetPositionPCM(unsigned position);
    // Answers false when the position cannot be told.
    bool GetPositionPCM(unsigned* position) const;
    bool isPlaying() const;
    bool isVirtual() const;
    plat::audiokit::Result setDelay(int type, unsigned high, unsigned low);
    plat::audiokit::Result getDelay(int type, unsigned* high, unsigned* low) const;

    // Volume = m_Volume times the fixed gains; pitch = base frequency x m_Pitch x m_DopplerPitch.
    void UpdateVolume();
    void UpdatePitch();
    void UpdatePauseState();
    void Stop();

    float m_Volume = 1.0f;
    float m_Pitch = 1.0f;
    float m_DopplerPitch = 1.0f;
    float m_BaseFrequency = 1.0f;
    float m_DistanceAttenuation = 1.0f;
    bool m_Paused;
    unsigned m_Flags = 0;
    SoundUserDataGeneric m_UserData;

    // The kit's channel ended: forget it; the instance dies with its last owner.
    void OnKitChannelEnded();
    std::weak_ptr<SoundChannelInstance> m_Self;

private:
    enum Dirty : unsigned
    {
        kDirtyAttributes = 1u << 0,
        kDirtyMinMax = 1u << 1,
        kDirtyPanLevel = 1u << 2,
        kDirtySpread = 1u << 3,
        kDirtyPan = 1u << 4,
        kDirtyMute = 1u << 5,
        kDirtyPriority = 1u << 6,
        kDirtyLoop = 1u << 7,
        kDirtyGroup = 1u << 8,
        kDirtyPosition = 1u << 9,
        kDirtyDelay = 1u << 10,
    };
    struct ParameterBuffer
    {
        unsigned dirty = 0;
        plat::audiokit::Vector position {0, 0, 0};
        plat::audiokit::Vector velocity {0, 0, 0};
        float minDistance = 1, maxDistance = 500;
        float panLevel = 1, spread = 0, pan = 0;
        bool mute = false, loop = false;
        int priority = 128;
        plat::audiokit::ChannelGroup* group = nullptr;
        unsigned positionPCM = 0;
        uint64_t startClock = 0;
    } m_Buffer;

    plat::audiokit::Channel* m_FMODChannel = nullptr;
    SoundHandle m_Handle;
};

class SoundChannel
{
public:
    SoundChannel() = default;
    explicit SoundChannel(const std::shared_ptr<SoundChannelInstance>& instance)
        : m_Instance(instance) {}
    bool IsValid() const { return !m_Instance.expired(); }
    SoundChannelInstance* operator->() const { return m_Instance.lock().get(); }
    SoundChannelInstance* Get() const { return m_Instance.lock().get(); }
    void Clear() { m_Instance.reset(); }
    bool operator==(const SoundChannel& other) const { return Get() == other.Get(); }

private:
    std::weak_ptr<SoundChannelInstance> m_Instance;
};
