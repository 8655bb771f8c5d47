#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Game/Backend/Api/BackendMessages.h"

namespace Cobblecart
{
class JsonObject;
template<class T>
class Nullable;
template<class V>
class TextDictionary;
}

// The message classes of the backend calls the game makes, with their plain data classes:
// sign-in (device and linked-account token) with its session data, the identify call, the
// device report, account linking, the display name, stored values (download and store), value
// changes, statistics and reported names and values. Members are public fields; the JSON
// layer reads and writes them by their names.
namespace Cobblecart
{
using TextList = System::Collections::Generic::List<System::String*>;

enum class BackendChangeKind : std::int32_t
{
    Replace = 0,
    Difference = 1,
    Mask = 2,
};

// Options of what a sign-in answer carries: ten switches, then the names and keys the answer is
// limited to.
class BackendData19 : public System::Object
{
    DO2RUR_CLASS(BackendData19, System::Object)
public:
    DO2RUR_FIELD(Public, bool, accountInfo)
    DO2RUR_FIELD(Public, bool, userData)
    DO2RUR_FIELD(Public, bool, titleData)
    DO2RUR_FIELD(Public, bool, displayName)
    DO2RUR_FIELD(Public, bool, virtualCurrency)
    DO2RUR_FIELD(Public, bool, statistics)
    DO2RUR_FIELD(Public, bool, readOnlyData)
    DO2RUR_FIELD(Public, bool, inventory)
    DO2RUR_FIELD(Public, bool, characterList)
    DO2RUR_FIELD(Public, bool, profile)
    DO2RUR_FIELD(Public, TextList*, statisticNames)
    DO2RUR_FIELD(Public, TextList*, titleDataKeys)
    DO2RUR_FIELD(Public, TextList*, userDataKeys)
    DO2RUR_FIELD(Public, TextList*, readOnlyDataKeys)
    DO2RUR_FIELD(Public, TextList*, profileFields)
    DO2RUR_END
};

class BackendUserInfo : public System::Object
{
    DO2RUR_CLASS(BackendUserInfo, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, userId)
    DO2RUR_FIELD(Public, System::String*, userType)
    DO2RUR_END
};

class BackendSessionOptions : public System::Object
{
    DO2RUR_CLASS(BackendSessionOptions, System::Object)
public:
    DO2RUR_FIELD(Public, bool, deviceReportEnabled)
    DO2RUR_FIELD(Public, bool, identifyEnabled)
    DO2RUR_END
};

class NameRecord : public System::Object
{
    DO2RUR_CLASS(NameRecord, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, displayName)
    DO2RUR_END
};

class AccountInfo : public System::Object
{
    DO2RUR_CLASS(AccountInfo, System::Object)
public:
    DO2RUR_FIELD(Public, NameRecord*, displayNameRecord)
    DO2RUR_FIELD(Public, NameRecord*, secondNameRecord)
    DO2RUR_FIELD(Public, System::DateTime, created)
    DO2RUR_END
};

class StatisticValue : public System::Object
{
    DO2RUR_CLASS(StatisticValue, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, name)
    DO2RUR_FIELD(Public, std::int32_t, value)
    DO2RUR_FIELD(Public, std::uint32_t, version)
    DO2RUR_END
};

class SignInInfoPayload : public System::Object
{
    DO2RUR_CLASS(SignInInfoPayload, System::Object)
public:
    DO2RUR_FIELD(Public, AccountInfo*, accountInfo)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<StatisticValue*>*, statistics)
    DO2RUR_END
};

// The common result of the sign-in calls.
class BackendSignInResult : public BackendResultBase
{
    DO2RUR_CLASS(BackendSignInResult, BackendResultBase)
public:
    DO2RUR_FIELD(Public, BackendUserInfo*, user)
    DO2RUR_FIELD(Public, SignInInfoPayload*, info)
    DO2RUR_FIELD(Public, System::String*, playerId)
    DO2RUR_FIELD(Public, System::String*, accountId)
    DO2RUR_FIELD(Public, bool, newlyCreated)
    DO2RUR_FIELD(Public, System::String*, sessionToken)
    DO2RUR_FIELD(Public, BackendSessionOptions*, sessionOptions)
    DO2RUR_END
};

class BackendTokenSignInResult : public BackendResultBase
{
    DO2RUR_CLASS(BackendTokenSignInResult, BackendResultBase)
public:
    DO2RUR_FIELD(Public, System::String*, sessionToken)
    DO2RUR_FIELD(Public, System::DateTime, expires)
    DO2RUR_FIELD(Public, BackendSessionOptions*, sessionOptions)
    DO2RUR_END
};

class BackendRequest074 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest074, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, Nullable<bool>*, createAccount)
    DO2RUR_FIELD(Public, System::String*, deviceId)
    DO2RUR_FIELD(Public, System::String*, encryptedRequest)
    DO2RUR_FIELD(Public, BackendData19*, payloadOptions)
    DO2RUR_FIELD(Public, System::String*, deviceModel)
    DO2RUR_FIELD(Public, System::String*, operatingSystem)
    DO2RUR_FIELD(Public, System::String*, applicationId)
    DO2RUR_END
};

