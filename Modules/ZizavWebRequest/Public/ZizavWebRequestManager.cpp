#include "Modules/ZizavWebRequest/Public/ZizavWebRequestManager.h"

#include "Modules/ZizavWebRequest/Public/ZizavWebRequest.h"
#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Logging/LogAssert.h"

#include <new>

namespace
{
ZizavWebRequestManager* s_WebRequestManager = nullptr;
}

ZizavWebRequestManager::ZizavWebRequestManager()
    : m_Requests(kMemWebRequest)
{
}

void ZizavWebRequestManager::Initialize()
{
    if (m_Initialized)
        return;
    OnRegister();
    m_Initialized = true;
}

void ZizavWebRequestManager::CreateWebRequest(ZizavWebRequest* request)
{
    if (!m_Initialized)
    {
        LogString("Cannot create web request without initializing the system", 0, "", __LINE__, kLogModeError);
        return;
    }
    OnRegister();
    Mutex::AutoLock lock(m_Lock);
    m_Requests.push_back(request);
}

void ZizavWebRequestManager::Remove(ZizavWebRequest* request)
{
    OnRemove();
    Mutex::AutoLock lock(m_Lock);
    for (size_t i = 0; i < m_Requests.size(); ++i)
    {
        if (m_Requests[i] == request)
        {
            m_Requests[i] = m_Requests.back();
            m_Requests.pop_back();
            return;
        }
    }
}

void ZizavWebRequestManager::Shutdown()
{
    if (!m_Initialized)
        return;
    {
        Mutex::AutoLock lock(m_Lock);
        // From the back: where an abort ends a request's steps at once (no job system), the request
        // leaves the registry inside this walk and the last entry takes its slot, already visited.
        for (size_t i = m_Requests.size(); i-- > 0;)
        {
            if (i >= m_Requests.size())
                continue;
            ZizavWebRequest* request = m_Requests[i];
            if (request->IsExecuting())
                request->Abort();
        }
    }
    OnRemove();
    m_Initialized = false;
}

size_t ZizavWebRequestManager::GetRequestCount()
{
    Mutex::AutoLock lock(m_Lock);
    return m_Requests.size();
}

ZizavWebRequestManager* GetWebRequestManager()
{
    return s_WebRequestManager;
}

void CreateWebRequestManager()
{
    if (s_WebRequestManager == nullptr)
        s_WebRequestManager = new (LabelledAlloc(sizeof(ZizavWebRequestManager), 16, kMemWebRequest, __FILE__, __LINE__))
            ZizavWebRequestManager();
}

void DestroyWebRequestManager()
{
    if (s_WebRequestManager == nullptr)
        return;
    s_WebRequestManager->~ZizavWebRequestManager();
    LabelledFree(s_WebRequestManager, kMemWebRequest);
    s_WebRequestManager = nullptr;
}
