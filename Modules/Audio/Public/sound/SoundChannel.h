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
    // The words last set for the type; the kit is not asked.
    plat::audiokit::Result getDelay(int type, unsigned* high, unsigned* low) const;
    // The record is copied only when given.
    plat::audiokit::Result setReverbProperties(const plat::audiokit::ReverbChannelProperties* properties);
    plat::audiokit::Result getReverbProperties(plat::audiokit::ReverbChannelProperties* properties) const;
    // Whether a parameter waits for the kit channel (tests).
    bool HasBufferedParameters() const { return (m_Buffer.dirty & kDirtyAny) != 0; }

    // Volume = m_Volume times the fixed gains; pitch = base frequency x m_Pitch x m_DopplerPitch.
    void UpdateVolume();
    void UpdatePitch();
    void UpdatePauseState();
    void Stop();
    // Per frame: a position the kit was not ready for is tried again.
    void Update();
    // A plug-in unit of the kind (a definition flag: the spatializer or the ambisonic decoder
    // the audio manager names) on this channel, made once; pluginData reaches the plug-in as
    // its state's host data. The attached unit, or null when there is no such plug-in.
    plat::audiokit::DSP* AttachDSP(uint64_t kind, void* pluginData);
    plat::audiokit::DSP* GetAttachedDSP() const { return m_AttachedDSP; }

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
    // One bit per buffered parameter; kDirtyAny marks that something is buffered.
    enum Dirty : unsigned
    {
        kDirtyPosition3D = 1u << 0,
        kDirtyVelocity = 1u << 1,
        kDirtyMinDistance = 1u << 6,
        kDirtyMaxDistance = 1u << 7,
        kDirtyPanLevel = 1u << 8,
        kDirtySpread = 1u << 9,
        kDirtyGroup = 1u << 11,
        kDirtyDelayHigh = 1u << 12, // + delay type
        kDirtyDelayLow = 1u << 16,  // + delay type
        kDirtyPan = 1u << 20,
        kDirtyPositionPCM = 1u << 21,
        kDirtyPriority = 1u << 22,
        kDirtyReverb = 1u << 23,
        kDirtyMute = 1u << 24,
        kDirtyLoop = 1u << 25,
        kDirtyAny = 1u << 26,
    };
    static constexpr int kDelayTypes = 4;
    struct ParameterBuffer
    {
        plat::audiokit::Vector position {0, 0, 0};
        plat::audiokit::Vector velocity {0, 0, 0};
        float minDistance = 0, maxDistance = 0;
        float panLevel = 0, spread = 0;
        plat::audiokit::ChannelGroup* group = nullptr;
        unsigned delayHigh[kDelayTypes] = {};
        unsigned delayLow[kDelayTypes] = {};
        float pan = 0;
        unsigned positionPCM = 0;
        int priority = 0;
        plat::audiokit::ReverbChannelProperties reverb {};
        bool mute = false, loop = false;
        unsigned dirty = 0;
        void Mark(unsigned bits) { dirty |= bits | kDirtyAny; }
        void Apply(plat::audiokit::Channel* channel);
    } m_Buffer;

    plat::audiokit::Channel* m_FMODChannel = nullptr;
    SoundHandle m_Handle;
    plat::audiokit::DSP* m_AttachedDSP = nullptr;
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
