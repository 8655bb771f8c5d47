#pragma once

// Channels as the engine sees them: an instance that buffers its parameters until the kit
// channel exists and applies them then, reached through a weak handle that empties when the
// channel ends.

#include "Modules/Audio/Public/sound/SoundHandle.h"
#include "Platform/AudioKit/AudioKit.h"

#include <atomic>

class SoundChannelInstance
{
public:
    // Linked into the sound manager's channel list from here on.
    SoundChannelInstance(const SoundHandle& handle, bool paused);
    virtual ~SoundChannelInstance();
    SoundChannelInstance(const SoundChannelInstance&) = delete;
    SoundChannelInstance& operator=(const SoundChannelInstance&) = delete;

    // Takes the kit channel and applies every buffered parameter in a fixed order.
    void SetFMODChannel(plat::audiokit::Channel* channel);
    plat::audiokit::Channel* GetFMODChannel() const { return m_FMODChannel; }
    const SoundHandle& GetHandle() const { return m_Handle; }

    // Buffered setters: applied at once when the kit channel exists.
    void set3DAttributes(const plat::audiokit::Vector& position, const plat::audiokit::Vector& velocity);
    void set3DMinMaxDistance(float minDistance, float maxDistance);
    void set3DPanLevel(float level);
    void set3DSpread(float spread);
    void set3DConeOrientation(const plat::audiokit::Vector& orientation);
    void set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume);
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

    // The buffered parameters, then volume, pitch and pause state, on the kit channel.
    void ApplyBufferedParameters();
    // Volume = m_Volume times the fixed gains; pitch = base frequency x m_Pitch x m_DopplerPitch.
    void UpdateVolume();
    void UpdatePitch();
    void UpdatePauseState();
    // With a kit channel the instance lives on until the kit reports the end of playback;
    // without one it is destroyed at once.
    void Stop();
    // Per frame: a position the kit was not ready for is tried again.
    void Update();
    // When the owner's change count moved, the kit channel's cone orientation is written back
    // unchanged so the kit evaluates the channel afresh.
    void RefreshConeOrientation(int32_t changeCount);
    // A plug-in unit of the kind (a definition flag: the spatializer or the ambisonic decoder
    // the audio manager names) on this channel, made once; pluginData reaches the plug-in as
    // its state's host data. The attached unit, or null when there is no such plug-in.
    plat::audiokit::DSP* AttachDSP(uint64_t kind, void* pluginData);
    plat::audiokit::DSP* GetAttachedDSP() const { return m_AttachedDSP; }

    WeakPtr<SoundChannelInstance>::SharedData* GetWeakRecord() const { return m_WeakRecord; }
    // The kit's channel callback: the end of playback destroys the instance.
    static plat::audiokit::Result FMODChannelCallback(plat::audiokit::Channel* channel, int type, void* data1, void* data2);

    enum ChannelFlags : unsigned
    {
        kApplyGainD = 1u << 0,
        kUsesSpatializer = 1u << 1,
    };

    SoundUserDataGeneric m_UserData;
    ListNode<SoundChannelInstance> m_SoundNode {this};
    ListNode<SoundChannelInstance> m_PendingNode {this};
    ListNode<SoundChannelInstance> m_ManagerNode {this};
    float m_GainA = 1.0f;
    float m_GainB = 1.0f;
    float m_Volume = 1.0f;
    float m_GainD = 1.0f;
    float m_Pitch = 1.0f;
    float m_DopplerPitch = 1.0f;
    float m_BaseFrequency = 1.0f;
    // Written each frame on the main thread, read by the mixer's roll-off callback.
    std::atomic<float> m_DistanceAttenuation {1.0f};
    int32_t m_ConeChangeCount = 0;
    bool m_Paused;
    float m_AmbisonicAttenuation = 1.0f;
    unsigned m_Flags = 0;

private:
    // One bit per buffered parameter; kDirtyAny marks that something is buffered.
    enum Dirty : unsigned
    {
        kDirtyPosition3D = 1u << 0,
        kDirtyVelocity = 1u << 1,
        kDirtyConeOrientation = 1u << 2,
        kDirtyConeInside = 1u << 3,
        kDirtyConeOutside = 1u << 4,
        kDirtyConeOutsideVolume = 1u << 5,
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
        plat::audiokit::Vector coneOrientation {0, 0, 0};
        float coneInsideAngle = 0, coneOutsideAngle = 0, coneOutsideVolume = 0;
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
    WeakPtr<SoundChannelInstance>::SharedData* m_WeakRecord;
};

class SoundChannel
{
public:
    SoundChannel() = default;
    explicit SoundChannel(SoundChannelInstance* instance)
        : m_Instance(instance != nullptr ? instance->GetWeakRecord() : nullptr) {}
    // Creates an instance for the handle (in the manager's channel list, no kit channel yet).
    static SoundChannel Create(const SoundHandle& handle, bool paused);
    bool IsValid() const { return m_Instance.IsAlive(); }
    SoundChannelInstance* operator->() const;
    SoundChannelInstance* Get() const { return m_Instance.Get(); }
    void Clear() { m_Instance = WeakPtr<SoundChannelInstance>(); }
    bool operator==(const SoundChannel& other) const { return Get() == other.Get(); }

private:
    WeakPtr<SoundChannelInstance> m_Instance;
};
