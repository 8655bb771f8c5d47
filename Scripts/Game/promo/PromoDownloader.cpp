/*
 * Gives the bytes of a URL from a disk cache or, on a miss, from the network. Download turns the
 * URL into a file name, tries Read, and otherwise waits for the request, passes the bytes to Write
 * and leaves them in the members for the caller. Read and Write share one file layout, a SHA-256
 * digest followed by the content. Both also fill the use list, so PruneCache belongs after the
 * current content has been read or written.
 */
#include "Scripts/Game/promo/PromoDownloader.h"

#include "Content/Manifest/services/Promo.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/AsyncOperation.h"
#include "Scripts/Engine/modules/ZizavWebRequestWWWModule.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <unistd.h>

namespace Cobblecart
{
namespace
{
constexpr std::size_t kPromoDigestSize = SHA256_DIGEST_LENGTH;
constexpr const char* kPromoTemporarySuffix = ".part";

std::vector<std::uint8_t> PromoDigest(const std::uint8_t* bytes, std::size_t size)
{
    std::vector<std::uint8_t> digest(kPromoDigestSize);
    SHA256(bytes, size, digest.data());
    return digest;
}

// write may take fewer bytes than asked, so the loop moves on by what was taken until nothing is
// left; a size of zero succeeds without a call.
bool PromoWriteAll(int fd, const std::uint8_t* bytes, std::size_t size)
{
    while (size > 0)
    {
        const ssize_t written = ::write(fd, bytes, size);
        if (written <= 0)
            return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}
}

bool PromoDownloader::Read(const std::string& name, std::vector<std::uint8_t>& out)
{
    out.clear();
    const std::string path = PathOf(name);
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::vector<std::uint8_t> stored((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    file.close();
    // The digest of the bytes comes first; a file without its whole digest, or whose bytes no
    // longer match it, is damaged.
    if (stored.size() <= kPromoDigestSize ||
        PromoDigest(stored.data() + kPromoDigestSize, stored.size() - kPromoDigestSize) != std::vector<std::uint8_t>(stored.begin(), stored.begin() + kPromoDigestSize))
    {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        return false;
    }
    out.assign(stored.begin() + kPromoDigestSize, stored.end());
    MarkUsed(name);
    return true;
}

// Empty bytes cannot be stored: the file would hold the digest alone, which Read refuses and
// deletes at the closing check, so the result is false.
bool PromoDownloader::Write(const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    std::error_code error;
    std::filesystem::create_directories(m_CacheFolder, error);
    if (error)
        return false;
    // Marked before the file is opened, so an older copy of this name survives PruneCache even
    // when the new file cannot be opened or written.
    MarkUsed(name);
    const std::string path = PathOf(name);
    // In the same folder as the target, since rename replaces a file in one step only within one
    // file system.
    const std::string temporary = path + kPromoTemporarySuffix;
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const std::vector<std::uint8_t> digest = PromoDigest(bytes.data(), bytes.size());
    // Synced before the rename; otherwise a crash could leave the final name on a file whose bytes
    // never reached the disk.
    bool ok = PromoWriteAll(fd, digest.data(), digest.size()) && PromoWriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    // close stands first so that it runs even when a write failed.
    ok = ::close(fd) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        std::filesystem::remove(temporary, error);
        return false;
    }
    // The rename itself is kept once the folder is synced.
    if (const int folder = ::open(m_CacheFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folder >= 0)
    {
        ::fsync(folder);
        ::close(folder);
    }
    // What was written must read back the same.
    std::vector<std::uint8_t> check;
    if (!Read(name, check) || check != bytes)
        return false;
    return true;
}

// An empty result means no sound copy, since Read refuses a file without content.
std::string PromoDownloader::ReadCachedText(const std::string& name)
{
    std::vector<std::uint8_t> bytes;
    if (!Read(name, bytes))
        return std::string();
    return std::string(bytes.begin(), bytes.end());
}

bool PromoDownloader::WriteCachedText(const std::string& name, const std::string& text)
{
    return Write(name, std::vector<std::uint8_t>(text.begin(), text.end()));
}

plat::do2rur::Iterator PromoDownloader::Download(std::string url)
{
    m_Error.clear();
    m_Bytes.clear();
    m_FromCache = false;
    const std::string name = FileNameForUrl(url);
    std::vector<std::uint8_t> cached;
    if (Read(name, cached))
    {
        m_Bytes = std::move(cached);
        m_FromCache = true;
        co_return;
    }
    auto* request = plat::do2rur::New<ZizavEngine::WWW>(System::String::New(url.c_str()));
    co_yield request;
    System::String* error = request->get_error();
    const std::string errorText = error != nullptr ? error->ToUtf8() : std::string();
    plat::do2rur::Array<std::uint8_t>* fetched = request->get_bytes();
    std::vector<std::uint8_t> bytes;
    if (fetched != nullptr)
        bytes.assign(fetched->Data(), fetched->Data() + fetched->Length());
    request->Dispose();
    if (!errorText.empty() || bytes.empty())
    {
        m_Error = errorText.empty() ? Manifest::Promo::kEmptyDownloadError : errorText;
        co_return;
    }
    // The result is ignored: when the cache cannot be written, the caller still gets the fetched
    // bytes and no error.
    Write(name, bytes);
    m_Bytes = std::move(bytes);
}

// Files left from an interrupted write go too, as their suffixed names are not in the use list.
// The list starts empty after each call, so a second call with no read or write between them keeps
// nothing.
void PromoDownloader::PruneCache()
{
    std::error_code error;
    if (std::filesystem::is_directory(m_CacheFolder, error))
        for (const auto& entry : std::filesystem::directory_iterator(m_CacheFolder, error))
            if (m_UsedNames.count(entry.path().filename().string()) == 0)
                std::filesystem::remove(entry.path(), error);
    m_UsedNames.clear();
}

std::string PromoDownloader::FileNameForUrl(const std::string& url)
{
    // EVP_EncodeBlock writes four characters for each started group of three bytes plus a closing
    // zero: "ab" needs 4 * 1 + 1 = 5, and the resize to 4 drops the zero.
    std::string encoded(4 * ((url.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()), reinterpret_cast<const unsigned char*>(url.data()), static_cast<int>(url.size()));
    encoded.resize(static_cast<std::size_t>(length));
    for (char& c : encoded)
        if (c == '/')
            c = '_';
    return encoded;
}

// Undoes FileNameForUrl; the swap is reversible because standard Base64 has no "_".
std::string PromoDownloader::UrlForFileName(const std::string& name)
{
    std::string encoded = name;
    for (char& c : encoded)
        if (c == '_')
            c = '/';
    if (encoded.size() % 4 != 0)
        return std::string();
    std::string decoded(3 * (encoded.size() / 4) + 1, '\0');
    const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(decoded.data()), reinterpret_cast<const unsigned char*>(encoded.data()), static_cast<int>(encoded.size()));
    if (length < 0)
        return std::string();
    // "YWI=" decodes to 3 bytes; its one "=" takes that to 2, leaving "ab".
    std::size_t size = static_cast<std::size_t>(length);
    // The decoder counts the padding's zero bytes.
    for (std::size_t i = encoded.size(); i > 0 && encoded[i - 1] == '='; --i)
        --size;
    decoded.resize(size);
    return decoded;
}
}
