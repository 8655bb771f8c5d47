/*
 * Drives the web request script classes the way a script would and checks values, exception texts
 * and what reaches the wire. The fixture registers the native calls first; small helpers then
 * convert between std::string and managed strings or arrays, and turn a raised exception into text
 * that a test can search. Tests that need an answer start a local HTTP server, send, and wait in
 * Finish before they read any result. The last part registers subclasses in an assembly of its own
 * and counts their finalizers, to show that dropped objects are collected.
 */
#include "Modules/ZizavWebRequest/Public/WebRequestBindings.h"
#include "Modules/ZizavWebRequest/Public/WebRequestScriptClasses.h"
#include "Modules/ZizavWebRequest/Public/WebRequestTesting.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/WorkerTesting.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"

#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/Testing/LocalHttpServer.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Nubo/bindings/CoreModuleBindings.h"
#include "Runtime/Nubo/bindings/SceneBindings.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Engine/modules/WebRequestText.h"
#include "Scripts/Engine/modules/ZizavWebRequestWWWModule.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
using plat::do2rur::Array;
using plat::do2rur::ManagedException;
using plat::do2rur::New;
using plat::testing::LocalHttpServer;
using ZizavEngine::WWW;
using ZizavEngine::WWWForm;
using ZizavEngine::WWWTranscoder;
namespace Net = ZizavEngine::Networking;
using ScriptRequest = ZizavEngine::Networking::ZizavWebRequest;
using ZizavEngineInternal::WebRequestUtils;

// Passes a bare C string, so the text ends at its first NUL; tests that need a NUL inside a string
// build it with NewUtf16 and a length.
System::String* S(const std::string& text)
{
    return System::String::New(text.c_str());
}

// Null becomes "<null>", so a comparison with "" passes for an empty string only and not for a
// missing one.
std::string U(System::String* text)
{
    return text != nullptr ? text->ToUtf8() : std::string("<null>");
}

// Copies by length, so NUL bytes and bytes above 0x7F reach the managed array unchanged.
Array<std::uint8_t>* B(const std::string& text)
{
    Array<std::uint8_t>* bytes = plat::do2rur::NewArray<std::uint8_t>(std::int32_t(text.size()));
    for (size_t i = 0; i < text.size(); ++i)
        (*bytes)[std::int32_t(i)] = std::uint8_t(text[i]);
    return bytes;
}

// The reverse of B, also by length; a null array shows as "<null>", an empty one as "".
std::string Str(Array<std::uint8_t>* bytes)
{
    return bytes != nullptr ? std::string(reinterpret_cast<const char*>(bytes->Data()), size_t(bytes->Length())) : std::string("<null>");
}

// The class name and message of the managed exception `body` raises; "" when none.
template<class Body>
std::string Raised(Body body)
{
    // Only managed exceptions become text. Any other C++ exception passes through and fails the
    // test.
    try
    {
        body();
    }
    catch (ManagedException& e)
    {
        System::Exception* exception = e.Get();
        return exception->ToString()->ToUtf8();
    }
    return "";
}

class WebRequestScriptApiTests : public WebRequestTest
{
protected:
    // The base fixture is set up first, then the calls that the script classes resolve to; they
    // must be in place before a test makes its first script object.
    void SetUp() override
    {
        WebRequestTest::SetUp();
        RegisterZizavEngineWebRequestWWWModule();
        RegisterWebRequestInternalCalls();
        RegisterDebugInternalCalls();
        // A form draws its boundary from the engine's random sequence, so making a WWWForm needs
        // these.
        RegisterRandomInternalCalls();
        // The request's operation answers through the core operation's calls.
        RegisterSceneInternalCalls();
    }

    // Takes the pointer from the script object without a check, so it must not be used after
    // Dispose.
    static ZizavWebRequest& Native(ScriptRequest* request) { return *static_cast<ZizavWebRequest*>(request->m_Ptr.m_value); }

    // Hides the base's Finish, which takes the native request, and so has to name it in full.
    // Tests assert the answer, because results read from an unfinished request would mean nothing.
    static bool Finish(ScriptRequest* request)
    {
        return WebRequestTest::Finish(Native(request));
    }
};

