#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

// The least of the game backend's client the game's requests go through: the session's default
// headers and credentials, the HTTP transport's ready query and send call, the generic dispatch
// behind the typed API methods, which merges the headers and, while the transport is not ready,
// keeps only the newest call of each queue key, and the typed events by which answers reach the
// call records and the client counts its outstanding requests.
namespace Cobblecart
{
using BackendHeaders = std::map<std::string, std::string>;

// What receives the client's typed events: the call records, the client itself and any other
// object of the game; it hears an event type by implementing that type's handler interface.
class BackendReceiver
{
public:
    virtual ~BackendReceiver() = default;
};

// The handler interface of the event type T.
template<class T>
class BackendHandler
{
public:
    virtual ~BackendHandler() = default;
    virtual void Handle(const T& event) = 0;
};

// The client's own events: a call went to the transport, or its answer or failure came back.
struct BackendCallSent
{
    std::string path;
};
struct BackendCallEnded
{
    std::string path;
};

// Raises InvalidCastException naming the receiver's type and the handler interface.
[[noreturn]] void RaiseBackendCast(const std::type_info& receiver, const std::type_info& handler);

// Calls the handler interface of T on the receiver, or on the client's static instance when
// there is none, with the event made of the arguments; a receiver without that interface is an
// invalid cast.
template<class T, class... Args>
void DispatchTyped(BackendReceiver* receiver, Args&&... args);

struct BackendFailure
{
    std::int32_t status;
    std::int32_t code;
    std::string message;
};

// One call: what the transport sends and hands the answer back to. The first answer or failure
// ends it for the client's count of outstanding requests.
class BackendCall : public BackendReceiver
{
public:
    virtual std::string Body() const = 0;
    virtual void Succeed(const std::string& answer) = 0;
    virtual void Fail(const BackendFailure& failure) = 0;

    std::int32_t mode = 0;
    BackendHeaders headers;
    std::string queueKey;
    // Where the call goes on the backend; empty for requests that name none.
    std::string path;
    // Counted among the outstanding requests: from its send to its first answer.
    bool outstanding = false;

protected:
    void End()
    {
        if (!std::exchange(outstanding, false))
            return;
        DispatchTyped<BackendCallEnded>(nullptr, path);
    }
};

class BackendSession
{
public:
    BackendHeaders defaultHeaders;
    // The credential the session gives for a kind (2 and 4 are asked for); empty when none.
    std::map<std::int32_t, std::string> credentials;
    std::string GetCredential(std::int32_t kind) const
    {
        const auto found = credentials.find(kind);
        return found != credentials.end() ? found->second : std::string();
    }
};

class BackendCallTransport
{
public:
    virtual ~BackendCallTransport() = default;
    virtual bool IsReady() const { return ready; }
    virtual void Send(std::shared_ptr<BackendCall> call) { sent.push_back(std::move(call)); }
    bool ready = true;
    // What went out, in order (the least transport keeps it).
    std::vector<std::shared_ptr<BackendCall>> sent;
};

class BackendCallDispatcher
{
public:
    // The client's own headers on every call, and the credential headers of modes 4 and 2.
    static constexpr const char* kClientHeader = "X-Cobble-Client";
    static constexpr const char* kClientValue = "cobblecart";
    static constexpr const char* kProtocolHeader = "X-Cobble-Protocol";
    static constexpr const char* kProtocolValue = "2";
    static constexpr const char* kSessionHeader = "X-Cobble-Session";
    static constexpr const char* kDeviceHeader = "X-Cobble-Device";

    BackendCallDispatcher(BackendSession& session, BackendCallTransport& transport)
        : m_Session(session)
        , m_Transport(transport)
    {
    }

    // The list of calls waiting for the transport; none until queueing is switched on.
    void EnablePending() { m_HasPending = true; }
    const std::vector<std::shared_ptr<BackendCall>>& Pending() const { return m_Pending; }

    // TRequest: `Text()`; TResult: `static TResult Parse(const std::string&)`.
    template<class TRequest, class TResult>
    void Send(const TRequest& request, std::int32_t mode, std::function<void(const TResult&)> onSuccess, std::function<void(const BackendFailure&)> onFailure,
        const BackendHeaders* headers, const std::string& queueKey, bool queueWhenNotReady);

private:
    // The call record: its result handlers wrap the caller's two callbacks.
    template<class TRequest, class TResult>
    class TypedCall
        : public BackendCall,
          public BackendHandler<TResult>,
          public BackendHandler<BackendFailure>
    {
    public:
        TRequest request;
        std::function<void(const TResult&)> onSuccess;
        std::function<void(const BackendFailure&)> onFailure;
        std::string Body() const override { return request.Text(); }
        void Succeed(const std::string& answer) override
        {
            End();
            DispatchTyped<TResult>(this, TResult::Parse(answer));
        }
        void Fail(const BackendFailure& failure) override
        {
            End();
            DispatchTyped<BackendFailure>(this, failure);
        }
        void Handle(const TResult& result) override
        {
            if (onSuccess)
                onSuccess(result);
        }
        void Handle(const BackendFailure& failure) override
        {
            if (onFailure)
                onFailure(failure);
        }
    };
    void Dispatch(std::shared_ptr<BackendCall> call, bool queueWhenNotReady);

