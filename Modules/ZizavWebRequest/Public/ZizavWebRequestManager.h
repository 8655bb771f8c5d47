#pragma once

#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/dynamic_array.h"

class ZizavWebRequest;

// Knows every live request, so that engine shutdown can abort those in flight.
class ZizavWebRequestManager
{
public:
    ZizavWebRequestManager();
    virtual ~ZizavWebRequestManager() = default;

    void Initialize();
    // Registers the request; logs an error and leaves it out while not initialized.
    void CreateWebRequest(ZizavWebRequest* request);
    void Remove(ZizavWebRequest* request);
    // Aborts every request in progress.
    void Shutdown();

    bool IsInitialized() const { return m_Initialized; }
    size_t GetRequestCount();

protected:
    // The platform's hooks, empty here.
    virtual void OnRegister() {}
    virtual void OnRemove() {}

private:
    bool m_Initialized = false;
    dynamic_array<ZizavWebRequest*> m_Requests;
    Mutex m_Lock;
};

// Null before the engine's initialization and after its clean-up.
ZizavWebRequestManager* GetWebRequestManager();
void CreateWebRequestManager();
void DestroyWebRequestManager();
