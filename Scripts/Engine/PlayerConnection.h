#pragma once

#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/ZizavEvent.h"

namespace plat::do2rur
{
class AssemblyBuilder;
}

// The script side of the engine's connection to remote peers: a hidden singleton that keeps the
// connected peer IDs and hands each peer message to the subscribers of its message type. The
// engine calls the three static entry points by name.
namespace ZizavEngine::Networking::PlayerConnection
{
class MessageEventArgs : public System::Object
{
    DO2RUR_CLASS(MessageEventArgs, System::Object)
public:
    DO2RUR_FIELD(Public, std::int32_t, playerId)
    DO2RUR_FIELD(Public, plat::do2rur::Array<std::uint8_t>*, data)
    DO2RUR_END
};

// A peer ID connected or disconnected.
class ConnectionChangeEvent : public Events::ZizavEvent<std::int32_t>
{
    DO2RUR_CLASS(ConnectionChangeEvent, Events::ZizavEvent<std::int32_t>)
    DO2RUR_END
};

// A message of a subscribed type; the argument is its MessageEventArgs.
class MessageEvent : public Events::ZizavEvent<System::Object*>
{
    DO2RUR_CLASS(MessageEvent, Events::ZizavEvent<System::Object*>)
    DO2RUR_END
};

class MessageTypeSubscribers : public System::Object
{
    DO2RUR_CLASS(MessageTypeSubscribers, System::Object)
public:
    void Ctor();
    DO2RUR_METHOD(Ctor)
    // The message type's GUID in its string form.
    DO2RUR_FIELD(Private, System::String*, m_messageTypeId)
    DO2RUR_FIELD(Public, std::int32_t, subscriberCount)
    DO2RUR_FIELD(Public, MessageEvent*, messageCallback)
    DO2RUR_END
};

class PlayerEditorConnectionEvents : public System::Object
{
    DO2RUR_CLASS(PlayerEditorConnectionEvents, System::Object)
public:
    void Ctor();
    DO2RUR_METHOD(Ctor)
    // The subscriptions whose type is the GUID get the message, in list order; with none an
    // error is logged.
    void InvokeMessageIdSubscribers(System::String* messageId, plat::do2rur::Array<std::uint8_t>* data, std::int32_t playerId);
    DO2RUR_METHOD(InvokeMessageIdSubscribers)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<MessageTypeSubscribers*>*, messageTypeSubscribers)
    DO2RUR_FIELD(Public, ConnectionChangeEvent*, connectionEvent)
    DO2RUR_FIELD(Public, ConnectionChangeEvent*, disconnectionEvent)
    DO2RUR_END
};

class PlayerConnection : public ScriptableObject
{
    DO2RUR_CLASS(PlayerConnection, ScriptableObject)
public:
    void Ctor();
    DO2RUR_METHOD(Ctor)
    // Made (hidden, hide flags 61) when there is none or it was destroyed.
    static PlayerConnection* get_instance();
    DO2RUR_METHOD(get_instance)

    static void MessageCallbackInternal(System::IntPtr data, std::uint64_t size, std::uint64_t playerId, System::String* messageId);
    DO2RUR_METHOD(MessageCallbackInternal)
    static void ConnectedCallbackInternal(std::int32_t playerId);
    DO2RUR_METHOD(ConnectedCallbackInternal)
    static void DisconnectedCallback(std::int32_t playerId);
    DO2RUR_METHOD(DisconnectedCallback)

    DO2RUR_FIELD(Private, PlayerEditorConnectionEvents*, m_PlayerEditorConnectionEvents)
    DO2RUR_FIELD(Private, System::Collections::Generic::List<std::int32_t>*, m_connectedPlayers)
    DO2RUR_END
};

// The GUID's 32 hex digits in lower case; FormatException for text that is not a GUID.
std::string ParseGuidDigits(System::String* text);
void RegisterPlayerConnectionClasses(plat::do2rur::AssemblyBuilder& a);
}
