#include "Modules/ZizavWebRequest/Public/TransportiPhone.h"

#include "Classes/Zizav/WWWConnection.h"
#include "Modules/ZizavWebRequest/Public/DownloadHandler.h"
#include "Modules/ZizavWebRequest/Public/HeaderHelper.h"
#include "Modules/ZizavWebRequest/Public/UploadHandler.h"
#include "Modules/ZizavWebRequest/Public/WebRequestError.h"
#include "Modules/ZizavWebRequest/Public/ZizavWebRequest.h"
#include "PlatformDependent/iPhonePlayer/PlatformTime.h"

#include <vector>

namespace
{
const char* VerbFor(const TransportRequest& record)
{
    switch (record.method)
    {
    case 0: return "GET";
    case 1: return "POST";
    case 2: return "PUT";
    case 3: return "HEAD";
    case 4: return record.customMethod.c_str();
    default: return "unknown";
    }
}

TransportiPhone& TransportOf(void* udata)
{
    return *static_cast<TransportiPhone*>(udata);
}

void WebRequestReportStatus(void* udata, int status)
{
    TransportOf(udata).ReportStatus(status);
}

void WebRequestReportHeader(void* udata, const char* name, const char* value)
{
    TransportOf(udata).ReportHeader(name, value);
}

void WebRequestReportResponse(void* udata, uint32_t expectedLength)
{
    TransportOf(udata).ReportResponse(expectedLength);
}

void WebRequestReportData(void* udata, const uint8_t* bytes, uint32_t length, uint32_t expectedLength)
{
    TransportOf(udata).ReportData(bytes, length, expectedLength);
}

void WebRequestReportSent(void* udata, uint64_t totalWritten)
{
    TransportOf(udata).ReportSent(totalWritten);
}

const uint8_t* WebRequestGetUploadChunk(void* udata, uint32_t* length)
{
    return TransportOf(udata).GetUploadChunk(length);
}

void WebRequestConsumeUpload(void* udata, int64_t count)
{
    TransportOf(udata).ConsumeUpload(count);
}

void WebRequestReportError(void* udata, int code)
{
    TransportOf(udata).ReportError(code);
}

void WebRequestReportFinished(void* udata)
{
    TransportOf(udata).ReportFinished();
}

// What the shell's connection reports comes back to the transport that made it.
const WebRequestCallbacks kTransportCallbacks = {
    WebRequestReportStatus,
    WebRequestReportHeader,
    WebRequestReportResponse,
    WebRequestReportData,
    WebRequestReportSent,
    WebRequestGetUploadChunk,
    WebRequestConsumeUpload,
    WebRequestReportError,
    WebRequestReportFinished,
};
}

TransportiPhone::~TransportiPhone()
{
    ReleaseConnection();
}

void TransportiPhone::ReleaseConnection()
{
    std::shared_ptr<ZizavWWWConnectionDelegate> released;
    {
        std::lock_guard<std::mutex> lock(m_ConnectionMutex);
        released = std::move(m_Connection);
    }
    if (released)
        DestroyWebRequestConnection(released);
}

std::shared_ptr<ZizavWWWConnectionDelegate> TransportiPhone::Connection() const
{
    std::lock_guard<std::mutex> lock(m_ConnectionMutex);
    return m_Connection;
}

void TransportiPhone::Cancel()
{
    CancelWebRequestConnection(Connection());
}

std::int32_t TransportiPhone::GetErrorAfterResponse() const
{
    // An over-long answer is that, whatever its status: its body was cut short.
    if (m_ErrorCode == kWebErrorResponseTooLarge)
        return kWebErrorResponseTooLarge;
    return GetResponseCode() >= 400 ? kWebErrorGenericHttpError : m_ErrorCode.load();
}

std::int32_t TransportiPhone::GetResponseCode() const
{
    return m_Response != nullptr ? m_Response->GetStatusCode() : 0;
}

