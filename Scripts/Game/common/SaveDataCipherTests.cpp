/*
 * Pins down the cipher's padding, its dependence on the password alone, the layout of sealed files
 * and the way each kind of bad input is refused. Damaged or short files must come back as result
 * codes, while wrong keys and ranges past the end must raise, each with its own exception type.
 */
#include "Scripts/Game/saves/SaveDataCipher.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
using Cobblecart::SaveDataCipher;
using Cobblecart::SealedData;

TEST(SaveDataCipher, CipherTextsArePaddedToWholeBlocksAndDecryptBack)
{
    const SaveDataCipher cipher("a store's password");
    const struct
    {
        std::size_t plain;
        // Padding is added even to a full block, so 0 bytes give 16 and 16 give 32; 1000 bytes
        // fill up to 1008, which is 63 blocks.
        std::size_t sealed;
    } cases[] = {{0, 16}, {1, 16}, {15, 16}, {16, 32}, {17, 32}, {1000, 1008}};
    for (const auto& c : cases)
    {
        const std::string plain(c.plain, 'q');
        const std::string encrypted = cipher.Encrypt(plain);
        EXPECT_EQ(c.sealed, encrypted.size()) << c.plain;
        EXPECT_EQ(plain, cipher.Decrypt(encrypted, 0)) << c.plain;
        // For the empty text both sides of the comparison would be empty strings, and the
        // inequality could not hold.
        if (c.plain > 0)
        {
            EXPECT_NE(plain, encrypted.substr(0, plain.size())) << c.plain;
        }
    }
}

TEST(SaveDataCipher, OnePasswordGivesOneCipherTextAndAnotherADifferentOne)
{
    const std::string plain = "<progress coins=\"12\"/>";
    // Two separately built ciphers must agree, as a file is written in one run of the game and
    // read in another.
    EXPECT_EQ(SaveDataCipher("one").Encrypt(plain), SaveDataCipher("one").Encrypt(plain));
    EXPECT_NE(SaveDataCipher("one").Encrypt(plain), SaveDataCipher("two").Encrypt(plain));
}

TEST(SaveDataCipher, ASealedFileCarriesTheDigestOfItsCipherTextAndOpensBack)
{
    const SaveDataCipher cipher("store");
    const std::string plain = "the saved machine";
    const std::string file = SealedData::Seal(cipher, plain);
    const std::string cipherText = file.substr(SaveDataCipher::kDigestSize);
    EXPECT_EQ(cipher.Encrypt(plain), cipherText);
    // Digesting the cut-out payload and digesting the same bytes in place, behind the 20-byte
    // digest, must agree.
    EXPECT_EQ(SaveDataCipher::ComputeDigest(cipherText), SaveDataCipher::ComputeDigestRange(file, 20, file.size() - 20));
    EXPECT_EQ(plain, cipher.Decrypt(file, 20));
    std::string opened;
    ASSERT_EQ(SealedData::OpenResult::kOpened, SealedData::Open(cipher, file, opened));
    EXPECT_EQ(plain, opened);
}

TEST(SaveDataCipher, TamperedShortAndForeignFilesAreRefused)
{
    const SaveDataCipher cipher("store");
    const std::string file = SealedData::Seal(cipher, "coins=9999");
    // A marker value: the refusals below must leave the output string as it was.
    std::string opened = "untouched";
    // Any changed byte, in the digest or behind it, fails the digest test before decryption.
    for (std::size_t at : {std::size_t {0}, std::size_t {19}, std::size_t {20}, file.size() - 1})
    {
        // The positions are the first and last bytes of the digest and the first and last of the
        // payload, which covers both edges of each part.
        std::string tampered = file;
        tampered[at] = static_cast<char>(tampered[at] ^ 0x01);
        EXPECT_EQ(SealedData::OpenResult::kBadDigest, SealedData::Open(cipher, tampered, opened)) << at;
    }
    EXPECT_EQ(SealedData::OpenResult::kTooShort, SealedData::Open(cipher, file.substr(0, 19), opened));
    // The ten plain bytes fill one block, so the file has 36 bytes; without the last 16 only the
    // digest is left, and it does not match an empty payload.
    EXPECT_EQ(SealedData::OpenResult::kBadDigest, SealedData::Open(cipher, file.substr(0, file.size() - 16), opened));
    EXPECT_EQ("untouched", opened);
    // Another store's file has a sound digest but does not decrypt under this key.
    const std::string foreign = SealedData::Seal(SaveDataCipher("other store"), "coins=9999");
    EXPECT_THROW(SealedData::Open(cipher, foreign, opened), plat::do2rur::ManagedException);
    EXPECT_THROW(cipher.Decrypt(file, file.size() + 1), plat::do2rur::ManagedException);
    // From offset 20 only 16 bytes remain, so a count of the full 36 runs past the end.
    EXPECT_THROW(SaveDataCipher::ComputeDigestRange(file, 20, file.size()), plat::do2rur::ManagedException);
}

TEST(SaveDataCipher, RangesPastTheEndAreArgumentErrorsAndWrongKeysCryptographicOnes)
{
    const SaveDataCipher cipher("store");
    const std::string file = SealedData::Seal(cipher, "coins=9999");
    const std::string foreign = SealedData::Seal(SaveDataCipher("other store"), "coins=9999");
    struct Case
    {
        const char* what;
        std::function<void()> call;
        // True when the call must raise an argument error, false when it must raise some other
        // managed exception.
        bool argument;
    };
    const Case cases[] = {
        {"a start past the end", [&] { cipher.Decrypt(file, file.size() + 1); }, true},
        {"a count past the end", [&] { SaveDataCipher::ComputeDigestRange(file, 20, file.size()); }, true},
        {"an offset past the end", [&] { SaveDataCipher::ComputeDigestRange(file, file.size() + 1, 0); }, true},
        {"another store's key", [&] { cipher.Decrypt(foreign, 20); }, false},
    };
    for (const Case& c : cases)
    {
        // The flag makes a call that returns normally fail the test; without it the check in the
        // handler would simply be skipped.
        bool raised = false;
        try
        {
            c.call();
        }
        catch (const plat::do2rur::ManagedException& e)
        {
            raised = true;
            EXPECT_EQ(c.argument, e.As<System::ArgumentException>() != nullptr) << c.what;
        }
        EXPECT_TRUE(raised) << c.what;
    }
    // The whole array and an empty range at its end are sound ranges.
    EXPECT_EQ(SaveDataCipher::ComputeDigest(file), SaveDataCipher::ComputeDigestRange(file, 0, file.size()));
    // An offset equal to the size is allowed when the count is zero, and gives the digest of no
    // bytes.
    EXPECT_EQ(SaveDataCipher::ComputeDigest(std::string()), SaveDataCipher::ComputeDigestRange(file, file.size(), 0));
}
}
