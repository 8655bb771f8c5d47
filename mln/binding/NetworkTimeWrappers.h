#pragma once

#include "mln/binding/BindingRuntime.h"
#include "mln/core/NetworkTime.h"

// Script entry points of the clock's answers, each given the callback handle first.
extern "C"
{
    typedef void (*MlnNetworkTimeSyncEntry)(void* handle, unsigned long long time);
    typedef void (*MlnNetworkTimeErrorEntry)(void* handle, int code, char* message);
}

// The network clock whose answers go to the connected script entry points; an answer for an
// entry point not connected is dropped.
class SwigDirector_NetworkTime : public mln::NetworkTime, public Swig::Director
{
public:
    explicit SwigDirector_NetworkTime(std::shared_ptr<mln::IdentitySessionBase> session);

    void swig_connect_director(MlnNetworkTimeSyncEntry syncSuccess, MlnNetworkTimeErrorEntry syncError);

    void onSyncSuccessCallback(std::function<void(unsigned long long)>* callback, unsigned long long time) override;
    void onSyncErrorCallback(std::function<void(int, const std::string&)>* callback, int code,
        const std::string& message) override;

private:
    MlnNetworkTimeSyncEntry m_SyncSuccess = nullptr;
    MlnNetworkTimeErrorEntry m_SyncError = nullptr;
};

extern "C"
{
    // The address of a heap shared pointer to the session; null reports and makes nothing.
    void* _Mln_new_NetworkTime(void* session);
    void _Mln_delete_NetworkTime(void* networkTime);
    void _Mln_NetworkTime_Sync(void* networkTime, void* success, void* error);
    unsigned long long _Mln_NetworkTime_GetTime(void* networkTime);
    unsigned int _Mln_NetworkTime_IsSync(void* networkTime);
    void _Mln_NetworkTime_OnSyncSuccessCallback(void* networkTime, void* handle, unsigned long long time);
    void _Mln_NetworkTime_OnSyncSuccessCallbackSwigExplicitNetworkTime(void* networkTime, void* handle,
        unsigned long long time);
    void _Mln_NetworkTime_OnSyncErrorCallback(void* networkTime, void* handle, int code, const char* message);
    void _Mln_NetworkTime_OnSyncErrorCallbackSwigExplicitNetworkTime(void* networkTime, void* handle, int code,
        const char* message);
    void _Mln_NetworkTime_director_connect(void* networkTime, MlnNetworkTimeSyncEntry syncSuccess,
        MlnNetworkTimeErrorEntry syncError);
}
