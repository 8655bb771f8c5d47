#pragma once

#include "Modules/ZizavWebRequest/Public/DownloadHandler.h"
#include "Modules/ZizavWebRequest/Public/UploadHandler.h"
#include "Modules/ZizavWebRequest/Public/ZizavWebRequest.h"
#include "Modules/ZizavWebRequest/Public/ZizavWebRequestManager.h"
#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Runtime/Jobs/Jobs.h"
#include "Scripts/Engine/modules/ZizavWebRequestModule.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

// The job system, the manager and the module's script classes, as the engine has them, for one
// test; requests are driven to their end by pumping the main-thread jobs.
class WebRequestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterZizavEngineWebRequestModule();
        InitializeJobSystems();
        CreateWebRequestManager();
        GetWebRequestManager()->Initialize();
    }
    void TearDown() override
    {
        GetWebRequestManager()->Shutdown();
        PumpMainThread();
        CleanupJobSystems();
        DestroyWebRequestManager();
    }

    static void PumpMainThread()
    {
        if (BackgroundJobQueue* queue = GetBackgroundJobQueue())
            queue->ExecuteMainThreadJobs();
    }

    // Pumps until the request is done, its operation delivered and its step chain ended, so that
    // the caller's reference is the last one; false after 20 s. The state turns final inside the
    // chain's last step, before the operation's completion is queued and before the worker drops
    // the chain's reference, so the state alone does not say the request is let go.
    static bool Finish(ZizavWebRequest& request)
    {
        for (int i = 0; i < 20000; ++i)
        {
            PumpMainThread();
            if (request.IsDone() && !request.HasAsyncOperation() && request.GetReferenceCount() == 1)
            {
                PumpMainThread();
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // A request sent with a buffer download handler; the caller releases it.
    static ZizavWebRequest* Send(const std::string& url, std::int32_t method = kWebRequestGet, const std::string& body = std::string(),
        bool keepHandler = true)
    {
        ZizavWebRequest* request = ZizavWebRequest::Create();
        request->SetUrl(url.c_str());
        request->SetMethod(method);
        if (keepHandler)
        {
            DownloadHandlerBuffer* download = DownloadHandlerBuffer::Create(nullptr);
            request->SetDownloadHandler(download);
            download->Release();
        }
        if (!body.empty())
        {
            UploadHandlerRaw* upload = UploadHandlerRaw::Create(nullptr, body.data(), std::uint32_t(body.size()));
            request->SetUploadHandler(upload);
            upload->Release();
        }
        std::int32_t code = 0;
        if (ZizavWebRequestAsyncOperation* operation = request->BeginWebRequest(&code))
            operation->Release();
        return request;
    }

    static std::string Body(const ZizavWebRequest& request)
    {
        const DownloadHandler* download = request.GetDownloadHandler();
        if (download == nullptr || download->GetData() == nullptr)
            return std::string();
        return std::string(reinterpret_cast<const char*>(download->GetData()), download->GetDataSize());
    }
};
