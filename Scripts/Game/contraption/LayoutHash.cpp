/*
 * Builds one text from the parts, widens it to two bytes a character, digests it and encodes the
 * digest. The text depends on list order, so the same machine listed differently gives another
 * fingerprint. Any change to the text format changes the fingerprints too.
 */
#include "Scripts/Game/contraption/LayoutHash.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include "Content/Manifest/parts/Contraption.h"
#include "Scripts/Game/contraption/GridPart.h"

namespace Cobblecart
{
std::string ComputeLayoutHash(const std::vector<GridPart*>& parts)
{
    const std::string separator = Manifest::Contraption::kLayoutHashSeparator;
    std::string text;
    for (const GridPart* part : parts)
    {
        // No separator follows the mirror word, so the next part's x joins it directly.
        text += std::to_string(part->x) + separator + std::to_string(part->y) + separator + std::to_string(part->partType) + separator +
                (part->flipped ? "True" : "False");
    }
    // The text is ASCII: each unit is its character and a zero byte.
    std::string units;
    units.reserve(text.size() * 2);
    for (const char c : text)
    {
        units.push_back(c);
        units.push_back('\0');
    }
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(units.data()), units.size(), digest);
    // 20 digest bytes need 4 * 7 = 28 characters, plus one for the terminator that EVP_EncodeBlock
    // writes but does not count in its result.
    unsigned char encoded[4 * ((SHA_DIGEST_LENGTH + 2) / 3) + 1];
    const int length = EVP_EncodeBlock(encoded, digest, SHA_DIGEST_LENGTH);
    return std::string(reinterpret_cast<const char*>(encoded), static_cast<std::size_t>(length));
}
}
