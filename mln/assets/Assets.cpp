/*
 * Downloads the assets a backend lists into a folder under the app-data root and keeps an MD5 of
 * each in secure storage, so that a later load can skip what is already there. A load first posts
 * a metadata query, then takes the described assets one after another: it refuses paths through
 * links, reuses a valid local copy, and otherwise has CdnAssetLoader fetch the file, whole or as
 * the rest of a partial one. The first asset that fails ends the load. Callers' callbacks are run
 * through the service's posted events, while the steps in between run in the HTTP callbacks.
 */
#include "mln/assets/Assets.h"

#include "Platform/Core/storage/ExtendedAttributes.h"
#include "Platform/Core/storage/UserFolders.h"
#include "Tessel/io/AppDataStreams.h"
#include "Tessel/io/FileStreams.h"
#include "Tessel/io/FileSystems.h"
#include "Tessel/net/AsyncHttpRequest.h"
#include "Tessel/lang/Format.h"
#include "Tessel/lang/Throwable.h"
#include "Tessel/net/HttpTaskQueue.h"
#include "Tessel/util/JSON.h"
#include "mln/assets/AssetFiles.h"
#include "mln/core/AsyncHttpClient.h"
#include "mln/core/AsyncServiceBase.h"
#include "mln/core/ContentCache.h"
#include "mln/core/Exception.h"
#include "mln/core/Logging.h"
#include "mln/core/MD5.h"
#include "mln/core/SecureStorage.h"
#include "mln/core/Utils.h"
#include "mln/core/WebRequest.h"
#include "mln/session/IdentitySessionBase.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <filesystem>

