#pragma once

#include "Platform/Media/MediaTime.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace plat
{
class MediaResourceLoaderDelegate;

enum class MediaType
{
    kVideo,
    kAudio,
    kOther
};

// Four-character media subtypes of the formats the layer reports.
constexpr uint32_t kMediaSubtype32ARGB = 32;
constexpr uint32_t kMediaSubtype32BGRA = 0x42475241;     // 'BGRA'
constexpr uint32_t kMediaSubtypeMPEG4Video = 0x6d703476; // 'mp4v'
constexpr uint32_t kMediaSubtypeH264 = 0x61766331;       // 'avc1'
constexpr uint32_t kMediaSubtypeAAC = 0x61616320;        // 'aac '

// What one stream of a clip is.
struct MediaTrack
{
    int32_t trackID = 0;
    MediaType mediaType = MediaType::kOther;
    // Video: the presentation size of the format description (also the natural size).
    float width = 0;
    float height = 0;
    int32_t naturalTimeScale = 0;
    MediaTimeRange timeRange;
    float nominalFrameRate = 0;
    // Bits per second.
    float estimatedDataRate = 0;
    uint32_t mediaSubtype = 0;
    bool hasAlpha = false;
    // Bits per pixel of the coded format; 0 when unknown.
    uint32_t depth = 0;
    // Audio: the stream description.
    uint32_t channelsPerFrame = 0;
    double sampleRate = 0;
    // ISO 639 code; empty when the stream has none.
    std::string languageCode;
    // The stream's index in the container.
    int streamIndex = -1;
};

// A clip at a URL: "file://PATH" (or a plain path), "http(s)://..." read by the libraries, or
// any other scheme served through the resource loader's delegate.
class MediaAsset : public std::enable_shared_from_this<MediaAsset>
{
public:
    enum KeyStatus
    {
        kStatusUnknown = 0,
        kStatusLoading = 1,
        kStatusLoaded = 2,
        kStatusFailed = 3,
        kStatusCancelled = 4,
    };
    // Null for an empty URL.
    static std::shared_ptr<MediaAsset> Create(const std::string& url, bool preferPreciseDuration = false);
    ~MediaAsset();

    const std::string& URL() const { return m_URL; }
    std::string Scheme() const;
    bool IsFileURL() const;
    bool PrefersPreciseDuration() const { return m_PreferPreciseDuration; }

    // The delegate (not owned) that serves custom-scheme URLs; null clears it.
    void SetResourceLoaderDelegate(MediaResourceLoaderDelegate* delegate);
    MediaResourceLoaderDelegate* ResourceLoaderDelegate() const;

    // Reads the clip's header for the keys ("tracks", "playable", "duration") on the calling
    // thread, then calls the completion before answering.
    void LoadValuesAsynchronously(const std::vector<std::string>& keys, const std::function<void()>& completion);
    KeyStatus StatusOfValue(const std::string& key, std::string* error = nullptr) const;

    bool IsPlayable() const { return m_Playable; }
    MediaTime Duration() const { return m_Duration; }
    const std::vector<MediaTrack>& Tracks() const { return m_Tracks; }
    std::vector<const MediaTrack*> TracksWithMediaType(MediaType type) const;
    const MediaTrack* TrackWithID(int32_t trackID) const;

    // Test control: the next loads of the key by assets of this URL fail (new assets included).
    static void FailNextLoads(const std::string& url, const std::string& key, int count);

private:
    MediaAsset(std::string url, bool precise);
    bool ReadHeader(std::string* error);

    std::string m_URL;
    bool m_PreferPreciseDuration;
    MediaResourceLoaderDelegate* m_Delegate = nullptr;
    mutable std::mutex m_Mutex;
    std::map<std::string, KeyStatus> m_Status;
    std::string m_Error;
    bool m_HeaderRead = false;
    bool m_Playable = false;
    MediaTime m_Duration;
    std::vector<MediaTrack> m_Tracks;
};
}
