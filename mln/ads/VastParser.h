#pragma once

#include "Tessel/util/JSON.h"

#include <map>
#include <string>
#include <vector>

namespace mln::ads
{
// Flattens one VAST document into name -> text pairs: impression, error and wrapper URIs, the
// linear creative's media files, click and tracking URLs, and the companions as one JSON array
// under "companions". Reading stops at the first XML error and keeps what came before it; the
// document's entities are never expanded and nothing outside it is loaded.
class SignetVastParser
{
public:
    using Entries = std::multimap<std::string, std::string>;

    // Larger documents are refused whole.
    static constexpr size_t kMaxDocumentBytes = 1 << 20;

    // The text must outlive parse().
    explicit SignetVastParser(const std::string& data);

    Entries parse();

    static bool isVideoTypeSupported(const std::string& type);

    // Reader events, in document order.
    void didStartElement(const std::string& name, const std::map<std::string, std::string>& attributes);
    void didEndElement(const std::string& name);
    void foundCharacters(const char* text, size_t length);
    void parseErrorOccurred(const std::string& message);

private:
    struct State
    {
        std::string key;
        bool hasKey = false;
        std::string value;
        bool withinCreative = false;
        bool withinLinear = false;
        bool withinWrapper = false;
        bool withinCompanion = false;
    };

    const std::string& m_data;
    State _state;
    util::JSON _companion;
    std::vector<util::JSON> _companions;
    Entries _result;
    bool m_failed = false;
};
}
