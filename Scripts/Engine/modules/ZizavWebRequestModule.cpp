/*
 * Builds web requests for scripts: it turns loose addresses into full URLs, encodes forms, and
 * wraps the native request and its upload and download handlers. A request creates its native
 * object first, then takes URL, method, handlers and headers, all of which are refused once it is
 * no longer modifiable. Native setters answer with a code, and any code but 0 becomes an
 * exception. Each handler and request holds its native object in m_Ptr, released by Dispose or by
 * the finalizer, whichever comes first. Form bodies and headers share one boundary, and text is
 * handled as UTF-8 bytes between the steps.
 */
#include "Scripts/Engine/modules/ZizavWebRequestModule.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"
#include "Scripts/Engine/AsyncOperation.h"
#include "Scripts/Engine/FinalizeAfter.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Engine/modules/WebRequestText.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <string>
#include <strings.h>

using plat::do2rur::Array;
using plat::do2rur::New;
using plat::do2rur::NewArray;

namespace
{
using Bytes = Array<std::uint8_t>;

// The fixed texts of the module.
const char* const kFileSchemePrefix = "file://";
// Addresses given without a scheme or host are resolved against this in set_url.
const char* const kBaseUrl = "http://localhost/";
const char* const kUrlEncodedFormType = "application/x-www-form-urlencoded";
const char* const kMultipartFormTypePrefix = "multipart/form-data; boundary=\"";
const char* const kTextFieldTypePrefix = "text/plain; charset=\"";
const char* const kPngType = "image/png";
const char* const kBinaryType = "application/octet-stream";
// Escaped by URL and data encoding: what is not safe inside a URL component.
const char* const kUrlForbidden = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";
// Escaped by Q encoding: what may not appear inside an encoded word.
const char* const kQForbidden = "=_?\"'%,!#$&;:<>()@[]\\/^{}|`~";

// Callers count on this not returning: MakeInitialUrl, for one, dereferences its optional right
// after the check that throws.
template<class T>
T* Throw(const char* message)
{
    plat::do2rur::Throw(New<T>(System::String::New(message)));
}

// Copies the text into a new managed array without a terminating zero. Empty text gives an array
// of length 0, not null.
Bytes* BytesOf(const std::string& text)
{
    Bytes* bytes = NewArray<std::uint8_t>(std::int32_t(text.size()));
    if (!text.empty())
        std::memcpy(bytes->Data(), text.data(), text.size());
    return bytes;
}

// Null and empty arrays both give an empty string, so callers need no check of their own.
std::string StringOf(Bytes* bytes)
{
    return bytes != nullptr && bytes->Length() > 0 ? std::string(reinterpret_cast<const char*>(bytes->Data()), size_t(bytes->Length()))
                                                   : std::string();
}

// A growing byte buffer for the encoders, kept as a std::string (no managed pointers).
void Append(std::string& out, Bytes* bytes)
{
    if (bytes != nullptr && bytes->Length() > 0)
        out.append(reinterpret_cast<const char*>(bytes->Data()), size_t(bytes->Length()));
}

// URLs parsed by libcurl's URL parser.
struct ParsedUrl
{
    std::string text;     // what it was parsed from
    std::string absolute; // the escaped absolute form
    std::string scheme;
    std::string host;
};

// The text from libcurl belongs to the caller, so it is copied and then given back with curl_free.
// A part the URL does not have gives null.
std::optional<std::string> UrlPart(CURLU* url, CURLUPart part)
{
    char* text = nullptr;
    if (curl_url_get(url, part, &text, 0) != CURLUE_OK || text == nullptr)
        return std::nullopt;
    std::string value(text);
    curl_free(text);
    return value;
}

std::optional<ParsedUrl> ParseUrl(const std::string& text, const std::string* base = nullptr)
{
    CURLU* url = curl_url();
    if (url == nullptr)
        return std::nullopt;
    constexpr unsigned kFlags = CURLU_NON_SUPPORT_SCHEME | CURLU_URLENCODE;
    bool ok = true;
    if (base != nullptr)
        ok = curl_url_set(url, CURLUPART_URL, base->c_str(), kFlags) == CURLUE_OK;
    // The base has to be set first: libcurl resolves a relative URL against what the handle
    // already holds.
    ok = ok && curl_url_set(url, CURLUPART_URL, text.c_str(), kFlags) == CURLUE_OK;
    std::optional<ParsedUrl> parsed;
    if (ok)
    {
        std::optional<std::string> absolute = UrlPart(url, CURLUPART_URL);
        std::optional<std::string> scheme = UrlPart(url, CURLUPART_SCHEME);
        // A URL without a host still counts and gets an empty one, but the absolute form and the
        // scheme are required.
        if (absolute && scheme)
            parsed = ParsedUrl {text, *absolute, *scheme, UrlPart(url, CURLUPART_HOST).value_or("")};
    }
    curl_url_cleanup(url);
    return parsed;
}

bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    return strncasecmp(text.c_str(), prefix, std::strlen(prefix)) == 0;
}

// Also turns "+" into a space, as URLDecode does.
std::string UrlDecodeText(const std::string& text)
{
    Bytes* decoded = ZizavEngine::WWWTranscoder::URLDecode(BytesOf(text));
    return StringOf(decoded);
}

