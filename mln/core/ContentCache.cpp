/*
 * Keeps downloaded files in one cache folder, named by a hash of their URL, and reports through
 * downloadedEvent when a URL is ready or has failed. A request counts a reference and either
 * answers from the file on disk or downloads into a temporary, which keepDownload renames into
 * place once complete. Callers then fetch the result with get or getData, or give it up with
 * discard. m_mutex guards the entries and running downloads, while the shared presence record
 * tells HTTP callbacks whether the cache still exists.
 */
#include "mln/core/ContentCache.h"

#include "Platform/Core/storage/AtomicFile.h"
#include "Tessel/io/FileSystems.h"
#include "Tessel/io/IOException.h"
#include "Tessel/io/PathName.h"
#include "Tessel/lang/EventProcessor.h"
#include "Tessel/net/AsyncHttpRequest.h"
#include "Tessel/net/HttpTaskQueue.h"
#include "Tessel/util/SHA1.h"
#include "mln/core/AsyncServiceBase.h"
#include "mln/core/Exception.h"
#include "mln/core/Logging.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <sys/types.h>

namespace mln
{
namespace
{
const char* const kCacheTag = "Ads/ContentCache";
const std::chrono::milliseconds kDownloadTimeout(120000);
// The largest content download taken (ad creatives, promotion pictures and pages): many times the
// largest such file the services list.
constexpr long long kMaxDownloadBytes = 64LL << 20;

// For clean-up paths, where a file that is missing or cannot be removed must not replace the
// outcome being reported.
void removeQuietly(const std::string& path)
{
    try
    {
        io::CacheFileSystem::remove(path);
    }
    catch (const io::IOException&)
    {
    }
}
} // namespace

ContentCache::ContentCache(core::AsyncServiceBase& service, const std::string& folder, unsigned long maxSize)
    : m_maxSize(maxSize)
    , m_folder(folder)
    , m_service(service)
{
}

ContentCache::~ContentCache()
{
    // Callbacks hold this same mutex while they use the cache, so destruction waits for a running
    // one, and later ones see alive as false. The order is presence first, then m_mutex, as in the
    // callbacks; reversing it could deadlock.
    std::lock_guard<std::mutex> presence(m_presence->mutex);
    m_presence->alive = false;
    // A download its stopped service never finished would leave its half-written temporary behind.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (const auto& [filePath, tmpPath] : m_downloading)
        removeQuietly(tmpPath);
}

void ContentCache::setHttpHeaders(const std::vector<std::string>& headers)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Applies to downloads started from now on; a running one already has its header lines.
    m_httpHeaders = headers;
}

void ContentCache::request(const std::string& url, const std::string& extension)
{
    doRequest(url, extension, false);
}

void ContentCache::requestData(const std::string& url)
{
    doRequest(url, std::string(), true);
}

void ContentCache::doRequest(const std::string& url, const std::string& extension, bool loadData)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // The reference is counted before the outcome is known, so a failed request holds one too. get
    // releases it when there is no file, getData releases it either way, and discard does so for
    // callers that want neither.
    ++m_entries[url].refCount;
    download(url, extension, loadData);
}

