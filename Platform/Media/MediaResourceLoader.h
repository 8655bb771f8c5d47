#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace plat
{
// Bytes handed over without a copy: the deallocator runs when the last holder lets go.
class MediaData
{
public:
    using Deallocator = std::function<void(void* bytes, size_t length)>;
    static std::shared_ptr<MediaData> WithBytesNoCopy(void* bytes, size_t length, Deallocator deallocator);
    ~MediaData();
    MediaData(const MediaData&) = delete;
    MediaData& operator=(const MediaData&) = delete;

    const uint8_t* Bytes() const { return static_cast<const uint8_t*>(m_Bytes); }
    size_t Length() const { return m_Length; }

private:
    MediaData(void* bytes, size_t length, Deallocator deallocator);
    void* m_Bytes;
    size_t m_Length;
    Deallocator m_Deallocator;
};

// One request of an asset for bytes of a URL whose scheme the media layer does not read itself.
class MediaLoadingRequest
{
public:
    struct ContentInformation
    {
        std::string contentType;
        int64_t contentLength = 0;
        bool byteRangeAccessSupported = false;
    };
    struct DataRequest
    {
        int64_t requestedOffset = 0;
        int64_t requestedLength = 0;
    };

    MediaLoadingRequest(std::string url, bool wantsContentInformation, bool hasDataRequest, DataRequest dataRequest);

    const std::string& URL() const { return m_URL; }
    // Null when the request asks for no content information.
    ContentInformation* ContentInformationRequest() { return m_WantsInformation ? &m_Information : nullptr; }
    // Null when the request asks for no bytes.
    const DataRequest* GetDataRequest() const { return m_HasData ? &m_Data : nullptr; }
    // Appends the data to what the request received; keeps the data object until the request ends.
    void RespondWithData(std::shared_ptr<MediaData> data);
    void FinishLoading();
    bool IsFinished() const { return m_Finished; }
    // Safe from any thread.
    void Cancel();
    bool IsCancelled() const;

    // The bytes received so far, in order.
    size_t ReceivedLength() const { return m_Received; }
    size_t CopyReceived(uint8_t* destination, size_t capacity) const;

private:
    std::string m_URL;
    bool m_WantsInformation;
    bool m_HasData;
    ContentInformation m_Information;
    DataRequest m_Data;
    std::vector<std::shared_ptr<MediaData>> m_Chunks;
    size_t m_Received = 0;
    bool m_Finished = false;
    mutable std::mutex m_CancelMutex;
    bool m_Cancelled = false;
};

// Serves the bytes of a custom-scheme URL to an asset.
class MediaResourceLoaderDelegate
{
public:
    virtual ~MediaResourceLoaderDelegate() = default;
    // True when the delegate took the request (it has been answered or finished).
    virtual bool ShouldWaitForLoadingOfRequestedResource(MediaLoadingRequest& request) = 0;
    virtual void DidCancelLoadingRequest(MediaLoadingRequest& request) = 0;
};
}
