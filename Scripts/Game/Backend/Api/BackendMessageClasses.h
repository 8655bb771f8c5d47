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

// The signed-in user's identifier and kind.
class BackendData04 : public System::Object
{
    DO2RUR_CLASS(BackendData04, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, userId)
    DO2RUR_FIELD(Public, System::String*, userType)
    DO2RUR_END
};

// What the backend asks of the client after a sign-in.
class BackendData05 : public System::Object
{
    DO2RUR_CLASS(BackendData05, System::Object)
public:
    DO2RUR_FIELD(Public, bool, deviceReportEnabled)
    DO2RUR_FIELD(Public, bool, identifyEnabled)
    DO2RUR_END
};

// A display name.
class BackendData06 : public System::Object
{
    DO2RUR_CLASS(BackendData06, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, displayName)
    DO2RUR_END
};

// The account's names and when it was made.
class BackendData09 : public System::Object
{
    DO2RUR_CLASS(BackendData09, System::Object)
public:
    DO2RUR_FIELD(Public, BackendData06*, displayNameRecord)
    DO2RUR_FIELD(Public, BackendData06*, secondNameRecord)
    DO2RUR_FIELD(Public, System::DateTime, created)
    DO2RUR_END
};

// A statistic's value and version.
class BackendData02 : public System::Object
{
    DO2RUR_CLASS(BackendData02, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, name)
    DO2RUR_FIELD(Public, std::int32_t, value)
    DO2RUR_FIELD(Public, std::uint32_t, version)
    DO2RUR_END
};

// What a sign-in answer carries about the player.
class BackendData12 : public System::Object
{
    DO2RUR_CLASS(BackendData12, System::Object)
public:
    DO2RUR_FIELD(Public, BackendData09*, accountInfo)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<BackendData02*>*, statistics)
    DO2RUR_END
};

// The common result of the sign-in calls.
class BackendResult134 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult134, BackendResultBase)
public:
    DO2RUR_FIELD(Public, BackendData04*, user)
    DO2RUR_FIELD(Public, BackendData12*, info)
    DO2RUR_FIELD(Public, System::String*, playerId)
    DO2RUR_FIELD(Public, System::String*, accountId)
    DO2RUR_FIELD(Public, bool, newlyCreated)
    DO2RUR_FIELD(Public, System::String*, sessionToken)
    DO2RUR_FIELD(Public, BackendData05*, sessionOptions)
    DO2RUR_END
};

class BackendResult091 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult091, BackendResultBase)
public:
    DO2RUR_FIELD(Public, System::String*, sessionToken)
    DO2RUR_FIELD(Public, System::DateTime, expires)
    DO2RUR_FIELD(Public, BackendData05*, sessionOptions)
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
class BackendData20 : public System::Object
{
    DO2RUR_CLASS(BackendData20, System::Object)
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
};

class BackendRequest015 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest015, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, BackendData20*, deviceInfo)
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

// A stored value with the time of its last change.
class BackendData37 : public System::Object
{
    DO2RUR_CLASS(BackendData37, System::Object)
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
    DO2RUR_FIELD(Public, TextDictionary<BackendData37*>*, data)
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

// A change to one stored value.
class BackendData36 : public System::Object
{
    DO2RUR_CLASS(BackendData36, System::Object)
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
    DO2RUR_FIELD(Public, BackendData36*, functionParameter)
    DO2RUR_END
};

// A line a server function logged.
class BackendData03 : public System::Object
{
    DO2RUR_CLASS(BackendData03, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, level)
    DO2RUR_FIELD(Public, System::String*, message)
    DO2RUR_FIELD(Public, System::String*, data)
    DO2RUR_END
};

// A server function's error.
class BackendData44 : public System::Object
{
    DO2RUR_CLASS(BackendData44, System::Object)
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
    DO2RUR_FIELD(Public, System::Collections::Generic::List<BackendData03*>*, logs)
    DO2RUR_FIELD(Public, BackendData44*, error)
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

// A named value the game reports.
class BackendData07 : public System::Object
{
    DO2RUR_CLASS(BackendData07, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, name)
    DO2RUR_FIELD(Public, System::Object*, value)
    DO2RUR_END
};

class BackendRequest120 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest120, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::Collections::Generic::List<BackendData07*>*, items)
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
