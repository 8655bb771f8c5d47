#pragma once

#include "Tessel/io/InputStream.h"
#include "Tessel/lang/Event.h"
#include "Tessel/lang/Object.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace mln
{
namespace core
{
class AsyncServiceBase;
}

// Downloaded files kept on disk in one folder under the cache root, one file per URL, named
// after the SHA-1 of the URL. A request is answered from disk when the file is there and
// downloaded through the owning service's task queue otherwise; either way the outcome comes
// later through `downloadedEvent` on the global event processor. Starting a download first cuts
// the folder back below its byte limit, oldest files first, sparing the files still asked for.
// The temporaries of downloads still running when the cache goes are removed with it; an answer
// that comes later (its service still running) touches nothing of the cache.
class ContentCache
{
public:
    ContentCache(core::AsyncServiceBase& service, const std::string& folder, unsigned long maxSize);
    virtual ~ContentCache();
    ContentCache(const ContentCache&) = delete;
    ContentCache& operator=(const ContentCache&) = delete;

    // (url, true) once the URL's file is in the cache, (url, false) when it could not be had.
    lang::event::Event<void(const std::string& url, bool success)> downloadedEvent;

    // Complete header lines sent with every download.
    void setHttpHeaders(const std::vector<std::string>& headers);

    // Asks for the file of `url`; `extension` (else the URL's own) ends its name.
    void request(const std::string& url, const std::string& extension);
    // As request, and also loads the file's bytes for getData.
    void requestData(const std::string& url);

    // The cached file's full path (and the file counts as used now), or an empty text.
    std::string get(const std::string& url);
    // The loaded bytes, moved out; the request is done with.
    std::vector<unsigned char> getData(const std::string& url);
    // Drops one request for the URL.
    void discard(const std::string& url);

    // The text after the URL's last dot when it is at most 4 characters long, else empty.
    static std::string extensionFromUrl(const std::string& url);
    std::string urlToFilePath(const std::string& url, const std::string& extension) const;

    // Cuts the folder back below the byte limit.
    void clean();

private:
    struct Entry
    {
        std::string filePath; // empty until the file is known to be complete
        std::string absolutePath;
        std::vector<unsigned char> data;
        int refCount = 0;
    };

    void doRequest(const std::string& url, const std::string& extension, bool loadData);
    void download(const std::string& url, const std::string& extension, bool loadData);
    void updateCacheAndNotifyListeners(const std::string& url, const std::string& filePath, bool loadData);
    void unref(const std::string& url);
    void post(const std::string& url, bool success);
    bool isComplete(const std::string& url);
    // The end of a download's response: the file it brought goes to its place, or the
    // temporary goes and the listeners hear of the failure.
    void keepDownload(const std::string& url, const std::string& tmpPath, const std::string& filePath, bool loadData,
        int status, unsigned long written, bool writeFailed);
    void finishDownload(const std::string& filePath);

    std::recursive_mutex m_mutex;
    unsigned long m_maxSize;
    std::string m_folder;
    std::map<std::string, Entry> m_entries;
    std::vector<std::string> m_httpHeaders;
    core::AsyncServiceBase& m_service;
    // Files being downloaded, with their temporaries: a second request for one joins the running
    // download instead of writing the same temporary file a second time.
    std::map<std::string, std::string> m_downloading;
    // Shared with the download callbacks, which may run on the service's threads after the cache
    // went: the cache clears `alive` under the lock, a callback acts only while it is set.
    struct Presence
    {
        std::mutex mutex;
        bool alive = true;
    };
    std::shared_ptr<Presence> m_presence = std::make_shared<Presence>();
};

namespace core
{
// Writes a download's chunks to its file until the download is over; later chunks are dropped.
struct HttpDataWriter
{
    // The bytes taken: `length`, or 0 when dropped or the write failed.
    unsigned long write(const void* bytes, unsigned long length);

    lang::Ptr<io::OutputStream> stream;
    unsigned long written = 0;
    // Set by a chunk that could not be written: the file misses it.
    bool failed = false;
};
} // namespace core
} // namespace mln
