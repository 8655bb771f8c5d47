#pragma once

#include "mln/core/NetworkTime.h"

// Script entry points of the network time's answers, each given the callback handle first.
extern "C"
{
    typedef void (*MlnSyncSuccessEntry)(void* handle, unsigned long long serverTime);
    typedef void (*MlnSyncErrorEntry)(void* handle, int code, const char* message);
}

class SwigDirector_NetworkTime : public mln::NetworkTime
{
public:
    explicit SwigDirector_NetworkTime(std::shared_ptr<mln::IdentitySessionBase> session);

    void swig_connect_director(MlnSyncSuccessEntry success, MlnSyncErrorEntry error);

    void onSyncSuccessCallback(std::function<void(unsigned long long)>* callback, unsigned long long serverTime) override;
    void onSyncErrorCallback(std::function<void(int, const std::string&)>* callback, int code, const std::string& message) override;

private:
    MlnSyncSuccessEntry m_Success = nullptr;
    MlnSyncErrorEntry m_Error = nullptr;
};

extern "C"
{
    // The address of a shared reference to the session; the director keeps its own.
    void* _Mln_new_NetworkTime(void* session);
    void _Mln_delete_NetworkTime(void* networkTime);
    // One answer per call, carrying the handle of its kind back.
    void _Mln_NetworkTime_Sync(void* networkTime, void* onSuccess, void* onError);
    // The process-wide server clock: 0 while no synchronisation set it.
    unsigned long long _Mln_NetworkTime_GetTime(void* networkTime);
    unsigned int _Mln_NetworkTime_IsSync(void* networkTime);
    void _Mln_NetworkTime_director_connect(void* networkTime, MlnSyncSuccessEntry success, MlnSyncErrorEntry error);
}
