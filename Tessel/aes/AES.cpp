/*
 * Turns byte vectors into AES-CBC ciphertext and back, adding padding before the block cipher runs
 * and stripping it afterwards. The constructor checks the key length and pad mode and sets the
 * cipher's parameters. The key itself is kept because both directions share one round-key
 * schedule, which a call rebuilds from the key before it processes any blocks. Calls on one object
 * must therefore not overlap. Inside namespace aes, ::AES names the global block cipher and plain
 * AES the wrapper.
 */
#include "Tessel/aes/AES.h"

#include "Tessel/aes/AESBlockCipher.h"
#include "Tessel/lang/Format.h"
#include "Tessel/lang/Throwable.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/random.h>

namespace aes
{

struct AES::Impl
{
    ::AES cipher;
    std::vector<unsigned char> key;
    PadMode padMode = PAD_MODE_PKCS7;

    // Uses explicit_bzero because a plain memset on memory about to be freed may be optimised
    // away.
    ~Impl()
    {
        if (!key.empty())
            explicit_bzero(key.data(), key.size());
    }
};

// m_impl is complete before the body runs its checks, so a throw from one of them still destroys
// it and wipes the key copy.
AES::AES(const std::vector<unsigned char>& key, KeyLengthBits keyLength, PadMode padMode)
    : m_impl(std::make_unique<Impl>())
{
    m_impl->key = key;
    m_impl->padMode = padMode;
    int bits = 0;
    switch (keyLength)
    {
    case KEY_LENGTH_BITS_AUTO:
        if (key.size() != 16 && key.size() != 24 && key.size() != 32)
            throw lang::Exception(lang::Format("Key length ({0}) is not either 16, 24 or 32 octets", key.size()));
        bits = static_cast<int>(key.size() * 8);
        break;
    case KEY_LENGTH_BITS_128:
    case KEY_LENGTH_BITS_192:
    case KEY_LENGTH_BITS_256:
        // Each enumerator step adds 64 bits: KEY_LENGTH_BITS_256 is 3, so 128 + 64 * 2 = 256 bits,
        // or 32 key bytes.
        bits = 128 + 64 * (keyLength - KEY_LENGTH_BITS_128);
        if (key.size() != size_t(bits / 8))
            throw lang::Exception(
                lang::Format("Invalid key length for decrypter: {0}, expected: {1}", key.size(), bits / 8));
        break;
    default:
        throw lang::Exception(lang::Format("Unexpected KeyLengthBits value"));
    }
    // An unknown pad mode is refused here so that encrypt never runs without padding by accident.
    if (padMode != PAD_MODE_PKCS7 && padMode != PAD_MODE_ISO10126 && padMode != PAD_MODE_NOPAD)
        throw lang::Exception(lang::Format("Unexpected PadMode value"));
    m_impl->cipher.SetParameters(bits, 128);
}

AES::~AES() = default;

void AES::encrypt(const std::vector<unsigned char>& input, std::vector<unsigned char>& output)
{
    if (input.empty())
        return;
    Impl& impl = *m_impl;
    if (impl.padMode == PAD_MODE_NOPAD)
    {
        if (input.size() % BLOCK_SIZE != 0)
            throw lang::Exception(lang::Format(
                "Encryption with PadMode = PAD_MODE_NOPAD requires input size to be multiple of BLOCK_SIZE"));
        output.resize(input.size());
        impl.cipher.StartEncryption(impl.key.data());
        impl.cipher.Encrypt(input.data(), output.data(), static_cast<unsigned int>(input.size() / BLOCK_SIZE),
            ::AES::CBC);
        return;
    }
    // Ranges from 1 to 16, never 0, so there is always a last byte to hold the count: 5 input
    // bytes give 11, and 16 give a whole extra block.
    const size_t pad = BLOCK_SIZE - input.size() % BLOCK_SIZE;
    std::vector<unsigned char> padded(input);
    if (impl.padMode == PAD_MODE_ISO10126)
    {
        // The filler comes from the system's random source: std::rand's sequence is predictable.
        unsigned char filler[BLOCK_SIZE];
        // getrandom may return fewer bytes than asked or be interrupted by a signal, so the loop
        // resumes at `filled`. With a pad of 1 there is no filler and it does not run.
        size_t filled = 0;
        while (filled + 1 < pad)
        {
            const ssize_t got = getrandom(filler + filled, pad - 1 - filled, 0);
            if (got < 0 && errno != EINTR)
                throw lang::Exception(lang::Format("No random bytes for the padding (errno {0})", errno));
            filled += got > 0 ? static_cast<size_t>(got) : 0;
        }
        padded.insert(padded.end(), filler, filler + pad - 1);
        explicit_bzero(filler, sizeof(filler));
    }
    else
        padded.insert(padded.end(), pad - 1, static_cast<unsigned char>(pad));
    padded.push_back(static_cast<unsigned char>(pad));
    output.resize(padded.size());
    impl.cipher.StartEncryption(impl.key.data());
    impl.cipher.Encrypt(padded.data(), output.data(), static_cast<unsigned int>(padded.size() / BLOCK_SIZE),
        ::AES::CBC);
    explicit_bzero(padded.data(), padded.size());
}

bool AES::decrypt(const std::vector<unsigned char>& input, std::vector<unsigned char>& output)
{
    if (input.empty())
        return true;
    if (input.size() % BLOCK_SIZE != 0)
        return false;
    Impl& impl = *m_impl;
    output.resize(input.size());
    impl.cipher.StartDecryption(impl.key.data());
    impl.cipher.Decrypt(input.data(), output.data(), static_cast<unsigned int>(input.size() / BLOCK_SIZE),
        ::AES::CBC);
    if (impl.padMode == PAD_MODE_NOPAD)
        return true;
    // Both padding schemes store their length in the last byte, so one path strips either: 32
    // decrypted bytes with n = 11 leave 21.
    const size_t n = output.back();
    if (n > BLOCK_SIZE || n > output.size())
        return false;
    output.resize(output.size() - n);
    return true;
}

} // namespace aes
