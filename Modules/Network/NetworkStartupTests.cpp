// The player on the default data set: the network manager comes from the global settings, the
// player loop steps it as a server that a second peer joins on 127.0.0.1, and the quit
// sequence disconnects it. Runs in a process of its own (the engine starts once).
#include "Classes/SystemVersionFlags.h"
#include "Classes/PlayerBootTesting.h"
#include "Classes/ZizavAppController.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Modules/Network/NetworkManager.h"
#include "Platform/RakNet/RakPeerInterface.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
TEST(NetworkStartup, TheManagerFromTheGlobalSettingsServesAPeerUntilQuit)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);

    {
        plat::testing::LifecycleHarness harness(bundle.Options());
        ASSERT_TRUE(BootPlayer(harness));
        ASSERT_TRUE(harness.Frames(1));

        NetworkManager* manager = GetNetworkManagerPtr();
        ASSERT_NE(nullptr, manager);
        EXPECT_EQ(15.0f, manager->GetSendRate());
        EXPECT_EQ(0, manager->GetDebugLevel());
        ASSERT_TRUE(manager->InitializeServer(2, 0, "127.0.0.1"));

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
    }
}
}
