#include "Scripts/Game/Backend/Client/BackendConnections.h"

#include <cstring>
#include <string>
#include <vector>

#include <zlib.h>

#include "Platform/ScriptRuntime/Iterator.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Scripts/Engine/AsyncOperation.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Engine/modules/ZizavWebRequestModule.h"
#include "Scripts/Engine/modules/ZizavWebRequestWWWModule.h"
#include "Scripts/Game/Backend/Api/BackendMessageClasses.h"
#include "Scripts/Game/Backend/Client/BackendClientSettings.h"
#include "Scripts/Game/Backend/Client/BackendDeviceReport.h"
#include "Scripts/Game/Backend/Client/BackendFailureLog.h"
#include "Scripts/Game/Backend/Client/BackendUtil.h"
#include "Scripts/Game/Backend/Client/BackendHttpTransport.h"
#include "Scripts/Game/Backend/Json/JsonSerializerFacade.h"

namespace Cobblecart
{
using plat::do2rur::Array;

namespace
{
Array<std::uint8_t>* ToBytes(const std::vector<std::uint8_t>& bytes)
{
    auto* array = plat::do2rur::NewArray<std::uint8_t>(static_cast<std::int32_t>(bytes.size()));
    if (!bytes.empty())
        std::memcpy(array->Data(), bytes.data(), bytes.size());
    return array;
}

System::String* DecodeText(const std::uint8_t* data, std::size_t size) { return BackendUtil::DecodeText(data, size); }

[[noreturn]] void RaiseInflate(const char* what) { plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "InvalidOperationException", what)); }

System::String* ErrorText(const plat::do2rur::ManagedException& error)
{
    System::String* text = error.Get()->ToString();
    return text != nullptr ? text : ScriptString("");
}

bool HasText(System::String* text) { return text != nullptr && text->length > 0; }

std::string Utf8Of(System::String* text) { return text != nullptr ? text->ToUtf8() : std::string(); }
}

