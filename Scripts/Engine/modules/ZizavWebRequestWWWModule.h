#pragma once

#include <cstdint>

#include "Scripts/Engine/KeepWaitingInstruction.h"
#include "Scripts/Engine/modules/ZizavWebRequestModule.h"

// The older download class ("ZizavEngine.ZizavWebRequestWWWModule.dll") over one web request:
// results as empty values instead of exceptions, an error text from the HTTP status, and a
// blocking wait for local files. A coroutine that yields it waits until the request is done.
namespace ZizavEngine
{
class Texture2D;

class WWW : public KeepWaitingInstruction
{
    DO2RUR_CLASS(WWW, KeepWaitingInstruction)
public:
    void Ctor(System::String* url);
    DO2RUR_METHOD_AS(Ctor, void (WWW::*)(System::String*))
    // A GET whose answer may have at most `maximumResponseLength` body bytes (0 for no limit).
    void Ctor(System::String* url, std::uint64_t maximumResponseLength);
    void Ctor(System::String* url, WWWForm* form);
    DO2RUR_METHOD_AS(Ctor, void (WWW::*)(System::String*, WWWForm*))
    // Headers: a dictionary of header names to values, set in its enumeration order.
    void Ctor(System::String* url, plat::do2rur::Array<std::uint8_t>* postData, System::Collections::IDictionary* headers);
    DO2RUR_METHOD_AS(Ctor, void (WWW::*)(System::String*, plat::do2rur::Array<std::uint8_t>*, System::Collections::IDictionary*))
    // The same with the most body bytes the answer may have (0 for no limit); the engine's own
    // callers bound what outside servers may send. Null post data makes it a GET.
    void Ctor(System::String* url, plat::do2rur::Array<std::uint8_t>* postData, System::Collections::IDictionary* headers, std::uint64_t maximumResponseLength);

    static System::String* EscapeURL(System::String* s);
    DO2RUR_METHOD_AS(EscapeURL, System::String* (*)(System::String*))
    static System::String* EscapeURL(System::String* s, System::String* encoding);
    DO2RUR_METHOD_AS(EscapeURL, System::String* (*)(System::String*, System::String*))

    System::String* get_url();
    DO2RUR_METHOD(get_url)
    bool get_keepWaiting() override;
    DO2RUR_METHOD(get_keepWaiting)
    System::String* get_error();
    DO2RUR_METHOD(get_error)
    System::String* get_text();
    DO2RUR_METHOD(get_text)
    plat::do2rur::Array<std::uint8_t>* get_bytes();
    DO2RUR_METHOD(get_bytes)
    Texture2D* get_texture() { return CreateTextureFromDownloadedData(false); }
    DO2RUR_METHOD(get_texture)
    // A 2 by 2 texture while the download runs, null after a failed one, else the downloaded
    // picture (whatever its decoding reports).
    Texture2D* CreateTextureFromDownloadedData(bool markNonReadable);
    DO2RUR_METHOD(CreateTextureFromDownloadedData)
    // Built on first request and kept.
    AssetBundle* get_assetBundle();
    DO2RUR_METHOD(get_assetBundle)
    void Dispose();
    DO2RUR_METHOD(Dispose)
    bool WaitUntilDoneIfPossible();
    DO2RUR_METHOD(WaitUntilDoneIfPossible)
    static System::String* GetStatusCodeName(std::int64_t code);
    DO2RUR_METHOD(GetStatusCodeName)

    Networking::ZizavWebRequest* Request() const { return _uwr; }

    DO2RUR_FIELD(Private, Networking::ZizavWebRequest*, _uwr)
    DO2RUR_FIELD(Private, AssetBundle*, _assetBundle)
    DO2RUR_END
};
}

// Registers the WWW class (and the web request module it builds on).
void RegisterZizavEngineWebRequestWWWModule();