TEST_F(WebRequestScriptApiTests, ANewRequestAndItsMethods)
{
    ScriptRequest* request = New<ScriptRequest>(S("http://127.0.0.1/"));
    EXPECT_TRUE(request->get_isModifiable());
    EXPECT_FALSE(request->get_isDone());
    // Before sending, progress is -1 and not 0, so a script can tell "not started" from "started,
    // nothing moved yet".
    EXPECT_EQ(-1.0f, request->get_uploadProgress());
    EXPECT_EQ(-1.0f, request->get_downloadProgress());
    EXPECT_EQ(nullptr, request->get_error());
    EXPECT_EQ(0, request->get_responseCode());
    // Method names match in any case: "post" selects the built-in method, while "patch" has none
    // and is kept as a custom verb.
    request->set_method(S("post"));
    EXPECT_EQ(kWebRequestPost, Native(request).GetMethod());
    request->set_method(S("patch"));
    EXPECT_EQ(kWebRequestCustom, Native(request).GetMethod());
    EXPECT_NE(std::string::npos, Raised([&] { request->set_method(S("")); }).find("ArgumentException"));
    // Three refusals with three texts: a header reserved for the system, a space in a name, and a
    // line break in a value, which would otherwise begin a second header line.
    EXPECT_NE(std::string::npos, Raised([&] { request->SetRequestHeader(S("Host"), S("evil")); }).find("Cannot override system-specified headers"));
    EXPECT_NE(std::string::npos, Raised([&] { request->SetRequestHeader(S("Bad Name"), S("1")); }).find("Header name contains invalid characters"));
    EXPECT_NE(std::string::npos, Raised([&] { request->SetRequestHeader(S("X-A"), S("a\r\nHost: x")); }).find("Header value contains invalid characters"));
    // An empty name or a null value is refused as a bad argument, without one of the header error
    // texts.
    EXPECT_NE(std::string::npos, Raised([&] { request->SetRequestHeader(S(""), S("1")); }).find("ArgumentException"));
    EXPECT_NE(std::string::npos, Raised([&] { request->SetRequestHeader(S("X-A"), nullptr); }).find("ArgumentException"));
    request->Dispose();
    // A second Dispose must do nothing; only a real use afterwards raises the exception for the
    // missing native object.
    request->Dispose();
    EXPECT_NE(std::string::npos, Raised([&] { request->get_isDone(); }).find("_zizav_self"));
    // 0 and 40 lie outside the codes with a text (2 to 39) and give null, not an empty string.
    EXPECT_EQ(nullptr, ScriptRequest::GetWebErrorString(0));
    EXPECT_EQ(nullptr, ScriptRequest::GetWebErrorString(40));
    EXPECT_EQ("Redirect limit exceeded", U(ScriptRequest::GetWebErrorString(18)));
}

// A NUL inside a name or value is refused like any other byte outside the allowed ranges, never
// cut off and the rest sent.
TEST_F(WebRequestScriptApiTests, AHeaderWithANulIsRefusedNotShortened)
{
    // The explicit lengths keep the NUL inside the strings; a plain literal would end there. In
    // the first and third case the part before the NUL ("abc", "X-A") would be valid alone, so a
    // shortened header would be accepted. The last case is wrong in both name and value, and the
    // name's refusal must win.
    struct Case
    {
        std::u16string name;
        std::u16string value;
        const char* refusal;
    } cases[] = {
        {u"X-Token", std::u16string(u"abc\0\r\nHost: evil", 16), "Header value contains invalid characters"},
        {u"X-Token", std::u16string(u"\0", 1), "Header value contains invalid characters"},
        {std::u16string(u"X-A\0Host", 8), u"1", "Header name contains invalid characters"},
        {u"Bad Name", std::u16string(u"a\0", 2), "Header name contains invalid characters"},
    };
    for (const Case& c : cases)
    {
        ScriptRequest* request = New<ScriptRequest>(S("http://127.0.0.1/"));
        // Made from UTF-16 data with a count, because S would stop at the NUL and the test would
        // check nothing.
        System::String* name = System::String::NewUtf16(c.name.data(), static_cast<std::int32_t>(c.name.size()));
        System::String* value = System::String::NewUtf16(c.value.data(), static_cast<std::int32_t>(c.value.size()));
        EXPECT_NE(std::string::npos, Raised([&] { request->SetRequestHeader(name, value); }).find(c.refusal)) << c.refusal;
        request->Dispose();
    }
}

