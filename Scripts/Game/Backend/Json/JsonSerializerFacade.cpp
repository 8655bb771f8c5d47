/*
 * Provides the default JSON plug-in, which hands its calls to JsonCodec, and the lazy set-up of
 * the plug-in behind the facade. Calls without a mapper use one shared BackendJsonMapper, made on
 * first use. Calls with a mapper pass that one on, cast to IJsonValueMapper.
 */
#include "Scripts/Game/Backend/Json/JsonSerializerFacade.h"

#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Game/Backend/Json/BackendJsonMapper.h"

namespace Cobblecart
{
namespace
{
IJsonValueMapper* MapperArgument(System::Object* mapper) { return plat::do2rur::Cast<IJsonValueMapper>(mapper); }
}

BackendJsonMapper* SimpleJsonInstance::get_ApiSerializerStrategy()
{
    if (apiSerializerStrategy == nullptr)
        apiSerializerStrategy = plat::do2rur::New<BackendJsonMapper>();
    return apiSerializerStrategy;
}

System::Object* SimpleJsonInstance::DeserializeObject(System::String* text, System::Type* type) { return JsonCodec::ParseAs(text, type, get_ApiSerializerStrategy()); }

System::Object* SimpleJsonInstance::DeserializeObject(System::String* text, System::Type* type, System::Object* mapper)
{
    IJsonValueMapper* chosen = MapperArgument(mapper);
    return JsonCodec::ParseAs(text, type, chosen);
}

System::Object* SimpleJsonInstance::DeserializeObject(System::String* text)
{
    // Asks for the root object class, which a parsed value already satisfies, so the caller gets
    // no particular type.
    return JsonCodec::ParseAs(text, JsonCodec::TypeObjectOf(plat::do2rur::ClassOf<System::Object>()), get_ApiSerializerStrategy());
}

System::String* SimpleJsonInstance::SerializeObject(System::Object* value) { return JsonCodec::Serialize(value, get_ApiSerializerStrategy()); }

System::String* SimpleJsonInstance::SerializeObject(System::Object* value, System::Object* mapper)
{
    IJsonValueMapper* chosen = MapperArgument(mapper);
    return JsonCodec::Serialize(value, chosen);
}

IJsonSerializerPlugin* JsonSerializerFacade::get_Plugin()
{
    // The flag decides, not the pointer: after set_Plugin(nullptr) this returns null and does not
    // bring the default back.
    if (!created)
    {
        created = true;
        pluginObject = plat::do2rur::New<SimpleJsonInstance>();
    }
    // The plug-in is stored by its object base, so reaching the interface takes a cross-cast.
    return pluginObject != nullptr ? dynamic_cast<IJsonSerializerPlugin*>(pluginObject) : nullptr;
}

IJsonSerializerPlugin* JsonSerializerFacade::Plugin()
{
    IJsonSerializerPlugin* plugin = get_Plugin();
    if (plugin == nullptr)
        plat::do2rur::RaiseNullReference();
    return plugin;
}
}
