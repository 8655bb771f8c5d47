#pragma once

// Test helpers for the networking module: a fresh object system with the network classes and
// a component that records the network messages its game object receives.

#include "Modules/Network/MasterServerInterface.h"
#include "Modules/Network/NetworkManager.h"
#include "Modules/Network/NetworkView.h"
#include "Modules/Network/NetworkViewComponent.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/Misc/LogCaptureTesting.h"

#include <string>
#include <vector>

extern MessageIdentifier kOnServerInitialized;
extern MessageIdentifier kOnPlayerConnected;
extern MessageIdentifier kOnConnectedToServer;
extern MessageIdentifier kOnPlayerDisconnected;
extern MessageIdentifier kOnDisconnectedFromServer;
extern MessageIdentifier kOnFailedToConnect;
extern MessageIdentifier kOnFailedToConnectToMasterServer;
extern MessageIdentifier kOnDisconnectedFromMasterServer;
extern MessageIdentifier kOnMasterServerEvent;

// "<message> <argument>" lines.
class NetworkRecorder : public Zizav::Component
{
    DECLARE_OBJECT_CLASS(NetworkRecorder, Zizav::Component)
public:
    NetworkRecorder(MemLabelId label, ObjectCreationMode mode)
        : Zizav::Component(label, mode) {}

    static void Record(Object* receiver, int messageID, MessageData& data)
    {
        const MessageIdentifier& message = GetMessageHandler().GetMessageForID(messageID);
        std::string line = message.messageName;
        if (data.type != nullptr)
            line += " " + std::to_string(data.GetData<int>());
        static_cast<NetworkRecorder*>(receiver)->received.push_back(line);
    }

    std::vector<std::string> received;
};
inline RuntimeTypeInfo NetworkRecorder::s_RuntimeTypeInfo;

class NetworkTests : public GameObjectTest
{
protected:
    void RegisterTestClasses() override
    {
        NetworkManager::RegisterClass();
        MasterServerInterface::RegisterClass();
        TimeManager::RegisterClass();
        InputManager::RegisterClass();
        Behaviour::RegisterClass();
        NuboBehaviour::RegisterClass();
        NuboScript::RegisterClass();
        RegisterObjectClass<NetworkRecorder>(5301, "NetworkRecorder");
    }
    void RegisterMessageCallbacks() override
    {
        for (const MessageIdentifier* message : {&kOnServerInitialized, &kOnPlayerConnected, &kOnConnectedToServer,
                 &kOnPlayerDisconnected, &kOnDisconnectedFromServer, &kOnFailedToConnect, &kOnFailedToConnectToMasterServer,
                 &kOnDisconnectedFromMasterServer, &kOnMasterServerEvent})
            GetMessageHandler().RegisterMessageCallback(TypeOf<NetworkRecorder>(), *message, &NetworkRecorder::Record, message->parameterType);
    }
};
