#pragma once

#include "Modules/ZizavWebRequest/Public/ZizavWebRequestTransport.h"

#include <atomic>
#include <memory>
#include <mutex>

class ZizavWWWConnectionDelegate;

// Carries every URL that is not a local file over the shell's URL-connection delegate; its
// callbacks (WebRequestReport*) arrive on the shell's web operation queue.
class TransportiPhone : public ZizavWebRequestTransport
{
public:
    ~TransportiPhone() override;

    void Abort() override { AbortWithCode(17); }
    void ReleaseConnection() override;
    void Cancel() override;
    std::int32_t GetError() const override { return m_ErrorCode; }
    std::int32_t Send(TransportRequest& record) override;
    std::int32_t GetErrorAfterResponse() const override;
    std::int32_t GetResponseCode() const override;
    bool IsSynchronous() const override { return false; }

    // The delegate's callbacks.
    void ReportStatus(int status);
    void ReportHeader(const char* name, const char* value);
    void ReportResponse(std::uint32_t expectedLength);
    void ReportData(const std::uint8_t* bytes, std::uint32_t length, std::uint32_t expectedLength);
    void ReportSent(std::uint64_t totalWritten);
    const std::uint8_t* GetUploadChunk(std::uint32_t* length);
    void ConsumeUpload(std::int64_t count);
    void ReportError(int platformCode);
    void ReportFinished();

private:
    void AbortWithCode(std::int32_t code);
    // Aborts with 14 when the time-out has passed; answers whether it did.
    bool CheckTimeout();
    // Aborts with 39 when `bytes` pass the maximum response length; answers whether it did.
    bool CheckLength(std::uint64_t bytes);
    // Calls OnTransportDone once per send.
    void CompleteOnce();
    bool IsFollowableRedirect() const;
    // The connection, read under its lock: the main thread's abort and a step's release may meet.
    std::shared_ptr<ZizavWWWConnectionDelegate> Connection() const;

    ZizavWebRequest* m_Request = nullptr;
    UploadHandler* m_Upload = nullptr;
    std::atomic<DownloadHandler*> m_Download {nullptr};
    StatusHelper* m_Response = nullptr;
    mutable std::mutex m_ConnectionMutex;
    std::shared_ptr<ZizavWWWConnectionDelegate> m_Connection;
    std::atomic<bool> m_Aborted {false};
    std::atomic<bool> m_CompletionPending {false};
    std::atomic<std::int32_t> m_ErrorCode {0};
    double m_StartTime = 0.0;
    double m_Timeout = 0.0;
    // The record's maximum response length (0 for none) and the body bytes of this send so far.
    std::uint64_t m_MaximumLength = 0;
    std::atomic<std::uint64_t> m_Received {0};
};
