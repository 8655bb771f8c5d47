#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Platform/ScriptRuntime/CorlibClasses.h"

namespace MlnBinding
{
class Storage;
}

// Single values in the player's cloud key-value storage, for the progress store. Requests go to
// the game services' storage proxy; its answers, delivered by the SDK's per-frame update, reach
// the caller's callbacks. Without a storage proxy a request is dropped silently.
namespace Cobblecart
{
class CloudStorage : public System::Object
{
    DO2RUR_CLASS(CloudStorage, System::Object)
public:
    using SetSucceeded = void (*)(System::String* key);
    using RequestFailed = void (*)(System::String* key, std::int32_t code);
    using Resolver = System::String* (*)(System::String* key, System::String* first, System::String* second);
    using GetSucceeded = void (*)(System::String* key, System::String* value);

    // A conflict without a resolver keeps the first of the two values.
    static void Set(System::String* key, System::String* value, SetSucceeded succeeded, RequestFailed failed,
        Resolver resolver);
    static void Get(System::String* key, GetSucceeded succeeded, RequestFailed failed);
    // The same read for native callers, whose callbacks keep the request's own state: the
    // value's text, or the failure. False when nothing was sent (no storage proxy); a proxy
    // that goes before it answers calls neither.
    static bool GetText(const std::string& key, std::function<void(const std::string& value)> succeeded, std::function<void()> failed);

    // The defaults callers may hand; they do nothing with their arguments.
    static void IgnoreSet(System::String*) {}
    static void IgnoreSetError(System::String*, std::int32_t) {}
    static System::String* KeepFirst(System::String*, System::String* first, System::String*) { return first; }
    static void IgnoreGet(System::String*, System::String*) {}
    static void IgnoreGetError(System::String*, std::int32_t) {}

    bool HasFirstText() const;
    bool HasSecondText() const;
    void set_Reference(System::Object* value) { reference = value; }

    DO2RUR_FIELD(Public, System::String*, firstText)
    DO2RUR_FIELD(Public, System::String*, secondText)
    DO2RUR_FIELD(Private, System::Object*, reference)
    DO2RUR_END

    // Forgets the proxy taken from the services (when they dispose of it).
    static void Forget() { s_Storage = nullptr; }

private:
    static MlnBinding::Storage* TakeStorage();
    // Native: the proxy is no script object.
    static inline MlnBinding::Storage* s_Storage = nullptr;
};
}
