// A received network packet of any bytes: the remote procedure reader, the view identifier
// reader, the table and cell readers of the master server's messages, and the punch-through
// client's reader of the facilitator's answer.
#include "Modules/Network/NetworkViewID.h"
#include "Platform/RakNet/BitStream.h"
#include "Platform/RakNet/LightweightDatabase.h"
#include "Platform/RakNet/MessageIdentifiers.h"
#include "Platform/RakNet/NatPunchthroughClient.h"
#include "Platform/RakNet/RakPeerInterface.h"
#include "Tools/Fuzz/FuzzTarget.h"

#include <vector>

// Gives the same input to each reader in turn, every one starting at the first byte with its own
// stream or copy, so what one consumes or overwrites does not reach the next. Results are not
// compared with anything. Only the peer outlives an input, and it is made on the first one, so
// there is nothing to set up here.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static RakNet::RakPeerInterface* peer = [] {
        RakNet::RakPeerInterface* created = RakNet::RakPeerInterface::GetInstance();
        created->RegisterAsRemoteProcedureCall("__RPCReceiveViewIDBatch", [](RakNet::RPCParameters& parameters) {
            // Bits round up to whole bytes: 9 bits give (9 + 7) / 8 = 2.
            RakNet::BitStream input(parameters.input, (parameters.numberOfBitsOfData + 7) / 8);
            uint32_t batch;
            input.Read(batch);
        });
        return created;
    }();
    std::vector<unsigned char> packet(data, data + size);
    // The first byte becomes the call's message identifier whatever the input held. An empty input
    // has no byte to set and goes in with length 0.
    if (!packet.empty())
        packet[0] = ID_RPC;
    peer->HandleRPCPacket(packet.data(), static_cast<unsigned int>(packet.size()), RakNet::SystemAddress("127.0.0.1", 1));

    RakNet::BitStream stream(data, size);
    NetworkViewID id;
    // Ends at the first identifier that does not read; each one that does is written out again.
    while (id.Read(stream))
    {
        RakNet::BitStream again;
        id.Write(again);
    }
    RakNet::BitStream table(data, size);
    RakNet::DataStructures::Table read;
    if (read.Deserialize(table))
    {
        RakNet::BitStream again;
        read.Serialize(again);
    }
    RakNet::BitStream cells(data, size);
    RakNet::CellUpdate cell;
    while (cell.Deserialize(cells))
    {
    }
    std::vector<unsigned char> answer(data, data + size);
    RakNet::Packet connectTo;
    connectTo.data = answer.data();
    connectTo.length = static_cast<unsigned int>(answer.size());
    RakNet::NatPunchthroughClient client;
    // The client's answer goes back to the peer to be freed, or packets would pile up over the
    // inputs.
    peer->DeallocatePacket(client.OnConnectTo(connectTo));
    return 0;
}