    BackendSession& m_Session;
    BackendCallTransport& m_Transport;
    bool m_HasPending = false;
    std::vector<std::shared_ptr<BackendCall>> m_Pending;
};

template<class TRequest, class TResult>
void BackendCallDispatcher::Send(const TRequest& request, std::int32_t mode, std::function<void(const TResult&)> onSuccess, std::function<void(const BackendFailure&)> onFailure,
    const BackendHeaders* headers, const std::string& queueKey, bool queueWhenNotReady)
{
    auto call = std::make_shared<TypedCall<TRequest, TResult>>();
    call->request = request;
    call->mode = mode;
    call->headers = headers != nullptr ? *headers : BackendHeaders {};
    call->queueKey = queueKey;
    if constexpr (requires { TRequest::kPath; })
        call->path = TRequest::kPath;
    call->onSuccess = std::move(onSuccess);
    call->onFailure = std::move(onFailure);
    Dispatch(std::move(call), queueWhenNotReady);
}

// A request of one integer parameter through the typed API: TRequest has `parameter` and its
// `Result`.
template<class TRequest>
void SendTyped(BackendCallDispatcher& api, std::int32_t value, std::function<void(const typename TRequest::Result&)> onSuccess, std::function<void(const BackendFailure&)> onFailure,
    std::int32_t mode = 0)
{
    TRequest request;
    request.parameter = value;
    api.Send<TRequest, typename TRequest::Result>(request, mode, std::move(onSuccess), std::move(onFailure), nullptr, std::string(), false);
}

// The client's static count of the requests the transport has not answered yet.
class BackendRequestCounter
{
public:
    static std::int32_t get_Count() { return s_Count; }
    static void Add(std::int32_t amount) { s_Count += amount; }
    static void Reset() { s_Count = 0; }

private:
    static inline std::int32_t s_Count = 0;
};

// The client's signed-in player, as far as the game asks of it: the game backend's identifiers
// and tokens for this player (the cloud session's player id, the cloud customer id, the
// backend's link id, the backend player id, the linked network's token and user id); whether a
// backend player is known. The services holder hands it out once the backend is linked. The
// static instance receives the typed events sent to no one: it counts the outstanding requests.
class BackendClient
    : public BackendReceiver,
      public BackendHandler<BackendCallSent>,
      public BackendHandler<BackendCallEnded>
{
public:
    static BackendClient& get_Instance()
    {
        static BackendClient instance;
        return instance;
    }
    bool get_IsPlayerKnown() const { return !m_PlayerId.empty(); }
    const std::string& get_SessionPlayerId() const { return m_SessionPlayerId; }
    void set_SessionPlayerId(std::string value) { m_SessionPlayerId = std::move(value); }
    const std::string& get_CustomerId() const { return m_CustomerId; }
    void set_CustomerId(std::string value) { m_CustomerId = std::move(value); }
    const std::string& get_LinkId() const { return m_LinkId; }
    void set_LinkId(std::string value) { m_LinkId = std::move(value); }
    const std::string& get_PlayerId() const { return m_PlayerId; }
    void SetPlayer(std::string playerId) { m_PlayerId = std::move(playerId); }
    const std::string& get_NetworkToken() const { return m_NetworkToken; }
    void set_NetworkToken(std::string value) { m_NetworkToken = std::move(value); }
    const std::string& get_NetworkUserId() const { return m_NetworkUserId; }
    void set_NetworkUserId(std::string value) { m_NetworkUserId = std::move(value); }
    void ClearPlayer() { *this = BackendClient(); }

    void Handle(const BackendCallSent&) override { BackendRequestCounter::Add(1); }
    // An answer after the count was forced to 0 leaves it there.
    void Handle(const BackendCallEnded&) override
    {
        if (BackendRequestCounter::get_Count() > 0)
            BackendRequestCounter::Add(-1);
    }

private:
    std::string m_SessionPlayerId;
    std::string m_CustomerId;
    std::string m_LinkId;
    std::string m_PlayerId;
    std::string m_NetworkToken;
    std::string m_NetworkUserId;
};

template<class T, class... Args>
void DispatchTyped(BackendReceiver* receiver, Args&&... args)
{
    BackendReceiver* target = receiver != nullptr ? receiver : &BackendClient::get_Instance();
    auto* handler = dynamic_cast<BackendHandler<T>*>(target);
    if (handler == nullptr)
        RaiseBackendCast(typeid(*target), typeid(BackendHandler<T>));
    handler->Handle(T {std::forward<Args>(args)...});
}

// One 32-bit value kept per type.
template<class T>
class TypedStatic
{
public:
    static void SetValue(std::int32_t value) { s_Value = value; }
    static std::int32_t GetValue() { return s_Value; }

private:
    static inline std::int32_t s_Value = 0;
};
}