namespace mln
{
namespace
{
constexpr const char* kAssetsTag = "Assets";
constexpr const char* kLoaderTag = "CdnAssetLoader";
constexpr int kAssetsDebug = 4;
constexpr int kAssetsWarning = 2;
constexpr int kAssetsError = 1;
// 3,600,000 ms is one hour, given to each download of an asset's bytes; the metadata query and the
// HEAD request do not use it.
constexpr auto kAssetDownloadTimeout = std::chrono::milliseconds(3600000);
// An asset's answer may bring no more than its described size (more fails the size check
// anyway); an asset described without one, no more than this.
constexpr long long kMaxUndescribedAssetBytes = 256LL << 20;

// A described size of 1000 allows an answer of 1000 bytes; a size of zero or less allows 256 <<
// 20, which is 268,435,456 bytes. A ranged request gets the same limit, though it needs only the
// rest of the file.
long long MaximumAnswerOf(const mln::Assets::Info& info)
{
    return info.size > 0 ? static_cast<long long>(info.size) : kMaxUndescribedAssetBytes;
}
// Used for listing the folder. FileHelper spells the same name out in assetFileName and
// assetsFileFullPath, so the three have to change together, or the removal would look in another
// folder than the downloads go to.
const std::string kAssetsFolder = "assets_service";
// The digest of "a.png" is stored under "assets#a.png", and the hash its partial file was begun
// for under "assets#a.png.part".
const std::string kChecksumPrefix = "assets#";
}

namespace assets
{
// "map.bin.part" gives "map.bin", and a name without the suffix comes back unchanged. One suffix
// at most is taken off, so "a.part.part" gives "a.part".
std::string FileHelper::partToFileName(const std::string& name)
{
    const std::string suffix = ".part";
    if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        return name.substr(0, name.size() - suffix.size());
    return name;
}

// Only builds the text of the path; whether a file is there is not looked at.
std::string FileHelper::assetsFileFullPath(const std::string& name)
{
    return io::AppDataOutputStream::path() + "/assets_service/" + name;
}

bool FileHelper::staysInAssetsFolder(const std::string& name)
{
    const std::string root = io::AppDataFileSystem::abspath("");
    std::string path = root.empty() || root.back() == '/' ? root : root + "/";
    const std::string relative = assetFileName(name);
    size_t start = 0;
    // Each existing component, the last one's temporary and partial forms too, must be no link.
    while (start <= relative.size())
    {
        // At the last component find returns npos, which min turns into the length. For
        // "assets_service/maps/a.bin", 25 characters long, the components start at 0, 15 and 20;
        // the next start would be 26, which ends the loop.
        const size_t end = std::min(relative.find('/', start), relative.size());
        path += relative.substr(start, end - start);
        const bool last = end == relative.size();
        for (const std::string& candidate : last ? std::vector<std::string> {path, tempFileName(path), partialFileName(path)} : std::vector<std::string> {path})
        {
            struct stat info = {};
            // lstat looks at the link itself, where stat would follow it and report its target. A
            // component that does not exist yet makes lstat fail and passes, so an asset that was
            // never downloaded is accepted.
            if (lstat(candidate.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
                return false;
        }
        path += "/";
        start = end + 1;
    }
    return true;
}

std::string Checksum::get(const std::string& name) const
{
    const std::string path = FileHelper::assetFileName(name);
    // The file is looked for before the stored value, so a digest left behind by a deleted file
    // reads as empty and matches no hash. Partial files work the same way when the name carries
    // their suffix.
    if (!io::AppDataFileSystem::exists(path))
    {
        logInternalTag(kAssetsDebug, kAssetsTag, "%s not found, returning \"\"", path.c_str());
        return std::string();
    }
    const std::string value = core::SecureStorage().get(kChecksumPrefix + name);
    logInternalTag(kAssetsDebug, kAssetsTag, "%s found, returning \"%s\"", path.c_str(), value.c_str());
    return value;
}

void Checksum::put(const std::string& name, const std::string& value) const
{
    core::SecureStorage().set(kChecksumPrefix + name, value);
}

void Checksum::remove(const std::string& name) const
{
    core::SecureStorage().remove(kChecksumPrefix + name);
}

std::string Checksum::calculate(const std::string& name) const
{
    const std::string path = FileHelper::assetFileName(name);
    // Tested here so that a missing file gives this method's own message. The digest is worked out
    // from the bytes on disk and only returned; storing it is up to the caller.
    if (!io::AppDataFileSystem::exists(path))
    {
        logInternalTag(kAssetsDebug, kAssetsTag, "File %s not found", path.c_str());
        throw Exception("File " + path + " does not exist.");
    }
    const std::string digest = calculateMD5(path);
    logInternalTag(kAssetsDebug, kAssetsTag, "%s found, calculated MD5 = \"%s\"", path.c_str(), digest.c_str());
    return digest;
}

std::string Checksum::calculateMD5(const std::string& path)
{
    io::AppDataInputStream input(path);
    MD5 md5;
    unsigned char block[1024];
    for (;;)
    {
        // A count of zero marks the end of the file. Reading in blocks keeps memory use the same
        // for any size: 2500 bytes go through as 1024, 1024 and 452 when each read fills its
        // block.
        const unsigned long count = input.read(block, sizeof(block));
        if (count == 0)
            break;
        md5.update(block, static_cast<unsigned int>(count));
    }
    md5.finalize();
    return md5.hexdigest();
}

bool AssetsUtils::endsWith(const std::string& text, const std::string& suffix)
{
    return suffix.size() <= text.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool AssetsUtils::partialFileExists(const Assets::Info& info)
{
    const std::string path = FileHelper::partialFileName(FileHelper::assetFileName(info.name));
    logInternalTag(kAssetsDebug, kAssetsTag, "FileName %s", path.c_str());
    const bool exists = io::AppDataFileSystem::exists(path);
    logInternalTag(kAssetsDebug, kAssetsTag, "Partial file exists: %s", exists ? "true" : "false");
    return exists;
}

bool AssetsUtils::assetHashUnchanged(const Assets::Info& info)
{
    // The name goes in without the folder, because Checksum::get adds that itself. The value
    // stored there is the backend's hash from when the download began, not a digest of the partial
    // bytes.
    const std::string name = FileHelper::partialFileName(info.name);
    logInternalTag(kAssetsDebug, kAssetsTag, "Partial filename: %s", name.c_str());
    const bool unchanged = Checksum().get(name) == info.hash;
    logInternalTag(kAssetsDebug, kAssetsTag, "Hash unchanged : %s", unchanged ? "true" : "false");
    return unchanged;
}

bool AssetsUtils::addSkipBackupAttributeToFileWithName(const std::string& relativePath)
{
    const std::string documents = plat::GetUserFolder(plat::UserFolder::kDocuments);
    if (documents.empty())
        return false;
    // The platform's backup exclusion, as the rest of the app marks its files.
    const unsigned char one = 1;
    return plat::SetExtendedAttribute((documents + "/" + relativePath).c_str(), "com.apple.MobileBackup", &one, 1);
}

namespace
{
void createParentFolder(const std::string& path)
{
    // Asset names may contain folders: for "assets_service/maps/a.bin.tmp" this makes
    // "assets_service/maps", without which the temporary file could not be opened. A path without
    // a slash needs no folder.
    const size_t slash = path.rfind('/');
    const std::string parent = slash == std::string::npos ? std::string() : path.substr(0, slash);
    if (!parent.empty() && !io::AppDataFileSystem::isDirectory(parent))
        io::AppDataFileSystem::createDirectory(parent, true);
}

// One asset from its CDN address into app data: a whole download into a temporary file moved
// into place and checked, or the rest of a partial file asked for with a byte range.
class CdnAssetLoader : public std::enable_shared_from_this<CdnAssetLoader>
{
public:
    using Done = std::function<void(bool)>;

    explicit CdnAssetLoader(core::AsyncServiceBase& service)
        : m_service(service)
    {
    }
    virtual ~CdnAssetLoader() = default;

    void load(const Assets::Info& info, int flags, bool resume, const Done& done)
    {
        // A partial file is continued only if it was begun for the hash listed now. If the asset
        // has changed since, appending would join the start of one version to the end of another,
        // so the download starts over.
        if (resume && AssetsUtils::partialFileExists(info) && AssetsUtils::assetHashUnchanged(info))
            resumeLoading(info, flags, done);
        else
            loadFromBeginning(info, flags, done);
    }

private:
    // `file` is the writer's file, which held `kept` bytes before the request. A ranged request
    // takes only 206: a 200 carries the whole file, which appended to the part held would not
    // be the asset.
    void get(const std::string& url, long long maximum, std::shared_ptr<core::HttpDataWriter> writer, const std::vector<std::string>& headers,
        const std::string& file, unsigned long kept, const Done& done, bool ranged = false)
    {
        net::AsyncHttpRequest http = net::get(url, kAssetDownloadTimeout);
        http.maximumLength(maximum);
        for (const std::string& line : headers)
            http.header(line);
        // The receiver shares ownership of the writer, so the writer lives as long as the request
        // may still deliver bytes.
        http.receiver([writer](const void* bytes, unsigned long length) { writer->write(bytes, length); });
        auto self = shared_from_this();
        http.then([self, writer, file, kept, done, ranged](net::HttpResponse&& response) {
            const bool ok = response.status == 206 || (response.status == 200 && !ranged);
            if (!ok)
            {
                // The body of a refusal (or of a whole file for a range) is no part of the
                // asset: a later resume would append the asset's bytes to it.
                writer->stream = nullptr;
                // If 4000 bytes were held before and a refusal brought 300 more, the file is cut
                // from 4300 back to 4000. The stream is let go first, so nothing more is written
                // after the cut. An error of the cut is ignored, and `done` still runs.
                std::error_code ignored;
                std::filesystem::resize_file(file, kept, ignored);
            }
            done(ok);
        });
        // No answer was completed, so the file is not cut here: what has arrived stays on disk,
        // and loadFromBeginning can turn it into a partial file.
        http.fail([self, url, done](net::HttpError&& error) {
            logInternalTag(kAssetsError, kLoaderTag, "Unable to load resource %s + Error: %s (%d)", url.c_str(), error.message.c_str(), error.code);
            done(false);
        });
        http.submit(m_service.queue());
    }

    // Writes to a temporary name so that the asset's own file is replaced only after a complete
    // answer. The callback then moves the file, compares its size and its MD5 with the
    // description, and stores the digest. An unfinished download is kept as a partial file
    // instead.
    void loadFromBeginning(const Assets::Info& info, int, const Done& done)
    {
        try
        {
            const std::string asset = FileHelper::assetFileName(info.name);
            const std::string tmp = FileHelper::tempFileName(asset);
            createParentFolder(tmp);
            logInternalTag(kAssetsDebug, kLoaderTag, "Creating output stream for %s", io::AppDataFileSystem::abspath(tmp).c_str());
            auto writer = std::make_shared<core::HttpDataWriter>();
            const std::string tmpPath = io::AppDataFileSystem::abspath(tmp);
            writer->stream = lang::Ptr<io::OutputStream>(new io::FileOutputStream(tmpPath));
            auto self = shared_from_this();
            get(info.cdnUrl, MaximumAnswerOf(info), writer, {}, tmpPath, 0, [info, asset, tmp, writer, done](bool ok) {
                try
                {
                    const unsigned long written = writer->written;
                    // Lets go of the output stream before the file is moved and read again, so
                    // that the size and digest checks see everything that was written.
                    writer->stream = nullptr;
                    if (ok)
                    {
                        logInternalTag(kAssetsDebug, kLoaderTag, "Moving %s to %s", tmp.c_str(), asset.c_str());
                        io::AppDataFileSystem::move(tmp, asset, true);
                        const Checksum checksum;
                        // A file that fails its checks stays where it was moved, with no digest to
                        // vouch for it: an entry left from an earlier copy would pass it as valid.
                        if (info.size != static_cast<int64_t>(written))
                        {
                            // With 1000 bytes described and 900 written, the digest is removed and
                            // the exception leads through the catch below to done(false). By then
                            // the temporary file has been moved away, so no partial file is made
                            // of it. The size goes first as it costs nothing, while the MD5 reads
                            // the whole file.
                            checksum.remove(info.name);
                            throw lang::Exception(lang::Format("Incorrect file size. Expected {0} but got {1}.", info.size, written));
                        }
                        const std::string md5 = checksum.calculate(info.name);
                        if (md5 != info.hash)
                        {
                            checksum.remove(info.name);
                            throw lang::Exception(lang::Format("Calculated checksum {0} differs from expected checksum {1}.", md5, info.hash));
                        }
                        // Stored only after both checks, since hasValidLocalCopy later takes this
                        // value as standing for the file's content.
                        checksum.put(info.name, md5);
                        done(true);
                        return;
                    }
                    logInternalTag(kAssetsDebug, kLoaderTag, "tempFileName: %s", tmp.c_str());
                    if (io::AppDataFileSystem::exists(tmp))
                    {
                        logInternalTag(kAssetsDebug, kLoaderTag, "%s found", tmp.c_str());
                        logInternalTag(kAssetsWarning, kLoaderTag, "Couldn't complete the saving of asset %s, creating the partial file to resume later.", info.name.c_str());
                        // The bytes become the partial file, and the hash the backend listed is
                        // stored under the partial name. The next load compares that hash in
                        // assetHashUnchanged before it resumes.
                        io::AppDataFileSystem::move(tmp, FileHelper::partialFileName(asset), true);
                        Checksum().put(FileHelper::partialFileName(info.name), info.hash);
                    }
                }
                catch (const std::exception& e)
                {
                    logInternalTag(kAssetsDebug, kLoaderTag, "exception during asset downloading: %s", e.what());
                }
                done(false);
            });
        }
        catch (const std::exception& e)
        {
            // Covers the preparation, such as a folder or a temporary file that cannot be created,
            // so that the caller still hears of the failure through `done`.
            logInternalTag(kAssetsDebug, kLoaderTag, "exception during asset loading: %s", e.what());
            done(false);
        }
    }

    // The resumed file is not checked here: its MD5 is stored, and the next local-copy test
    // compares it with the backend's hash.
    static bool finishResumed(const std::string& name)
    {
        try
        {
            const std::string asset = FileHelper::assetFileName(name);
            // The move has to come first, as the digest is calculated from the asset's own name.
            // The partial file's entry is removed last, when no partial file is left for it to
            // describe.
            io::AppDataFileSystem::move(FileHelper::partialFileName(asset), asset, true);
            const Checksum checksum;
            checksum.put(name, checksum.calculate(name));
            checksum.remove(FileHelper::partialFileName(name));
            return true;
        }
        catch (const std::exception& e)
        {
            logInternalTag(kAssetsDebug, kLoaderTag, "exception during asset downloading: %s", e.what());
            return false;
        }
    }

    // Asks for the missing rest first. If that is refused or fails, it asks for the whole file
    // once more, still writing to the partial name. Both ways end in finishResumed, which moves
    // the file to its final name.
    void resumeLoading(const Assets::Info& info, int, const Done& done)
    {
        try
        {
            const std::string partialRelative = FileHelper::partialFileName(FileHelper::assetFileName(info.name));
            const std::string partial = io::AppDataFileSystem::abspath(partialRelative);
            logInternalTag(kAssetsDebug, kLoaderTag, "Creating an appending output stream for %s", partial.c_str());
            // Measured before the request, as it serves twice: offsets count from zero, so with
            // 4000 bytes held the first missing one is byte 4000, and 4000 is also the length a
            // refused answer is cut back to.
            const unsigned long have = io::BasicFileSystem::getSize(partial);
            const std::string range = "Range: bytes=" + std::to_string(have) + "-" + std::to_string(info.size);
            auto writer = std::make_shared<core::HttpDataWriter>();
            writer->stream = lang::Ptr<io::OutputStream>(new io::FileOutputStream(partial, io::append_t {}));
            auto self = shared_from_this();
            get(
                info.cdnUrl, MaximumAnswerOf(info), writer, {range}, partial, have, [self, info, partial, writer, done](bool ok) {
                    // The stream has to be let go on both ways out: finishResumed moves and reads
                    // the file, and the second attempt opens it again for writing.
                    writer->stream = nullptr;
                    if (ok)
                    {
                        done(finishResumed(info.name));
                        return;
                    }
                    logInternalTag(kAssetsWarning, kLoaderTag, "Couldn't resume downloading of %s, trying to load the whole file", info.name.c_str());
                    try
                    {
                        auto whole = std::make_shared<core::HttpDataWriter>();
                        whole->stream = lang::Ptr<io::OutputStream>(new io::FileOutputStream(partial));
                        // Sent without a range header and with `ranged` left at false, so a plain
                        // 200 is accepted here. Nothing is kept, so a refusal cuts the file to
                        // zero bytes.
                        self->get(info.cdnUrl, MaximumAnswerOf(info), whole, {}, partial, 0, [info, whole, done](bool wholeOk) {
                            whole->stream = nullptr;
                            done(wholeOk && finishResumed(info.name));
                        });
                    }
                    catch (const std::exception&)
                    {
                        done(false);
                    }
                },
                true);
        }
        catch (const std::exception&)
        {
            done(false);
        }
    }

    // A plain reference: the service has to outlive the loader and its requests.
    core::AsyncServiceBase& m_service;
};
}

// One load operation, or the metadata and removal steps of the service. An operation keeps
// itself alive through its pending callbacks and goes once its final report has run.
class AssetsImpl : public std::enable_shared_from_this<AssetsImpl>
{
public:
    AssetsImpl(std::shared_ptr<IdentitySessionBase> session, core::AsyncServiceBase& service, bool resumeDownloads)
        : m_session(std::move(session))
        , m_service(service)
        , m_resumeDownloads(resumeDownloads)
    {
    }

    // Good for one call per object: the byte counts and the lists of names grow during a load and
    // are not reset. Callers need to own the object through a shared_ptr, since shared_from_this
    // is what keeps the operation alive between its requests.
    void load(const std::vector<std::string>& names, int flags, const Assets::SuccessCallback& onSuccess, const Assets::ErrorCallback& onError,
        const Assets::ProgressCallback& onProgress)
    {
        if (onProgress)
            m_onProgress = onProgress;
        m_onSuccess = onSuccess;
        m_onError = onError;
        m_requestedNames = names;
        m_flags = flags;
        auto self = shared_from_this();
        loadMetadata(
            names,
            [self](const std::map<std::string, Assets::Info>& infos) {
                self->prepareForLoading(infos);
                self->loadNextAsset();
            },
            [self](const std::vector<std::string>&, const std::vector<std::string>& failed, Assets::ErrorCode code, const std::string& message) {
                self->reportLoadError(failed, code, message);
            });
    }

    // One entry below the assets folder; false (logged) when it cannot be deleted.
    static bool removeAsset(const std::string& entryName)
    {
        try
        {
            // The digest in secure storage is left alone; Checksum::get returns an empty string
            // for it once the file is gone.
            io::AppDataFileSystem::remove(FileHelper::assetFileName(entryName));
            return true;
        }
        catch (const std::exception&)
        {
            logInternalTag(kAssetsDebug, kAssetsTag, "Impossible to delete %s", entryName.c_str());
            return false;
        }
    }

    // For the names "a" and "b" the body is
    // {"request":{"variables":{"app":{...}}},"names":["a","b"]}. Without names the "names" member
    // is left out, and performAssetsRemoval takes the answer to that as the full listing. The
    // callbacks run directly from the HTTP answer, so callers post them on where needed.
    void loadMetadata(const std::vector<std::string>& names, const Assets::MetadataCallback& onSuccess, const Assets::ErrorCallback& onError)
    {
        QuarnRequest request(m_session->getParams(), "apdrive", "2", "assets");
        util::JSON body(util::JSON::TYPE_OBJECT);
        util::JSON variables(util::JSON::TYPE_OBJECT);
        variables["app"] = util::toJSON(m_session->getProfileFieldsAsJson());
        util::JSON requestMember(util::JSON::TYPE_OBJECT);
        requestMember["variables"] = variables;
        body["request"] = requestMember;
        if (!names.empty())
        {
            util::JSON list(util::JSON::TYPE_ARRAY);
            for (const std::string& name : names)
                list.asArray().push_back(util::JSON(name));
            body["names"] = list;
        }
        request.setJsonBody(body);
        request.addJsonContent();
        m_service.httpPost(
            m_session, request,
            [names, onSuccess, onError](net::HttpResponse response) {
                // A 404 is parsed like a 200, so that the names it lists as failed reach the
                // caller with AssetsNotFound. Any other status gives OtherError, with the answer's
                // body as the message.
                if (response.status == 200 || response.status == 404)
                    parseMetadata(response.body, names, onSuccess, onError);
                else
                    onError(names, {}, Assets::OtherError, response.body);
            },
            [names, onError](net::HttpError error) { onError(names, {}, Assets::OtherError, error.message); });
    }

    static void parseMetadata(const std::string& body, const std::vector<std::string>& names, const Assets::MetadataCallback& onSuccess,
        const Assets::ErrorCallback& onError)
    {
        std::map<std::string, Assets::Info> infos;
        std::vector<std::string> failed;
        try
        {
            // Both lists are read before either callback runs, and the callbacks stay outside the
            // try, so an exception thrown by one is not reported as a parse error. A single failed
            // name fails the query: for "a" and "b" with "b" missing, the description of "a" is
            // not passed on.
            infos = JsonAssetsParser::toAssetInfo(body);
            failed = JsonAssetsParser::toFailedAssets(body);
        }
        catch (const std::exception& e)
        {
            onError(names, {}, Assets::OtherError, e.what());
            return;
        }
        if (failed.empty())
            onSuccess(infos);
        else
            onError(names, failed, Assets::AssetsNotFound, "Assets not found");
    }

    // Deletes every asset file whose name, without a trailing ".part", the backend no longer lists.
    void performAssetsRemoval(const Assets::RemovedCallback& onSuccess, const Assets::RemoveFailedCallback& onError)
    {
        // The callbacks hold the service and not this object, as the service is all they need
        // later; it has to outlive the query.
        core::AsyncServiceBase& service = m_service;
        loadMetadata(
            {},
            [&service, onSuccess, onError](const std::map<std::string, Assets::Info>& infos) {
                // Reached only with an answer that was parsed and names no failed assets; a failed
                // query deletes nothing. A valid answer with an empty list, however, makes every
                // file found here obsolete.
                try
                {
                    std::vector<std::string> removed;
                    for (const io::DirEntry& entry : io::AppDataFileSystem::enumerate(kAssetsFolder, "*", io::DirEntry::TYPE_FILE, true))
                    {
                        // "map.bin.part" stays as long as the backend lists "map.bin", so an
                        // interrupted download can still be resumed; once the asset is dropped
                        // from the list, its partial file goes as well.
                        if (infos.count(FileHelper::partToFileName(entry.name)) != 0)
                            continue;
                        // Only files of the folder itself: never through a link out of it.
                        if (!FileHelper::staysInAssetsFolder(entry.name))
                            continue;
                        // A file that cannot be deleted does not stop the others; it is just
                        // missing from the reported list, which holds the names as they were on
                        // disk.
                        if (removeAsset(entry.name))
                            removed.push_back(entry.name);
                    }
                    if (onSuccess)
                        service.postEvent([onSuccess, removed] { onSuccess(removed); });
                }
                catch (const std::exception& e)
                {
                    if (onError)
                    {
                        const std::string message = e.what();
                        service.postEvent([onError, message] { onError(Assets::OtherError, message); });
                    }
                }
            },
            [&service, onError](const std::vector<std::string>&, const std::vector<std::string>&, Assets::ErrorCode, const std::string& message) {
                if (onError)
                    service.postEvent([onError, message] { onError(Assets::OtherError, message); });
            });
    }

private:
    // The names and sizes come from the backend's answer and not from the caller's list. The total
    // is complete before the first download, so every progress report can carry it.
    void prepareForLoading(const std::map<std::string, Assets::Info>& infos)
    {
        m_pendingAssets = infos;
        for (const auto& [name, info] : infos)
        {
            m_remainingNames.push_back(name);
            m_totalBytes += static_cast<double>(info.size);
        }
    }

    void loadNextAsset()
    {
        // An empty map means that every asset has been dealt with. It also holds when the backend
        // described none, and the load then succeeds at once with no paths.
        if (m_pendingAssets.empty())
        {
            reportLoadSuccess(m_loadedAssets);
            return;
        }
        // Copied before the erase, which destroys the map's element. Assets are taken in the order
        // of their names, and the next one starts only after this one has succeeded.
        const Assets::Info info = m_pendingAssets.begin()->second;
        m_pendingAssets.erase(m_pendingAssets.begin());
        if (m_resumeDownloads)
        {
            auto self = shared_from_this();
            isHttpRangeSupported(info, [self, info](bool supported) { self->loadFromAssetInfo(info, supported); });
        }
        else
            loadFromAssetInfo(info, false);
    }

    void isHttpRangeSupported(const Assets::Info& info, const std::function<void(bool)>& done)
    {
        WebRequest request(info.cdnUrl);
        request.disableLogging();
        AsyncHttpClient::head(
            request, m_service.queue(),
            [done](net::HttpResponse response) {
                bool supported = false;
                // The whole line is compared without regard to case: "accept-ranges: BYTES" counts
                // as support, "Accept-Ranges:bytes" without the space does not. When in doubt, or
                // when the request fails, the asset is loaded from its beginning.
                for (const std::string& line : response.headers)
                    supported = supported || Utils::caseInsensitiveEqual(line, "Accept-Ranges: bytes");
                logInternalTag(kAssetsDebug, kAssetsTag, "Resume supported: %s", supported ? "true" : "false");
                done(supported);
            },
            [done](net::HttpError) { done(false); });
    }

    void loadFromAssetInfo(const Assets::Info& info, bool resume)
    {
        // Comes before the test for a local copy, since that test already opens the file. A
        // refusal here ends the whole load: loadNextAsset is not called again, though assets
        // loaded earlier stay on disk.
        if (!FileHelper::staysInAssetsFolder(info.name))
        {
            logInternalTag(kAssetsWarning, kAssetsTag, "Asset %s would lead out of the assets folder through a link", info.name.c_str());
            reportLoadError({info.name}, Assets::OtherError, "Unable to load");
            return;
        }
        if (hasValidLocalCopy(info))
        {
            // A local copy counts as loaded, so its size goes into the progress and its path into
            // the final result just as for a download.
            reportLoadProgress(info);
            loadNextAsset();
            return;
        }
        auto loader = std::make_shared<CdnAssetLoader>(m_service);
        auto self = shared_from_this();
        loader->load(info, m_flags, resume, [self, loader, info](bool ok) {
            if (ok)
            {
                (void)AssetsUtils::addSkipBackupAttributeToFileWithName(FileHelper::assetFileName(info.name));
                self->reportLoadProgress(info);
                self->loadNextAsset();
                return;
            }
            // The load ends here with the first failure, and the assets still pending are not
            // tried.
            logInternalTag(kAssetsWarning, kAssetsTag, "Unable to load file: %s", info.name.c_str());
            self->reportLoadError({info.name}, Assets::OtherError, "Unable to load");
        });
    }

    bool hasValidLocalCopy(const Assets::Info& info) const
    {
        try
        {
            const std::string stored = m_checksum.get(info.name);
            // The stored digest stands for the content, which is not hashed again; the stream
            // below only confirms the length. Sizes below zero or from 4,294,967,296 bytes up
            // never count as a valid copy and lead to a download.
            if (!stored.empty() && stored == info.hash && info.size >= 0 && info.size < (int64_t(1) << 32))
            {
                io::AppDataInputStream input(FileHelper::assetFileName(info.name));
                if (input.available() == static_cast<long>(info.size))
                {
                    logInternalTag(kAssetsDebug, kAssetsTag, "Asset %s: local hash and server hash match -> use local copy", info.name.c_str());
                    return true;
                }
            }
        }
        catch (const std::exception&)
        {
        }
        logInternalTag(kAssetsDebug, kAssetsTag, "Asset %s: doesn't have valid local copy -> download", info.name.c_str());
        return false;
    }

    void reportLoadProgress(const Assets::Info& info)
    {
        const std::string path = FileHelper::assetsFileFullPath(info.name);
        // Entered even without a progress callback, because reportLoadSuccess hands out this map
        // at the end.
        m_loadedAssets[info.name] = path;
        if (!m_onProgress)
            return;
        m_loadedBytes += static_cast<double>(info.size);
        // The event runs later, while these members go on changing, so it gets copies. They are
        // taken before the lists are updated: with "a" of 100 bytes and "b" of 300, the report for
        // "a" carries no reported assets, both names as remaining, a total of 400 and 100 loaded.
        auto reported = m_reportedAssets;
        auto remaining = m_remainingNames;
        const double total = m_totalBytes;
        const double loaded = m_loadedBytes;
        auto onProgress = m_onProgress;
        m_service.postEvent([onProgress, reported, remaining, total, loaded] { onProgress(reported, remaining, total, loaded); });
        m_reportedAssets[info.name] = path;
        for (auto it = m_remainingNames.begin(); it != m_remainingNames.end(); ++it)
        {
            if (*it == info.name)
            {
                // The erase invalidates the iterator, so the loop has to stop right after it.
                m_remainingNames.erase(it);
                break;
            }
        }
    }

    // The posted report holds the operation until it has run.
    void reportLoadSuccess(const std::map<std::string, std::string>& paths)
    {
        auto self = shared_from_this();
        m_service.postEvent([self, paths] {
            if (self->m_onSuccess)
                self->m_onSuccess(paths);
        });
    }

    void reportLoadError(std::vector<std::string> failed, Assets::ErrorCode code, const std::string& message)
    {
        // As with success, the event shares ownership of the operation, whose requested names and
        // callback are read only when it runs.
        auto self = shared_from_this();
        m_service.postEvent([self, failed, code, message] {
            if (self->m_onError)
                self->m_onError(self->m_requestedNames, failed, code, message);
        });
    }

    std::shared_ptr<IdentitySessionBase> m_session;
    double m_totalBytes = 0;
    double m_loadedBytes = 0;
    int m_flags = 0;
    Assets::ProgressCallback m_onProgress;
    Assets::SuccessCallback m_onSuccess;
    Assets::ErrorCallback m_onError;
    std::vector<std::string> m_requestedNames;
    std::map<std::string, Assets::Info> m_pendingAssets;
    std::map<std::string, std::string> m_loadedAssets;
    // Filled only while there is a progress callback, unlike m_loadedAssets, and one asset behind
    // it in each report.
    std::map<std::string, std::string> m_reportedAssets;
    std::vector<std::string> m_remainingNames;
    Checksum m_checksum;
    core::AsyncServiceBase& m_service;
    bool m_resumeDownloads;
};
} // namespace assets

namespace
{
// The name must not be empty, as front() needs a first character; toAssetInfo checks that
// beforehand. "maps/a.bin" passes, while "/a", "a//b", "a/" and "../a" are refused. The loop runs
// up to and including the length so that the empty segment after a trailing slash is seen too.
bool isSafeAssetName(const std::string& name)
{
    if (name.front() == '/' || name.find('\\') != std::string::npos || name.find('\0') != std::string::npos)
        return false;
    size_t start = 0;
    while (start <= name.size())
    {
        const size_t end = std::min(name.find('/', start), name.size());
        const std::string segment = name.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..")
            return false;
        start = end + 1;
    }
    return true;
}
}

// One bad entry rejects the whole answer, so a load never starts on half a list. Errors of the
// JSON parser are turned into one fixed message, while the exceptions thrown by the checks below
// pass through with their own.
std::map<std::string, Assets::Info> JsonAssetsParser::toAssetInfo(const std::string& body)
{
    std::map<std::string, Assets::Info> infos;
    try
    {
        const util::JSON root = util::toJSON(body);
        for (const util::JSON& element : root.getArray("assets"))
        {
            Assets::Info info;
            info.name = element.getString("name");
            if (info.name.empty())
                throw Exception("Received empty asset id from server");
            // The name becomes a path under the assets folder: none may lead out of it.
            if (!isSafeAssetName(info.name))
                throw Exception("Received unsafe asset id from server");
            // "cdnURL" is preferred when present, even if it is empty, in which case the check
            // below rejects the entry; "url" is read only when the other is missing.
            info.cdnUrl = element.has("cdnURL") ? element.getString("cdnURL") : element.getString("url");
            if (info.cdnUrl.empty())
                throw Exception("Received empty asset URL from server");
            info.hash = element.getString("hash");
            if (info.hash.empty())
                throw Exception("Received empty hash from server");
            info.size = element.getInteger<int64_t>("size");
            // Of two entries with the same name the first one stays, since emplace does not
            // replace, and its size is counted once in the total.
            infos.emplace(info.name, info);
        }
    }
    catch (const util::JSON::JSONException& e)
    {
        logInternalTag(kAssetsDebug, kAssetsTag, "Caught lang exception while retrieving asset information: %s", e.what());
        throw Exception("Could not parse Asset info response from server");
    }
    return infos;
}

std::vector<std::string> JsonAssetsParser::toFailedAssets(const std::string& body)
{
    std::vector<std::string> failed;
    try
    {
        const util::JSON root = util::toJSON(body);
        for (const util::JSON& element : root.getArray("failedAssets"))
            failed.push_back(element.asString());
    }
    catch (const util::JSON::JSONException& e)
    {
        logInternalTag(kAssetsDebug, kAssetsTag, "Caught lang exception while retrieving asset information: %s", e.what());
        throw Exception("Could not parse failed Asset info response from server");
    }
    return failed;
}

// The service behind the public class: it supplies the request queue and the posted events that
// the load operations use by reference.
class Assets::Impl : public core::AsyncServiceBase
{
public:
    Impl(std::shared_ptr<IdentitySessionBase> session, bool resumeDownloads)
        : AsyncServiceBase("Assets")
        , m_session(std::move(session))
        , m_resumeDownloads(resumeDownloads)
        , m_assets(std::make_shared<assets::AssetsImpl>(m_session, *this, m_resumeDownloads))
    {
    }
    ~Impl() override
    {
        // Done in the destructor's body, while the session and m_assets still exist, because
        // operations and their callbacks refer to this object without owning it.
        onShutdown();
        stopHttp();
    }

    // Each load is an operation object of its own, alive until its last callback ran.
    void assetLoadAsync(const std::vector<std::string>& names, int flags, const SuccessCallback& onSuccess, const ErrorCallback& onError,
        const ProgressCallback& onProgress)
    {
        std::make_shared<assets::AssetsImpl>(m_session, *this, m_resumeDownloads)->load(names, flags, onSuccess, onError, onProgress);
    }

    // Results of the metadata step go to the update thread; an empty callback is skipped.
    void loadMetadataAsync(const std::vector<std::string>& names, const MetadataCallback& onSuccess, const ErrorCallback& onError)
    {
        m_assets->loadMetadata(
            names,
            [this, onSuccess](const std::map<std::string, Info>& infos) {
                if (onSuccess)
                    postEvent([onSuccess, infos] { onSuccess(infos); });
            },
            [this, onError](const std::vector<std::string>& asked, const std::vector<std::string>& failed, ErrorCode code, const std::string& message) {
                if (onError)
                    postEvent([onError, asked, failed, code, message] { onError(asked, failed, code, message); });
            });
    }

    void removeObsoleteAssets(const RemovedCallback& onSuccess, const RemoveFailedCallback& onError) { m_assets->performAssetsRemoval(onSuccess, onError); }

private:
    std::shared_ptr<IdentitySessionBase> m_session;
    bool m_resumeDownloads;
    // The metadata queries' and removals' object (they keep no state in it).
    std::shared_ptr<assets::AssetsImpl> m_assets;
};

Assets::Assets(std::shared_ptr<IdentitySessionBase> session)
    : Assets(std::move(session), false)
{
}

Assets::Assets(std::shared_ptr<IdentitySessionBase> session, bool resumeDownloads)
{
    // Checked before Impl is built, as every request reads its parameters from the session. The
    // other constructor delegates to this one and so gets the same check.
    if (!session)
        throw Exception("Assets: Identity is null.");
    m_impl = std::make_unique<Impl>(std::move(session), resumeDownloads);
}

// Defined here, where Impl is a complete type, which the deletion of the owned object needs.
Assets::~Assets() = default;

std::string Assets::get(const std::string& name) const
{
    if (!assets::FileHelper::staysInAssetsFolder(name))
        return std::string();
    try
    {
        // Opening the file shows that it exists and can be read; a failure throws and gives an
        // empty string. The stored digest is not consulted.
        io::AppDataInputStream probe(assets::FileHelper::assetFileName(name));
        return assets::FileHelper::assetsFileFullPath(name);
    }
    catch (const std::exception&)
    {
        return std::string();
    }
}

std::string Assets::getChecksum(const std::string& name) const
{
    return assets::Checksum().get(name);
}

void Assets::load(const std::vector<std::string>& names, const SuccessCallback& onSuccess, const ErrorCallback& onError,
    const ProgressCallback& onProgress) const
{
    load(names, 0, onSuccess, onError, onProgress);
}

void Assets::load(const std::vector<std::string>& names, int flags, const SuccessCallback& onSuccess, const ErrorCallback& onError,
    const ProgressCallback& onProgress) const
{
    m_impl->assetLoadAsync(names, flags, onSuccess, onError, onProgress);
}

void Assets::loadMetadata(const std::vector<std::string>& names, const MetadataCallback& onSuccess, const ErrorCallback& onError) const
{
    m_impl->loadMetadataAsync(names, onSuccess, onError);
}

void Assets::loadMetadata(const MetadataCallback& onSuccess, const ErrorCallback& onError) const
{
    // An empty list leaves the "names" member out of the request.
    loadMetadata({}, onSuccess, onError);
}

void Assets::removeObsoleteAssets(const RemovedCallback& onSuccess, const RemoveFailedCallback& onError) const
{
    m_impl->removeObsoleteAssets(onSuccess, onError);
}

} // namespace mln
