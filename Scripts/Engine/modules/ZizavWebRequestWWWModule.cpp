#include "Scripts/Engine/modules/ZizavWebRequestWWWModule.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/AssetBundle.h"
#include "Scripts/Engine/AsyncOperation.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/rendering/Texture.h"

#include <chrono>
#include <string>
#include <strings.h>
#include <thread>

using plat::do2rur::New;
using plat::do2rur::NewArray;

namespace
{
const char* const kWWWFileSchemePrefix = "file://";

bool WantsResults(ZizavEngine::WWW& www)
{
    if (!www.WaitUntilDoneIfPossible())
        return false;
    ZizavEngine::Networking::ZizavWebRequest* request = www.Request();
    return !request->get_isNetworkError() && request->get_downloadHandler() != nullptr;
}

const char* ReasonPhrase(std::int64_t code)
{
    switch (code)
    {
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 203: return "Non-Authoritative Information";
    case 204: return "No Content";
    case 205: return "Reset Content";
    case 206: return "Partial Content";
    case 300: return "Multiple Choices";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 305: return "Use Proxy";
    case 307: return "Temporary Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 402: return "Payment Required";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 406: return "Not Acceptable";
    case 407: return "Proxy Authentication Required";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 411: return "Length Required";
    case 412: return "Precondition Failed";
    case 413: return "Request Entity Too Large";
    case 414: return "Request-URI Too Long";
    case 415: return "Unsupported Media Type";
    case 416: return "Requested Range Not Satisfiable";
    case 417: return "Expectation Failed";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    case 505: return "HTTP Version Not Supported";
    default: return "";
    }
}
}

namespace ZizavEngine
{
void WWW::Ctor(System::String* url)
{
    Ctor(url, std::uint64_t(0));
}

void WWW::Ctor(System::String* url, std::uint64_t maximumResponseLength)
{
    _uwr = Networking::ZizavWebRequest::Get(url);
    _uwr->set_maximumResponseLength(maximumResponseLength);
    _uwr->SendWebRequest();
}

void WWW::Ctor(System::String* url, WWWForm* form)
{
    _uwr = Networking::ZizavWebRequest::Post(url, form);
    _uwr->set_chunkedTransfer(false);
    _uwr->SendWebRequest();
}

void WWW::Ctor(System::String* url, plat::do2rur::Array<std::uint8_t>* postData, System::Collections::IDictionary* headers)
{
    Ctor(url, postData, headers, 0);
}

void WWW::Ctor(System::String* url, plat::do2rur::Array<std::uint8_t>* postData, System::Collections::IDictionary* headers, std::uint64_t maximumResponseLength)
{
    _uwr = New<Networking::ZizavWebRequest>(url, System::String::New(postData == nullptr ? "GET" : "POST"));
    _uwr->set_chunkedTransfer(false);
    Networking::UploadHandler* upload = New<Networking::UploadHandlerRaw>(postData);
    upload->set_contentType(System::String::New("application/x-www-form-urlencoded"));
    _uwr->set_uploadHandler(upload);
    _uwr->set_downloadHandler(New<Networking::DownloadHandlerBuffer>());
    if (headers == nullptr)
        plat::do2rur::RaiseNullReference();
    System::Collections::IDictionaryEnumerator* entries = headers->GetEnumerator();
    while (entries->MoveNext())
        _uwr->SetRequestHeader(plat::do2rur::Cast<System::String>(entries->get_Key()), plat::do2rur::Cast<System::String>(entries->get_Value()));
    _uwr->set_maximumResponseLength(maximumResponseLength);
    _uwr->SendWebRequest();
}

System::String* WWW::EscapeURL(System::String* s)
{
    return Networking::ZizavWebRequest::EscapeURL(s, System::String::New("utf-8"));
}

System::String* WWW::EscapeURL(System::String* s, System::String* encoding)
{
    return Networking::ZizavWebRequest::EscapeURL(s, encoding);
}

System::String* WWW::get_url()
{
    return _uwr->get_url();
}

bool WWW::get_keepWaiting()
{
    return !_uwr->get_isDone();
}

System::String* WWW::get_error()
{
    if (!_uwr->get_isDone())
        return nullptr;
    if (_uwr->get_isNetworkError())
        return _uwr->get_error();
    const std::int64_t code = _uwr->get_responseCode();
    if (code < 400)
        return nullptr;
    return System::String::New((std::to_string(code) + " " + GetStatusCodeName(code)->ToUtf8()).c_str());
}

System::String* WWW::get_text()
{
    if (!WantsResults(*this))
        return System::String::New("");
    return _uwr->get_downloadHandler()->get_text();
}

plat::do2rur::Array<std::uint8_t>* WWW::get_bytes()
{
    if (!WantsResults(*this))
        return NewArray<std::uint8_t>(0);
    return _uwr->get_downloadHandler()->get_data();
}

Texture2D* WWW::CreateTextureFromDownloadedData(bool markNonReadable)
{
    if (!WaitUntilDoneIfPossible())
        return New<Texture2D>(2, 2);
    if (_uwr->get_isNetworkError() || _uwr->get_downloadHandler() == nullptr)
        return nullptr;
    Texture2D* texture = New<Texture2D>(2, 2);
    ImageConversion::LoadImage(texture, _uwr->get_downloadHandler()->get_data(), markNonReadable);
    return texture;
}

AssetBundle* WWW::get_assetBundle()
{
    if (!ZizavEngine::Object::CompareEngineObjects(_assetBundle, nullptr))
        return _assetBundle;
    if (!WaitUntilDoneIfPossible() || _uwr->get_isNetworkError())
        return nullptr;
    Networking::DownloadHandler* handler = _uwr->get_downloadHandler();
    if (Networking::DownloadHandlerAssetBundle* bundles = plat::do2rur::As<Networking::DownloadHandlerAssetBundle>(handler))
        _assetBundle = bundles->get_assetBundle();
    else if (plat::do2rur::Array<std::uint8_t>* data = get_bytes())
        _assetBundle = AssetBundle::LoadFromMemory(data);
    return _assetBundle;
}

void WWW::Dispose()
{
    _uwr->Dispose();
}

bool WWW::WaitUntilDoneIfPossible()
{
    if (_uwr->get_isDone())
        return true;
    const std::string url = _uwr->get_url()->ToUtf8();
    if (strncasecmp(url.c_str(), kWWWFileSchemePrefix, 7) == 0)
    {
        // A local file is read on a worker at once; waiting for it blocks only briefly.
        while (!_uwr->get_isDone())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    }
    Debug::LogError(System::String::New("You are trying to load data from a www stream which has not completed the download yet.\n"
                                        "You need to yield the download or wait until isDone returns true."));
    return false;
}

System::String* WWW::GetStatusCodeName(std::int64_t code)
{
    return System::String::New(ReasonPhrase(code));
}
}

DO2RUR_DEFINE(ZizavEngine::WWW, "ZizavEngine.ZizavWebRequestWWWModule.dll", "ZizavEngine", "WWW")

namespace
{
DO2RUR_ASSEMBLY(RegisterWebRequestWWWModuleClasses, "ZizavEngine.ZizavWebRequestWWWModule.dll")
{
    a.Reg<ZizavEngine::WWW>();
}
}

void RegisterZizavEngineWebRequestWWWModule()
{
    RegisterZizavEngineWebRequestModule();
    RegisterWebRequestWWWModuleClasses();
}
