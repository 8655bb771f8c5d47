/*
 * Feeds VAST documents to VideoPlayer::parseVast and compares the flattened name and value pairs
 * with lists written out by hand. Parse turns the returned multimap into a vector, so one table of
 * cases can check order, repeated names and empty results alike. The two long documents cover an
 * inline ad and a wrapper; the short ones in the table cover refusals, errors and entities. A
 * second test checks the video type filter on its own.
 */
#include "mln/ads/VastParser.h"
#include "mln/ads/VideoPlayer.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace mln::ads
{
namespace
{
using Pairs = std::vector<std::pair<std::string, std::string>>;

// A multimap runs in key order, and equal keys stay in the order they were inserted. So expected
// lists are sorted by name with capitals before small letters (VASTAdTagURI before complete),
// while a.mp4 stays ahead of a.mov as in the document.
Pairs Parse(const std::string& document)
{
    const auto entries = VideoPlayer::parseVast(document);
    return Pairs(entries.begin(), entries.end());
}

// Each oddity here has its mark in the expected list: the 3gpp file and the blank impression
// vanish, the spaces around the CDATA text are trimmed, and the first companion's creativeView
// address becomes the impression field of its JSON. The second companion has no width and a height
// of x, and both come out as 0.
const char* const kInline = R"(<?xml version="1.0" encoding="UTF-8"?>
<VAST version="3.0"><Ad id="1"><InLine>
  <Impression><![CDATA[ https://ads.example/imp ]]></Impression>
  <Impression>   </Impression>
  <Error>https://ads.example/error?c=[ERRORCODE]</Error>
  <Creatives><Creative><Linear>
    <TrackingEvents>
      <Tracking event="start">https://ads.example/start</Tracking>
      <Tracking event="creativeView">https://ads.example/view</Tracking>
    </TrackingEvents>
    <VideoClicks><ClickThrough>https://shop.example/</ClickThrough><ClickTracking>https://ads.example/click</ClickTracking></VideoClicks>
    <MediaFiles>
      <MediaFile type="video/3gpp" delivery="progressive">https://cdn.example/a.3gp</MediaFile>
      <MediaFile type="video/mp4" delivery="progressive">https://cdn.example/a.mp4</MediaFile>
      <MediaFile type="video/quicktime" delivery="streaming">https://cdn.example/a.mov</MediaFile>
    </MediaFiles>
  </Linear></Creative>
  <Creative><CompanionAds>
    <Companion width="300" height="250"><StaticResource creativeType="image/png">https://cdn.example/c.png</StaticResource>
      <TrackingEvents><Tracking event="creativeView">https://ads.example/cview</Tracking></TrackingEvents>
      <CompanionClickThrough>https://shop.example/c</CompanionClickThrough></Companion>
    <Companion height="x"><HTMLResource>&lt;b&gt;hi&lt;/b&gt;</HTMLResource></Companion>
  </CompanionAds></Creative></Creatives>
</InLine></Ad></VAST>)";

// The mp4 here is of a supported type, so its absence from the expected list shows that the
// wrapper, not the type, keeps it out.
const char* const kWrapper = R"(<VAST version="3.0"><Ad><Wrapper>
  <Impression>https://wrap.example/imp</Impression>
  <VASTAdTagURI>https://wrap.example/next.xml</VASTAdTagURI>
  <Creatives><Creative><Linear>
    <TrackingEvents><Tracking event="complete">https://wrap.example/complete</Tracking></TrackingEvents>
    <VideoClicks><ClickTracking>https://wrap.example/click</ClickTracking></VideoClicks>
    <MediaFiles><MediaFile type="video/mp4" delivery="progressive">https://wrap.example/never.mp4</MediaFile></MediaFiles>
  </Linear></Creative></Creatives>
</Wrapper></Ad></VAST>)";

TEST(VastParser, DocumentsGiveTheirEntriesInDocumentOrder)
{
    // The document is a std::string because the oversized case is built at run time:
    // kMaxDocumentBytes spaces plus the tags, so it is longer than that constant by the length of
    // the tags.
    const struct
    {
        const char* name;
        std::string document;
        Pairs expected;
    } cases[] = {
        {"inline: CDATA and blank impressions, only supported media files, companions as JSON", kInline,
            {{"ClickThrough", "https://shop.example/"}, {"ClickTracking", "https://ads.example/click"},
                {"Error", "https://ads.example/error?c=[ERRORCODE]"}, {"Impression", "https://ads.example/imp"},
                {"MediaFile", "https://cdn.example/a.mp4"}, {"MediaFile", "https://cdn.example/a.mov"},
                {"companions",
                    R"([{"clickThrough":"https://shop.example/c","height":250,"impression":"https://ads.example/cview",)"
                    R"("resource":"https://cdn.example/c.png","type":"image/png","width":300},)"
                    R"({"height":0,"resource":"<b>hi</b>","type":"html","width":0}])"},
                {"creativeView", "https://ads.example/view"}, {"delivery", "progressive"}, {"delivery", "streaming"},
                {"start", "https://ads.example/start"}, {"type", "video/mp4"}, {"type", "video/quicktime"}}},
        {"wrapper: its URI, impression and tracking, never a media file", kWrapper,
            {{"ClickTracking", "https://wrap.example/click"}, {"Impression", "https://wrap.example/imp"},
                {"VASTAdTagURI", "https://wrap.example/next.xml"}, {"complete", "https://wrap.example/complete"}}},
        {"a tag URI outside a wrapper is no entry", "<VAST><VASTAdTagURI>https://x/</VASTAdTagURI></VAST>", {}},
        {"empty text", "", {}},
        {"not XML", "{\"content\": 1}", {}},
        {"stops at the first error, keeping what came before",
            "<VAST><Impression>https://a/</Impression><Error>https://e/</Impression><Impression>https://b/</Impression></VAST>",
            {{"Impression", "https://a/"}}},
        {"entities are not expanded and outside ones not fetched",
            "<?xml version=\"1.0\"?><!DOCTYPE VAST [<!ENTITY x SYSTEM \"file:///etc/passwd\"><!ENTITY y \"boom\">]>"
            "<VAST><Impression>https://a/</Impression><Error>&x;&y;</Error></VAST>",
            {{"Impression", "https://a/"}}},
        {"an oversized document is refused whole",
            "<VAST><Impression>https://a/</Impression>" + std::string(SignetVastParser::kMaxDocumentBytes, ' ') + "</VAST>", {}},
    };
    // EXPECT_EQ does not stop the loop, so one run reports each failing case by its name.
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, Parse(c.document)) << c.name;
}

TEST(VastParser, OnlyMp4M4vAndQuicktimeVideosAreSupported)
{
    for (const char* type : {"video/mp4", "video/m4v", "video/quicktime"})
        EXPECT_TRUE(SignetVastParser::isVideoTypeSupported(type)) << type;
    // The match is exact: capitals in video/MP4 and an empty type are both refused.
    for (const char* type : {"video/3gpp", "video/MP4", "video/webm", ""})
        EXPECT_FALSE(SignetVastParser::isVideoTypeSupported(type)) << type;
}
}
}