std::int32_t TransportiPhone::Send(TransportRequest& record)
{
    if (m_Aborted)
        return kWebErrorAborted;
    // The last connection goes before this send's state is set: its cancel waits for a report it
    // may be making, which then still finds no completion pending and none of this send's
    // handlers.
    ReleaseConnection();
    m_Request = record.request;
    m_Upload = record.upload;
    m_Download = record.download;
    m_Response = record.response;
    m_CompletionPending = true;
    m_StartTime = GetTimeSinceStartup();
    m_Timeout = record.timeout / 1000.0;
    m_MaximumLength = record.maximumResponseLength;
    m_Received = 0;

    std::map<std::string, std::string> headers;
    for (const HeaderHelper::Entry& entry : record.headers->Entries())
        headers[entry.name.c_str()] = entry.value.c_str();

    // The body goes out from this buffer, or, chunked, straight from the upload handler.
    std::vector<std::uint8_t> body;
    std::uint32_t length = 0;
    if (m_Upload != nullptr)
    {
        length = m_Upload->GetUnreadCount();
        if (!record.chunked)
        {
            body.resize(length);
            std::uint32_t filled = 0;
            while (filled < length)
            {
                const std::int32_t read = m_Upload->Read(body.data() + filled, 1, length - filled);
                if (read < 0)
                {
                    m_CompletionPending = false;
                    return kWebErrorAborted;
                }
                if (read == 0)
                    break;
                filled += std::uint32_t(read);
            }
            body.resize(filled);
            length = filled;
        }
    }
    const std::shared_ptr<ZizavWWWConnectionDelegate> connection =
        CreateWebRequestConnection(this, kTransportCallbacks, VerbFor(record), headers, record.url.c_str());
    {
        std::lock_guard<std::mutex> lock(m_ConnectionMutex);
        m_Connection = connection;
    }
    if (!connection)
    {
        m_CompletionPending = false;
        return kWebErrorUnknown;
    }
    const std::uint32_t timeoutSeconds = record.timeout == 0xFFFFFFFFu ? record.timeout : record.timeout / 1000;
    const void* bytes = m_Upload != nullptr && !record.chunked ? static_cast<const void*>(body.data()) : nullptr;
    StartWebRequestConnection(connection, bytes, length, 0, timeoutSeconds);
    return kWebErrorOK;
}

void TransportiPhone::AbortWithCode(std::int32_t code)
{
    m_ErrorCode = code;
    const bool wasAborted = m_Aborted.exchange(true);
    // A copy of our own: the request's last step may release the connection on another thread
    // while the cancel still runs on it.
    const std::shared_ptr<ZizavWWWConnectionDelegate> connection = Connection();
    if (wasAborted || !connection)
        return;
    CancelWebRequestConnection(connection);
    CompleteOnce();
}

bool TransportiPhone::CheckTimeout()
{
    if (m_Timeout > 0.0 && GetTimeSinceStartup() - m_StartTime >= m_Timeout)
    {
        AbortWithCode(kWebErrorTimeout);
        return true;
    }
    return false;
}

bool TransportiPhone::CheckLength(std::uint64_t bytes)
{
    if (m_MaximumLength == 0 || bytes <= m_MaximumLength)
        return false;
    AbortWithCode(kWebErrorResponseTooLarge);
    return true;
}

void TransportiPhone::CompleteOnce()
{
    if (m_CompletionPending.exchange(false))
        m_Request->OnTransportDone(m_ErrorCode);
}

bool TransportiPhone::IsFollowableRedirect() const
{
    return m_Response != nullptr && ZizavWebRequest::IsFollowableRedirect(*m_Response);
}

void TransportiPhone::ReportStatus(int status)
{
    m_Response->SetStatusCode(status);
    if (status >= 400)
        m_ErrorCode = kWebErrorGenericHttpError;
}

void TransportiPhone::ReportHeader(const char* name, const char* value)
{
    m_Response->Headers().Set(name, value, false);
}

void TransportiPhone::ReportResponse(std::uint32_t expectedLength)
{
    DownloadHandler* download = m_Download;
    if (download != nullptr)
    {
        download->SetHeadersReceived();
        if (const EngineString* type = m_Response->Headers().Find("Content-Type"))
            download->SetContentType(type->c_str());
    }
    if (IsFollowableRedirect())
    {
        CompleteOnce();
        return;
    }
    // The announced length is checked before a handler reserves room for it.
    if (CheckLength(expectedLength))
        return;
    if (expectedLength != 0 && download != nullptr)
        download->ReceiveContentLength(expectedLength);
}

void TransportiPhone::ReportData(const std::uint8_t* bytes, std::uint32_t length, std::uint32_t expectedLength)
{
    if (m_Aborted || CheckTimeout() || IsFollowableRedirect())
        return;
    if (CheckLength(m_Received += length))
        return;
    if (DownloadHandler* download = m_Download)
    {
        download->ReceiveContentLength(expectedLength);
        download->ReceiveData(bytes, length);
    }
}

void TransportiPhone::ReportSent(std::uint64_t totalWritten)
{
    if (CheckTimeout())
        return;
    if (m_Upload != nullptr)
        m_Upload->OnBytesSent(totalWritten);
}

const std::uint8_t* TransportiPhone::GetUploadChunk(std::uint32_t* length)
{
    if (m_Upload == nullptr)
    {
        *length = 0;
        return nullptr;
    }
    return m_Upload->NextChunk(length);
}

void TransportiPhone::ConsumeUpload(std::int64_t count)
{
    if (m_Upload != nullptr && count > 0)
        m_Upload->Advance(std::uint32_t(count));
}

void TransportiPhone::ReportError(int platformCode)
{
    m_ErrorCode = WebErrorFromPlatformError(platformCode);
}

void TransportiPhone::ReportFinished()
{
    m_Download = nullptr;
    CompleteOnce();
}
