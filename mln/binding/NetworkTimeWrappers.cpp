#include "mln/binding/NetworkTimeWrappers.h"

#include "mln/binding/CallbackAdapter.h"

using mln::NetworkTime;
using mln::binding::BindingArgumentExceptionKind;
using mln::binding::reportArgumentException;

namespace network_time_wrappers
{
const char* const kNullString = "null string";
const char* const kNullSession = "Attempt to dereference null std::shared_ptr< mln::IdentitySessionBase >";

using SyncSlot = std::function<void(unsigned long long)>;
using ErrorSlot = std::function<void(int, const std::string&)>;

bool given(const void* argument, const char* message)
{
    if (argument != nullptr)
        return true;
    reportArgumentException(BindingArgumentExceptionKind::ArgumentNull, message, nullptr);
    return false;
}

NetworkTime* clock(void* address)
{
    return static_cast<NetworkTime*>(address);
}
}

SwigDirector_NetworkTime::SwigDirector_NetworkTime(std::shared_ptr<mln::IdentitySessionBase> session)
    : NetworkTime(std::move(session))
{
}

void SwigDirector_NetworkTime::swig_connect_director(MlnNetworkTimeSyncEntry syncSuccess,
    MlnNetworkTimeErrorEntry syncError)
{
    m_SyncSuccess = syncSuccess;
    m_SyncError = syncError;
}

void SwigDirector_NetworkTime::onSyncSuccessCallback(std::function<void(unsigned long long)>* callback,
    unsigned long long time)
{
    if (m_SyncSuccess)
        m_SyncSuccess(callback, time);
}

void SwigDirector_NetworkTime::onSyncErrorCallback(std::function<void(int, const std::string&)>* callback, int code,
    const std::string& message)
{
    if (m_SyncError)
        m_SyncError(callback, code, mln::binding::toScriptString(message));
}

extern "C"
{
    void* _Mln_new_NetworkTime(void* session)
    {
        // An empty shared pointer counts as null: the clock dereferences it at once.
        const auto* holder = static_cast<const std::shared_ptr<mln::IdentitySessionBase>*>(session);
        if (!network_time_wrappers::given(holder != nullptr && *holder ? holder : nullptr,
                network_time_wrappers::kNullSession))
            return nullptr;
        return static_cast<NetworkTime*>(
            new SwigDirector_NetworkTime(*static_cast<std::shared_ptr<mln::IdentitySessionBase>*>(session)));
    }

    void _Mln_delete_NetworkTime(void* networkTime)
    {
        delete network_time_wrappers::clock(networkTime);
    }

    void _Mln_NetworkTime_Sync(void* networkTime, void* success, void* error)
    {
        NetworkTime* self = network_time_wrappers::clock(networkTime);
        self->sync(mln::binding::adapt(self, &NetworkTime::onSyncSuccessCallback, success),
            mln::binding::adapt(self, &NetworkTime::onSyncErrorCallback, error));
    }

    unsigned long long _Mln_NetworkTime_GetTime(void* networkTime)
    {
        return network_time_wrappers::clock(networkTime)->getTime();
    }

    unsigned int _Mln_NetworkTime_IsSync(void* networkTime)
    {
        return network_time_wrappers::clock(networkTime)->isSync() ? 1 : 0;
    }

    void _Mln_NetworkTime_OnSyncSuccessCallback(void* networkTime, void* handle, unsigned long long time)
    {
        network_time_wrappers::clock(networkTime)
            ->onSyncSuccessCallback(static_cast<network_time_wrappers::SyncSlot*>(handle), time);
    }

    void _Mln_NetworkTime_OnSyncSuccessCallbackSwigExplicitNetworkTime(void* networkTime, void* handle,
        unsigned long long time)
    {
        network_time_wrappers::clock(networkTime)
            ->NetworkTime::onSyncSuccessCallback(static_cast<network_time_wrappers::SyncSlot*>(handle), time);
    }

    void _Mln_NetworkTime_OnSyncErrorCallback(void* networkTime, void* handle, int code, const char* message)
    {
        if (network_time_wrappers::given(message, network_time_wrappers::kNullString))
            network_time_wrappers::clock(networkTime)
                ->onSyncErrorCallback(static_cast<network_time_wrappers::ErrorSlot*>(handle), code, message);
    }

    void _Mln_NetworkTime_OnSyncErrorCallbackSwigExplicitNetworkTime(void* networkTime, void* handle, int code,
        const char* message)
    {
        if (network_time_wrappers::given(message, network_time_wrappers::kNullString))
            network_time_wrappers::clock(networkTime)
                ->NetworkTime::onSyncErrorCallback(static_cast<network_time_wrappers::ErrorSlot*>(handle), code, message);
    }

    void _Mln_NetworkTime_director_connect(void* networkTime, MlnNetworkTimeSyncEntry syncSuccess,
        MlnNetworkTimeErrorEntry syncError)
    {
        if (auto* director = dynamic_cast<SwigDirector_NetworkTime*>(network_time_wrappers::clock(networkTime)))
            director->swig_connect_director(syncSuccess, syncError);
    }
}
