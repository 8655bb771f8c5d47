#pragma once

#include <cstdint>
#include <string>

namespace RakNet
{
class BitStream;
}

// Names a network view the same way on every peer.
struct NetworkViewID
{
    uint32_t levelPrefix = 0;
    uint32_t id = 0;
    uint32_t isSceneID = 0;

    static NetworkViewID Scene(uint32_t id, uint32_t levelPrefix) { return {levelPrefix, id, 1}; }
    static NetworkViewID Allocated(uint32_t id) { return {0, id, 0}; }

    bool IsNone() const { return levelPrefix == 0 && id == 0 && isSceneID == 0; }
    bool operator==(const NetworkViewID& other) const
    {
        return levelPrefix == other.levelPrefix && id == other.id && isSceneID == other.isSceneID;
    }
    bool operator!=(const NetworkViewID& other) const { return !(*this == other); }

    // "SceneID: %u Level Prefix: %u" or "AllocatedID: %u".
    std::string ToString() const;
    // 16 or 32 bits; identifiers outside the encodable ranges write nothing.
    void Write(RakNet::BitStream& stream) const;
    // Fails (leaving the all-zero identifier) when too few bits remain or the form is unknown.
    bool Read(RakNet::BitStream& stream);
};
