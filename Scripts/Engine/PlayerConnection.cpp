/*
 * Receives connection changes and messages from the engine and passes them on to script events.
 * The three static callbacks go through get_instance, which makes the singleton on first use, so
 * no set-up call has to precede them. Connection changes update the list of peer IDs before their
 * event fires. Messages are copied into a script array and handed to the subscriptions whose GUID
 * matches, with both GUIDs reduced to plain lower-case digits for the comparison.
 */
#include "Scripts/Engine/PlayerConnection.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Scripts/Engine/Debug.h"

#include <cctype>
#include <cstring>
#include <limits>

namespace ZizavEngine::Networking::PlayerConnection
{
namespace
{
constexpr std::int32_t kHiddenSingletonHideFlags = 61;

// Static data, which the collector scans.
PlayerConnection* s_Instance = nullptr;

template<class T>
System::Collections::Generic::List<T>* NewScriptList()
{
    return plat::do2rur::New<System::Collections::Generic::List<T>>();
}

// Removes the first element equal to the value; whether there was one.
bool RemoveFirstPeer(System::Collections::Generic::List<std::int32_t>& list, std::int32_t value)
{
    // Later elements move down one place to close the gap: removing 7 from [4, 7, 9] copies 9 over
    // it and cuts the size to 2. Further copies of the same value stay in the list.
    for (std::int32_t i = 0; i < list.Count(); ++i)
    {
        if (list[i] != value)
            continue;
        for (std::int32_t j = i + 1; j < list.Count(); ++j)
            list[j - 1] = list[j];
        list._size -= 1;
        // Marks the list as changed, as script enumerators rely on the version to notice edits
        // made while they run.
        list._version += 1;
        return true;
    }
    return false;
}
}

// Dashes and braces are dropped and letters lowered, so "{ABCD...}" and "abcd..." spellings of one
// GUID give the same string. Null raises ArgumentNullException.
std::string ParseGuidDigits(System::String* text)
{
    if (text == nullptr)
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentNullException", "Value cannot be null.\nParameter name: input"));
    std::string digits;
    bool valid = true;
    for (char c : text->ToUtf8())
    {
        // The cast matters: bytes of non-ASCII UTF-8 text are negative where char is signed, and
        // isxdigit is undefined for such values.
        if (std::isxdigit(static_cast<unsigned char>(c)))
            digits += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        else
            valid = valid && (c == '-' || c == '{' || c == '}');
    }
    // A GUID has 128 bits, which makes 32 hex digits of 4 bits.
    if (!valid || digits.size() != 32)
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "FormatException", "Unrecognized Guid format."));
    return digits;
}

// The event is created up front, so InvokeMessageIdSubscribers can call it without a null test.
void MessageTypeSubscribers::Ctor()
{
    subscriberCount = 0;
    messageCallback = plat::do2rur::New<MessageEvent>();
}

void PlayerEditorConnectionEvents::Ctor()
{
    messageTypeSubscribers = NewScriptList<MessageTypeSubscribers*>();
    connectionEvent = plat::do2rur::New<ConnectionChangeEvent>();
    disconnectionEvent = plat::do2rur::New<ConnectionChangeEvent>();
}

// Works in two passes, first selecting the matching subscriptions and then invoking them.
void PlayerEditorConnectionEvents::InvokeMessageIdSubscribers(System::String* messageId, plat::do2rur::Array<std::uint8_t>* data, std::int32_t playerId)
{
    const std::string wanted = ParseGuidDigits(messageId);
    // Selecting into a separate list means that a callback which adds or removes subscriptions
    // does not disturb the second pass.
    auto* selected = NewScriptList<MessageTypeSubscribers*>();
    for (std::int32_t i = 0; i < messageTypeSubscribers->Count(); ++i)
    {
        MessageTypeSubscribers* subscription = (*messageTypeSubscribers)[i];
        // Stored IDs are parsed again for each message, so one that is not a GUID raises here,
        // before a callback has run.
        if (ParseGuidDigits(subscription->m_messageTypeId) == wanted)
            selected->Add(subscription);
    }
    if (selected->Count() == 0)
    {
        Debug::LogError(System::String::New(("No actions found for messageId: " + messageId->ToUtf8()).c_str()));
        return;
    }
    // The selected subscribers share this one argument object, so a change made by one callback is
    // seen by the next.
    auto* args = plat::do2rur::New<MessageEventArgs>();
    args->playerId = playerId;
    args->data = data;
    for (std::int32_t i = 0; i < selected->Count(); ++i)
        (*selected)[i]->messageCallback->Invoke(args);
}

// The members are made before the base constructor runs, the same order in which C# runs field
// initialisers.
void PlayerConnection::Ctor()
{
    m_PlayerEditorConnectionEvents = plat::do2rur::New<PlayerEditorConnectionEvents>();
    m_connectedPlayers = NewScriptList<std::int32_t>();
    ScriptableObject::Ctor();
}

