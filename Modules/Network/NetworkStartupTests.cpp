// The player on the default data set: the network manager and the master-server interface come
// from the global settings, the player loop steps them as a server that a second peer joins on
// 127.0.0.1, whose network instantiation reaches a script with its message info, and that
// registers on a local master server and a local NAT facilitator, through which a peer that
// knows only its GUID reaches it, and the quit sequence disconnects it. Runs in a process
// of its own (the engine starts once).
#include "Classes/SystemVersionFlags.h"
#include "Classes/PlayerBootTesting.h"
#include "Classes/ShellMain.h"
#include "Classes/ZizavAppController.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Modules/Network/MasterServerInterface.h"
#include "Modules/Network/NetworkManager.h"
#include "Platform/RakNet/LocalServers.h"
#include "Platform/RakNet/NatPunchthroughClient.h"
#include "Platform/RakNet/RakPeerInterface.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Scripts/Engine/modules/NetworkModule.h"
#include "Scripts/Engine/NuboBehaviour.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace network_startup_tests
{
namespace networkstartup
{
struct Heard
{
    double timestamp;
    int32_t sender;
    bool viewIDNone;
};
std::vector<Heard>& Instantiations()
{
    static std::vector<Heard> heard;
    return heard;
}

// Hears its own network instantiation.
class Beacon : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(Beacon, ZizavEngine::NuboBehaviour)
public:
    void OnNetworkInstantiate(ZizavEngine::NetworkMessageInfo info)
    {
        const ZizavEngine::NetworkViewID& id = info.m_ViewID;
        Instantiations().push_back({info.m_TimeStamp, info.m_Sender.index, id.levelPrefix == 0 && id.id == 0 && id.isSceneID == 0});
    }
    DO2RUR_END
};

DO2RUR_ASSEMBLY(RegisterNetworkStartupScripts, "NetworkStartupScripts.dll")
{
    a.Reg<Beacon>();
}
}

DO2RUR_DEFINE(networkstartup::Beacon, "NetworkStartupScripts.dll", "NetworkStartupScripts", "Beacon")