TEST_F(WebRequestScriptApiTests, UrlNormalisation)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    // A path takes the local URL's host, and a text without a scheme gets http, even when a port
    // follows the host. A space is escaped, but not when the URL already holds an escape such as
    // %2F. Local file URLs are unescaped and lose "localhost", while one naming another server
    // stays untouched, as do complete URLs of other schemes.
    const Case cases[] = {
        {"/path/x", "http://localhost/path/x"},
        {"example.com/a", "http://example.com/a"},
        {"127.0.0.1:8080/a", "http://127.0.0.1:8080/a"},
        {"http://example.com/a b", "http://example.com/a%20b"},
        {"http://example.com/a%2Fb c", "http://example.com/a%2Fb c"},
        {"file:///tmp/a%20b", "file:///tmp/a b"},
        {"file://localhost/tmp/x", "file:///tmp/x"},
        {"file://server/share/x%20y", "file://server/share/x%20y"},
        {"mailto:someone@example.com", "mailto:someone@example.com"},
        {"https://user:pw@example.com:8443/q?x=1#f", "https://user:pw@example.com:8443/q?x=1#f"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.out, U(WebRequestUtils::MakeInitialUrl(S(c.in), S("http://localhost/")))) << c.in;
    // Empty and null input fail in different ways, and scripts can see which exception it is, so
    // both are fixed here.
    EXPECT_NE(std::string::npos, Raised([] { WebRequestUtils::MakeInitialUrl(S(""), S("http://localhost/")); }).find("IndexOutOfRange"));
    EXPECT_NE(std::string::npos, Raised([] { WebRequestUtils::MakeInitialUrl(nullptr, S("http://localhost/")); }).find("NullReference"));

    // "../d" leaves the directory /b/ of the base and lands on /d. A leading slash replaces the
    // whole path, and a complete URL replaces the base altogether. The last check shows that the
    // base itself must be a valid URL.
    EXPECT_EQ("http://a.com/d", U(WebRequestUtils::RedirectTo(S("http://a.com/b/c"), S("../d"))));
    EXPECT_EQ("http://a.com/x?y=1", U(WebRequestUtils::RedirectTo(S("http://a.com/b/c"), S("/x?y=1"))));
    EXPECT_EQ("https://x.org/y", U(WebRequestUtils::RedirectTo(S("http://a.com/b"), S("https://x.org/y"))));
    EXPECT_NE(std::string::npos, Raised([] { WebRequestUtils::RedirectTo(S("not a url"), S("../d")); }).find("FormatException"));
}

TEST_F(WebRequestScriptApiTests, TranscoderEncodesAndDecodes)
{
    // A plus becomes a space and %41 an "A", while the final "%4" is too short for an escape and
    // stays as it is.
    EXPECT_EQ(std::string("a b") + "A%4", Str(WWWTranscoder::URLDecode(B("a+b%41%4"))));
    // An escape of full length whose digits are not hexadecimal becomes a single "?", and all
    // three of its characters are used up.
    EXPECT_EQ("?1", Str(WWWTranscoder::URLDecode(B("%zz1"))));
    // The two encoders differ in the space: URLEncode writes "+", DataEncode "%20". Hex digits are
    // lower case here, but upper case in the quoted-printable form below, which writes a space as
    // "_".
    EXPECT_EQ("a+b%c3%a9%26", Str(WWWTranscoder::URLEncode(B("a b\xC3\xA9&"))));
    EXPECT_EQ("a%20b", Str(WWWTranscoder::DataEncode(B("a b"))));
    EXPECT_EQ("caf=C3=A9_ok", U(WWWTranscoder::QPEncode(S("caf\xC3\xA9 ok"), S("utf-8"))));
    EXPECT_TRUE(WWWTranscoder::SevenBitClean(B("plain")));
    // A tab is enough to make a text count as not clean, although it is below 0x80.
    EXPECT_FALSE(WWWTranscoder::SevenBitClean(B("t\tab")));
    EXPECT_EQ("a+b", U(ScriptRequest::EscapeURL(S("a b"), S("utf-8"))));
    // Empty stays empty, while a null text or a null encoding gives null without an exception.
    EXPECT_EQ("", U(ScriptRequest::EscapeURL(S(""), S("utf-8"))));
    EXPECT_EQ(nullptr, ScriptRequest::EscapeURL(nullptr, S("utf-8")));
    EXPECT_EQ(nullptr, ScriptRequest::EscapeURL(S("x"), nullptr));
    // One pass only: %25 becomes "%", and the "%20" that results is not decoded again.
    EXPECT_EQ("a%20b", U(WebRequestUtils::URLDecode(S("a%2520b"))));
}

TEST_F(WebRequestScriptApiTests, AFormsBoundaryComesFromTheEnginesRandomSequence)
{
    // Works out the expected boundary from the same seed. The 40 draws move the sequence on, so
    // the seed is set again before each form is made.
    ZizavEngine::Random::InitState(1234);
    std::string expected;
    for (int i = 0; i < 40; ++i)
    {
        // The three ranges join up without gaps: 48 to 57 stay digits, 58 to 83 become A to Z (58
        // + 7 = 65), and 84 to 109 become a to z (84 + 13 = 97).
        const int r = ZizavEngine::Random::Range(48, 110);
        expected.push_back(char(r <= 57 ? r : r + 7 <= 90 ? r + 7
                                                          : r + 13));
    }
    ZizavEngine::Random::InitState(1234);
    EXPECT_EQ(expected, Str(New<WWWForm>()->boundary));
    // The same seed must give the same boundary again, so a form may take nothing else from the
    // sequence before it.
    ZizavEngine::Random::InitState(1234);
    EXPECT_EQ(expected, Str(New<WWWForm>()->boundary));
}

