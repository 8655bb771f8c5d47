#include "Modules/ZizavWebRequest/Public/DownloadHandler.h"

#include "PlatformDependent/iPhonePlayer/PlatformTime.h"

#include <algorithm>
#include <cstring>

DownloadHandler::DownloadHandler(MemLabelId label)
    : ThreadSharedObject<DownloadHandler>(label)
    , m_ContentType(kMemWebRequest)
{
}

DownloadHandler::~DownloadHandler()
{
    if (m_ScriptObject.HasTarget())
        m_ScriptObject.ReleaseAndClear();
}

void DownloadHandler::BindScriptObject(ScriptingObjectPtr object)
{
    if (m_ScriptObject.HasTarget())
    {
        OnBeforeUnbind();
        m_ScriptObject.ReleaseAndClear();
    }
    if (object != nullptr)
    {
        m_ScriptObject.AcquireWeak(object);
        OnAfterBind();
    }
}

std::int32_t DownloadHandler::OnStart()
{
    m_StartTime = GetTimeSinceStartup();
    return 0;
}

double DownloadHandler::GetRemainingTime() const
{
    const double elapsed = std::max(GetTimeSinceStartup() - m_StartTime, 0.1);
    // Against the expected length: the stored size always equals the bytes received.
    const double left = std::max(double(GetExpectedLength()) - double(m_BytesReceived), 0.0);
    if (left == 0.0)
        return 0.0;
    return left / (double(m_BytesReceived) / elapsed);
}

DownloadHandlerBuffer::DownloadHandlerBuffer(MemLabelId label)
    : DownloadHandler(label)
    , m_Data(kMemWebRequest)
{
}

DownloadHandlerBuffer* DownloadHandlerBuffer::Create(ScriptingObjectPtr scriptObject)
{
    DownloadHandlerBuffer* handler = NewSharedObject<DownloadHandlerBuffer>(kMemWebRequest);
    handler->BindScriptObject(scriptObject);
    return handler;
}

std::uint32_t DownloadHandlerBuffer::ReceiveData(const void* bytes, std::uint32_t length)
{
    const size_t needed = m_Data.size() + length;
    if (needed > m_Data.capacity())
        Reserve(std::max(m_Data.capacity() * 2, needed));
    const size_t at = m_Data.size();
    m_Data.resize_uninitialized(needed);
    if (length != 0)
        std::memcpy(m_Data.data() + at, bytes, length);
    AddBytesReceived(length);
    return length;
}

void DownloadHandlerBuffer::ReceiveContentLength(std::uint32_t length)
{
    if (length > m_Data.capacity())
        Reserve(length);
}

void DownloadHandlerBuffer::Reserve(size_t length)
{
    m_Data.reserve(length);
    m_Reserved.store(std::uint32_t(m_Data.capacity()), std::memory_order_relaxed);
}

float DownloadHandlerBuffer::GetProgress() const
{
    if (IsDone())
        return 1.0f;
    const std::uint32_t reserved = GetExpectedLength();
    if (reserved == 0)
        return 0.0f;
    return std::min(float(GetBytesReceived()) / float(reserved), 1.0f);
}
