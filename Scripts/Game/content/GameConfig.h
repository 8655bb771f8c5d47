#pragma once

#include <cstdint>
#include <string>

#include "Scripts/Engine/NuboBehaviour.h"

// The build configuration: a persistent manager that reads one JSON text asset of the resources
// when it wakes and answers thirteen switches (the analytics switch among them) and six texts
// (the server environment, build id, client version and distribution channel the cloud session
// starts with). Nothing writes it back; one switch can be turned off for the rest of the run.
namespace Cobblecart
{
// The asset's members by name; absent ones keep false or no text.
class GameConfigData : public System::Object
{
    DO2RUR_CLASS(GameConfigData, System::Object)
public:
    DO2RUR_FIELD(Public, bool, Flag1)
    DO2RUR_FIELD(Public, bool, Flag2)
    DO2RUR_FIELD(Public, bool, AnalyticsEnabled)
    DO2RUR_FIELD(Public, bool, Flag4)
    DO2RUR_FIELD(Public, bool, Flag5)
    DO2RUR_FIELD(Public, bool, Flag6)
    DO2RUR_FIELD(Public, bool, Flag7)
    DO2RUR_FIELD(Public, System::String*, Text1)
    DO2RUR_FIELD(Public, System::String*, ServerEnvironment)
    DO2RUR_FIELD(Public, std::int32_t, Text3)
    DO2RUR_FIELD(Public, System::String*, BuildId)
    DO2RUR_FIELD(Public, System::String*, ClientVersion)
    DO2RUR_FIELD(Public, System::String*, Text2)
    DO2RUR_FIELD(Public, bool, Flag8)
    DO2RUR_FIELD(Public, bool, Flag9)
    DO2RUR_FIELD(Public, bool, Flag10)
    DO2RUR_FIELD(Public, bool, Flag11)
    DO2RUR_FIELD(Public, bool, Flag12)
    DO2RUR_FIELD(Public, bool, Flag13)
    // The test switch: the update gate's grace then counts in seconds.
    DO2RUR_FIELD(Public, bool, TestMode)

    // The record of a JSON object text. Text that is not JSON raises a format error; a member of
    // the wrong kind an invalid-cast error naming both types; JSON null gives null.
    static GameConfigData* Parse(const std::string& text);
    DO2RUR_END
};

class GameConfig : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(GameConfig, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, StartupPrefab)
    DO2RUR_FIELD(Public, GameConfigData*, Settings)

    void Awake();
    DO2RUR_METHOD(Awake)

    // The configuration, made on a game object of its own when no scene brought one.
    static GameConfig* get_Instance();
    // The registered configuration's record; a null-reference error while none has been read.
    static GameConfigData* get_Settings();
    // A player without the boot scene (tests of single classes) runs with this record.
    static void UseSettings(GameConfigData* settings) { s_Settings = settings; }
    // The record, or null before the configuration object woke (get_Settings raises then);
    // it makes no configuration object.
    static GameConfigData* TryGetSettings();

    static bool get_Flag1() { return get_Settings()->Flag1; }
    static bool get_Flag2() { return get_Settings()->Flag2; }
    static void ClearFlag2() { get_Settings()->Flag2 = false; }
    static bool get_AnalyticsEnabled() { return get_Settings()->AnalyticsEnabled; }
    static bool get_Flag4() { return get_Settings()->Flag4; }
    static bool get_Flag5() { return get_Settings()->Flag5; }
    static bool get_Flag6() { return get_Settings()->Flag6; }
    static bool get_Flag7() { return get_Settings()->Flag7; }
    static bool get_Flag8() { return get_Settings()->Flag8; }
    static bool get_Flag9() { return get_Settings()->Flag9; }
    static bool get_Flag10() { return get_Settings()->Flag10; }
    static bool get_Flag11() { return get_Settings()->Flag11; }
    static bool get_Flag12() { return get_Settings()->Flag12; }
    static bool get_Flag13() { return get_Settings()->Flag13; }
    static System::String* get_Text1() { return get_Settings()->Text1; }
    static System::String* get_ServerEnvironment() { return get_Settings()->ServerEnvironment; }
    static System::String* get_BuildId() { return get_Settings()->BuildId; }
    static System::String* get_ClientVersion() { return get_Settings()->ClientVersion; }
    static System::String* get_Text2() { return get_Settings()->Text2; }
    static bool get_HasSettings() { return s_Settings != nullptr; }
    // The configuration text the progress store records: the client version; empty while no
    // configuration has been read.
    static std::string get_Number3();
    static bool get_TestMode() { return get_Settings()->TestMode; }
    static bool get_Text1IsFixedValue();
    static bool get_Text2IsFixedValue();
    static bool get_IsDefaultPlatform();
    DO2RUR_END

private:
    // The registered configuration's record: static data is a root of the collector.
    static inline GameConfigData* s_Settings = nullptr;
};
}