// A file URL of this machine keeps an unescaped absolute path; another host's is kept.
std::string MakeFileUrl(const std::string& targetUrl)
{
    const std::string rest = targetUrl.substr(std::strlen(kFileSchemePrefix));
    const size_t slash = rest.find('/');
    // Without a slash the whole rest is taken as the host and the path stays empty.
    const std::string host = rest.substr(0, slash);
    if (!host.empty() && strcasecmp(host.c_str(), "localhost") != 0 && host != "127.0.0.1")
        return targetUrl;
    std::string path = slash == std::string::npos ? std::string() : rest.substr(slash);
    // The cut comes before the decoding, so an escaped "%3F" ends up as a question mark in the
    // path rather than starting a query.
    const size_t end = path.find_first_of("?#");
    if (end != std::string::npos)
        path.resize(end);
    if (path.find('%') != std::string::npos)
        path = UrlDecodeText(path);
    if (!path.empty() && path[0] != '/')
        path.insert(0, "/");
    return kFileSchemePrefix + path;
}

// Whether a URL given without a scheme starts with a host name: dotted labels ending in a
// top-level name of letters, four dotted numbers or "localhost", then an optional port and
// nothing or a path, query or fragment.
bool StartsWithDomain(const std::string& url)
{
    size_t end = url.find_first_of(":/?#");
    const std::string host = url.substr(0, end);
    bool valid = host == "localhost";
    if (!valid)
    {
        int labels = 0;
        bool numeric = true;
        size_t begin = 0;
        std::string last;
        // Walks the labels between dots. The test is <= so that a dot at the end yields one more,
        // empty label, which fails just as an empty host or a double dot does.
        while (begin <= host.size())
        {
            const size_t dot = std::min(host.find('.', begin), host.size());
            last = host.substr(begin, dot - begin);
            if (last.empty() || last.find_first_not_of("-abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") != std::string::npos)
                return false;
            numeric = numeric && last.size() <= 3 && last.find_first_not_of("0123456789") == std::string::npos;
            ++labels;
            // Steps over the dot. After the last label this passes host.size() and ends the loop.
            begin = dot + 1;
        }
        const bool topName = last.size() >= 2 && last.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos;
        valid = (labels >= 2 && topName) || (labels == 4 && numeric);
    }
    if (!valid)
        return false;
    if (end != std::string::npos && url[end] == ':')
    {
        // In "example.com:8080/x" the colon is at 11 and the slash at 16, so the port is the four
        // characters from 12 on. A colon with nothing after it is refused.
        const size_t portEnd = url.find_first_of("/?#", end + 1);
        const std::string port = url.substr(end + 1, portEnd == std::string::npos ? std::string::npos : portEnd - end - 1);
        if (port.empty() || port.find_first_not_of("0123456789") != std::string::npos)
            return false;
    }
    return true;
}

// A scheme, a colon and a path without slashes ("mailto:", "data:").
bool IsOpaqueUrl(const std::string& url)
{
    const size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0])))
        return false;
    if (url.substr(0, colon).find_first_not_of("-+.abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") != std::string::npos)
        return false;
    return colon + 1 < url.size() && url[colon + 1] != '/';
}

std::string MakeUriString(const ParsedUrl& target, const std::string& targetUrl, bool prependProtocol)
{
    // File URLs leave before the general rules, because MakeFileUrl wants their path unescaped
    // while the absolute form from the parser is escaped.
    if (StartsWithNoCase(targetUrl, kFileSchemePrefix))
        return MakeFileUrl(targetUrl);
    if (targetUrl.find('%') != std::string::npos)
        return target.text;
    const size_t schemeLength = target.scheme.size();
    if (!prependProtocol && targetUrl.size() >= schemeLength + 2 && targetUrl[schemeLength + 1] != '/')
        return targetUrl;
    return target.absolute;
}

std::string MakeInitialUrl(std::string targetUrl, const std::string& localUrl)
{
    std::optional<ParsedUrl> local = ParseUrl(localUrl);
    std::optional<ParsedUrl> target;
    bool prepend = false;
    if (targetUrl[0] == '/')
    {
        target = ParseUrl(targetUrl, &localUrl);
        prepend = true;
    }
    if (!target && StartsWithDomain(targetUrl) && local)
    {
        targetUrl = local->scheme + "://" + targetUrl;
        prepend = true;
    }
    if (!target && StartsWithNoCase(targetUrl, kFileSchemePrefix))
        return MakeFileUrl(targetUrl);
    // Kept as given: the URI class would give back the same text.
    if (!target && !prepend && IsOpaqueUrl(targetUrl))
        return targetUrl;
    bool absoluteFailed = false;
    // A leading dot marks a relative path, so the absolute attempt is passed over and
    // absoluteFailed stays false, which selects the second message below.
    if (!target && targetUrl[0] != '.')
    {
        target = ParseUrl(targetUrl);
        absoluteFailed = !target;
    }
    if (!target)
    {
        // The last resort reads the address relative to the local URL; only when this fails too is
        // an exception raised.
        target = ParseUrl(targetUrl, &localUrl);
        prepend = true;
        if (!target)
            Throw<System::FormatException>(absoluteFailed ? "Invalid URI: The format of the URI could not be determined."
                                                          : "Invalid URI: The URI is empty or could not be resolved.");
    }
    return MakeUriString(*target, targetUrl, prepend);
}

// Turns a native result into an exception: 0 returns quietly, any other code throws with the
// engine's text for it, or with an empty message when there is none.
void RaiseForCode(std::int32_t code)
{
    if (code == 0)
        return;
    System::String* text = ZizavEngine::Networking::ZizavWebRequest::GetWebErrorString(code);
    plat::do2rur::Throw(New<System::InvalidOperationException>(text != nullptr ? text : System::String::New("")));
}

