#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

namespace ZizavEngine
{
class WWW;
} // namespace ZizavEngine

// The promotion panel's downloader: the files of the current content under one cache folder,
// named by the Base64 text of their URL. Each file is written atomically (a temporary file,
// synced, then renamed over the old one) with a digest beside its bytes, and read back only when
// the digest still matches, so a damaged file is refused (and removed) rather than used.
namespace Cobblecart
{
class PromoDownloader
{
public:
    explicit PromoDownloader(std::string folder)
        : m_CacheFolder(std::move(folder))
    {
    }

    const std::string& get_CacheFolder() const { return m_CacheFolder; }
    // The cached bytes of the name; false when missing, empty or damaged (a damaged one is
    // deleted). A file read is in use by the current content.
    bool Read(const std::string& name, std::vector<std::uint8_t>& out);
    // Stores the bytes under the name; false when the folder or the file cannot be written.
    bool Write(const std::string& name, const std::vector<std::uint8_t>& bytes);
    std::string ReadCachedText(const std::string& name);
    bool WriteCachedText(const std::string& name, const std::string& text);
    // Deletes every file the current content did not use, then starts a new use list.
    void PruneCache();
    void MarkUsed(const std::string& name) { m_UsedNames.insert(name); }
    const std::set<std::string>& get_UsedNames() const { return m_UsedNames; }
    std::string PathOf(const std::string& name) const { return m_CacheFolder + "/" + name; }

    // Fetches the URL's bytes, from a sound cached copy when there is one, else over the
    // network; the result stays here for the caller. A download that failed or came back empty
    // is not kept, so the next load asks again.
    // The URL is read before the first wait only.
    plat::do2rur::Iterator Download(const std::string& url);
    // Empty after a successful download.
    const std::string& get_Error() const { return m_Error; }
    const std::vector<std::uint8_t>& get_Bytes() const { return m_Bytes; }
    std::string get_Text() const { return std::string(m_Bytes.begin(), m_Bytes.end()); }
    bool get_FromCache() const { return m_FromCache; }

    // Standard Base64 of the URL's bytes, with "/" (not allowed in a file name) as "_".
    static std::string FileNameForUrl(const std::string& url);
    static std::string UrlForFileName(const std::string& name);

private:
    // The cached copy when there is a sound one (true), else the download's name is noted.
    bool StartDownload(const std::string& url);
    void FinishDownload(ZizavEngine::WWW* request);

    std::string m_CacheFolder;
    std::string m_Name;
    std::set<std::string> m_UsedNames;
    std::string m_Error;
    std::vector<std::uint8_t> m_Bytes;
    bool m_FromCache = false;
};
}
