#pragma once

#include <string>
#include <utility>

namespace mln
{

// Keyed signatures of requests and checks of the backend's signed answers. All strings are
// byte strings; every function builds its own hash state, so any thread may call them.
class StringProtector
{
public:
    // SHA-1 rounds applied to secret || salt to make the signing key; the backend verifies
    // with the same count.
    static constexpr int SIGNING_ITERATIONS = 1000;

    // First the signature, then the salt used; both 40 upper-case hexadecimal characters.
    static std::pair<std::string, std::string> createSignature(const std::string& secret, const std::string& message);
    // Upper-case hexadecimal SHA-1 of a fresh UUID.
    static std::string createRandomSaltBase16();
    // Throws the Base16 decoder's lang::Exception for a salt that is not upper-case hexadecimal.
    static std::string createSignatureWithSalt(const std::string& secret, const std::string& message,
        const std::string& salt);
    // 20 raw bytes: HMAC-SHA1 of the message keyed by SHA-1^count(secret || salt).
    static std::string createProtection(const std::string& secret, const std::string& salt,
        const std::string& message, int count);
    // SHA-1 applied count times; the data unchanged for a count of 0 or less.
    static std::string runSHA1ICTimes(const std::string& data, int count);
    static std::string runHMAC_SHA1(const std::string& key, const std::string& message);
    static std::string runHMAC_SHA256(const std::string& key, const std::string& message);
};

} // namespace mln
