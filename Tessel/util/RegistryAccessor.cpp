#include "Tessel/util/RegistryAccessor.h"

#include "Platform/Core/threads/UnscannedStatic.h"
#include "Tessel/aes/AES.h"
#include "Tessel/io/AppDataStreams.h"
#include "Tessel/io/FileSystems.h"
#include "Tessel/io/IOException.h"
#include "Tessel/lang/Log.h"
#include "Tessel/lang/Mutex.h"

#include <exception>

namespace util
{
namespace
{

const char* const REGISTRY_FILE = "tessel.registry";
const char* const REGISTRY_SOURCE = "modules/util/source/RegistryAccessor";

lang::Mutex s_registryLock;
// Never script references: the script runtime's walk over the program's statics skips them
// (they are written under the lock by whichever thread reads the registry).
JSON s_registry PLAT_UNSCANNED_STATIC;
int s_nesting PLAT_UNSCANNED_STATIC = 0;
// Set while the loaded document is not the file's: the file is there but could not be read (a
// passing I/O error), so saving would replace everything in it with the little set since.
bool s_fileUnread = false;

std::vector<unsigned char>& registryKey()
{
    static std::vector<unsigned char> s_key = RegistryAccessor::defaultKey();
    return s_key;
}

} // namespace

std::string registryFailureText(const std::exception& error)
{
    if (const auto* parse = dynamic_cast<const JSON::ParseError*>(&error))
        return "Parsing JSON failed!\nReason: " + parse->reason() + "\non line " + std::to_string(parse->line());
    return error.what();
}

std::vector<unsigned char> RegistryAccessor::defaultKey()
{
    // Two halves put together at run time, so the key is not one plain run of bytes in the binary.
    static const unsigned char s_first[16] = {0x3B, 0x91, 0x5E, 0xC4, 0x07, 0xA2, 0x6F, 0xD8,
        0x19, 0x84, 0xE3, 0x2C, 0x75, 0xBA, 0x40, 0x9D};
    static const unsigned char s_second[16] = {0xF1, 0x68, 0x0B, 0x57, 0xCE, 0x23, 0x9A, 0x4E,
        0xB6, 0x12, 0x7D, 0xE9, 0x35, 0x80, 0xDC, 0x61};
    std::vector<unsigned char> key(32);
    for (size_t i = 0; i < 16; ++i)
    {
        key[i] = s_first[i];
        key[16 + i] = s_second[i];
    }
    return key;
}

void RegistryAccessor::setKey(const std::vector<unsigned char>& key)
{
    std::lock_guard<lang::Mutex> lock(s_registryLock);
    registryKey() = key;
}

RegistryAccessor::RegistryAccessor(bool writeBack)
    : m_writeBack(writeBack)
{
    s_registryLock.lock();
    if (s_nesting++ == 0)
    {
        s_registry = JSON(JSON::TYPE_OBJECT);
        readRegistryFromFile();
    }
}

RegistryAccessor::~RegistryAccessor()
{
    if (m_writeBack)
        saveRegistryToFile();
    --s_nesting;
    s_registryLock.unlock();
}

JSON& RegistryAccessor::registry()
{
    return s_registry;
}

void RegistryAccessor::commit()
{
    saveRegistryToFile();
}

void RegistryAccessor::readRegistryFromFile()
{
    io::AppDataOutputStream::removeStaleTemporaries(REGISTRY_FILE);
    s_fileUnread = false;
    try
    {
        io::AppDataInputStream in(REGISTRY_FILE);
        s_registry = decrypt(io::toVector(in));
    }
    catch (const io::IOException& e)
    {
        s_fileUnread = io::AppDataFileSystem::exists(REGISTRY_FILE);
        lang::log::log("", REGISTRY_SOURCE, "readRegistryFromFile", 118, lang::log::PRIORITY_ERROR,
            "Registry load failed because the file seems to be corrupted: %s", e.what());
    }
    catch (const std::exception& e)
    {
        lang::log::log("", REGISTRY_SOURCE, "readRegistryFromFile", 118, lang::log::PRIORITY_ERROR,
            "Registry load failed because the file seems to be corrupted: %s",
            registryFailureText(e).c_str());
    }
}

void RegistryAccessor::saveRegistryToFile()
{
    if (s_fileUnread)
    {
        lang::log::log("", REGISTRY_SOURCE, "saveRegistryToFile", 161, lang::log::PRIORITY_ERROR,
            "Registry flush to the file system failed: %s", "the file could not be read, so it is kept");
        return;
    }
    try
    {
        const std::vector<unsigned char> sealed = encrypt(s_registry);
        if (sealed.empty())
            return;
        io::AppDataOutputStream out(REGISTRY_FILE, io::synchronized_t());
        out.write(sealed.data(), sealed.size());
    }
    catch (const std::exception& e)
    {
        lang::log::log("", REGISTRY_SOURCE, "saveRegistryToFile", 161, lang::log::PRIORITY_ERROR,
            "Registry flush to the file system failed: %s", e.what());
    }
}

JSON RegistryAccessor::decrypt(const std::vector<unsigned char>& bytes)
{
    aes::AES cipher(registryKey(), aes::AES::KEY_LENGTH_BITS_AUTO, aes::AES::PAD_MODE_ISO10126);
    std::vector<unsigned char> plain;
    if (!cipher.decrypt(bytes, plain))
    {
        lang::log::log("", REGISTRY_SOURCE, "decrypt", 234, lang::log::PRIORITY_ERROR,
            "Decrypting Registry failed (file or data corrupted?)");
        plain.clear();
    }
    if (plain.empty())
        return JSON();
    return toJSON(std::string(plain.begin(), plain.end()));
}

std::vector<unsigned char> RegistryAccessor::encrypt(const JSON& value)
{
    const std::string text = value.toString(false);
    aes::AES cipher(registryKey(), aes::AES::KEY_LENGTH_BITS_AUTO, aes::AES::PAD_MODE_ISO10126);
    std::vector<unsigned char> sealed;
    cipher.encrypt(std::vector<unsigned char>(text.begin(), text.end()), sealed);
    return sealed;
}

} // namespace util
