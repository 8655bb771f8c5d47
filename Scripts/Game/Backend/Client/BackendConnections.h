#pragma once

#include <cstddef>
#include <cstdint>

#include "Scripts/Game/Backend/Client/BackendCallRecord.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

namespace ZizavEngine
{
class WWW;
}

// The three connections a backend call can travel over: the engine's WWW object and the
// engine's web request (both in coroutines on the transport behaviour, main thread only), and a
// worker thread over a blocking HTTP client (results handed back to the main thread each
// frame). Shared by the first two: gzip of request bodies, reading (and inflating) answers, and
// the response handling that ends in the typed result or the error record.
namespace Cobblecart
{
class BackendResponseHandling : public System::Object
{
    DO2RUR_CLASS(BackendResponseHandling, System::Object)
public:
    static constexpr const char* kContentTypeHeader = "Content-Type";
    static constexpr const char* kContentType = "application/json";
    static constexpr const char* kBodyEncodingHeader = "Content-Encoding";
    static constexpr const char* kAcceptEncodingHeader = "Accept-Encoding";
    static constexpr const char* kGzip = "gzip";
    static constexpr const char* kMethod = "POST";
    static constexpr const char* kFailurePrefix = "The backend answer could not be handled: ";
    static constexpr const char* kEmptyResponse = "";
    // The most an answer may inflate to, as the backend's own inflate allows: a small gzip
    // answer must not grow the player by hundreds of megabytes.
    static constexpr std::size_t kMaxInflatedBytes = 16u << 20;
    static constexpr const char* kInflatedTooLarge = "The answer inflates past 16 MiB";
    // The most body bytes the engine's WWW and web request take of one answer, as the worker
    // connection does: a hostile length, announced or streamed, fails the call at this size.
    static constexpr std::uint64_t kMaxAnswerBytes = 16u << 20;

    // Sets the content type and, when the settings ask, compresses the body with its headers.
    static void PrepareCall(BackendCallRecord* record);
    static plat::do2rur::Array<std::uint8_t>* Gzip(plat::do2rur::Array<std::uint8_t>* body);
    // The body as text, inflated when it starts with the gzip signature; raises when it cannot
    // be inflated or inflates past kMaxInflatedBytes.
    static System::String* ReadBody(plat::do2rur::Array<std::uint8_t>* bytes);
    // Envelope, result, session follow-up, device report, kind-1 event, success callback. An
    // error raised here is the caller's to turn into a failure. An envelope that refuses the call
    // gets its error record and failure event here; true when its error callback is then due.
    static bool OnResponse(BackendCallRecord* record, System::String* text);
    // The error record, the failure event and the error callback (when there is one).
    static void OnFailure(BackendCallRecord* record, System::String* text);
    // Reads the body and hands it on; any error of reading or of the success steps becomes a
    // failure with the fixed prefix and the error's text.
    static void Complete(BackendCallRecord* record, System::String* errorText, plat::do2rur::Array<std::uint8_t>* bytes);
    static plat::do2rur::Iterator UploadCoroutine(System::String* url, plat::do2rur::Array<std::uint8_t>* body, BackendContinuation* onDone, BackendTextCallback* onError);
    DO2RUR_END
};

class BackendWwwConnection : public System::Object, public IBackendConnection
{
    DO2RUR_CLASS(BackendWwwConnection, System::Object)
public:
    void Ctor() { System::Object::Ctor(); }
    bool get_IsReady() override { return isReady; }
    void set_IsReady(bool value) override { isReady = value; }
    System::String* get_SessionToken() override { return sessionToken; }
    void set_SessionToken(System::String* value) override { __atomic_store_n(&sessionToken, value, __ATOMIC_RELEASE); }
    System::String* get_UserId() override { return userId; }
    void set_UserId(System::String* value) override { __atomic_store_n(&userId, value, __ATOMIC_RELEASE); }
    void Initialize() override {}
    void Update() override {}
    void Shutdown() override {}
    void Download(System::String* url, BackendBytesCallback* onSuccess, BackendTextCallback* onError) override;
    void Upload(System::String* url, plat::do2rur::Array<std::uint8_t>* body, BackendContinuation* onDone, BackendTextCallback* onError) override;
    void SendCall(BackendCallRecord* record) override;
    std::int32_t PendingCount() override { return pendingCount; }

    DO2RUR_FIELD(Private, std::int32_t, pendingCount)
    DO2RUR_FIELD(Private, bool, isReady)
    DO2RUR_FIELD(Private, System::String*, sessionToken)
    DO2RUR_FIELD(Private, System::String*, userId)
    DO2RUR_END

    static plat::do2rur::Iterator RunCall(ZizavEngine::WWW* www, BackendCallRecord* record);
    static plat::do2rur::Iterator RunPlainRequest(System::String* url, plat::do2rur::Array<std::uint8_t>* body, BackendBytesCallback* onSuccess, BackendContinuation* onDone,
        BackendTextCallback* onError);
};

class BackendWebRequestConnection : public System::Object, public IBackendConnection
{
    DO2RUR_CLASS(BackendWebRequestConnection, System::Object)
public:
    void Ctor() { System::Object::Ctor(); }
    bool get_IsReady() override { return isReady; }
    void set_IsReady(bool value) override { isReady = value; }
    System::String* get_SessionToken() override { return sessionToken; }
    void set_SessionToken(System::String* value) override { __atomic_store_n(&sessionToken, value, __ATOMIC_RELEASE); }
    System::String* get_UserId() override { return userId; }
    void set_UserId(System::String* value) override { __atomic_store_n(&userId, value, __ATOMIC_RELEASE); }
    void Initialize() override {}
    void Update() override {}
    void Shutdown() override {}
    void Download(System::String* url, BackendBytesCallback* onSuccess, BackendTextCallback* onError) override;
    void Upload(System::String* url, plat::do2rur::Array<std::uint8_t>* body, BackendContinuation* onDone, BackendTextCallback* onError) override;
    void SendCall(BackendCallRecord* record) override;
    std::int32_t PendingCount() override { return 0; }

    DO2RUR_FIELD(Private, bool, isReady)
    DO2RUR_FIELD(Private, System::String*, sessionToken)
    DO2RUR_FIELD(Private, System::String*, userId)
    DO2RUR_END

    static plat::do2rur::Iterator CallCoroutine(BackendCallRecord* record);
    static plat::do2rur::Iterator TransferCoroutine(System::String* url, plat::do2rur::Array<std::uint8_t>* body, BackendBytesCallback* onSuccess, BackendContinuation* onDone,
        BackendTextCallback* onError);
};
}