// The multipart boundary characters, from the engine's random sequence: digits and ASCII
// letters, equally likely.
std::uint8_t BoundaryCharacter()
{
    // The draws run from 48 to 109, with 110 left out. 48 to 57 are the digits as they are, 58 to
    // 83 move up by 7 to "A" to "Z", and 84 to 109 move up by 13 to "a" to "z": 10 + 26 + 26 = 62
    // characters.
    const int r = ZizavEngine::Random::Range(48, 110);
    if (r <= 57)
        return std::uint8_t(r);
    if (r + 7 <= 90)
        return std::uint8_t(r + 7);
    return std::uint8_t(r + 13);
}

bool IsPng(Bytes* contents)
{
    static const std::uint8_t kSignature[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    // The length test keeps memcmp inside the array. It asks for more than eight bytes, so a
    // signature with nothing after it does not count.
    return contents->Length() > 8 && std::memcmp(contents->Data(), kSignature, 8) == 0;
}

// An RFC 2047 encoded word for names that are not plain ASCII.
std::string PartName(System::String* name)
{
    const std::string text = Utf8(name);
    Bytes* bytes = BytesOf(text);
    // A plain name that contains "=?" is encoded as well, because a reader could take it for the
    // start of an encoded word. For a name with an accented e, bytes C3 A9, the result is
    // "=?utf-8?Q?=C3=A9?=".
    if (ZizavEngine::WWWTranscoder::SevenBitClean(bytes) && text.find("=?") == std::string::npos)
        return text;
    System::String* encoded = ZizavEngine::WWWTranscoder::QPEncode(name, System::String::New("utf-8"));
    return "=?utf-8?Q?" + Utf8(encoded) + "?=";
}
}

