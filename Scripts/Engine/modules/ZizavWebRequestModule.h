#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Engine/AssetBundle.h"
#include "Scripts/Engine/AsyncOperation.h"

// The script side of web requests ("ZizavEngine.ZizavWebRequestModule.dll"): requests, their
// download and upload handlers and operation, the URL normaliser, forms and the transcoder.
// Request and handler objects keep their native object's address in their first field.
namespace ZizavEngine
{
class Coroutine;

// Forms: text fields URL-encoded, or every field as a part of a multipart body once a binary
// field is added.
class WWWForm : public System::Object
{
    DO2RUR_CLASS(WWWForm, System::Object)
public:
    void Ctor();
    DO2RUR_METHOD(Ctor)
    void AddField(System::String* fieldName, System::String* value);
    DO2RUR_METHOD_AS(AddField, void (WWWForm::*)(System::String*, System::String*))
    // The encoding is named by its charset ("utf-8", "iso-8859-1", ...).
    void AddField(System::String* fieldName, System::String* value, System::String* encoding);
    DO2RUR_METHOD_AS(AddField, void (WWWForm::*)(System::String*, System::String*, System::String*))
    void AddBinaryData(System::String* fieldName, plat::do2rur::Array<std::uint8_t>* contents, System::String* fileName, System::String* mimeType);
    DO2RUR_METHOD(AddBinaryData)
    // Name and value pairs, one after the other.
    plat::do2rur::Array<System::String*>* get_headers();
    DO2RUR_METHOD(get_headers)
    plat::do2rur::Array<std::uint8_t>* get_data();
    DO2RUR_METHOD(get_data)

    using ByteList = System::Collections::Generic::List<plat::do2rur::Array<std::uint8_t>*>;
    using StringList = System::Collections::Generic::List<System::String*>;

    // Index i of the four lists describes field i.
    DO2RUR_FIELD(Private, ByteList*, formData)
    DO2RUR_FIELD(Private, StringList*, fieldNames)
    DO2RUR_FIELD(Private, StringList*, fileNames)
    DO2RUR_FIELD(Private, StringList*, types)
    DO2RUR_FIELD(Private, plat::do2rur::Array<std::uint8_t>*, boundary)
    DO2RUR_FIELD(Private, bool, containsFiles)
    DO2RUR_END
};

class WWWTranscoder : public System::Object
{
    DO2RUR_CLASS(WWWTranscoder, System::Object)
public:
    using Bytes = plat::do2rur::Array<std::uint8_t>;
    static Bytes* URLEncode(Bytes* input);
    DO2RUR_METHOD(URLEncode)
    static Bytes* DataEncode(Bytes* input);
    DO2RUR_METHOD(DataEncode)
    static System::String* QPEncode(System::String* text, System::String* encoding);
    DO2RUR_METHOD(QPEncode)
    static Bytes* Encode(Bytes* input, std::uint8_t escChar, Bytes* space, Bytes* forbidden, bool uppercase);
    DO2RUR_METHOD(Encode)
    static Bytes* Byte2Hex(std::uint8_t b, Bytes* hexChars);
    DO2RUR_METHOD(Byte2Hex)
    static bool ByteArrayContains(Bytes* array, std::uint8_t b);
    DO2RUR_METHOD(ByteArrayContains)
    static bool SevenBitClean(Bytes* input);
    DO2RUR_METHOD_AS(SevenBitClean, bool (*)(Bytes*))
    static bool SevenBitClean(System::String* text, System::String* encoding);
    DO2RUR_METHOD_AS(SevenBitClean, bool (*)(System::String*, System::String*))
    static Bytes* URLDecode(Bytes* input);
    DO2RUR_METHOD(URLDecode)
    static Bytes* Decode(Bytes* input, std::uint8_t escChar, Bytes* space);
    DO2RUR_METHOD(Decode)
    static std::uint8_t Hex2Byte(Bytes* b, std::int32_t offset);
    DO2RUR_METHOD(Hex2Byte)
    static bool ByteSubArrayEquals(Bytes* array, std::int32_t index, Bytes* comperand);
    DO2RUR_METHOD(ByteSubArrayEquals)
    DO2RUR_END
};
}

