#pragma once

#include "Modules/Network/NetworkViewID.h"
#include "Platform/RakNet/RakNetTypes.h"

#include <cstdint>
#include <vector>

// What the network manager keeps about one networked object: its identifier, the component
// whose state it synchronizes, its owner and group, and per player index whether the player
// is in scope and already got the initial state.
struct NetworkView
{
    enum Synchronization
    {
        kReliableDeltaCompressed = 1,
        kUnreliable = 2,
    };

    NetworkViewID viewID;
    int32_t observedInstanceID = 0;
    RakNet::SystemAddress owner;
    uint8_t group = 0;
    int synchronization = kReliableDeltaCompressed;
    bool initialStateReceived = false;
    std::vector<uint8_t> lastState;
    std::vector<bool> initialStateSent;
    std::vector<bool> scope;
    // The instance ID diagnostics name (0: none).
    int32_t contextInstanceID = 0;
};
