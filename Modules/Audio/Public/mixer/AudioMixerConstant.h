#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The compiled description of a mixer: its group tree, effects, snapshots and exposed
// parameters. Stored as one block of little-endian 32-bit words whose offset fields give the
// distance from the field itself to its array; read back with every index and range checked.
struct AudioMixerConstant
{
    enum EffectType
    {
        kEffectDuckVolume = -5,
        kEffectReceive = -4,
        kEffectSend = -3,
        kEffectEmbeddedFader = -2,
        kFirstPluginEffect = 1000
    };

    struct Group
    {
        int32_t parent = -1;          // negative for the master group (group 0)
        uint32_t volumeParameter = 0; // dB
        uint32_t pitchParameter = 0;
        bool mute = false;
        bool solo = false;
        bool bypassEffects = false;
    };
    struct Effect
    {
        int32_t type = 1;
        uint32_t group = 0;
        int32_t sendTarget = -1;
        int32_t wetParameter = -1; // dB; -1 none
        int32_t secondEffect = -1;
        bool bypass = false;
        std::vector<uint32_t> parameters; // effect parameter k takes parameters[k]
    };
    struct Snapshot
    {
        std::vector<float> values; // one per parameter
        uint32_t transition = 0;
        std::vector<uint32_t> overrideTypes;
        std::vector<uint32_t> overrideParameters;
    };

    std::vector<Group> groups;
    std::vector<std::array<uint32_t, 4>> groupGUIDs;
    std::vector<std::string> groupNames;
    std::vector<Effect> effects;
    uint32_t sideChainBufferCount = 0;
    std::vector<Snapshot> snapshots;
    std::vector<std::string> pluginEffectNames;
    std::vector<uint32_t> exposedParameters;

    // Snapshot 0's value count.
    uint32_t ParameterCount() const { return snapshots.empty() ? 0 : static_cast<uint32_t>(snapshots[0].values.size()); }
    // The group's index by GUID, -1 when unknown.
    int FindGroupIndex(const std::array<uint32_t, 4>& guid) const;
};

// The block for a description (the data tool and the tests write mixers with it).
std::vector<uint8_t> WriteAudioMixerConstant(const AudioMixerConstant& constant);
// Reads a block; false with a reason for a block that is cut short, points outside itself or
// names groups, effects or parameters that do not exist.
bool ReadAudioMixerConstant(const uint8_t* data, size_t size, AudioMixerConstant& out, std::string* error);
