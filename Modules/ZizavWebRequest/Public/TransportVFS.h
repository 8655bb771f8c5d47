#pragma once

#include "Modules/ZizavWebRequest/Public/ZizavWebRequestTransport.h"

#include <atomic>

// Reads local-file URLs through the virtual file system, inside the request's transmit step.
class TransportVFS : public ZizavWebRequestTransport
{
public:
    void Abort() override { m_Aborted = true; }
    void ReleaseConnection() override {}
    void Cancel() override {}
    std::int32_t GetError() const override;
    std::int32_t Send(TransportRequest& record) override;
    std::int32_t GetErrorAfterResponse() const override { return 0; }
    std::int32_t GetResponseCode() const override { return m_StatusCode; }
    bool IsSynchronous() const override { return true; }

private:
    std::atomic<bool> m_Aborted {false};
    std::int32_t m_StatusCode = 0;
};
