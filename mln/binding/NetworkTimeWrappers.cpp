#include "mln/binding/NetworkTimeWrappers.h"

#include "mln/binding/BindingRuntime.h"

using mln::NetworkTime;

namespace network_time_wrappers
{
const char* const kNullSession = "Attempt to dereference null std::shared_ptr< mln::IdentitySessionBase >";

NetworkTime* service(void* networkTime)
{
    return static_cast<NetworkTime*>(networkTime);
}
}

SwigDirector_NetworkTime::SwigDirector_NetworkTime(std::shared_ptr<mln::IdentitySessionBase> session)
    : mln::NetworkTime(std::move(session))
{
}

void SwigDirector_NetworkTime::swig_connect_director(MlnSyncSuccessEntry success, MlnSyncErrorEntry error)
{
    m_Success = success;
    m_Error = error;
}

void SwigDirector_NetworkTime::onSyncSuccessCallback(std::function<void(unsigned long long)>* callback, unsigned long long serverTime)
{
    if (m_Success)
        m_Success(callback, serverTime);
}

void SwigDirector_NetworkTime::onSyncErrorCallback(std::function<void(int, const std::string&)>* callback, int code,
    const std::string& message)
{
    if (m_Error)
        m_Error(callback, code, message.c_str());
}

extern "C"
{
    void* _Mln_new_NetworkTime(void* session)
    {
        // An empty shared reference would be dereferenced by the service's first request.
        auto* holder = static_cast<std::shared_ptr<mln::IdentitySessionBase>*>(session);
        if (holder == nullptr || *holder == nullptr)
        {
            mln::binding::ReportArgumentNull(network_time_wrappers::kNullSession);
            return nullptr;
        }
        return static_cast<NetworkTime*>(new SwigDirector_NetworkTime(*holder));
    }

    void _Mln_delete_NetworkTime(void* networkTime)
    {
        delete network_time_wrappers::service(networkTime);
    }

    void _Mln_NetworkTime_Sync(void* networkTime, void* onSuccess, void* onError)
    {
        NetworkTime* self = network_time_wrappers::service(networkTime);
        auto* success = static_cast<std::function<void(unsigned long long)>*>(onSuccess);
        auto* error = static_cast<std::function<void(int, const std::string&)>*>(onError);
        self->sync([self, success](unsigned long long serverTime) { self->onSyncSuccessCallback(success, serverTime); },
            [self, error](int code, const std::string& message) { self->onSyncErrorCallback(error, code, message); });
    }

    unsigned long long _Mln_NetworkTime_GetTime(void* networkTime)
    {
        return network_time_wrappers::service(networkTime)->getTime();
    }

    unsigned int _Mln_NetworkTime_IsSync(void* networkTime)
    {
        return network_time_wrappers::service(networkTime)->isSync() ? 1 : 0;
    }

    void _Mln_NetworkTime_director_connect(void* networkTime, MlnSyncSuccessEntry success, MlnSyncErrorEntry error)
    {
        static_cast<SwigDirector_NetworkTime*>(network_time_wrappers::service(networkTime))->swig_connect_director(success, error);
    }
}
