#pragma once

// What the network manager's sources share: the ids of its own packets and its log helpers. The
// manager's connections, its views and their state, its remote calls and its instantiation over
// the network each have a source of their own.

#include "Platform/RakNet/MessageIdentifiers.h"
#include "Platform/RakNet/RakNetTypes.h"
#include "Runtime/BaseClasses/GameObjectLookups.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Logging/LogAssert.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace NetworkManagerInternal
{
inline constexpr int kClientInitialization = ID_USER_PACKET_ENUM + 2;
inline constexpr int kStateUpdate = ID_USER_PACKET_ENUM;
inline constexpr int kInitialState = ID_USER_PACKET_ENUM + 1;
inline constexpr int kInitializationRequest = ID_USER_PACKET_ENUM + 4;
inline constexpr int kRemoveRPCs = ID_USER_PACKET_ENUM + 3;
inline constexpr int kProxyConnectionRequest = ID_USER_PACKET_ENUM + 5;
inline constexpr int kProxyStateMarker = ID_USER_PACKET_ENUM + 6;
inline constexpr int kRelayedMessage = ID_USER_PACKET_ENUM + 8;
inline constexpr int kProxyInitialization = ID_USER_PACKET_ENUM + 9;

inline void SendToAll(const MessageIdentifier& message, int value)
{
    SendMessageToAllGameObjects(message, message.parameterType, value);
}

inline std::string Text(const RakNet::SystemAddress& address)
{
    return address.ToString();
}

inline void LogFormatted(uint32_t mode, int instanceID, const char* format, va_list arguments)
{
    char message[1024];
    std::vsnprintf(message, sizeof message, format, arguments);
    LogString(message, 0, __FILE__, __LINE__, mode, instanceID);
}

// Written whatever the debug level.
inline void ReportError(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline void ReportError(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    LogFormatted(kLogModeError, 0, format, arguments);
    va_end(arguments);
}

inline void ReportErrorWithContext(int instanceID, const char* message)
{
    LogString(message, 0, __FILE__, __LINE__, kLogModeError, instanceID);
}

inline void ReportLogWithContext(int instanceID, const char* message)
{
    LogString(message, 0, __FILE__, __LINE__, kLogModeLog, instanceID);
}

inline void ReportLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline void ReportLog(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    LogFormatted(kLogModeLog, 0, format, arguments);
    va_end(arguments);
}
}
