#pragma once

#include "Tessel/util/JSON.h"

#include <map>
#include <string>
#include <utility>

namespace mln
{

class Variant;

// Helpers shared by the SDK's services.
class Utils
{
public:
    // Percent-encodes every byte except A-Z, a-z, 0-9 and "-._~".
    static std::string URLEncode(const std::string& text);
    // The query extended by one encoded name=value parameter.
    static std::string urlEncodePairs(std::string query, const std::pair<std::string, std::string>& parameter);
    // The local time zone's current offset east of UTC, in seconds.
    static std::string getOffsetFromUTC();
    static long getOffsetFromUTCAsLong();
    // Entries without a value are left out (and logged).
    static util::JSON variantMapToJson(const std::map<std::string, Variant>& map);
    // Scalar members of a JSON object; never throws for bad text (logs and returns what it has).
    static std::map<std::string, Variant> jsonToMapOfVariant(const std::string& text);
    // Extends a text shorter than 32 bytes with "=" to exactly 32 bytes.
    static std::string padSecret(std::string secret);
    // Equal after folding A-Z to lower case.
    static bool caseInsensitiveEqual(const std::string& a, const std::string& b);
};

} // namespace mln
