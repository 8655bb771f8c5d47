#include "Platform/Net/BoundStreams.h"
#include "Platform/Net/URL.h"
#include "Platform/Net/URLError.h"
#include "Platform/Net/URLRequest.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

namespace plat
{
namespace
{
TEST(URL, ParsesTheParts)
{
    auto url = URL::Parse("http://me:p%40ss@example.com:8080/a/b%20c?x=1&y=2#frag");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->Scheme(), "http");
    EXPECT_EQ(url->Host(), "example.com");
    EXPECT_EQ(url->Port(), 8080);
    EXPECT_EQ(url->User(), "me");
    EXPECT_EQ(url->Password(), "p@ss");
    EXPECT_EQ(url->Path(), "/a/b%20c");
    EXPECT_EQ(url->Query(), "x=1&y=2");
    EXPECT_EQ(url->Fragment(), "frag");

    auto plain = URL::Parse("https://example.com/x");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->Port());
    EXPECT_FALSE(plain->User());
    EXPECT_FALSE(plain->Query());
    EXPECT_FALSE(URL::Parse("not a url"));
    EXPECT_FALSE(URL::Parse("/relative/path"));
}

TEST(URL, ResolvesReferences)
{
    auto base = URL::Parse("http://127.0.0.1:81/dir/page?q=1");
    ASSERT_TRUE(base);
    EXPECT_EQ(base->Resolve("other")->AbsoluteString(), "http://127.0.0.1:81/dir/other");
    EXPECT_EQ(base->Resolve("/top")->AbsoluteString(), "http://127.0.0.1:81/top");
    EXPECT_EQ(base->Resolve("http://example.com/z")->AbsoluteString(), "http://example.com/z");
}

TEST(HeaderFields, NamesIgnoreCaseAndLaterValuesReplace)
{
    HeaderFields fields;
    fields.Set("Content-Type", "a");
    fields.Set("content-type", "b");
    fields.Set("X-One", "1");
    ASSERT_EQ(fields.Count(), 2u);
    EXPECT_EQ(*fields.Find("CONTENT-TYPE"), "b");
    EXPECT_EQ(fields.Entries()[0].first, "Content-Type");
    fields.Append("Set-Cookie", "a=1");
    fields.Append("set-cookie", "b=2");
    EXPECT_EQ(*fields.Find("Set-Cookie"), "a=1, b=2");
    fields.Remove("x-one");
    EXPECT_EQ(fields.Find("X-One"), nullptr);
}

TEST(URLError, CurlCodesMapToThePlatformCodes)
{
    const std::pair<int, int> cases[] = {
        {CURLE_OK, 0},
        {CURLE_COULDNT_CONNECT, kURLErrorCannotConnectToHost},
        {CURLE_COULDNT_RESOLVE_HOST, kURLErrorCannotFindHost},
        {CURLE_OPERATION_TIMEDOUT, kURLErrorTimedOut},
        {CURLE_URL_MALFORMAT, kURLErrorBadURL},
        {CURLE_UNSUPPORTED_PROTOCOL, kURLErrorUnsupportedURL},
        {CURLE_GOT_NOTHING, kURLErrorNetworkConnectionLost},
        {CURLE_RECV_ERROR, kURLErrorNetworkConnectionLost},
        {CURLE_PEER_FAILED_VERIFICATION, kURLErrorServerCertificateUntrusted},
        {CURLE_SSL_CONNECT_ERROR, kURLErrorSecureConnectionFailed},
        {CURLE_TOO_MANY_REDIRECTS, kURLErrorHTTPTooManyRedirects},
        {CURLE_FILE_COULDNT_READ_FILE, kURLErrorFileDoesNotExist},
        {CURLE_OUT_OF_MEMORY, kURLErrorUnknown},
    };
    for (const auto& [curl, expected] : cases)
        EXPECT_EQ(URLErrorCodeFromCurl(curl), expected) << curl_easy_strerror(CURLcode(curl));
}

TEST(BoundStreams, WritesTakeWhatTheBufferHoldsAndCloseEndsTheReader)
{
    BoundStreamPair pair = CreateBoundStreamPair(4);
    const uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(pair.output->Write(bytes, 6), -1); // not open yet
    pair.output->Open();
    EXPECT_EQ(pair.output->Write(bytes, 6), 4);
    EXPECT_FALSE(pair.output->HasSpaceAvailable());
    EXPECT_EQ(pair.output->Write(bytes, 6), 0);
    uint8_t read[8] = {};
    EXPECT_EQ(pair.input->Read(read, 3), 3u);
    EXPECT_EQ(pair.output->Write(bytes + 4, 2), 2);
    pair.output->Close();
    EXPECT_FALSE(pair.input->AtEnd());
    EXPECT_TRUE(pair.input->WaitReadable());
    EXPECT_EQ(pair.input->Read(read, 8), 3u);
    EXPECT_EQ(read[0], 4);
    EXPECT_EQ(read[2], 6);
    EXPECT_TRUE(pair.input->AtEnd());
    EXPECT_EQ(pair.output->Write(bytes, 1), -1);
}
}
}