// Reads the class through the runtime's reflection calls, so names, order and types are checked as
// scripts would see them.
TEST_F(WebRequestScriptApiTests, AFormKeepsItsFieldsInFourListsThenItsBoundaryAndItsFileFlag)
{
    std::vector<std::string> names;
    std::vector<std::string> types;
    void* iterator = nullptr;
    while (Do2rurField* field = do2rur_class_get_fields(WWWForm::StaticClass(), &iterator))
    {
        names.push_back(do2rur_field_get_name(field));
        // The runtime allocates the type name, so it is copied into a std::string and then freed
        // with the runtime's own call.
        char* type = do2rur_type_get_name(do2rur_field_get_type(field));
        types.push_back(type);
        do2rur_free(type);
    }
    EXPECT_EQ(names, (std::vector<std::string> {"formData", "fieldNames", "fileNames", "types", "boundary", "containsFiles"}));
    // Asserted before the loop, which reads the first four entries by index.
    ASSERT_EQ(6u, types.size());
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(std::string::npos, types[i].find("List`1")) << names[i] << " " << types[i];
}

TEST_F(WebRequestScriptApiTests, FormsEncodeFieldsAndParts)
{
    WWWForm* form = New<WWWForm>();
    const std::string boundary = Str(form->boundary);
    ASSERT_EQ(40u, boundary.size());
    EXPECT_EQ(std::string::npos, boundary.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    // Without a fixed seed two forms must differ, as each one takes the next 40 draws.
    EXPECT_NE(boundary, Str(New<WWWForm>()->boundary));
    EXPECT_EQ("", Str(form->get_data()));
    form->AddField(S("name"), S("a \xC3\xA9"));
    form->AddField(S("n&2"), S("x=y"));
    // In a form body a space is written %20 and not "+". The "&" and "=" inside names and values
    // are escaped, so only the separators remain plain.
    EXPECT_EQ("name=a%20%c3%a9&n%262=x%3dy", Str(form->get_data()));
    EXPECT_EQ("application/x-www-form-urlencoded", U((*form->get_headers())[1]));

    // From the first binary part on, the whole form is sent as multipart, including the fields
    // added before. File name and type are left null here, so they come from the content: the PNG
    // signature followed by one more byte gives pic.png and image/png.
    form->AddBinaryData(S("pic"), B(std::string("\x89PNG\r\n\x1A\n!", 9)), nullptr, nullptr);
    // The bare 8-byte signature, with nothing after it, does not count as an image and falls back
    // to sig.dat.
    form->AddBinaryData(S("sig"), B(std::string("\x89PNG\r\n\x1A\n", 8)), nullptr, nullptr);
    // A field name outside ASCII travels as a quoted-printable word; the file name and type given
    // here are used as they stand.
    form->AddBinaryData(S("n\xC3\xA4me"), B("zz"), S("f.bin"), S("application/x-test"));
    const std::string body = Str(form->get_data());
    EXPECT_EQ("multipart/form-data; boundary=\"" + boundary + "\"", U((*form->get_headers())[1]));
    EXPECT_NE(std::string::npos, body.find("name=\"pic\"; filename=\"pic.png\""));
    EXPECT_NE(std::string::npos, body.find("Content-Type: image/png"));
    EXPECT_NE(std::string::npos, body.find("name=\"sig\"; filename=\"sig.dat\""));
    EXPECT_NE(std::string::npos, body.find("name=\"=?utf-8?Q?n=C3=A4me?=\"; filename=\"f.bin\""));
    EXPECT_NE(std::string::npos, body.find("Content-Type: text/plain; charset=\"utf-8\"\r\nContent-disposition: form-data; name=\"name\"\r\n\r\na \xC3\xA9"));
    // The closing line is the boundary with 4 characters on each side, "\r\n--" and "--\r\n",
    // hence the 8.
    EXPECT_EQ("\r\n--" + boundary + "--\r\n", body.substr(body.size() - boundary.size() - 8));
    // Reading the data a second time gives the same bytes, so building the body does not change
    // the form.
    EXPECT_EQ(body, Str(form->get_data()));
    EXPECT_NE(std::string::npos, Raised([&] { form->AddBinaryData(S("x"), nullptr, nullptr, nullptr); }).find("NullReference"));
}

TEST_F(WebRequestScriptApiTests, TextFollowsTheContentTypeCharset)
{
    // The parameter name matches in any case, spaces around "=" and the quotes are dropped, and
    // the value ends before the next parameter. A missing, unfinished or empty value falls back to
    // utf-8.
    EXPECT_EQ("iso-8859-1", WebRequestText::CharsetOfContentType("text/plain; Charset = \"iso-8859-1\"; format=flowed"));
    EXPECT_EQ("utf-8", WebRequestText::CharsetOfContentType("text/plain"));
    EXPECT_EQ("utf-8", WebRequestText::CharsetOfContentType("text/plain; charset"));
    EXPECT_EQ("utf-8", WebRequestText::CharsetOfContentType(""));
    // Byte E9 in ISO-8859-1 is the character that UTF-8 writes as C3 A9. A name the decoder does
    // not accept, here an unknown one and one with a suffix, gives no value instead of a guess.
    EXPECT_EQ("caf\xC3\xA9", WebRequestText::DecodeToUtf8("caf\xE9", "ISO-8859-1").value());
    EXPECT_FALSE(WebRequestText::DecodeToUtf8("x", "no-such-charset"));
    EXPECT_FALSE(WebRequestText::DecodeToUtf8("x", "utf-8//IGNORE"));

    LocalHttpServer server;
    server.Handle("GET", "/latin", [](const LocalHttpServer::Request&) {
        return LocalHttpServer::Response {200, {{"Content-Type", "text/plain; charset=\"ISO-8859-1\"; x=1"}}, "caf\xE9"};
    });
    server.Handle("GET", "/odd", [](const LocalHttpServer::Request&) {
        return LocalHttpServer::Response {200, {{"Content-Type", "text/plain; charset=klingon"}}, "ok"};
    });
    server.Handle("GET", "/empty", [](const LocalHttpServer::Request&) { return LocalHttpServer::Response {204, {}, ""}; });
    ScriptRequest* latin = ScriptRequest::Get(S(server.URL("/latin")));
    latin->SendWebRequest();
    ASSERT_TRUE(Finish(latin));
    EXPECT_EQ("caf\xC3\xA9", U(latin->get_downloadHandler()->get_text()));
    // Capture begins after the first answer was read, so the count below belongs to the unknown
    // charset alone.
    ScopedLogCapture logs;
    ScriptRequest* odd = ScriptRequest::Get(S(server.URL("/odd")));
    odd->SendWebRequest();
    ASSERT_TRUE(Finish(odd));
    // An unknown charset does not lose the text: it is still delivered, with one log message
    // naming the charset.
    EXPECT_EQ("ok", U(odd->get_downloadHandler()->get_text()));
    ASSERT_EQ(1u, logs.Count());
    EXPECT_NE(std::string::npos, logs.Messages()[0].find("klingon"));
    ScriptRequest* empty = ScriptRequest::Get(S(server.URL("/empty")));
    empty->SendWebRequest();
    ASSERT_TRUE(Finish(empty));
    // An answer without a body gives an empty string and an empty array, not null, so scripts need
    // no extra check.
    EXPECT_EQ("", U(empty->get_downloadHandler()->get_text()));
    EXPECT_EQ(0, empty->get_downloadHandler()->get_data()->Length());
    latin->Dispose();
    odd->Dispose();
    empty->Dispose();
}

TEST_F(WebRequestScriptApiTests, PostAFormAndAMultipartUpload)
{
    LocalHttpServer server;
    // Echoes the body, so the downloaded text shows exactly what was sent.
    server.Handle("POST", "/form", [](const LocalHttpServer::Request& in) { return LocalHttpServer::Response {200, {}, in.body}; });
    WWWForm* form = New<WWWForm>();
    form->AddField(S("player"), S("Ann Lee"));
    form->AddField(S("score"), S("42"));
    ScriptRequest* post = ScriptRequest::Post(S(server.URL("/form")), form);
    ZizavEngine::Networking::ZizavWebRequestAsyncOperation* operation = post->SendWebRequest();
    ASSERT_NE(nullptr, operation);
    // The operation leads back to the very script object that sent it, not to a second wrapper.
    EXPECT_EQ(post, operation->webRequest);
    ASSERT_TRUE(Finish(post));
    EXPECT_TRUE(operation->get_isDone());
    EXPECT_EQ("player=Ann%20Lee&score=42", U(post->get_downloadHandler()->get_text()));
    EXPECT_EQ("application/x-www-form-urlencoded", server.Requests().at(0).Header("Content-Type"));
    EXPECT_EQ(nullptr, post->get_error());
    // Finishing does not make a request usable again: a second send and a new URL are both
    // refused, and the refused call leaves the old URL in place.
    EXPECT_NE(std::string::npos, Raised([&] { post->SendWebRequest(); }).find("ZizavWebRequest has already been sent; cannot begin sending the request again"));
    EXPECT_NE(std::string::npos, Raised([&] { post->set_url(S("http://127.0.0.1/")); }).find("InvalidOperationException"));
    EXPECT_EQ(server.URL("/form"), U(post->get_url()));

    WWWForm* files = New<WWWForm>();
    files->AddField(S("note"), S("hi"));
    // No content type is given and the bytes match no known image, so the part must arrive as
    // application/octet-stream under the given file name.
    files->AddBinaryData(S("save"), B(std::string("\x01\x02\x03", 3)), S("cart.sav"), nullptr);
    ScriptRequest* upload = ScriptRequest::Post(S(server.URL("/form")), files);
    upload->SendWebRequest();
    ASSERT_TRUE(Finish(upload));
    // Requests are counted from 0 in order of arrival, across all requests of this test: this is
    // the second, and the bare form below is number 2.
    const LocalHttpServer::Request sent = server.Requests().at(1);
    EXPECT_EQ("multipart/form-data; boundary=\"" + Str(files->boundary) + "\"", sent.Header("Content-Type"));
    ASSERT_EQ(2u, sent.parts.size());
    // Parts are recognised by name, so the test does not depend on their order; any part that is
    // not "note" must be the file.
    for (const LocalHttpServer::Request::Part& part : sent.parts)
    {
        if (part.name == "note")
        {
            EXPECT_EQ("hi", part.content);
            EXPECT_EQ("text/plain; charset=\"utf-8\"", part.contentType);
        }
        else
        {
            EXPECT_EQ("save", part.name);
            EXPECT_EQ("cart.sav", part.fileName);
            EXPECT_EQ("application/octet-stream", part.contentType);
            EXPECT_EQ(std::string("\x01\x02\x03", 3), part.content);
        }
    }

    // A form without fields sends no body but its content type; none at all sends neither.
    ScriptRequest* bare = ScriptRequest::Post(S(server.URL("/form")), New<WWWForm>());
    bare->SendWebRequest();
    ASSERT_TRUE(Finish(bare));
    EXPECT_EQ("application/x-www-form-urlencoded", server.Requests().at(2).Header("Content-Type"));
    EXPECT_EQ("", server.Requests().at(2).body);
    post->Dispose();
    upload->Dispose();
    bare->Dispose();
}

TEST_F(WebRequestScriptApiTests, HandlersOutliveOrFollowTheirRequest)
{
    // The script constructor refuses an empty array, whereas Put accepts null and attaches a
    // handler without bytes, whose data pointer is null.
    EXPECT_NE(std::string::npos, Raised([] { New<Net::UploadHandlerRaw>(B("")); }).find("ArgumentException"));
    ScriptRequest* put = ScriptRequest::Put(S("http://127.0.0.1/"), nullptr);
    ASSERT_NE(nullptr, Native(put).GetUploadHandler());
    EXPECT_EQ(nullptr, Native(put).GetUploadHandler()->GetData());
    put->Dispose();

    ScriptRequest* request = ScriptRequest::Get(S("http://127.0.0.1/"));
    Net::DownloadHandler* handler = request->get_downloadHandler();
    // With the flag off, disposing the request leaves the handler usable until it is disposed
    // itself. Only then does reading it raise the exception.
    request->set_disposeDownloadHandlerOnDispose(false);
    request->Dispose();
    EXPECT_NE(nullptr, handler->m_Ptr.m_value);
    EXPECT_EQ(0, handler->get_data()->Length());
    handler->Dispose();
    EXPECT_NE(std::string::npos, Raised([&] { handler->get_data(); }).find("DownloadHandler has already been destroyed"));

    // A handler whose script object let go lives on while its request holds it.
    ScriptRequest* held = ScriptRequest::Get(S("http://127.0.0.1/"));
    ::DownloadHandler* native = Native(held).GetDownloadHandler();
    held->get_downloadHandler()->Dispose();
    // The script's reference is gone, so the one left is the request's. The raw pointer is good
    // only until the request is disposed on the next line.
    EXPECT_EQ(1, native->GetReferenceCount());
    held->Dispose();
}

TEST_F(WebRequestScriptApiTests, WWWErrorsTextsAndLocalFiles)
{
    LocalHttpServer server;
    server.Handle("GET", "/missing", [](const LocalHttpServer::Request&) { return LocalHttpServer::Response {404, {}, "error page"}; });
    server.Handle("GET", "/odd", [](const LocalHttpServer::Request&) { return LocalHttpServer::Response {418, {}, ""}; });
    server.Handle("GET", "/fine", [](const LocalHttpServer::Request& in) { return LocalHttpServer::Response {200, {}, in.Header("X-Token")}; });
    server.Handle("POST", "/fine", [](const LocalHttpServer::Request& in) { return LocalHttpServer::Response {200, {}, in.Header("Content-Type") + "|" + in.body}; });

    ScopedLogCapture logs;
    WWW* missing = New<WWW>(S(server.URL("/missing")));
    // Read before the answer has arrived: no error yet, an empty text, and one log message for
    // reading too early.
    EXPECT_TRUE(missing->get_keepWaiting());
    EXPECT_EQ(nullptr, missing->get_error());
    EXPECT_EQ("", U(missing->get_text()));
    EXPECT_EQ(1u, logs.Count());
    ASSERT_TRUE(Finish(missing->Request()));
    EXPECT_FALSE(missing->get_keepWaiting());
    // For an HTTP error the code and its standard name form the error text, and the body the
    // server sent can still be read.
    EXPECT_EQ("404 Not Found", U(missing->get_error()));
    EXPECT_EQ("error page", U(missing->get_text()));

    WWW* odd = New<WWW>(S(server.URL("/odd")));
    ASSERT_TRUE(Finish(odd->Request()));
    // A code without a known name keeps the space after the number, so the text ends in a blank.
    EXPECT_EQ("418 ", U(odd->get_error()));
    EXPECT_EQ("", U(WWW::GetStatusCodeName(306)));
    EXPECT_EQ("Not Modified", U(WWW::GetStatusCodeName(304)));
    EXPECT_EQ("HTTP Version Not Supported", U(WWW::GetStatusCodeName(505)));

    System::Collections::Hashtable* headers = New<System::Collections::Hashtable>();
    headers->Add(S("X-Token"), S("t1"));
    // Null data makes this a GET, answered by the route that echoes the header. With bytes, as
    // below, it becomes a POST and gets the form content type by default.
    WWW* get = New<WWW>(S(server.URL("/fine")), nullptr, headers);
    ASSERT_TRUE(Finish(get->Request()));
    EXPECT_EQ(nullptr, get->get_error());
    EXPECT_EQ("t1", U(get->get_text()));
    WWW* post = New<WWW>(S(server.URL("/fine")), B("a=1"), headers);
    ASSERT_TRUE(Finish(post->Request()));
    EXPECT_EQ("application/x-www-form-urlencoded|a=1", U(post->get_text()));
    // Data may be null but the header table may not.
    EXPECT_NE(std::string::npos, Raised([&] { New<WWW>(S(server.URL("/fine")), nullptr, nullptr); }).find("NullReference"));

    // Nothing listens on this port, so the connection fails at once. The error has a text of its
    // own, and the bytes are an empty array.
    WWW* refused = New<WWW>(S("http://127.0.0.1:" + std::to_string(LocalHttpServer::UnusedPort()) + "/"));
    ASSERT_TRUE(Finish(refused->Request()));
    EXPECT_EQ("Cannot connect to destination host", U(refused->get_error()));
    EXPECT_EQ(0, refused->get_bytes()->Length());

    const std::filesystem::path path = std::filesystem::temp_directory_path() / "cobble-www-local.txt";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // request opens it.
    std::ofstream(path) << "local text";
    WWW* local = New<WWW>(S("file://" + path.string()));
    // Finish is not called here: for a local file, reading the text must be enough to get it.
    EXPECT_EQ("local text", U(local->get_text()));
    EXPECT_EQ("a+b", U(WWW::EscapeURL(S("a b"))));
    std::filesystem::remove(path);
    for (WWW* www : {missing, odd, get, post, refused, local})
        www->Dispose();
}
}

