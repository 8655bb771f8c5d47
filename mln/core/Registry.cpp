/*
 * Keeps one JSON document in memory for the whole process and mirrors it in an encrypted file. The
 * first object to take the lock loads the file; objects nested inside it share the same document,
 * unsaved changes included. commit() encrypts and writes the whole document, while the destructor
 * just gives the lock back, so uncommitted changes are gone at the next outermost load.
 */
#include "mln/core/Registry.h"

#include "mln/core/Logging.h"
#include "Tessel/aes/AES.h"
#include "Tessel/io/AppDataStreams.h"
#include "Tessel/io/FileSystems.h"
#include "Tessel/io/IOException.h"
#include "Tessel/lang/Log.h"
#include "Tessel/lang/Mutex.h"
#include "Tessel/util/RegistryAccessor.h"

#include <exception>
#include <mutex>

namespace mln
{
namespace
{

const char* const SIGNET_FILE = "signet.registry";

lang::Mutex s_signetLock;
util::JSON s_signet;
int s_signetNesting = 0;
// Set while the loaded document is not the file's: the file is there but could not be read (a
// passing I/O error), so a commit would replace everything in it with the little set since.
bool s_signetUnread = false;

// Built on first use, so it does not depend on the order in which static objects are initialised.
// Callers must hold the lock: setKey() takes it, and encrypting or decrypting happens inside a
// living object.
std::vector<unsigned char>& signetKey()
{
    static std::vector<unsigned char> s_key = Registry::defaultKey();
    return s_key;
}

} // namespace

std::vector<unsigned char> Registry::defaultKey()
{
    // Made byte by byte at run time rather than stored as one run of bytes.
    std::vector<unsigned char> key(32);
    unsigned char value = 0x5D;
    for (size_t i = 0; i < key.size(); ++i)
    {
        // Each byte depends on the one before it, so changing any constant here changes the key
        // and makes files written with the default unreadable.
        value = static_cast<unsigned char>(value * 29 + 0x47 + i);
        key[i] = value;
    }
    return key;
}

// A file sealed with the former key cannot be read after this. Called while an object of the same
// thread lives, it does not block, and a following commit() seals the loaded document with the new
// key.
void Registry::setKey(const std::vector<unsigned char>& key)
{
    std::lock_guard<lang::Mutex> lock(s_signetLock);
    signetKey() = key;
}

Registry::Registry()
{
    s_signetLock.lock();
    // A nested object must not load again, or it would discard what the outer one has set but not
    // committed.
    if (s_signetNesting++ == 0)
    {
        s_signet = util::JSON(util::JSON::TYPE_OBJECT);
        readRegistryFromFile();
    }
}

Registry::~Registry()
{
    // Counted down before unlocking, since another thread may read the count as soon as the lock
    // is free.
    --s_signetNesting;
    s_signetLock.unlock();
}

util::JSON& Registry::registry()
{
    return s_signet;
}

void Registry::commit()
{
    saveRegistryToFile();
}

void Registry::readRegistryFromFile()
{
    io::AppDataOutputStream::removeStaleTemporaries(SIGNET_FILE);
    s_signetUnread = false;
    try
    {
        if (!io::AppDataFileSystem::exists(SIGNET_FILE))
            return;
        io::AppDataInputStream in(SIGNET_FILE);
        s_signet = decrypt(io::toVector(in));
    }
    catch (const io::IOException& e)
    {
        // Asks again because the file may have vanished since the first check; then there is
        // nothing to protect and commits stay possible.
        s_signetUnread = io::AppDataFileSystem::exists(SIGNET_FILE);
        logInternalTag(lang::log::PRIORITY_ERROR, "Registry", "loading failed: %s", e.what());
    }
    catch (const std::exception& e)
    {
        logInternalTag(lang::log::PRIORITY_ERROR, "Registry", "loading failed: %s", util::registryFailureText(e).c_str());
    }
}

void Registry::saveRegistryToFile()
{
    if (s_signetUnread)
    {
        logInternalTag(lang::log::PRIORITY_ERROR, "Registry", "Failed to flush to file system: %s",
            "the file could not be read, so it is kept");
        return;
    }
    try
    {
        const std::vector<unsigned char> sealed = encrypt(s_signet);
        // Padding makes even a short text give some output, so an empty result means failure.
        // Leaving before the stream is opened keeps the previous file.
        if (sealed.empty())
            return;
        io::AppDataOutputStream out(SIGNET_FILE, io::synchronized_t());
        out.write(sealed.data(), sealed.size());
    }
    catch (const std::exception& e)
    {
        logInternalTag(lang::log::PRIORITY_ERROR, "Registry", "Failed to flush to file system: %s", e.what());
    }
}

util::JSON Registry::decrypt(const std::vector<unsigned char>& bytes)
{
    aes::AES cipher(signetKey(), aes::AES::KEY_LENGTH_BITS_AUTO, aes::AES::PAD_MODE_ISO10126);
    std::vector<unsigned char> plain;
    if (!cipher.decrypt(bytes, plain))
    {
        logInternalTag(lang::log::PRIORITY_ERROR, "Registry", "Decryption error (file or data corrupted?)");
        // Drops partial output, so a failed decryption ends as a null document below instead of
        // being parsed.
        plain.clear();
    }
    if (plain.empty())
        return util::JSON();
    return util::toJSON(std::string(plain.begin(), plain.end()));
}

std::vector<unsigned char> Registry::encrypt(const util::JSON& value)
{
    const std::string text = value.toString(false);
    aes::AES cipher(signetKey(), aes::AES::KEY_LENGTH_BITS_AUTO, aes::AES::PAD_MODE_ISO10126);
    std::vector<unsigned char> sealed;
    cipher.encrypt(std::vector<unsigned char>(text.begin(), text.end()), sealed);
    return sealed;
}

} // namespace mln