PlayerConnection* PlayerConnection::get_instance()
{
    // The second test catches an instance whose engine object was destroyed while the script
    // object is still referenced from here.
    if (s_Instance == nullptr || Object::op_Equality(s_Instance, nullptr))
    {
        plat::do2rur::Class* klass = StaticClass();
        auto* type = static_cast<System::Type*>(do2rur_type_get_object(do2rur_domain_get(), &klass->type));
        s_Instance = static_cast<PlayerConnection*>(ScriptableObject::CreateInstance(type));
        // The flags are set on creation alone; a reused instance keeps the ones it has.
        s_Instance->set_hideFlags(kHiddenSingletonHideFlags);
    }
    return s_Instance;
}

void PlayerConnection::MessageCallbackInternal(System::IntPtr data, std::uint64_t size, std::uint64_t playerId, System::String* messageId)
{
    // Script arrays are sized with a signed 32-bit integer: 2147483647 bytes pass this test, one
    // more raises an overflow.
    if (size > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        plat::do2rur::RaiseOverflow();
    // Stays null for an empty message, so subscribers get null data and not an array of length
    // zero.
    plat::do2rur::Array<std::uint8_t>* bytes = nullptr;
    if (size > 0)
    {
        bytes = plat::do2rur::NewArray<std::uint8_t>(static_cast<std::int32_t>(size));
        // Copied because the script array must not depend on how long the engine keeps its buffer.
        std::memcpy(bytes->Data(), data.m_value, static_cast<std::size_t>(size));
    }
    // Parsed before the instance is asked for: a malformed type raises first.
    ParseGuidDigits(messageId);
    // The peer ID is narrowed because MessageEventArgs holds it as a 32-bit integer.
    get_instance()->m_PlayerEditorConnectionEvents->InvokeMessageIdSubscribers(messageId, bytes, static_cast<std::int32_t>(playerId));
}

void PlayerConnection::ConnectedCallbackInternal(std::int32_t playerId)
{
    PlayerConnection* connection = get_instance();
    // Added ahead of the event, so the peer is already listed when handlers run. Duplicates are
    // not filtered: an ID added twice takes two disconnects to leave the list.
    connection->m_connectedPlayers->Add(playerId);
    connection->m_PlayerEditorConnectionEvents->connectionEvent->Invoke(playerId);
}

void PlayerConnection::DisconnectedCallback(std::int32_t playerId)
{
    PlayerConnection* connection = get_instance();
    // The result is ignored, so the disconnection event fires even for a peer that was not listed.
    RemoveFirstPeer(*connection->m_connectedPlayers, playerId);
    connection->m_PlayerEditorConnectionEvents->disconnectionEvent->Invoke(playerId);
}

void RegisterPlayerConnectionClasses(plat::do2rur::AssemblyBuilder& a)
{
    a.Reg<MessageEventArgs>().Reg<ConnectionChangeEvent>().Reg<MessageEvent>().Reg<MessageTypeSubscribers>().Reg<PlayerEditorConnectionEvents>();
    a.Reg<PlayerConnection>();
}
}

// The event and subscriber classes are nested in PlayerEditorConnectionEvents on the script side,
// hence the "Outer/Inner" names, although the C++ types stand side by side in the namespace.
DO2RUR_DEFINE(ZizavEngine::Networking::PlayerConnection::MessageEventArgs, "ZizavEngine.CoreModule.dll", "ZizavEngine.Networking.PlayerConnection",
    "MessageEventArgs")
DO2RUR_DEFINE(ZizavEngine::Networking::PlayerConnection::ConnectionChangeEvent, "ZizavEngine.CoreModule.dll", "ZizavEngine.Networking.PlayerConnection",
    "PlayerEditorConnectionEvents/ConnectionChangeEvent")
DO2RUR_DEFINE(ZizavEngine::Networking::PlayerConnection::MessageEvent, "ZizavEngine.CoreModule.dll", "ZizavEngine.Networking.PlayerConnection",
    "PlayerEditorConnectionEvents/MessageEvent")
DO2RUR_DEFINE(ZizavEngine::Networking::PlayerConnection::MessageTypeSubscribers, "ZizavEngine.CoreModule.dll", "ZizavEngine.Networking.PlayerConnection",
    "PlayerEditorConnectionEvents/MessageTypeSubscribers")
DO2RUR_DEFINE(ZizavEngine::Networking::PlayerConnection::PlayerEditorConnectionEvents, "ZizavEngine.CoreModule.dll", "ZizavEngine.Networking.PlayerConnection",
    "PlayerEditorConnectionEvents")
DO2RUR_DEFINE(ZizavEngine::Networking::PlayerConnection::PlayerConnection, "ZizavEngine.CoreModule.dll", "ZizavEngine.Networking.PlayerConnection",
    "PlayerConnection")