namespace ZizavEngine::Networking
{
class ZizavWebRequest;

class DownloadHandler : public System::Object
{
    DO2RUR_CLASS(DownloadHandler, System::Object)
public:
    void Dispose();
    DO2RUR_METHOD(Dispose)
    void Finalize() override;
    plat::do2rur::Array<std::uint8_t>* get_data() { return GetData(); }
    DO2RUR_METHOD(get_data)
    System::String* get_text() { return GetText(); }
    DO2RUR_METHOD(get_text)
    virtual plat::do2rur::Array<std::uint8_t>* GetData() { return nullptr; }
    DO2RUR_METHOD(GetData)
    virtual System::String* GetText();
    DO2RUR_METHOD(GetText)
    // The charset of the response's content type; "utf-8" when it names none.
    System::String* GetTextEncoder();
    DO2RUR_METHOD(GetTextEncoder)
    System::String* GetContentType();
    DO2RUR_METHOD(GetContentType)
    void Release();
    DO2RUR_METHOD(Release)
    static plat::do2rur::Array<std::uint8_t>* InternalGetByteArray(DownloadHandler* handler);
    DO2RUR_METHOD(InternalGetByteArray)
    // Hooks of handlers written in scripts, which the engine finds by name; none exist here.
    virtual bool ReceiveData(plat::do2rur::Array<std::uint8_t>* data, std::int32_t dataLength);
    DO2RUR_METHOD(ReceiveData)
    virtual float GetProgress() { return 0.0f; }
    DO2RUR_METHOD(GetProgress)
    virtual void CompleteContent() {}
    DO2RUR_METHOD(CompleteContent)
    virtual void ReceiveContentLength(std::int32_t contentLength) { (void)contentLength; }
    DO2RUR_METHOD(ReceiveContentLength)

    DO2RUR_FIELD(Internal | NotSerialized, System::IntPtr, m_Ptr)
    DO2RUR_END
};

class DownloadHandlerBuffer : public DownloadHandler
{
    DO2RUR_CLASS(DownloadHandlerBuffer, DownloadHandler)
public:
    void Ctor() { InternalCreateBuffer(); }
    DO2RUR_METHOD(Ctor)
    void InternalCreateBuffer();
    DO2RUR_METHOD(InternalCreateBuffer)
    plat::do2rur::Array<std::uint8_t>* GetData() override { return InternalGetData(); }
    plat::do2rur::Array<std::uint8_t>* InternalGetData() { return InternalGetByteArray(this); }
    DO2RUR_METHOD(InternalGetData)
    DO2RUR_END
};

// Its handlers are made by the engine; scripts read the bundle they decoded.
class DownloadHandlerAssetBundle : public DownloadHandler
{
    DO2RUR_CLASS(DownloadHandlerAssetBundle, DownloadHandler)
public:
    ZizavEngine::AssetBundle* get_assetBundle();
    DO2RUR_METHOD(get_assetBundle)
    DO2RUR_END
};

class UploadHandler : public System::Object
{
    DO2RUR_CLASS(UploadHandler, System::Object)
public:
    void Dispose();
    DO2RUR_METHOD(Dispose)
    void Finalize() override;
    void set_contentType(System::String* value) { SetContentType(value); }
    DO2RUR_METHOD(set_contentType)
    virtual void SetContentType(System::String* value) { (void)value; }
    DO2RUR_METHOD(SetContentType)
    void Release();
    DO2RUR_METHOD(Release)

    DO2RUR_FIELD(Internal | NotSerialized, System::IntPtr, m_Ptr)
    DO2RUR_END
};

class UploadHandlerRaw : public UploadHandler
{
    DO2RUR_CLASS(UploadHandlerRaw, UploadHandler)
public:
    // Null data uploads nothing; an empty array is refused.
    void Ctor(plat::do2rur::Array<std::uint8_t>* data);
    DO2RUR_METHOD(Ctor)
    void SetContentType(System::String* value) override { InternalSetContentType(value); }
    void InternalSetContentType(System::String* value);
    DO2RUR_METHOD(InternalSetContentType)
    DO2RUR_END
};

// What SendWebRequest answers: done once the request is; completion and progress come from the
// core operation.
class ZizavWebRequestAsyncOperation : public AsyncOperation
{
    DO2RUR_CLASS(ZizavWebRequestAsyncOperation, AsyncOperation)
public:
    DO2RUR_FIELD(Public, ZizavWebRequest*, webRequest)
    DO2RUR_END
};

class ZizavWebRequest : public System::Object
{
    DO2RUR_CLASS(ZizavWebRequest, System::Object)
public:
    void Ctor(System::String* url);
    DO2RUR_METHOD_AS(Ctor, void (ZizavWebRequest::*)(System::String*))
    void Ctor(System::String* url, System::String* method);
    DO2RUR_METHOD_AS(Ctor, void (ZizavWebRequest::*)(System::String*, System::String*))
    void Ctor(System::String* url, System::String* method, DownloadHandler* downloadHandler, UploadHandler* uploadHandler);
    DO2RUR_METHOD_AS(Ctor, void (ZizavWebRequest::*)(System::String*, System::String*, DownloadHandler*, UploadHandler*))

    static ZizavWebRequest* Get(System::String* uri);
    DO2RUR_METHOD(Get)
    static ZizavWebRequest* Put(System::String* uri, plat::do2rur::Array<std::uint8_t>* bodyData);
    DO2RUR_METHOD(Put)
    static ZizavWebRequest* Post(System::String* uri, WWWForm* formData);
    DO2RUR_METHOD(Post)
    static System::String* EscapeURL(System::String* s, System::String* encoding);
    DO2RUR_METHOD(EscapeURL)