class BackendRequest076 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest076, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, accessToken)
    DO2RUR_FIELD(Public, Nullable<bool>*, createAccount)
    DO2RUR_FIELD(Public, System::String*, encryptedRequest)
    DO2RUR_FIELD(Public, BackendData19*, payloadOptions)
    DO2RUR_FIELD(Public, System::String*, deviceModel)
    DO2RUR_FIELD(Public, System::String*, operatingSystem)
    DO2RUR_FIELD(Public, System::String*, applicationId)
    DO2RUR_END
};

class BackendRequest009 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest009, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, primaryDeviceId)
    DO2RUR_FIELD(Public, System::String*, advertisingDeviceId)
    DO2RUR_END
};

class BackendResult009 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult009, BackendResultBase)
    DO2RUR_END
};

// What the device report sends: the device's engine and system facts.
class BackendDeviceInfo : public System::Object
{
    DO2RUR_CLASS(BackendDeviceInfo, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, productName)
    DO2RUR_FIELD(Public, System::String*, unsetFieldA)
    DO2RUR_FIELD(Public, System::String*, version)
    DO2RUR_FIELD(Public, System::String*, companyName)
    DO2RUR_FIELD(Public, std::int32_t, platform)
    DO2RUR_FIELD(Public, bool, graphicsMultiThreaded)
    DO2RUR_FIELD(Public, std::int32_t, graphicsDeviceType)
    DO2RUR_FIELD(Public, System::String*, dataPath)
    DO2RUR_FIELD(Public, System::String*, persistentDataPath)
    DO2RUR_FIELD(Public, System::String*, streamingAssetsPath)
    DO2RUR_FIELD(Public, std::int32_t, targetFrameRate)
    DO2RUR_FIELD(Public, System::String*, zizavVersion)
    DO2RUR_FIELD(Public, bool, runInBackground)
    DO2RUR_FIELD(Public, System::String*, deviceModel)
    DO2RUR_FIELD(Public, System::String*, deviceName)
    DO2RUR_FIELD(Public, std::int32_t, deviceType)
    DO2RUR_FIELD(Public, System::String*, deviceUniqueIdentifier)
    DO2RUR_FIELD(Public, System::String*, operatingSystem)
    DO2RUR_FIELD(Public, std::int32_t, graphicsDeviceID)
    DO2RUR_FIELD(Public, System::String*, graphicsDeviceName)
    DO2RUR_FIELD(Public, std::int32_t, graphicsMemorySize)
    DO2RUR_FIELD(Public, std::int32_t, graphicsShaderLevel)
    DO2RUR_FIELD(Public, std::int32_t, systemMemorySize)
    DO2RUR_FIELD(Public, std::int32_t, processorCount)
    DO2RUR_FIELD(Public, System::String*, unsetFieldB)
    DO2RUR_FIELD(Public, System::String*, processorType)
    DO2RUR_FIELD(Public, bool, supportsAccelerometer)
    DO2RUR_FIELD(Public, bool, supportsGyroscope)
    DO2RUR_FIELD(Public, bool, supportsLocationService)
    DO2RUR_END

    // Fills every field but the two unset ones from the engine, now (main thread only). Not
    // registered: the JSON mapping makes its records without reading the engine.
    void Ctor();
    // A header line, then one "name: value" line per field in order.
    System::String* ToString() override;
};

class BackendDeviceReportRequest : public BackendRequestBase
{
    DO2RUR_CLASS(BackendDeviceReportRequest, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, BackendDeviceInfo*, deviceInfo)
    DO2RUR_END
};

// The result of the event-writing calls and of the device report.
class BackendResult015 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult015, BackendResultBase)
public:
    DO2RUR_FIELD(Public, System::String*, eventId)
    DO2RUR_END
};

class BackendRequest064 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest064, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, accessToken)
    DO2RUR_END
};

class BackendResult064 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult064, BackendResultBase)
    DO2RUR_END
};

class BackendRequest123 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest123, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, displayName)
    DO2RUR_END
};

class BackendResult123 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult123, BackendResultBase)
public:
    DO2RUR_FIELD(Public, System::String*, displayName)
    DO2RUR_END
};

class BackendRequest053 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest053, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, text)
    DO2RUR_END
};

class BackendResult053 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult053, BackendResultBase)
    DO2RUR_END
};

class StoredItem : public System::Object
{
    DO2RUR_CLASS(StoredItem, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, value)
    DO2RUR_FIELD(Public, System::DateTime, lastUpdated)
    DO2RUR_END
};

class BackendRequest057 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest057, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, Nullable<std::uint32_t>*, ifChangedFromDataVersion)
    DO2RUR_FIELD(Public, TextList*, keys)
    DO2RUR_END
};