// Runs with m_mutex held by doRequest. The mutex is recursive because the path for a cached file
// locks it again in updateCacheAndNotifyListeners.
void ContentCache::download(const std::string& url, const std::string& extension, bool loadData)
{
    const std::string filePath = urlToFilePath(url, extension);
    if (!io::CacheFileSystem::isDirectory(m_folder))
        io::CacheFileSystem::createDirectory(m_folder, false);
    if (io::CacheFileSystem::isFile(filePath))
    {
        updateCacheAndNotifyListeners(url, filePath, loadData);
        return;
    }
    // The running download posts its event for the URL, so a second request for the same file
    // starts no transfer of its own.
    if (m_downloading.count(filePath) != 0)
        return;
    // A temporary of this download's own: another process's cache over the folder may be
    // downloading the same file.
    const std::string absolute = io::CacheFileSystem::abspath(filePath);
    const std::string reserved = plat::ReserveUniqueTemporary(absolute);
    if (reserved.empty())
    {
        logInternalTag(1, kCacheTag, "Download failed: no temporary file beside %s", absolute.c_str());
        post(url, false);
        return;
    }
    // Carries the unique suffix over to the path form the cache file system uses: if "/c/a.png"
    // were reserved as "/c/a.png.t1", the suffix ".t1" would be added to filePath.
    const std::string tmpPath = filePath + reserved.substr(absolute.size());
    // Trims before the transfer, so the coming file's size is not counted and the folder may
    // exceed m_maxSize until the next download cleans it.
    clean();
    logInternalTag(4, kCacheTag, "Download %s", url.c_str());

    // Shared by the receiver and both completion callbacks, so it outlives this call and does not
    // depend on the cache object.
    auto writer = std::make_shared<core::HttpDataWriter>();
    writer->stream = io::CacheFileSystem::createOutputStream(tmpPath, false);
    net::AsyncHttpRequest http = net::get(url, kDownloadTimeout);
    http.maximumLength(kMaxDownloadBytes);
    for (const std::string& line : m_httpHeaders)
        http.header(line);
    http.receiver([writer](const void* bytes, unsigned long length) { writer->write(bytes, length); });
    http.then([this, presence = m_presence, writer, url, tmpPath, filePath, loadData](net::HttpResponse&& response) {
        const unsigned long written = writer->written;
        const bool writeFailed = writer->failed;
        // Dropping the stream comes before the size check and the rename in keepDownload, which
        // need the file finished. It touches only the writer, so it needs no presence check.
        writer->stream = nullptr;
        // Held until the callback returns, so the cache cannot be destroyed while keepDownload
        // runs. Once alive is false, this must not be used; only the captured copies may be.
        std::lock_guard<std::mutex> present(presence->mutex);
        if (!presence->alive)
        {
            removeQuietly(tmpPath);
            return;
        }
        keepDownload(url, tmpPath, filePath, loadData, response.status, written, writeFailed);
    });
    http.fail([this, presence = m_presence, writer, url, tmpPath, filePath](net::HttpError&& error) {
        writer->stream = nullptr;
        std::lock_guard<std::mutex> present(presence->mutex);
        if (!presence->alive)
        {
            removeQuietly(tmpPath);
            return;
        }
        logInternalTag(1, kCacheTag, "Download HTTP Request failed with error '%s' and error code %d", error.message.c_str(), error.code);
        finishDownload(filePath);
        removeQuietly(filePath);
        removeQuietly(tmpPath);
        post(url, false);
    });
    // Registered before submit, so that a callback finds the record to erase however soon it
    // comes.
    m_downloading.emplace(filePath, tmpPath);
    http.submit(m_service.queue());
}

// Turns a finished transfer into a cached file or a failure event. Unusable responses are thrown
// as exceptions so that they share the clean-up at the end with failed renames. Expects the caller
// to hold the presence mutex and to have closed the stream.
void ContentCache::keepDownload(const std::string& url, const std::string& tmpPath, const std::string& filePath,
    bool loadData, int status, unsigned long written, bool writeFailed)
{
    try
    {
        if (status == net::HTTP_OK && written != 0)
        {
            // Two downloads of one URL can overlap when it is requested with different extensions,
            // since the extension is part of filePath and m_downloading is keyed by that path.
            if (isComplete(url))
            {
                // Another download of the URL finished first.
                removeQuietly(tmpPath);
                finishDownload(filePath);
                post(url, true);
                return;
            }
            // A chunk that failed, or bytes lost when the file closed, leave it short: it
            // is not the URL's file.
            if (writeFailed || io::CacheFileSystem::getSize(tmpPath) != written)
                throw Exception("Incomplete file");
            // The final name appears only after the size check, so the isFile test in download
            // does not take this transfer's partial data for a finished file.
            io::CacheFileSystem::rename(tmpPath, filePath);
            finishDownload(filePath);
            updateCacheAndNotifyListeners(url, filePath, loadData);
            return;
        }
        if (status == net::HTTP_OK)
            throw Exception("Empty response");
        throw Exception(net::toString(net::HttpStatusCode(status)), status);
    }
    catch (const io::IOException& e)
    {
        logInternalTag(1, kCacheTag, "IOException when renaming temporary file: %s", e.what());
    }
    catch (const std::exception& e)
    {
        logInternalTag(1, kCacheTag, "Download failed: %s", e.what());
    }
    finishDownload(filePath);
    // A failure here does not undo a result the URL already has: listeners are told of success if
    // another download has completed the entry.
    if (isComplete(url))
    {
        post(url, true);
        return;
    }
    removeQuietly(filePath);
    removeQuietly(tmpPath);
    post(url, false);
}