    System::String* get_url();
    DO2RUR_METHOD(get_url)
    void set_url(System::String* value);
    DO2RUR_METHOD(set_url)
    void set_method(System::String* value);
    DO2RUR_METHOD(set_method)
    System::String* get_error();
    DO2RUR_METHOD(get_error)
    std::int64_t get_responseCode();
    DO2RUR_METHOD(get_responseCode)
    float get_uploadProgress();
    DO2RUR_METHOD(get_uploadProgress)
    float get_downloadProgress();
    DO2RUR_METHOD(get_downloadProgress)
    bool get_isModifiable();
    DO2RUR_METHOD(get_isModifiable)
    bool get_isDone();
    DO2RUR_METHOD(get_isDone)
    bool get_isNetworkError();
    DO2RUR_METHOD(get_isNetworkError)
    bool get_isHttpError();
    DO2RUR_METHOD(get_isHttpError)
    bool IsExecuting();
    DO2RUR_METHOD(IsExecuting)
    void set_chunkedTransfer(bool value);
    DO2RUR_METHOD(set_chunkedTransfer)
    // The most body bytes the answer may have (0, the default, for no limit), set before
    // sending: a longer answer fails the request ("Response larger than the maximum length").
    void set_maximumResponseLength(std::uint64_t bytes);
    void SetRequestHeader(System::String* name, System::String* value);
    DO2RUR_METHOD(SetRequestHeader)
    UploadHandler* get_uploadHandler() { return m_UploadHandler; }
    DO2RUR_METHOD(get_uploadHandler)
    void set_uploadHandler(UploadHandler* value);
    DO2RUR_METHOD(set_uploadHandler)
    DownloadHandler* get_downloadHandler() { return m_DownloadHandler; }
    DO2RUR_METHOD(get_downloadHandler)
    void set_downloadHandler(DownloadHandler* value);
    DO2RUR_METHOD(set_downloadHandler)
    bool get_disposeDownloadHandlerOnDispose() { return disposeDownloadHandlerOnDispose; }
    DO2RUR_METHOD(get_disposeDownloadHandlerOnDispose)
    void set_disposeDownloadHandlerOnDispose(bool value) { disposeDownloadHandlerOnDispose = value; }
    DO2RUR_METHOD(set_disposeDownloadHandlerOnDispose)
    bool get_disposeUploadHandlerOnDispose() { return disposeUploadHandlerOnDispose; }
    DO2RUR_METHOD(get_disposeUploadHandlerOnDispose)
    void set_disposeUploadHandlerOnDispose(bool value) { disposeUploadHandlerOnDispose = value; }
    DO2RUR_METHOD(set_disposeUploadHandlerOnDispose)
    ZizavWebRequestAsyncOperation* SendWebRequest();
    DO2RUR_METHOD(SendWebRequest)
    void Abort();
    DO2RUR_METHOD(Abort)
    void Dispose();
    DO2RUR_METHOD(Dispose)
    void Finalize() override;
    void DisposeHandlers();
    DO2RUR_METHOD(DisposeHandlers)
    void InternalDestroy();
    DO2RUR_METHOD(InternalDestroy)
    void InternalSetDefaults();
    DO2RUR_METHOD(InternalSetDefaults)
    void InternalSetUrl(System::String* url);
    DO2RUR_METHOD(InternalSetUrl)
    void InternalSetMethod(std::int32_t method);
    DO2RUR_METHOD(InternalSetMethod)
    void InternalSetCustomMethod(System::String* method);
    DO2RUR_METHOD(InternalSetCustomMethod)
    static System::String* GetWebErrorString(std::int32_t code);
    DO2RUR_METHOD(GetWebErrorString)

    DO2RUR_FIELD(Internal | NotSerialized, System::IntPtr, m_Ptr)
    DO2RUR_FIELD(Internal, DownloadHandler*, m_DownloadHandler)
    DO2RUR_FIELD(Internal, UploadHandler*, m_UploadHandler)
    DO2RUR_FIELD(Private, bool, disposeDownloadHandlerOnDispose)
    DO2RUR_FIELD(Private, bool, disposeUploadHandlerOnDispose)
    DO2RUR_END
};
}

namespace ZizavEngineInternal
{
// Turns the URLs scripts give into what the transport receives, and resolves redirects.
class WebRequestUtils : public System::Object
{
    DO2RUR_CLASS(WebRequestUtils, System::Object)
public:
    static System::String* MakeInitialUrl(System::String* targetUrl, System::String* localUrl);
    DO2RUR_METHOD(MakeInitialUrl)
    static System::String* URLDecode(System::String* s);
    DO2RUR_METHOD(URLDecode)
    static System::String* RedirectTo(System::String* baseUri, System::String* redirectUri);
    DO2RUR_METHOD(RedirectTo)
    DO2RUR_END
};
}

// Registers the module's script classes (and the core module they build on).
void RegisterZizavEngineWebRequestModule();
