/*
 * Declares a replaceable JSON plug-in, its default implementation and the static facade that
 * forwards to whichever plug-in is current. The default is created on the first call unless
 * set_Plugin ran before. The template forms turn T into a type object for the plug-in and cast the
 * result back to T, so the plug-in itself works without templates.
 */
#pragma once

#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Game/Backend/Json/JsonCodec.h"

namespace Cobblecart
{
class BackendJsonMapper;
}

// The one entry point for all JSON of the backend client, over a replaceable plug-in.
namespace Cobblecart
{
class IJsonSerializerPlugin
{
    DO2RUR_INTERFACE(IJsonSerializerPlugin)
    // The typed forms take the requested type as a type object.
    virtual System::Object* DeserializeObject(System::String* text, System::Type* type) = 0;
    virtual System::Object* DeserializeObject(System::String* text, System::Type* type, System::Object* mapper) = 0;
    virtual System::Object* DeserializeObject(System::String* text) = 0;
    virtual System::String* SerializeObject(System::Object* value) = 0;
    virtual System::String* SerializeObject(System::Object* value, System::Object* mapper) = 0;
    DO2RUR_END
};

// The default plug-in. Its instances hold no data; the mapper for calls that name none lives in a
// static and is shared.
class SimpleJsonInstance : public System::Object, public IJsonSerializerPlugin
{
    DO2RUR_CLASS(SimpleJsonInstance, System::Object)
public:
    void Ctor() { System::Object::Ctor(); }
    System::Object* DeserializeObject(System::String* text, System::Type* type) override;
    System::Object* DeserializeObject(System::String* text, System::Type* type, System::Object* mapper) override;
    System::Object* DeserializeObject(System::String* text) override;
    System::String* SerializeObject(System::Object* value) override;
    System::String* SerializeObject(System::Object* value, System::Object* mapper) override;

    static BackendJsonMapper* get_ApiSerializerStrategy();
    static inline BackendJsonMapper* apiSerializerStrategy = nullptr;
    DO2RUR_END
};

class JsonSerializerFacade : public System::Object
{
    DO2RUR_CLASS(JsonSerializerFacade, System::Object)
public:
    static IJsonSerializerPlugin* get_Plugin();
    // Sets the flag as well as the object, so get_Plugin keeps the given value, null included, and
    // does not create the default.
    static void set_Plugin(IJsonSerializerPlugin* plugin)
    {
        created = true;
        // A plug-in must also derive from System::Object. The cross-cast gives null otherwise, and
        // later facade calls then raise a null reference.
        pluginObject = plugin != nullptr ? dynamic_cast<System::Object*>(plugin) : nullptr;
    }
    template<class T>
    static T* DeserializeObject(System::String* text)
    {
        return plat::do2rur::Cast<T>(Plugin()->DeserializeObject(text, JsonCodec::TypeObjectOf(plat::do2rur::ClassOf<T>())));
    }
    template<class T>
    static T* DeserializeObject(System::String* text, System::Object* mapper)
    {
        return plat::do2rur::Cast<T>(Plugin()->DeserializeObject(text, JsonCodec::TypeObjectOf(plat::do2rur::ClassOf<T>()), mapper));
    }
    static System::Object* DeserializeObject(System::String* text, System::Type* type) { return Plugin()->DeserializeObject(text, type); }
    static System::Object* DeserializeObject(System::String* text) { return Plugin()->DeserializeObject(text); }
    static System::String* SerializeObject(System::Object* value) { return Plugin()->SerializeObject(value); }
    static System::String* SerializeObject(System::Object* value, System::Object* mapper) { return Plugin()->SerializeObject(value, mapper); }

    // The plug-in, kept as its object so that the collector sees it.
    static inline System::Object* pluginObject = nullptr;
    // True once a plug-in was created or set. It can be true while pluginObject is null.
    static inline bool created = false;
    DO2RUR_END

private:
    // A facade without a plug-in fails every call.
    static IJsonSerializerPlugin* Plugin();
};
}