void ContentCache::finishDownload(const std::string& filePath)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_downloading.erase(filePath);
}

// An entry exists from the first request on, but its filePath stays empty until a file has been
// published for it.
bool ContentCache::isComplete(const std::string& url)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto found = m_entries.find(url);
    return found != m_entries.end() && !found->second.filePath.empty();
}

// Publishes a file that is already on disk, whether just renamed or found by download. The file is
// opened even when no data is wanted, since the stream supplies the absolute path and a file that
// cannot be opened must count as a failure.
void ContentCache::updateCacheAndNotifyListeners(const std::string& url, const std::string& filePath, bool loadData)
{
    try
    {
        lang::Ptr<io::InputStream> stream = io::CacheFileSystem::createInputStream(filePath);
        const std::string absolutePath = stream->toString();
        std::vector<unsigned char> bytes;
        if (loadData)
        {
            // A negative count from available becomes 0, as converting it to size_t would ask for
            // a huge buffer.
            bytes.resize(std::size_t(std::max(stream->available(), 0L)));
            unsigned long got = 0;
            // A read may deliver less than asked, so reading goes on until the buffer is full or a
            // read returns 0; the buffer is then cut to what arrived.
            while (got < bytes.size())
            {
                const unsigned long read = stream->read(bytes.data() + got, bytes.size() - got);
                if (read == 0)
                    break;
                got += read;
            }
            bytes.resize(got);
        }
        {
            std::lock_guard<std::recursive_mutex> lock(m_mutex);
            Entry& entry = m_entries[url];
            entry.filePath = filePath;
            entry.absolutePath = absolutePath;
            // Without loadData bytes is empty, and the test keeps a plain request from discarding
            // data loaded earlier and not yet collected.
            if (!bytes.empty())
                entry.data.swap(bytes);
        }
        // Posted after the entry is filled, so a listener that reacts with get or getData finds
        // the result.
        post(url, true);
    }
    catch (const io::IOException& e)
    {
        logInternalTag(1, kCacheTag, "Update to cache file-system failed: %s", e.what());
        removeQuietly(filePath);
        post(url, false);
    }
}

void ContentCache::post(const std::string& url, bool success)
{
    lang::event::getGlobalEventProcessor().enqueue(0, 0.0f, downloadedEvent, url, success);
}

// Returns the absolute path and keeps the caller's reference, which protects the file from clean
// until discard is called. An empty result means that the file is absent, and the reference, if
// there was one, has been released.
std::string ContentCache::get(const std::string& url)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto found = m_entries.find(url);
    if (found == m_entries.end())
        return std::string();
    const Entry& entry = found->second;
    if (!entry.filePath.empty() && io::CacheFileSystem::isFile(entry.filePath))
    {
        // The new modification time moves the file towards the end of clean's oldest-first order.
        io::CacheFileSystem::touch(entry.filePath);
        return entry.absolutePath;
    }
    unref(url);
    return std::string();
}

std::vector<unsigned char> ContentCache::getData(const std::string& url)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto found = m_entries.find(url);
    if (found == m_entries.end())
        return {};
    // Moved out before unref, which may erase the entry. The entry holds no data afterwards, even
    // if other references keep it alive.
    std::vector<unsigned char> data = std::move(found->second.data);
    found->second.data.clear();
    unref(url);
    return data;
}

