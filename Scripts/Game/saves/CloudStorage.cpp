/*
 * Passes reads and writes of single cloud values to the services' storage proxy and converts
 * between script texts and the UTF-8 strings the proxy uses. Set and Get wrap plain function
 * callbacks in a shared request record, while GetText takes native callbacks and skips the script
 * texts. All three fetch the proxy through TakeStorage, which keeps it until Forget is called.
 */
#include "Scripts/Game/saves/CloudStorage.h"

#include "Scripts/Binding/storage/Storage.h"
#include "Scripts/Game/services/SectionLoader.h"

#include <memory>
#include <string>

namespace Cobblecart
{
namespace
{
// The caller's callbacks of one request: plain functions, so that no managed pointer is kept
// in the SDK's stored callbacks; keys and values are made into script texts on delivery.
struct SetRequest
{
    CloudStorage::SetSucceeded succeeded;
    CloudStorage::RequestFailed failed;
    CloudStorage::Resolver resolver;
};

struct GetRequest
{
    CloudStorage::GetSucceeded succeeded;
    CloudStorage::RequestFailed failed;
};

// Makes a new script text at each delivery, so none has to stay alive while a request is under
// way.
System::String* Text(const std::string& value)
{
    return System::String::New(value.c_str());
}

bool HasText(System::String* text)
{
    return text != nullptr && text->get_Length() > 0;
}
}

MlnBinding::Storage* CloudStorage::TakeStorage()
{
    // A missing proxy is looked up again on the next request, but a found one is reused unchecked,
    // so Forget must run when the services dispose of it.
    if (s_Storage == nullptr)
        s_Storage = GameServices::get_Storage();
    return s_Storage;
}

void CloudStorage::Set(System::String* key, System::String* value, SetSucceeded succeeded, RequestFailed failed,
    Resolver resolver)
{
    // The callbacks below share this one record, which lives until the last copy of them is gone.
    auto request = std::make_shared<SetRequest>(SetRequest {succeeded, failed, resolver});
    MlnBinding::Storage* storage = TakeStorage();
    if (storage == nullptr)
        return;
    // A null key or value is sent as an empty text.
    storage->Set(
        key != nullptr ? key->ToUtf8() : std::string(), value != nullptr ? value->ToUtf8() : std::string(),
        [request](const std::string& k) {
            if (request->succeeded != nullptr)
                request->succeeded(Text(k));
        },
        [request](const std::string& k, std::int32_t code) {
            if (request->failed != nullptr)
                request->failed(Text(k), code);
        },
        [request](const std::string& k, const std::string& first, const std::string& second) {
            if (request->resolver == nullptr)
                return first;
            // A null answer does not fall back to `first` but resolves the conflict to an empty
            // text, so a resolver has to return the value it wants kept.
            System::String* kept = request->resolver(Text(k), Text(first), Text(second));
            return kept != nullptr ? kept->ToUtf8() : std::string();
        });
}

void CloudStorage::Get(System::String* key, GetSucceeded succeeded, RequestFailed failed)
{
    auto request = std::make_shared<GetRequest>(GetRequest {succeeded, failed});
    MlnBinding::Storage* storage = TakeStorage();
    if (storage == nullptr)
        return;
    storage->Get(
        key != nullptr ? key->ToUtf8() : std::string(),
        [request](const std::string& k, const std::string& v) {
            if (request->succeeded != nullptr)
                request->succeeded(Text(k), Text(v));
        },
        [request](const std::string& k, std::int32_t code) {
            if (request->failed != nullptr)
                request->failed(Text(k), code);
        });
}

bool CloudStorage::GetText(const std::string& key, std::function<void(const std::string& value)> succeeded, std::function<void()> failed)
{
    MlnBinding::Storage* storage = TakeStorage();
    // Neither callback runs here, so the caller has to handle false itself.
    if (storage == nullptr)
        return false;
    const auto onValue = [succeeded = std::move(succeeded)](const std::string&, const std::string& value) {
        // Calling an empty std::function throws, so a callback left out is skipped.
        if (succeeded)
            succeeded(value);
    };
    const auto onError = [failed = std::move(failed)](const std::string&, std::int32_t) {
        if (failed)
            failed();
    };
    storage->Get(key, onValue, onError);
    return true;
}

bool CloudStorage::HasFirstText() const
{
    return HasText(firstText);
}

bool CloudStorage::HasSecondText() const
{
    return HasText(secondText);
}
}
