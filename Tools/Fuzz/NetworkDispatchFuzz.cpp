// A packet of any bytes handed to the network manager's dispatcher, once as received by a
// running server and once by a connected-looking client with a synchronized view, and to the
// master-server interface's handler.
#include "Modules/Network/NetworkTesting.h"
#include "Platform/RakNet/RakPeerInterface.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/Fuzz/FuzzTarget.h"

#include <vector>

namespace
{
class DispatchFuzzWorld : public NetworkTests
{
public:
    void TestBody() override {}
    void Start()
    {
        SetUp();
        server = CreateObjectOfType<NetworkManager>();
        client = CreateObjectOfType<NetworkManager>();
        server->SetDebugLevel(-1);
        client->SetDebugLevel(-1);
        server->InitializeServer(4, 0, "127.0.0.1");
        GameObject& object = MakeObject("Fuzzed");
        view.observedInstanceID = object.GetTransform().GetInstanceID();
        client->AddNetworkView(view, true);
        server->AddNetworkView(view, true);
        view.viewID = NetworkViewID::Scene(1, 0);
        masterServer = CreateObjectOfType<MasterServerInterface>();
    }

    NetworkManager* server = nullptr;
    NetworkManager* client = nullptr;
    MasterServerInterface* masterServer = nullptr;
    NetworkView view;
};

DispatchFuzzWorld* s_World = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    s_World = new DispatchFuzzWorld;
    s_World->Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ScopedLogCapture quiet;
    for (NetworkManager* manager : {s_World->server, s_World->client})
    {
        std::vector<unsigned char> bytes(data, data + size);
        RakNet::Packet packet;
        packet.data = bytes.data();
        packet.length = static_cast<unsigned int>(bytes.size());
        packet.systemAddress = RakNet::SystemAddress("127.0.0.1", 9);
        manager->ProcessPacket(packet);
    }
    std::vector<unsigned char> bytes(data, data + size);
    RakNet::Packet packet;
    packet.data = bytes.data();
    packet.length = static_cast<unsigned int>(bytes.size());
    packet.systemAddress = RakNet::SystemAddress("127.0.0.1", 9);
    s_World->masterServer->ProcessPacket(packet);
    // What a client initialization set up is undone for the next input.
    s_World->client->Disconnect(0, true);
    s_World->view.initialStateReceived = false;
    return 0;
}
