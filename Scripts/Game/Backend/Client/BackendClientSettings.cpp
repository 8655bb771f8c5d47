#include "Scripts/Game/Backend/Client/BackendClientSettings.h"

#include <string>

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/Metadata.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/SystemInfo.h"

namespace Cobblecart
{
BackendClientSettings* BackendClientSettings::get_Instance()
{
    if (ZizavEngine::Object::op_Equality(cachedAsset, nullptr))
        cachedAsset = LoadAsset();
    return cachedAsset;
}

BackendClientSettings* BackendClientSettings::LoadAsset()
{
    auto* type = reinterpret_cast<System::Type*>(do2rur_type_get_object(nullptr, &StaticClass()->type));
    auto* found = ZizavEngine::Resources::LoadAll(System::String::New(kResourcePath), type);
    const std::int32_t count = found != nullptr ? found->Length() : 0;
    if (count != 1)
    {
        const std::string message = kLoadFailure + std::to_string(count);
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "Exception", message.c_str()));
    }
    return plat::do2rur::Cast<BackendClientSettings>(found->Data()[0]);
}

System::String* BackendClientSettings::get_ServerUrl()
{
    System::String* stored = get_Instance()->serverUrl;
    return stored == nullptr || stored->length == 0 ? get_DefaultServerUrl() : stored;
}

System::String* BackendClientSettings::get_DeviceUniqueId() { return ZizavEngine::SystemInfo::get_deviceUniqueIdentifier(); }

System::String* BackendClientSettings::BuildUrl(System::String* path)
{
    const std::string prefix = get_ServerUrl()->ToUtf8();
    const std::string call = path != nullptr ? path->ToUtf8() : std::string();
    if (prefix.rfind(kUrlPrefixTest, 0) == 0)
        return System::String::New((prefix + call).c_str());
    System::String* id = get_Instance()->applicationId;
    const std::string application = id != nullptr ? id->ToUtf8() : std::string();
    return System::String::New((kLeadingUrlText + application + prefix + call).c_str());
}
}