namespace
{
TEST(NetworkStartup, TheManagerFromTheGlobalSettingsServesAPeerUntilQuit)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);

    {
        plat::testing::LifecycleHarness harness(bundle.Options());
        ASSERT_TRUE(BootTestScene(harness, RegisterScriptModules));
        ASSERT_TRUE(harness.Frames(1));

        NetworkManager* manager = GetNetworkManagerPtr();
        ASSERT_NE(nullptr, manager);
        EXPECT_EQ(15.0f, manager->GetSendRate());
        EXPECT_EQ(0, manager->GetDebugLevel());
        // The server registers with a facilitator; its connection takes one of the slots.
        RakNet::LocalNATFacilitator facilitator;
        ASSERT_TRUE(facilitator.Start("127.0.0.1"));
        const RakNet::SystemAddress facilitatorAddress("127.0.0.1", facilitator.GetPort());
        manager->ChangeFacilitator(facilitatorAddress);
        manager->SetUseNAT(true);
        ASSERT_TRUE(manager->InitializeServer(4, 0, "127.0.0.1"));

        // A bare peer stands in for the client: the handshake's first message is its own.
        RakNet::RakPeerInterface client;
        ASSERT_EQ(RakNet::RAKNET_STARTED, client.Startup(1, 0, "127.0.0.1"));
        ASSERT_TRUE(client.Connect("127.0.0.1", manager->GetPort()));
        bool initialized = false;
        for (int frame = 0; frame < 400 && !initialized; ++frame)
        {
            ASSERT_TRUE(harness.Frames(1));
            while (RakNet::Packet* packet = client.Receive())
            {
                if (packet->data[0] == 14)
                {
                    const unsigned char request[] = {131, 0, 0, 0, 1};
                    client.Send(request, sizeof request, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, packet->systemAddress, false);
                }
                initialized |= packet->data[0] == 129;
                client.DeallocatePacket(packet);
            }
        }
        ASSERT_TRUE(initialized);
        ASSERT_EQ(1u, manager->GetPlayers().size());
        EXPECT_EQ(1, manager->GetPlayers()[0].playerID);

        // A peer that knows the server only by its GUID punches through the facilitator and
        // connects to the address it was told.
        RakNet::RakPeerInterface natPeer;
        RakNet::NatPunchthroughClient natClient(&natPeer);
        natPeer.AttachPlugin(&natClient);
        ASSERT_EQ(RakNet::RAKNET_STARTED, natPeer.Startup(2, 0, "127.0.0.1"));
        ASSERT_TRUE(natPeer.Connect("127.0.0.1", facilitator.GetPort()));
        bool reached = false;
        RakNet::SystemAddress punched;
        for (int frame = 0; frame < 400 && !reached; ++frame)
        {
            facilitator.Step();
            ASSERT_TRUE(harness.Frames(1));
            while (RakNet::Packet* packet = natPeer.Receive())
            {
                if (packet->data[0] == 14 && packet->systemAddress == facilitatorAddress)
                    EXPECT_TRUE(natClient.OpenNAT(manager->GetPeer().GetMyGUID(), facilitatorAddress));
                else if (packet->data[0] == 74)
                {
                    EXPECT_EQ(2u, packet->length);
                    EXPECT_NE(0, packet->data[1]);
                    EXPECT_EQ(manager->GetPeer().GetMyGUID(), packet->guid);
                    punched = packet->systemAddress;
                    ASSERT_TRUE(natPeer.Connect("127.0.0.1", punched.port));
                }
                else if (packet->data[0] == 14)
                    reached = packet->guid == manager->GetPeer().GetMyGUID();
                natPeer.DeallocatePacket(packet);
            }
        }
        ASSERT_TRUE(reached);
        EXPECT_EQ(manager->GetPort(), punched.port);
        EXPECT_EQ(1, facilitator.GetAttempts());

        // A script on a network prefab hears its instantiation, told who made it and when.
        uint64_t before = 0, after = 0;
        ASSERT_TRUE(harness.Step([&] {
            networkstartup::RegisterNetworkStartupScripts();
            GameObject& beacon = CreateGameObjectWithComponents("Beacon", "Transform", nullptr);
            NuboScript* script = CreateObjectOfType<NuboScript>();
            script->SetNames("NetworkStartupScripts.dll", "NetworkStartupScripts", "Beacon");
            script->OnLoaded(0);
            NuboBehaviour* behaviour = CreateObjectOfType<NuboBehaviour>();
            beacon.AddComponentInternal(behaviour);
            behaviour->SetScript(PPtr<NuboScript>(script), nullptr);
            behaviour->OnLoaded(4);
            manager->SetAssetToPrefab(GUID {{9, 8, 7, 6}}, &beacon);
            before = RakNet::GetTimeMS();
            EXPECT_NE(nullptr, manager->Instantiate(beacon, Vector3f(0, 1, 0), Quaternionf(0, 0, 0, 1), 0));
            after = RakNet::GetTimeMS();
        }));
        ASSERT_EQ(1u, networkstartup::Instantiations().size());
        const networkstartup::Heard& heard = networkstartup::Instantiations()[0];
        EXPECT_EQ(manager->GetPlayerID(), heard.sender);
        EXPECT_GE(heard.timestamp, static_cast<double>(before) / 1000.0);
        EXPECT_LE(heard.timestamp, static_cast<double>(after) / 1000.0);
        EXPECT_TRUE(heard.viewIDNone);

        // The master-server interface from the same settings registers the server, stepped by
        // the player loop right after the manager.
        MasterServerInterface* masterServer = GetMasterServerInterfacePtr();
        ASSERT_NE(nullptr, masterServer);
        RakNet::LocalMasterServer master;
        ASSERT_TRUE(master.Start("127.0.0.1"));
        masterServer->SetMasterServerAddress(RakNet::SystemAddress("127.0.0.1", master.GetPort()));
        masterServer->RegisterHost("cobble-race", "Garage cup", "");
        for (int frame = 0; frame < 400 && masterServer->GetRowID() == -1; ++frame)
        {
            master.Step();
            ASSERT_TRUE(harness.Frames(1));
        }
        ASSERT_NE(-1, masterServer->GetRowID());
        ASSERT_NE(nullptr, master.FindTable("cobble-race"));
        EXPECT_EQ(1u, master.FindTable("cobble-race")->rows.size());

        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
        // The quit sequence shut the server down with notification.
        bool notified = false;
        for (int i = 0; i < 200 && !notified; ++i)
        {
            while (RakNet::Packet* packet = client.Receive())
            {
                notified |= packet->data[0] == 19;
                client.DeallocatePacket(packet);
            }
            RakNet::RakPeerInterface::Sleep(5);
        }
        EXPECT_TRUE(notified);
        // The disconnection took the host off the master server's list.
        for (int i = 0; i < 200 && !master.FindTable("cobble-race")->rows.empty(); ++i)
        {
            master.Step();
            RakNet::RakPeerInterface::Sleep(5);
        }
        EXPECT_TRUE(master.FindTable("cobble-race")->rows.empty());
    }
}
}
}