Array<std::uint8_t>* BackendResponseHandling::Gzip(Array<std::uint8_t>* body)
{
    z_stream stream {};
    if (deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        RaiseInflate("The request body could not be compressed");
    const std::size_t size = body != nullptr ? static_cast<std::size_t>(body->Length()) : 0;
    std::vector<std::uint8_t> out(deflateBound(&stream, static_cast<uLong>(size)) + 32);
    stream.next_in = size > 0 ? body->Data() : nullptr;
    stream.avail_in = static_cast<uInt>(size);
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        RaiseInflate("The request body could not be compressed");
    return ToBytes(out);
}

System::String* BackendResponseHandling::ReadBody(Array<std::uint8_t>* bytes)
{
    if (bytes == nullptr)
        return ScriptString(kEmptyResponse);
    const std::size_t size = static_cast<std::size_t>(bytes->Length());
    const std::uint8_t* data = bytes->Data();
    if (size < 2 || data[0] != 0x1F || data[1] != 0x8B)
        return DecodeText(data, size);
    z_stream stream {};
    if (inflateInit2(&stream, 15 + 16) != Z_OK)
        RaiseInflate("The answer could not be inflated");
    std::vector<std::uint8_t> out;
    std::uint8_t block[4096];
    stream.next_in = const_cast<std::uint8_t*>(data);
    stream.avail_in = static_cast<uInt>(size);
    int result = Z_OK;
    do
    {
        stream.next_out = block;
        stream.avail_out = sizeof block;
        result = inflate(&stream, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END)
            break;
        const std::size_t produced = sizeof block - stream.avail_out;
        if (out.size() + produced > kMaxInflatedBytes)
        {
            inflateEnd(&stream);
            RaiseInflate(kInflatedTooLarge);
        }
        out.insert(out.end(), block, block + produced);
    } while (result != Z_STREAM_END);
    inflateEnd(&stream);
    if (result != Z_STREAM_END)
        RaiseInflate("The answer is no complete gzip stream");
    return DecodeText(out.data(), out.size());
}

void BackendResponseHandling::PrepareCall(BackendCallRecord* record)
{
    record->headers->set_Item(ScriptString(kContentTypeHeader), ScriptString(kContentType));
    if (!BackendClientSettings::get_CompressRequests())
        return;
    record->headers->set_Item(ScriptString(kBodyEncodingHeader), ScriptString(kGzip));
    record->headers->set_Item(ScriptString(kAcceptEncodingHeader), ScriptString(kGzip));
    record->body = Gzip(record->body);
}

bool BackendResponseHandling::OnResponse(BackendCallRecord* record, System::String* text)
{
    auto* envelope = JsonSerializerFacade::DeserializeObject<BackendResponseEnvelope>(text);
    if (envelope == nullptr)
        plat::do2rur::Throw(plat::do2rur::New<JsonSerializationException>(ScriptString("The answer holds no envelope")));
    if (envelope->code != 200)
    {
        BackendFailureLog::Note(Utf8Of(record->path), Utf8Of(text), envelope->code);
        BackendHttpTransport::EndCall(record);
        if (record->errorCallback == nullptr)
            return false;
        record->error = BackendHttpTransport::CreateError(record->path, text, record->callerData);
        BackendHttpTransport::RaiseRequestFailed(record->request, record->error);
        return true;
    }
    record->responseText = JsonSerializerFacade::SerializeObject(envelope->data);
    record->deserializeResult->Invoke();
    if (record->result != nullptr)
    {
        record->result->request = record->request;
        record->result->callerData = record->callerData;
    }
    BackendHttpTransport::get_Instance()->ApplySessionResult(record->result);
    BackendDeviceReport::OnSessionResult(record->result);
    BackendHttpTransport::RaiseRequestEvent(record->path, record->request, record->result, 1);
    // The call has succeeded: an error of the caller's own success callback neither fails it nor
    // reaches its error callback.
    try
    {
        record->deliverResult->Invoke();
    }
    catch (const plat::do2rur::ManagedException&)
    {
    }
    return false;
}

void BackendResponseHandling::OnFailure(BackendCallRecord* record, System::String* text)
{
    BackendFailureLog::Note(Utf8Of(record->path), Utf8Of(text), 0);
    record->responseText = text;
    BackendHttpTransport::EndCall(record);
    if (record->errorCallback == nullptr)
        return;
    record->error = BackendHttpTransport::CreateError(record->path, text, record->callerData);
    BackendHttpTransport::RaiseRequestFailed(record->request, record->error);
    record->errorCallback->Invoke(record->error);
}

void BackendResponseHandling::Complete(BackendCallRecord* record, System::String* errorText, Array<std::uint8_t>* bytes)
{
    if (HasText(errorText))
        return OnFailure(record, errorText);
    System::String* failure = nullptr;
    bool refused = false;
    try
    {
        refused = OnResponse(record, ReadBody(bytes));
    }
    catch (const plat::do2rur::ManagedException& error)
    {
        failure = ErrorText(error);
    }
    // The refused call has failed once: what its error callback raises is no second failure of
    // it, and leaves as an error of the failure handler's callback does.
    if (refused)
        record->errorCallback->Invoke(record->error);
    if (failure == nullptr)
        return;
    std::u16string text;
    for (const char* c = kFailurePrefix; *c != 0; ++c)
        text.push_back(static_cast<char16_t>(*c));
    text.append(failure->Chars(), static_cast<std::size_t>(failure->length));
    OnFailure(record, System::String::NewUtf16(text.data(), static_cast<std::int32_t>(text.size())));
}

// The engine's upload request, polled each frame until the server has answered: a body that went
// out is not yet taken, and a refusal after it is the upload's error.
plat::do2rur::Iterator BackendResponseHandling::UploadCoroutine(System::String* url, Array<std::uint8_t>* body, BackendContinuation* onDone, BackendTextCallback* onError)
{
    auto* request = ZizavEngine::Networking::ZizavWebRequest::Put(url, body);
    request->set_maximumResponseLength(kMaxAnswerBytes);
    request->SendWebRequest();
    do
        co_yield nullptr;
    while (!request->get_isDone());
    System::String* error = request->get_error();
    if (HasText(error))
    {
        if (onError != nullptr)
            onError->Invoke(error);
    }
    else if (onDone != nullptr)
        onDone->Invoke();
}

// ---------------------------------------------------------------------------------------------
// The WWW connection

void BackendWwwConnection::SendCall(BackendCallRecord* record)
{
    BackendResponseHandling::PrepareCall(record);
    auto* www = plat::do2rur::New<ZizavEngine::WWW>(record->url, record->body, static_cast<System::Collections::IDictionary*>(record->headers),
        BackendResponseHandling::kMaxAnswerBytes);
    BackendHttpTransport::get_Instance()->StartCoroutine(RunCall(www, record));
}

plat::do2rur::Iterator BackendWwwConnection::RunCall(ZizavEngine::WWW* www, BackendCallRecord* record)
{
    co_yield www;
    System::String* error = www->get_error();
    BackendResponseHandling::Complete(record, error, HasText(error) ? nullptr : www->get_bytes());
    www->Dispose();
}

void BackendWwwConnection::Download(System::String* url, BackendBytesCallback* onSuccess, BackendTextCallback* onError)
{
    BackendHttpTransport::get_Instance()->StartCoroutine(RunPlainRequest(url, nullptr, onSuccess, nullptr, onError));
}

void BackendWwwConnection::Upload(System::String* url, Array<std::uint8_t>* body, BackendContinuation* onDone, BackendTextCallback* onError)
{
    BackendHttpTransport::get_Instance()->StartCoroutine(RunPlainRequest(url, body, nullptr, onDone, onError));
}

plat::do2rur::Iterator BackendWwwConnection::RunPlainRequest(System::String* url, Array<std::uint8_t>* body, BackendBytesCallback* onSuccess, BackendContinuation* onDone,
    BackendTextCallback* onError)
{
    if (body == nullptr)
    {
        auto* www = plat::do2rur::New<ZizavEngine::WWW>(url, BackendResponseHandling::kMaxAnswerBytes);
        co_yield www;
        System::String* error = www->get_error();
        if (HasText(error))
        {
            if (onError != nullptr)
                onError->Invoke(error);
        }
        else if (onSuccess != nullptr)
            onSuccess->Invoke(www->get_bytes());
        co_return;
    }
    co_yield BackendResponseHandling::UploadCoroutine(url, body, onDone, onError);
}

// ---------------------------------------------------------------------------------------------
// The web request connection

void BackendWebRequestConnection::SendCall(BackendCallRecord* record)
{
    BackendResponseHandling::PrepareCall(record);
    BackendHttpTransport::get_Instance()->StartCoroutine(CallCoroutine(record));
}

plat::do2rur::Iterator BackendWebRequestConnection::CallCoroutine(BackendCallRecord* record)
{
    using namespace ZizavEngine::Networking;
    auto* request = plat::do2rur::New<ZizavWebRequest>(record->url);
    request->set_uploadHandler(plat::do2rur::New<UploadHandlerRaw>(record->body));
    request->set_downloadHandler(plat::do2rur::New<DownloadHandlerBuffer>());
    request->set_method(ScriptString(BackendResponseHandling::kMethod));
    request->set_maximumResponseLength(BackendResponseHandling::kMaxAnswerBytes);
    for (std::int32_t i = 0; i < record->headers->get_Count(); ++i)
        request->SetRequestHeader(plat::do2rur::Cast<System::String>(record->headers->KeyAt(i)), plat::do2rur::Cast<System::String>(record->headers->ValueAt(i)));
    request->SendWebRequest();
    // Polled once a frame from the next one on: the send operation may complete on the transport's
    // thread at once, and the rest of the call is a later step than the send, on the main thread.
    do
        co_yield nullptr;
    while (!request->get_isDone());
    System::String* error = request->get_error();
    DownloadHandler* download = request->get_downloadHandler();
    // The request's error text names no status: the status of a failed answer is told here.
    if (HasText(error) && request->get_isHttpError())
        BackendFailureLog::Note(Utf8Of(record->path), Utf8Of(error), static_cast<std::int32_t>(request->get_responseCode()));
    BackendResponseHandling::Complete(record, error, HasText(error) || download == nullptr ? nullptr : download->get_data());
    request->Dispose();
}

void BackendWebRequestConnection::Download(System::String* url, BackendBytesCallback* onSuccess, BackendTextCallback* onError)
{
    BackendHttpTransport::get_Instance()->StartCoroutine(TransferCoroutine(url, nullptr, onSuccess, nullptr, onError));
}

void BackendWebRequestConnection::Upload(System::String* url, Array<std::uint8_t>* body, BackendContinuation* onDone, BackendTextCallback* onError)
{
    BackendHttpTransport::get_Instance()->StartCoroutine(TransferCoroutine(url, body, nullptr, onDone, onError));
}

plat::do2rur::Iterator BackendWebRequestConnection::TransferCoroutine(System::String* url, Array<std::uint8_t>* body, BackendBytesCallback* onSuccess, BackendContinuation* onDone,
    BackendTextCallback* onError)
{
    using namespace ZizavEngine::Networking;
    if (body != nullptr)
    {
        co_yield BackendResponseHandling::UploadCoroutine(url, body, onDone, onError);
        co_return;
    }
    auto* request = plat::do2rur::New<ZizavWebRequest>(url);
    request->set_downloadHandler(plat::do2rur::New<DownloadHandlerBuffer>());
    request->set_method(ScriptString(BackendResponseHandling::kMethod));
    request->set_maximumResponseLength(BackendResponseHandling::kMaxAnswerBytes);
    request->SendWebRequest();
    do
        co_yield nullptr;
    while (!request->get_isDone());
    System::String* error = request->get_error();
    if (HasText(error))
    {
        if (onError != nullptr)
            onError->Invoke(error);
    }
    else if (onSuccess != nullptr)
        onSuccess->Invoke(request->get_downloadHandler()->get_data());
    request->Dispose();
}
}
