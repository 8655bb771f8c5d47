#include "mln/storage/LocalStorage.h"

#include "Tessel/aes/AES.h"
#include "Tessel/io/AppDataStreams.h"
#include "Tessel/io/FileSystems.h"
#include "mln/core/Exception.h"

#include <mutex>
#include <vector>

namespace mln::storage
{
namespace
{
std::mutex s_keyLock;

std::vector<unsigned char>& keySetting()
{
    static std::vector<unsigned char> s_key = LocalStorage::defaultKey();
    return s_key;
}

std::vector<unsigned char> localStorageKey()
{
    std::lock_guard<std::mutex> lock(s_keyLock);
    return keySetting();
}
}

std::vector<unsigned char> LocalStorage::defaultKey()
{
    // Assembled at run time rather than kept in one piece.
    std::vector<unsigned char> key(32);
    unsigned char value = 0xA7;
    for (size_t i = 0; i < key.size(); ++i)
    {
        value = static_cast<unsigned char>(value * 37 + 0x1B + 3 * i);
        key[i] = value;
    }
    return key;
}

void LocalStorage::setKey(const std::vector<unsigned char>& key)
{
    std::lock_guard<std::mutex> lock(s_keyLock);
    keySetting() = key;
}

LocalStorageImpl::LocalStorageImpl(const std::string& fileName)
    : key(localStorageKey())
    , fileName(fileName)
{
}

void LocalStorageImpl::load()
{
    try
    {
        if (!io::AppDataFileSystem::exists(fileName))
            return;
        io::AppDataInputStream in(fileName);
        const std::vector<unsigned char> sealed = io::toVector(in);
        std::vector<unsigned char> plain;
        aes::AES cipher(key, aes::AES::KEY_LENGTH_BITS_AUTO, aes::AES::PAD_MODE_ISO10126);
        if (sealed.empty() || !cipher.decrypt(sealed, plain))
            return;
        content.assign(plain.begin(), plain.end());
    }
    catch (const std::exception&)
    {
        throw Exception("LocalStorageImpl: file could not be loaded.");
    }
}

void LocalStorageImpl::save()
{
    try
    {
        std::vector<unsigned char> sealed;
        if (!content.empty())
        {
            aes::AES cipher(key, aes::AES::KEY_LENGTH_BITS_AUTO, aes::AES::PAD_MODE_ISO10126);
            cipher.encrypt(std::vector<unsigned char>(content.begin(), content.end()), sealed);
        }
        io::AppDataOutputStream out(fileName);
        if (!sealed.empty())
            out.write(sealed.data(), sealed.size());
    }
    catch (const std::exception&)
    {
        throw Exception("LocalStorageImpl: file could not be saved.");
    }
}

LocalStorage::LocalStorage(const std::string& fileName)
    : m_impl(std::make_unique<LocalStorageImpl>(fileName))
{
    m_impl->load();
}

LocalStorage::~LocalStorage()
{
    if (!m_impl->dirty)
        return;
    try
    {
        m_impl->save();
    }
    catch (const Exception&)
    {
    }
}

const std::string& LocalStorage::content() const
{
    return m_impl->content;
}

void LocalStorage::setContent(const std::string& content)
{
    m_impl->content = content;
    m_impl->dirty = true;
}

} // namespace mln::storage
