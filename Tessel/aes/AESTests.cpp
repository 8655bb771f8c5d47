/*
 * Checks the block cipher and the padding wrapper against published FIPS-197 results, against
 * OpenSSL and against their own inverse operation. Small helpers build keys and messages, and one
 * of them runs the same job through OpenSSL as the reference. The random tests use fixed seeds, so
 * a failing trial repeats with the same keys and plaintexts. The remaining tests pin the edges:
 * refused lengths, empty input, partial blocks and calls that must leave the output alone.
 */
#include "Tessel/aes/AES.h"
#include "Tessel/aes/AESBlockCipher.h"
#include "Tessel/lang/Throwable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <openssl/evp.h>

#include <random>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<unsigned char>;

// Reads two digits per byte; an odd last digit is ignored because the loop needs a full pair.
Bytes fromHex(const std::string& hex)
{
    Bytes bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Yields 00 01 02 and so on, which at 16, 24 and 32 bytes is the key of the FIPS-197 examples.
Bytes counting(size_t n)
{
    Bytes bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<unsigned char>(i);
    return bytes;
}

// Keeps the low byte of each generator output. The generator is passed by reference so that
// successive calls continue one sequence.
Bytes randomBytes(std::mt19937& rng, size_t n)
{
    Bytes bytes(n);
    for (auto& b : bytes)
        b = static_cast<unsigned char>(rng());
    return bytes;
}

// Sizes other than 16 and 24 fall to the 256-bit ciphers, so callers must pass 16, 24 or 32 bytes.
const EVP_CIPHER* opensslCipher(size_t keyBytes, bool cbc)
{
    switch (keyBytes)
    {
    case 16: return cbc ? EVP_aes_128_cbc() : EVP_aes_128_ecb();
    case 24: return cbc ? EVP_aes_192_cbc() : EVP_aes_192_ecb();
    default: return cbc ? EVP_aes_256_cbc() : EVP_aes_256_ecb();
    }
}

// OpenSSL's AES with a zero vector; `pad` selects its PKCS#7 padding.
Bytes opensslCrypt(const Bytes& key, const Bytes& in, bool cbc, bool pad, bool encrypt)
{
    // The checks in this function are EXPECT, because the ASSERT macros return without a value and
    // so need a void function.
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    const unsigned char iv[16] = {};
    EXPECT_EQ(1, EVP_CipherInit_ex(ctx, opensslCipher(key.size(), cbc), nullptr, key.data(), iv, encrypt ? 1 : 0));
    EVP_CIPHER_CTX_set_padding(ctx, pad ? 1 : 0);
    // Leaves room for the padding, which adds at most one 16-byte block. The real size is set once
    // both output lengths are known.
    Bytes out(in.size() + 32);
    int length = 0;
    int tail = 0;
    EXPECT_EQ(1, EVP_CipherUpdate(ctx, out.data(), &length, in.data(), static_cast<int>(in.size())));
    // Writes the last padded block behind what the update produced. Without padding it adds
    // nothing, and it fails if the input was not whole blocks.
    EXPECT_EQ(1, EVP_CipherFinal_ex(ctx, out.data() + length, &tail));
    EVP_CIPHER_CTX_free(ctx);
    out.resize(size_t(length + tail));
    return out;
}

// One expected result; the plaintext is common to all rows, and the key follows from its length.
struct FipsVector
{
    int keyBits;
    const char* ciphertext;
};

TEST(AESBlockCipher, ReproducesTheFips197AppendixCExamples)
{
    const FipsVector vectors[] = {
        {128, "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {192, "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {256, "8ea2b7ca516745bfeafc49904b496089"},
    };
    const Bytes plain = fromHex("00112233445566778899aabbccddeeff");
    for (const FipsVector& v : vectors)
    {
        SCOPED_TRACE(v.keyBits);
        const Bytes key = counting(size_t(v.keyBits / 8));
        AES cipher;
        cipher.SetParameters(v.keyBits, 128);
        cipher.StartEncryption(key.data());
        Bytes out(16);
        cipher.EncryptBlock(plain.data(), out.data());
        EXPECT_EQ(fromHex(v.ciphertext), out);
        // The same object switches direction here, so the schedule must be rebuilt from the key
        // before the block can be opened.
        cipher.StartDecryption(key.data());
        Bytes back(16);
        cipher.DecryptBlock(out.data(), back.data());
        EXPECT_EQ(plain, back);
    }
}

// Covers accepted length pairs and, in the first two rows, a refused key length and a refused
// block length.
TEST(AESBlockCipher, SetParametersChoosesRoundsOrRefuses)
{
    struct Case
    {
        int key, block, Nb, Nk, Nr;
    };
    const Case cases[] = {
        {100, 128, 0, 0, 0},
        {128, 100, 0, 0, 0},
        {256, 256, 8, 8, 14},
        {128, 192, 6, 4, 12},
        {128, 128, 4, 4, 10},
        {192, 128, 4, 6, 12},
        {128, 256, 8, 4, 14},
        {192, 192, 6, 6, 12},
    };
    for (const Case& c : cases)
    {
        AES cipher;
        // Starts from the largest valid setting, so the refused rows show that old values are
        // cleared rather than kept.
        cipher.SetParameters(256, 256);
        cipher.SetParameters(c.key, c.block);
        EXPECT_EQ(c.Nb, cipher.blockWords()) << c.key << "/" << c.block;
        EXPECT_EQ(c.Nk, cipher.keyWords()) << c.key << "/" << c.block;
        EXPECT_EQ(c.Nr, cipher.rounds()) << c.key << "/" << c.block;
    }
}

// Covers all nine length pairs, including the wider blocks that the OpenSSL comparison, fixed at
// 128 bits, cannot reach.
TEST(AESBlockCipher, EveryBlockAndKeyLengthRoundTrips)
{
    std::mt19937 rng(7);
    for (int blockBits : {128, 192, 256})
        for (int keyBits : {128, 192, 256})
        {
            SCOPED_TRACE(std::to_string(blockBits) + "/" + std::to_string(keyBits));
            const size_t blockBytes = size_t(blockBits / 8);
            const Bytes key = randomBytes(rng, size_t(keyBits / 8));
            // Three blocks make CBC use both the zero start and the chaining from earlier
            // ciphertext.
            const Bytes plain = randomBytes(rng, blockBytes * 3);
            AES cipher;
            cipher.SetParameters(keyBits, blockBits);
            for (auto mode : {AES::ECB, AES::CBC})
            {
                // Needed on each pass: after the first mode the schedule is still the reversed one
                // used for decryption.
                cipher.StartEncryption(key.data());
                Bytes sealed(plain.size());
                cipher.Encrypt(plain.data(), sealed.data(), 3, mode);
                EXPECT_NE(plain, sealed);
                cipher.StartDecryption(key.data());
                Bytes back(plain.size());
                cipher.Decrypt(sealed.data(), back.data(), 3, mode);
                EXPECT_EQ(plain, back);
            }
        }
}

TEST(AESBlockCipher, CbcChainsFromZeroOnEveryCall)
{
    const Bytes key = counting(16);
    // Three equal blocks, so any difference between their ciphertexts can come only from chaining.
    const Bytes plain(48, 0x5A);
    AES cipher;
    cipher.SetParameters(128, 128);
    cipher.StartEncryption(key.data());
    Bytes ecb(48), cbc(48), again(48);
    cipher.Encrypt(plain.data(), ecb.data(), 3, AES::ECB);
    cipher.Encrypt(plain.data(), cbc.data(), 3, AES::CBC);
    cipher.Encrypt(plain.data(), again.data(), 3, AES::CBC);
    // With a zero vector the first CBC block equals the ECB block. The next two checks show that
    // ECB repeats itself while CBC does not.
    EXPECT_TRUE(std::equal(ecb.begin(), ecb.begin() + 16, cbc.begin()));
    EXPECT_TRUE(std::equal(ecb.begin(), ecb.begin() + 16, ecb.begin() + 16));
    EXPECT_FALSE(std::equal(cbc.begin(), cbc.begin() + 16, cbc.begin() + 16));
    // Would fail if the chain value survived from one call to the next.
    EXPECT_EQ(cbc, again);
}

TEST(AESBlockCipher, ZeroBlocksUnknownModeOrNoParametersWriteNothing)
{
    const Bytes key = counting(16);
    const Bytes plain(32, 1);
    AES cipher;
    cipher.SetParameters(128, 128);
    cipher.StartEncryption(key.data());
    // The fill value 0xEE differs from the plaintext, so even a plain copy into the output would
    // be noticed.
    Bytes out(32, 0xEE);
    cipher.Encrypt(plain.data(), out.data(), 0, AES::CBC);
    // BlockMode has a fixed underlying type, so the value 2 is valid to hold although no
    // enumerator has it.
    cipher.Encrypt(plain.data(), out.data(), 2, static_cast<AES::BlockMode>(2));
    cipher.Decrypt(plain.data(), out.data(), 0, AES::ECB);
    cipher.Decrypt(plain.data(), out.data(), 2, static_cast<AES::BlockMode>(2));
    EXPECT_EQ(Bytes(32, 0xEE), out);

    AES unset;
    // The refused key length leaves the block size at zero, which makes the three calls below
    // return early.
    unset.SetParameters(100, 128);
    unset.StartEncryption(key.data());
    unset.Encrypt(plain.data(), out.data(), 2, AES::CBC);
    unset.EncryptBlock(plain.data(), out.data());
    EXPECT_EQ(Bytes(32, 0xEE), out);
}

TEST(AESBlockCipher, TablesAreBuiltOnce)
{
    AES first;
    // Read after the first construction here, so the count is 1 whether this test runs alone or
    // after others.
    const int builds = AES::tableBuildCount();
    AES second;
    EXPECT_EQ(1, builds);
    EXPECT_EQ(builds, AES::tableBuildCount());
}

TEST(AESBlockCipher, MatchesOpenSslOnRandomInputs)
{
    std::mt19937 rng(2026);
    for (int trial = 0; trial < 60; ++trial)
    {
        // The remainders by 3 and by 2 run through all six pairs of key length and mode, ten
        // trials each. Trial 5, for example, uses a 32-byte key with CBC.
        const size_t keyBytes = 16 + 8 * size_t(trial % 3);
        const bool cbc = trial % 2 == 1;
        const unsigned int blocks = 1 + rng() % 8;
        const Bytes key = randomBytes(rng, keyBytes);
        const Bytes plain = randomBytes(rng, blocks * 16);
        AES cipher;
        cipher.SetParameters(int(keyBytes * 8), 128);
        cipher.StartEncryption(key.data());
        Bytes sealed(plain.size());
        cipher.Encrypt(plain.data(), sealed.data(), blocks, cbc ? AES::CBC : AES::ECB);
        // Compares ciphertext rather than only a round trip, which would also pass if both
        // directions shared the same mistake.
        ASSERT_EQ(opensslCrypt(key, plain, cbc, false, true), sealed) << "trial " << trial;
        cipher.StartDecryption(key.data());
        Bytes back(plain.size());
        cipher.Decrypt(sealed.data(), back.data(), blocks, cbc ? AES::CBC : AES::ECB);
        ASSERT_EQ(plain, back) << "trial " << trial;
    }
}

TEST(AESWrapper, KeyLengthChecks)
{
    struct Case
    {
        size_t keyBytes;
        aes::AES::KeyLengthBits bits;
        // The exact text expected from the exception, or null when construction must succeed.
        const char* message;
    };
    const Case cases[] = {
        {20, aes::AES::KEY_LENGTH_BITS_AUTO, "Key length (20) is not either 16, 24 or 32 octets"},
        {16, aes::AES::KEY_LENGTH_BITS_256, "Invalid key length for decrypter: 16, expected: 32"},
        {32, aes::AES::KEY_LENGTH_BITS_128, "Invalid key length for decrypter: 32, expected: 16"},
        {16, static_cast<aes::AES::KeyLengthBits>(4), "Unexpected KeyLengthBits value"},
        {24, aes::AES::KEY_LENGTH_BITS_192, nullptr},
        {32, aes::AES::KEY_LENGTH_BITS_AUTO, nullptr},
    };
    for (const Case& c : cases)
    {
        try
        {
            aes::AES cipher(counting(c.keyBytes), c.bits, aes::AES::PAD_MODE_PKCS7);
            // Reached only if the constructor did not throw, so a row that carries a message fails
            // here.
            EXPECT_EQ(nullptr, c.message);
        }
        catch (const lang::Exception& e)
        {
            ASSERT_NE(nullptr, c.message);
            EXPECT_STREQ(c.message, e.what());
        }
    }
    // The key is valid, so the exception can come only from the pad mode check.
    EXPECT_THROW(aes::AES(counting(16), aes::AES::KEY_LENGTH_BITS_AUTO, static_cast<aes::AES::PadMode>(3)),
        lang::Exception);
}

TEST(AESWrapper, PaddedLengthsAndEmptyInput)
{
    aes::AES cipher(counting(16), aes::AES::KEY_LENGTH_BITS_AUTO, aes::AES::PAD_MODE_ISO10126);
    const struct
    {
        // Plain and padded sizes. A full block grows by another one, 16 to 32, because at least
        // one pad byte is added.
        size_t in, out;
    } lengths[] = {{1, 16}, {15, 16}, {16, 32}, {17, 32}, {32, 48}};
    for (const auto& l : lengths)
    {
        Bytes out;
        cipher.encrypt(Bytes(l.in, 3), out);
        EXPECT_EQ(l.out, out.size()) << l.in;
        Bytes back;
        EXPECT_TRUE(cipher.decrypt(out, back));
        EXPECT_EQ(Bytes(l.in, 3), back);
    }
    // Both directions return early on empty input and must not clear what the caller's vector
    // holds.
    Bytes untouched {9, 9, 9};
    cipher.encrypt({}, untouched);
    EXPECT_TRUE(cipher.decrypt({}, untouched));
    EXPECT_EQ((Bytes {9, 9, 9}), untouched);
}

TEST(AESWrapper, PaddingBytesDoNotFollowTheProgramsRandomSequence)
{
    // With the same seed, std::rand would pad both messages alike.
    aes::AES cipher(counting(16), aes::AES::KEY_LENGTH_BITS_AUTO, aes::AES::PAD_MODE_ISO10126);
    // One byte of input leaves 14 random filler bytes before the count of 15, so equal ciphertexts
    // by chance are practically impossible.
    Bytes first, second;
    std::srand(1);
    cipher.encrypt(Bytes(1, 3), first);
    std::srand(1);
    cipher.encrypt(Bytes(1, 3), second);
    EXPECT_NE(first, second);
    Bytes back;
    EXPECT_TRUE(cipher.decrypt(second, back));
    EXPECT_EQ(Bytes(1, 3), back);
}

TEST(AESWrapper, DecryptFailures)
{
    aes::AES cipher(counting(16), aes::AES::KEY_LENGTH_BITS_AUTO, aes::AES::PAD_MODE_PKCS7);
    Bytes out {1, 2};
    EXPECT_FALSE(cipher.decrypt(Bytes(15, 0), out));
    EXPECT_EQ((Bytes {1, 2}), out);

    // Uses the same key without padding, which lets the test choose the final byte that the padded
    // cipher will find.
    aes::AES raw(counting(16), aes::AES::KEY_LENGTH_BITS_AUTO, aes::AES::PAD_MODE_NOPAD);
    Bytes block(16, 0x44);
    // One more than the block size, the smallest count that decrypt refuses. The output still
    // receives the whole decrypted block.
    block[15] = 17;
    Bytes sealed;
    raw.encrypt(block, sealed);
    EXPECT_FALSE(cipher.decrypt(sealed, out));
    EXPECT_EQ(block, out);

    block[15] = 0;
    raw.encrypt(block, sealed);
    EXPECT_TRUE(cipher.decrypt(sealed, out));
    EXPECT_EQ(block, out);
    EXPECT_THROW(raw.encrypt(Bytes(17, 0), out), lang::Exception);
}

// For a single block the zero vector changes nothing, so CBC must give the plain FIPS-197 result.
TEST(AESWrapper, NoPadOneBlockIsFips197)
{
    aes::AES cipher(counting(16), aes::AES::KEY_LENGTH_BITS_AUTO, aes::AES::PAD_MODE_NOPAD);
    Bytes out;
    cipher.encrypt(fromHex("00112233445566778899aabbccddeeff"), out);
    EXPECT_EQ(fromHex("69c4e0d86a7b0430d8cdb78070b4c55a"), out);
}

TEST(AESWrapper, MatchesOpenSslOnRandomInputs)
{
    std::mt19937 rng(43);
    for (int trial = 0; trial < 60; ++trial)
    {
        const Bytes key = randomBytes(rng, 16 + 8 * size_t(trial % 3));
        // Lengths run from 0 to 99, so partial blocks, exact multiples and empty messages can all
        // occur.
        const Bytes plain = randomBytes(rng, rng() % 100);
        aes::AES pkcs(key, aes::AES::KEY_LENGTH_BITS_AUTO, aes::AES::PAD_MODE_PKCS7);
        Bytes sealed;
        pkcs.encrypt(plain, sealed);
        // Empty input has no counterpart to compare: the wrapper writes nothing, while OpenSSL
        // would emit a full block of padding.
        if (plain.empty())
            continue;
        ASSERT_EQ(opensslCrypt(key, plain, true, true, true), sealed) << "trial " << trial;
        Bytes again;
        pkcs.encrypt(plain, again);
        // PKCS#7 padding and the zero vector hold nothing random, so the same message encrypts
        // alike each time.
        EXPECT_EQ(sealed, again);

        // ISO 10126 filler is random; OpenSSL without padding shows the input, filler and length byte.
        aes::AES iso(key, aes::AES::KEY_LENGTH_BITS_AUTO, aes::AES::PAD_MODE_ISO10126);
        iso.encrypt(plain, sealed);
        const Bytes opened = opensslCrypt(key, sealed, true, false, false);
        ASSERT_EQ(sealed.size(), opened.size());
        EXPECT_TRUE(std::equal(plain.begin(), plain.end(), opened.begin()));
        EXPECT_EQ(16 - plain.size() % 16, opened.back());
        Bytes back;
        // The ISO 10126 object opens PKCS#7 output because decrypt takes only the count from the
        // last byte.
        EXPECT_TRUE(iso.decrypt(opensslCrypt(key, plain, true, true, true), back));
        EXPECT_EQ(plain, back);
    }
}

} // namespace
