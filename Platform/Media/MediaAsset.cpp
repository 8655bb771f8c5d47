/*
 * Describes a clip by its URL and loads its header on demand. LoadValuesAsynchronously reads the
 * tracks and duration through ReadMediaTracks on the calling thread, records a status per
 * requested key and then calls the completion; StatusOfValue reports those statuses. A header read
 * successfully is kept for the asset's lifetime. Failures scripted by tests are stored per URL and
 * key outside the assets, so they also reach assets created later.
 */
#include "Platform/Media/MediaAsset.h"

#include "Platform/Media/MediaDecoder.h"

namespace plat
{
std::shared_ptr<MediaAsset> MediaAsset::Create(const std::string& url, bool preferPreciseDuration)
{
    if (url.empty())
        return nullptr;
    // The constructor is private, which rules out make_shared. The asset must be owned by a
    // shared_ptr because ReadHeader calls shared_from_this.
    return std::shared_ptr<MediaAsset>(new MediaAsset(url, preferPreciseDuration));
}

MediaAsset::MediaAsset(std::string url, bool precise)
    : m_URL(std::move(url))
    , m_PreferPreciseDuration(precise)
{
}

MediaAsset::~MediaAsset() = default;

std::string MediaAsset::Scheme() const
{
    size_t colon = m_URL.find("://");
    return colon == std::string::npos ? std::string() : m_URL.substr(0, colon);
}

bool MediaAsset::IsFileURL() const
{
    std::string scheme = Scheme();
    // Without a scheme only an absolute path counts as a file: "/a.mp4" does, "a.mp4" does not.
    return scheme == "file" || (scheme.empty() && !m_URL.empty() && m_URL[0] == '/');
}

void MediaAsset::SetResourceLoaderDelegate(MediaResourceLoaderDelegate* delegate)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Delegate = delegate;
}

MediaResourceLoaderDelegate* MediaAsset::ResourceLoaderDelegate() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Delegate;
}

namespace
{
struct FailedLoads
{
    // Taken while an asset's m_Mutex is held during a load, so code holding this one must not lock
    // an asset.
    std::mutex mutex;
    std::map<std::string, std::map<std::string, int>> byURL;
};

FailedLoads& GetFailedLoads()
{
    static FailedLoads loads;
    return loads;
}

bool TakeFailedLoad(const std::string& url, const std::string& key)
{
    FailedLoads& loads = GetFailedLoads();
    std::lock_guard<std::mutex> lock(loads.mutex);
    auto found = loads.byURL.find(url);
    // Indexing creates a missing key with count 0, which means no failure is due.
    if (found == loads.byURL.end() || found->second[key] <= 0)
        return false;
    --found->second[key];
    return true;
}
}

void MediaAsset::FailNextLoads(const std::string& url, const std::string& key, int count)
{
    FailedLoads& loads = GetFailedLoads();
    std::lock_guard<std::mutex> lock(loads.mutex);
    // Replaces the remaining count instead of adding to it; 0 cancels the failures.
    loads.byURL[url][key] = count;
}

bool MediaAsset::ReadHeader(std::string* error)
{
    // Only success is remembered; after a failed read the next load tries again.
    if (m_HeaderRead)
        return true;
    std::vector<MediaTrack> tracks;
    MediaTime duration;
    // Runs without m_Mutex, since the asset is handed out here and accessors such as
    // ResourceLoaderDelegate lock it.
    if (!ReadMediaTracks(shared_from_this(), &tracks, &duration, error))
        return false;
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Tracks = std::move(tracks);
    m_Duration = duration;
    // Needs m_Tracks already filled. TracksWithMediaType takes no lock, so calling it under this
    // one does not deadlock.
    m_Playable = !TracksWithMediaType(MediaType::kVideo).empty() || !TracksWithMediaType(MediaType::kAudio).empty();
    m_HeaderRead = true;
    return true;
}

void MediaAsset::LoadValuesAsynchronously(const std::vector<std::string>& keys, const std::function<void()>& completion)
{
    std::string error;
    bool read = ReadHeader(&error);
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Error = error;
        for (const std::string& key : keys)
        {
            bool known = key == "tracks" || key == "playable" || key == "duration";
            // Uses up one scripted failure per requested key. After FailNextLoads(url, "tracks",
            // 1) the first load marks "tracks" failed even if the header was read, and the second
            // can succeed.
            if (TakeFailedLoad(m_URL, key))
                m_Status[key] = kStatusFailed;
            else
                m_Status[key] = read && known ? kStatusLoaded : kStatusFailed;
        }
    }
    // Called after the lock is released, so it can ask StatusOfValue for the results.
    if (completion)
        completion();
}

MediaAsset::KeyStatus MediaAsset::StatusOfValue(const std::string& key, std::string* error) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto found = m_Status.find(key);
    KeyStatus status = found == m_Status.end() ? kStatusUnknown : found->second;
    // m_Error is empty when the header was read but the key is unknown or its failure was
    // scripted; the general message stands in then.
    if (error && status == kStatusFailed)
        *error = m_Error.empty() ? "The value of \"" + key + "\" could not be loaded" : m_Error;
    return status;
}

std::vector<const MediaTrack*> MediaAsset::TracksWithMediaType(MediaType type) const
{
    std::vector<const MediaTrack*> found;
    for (const MediaTrack& track : m_Tracks)
        if (track.mediaType == type)
            found.push_back(&track);
    // The pointers lead into m_Tracks and are valid only as long as the asset lives.
    return found;
}

const MediaTrack* MediaAsset::TrackWithID(int32_t trackID) const
{
    for (const MediaTrack& track : m_Tracks)
        if (track.trackID == trackID)
            return &track;
    return nullptr;
}
}