namespace
{
TEST_F(WebRequestScriptApiTests, TheModulesScriptTableIsDroppedWithTheScriptsAndBuiltAgainWithThem)
{
    // Drops whatever table earlier tests left behind, so the next call has to build a new one.
    CleanupWebRequestScriptClasses();
    const WebRequestScriptClasses& table = GetWebRequestScriptClasses();
    ASSERT_NE(nullptr, table.webRequestUtilsRedirectTo);
    EXPECT_NE(nullptr, table.downloadHandlerReceiveData);
    // A second call answers the same table and does not build another.
    EXPECT_EQ(&table, &GetWebRequestScriptClasses());
    // Copied by value, since the clearing below frees the table and leaves the reference dangling.
    const WebRequestScriptClasses built = table;

    // Unloading the scripts frees the table; loading them builds it again, entries found anew.
    RunScriptingClassCacheClears();
    // Peek must not build the table, otherwise it could not show that the table is gone.
    EXPECT_EQ(nullptr, PeekWebRequestScriptClasses());
    RunScriptingClassCacheBuilds();
    const WebRequestScriptClasses* rebuilt = PeekWebRequestScriptClasses();
    ASSERT_NE(nullptr, rebuilt);
    // The entries are compared, not the table's address, which may differ after the rebuild.
    EXPECT_EQ(built.webRequestUtilsRedirectTo, rebuilt->webRequestUtilsRedirectTo);
    EXPECT_EQ(built.downloadHandlerGetProgress, rebuilt->downloadHandlerGetProgress);
    EXPECT_EQ(built.zizavWebRequestAsyncOperation, rebuilt->zizavWebRequestAsyncOperation);
}
}

