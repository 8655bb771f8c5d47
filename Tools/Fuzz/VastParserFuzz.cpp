// The VAST reader on any document: it never crashes, expands no entity, and whatever it keeps
// is in the form the video view reads back.
#include "Tessel/util/JSON.h"
#include "Tools/Fuzz/FuzzTarget.h"
#include "mln/ads/VastParser.h"

#include <exception>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string document(reinterpret_cast<const char*>(data), size);
    mln::ads::SignetVastParser parser(document);
    const mln::ads::SignetVastParser::Entries entries = parser.parse();
    size_t kept = 0;
    for (const auto& [key, value] : entries)
    {
        kept += key.size() + value.size();
        if (key == "companions")
        {
            try
            {
                if (util::toJSON(value).getType() != util::JSON::TYPE_ARRAY)
                    __builtin_trap();
            }
            catch (const std::exception&)
            {
                __builtin_trap();
            }
        }
    }
    // No entity grows the document: what is kept is bounded by what came in (companions are
    // written back as JSON, which at most sextuples a byte as \u00XX).
    if (kept > 6 * size + 64 * entries.size() + 64)
        __builtin_trap();
    return 0;
}
