#include "Platform/Media/MediaResourceLoader.h"

#include <algorithm>
#include <cstring>

namespace plat
{
std::shared_ptr<MediaData> MediaData::WithBytesNoCopy(void* bytes, size_t length, Deallocator deallocator)
{
    return std::shared_ptr<MediaData>(new MediaData(bytes, length, std::move(deallocator)));
}

MediaData::MediaData(void* bytes, size_t length, Deallocator deallocator)
    : m_Bytes(bytes)
    , m_Length(length)
    , m_Deallocator(std::move(deallocator))
{
}

MediaData::~MediaData()
{
    if (m_Deallocator)
        m_Deallocator(m_Bytes, m_Length);
}

MediaLoadingRequest::MediaLoadingRequest(std::string url, bool wantsContentInformation, bool hasDataRequest, DataRequest dataRequest)
    : m_URL(std::move(url))
    , m_WantsInformation(wantsContentInformation)
    , m_HasData(hasDataRequest)
    , m_Data(dataRequest)
{
}

void MediaLoadingRequest::RespondWithData(std::shared_ptr<MediaData> data)
{
    if (!data || m_Finished)
        return;
    m_Received += data->Length();
    m_Chunks.push_back(std::move(data));
}

void MediaLoadingRequest::FinishLoading()
{
    m_Finished = true;
}

void MediaLoadingRequest::Cancel()
{
    std::lock_guard<std::mutex> lock(m_CancelMutex);
    m_Cancelled = true;
}

bool MediaLoadingRequest::IsCancelled() const
{
    std::lock_guard<std::mutex> lock(m_CancelMutex);
    return m_Cancelled;
}

size_t MediaLoadingRequest::CopyReceived(uint8_t* destination, size_t capacity) const
{
    size_t copied = 0;
    for (const std::shared_ptr<MediaData>& chunk : m_Chunks)
    {
        size_t n = std::min(chunk->Length(), capacity - copied);
        if (n == 0)
            break;
        std::memcpy(destination + copied, chunk->Bytes(), n);
        copied += n;
    }
    return copied;
}
}