void ContentCache::discard(const std::string& url)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    unref(url);
}

// The caller must hold m_mutex. The count is compared before it is lowered, so a value of 1 means
// the last reference is going and the entry is erased; the file stays on disk.
void ContentCache::unref(const std::string& url)
{
    auto found = m_entries.find(url);
    if (found == m_entries.end())
        return;
    if (found->second.refCount-- == 1)
        m_entries.erase(found);
}

std::string ContentCache::extensionFromUrl(const std::string& url)
{
    const std::string::size_type dot = url.rfind('.');
    // The difference includes the dot, so at most four characters pass: ".jpeg" gives 5 and is
    // kept, while ".png?x=1" gives 8 and yields no extension.
    if (dot == std::string::npos || url.size() - dot > 5)
        return std::string();
    return url.substr(dot + 1);
}

// The name depends only on the URL and the ending, so a later run finds the same file again. An
// explicit extension takes precedence over the one in the URL.
std::string ContentCache::urlToFilePath(const std::string& url, const std::string& extension) const
{
    const std::string ending = extension.empty() ? extensionFromUrl(url) : extension;
    std::string name = util::SHA1::hash(url);
    if (!ending.empty())
        name += "." + ending;
    return io::PathName(m_folder, name).fullPath();
}

// Deletes the least recently modified files until the folder fits m_maxSize, sparing those that
// entries refer to. With a limit of 100 and files of 60, 50 and 30 from oldest to newest, removing
// the 60 leaves 80 and ends the loop; if the 60 is protected, the 50 goes instead and leaves 90.
void ContentCache::clean()
{
    struct File
    {
        std::string path;
        long long modified;
        unsigned long size;
    };
    std::vector<File> files;
    unsigned long total = 0;
    for (const io::DirEntry& entry : io::CacheFileSystem::enumerate(m_folder, std::string(), io::DirEntry::TYPE_FILE, false))
    {
        File file;
        file.path = io::PathName(m_folder, entry.name).fullPath();
        // A file may go between the listing and here (a download renames its temporary): it
        // is passed over rather than failing the request that cleans up.
        try
        {
            file.modified = io::CacheFileSystem::getLastModifiedTime(file.path);
            file.size = io::CacheFileSystem::getSize(file.path);
        }
        catch (const io::IOException&)
        {
            continue;
        }
        total += file.size;
        files.push_back(std::move(file));
    }
    if (total <= m_maxSize)
        return;
    logInternalTag(4, kCacheTag, "Clean cache, size %zd", ssize_t(total));
    std::set<std::string> protectedPaths;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        for (const auto& [url, entry] : m_entries)
            protectedPaths.insert(entry.filePath);
    }
    std::sort(files.begin(), files.end(), [](const File& a, const File& b) { return a.modified < b.modified; });
    for (const File& file : files)
    {
        if (total <= m_maxSize)
            break;
        if (protectedPaths.count(file.path) != 0)
            continue;
        logInternalTag(4, kCacheTag, "Delete %s", file.path.c_str());
        try
        {
            io::CacheFileSystem::remove(file.path);
        }
        catch (const io::IOException&)
        {
            continue;
        }
        // Lowered only after a successful removal, so a file that could not be deleted still
        // counts and the loop moves on to newer ones.
        total -= file.size;
    }
    logInternalTag(4, kCacheTag, "Cache new size %zd", ssize_t(total));
}

namespace core
{
unsigned long HttpDataWriter::write(const void* bytes, unsigned long length)
{
    // The completion callbacks clear the stream, so a chunk arriving after that is not taken.
    if (!stream)
        return 0;
    try
    {
        stream->write(bytes, length);
    }
    catch (const std::exception& e)
    {
        logInternalTag(1, "HttpDataWriter", "Write failed: %s", e.what());
        // Stays set even if later chunks succeed. With three 10-byte chunks of which the second
        // fails and writes nothing, written and the file size could both be 20, so comparing sizes
        // alone would miss the gap.
        failed = true;
        return 0;
    }
    written += length;
    return length;
}
} // namespace core
} // namespace mln