// Subclasses that only count how often the collector finalised one of them.
namespace watchedwebrequest
{
// Atomic, because finalizers may run on a thread other than the test's.
std::atomic<int> gFinalized {0};

// Counts and then calls the base finalizer, which must still run, since it is what gives the
// native handler back. The other two classes follow the same pattern.
class WatchedDownload : public ZizavEngine::Networking::DownloadHandlerBuffer
{
    DO2RUR_CLASS(WatchedDownload, ZizavEngine::Networking::DownloadHandlerBuffer)
public:
    void Finalize() override
    {
        ++gFinalized;
        DownloadHandlerBuffer::Finalize();
    }
    DO2RUR_END
};

class WatchedUpload : public ZizavEngine::Networking::UploadHandlerRaw
{
    DO2RUR_CLASS(WatchedUpload, ZizavEngine::Networking::UploadHandlerRaw)
public:
    void Finalize() override
    {
        ++gFinalized;
        UploadHandlerRaw::Finalize();
    }
    DO2RUR_END
};

class WatchedRequest : public ZizavEngine::Networking::ZizavWebRequest
{
    DO2RUR_CLASS(WatchedRequest, ZizavEngine::Networking::ZizavWebRequest)
public:
    void Finalize() override
    {
        ++gFinalized;
        ZizavWebRequest::Finalize();
    }
    DO2RUR_END
};

// The three classes get an assembly of their own; its name must match the one in the definitions
// below.
DO2RUR_ASSEMBLY(RegisterWatchedWebRequests, "WatchedWebRequests.dll")
{
    a.Reg<WatchedDownload>().Reg<WatchedUpload>().Reg<WatchedRequest>();
}
} // namespace watchedwebrequest