class BackendResult057 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult057, BackendResultBase)
public:
    DO2RUR_FIELD(Public, TextDictionary<StoredItem*>*, data)
    DO2RUR_FIELD(Public, std::uint32_t, dataVersion)
    DO2RUR_END
};

class BackendRequest122 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest122, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, TextDictionary<System::String*>*, data)
    DO2RUR_FIELD(Public, Nullable<std::int32_t>*, batch)
    DO2RUR_END
};

class BackendResult122 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult122, BackendResultBase)
public:
    DO2RUR_FIELD(Public, std::uint32_t, dataVersion)
    DO2RUR_END
};

class ValueChange : public System::Object
{
    DO2RUR_CLASS(ValueChange, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, key)
    DO2RUR_FIELD(Public, System::String*, change)
    DO2RUR_FIELD(Public, BackendChangeKind, kind)
    DO2RUR_END
};

class BackendRequest016 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest016, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, functionName)
    DO2RUR_FIELD(Public, ValueChange*, functionParameter)
    DO2RUR_END
};

class FunctionLogLine : public System::Object
{
    DO2RUR_CLASS(FunctionLogLine, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, level)
    DO2RUR_FIELD(Public, System::String*, message)
    DO2RUR_FIELD(Public, System::String*, data)
    DO2RUR_END
};

class FunctionError : public System::Object
{
    DO2RUR_CLASS(FunctionError, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, error)
    DO2RUR_FIELD(Public, System::String*, message)
    DO2RUR_FIELD(Public, System::String*, stackTrace)
    DO2RUR_END
};

// A server function's outcome: its logs, error and return value, then what running it took.
class BackendResult016 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult016, BackendResultBase)
public:
    DO2RUR_FIELD(Public, System::Collections::Generic::List<FunctionLogLine*>*, logs)
    DO2RUR_FIELD(Public, FunctionError*, error)
    DO2RUR_FIELD(Public, JsonObject*, functionResult)
    DO2RUR_FIELD(Public, System::String*, functionName)
    DO2RUR_FIELD(Public, std::int32_t, revision)
    DO2RUR_FIELD(Public, Nullable<bool>*, functionResultTooLarge)
    DO2RUR_FIELD(Public, Nullable<bool>*, logsTooLarge)
    DO2RUR_FIELD(Public, double, executionTimeSeconds)
    DO2RUR_FIELD(Public, double, processorTimeSeconds)
    DO2RUR_FIELD(Public, std::uint32_t, memoryConsumedBytes)
    DO2RUR_FIELD(Public, std::int32_t, apiRequestsIssued)
    DO2RUR_FIELD(Public, std::int32_t, httpRequestsIssued)
    DO2RUR_END
};

// A named server-side function with its parameter object (none: null).
class BackendRequest013 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest013, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, functionName)
    DO2RUR_FIELD(Public, JsonObject*, functionParameter)
    DO2RUR_END
};

class BackendResult013 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult013, BackendResultBase)
public:
    DO2RUR_FIELD(Public, TextList*, logs)
    DO2RUR_FIELD(Public, System::Object*, functionResult)
    DO2RUR_FIELD(Public, std::int32_t, executionMilliseconds)
    DO2RUR_END
};

// Another player's stored values by key.
class BackendRequest058 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest058, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, TextList*, keys)
    DO2RUR_FIELD(Public, System::String*, playerId)
    DO2RUR_END
};

class BackendResult058 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult058, BackendResultBase)
public:
    DO2RUR_FIELD(Public, TextDictionary<System::String*>*, values)
    DO2RUR_END
};

class BackendRequest031 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest031, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, Nullable<std::int32_t>*, value)
    DO2RUR_FIELD(Public, System::String*, playerId)
    DO2RUR_FIELD(Public, System::String*, data)
    DO2RUR_FIELD(Public, System::String*, name)
    DO2RUR_FIELD(Public, std::int64_t, timestamp)
    DO2RUR_END
};

class BackendRequest029 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest029, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, Nullable<std::int32_t>*, value)
    DO2RUR_FIELD(Public, System::String*, name)
    DO2RUR_END
};

class BackendRequest037 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest037, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, TextList*, names)
    DO2RUR_END
};

class NamedValueItem : public System::Object
{
    DO2RUR_CLASS(NamedValueItem, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, name)
    DO2RUR_FIELD(Public, System::Object*, value)
    DO2RUR_END
};

class BackendRequest120 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest120, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::Collections::Generic::List<NamedValueItem*>*, items)
    DO2RUR_END
};

// The result of calls that answer with nothing the client reads.
class EmptyResult : public BackendResultBase
{
    DO2RUR_CLASS(EmptyResult, BackendResultBase)
    DO2RUR_END
};

// What every answer is parsed into first.
class BackendResponseEnvelope : public System::Object
{
    DO2RUR_CLASS(BackendResponseEnvelope, System::Object)
public:
    DO2RUR_FIELD(Public, std::int32_t, code)
    DO2RUR_FIELD(Public, System::String*, status)
    DO2RUR_FIELD(Public, System::Object*, data)
    DO2RUR_END
};
}
