/*
 * Runs a document through libxml2's SAX reader, whose C callbacks hand each event to the parser
 * object passed as their context. A start tag chooses the key for the text that follows, character
 * events collect that text, and the next end tag stores it in the result or in the current
 * companion. The state's flags carry the nesting from event to event. Nothing is reset when
 * parsing begins, so one object serves one call of parse().
 */
#include "mln/ads/VastParser.h"

#include "mln/ads/AdsUtils.h"
#include "mln/core/Logging.h"

#include <libxml/parser.h>

#include <cstdarg>
#include <cstdio>

namespace mln::ads
{
namespace
{
const char* const kParserTag = "Ads/VastParser";

SignetVastParser* vastParserOf(void* context)
{
    return static_cast<SignetVastParser*>(context);
}

void vastStartElement(void* context, const xmlChar* name, const xmlChar** attributes)
{
    std::map<std::string, std::string> values;
    // The reader passes names and values in turns, ended by a null name, or a null array for a tag
    // without attributes.
    for (int i = 0; attributes && attributes[i]; i += 2)
        values[reinterpret_cast<const char*>(attributes[i])] = attributes[i + 1] ? reinterpret_cast<const char*>(attributes[i + 1]) : "";
    vastParserOf(context)->didStartElement(reinterpret_cast<const char*>(name), values);
}

void vastEndElement(void* context, const xmlChar* name)
{
    vastParserOf(context)->didEndElement(reinterpret_cast<const char*>(name));
}

void vastCharacters(void* context, const xmlChar* text, int length)
{
    // The text is not zero-terminated, so its length has to go along.
    vastParserOf(context)->foundCharacters(reinterpret_cast<const char*>(text), static_cast<size_t>(length));
}

void vastError(void* context, const char* format, ...)
{
    char message[512];
    va_list args;
    va_start(args, format);
    // A longer message is cut to 511 characters and its terminator.
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    vastParserOf(context)->parseErrorOccurred(message);
}

void vastWarning(void*, const char*, ...) {}

std::string vastTrimmed(const std::string& text)
{
    const char* const space = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string::npos)
        return {};
    // For "  ab " the first is 2 and the last is 3, so 3 - 2 + 1 = 2 characters are kept. The last
    // one is sure to exist, because text of spaces alone has returned already.
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

std::string vastAttribute(const std::map<std::string, std::string>& attributes, const char* name)
{
    auto found = attributes.find(name);
    return found == attributes.end() ? std::string() : found->second;
}
}

SignetVastParser::SignetVastParser(const std::string& data)
    : m_data(data)
{
    _state.value.reserve(128);
}

bool SignetVastParser::isVideoTypeSupported(const std::string& type)
{
    return type == "video/mp4" || type == "video/m4v" || type == "video/quicktime";
}

SignetVastParser::Entries SignetVastParser::parse()
{
    // A document of exactly 1048576 bytes still passes. The limit also keeps the size within an
    // int for the reader call below.
    if (m_data.size() > kMaxDocumentBytes)
    {
        logInternalTag(1, kParserTag, "Parse error: document of %zu bytes is too large", m_data.size());
        return {};
    }
    if (!m_data.empty())
    {
        // The first-generation reader interface hands over qualified names as written and no
        // namespace processing; without entity handlers nothing is expanded or fetched.
        xmlSAXHandler handler {};
        handler.startElement = vastStartElement;
        handler.endElement = vastEndElement;
        handler.characters = vastCharacters;
        // Most documents wrap their URLs in CDATA sections; they are text like any other.
        handler.cdataBlock = vastCharacters;
        handler.error = vastError;
        handler.fatalError = vastError;
        handler.warning = vastWarning;
        xmlParserCtxtPtr context = xmlCreatePushParserCtxt(&handler, this, nullptr, 0, nullptr);
        if (!context)
            return {};
        xmlCtxtUseOptions(context, XML_PARSE_NONET | XML_PARSE_NOWARNING);
        // The closing 1 tells the reader that this chunk is also the last, so an unfinished
        // document is reported as an error.
        xmlParseChunk(context, m_data.data(), static_cast<int>(m_data.size()), 1);
        // A DTD's entity declarations leave a document behind even without tree handlers.
        if (context->myDoc)
            xmlFreeDoc(context->myDoc);
        // This frees the context but not its document, which is why the document is released
        // first, while the context can still be read.
        xmlFreeParserCtxt(context);
    }
    // Without companions the key is absent rather than an empty array. If building the JSON
    // throws, only this entry is lost.
    if (!_companions.empty())
    {
        try
        {
            _result.emplace("companions", util::JSON(util::JSON::array_t(_companions)).toString(false));
        }
        catch (const std::exception& e)
        {
            logInternalTag(1, kParserTag, "JSON exception: %s", e.what());
        }
    }
    return _result;
}

void SignetVastParser::didStartElement(const std::string& name, const std::map<std::string, std::string>& attributes)
{
    if (m_failed)
        return;
    if (name == "Wrapper")
        _state.withinWrapper = true;
    std::string key;
    if (name == "Impression" || (name == "VASTAdTagURI" && _state.withinWrapper) || name == "Error")
        key = name;
    else if (name == "Creative")
        _state.withinCreative = true;
    else if (name == "Companion")
    {
        _state.withinCompanion = true;
        _companion = util::JSON(util::JSON::TYPE_OBJECT);
        _companion["width"] = utils::stringToInt(vastAttribute(attributes, "width"));
        _companion["height"] = utils::stringToInt(vastAttribute(attributes, "height"));
    }
    if (_state.withinCreative && name == "Linear")
        _state.withinLinear = true;
    if (_state.withinLinear)
    {
        // A supported file adds its type and delivery here and its URL at its end tag. A multimap
        // keeps equal keys in insertion order, so these entries line up as long as every such file
        // has a URL. An unsupported type sets no key, and its URL is dropped. A "Tracking" element
        // is filed under its event's name.
        if (name == "ClickThrough" || name == "ClickTracking")
            key = name;
        else if (name == "MediaFile" && !_state.withinWrapper)
        {
            const std::string type = vastAttribute(attributes, "type");
            if (isVideoTypeSupported(type))
            {
                _result.emplace("type", type);
                _result.emplace("delivery", vastAttribute(attributes, "delivery"));
                key = name;
            }
        }
        else if (name == "Tracking")
            key = vastAttribute(attributes, "event");
    }
    // Runs after the checks above, so inside a companion its key replaces one chosen there. The
    // element names become the companion's own keys: "StaticResource" text is stored as
    // "resource".
    if (_state.withinCompanion)
    {
        if (name == "StaticResource")
        {
            const std::string type = vastAttribute(attributes, "creativeType");
            if (!type.empty())
                _companion["type"] = type;
            key = "resource";
        }
        else if (name == "HTMLResource" || name == "IFrameResource")
        {
            _companion["type"] = name == "HTMLResource" ? "html" : "iframe";
            key = "resource";
        }
        else if (name == "Tracking" && vastAttribute(attributes, "event") == "creativeView")
            key = "impression";
        else if (name == "CompanionClickThrough")
            key = "clickThrough";
        else if (name == "CompanionClickTracking")
            key = "clickTracking";
    }
    if (!key.empty())
    {
        _state.key = key;
        _state.hasKey = true;
    }
}

void SignetVastParser::didEndElement(const std::string& name)
{
    if (m_failed)
        return;
    // Any end tag closes the collecting, whichever element it belongs to. Text that is blank after
    // trimming adds no entry.
    if (_state.hasKey)
    {
        const std::string text = vastTrimmed(_state.value);
        if (!text.empty())
        {
            // A companion holds one text per key, while the result keeps an entry for each
            // element, so two "Impression" elements give two.
            if (_state.withinCompanion)
                _companion[_state.key] = text;
            else
                _result.emplace(_state.key, text);
        }
    }
    _state.key.clear();
    _state.hasKey = false;
    _state.value.clear();
    if (_state.withinCreative && name == "Linear")
        _state.withinLinear = false;
    else if (name == "Creative")
        _state.withinCreative = false;
    else if (_state.withinCompanion && name == "Companion")
    {
        _state.withinCompanion = false;
        // Added at the end tag, so a companion cut short by an error is left out of the array.
        _companions.push_back(_companion);
    }
}

void SignetVastParser::foundCharacters(const char* text, size_t length)
{
    // The reader may deliver one text in several pieces, hence the append.
    if (_state.hasKey && !m_failed)
        _state.value.append(text, length);
}

void SignetVastParser::parseErrorOccurred(const std::string& message)
{
    // Only the first error counts: reading ends there.
    if (m_failed)
        return;
    // Recoverable errors arrive here as well as fatal ones. The reader can go on sending events,
    // so the handlers test this flag themselves.
    m_failed = true;
    logInternalTag(1, kParserTag, "Parse error: %s", vastTrimmed(message).c_str());
}
}