DO2RUR_DEFINE(watchedwebrequest::WatchedDownload, "WatchedWebRequests.dll", "WatchedWebRequests", "WatchedDownload")
DO2RUR_DEFINE(watchedwebrequest::WatchedUpload, "WatchedWebRequests.dll", "WatchedWebRequests", "WatchedUpload")
DO2RUR_DEFINE(watchedwebrequest::WatchedRequest, "WatchedWebRequests.dll", "WatchedWebRequests", "WatchedRequest")

namespace
{
// A request or handler that scripts drop without disposing gives its native object back when
// collected.
TEST_F(WebRequestScriptApiTests, DroppedRequestsAndHandlersAreFinalized)
{
    // Static, so the assembly is registered once per process even when the test is repeated.
    static bool registered = false;
    if (!registered)
        watchedwebrequest::RegisterWatchedWebRequests();
    registered = true;
    struct Case
    {
        const char* name;
        // Takes the number of objects to make and drop.
        void (*drop)(int);
    } cases[] = {
        {"DownloadHandlerBuffer", &plat::do2rur::testing::DropElsewhere<watchedwebrequest::WatchedDownload>},
        {"UploadHandlerRaw", &plat::do2rur::testing::DropElsewhere<watchedwebrequest::WatchedUpload>},
        {"ZizavWebRequest", &plat::do2rur::testing::DropElsewhere<watchedwebrequest::WatchedRequest>},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Set back for each class, so one case cannot pass on the finalizers of the one before.
        watchedwebrequest::gFinalized = 0;
        c.drop(50);
        do2rur_gc_collect(0);
        do2rur_gc_collect(0);
        // More than half of the 50 is enough: the collector may still find some of the dropped
        // objects reachable, so asking for all of them would make the test unsteady.
        EXPECT_GT(watchedwebrequest::gFinalized.load(), 25);
    }
}
}
