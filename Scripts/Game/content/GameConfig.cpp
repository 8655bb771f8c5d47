#include "Scripts/Game/content/GameConfig.h"

#include <iterator>

#include "Platform/Core/values/Json.h"

#include "Content/Manifest/Config.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/TextAsset.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/progress/GameProgress.h"

namespace Cobblecart
{
namespace
{
using Json = nlohmann::json;

[[noreturn]] void RaiseCast(const std::string& member, const Json& value, const char* to)
{
    const std::string message = "Specified cast is not valid: member " + member + " of type " + value.type_name() + " cannot be converted to " + to + ".";
    plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "InvalidCastException", message.c_str()));
}

bool ReadFlag(const std::string& member, const Json& value)
{
    if (!value.is_boolean())
        RaiseCast(member, value, "System.Boolean");
    return value.get<bool>();
}

System::String* ReadText(const std::string& member, const Json& value)
{
    if (value.is_null())
        return nullptr;
    if (!value.is_string())
        RaiseCast(member, value, "System.String");
    return System::String::New(value.get_ref<const std::string&>().c_str());
}

bool EqualsText(System::String* text, const char* fixed)
{
    return text != nullptr && text->ToUtf8() == fixed;
}
}

GameConfigData* GameConfigData::Parse(const std::string& text)
{
    Json root;
    try
    {
        root = Json::parse(text);
    }
    catch (const Json::exception& error)
    {
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "FormatException", error.what()));
    }
    if (root.is_null())
        return nullptr;
    if (!root.is_object())
        RaiseCast("(document)", root, "Cobblecart.GameConfigData");
    GameConfigData* data = plat::do2rur::New<GameConfigData>();
    bool* const flags[] = {&data->Flag1, &data->Flag2, &data->AnalyticsEnabled, &data->Flag4, &data->Flag5, &data->Flag6, &data->Flag7, &data->Flag8,
        &data->Flag9, &data->Flag10, &data->Flag11, &data->Flag12, &data->Flag13, &data->TestMode};
    static constexpr const char* kFlagNames[] = {"Flag1", "Flag2", "AnalyticsEnabled", "Flag4", "Flag5", "Flag6", "Flag7", "Flag8", "Flag9", "Flag10",
        "Flag11", "Flag12", "Flag13", "TestMode"};
    System::String** const texts[] = {&data->Text1, &data->ServerEnvironment, &data->BuildId, &data->ClientVersion, &data->Text2};
    static constexpr const char* kTextNames[] = {"Text1", "ServerEnvironment", "BuildId", "ClientVersion", "Text2"};
    for (const auto& [member, value] : root.items())
    {
        bool known = false;
        for (std::size_t i = 0; i < std::size(kFlagNames) && !known; ++i)
            if (member == kFlagNames[i])
            {
                *flags[i] = ReadFlag(member, value);
                known = true;
            }
        for (std::size_t i = 0; i < std::size(kTextNames) && !known; ++i)
            if (member == kTextNames[i])
            {
                *texts[i] = ReadText(member, value);
                known = true;
            }
        if (!known && member == "Text3")
        {
            if (!value.is_number_integer())
                RaiseCast(member, value, "System.Int32");
            data->Text3 = value.get<std::int32_t>();
        }
    }
    return data;
}

void GameConfig::Awake()
{
    GenericSingleton<GameConfig>::SetPersistentInstance(this);
    ZizavEngine::Object::DontDestroyOnLoad(get_gameObject());
    auto* asset = plat::do2rur::As<ZizavEngine::TextAsset>(
        ZizavEngine::Resources::Load(System::String::New(Manifest::Config::kResourcePath), TypeOfClass<ZizavEngine::TextAsset>()));
    if (asset == nullptr)
        plat::do2rur::RaiseNullReference();
    System::String* text = asset->get_text();
    Settings = GameConfigData::Parse(text != nullptr ? text->ToUtf8() : std::string());
    s_Settings = Settings;
    if (Settings == nullptr)
        plat::do2rur::RaiseNullReference();
    const std::string build = Settings->BuildId != nullptr ? Settings->BuildId->ToUtf8() : std::string();
    const std::string line = std::string(Manifest::Config::kLogLiteral) + build + Manifest::Config::kLogLiteral;
    ZizavEngine::Debug::Log(System::String::New(line.c_str()));
    if (IsAlive(StartupPrefab))
    {
        StartupPrefab = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(StartupPrefab));
        if (StartupPrefab != nullptr)
            StartupPrefab->SetActive(true);
    }
}

GameConfigData* GameConfig::TryGetSettings()
{
    if (s_Settings == nullptr)
        if (GameConfig* config = GenericSingleton<GameConfig>::GetStoredInstance(); config != nullptr)
            s_Settings = config->Settings;
    return s_Settings;
}

GameConfig* GameConfig::get_Instance()
{
    GameConfig* config = GenericSingleton<GameConfig>::GetInstance();
    if (config == nullptr)
    {
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(Manifest::Config::kObject));
        // Adding wakes it: it registers itself and reads the asset.
        config = AddComponentTo<GameConfig>(holder);
    }
    return config;
}

GameConfigData* GameConfig::get_Settings()
{
    if (s_Settings == nullptr)
    {
        GameConfig* config = get_Instance();
        if (config != nullptr && config->Settings != nullptr)
            s_Settings = config->Settings;
    }
    if (s_Settings == nullptr)
        plat::do2rur::RaiseNullReference();
    return s_Settings;
}

std::string GameConfig::get_Number3()
{
    return s_Settings != nullptr && s_Settings->ClientVersion != nullptr ? s_Settings->ClientVersion->ToUtf8() : std::string();
}

bool GameConfig::get_Text1IsFixedValue()
{
    return EqualsText(get_Settings()->Text1, Manifest::Config::kText1FixedValue);
}

bool GameConfig::get_Text2IsFixedValue()
{
    return EqualsText(get_Settings()->Text2, Manifest::Config::kText2FixedValue);
}

bool GameConfig::get_IsDefaultPlatform()
{
    return GamePlatform::get_Current() == 0;
}
}