namespace ZizavEngine
{
// WWWTranscoder
WWWTranscoder::Bytes* WWWTranscoder::URLEncode(Bytes* input)
{
    // Spaces become "+", so "a b&" gives "a+b%26". A plus in the input is on the forbidden list
    // and turns into "%2b", which keeps the two apart.
    return Encode(input, '%', BytesOf("+"), BytesOf(kUrlForbidden), false);
}

// Differs from URLEncode only in the space, which becomes "%20": "a b&" gives "a%20b%26".
WWWTranscoder::Bytes* WWWTranscoder::DataEncode(Bytes* input)
{
    return Encode(input, '%', BytesOf("%20"), BytesOf(kUrlForbidden), false);
}

// The text is put into the charset first and its bytes are escaped after that. A space becomes
// "_", and a real underscore is escaped because it is on the Q list.
System::String* WWWTranscoder::QPEncode(System::String* text, System::String* encoding)
{
    Bytes* encoded = Encode(BytesOf(WebRequestText::Encode(Utf8(text), Utf8(encoding))), '=', BytesOf("_"), BytesOf(kQForbidden), true);
    return System::String::New(StringOf(encoded).c_str());
}

// Passes printable ASCII through, replaces spaces, and writes everything else as escChar and two
// hex digits. The forbidden list should contain escChar itself, as both lists here do, or the
// result could not be decoded without doubt.
WWWTranscoder::Bytes* WWWTranscoder::Encode(Bytes* input, std::uint8_t escChar, Bytes* space, Bytes* forbidden, bool uppercase)
{
    Bytes* digits = BytesOf(uppercase ? "0123456789ABCDEF" : "0123456789abcdef");
    std::string out;
    // Only a first guess: an escaped byte takes three, and the string grows when needed.
    out.reserve(size_t(input->Length()) * 2);
    for (std::int32_t i = 0; i < input->Length(); ++i)
    {
        const std::uint8_t b = (*input)[i];
        // The space is tested first, so it gets its own replacement whatever the forbidden list
        // says.
        if (b == 0x20)
            Append(out, space);
        else if (b < 0x20 || b > 0x7E || ByteArrayContains(forbidden, b))
        {
            out.push_back(char(escChar));
            Append(out, Byte2Hex(b, digits));
        }
        else
            out.push_back(char(b));
    }
    return BytesOf(out);
}

// Splits the byte into its high and low four bits: 0xE9 gives "e9" with the lowercase digits.
// hexChars needs at least 16 entries.
WWWTranscoder::Bytes* WWWTranscoder::Byte2Hex(std::uint8_t b, Bytes* hexChars)
{
    Bytes* out = NewArray<std::uint8_t>(2);
    (*out)[0] = (*hexChars)[b >> 4];
    (*out)[1] = (*hexChars)[b & 15];
    return out;
}

bool WWWTranscoder::ByteArrayContains(Bytes* array, std::uint8_t b)
{
    for (std::int32_t i = 0; i < array->Length(); ++i)
    {
        if ((*array)[i] == b)
            return true;
    }
    return false;
}

// Clean means printable ASCII, 0x20 to 0x7E. Tabs and line breaks are not clean, and empty input
// is.
bool WWWTranscoder::SevenBitClean(Bytes* input)
{
    for (std::int32_t i = 0; i < input->Length(); ++i)
    {
        if ((*input)[i] < 0x20 || (*input)[i] > 0x7E)
            return false;
    }
    return true;
}

bool WWWTranscoder::SevenBitClean(System::String* text, System::String* encoding)
{
    // Judges the text by its bytes in the given charset, not by its characters.
    return SevenBitClean(BytesOf(WebRequestText::Encode(Utf8(text), Utf8(encoding))));
}

WWWTranscoder::Bytes* WWWTranscoder::URLDecode(Bytes* input)
{
    return Decode(input, '%', BytesOf("+"));
}

// Undoes Encode: "a+b%20c" becomes "a b c". An escape character with fewer than two bytes after
// it, as in "100%", is copied as it stands.
WWWTranscoder::Bytes* WWWTranscoder::Decode(Bytes* input, std::uint8_t escChar, Bytes* space)
{
    std::string out;
    out.reserve(size_t(input->Length()));
    for (std::int32_t i = 0; i < input->Length(); ++i)
    {
        if (ByteSubArrayEquals(input, i, space))
        {
            out.push_back(' ');
            // The loop's own step covers the last byte of the match. The space sequence needs at
            // least one byte, or this would step back and never end.
            i += space->Length() - 1;
        }
        else if ((*input)[i] == escChar && i + 2 < input->Length())
        {
            // Both digits are known to be inside the array here, as Hex2Byte does no bounds check
            // of its own.
            out.push_back(char(Hex2Byte(input, i + 1)));
            i += 2;
        }
        else
            out.push_back(char((*input)[i]));
    }
    return BytesOf(out);
}

std::uint8_t WWWTranscoder::Hex2Byte(Bytes* b, std::int32_t offset)
{
    // Takes either case, so it reads the output of URLEncode and of QPEncode alike; -1 marks a
    // character that is no hex digit.
    auto digit = [](std::uint8_t c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    const int high = digit((*b)[offset]);
    const int low = digit((*b)[offset + 1]);
    // One bad digit is enough to give a question mark, and Decode still skips both: "%zz" becomes
    // a single "?".
    if (high < 0 || low < 0)
        return '?';
    return std::uint8_t(high * 16 + low);
}

bool WWWTranscoder::ByteSubArrayEquals(Bytes* array, std::int32_t index, Bytes* comperand)
{
    // Too few bytes left means no match, which also keeps memcmp from reading past the end.
    if (array->Length() - index < comperand->Length())
        return false;
    return std::memcmp(array->Data() + index, comperand->Data(), size_t(comperand->Length())) == 0;
}

// WWWForm
void WWWForm::Ctor()
{
    // The four lists run in parallel, with entry i of each describing field i, so whatever adds a
    // field has to add to all of them.
    containsFiles = false;
    formData = New<ByteList>();
    fieldNames = New<StringList>();
    fileNames = New<StringList>();
    types = New<StringList>();
    // Drawn once for each form, because the header and the body have to name the same boundary.
    boundary = NewArray<std::uint8_t>(40);
    for (std::int32_t i = 0; i < 40; ++i)
        (*boundary)[i] = BoundaryCharacter();
}

void WWWForm::AddField(System::String* fieldName, System::String* value)
{
    AddField(fieldName, value, System::String::New("utf-8"));
}

// Stores the value already encoded in the charset, which the part's content type then names. The
// null file name marks a plain text field and keeps the slots of the lists aligned.
void WWWForm::AddField(System::String* fieldName, System::String* value, System::String* encoding)
{
    const std::string charset = WebRequestText::WebName(Utf8(encoding));
    fieldNames->Add(fieldName);
    fileNames->Add(nullptr);
    formData->Add(BytesOf(WebRequestText::Encode(Utf8(value), charset)));
    types->Add(System::String::New((kTextFieldTypePrefix + charset + "\"").c_str()));
}

void WWWForm::AddBinaryData(System::String* fieldName, Array<std::uint8_t>* contents, System::String* fileName, System::String* mimeType)
{
    containsFiles = true;
    if (contents == nullptr)
        plat::do2rur::RaiseNullReference();
    // The test on the contents only fills gaps: without a file name, the field "shot" holding a
    // PNG becomes "shot.png", and other data becomes "shot.dat". A name or type from the caller is
    // kept.
    const bool png = IsPng(contents);
    if (fileName == nullptr)
        fileName = System::String::New((Utf8(fieldName) + (png ? ".png" : ".dat")).c_str());
    if (mimeType == nullptr)
        mimeType = System::String::New(png ? kPngType : kBinaryType);
    fieldNames->Add(fieldName);
    fileNames->Add(fileName);
    formData->Add(contents);
    types->Add(mimeType);
}

// Returns one header as a flat pair, name at 0 and value at 1, which Post walks two at a time. A
// single file switches the whole form from URL encoding to multipart.
Array<System::String*>* WWWForm::get_headers()
{
    Array<System::String*>* headers = NewArray<System::String*>(2);
    (*headers)[0] = System::String::New("Content-Type");
    if (containsFiles)
        (*headers)[1] = System::String::New((kMultipartFormTypePrefix + StringOf(boundary) + "\"").c_str());
    else
        (*headers)[1] = System::String::New(kUrlEncodedFormType);
    return headers;
}

// Builds the body anew on each call, in the format that get_headers announces; both decide by
// containsFiles. A form with no fields and no files gives an empty array.
Array<std::uint8_t>* WWWForm::get_data()
{
    std::string out;
    if (containsFiles)
    {
        for (std::int32_t i = 0; i < formData->Count(); ++i)
        {
            // The delimiter line starts with its own line break, so the contents of the part
            // before it need no ending of their own.
            out += "\r\n--";
            Append(out, boundary);
            out += "\r\nContent-Type: ";
            out += Utf8((*types)[i]);
            out += "\r\nContent-disposition: form-data; name=\"";
            out += PartName((*fieldNames)[i]);
            out += "\"";
            if ((*fileNames)[i] != nullptr)
            {
                out += "; filename=\"";
                out += PartName((*fileNames)[i]);
                out += "\"";
            }
            // The empty line ends the part's headers; the raw contents follow without any
            // escaping.
            out += "\r\n\r\n";
            Append(out, (*formData)[i]);
        }
        // The two extra dashes after the boundary mark the end of the last part.
        out += "\r\n--";
        Append(out, boundary);
        out += "--\r\n";
        return BytesOf(out);
    }
    for (std::int32_t i = 0; i < formData->Count(); ++i)
    {
        // The separator goes between fields only: a = "1" and b = "x y" give "a=1&b=x%20y".
        if (i > 0)
            out += "&";
        Append(out, WWWTranscoder::DataEncode(BytesOf(Utf8((*fieldNames)[i]))));
        out += "=";
        Append(out, WWWTranscoder::DataEncode((*formData)[i]));
    }
    return BytesOf(out);
}
}

namespace ZizavEngine::Networking
{
// Download handlers
void DownloadHandler::Release()
{
    DO2RUR_ICALL(void (*)(DownloadHandler*), "ZizavEngine.Networking.DownloadHandler::Release");
    icall(this);
}

void DownloadHandler::Dispose()
{
    // Clearing the pointer after the release makes a second Dispose, or the finalizer after a
    // Dispose, do nothing.
    if (m_Ptr.m_value != nullptr)
    {
        Release();
        m_Ptr.m_value = nullptr;
    }
}

void DownloadHandler::Finalize()
{
    FinalizeAfter(*this, [&] {
        Dispose();
    });
}

// Decodes the received bytes by the charset of the content type. No data gives an empty string,
// not null.
System::String* DownloadHandler::GetText()
{
    Array<std::uint8_t>* data = GetData();
    if (data == nullptr || data->Length() == 0)
        return System::String::New("");
    const std::string charset = Utf8(GetTextEncoder());
    std::optional<std::string> text = WebRequestText::DecodeToUtf8(StringOf(data), charset);
    // A charset that cannot be used is no error for the script: it gets a warning and the bytes
    // read as UTF-8.
    if (!text)
    {
        Debug::LogWarning(System::String::New(("Unsupported encoding '" + charset + "' in the content type; decoding as UTF-8").c_str()));
        text = StringOf(data);
    }
    return System::String::New(text->c_str());
}

System::String* DownloadHandler::GetTextEncoder()
{
    return System::String::New(WebRequestText::CharsetOfContentType(Utf8(GetContentType())).c_str());
}

System::String* DownloadHandler::GetContentType()
{
    DO2RUR_ICALL(System::String * (*)(DownloadHandler*), "ZizavEngine.Networking.DownloadHandler::GetContentType");
    return icall(this);
}

Array<std::uint8_t>* DownloadHandler::InternalGetByteArray(DownloadHandler* handler)
{
    DO2RUR_ICALL(System::Array * (*)(DownloadHandler*), "ZizavEngine.Networking.DownloadHandler::InternalGetByteArray");
    // The native hands back an untyped array, which is viewed here as an array of bytes.
    return Array<std::uint8_t>::Of(icall(handler));
}

bool DownloadHandler::ReceiveData(Array<std::uint8_t>* data, std::int32_t dataLength)
{
    (void)data;
    (void)dataLength;
    return false;
}

void DownloadHandlerBuffer::InternalCreateBuffer()
{
    DO2RUR_ICALL(void* (*)(DownloadHandlerBuffer*), "ZizavEngine.Networking.DownloadHandlerBuffer::Create");
    // The handler now owns this native object until Dispose or the finalizer releases it.
    m_Ptr.m_value = icall(this);
}

ZizavEngine::AssetBundle* DownloadHandlerAssetBundle::get_assetBundle()
{
    DO2RUR_ICALL(ZizavEngine::AssetBundle * (*)(DownloadHandlerAssetBundle*), "ZizavEngine.Networking.DownloadHandlerAssetBundle::get_assetBundle");
    return icall(this);
}

// Upload handlers
void UploadHandler::Release()
{
    DO2RUR_ICALL(void (*)(UploadHandler*), "ZizavEngine.Networking.UploadHandler::Release");
    icall(this);
}

void UploadHandler::Dispose()
{
    if (m_Ptr.m_value != nullptr)
    {
        Release();
        m_Ptr.m_value = nullptr;
    }
}

void UploadHandler::Finalize()
{
    FinalizeAfter(*this, [&] {
        Dispose();
    });
}

void UploadHandlerRaw::Ctor(Array<std::uint8_t>* data)
{
    // An empty array is refused but null is allowed, which is why Post turns an empty form body
    // into null.
    if (data != nullptr && data->Length() == 0)
        Throw<System::ArgumentException>("Cannot create a data handler without payload data");
    DO2RUR_ICALL(void* (*)(UploadHandlerRaw*, System::Array*), "ZizavEngine.Networking.UploadHandlerRaw::Create");
    m_Ptr.m_value = icall(this, data != nullptr ? data->AsObject() : nullptr);
}

void UploadHandlerRaw::InternalSetContentType(System::String* value)
{
    DO2RUR_ICALL(void (*)(UploadHandlerRaw*, System::String*), "ZizavEngine.Networking.UploadHandlerRaw::InternalSetContentType");
    icall(this, value);
}

// Requests
#define WEBREQUEST_NATIVE(Result, Name, ...) \
    DO2RUR_ICALL(Result (*)(ZizavWebRequest * __VA_OPT__(, ) __VA_ARGS__), "ZizavEngine.Networking.ZizavWebRequest::" #Name)

// The native object has to exist before set_url, which asks it whether the request may still be
// changed and then gives it the URL. The longer constructors build on this one, so an unusable URL
// is reported before the method or handlers are looked at.
void ZizavWebRequest::Ctor(System::String* url)
{
    DO2RUR_ICALL(void* (*)(), "ZizavEngine.Networking.ZizavWebRequest::Create");
    m_Ptr.m_value = icall();
    InternalSetDefaults();
    set_url(url);
}

void ZizavWebRequest::Ctor(System::String* url, System::String* method)
{
    Ctor(url);
    set_method(method);
}

void ZizavWebRequest::Ctor(System::String* url, System::String* method, DownloadHandler* downloadHandler, UploadHandler* uploadHandler)
{
    Ctor(url, method);
    set_downloadHandler(downloadHandler);
    set_uploadHandler(uploadHandler);
}

ZizavWebRequest* ZizavWebRequest::Get(System::String* uri)
{
    return New<ZizavWebRequest>(uri, System::String::New("GET"), static_cast<DownloadHandler*>(New<DownloadHandlerBuffer>()),
        static_cast<UploadHandler*>(nullptr));
}

// The upload handler is made before the request, so an empty body array throws before any native
// request exists.
ZizavWebRequest* ZizavWebRequest::Put(System::String* uri, Array<std::uint8_t>* bodyData)
{
    UploadHandler* upload = New<UploadHandlerRaw>(bodyData);
    return New<ZizavWebRequest>(uri, System::String::New("PUT"), static_cast<DownloadHandler*>(New<DownloadHandlerBuffer>()), upload);
}

ZizavWebRequest* ZizavWebRequest::Post(System::String* uri, WWWForm* formData)
{
    ZizavWebRequest* request = New<ZizavWebRequest>(uri, System::String::New("POST"));
    Array<std::uint8_t>* body = nullptr;
    if (formData != nullptr)
    {
        body = formData->get_data();
        // A form without fields has an empty body, which UploadHandlerRaw would refuse.
        if (body->Length() == 0)
            body = nullptr;
    }
    request->set_uploadHandler(New<UploadHandlerRaw>(body));
    request->set_downloadHandler(New<DownloadHandlerBuffer>());
    if (formData != nullptr)
    {
        Array<System::String*>* headers = formData->get_headers();
        // Carries the form's Content-Type over, with the boundary in it for multipart forms, so
        // the server can split the body written above.
        for (std::int32_t i = 0; i + 1 < headers->Length(); i += 2)
            request->SetRequestHeader((*headers)[i], (*headers)[i + 1]);
    }
    return request;
}

// Null text gives null, empty text gives an empty string whatever the encoding, and other text
// with a null encoding gives null.
System::String* ZizavWebRequest::EscapeURL(System::String* s, System::String* encoding)
{
    if (s == nullptr)
        return nullptr;
    if (s->get_Length() == 0)
        return System::String::New("");
    if (encoding == nullptr)
        return nullptr;
    Array<std::uint8_t>* encoded = WWWTranscoder::URLEncode(BytesOf(Utf8(s)));
    std::optional<std::string> text = WebRequestText::DecodeToUtf8(StringOf(encoded), Utf8(encoding));
    // When the encoding is not usable, the escaped text is returned as it is.
    return System::String::New(text ? text->c_str() : StringOf(encoded).c_str());
}

System::String* ZizavWebRequest::get_url()
{
    WEBREQUEST_NATIVE(System::String*, GetUrl);
    return icall(this);
}

void ZizavWebRequest::set_url(System::String* value)
{
    // Null and empty raise different exceptions, and both are caught before MakeInitialUrl looks
    // at the first character.
    if (value == nullptr)
        plat::do2rur::RaiseNullReference();
    if (value->get_Length() == 0)
        plat::do2rur::RaiseIndexOutOfRange();
    InternalSetUrl(System::String::New(MakeInitialUrl(Utf8(value), kBaseUrl).c_str()));
}

void ZizavWebRequest::InternalSetUrl(System::String* url)
{
    // Asked before the native call, so the script gets this message rather than one made from a
    // native code. The other setters follow the same pattern.
    if (!get_isModifiable())
        Throw<System::InvalidOperationException>("URL cannot be set once the request has been sent");
    WEBREQUEST_NATIVE(std::int32_t, SetUrl, System::String*);
    RaiseForCode(icall(this, url));
}

void ZizavWebRequest::set_method(System::String* value)
{
    if (value == nullptr || value->get_Length() == 0)
        Throw<System::ArgumentException>("Cannot set a ZizavWebRequest's method to an empty or null string");
    // The verb is compared in capitals, so "get" and "GET" are the same method.
    std::string verb = Utf8(value);
    for (char& c : verb)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    // The four common verbs go as the native's numbers 0 to 3; any other goes by name, so "patch"
    // is sent as "PATCH".
    if (verb == "GET")
        InternalSetMethod(0);
    else if (verb == "POST")
        InternalSetMethod(1);
    else if (verb == "PUT")
        InternalSetMethod(2);
    else if (verb == "HEAD")
        InternalSetMethod(3);
    else
        InternalSetCustomMethod(System::String::New(verb.c_str()));
}

void ZizavWebRequest::InternalSetMethod(std::int32_t method)
{
    if (!get_isModifiable())
        Throw<System::InvalidOperationException>("Request method cannot be set once the request has been sent");
    WEBREQUEST_NATIVE(std::int32_t, SetMethod, std::int32_t);
    RaiseForCode(icall(this, method));
}

void ZizavWebRequest::InternalSetCustomMethod(System::String* method)
{
    if (!get_isModifiable())
        Throw<System::InvalidOperationException>("Request method cannot be set once the request has been sent");
    WEBREQUEST_NATIVE(std::int32_t, SetCustomMethod, System::String*);
    RaiseForCode(icall(this, method));
}

System::String* ZizavWebRequest::get_error()
{
    // Null tells the script that there was no error, so the native code is read only after a
    // network or HTTP failure.
    if (!get_isNetworkError() && !get_isHttpError())
        return nullptr;
    WEBREQUEST_NATIVE(std::int32_t, GetError);
    return GetWebErrorString(icall(this));
}

std::int64_t ZizavWebRequest::get_responseCode()
{
    WEBREQUEST_NATIVE(std::int64_t, get_responseCode);
    return icall(this);
}

float ZizavWebRequest::get_uploadProgress()
{
    // Before the request has been started there is no progress to report, and -1 sets that apart
    // from a real 0.
    if (!IsExecuting() && !get_isDone())
        return -1.0f;
    WEBREQUEST_NATIVE(float, GetUploadProgress);
    return icall(this);
}

float ZizavWebRequest::get_downloadProgress()
{
    if (!IsExecuting() && !get_isDone())
        return -1.0f;
    WEBREQUEST_NATIVE(float, GetDownloadProgress);
    return icall(this);
}

bool ZizavWebRequest::get_isModifiable()
{
    WEBREQUEST_NATIVE(bool, get_isModifiable);
    return icall(this);
}

bool ZizavWebRequest::get_isDone()
{
    WEBREQUEST_NATIVE(bool, get_isDone);
    return icall(this);
}

bool ZizavWebRequest::get_isNetworkError()
{
    WEBREQUEST_NATIVE(bool, get_isNetworkError);
    return icall(this);
}

bool ZizavWebRequest::get_isHttpError()
{
    WEBREQUEST_NATIVE(bool, get_isHttpError);
    return icall(this);
}

bool ZizavWebRequest::IsExecuting()
{
    WEBREQUEST_NATIVE(bool, IsExecuting);
    return icall(this);
}

void ZizavWebRequest::set_chunkedTransfer(bool value)
{
    if (!get_isModifiable())
        Throw<System::InvalidOperationException>("Chunked transfer cannot be set once the request has been sent");
    WEBREQUEST_NATIVE(std::int32_t, SetChunked, bool);
    RaiseForCode(icall(this, value));
}

void ZizavWebRequest::set_maximumResponseLength(std::uint64_t bytes)
{
    if (!get_isModifiable())
        Throw<System::InvalidOperationException>("The maximum response length cannot be set once the request has been sent");
    WEBREQUEST_NATIVE(std::int32_t, SetMaximumResponseLength, std::uint64_t);
    RaiseForCode(icall(this, bytes));
}

void ZizavWebRequest::SetRequestHeader(System::String* name, System::String* value)
{
    if (name == nullptr || name->get_Length() == 0)
        Throw<System::ArgumentException>("Cannot set a request header with a null or empty name");
    // A null value is refused, but an empty one goes on to the native.
    if (value == nullptr)
        Throw<System::ArgumentException>("Cannot set a request header with a null value");
    if (!get_isModifiable())
        Throw<System::InvalidOperationException>("Request headers cannot be set once the request has been sent");
    WEBREQUEST_NATIVE(std::int32_t, InternalSetRequestHeader, System::String*, System::String*);
    RaiseForCode(icall(this, name, value));
}

void ZizavWebRequest::set_uploadHandler(UploadHandler* value)
{
    if (!get_isModifiable())
        Throw<System::InvalidOperationException>("Upload handler cannot be set once the request has been sent");
    WEBREQUEST_NATIVE(std::int32_t, SetUploadHandler, UploadHandler*);
    RaiseForCode(icall(this, value));
    // Set only after the native has accepted the handler. If the call above throws, the field
    // still names the earlier one, which is also what DisposeHandlers will dispose.
    m_UploadHandler = value;
}

void ZizavWebRequest::set_downloadHandler(DownloadHandler* value)
{
    if (!get_isModifiable())
        Throw<System::InvalidOperationException>("Download handler cannot be set once the request has been sent");
    WEBREQUEST_NATIVE(std::int32_t, SetDownloadHandler, DownloadHandler*);
    RaiseForCode(icall(this, value));
    m_DownloadHandler = value;
}

ZizavWebRequestAsyncOperation* ZizavWebRequest::SendWebRequest()
{
    WEBREQUEST_NATIVE(System::Object*, BeginWebRequest);
    ZizavWebRequestAsyncOperation* operation = static_cast<ZizavWebRequestAsyncOperation*>(icall(this));
    // Links the operation back to its request. A null operation is passed on to the caller.
    if (operation != nullptr)
        operation->webRequest = this;
    return operation;
}

void ZizavWebRequest::Abort()
{
    WEBREQUEST_NATIVE(void, Abort);
    icall(this);
}

// Can be called again: the handlers and InternalDestroy each check their own pointer and do
// nothing the second time.
void ZizavWebRequest::Dispose()
{
    DisposeHandlers();
    InternalDestroy();
}

void ZizavWebRequest::Finalize()
{
    // Does the same work as Dispose for a request that was dropped without it.
    FinalizeAfter(*this, [&] {
        DisposeHandlers();
        InternalDestroy();
    });
}

void ZizavWebRequest::DisposeHandlers()
{
    // A script that wants to keep using a handler after the request is gone clears the matching
    // flag first.
    if (disposeDownloadHandlerOnDispose && m_DownloadHandler != nullptr)
        m_DownloadHandler->Dispose();
    if (disposeUploadHandlerOnDispose && m_UploadHandler != nullptr)
        m_UploadHandler->Dispose();
}

void ZizavWebRequest::InternalDestroy()
{
    if (m_Ptr.m_value == nullptr)
        return;
    // A request that may still be running is stopped before its native object is released, and the
    // pointer is cleared last because both calls need the object.
    Abort();
    WEBREQUEST_NATIVE(void, Release);
    icall(this);
    m_Ptr.m_value = nullptr;
}

void ZizavWebRequest::InternalSetDefaults()
{
    // By default the request takes its handlers down with it.
    disposeDownloadHandlerOnDispose = true;
    disposeUploadHandlerOnDispose = true;
}

System::String* ZizavWebRequest::GetWebErrorString(std::int32_t code)
{
    DO2RUR_ICALL(System::String * (*)(std::int32_t), "ZizavEngine.Networking.ZizavWebRequest::GetWebErrorString");
    return icall(code);
}

#undef WEBREQUEST_NATIVE
}

namespace ZizavEngineInternal
{
System::String* WebRequestUtils::MakeInitialUrl(System::String* targetUrl, System::String* localUrl)
{
    // The same checks as in set_url, but here the caller supplies the local URL.
    if (targetUrl == nullptr)
        plat::do2rur::RaiseNullReference();
    if (targetUrl->get_Length() == 0)
        plat::do2rur::RaiseIndexOutOfRange();
    // The leading :: selects the free function above; without it the name would mean this method.
    return System::String::New(::MakeInitialUrl(Utf8(targetUrl), Utf8(localUrl)).c_str());
}

System::String* WebRequestUtils::URLDecode(System::String* s)
{
    return System::String::New(UrlDecodeText(Utf8(s)).c_str());
}

System::String* WebRequestUtils::RedirectTo(System::String* baseUri, System::String* redirectUri)
{
    const std::string redirect = Utf8(redirectUri);
    // A target starting with a slash always needs the base, so it is not tried as an absolute URL.
    if (!redirect.empty() && redirect[0] != '/')
    {
        if (std::optional<ParsedUrl> absolute = ParseUrl(redirect))
            return System::String::New(absolute->absolute.c_str());
    }
    const std::string base = Utf8(baseUri);
    // The base is parsed on its own first, so that a bad base and a bad target give different
    // messages.
    if (!ParseUrl(base))
        Throw<System::FormatException>("Invalid URI: The format of the URI could not be determined.");
    std::optional<ParsedUrl> resolved = ParseUrl(redirect, &base);
    if (!resolved)
        Throw<System::FormatException>("Invalid URI: The redirect target could not be resolved.");
    return System::String::New(resolved->absolute.c_str());
}
}

DO2RUR_DEFINE(ZizavEngine::WWWForm, "ZizavEngine.ZizavWebRequestModule.dll", "ZizavEngine", "WWWForm")
DO2RUR_DEFINE(ZizavEngine::WWWTranscoder, "ZizavEngine.ZizavWebRequestModule.dll", "ZizavEngine", "WWWTranscoder")
// Finalizable: a request or handler dropped without Dispose gives its native object back.
DO2RUR_DEFINE(ZizavEngine::Networking::DownloadHandler, "ZizavEngine.ZizavWebRequestModule.dll", "ZizavEngine.Networking", "DownloadHandler", .finalizable())
DO2RUR_DEFINE(ZizavEngine::Networking::DownloadHandlerBuffer, "ZizavEngine.ZizavWebRequestModule.dll", "ZizavEngine.Networking", "DownloadHandlerBuffer")
DO2RUR_DEFINE(ZizavEngine::Networking::DownloadHandlerAssetBundle, "ZizavEngine.ZizavWebRequestModule.dll", "ZizavEngine.Networking", "DownloadHandlerAssetBundle")
DO2RUR_DEFINE(ZizavEngine::Networking::UploadHandler, "ZizavEngine.ZizavWebRequestModule.dll", "ZizavEngine.Networking", "UploadHandler", .finalizable())
DO2RUR_DEFINE(ZizavEngine::Networking::UploadHandlerRaw, "ZizavEngine.ZizavWebRequestModule.dll", "ZizavEngine.Networking", "UploadHandlerRaw")
DO2RUR_DEFINE(ZizavEngine::Networking::ZizavWebRequestAsyncOperation, "ZizavEngine.ZizavWebRequestModule.dll", "ZizavEngine.Networking",
    "ZizavWebRequestAsyncOperation")
DO2RUR_DEFINE(ZizavEngine::Networking::ZizavWebRequest, "ZizavEngine.ZizavWebRequestModule.dll", "ZizavEngine.Networking", "ZizavWebRequest", .finalizable())
DO2RUR_DEFINE(ZizavEngineInternal::WebRequestUtils, "ZizavEngine.ZizavWebRequestModule.dll", "ZizavEngineInternal", "WebRequestUtils")

namespace
{
DO2RUR_ASSEMBLY(RegisterWebRequestModuleClasses, "ZizavEngine.ZizavWebRequestModule.dll")
{
    using namespace ZizavEngine::Networking;
    a.Reg<ZizavEngine::WWWForm>().Reg<ZizavEngine::WWWTranscoder>();
    // The two handler base classes are registered ahead of the buffer and raw handlers that derive
    // from them.
    a.Reg<DownloadHandler>().Reg<DownloadHandlerBuffer>().Reg<DownloadHandlerAssetBundle>().Reg<UploadHandler>().Reg<UploadHandlerRaw>();
    a.Reg<ZizavWebRequestAsyncOperation>().Reg<ZizavWebRequest>().Reg<ZizavEngineInternal::WebRequestUtils>();
}
}

void RegisterZizavEngineWebRequestModule()
{
    // The core module comes first here as well, before the classes that build on it.
    RegisterZizavEngineCoreModule();
    RegisterWebRequestModuleClasses();
}
