#include "Tessel/io/InputStream.h"
#include "Tessel/util/JSON.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

namespace
{

using util::JSON;

struct Failure
{
    std::string reason;
    std::string excerpt;
    unsigned long line = 0;
    std::string message;
};

Failure failure(const std::string& text)
{
    try
    {
        util::toJSON(text);
    }
    catch (const JSON::ParseError& e)
    {
        return {e.reason(), e.excerpt(), e.line(), e.what()};
    }
    return {"parsed", "", 0, ""};
}

TEST(JSONParser, ErrorMessageLayout)
{
    Failure f = failure("[1,]");
    EXPECT_EQ(f.message, "Parsing JSON failed!\nReason: Unexpected closing brace\nInput: \"]\" on line 1");
}

TEST(JSONParser, ErrorTable)
{
    struct Case
    {
        const char* text;
        const char* reason;
        const char* excerpt;
    } cases[] = {
        {"", "Unexpected EOF", "EOF"},
        {"42 x", "Expected EOF", "x"},
        {"[1,]", "Unexpected closing brace", "]"},
        {"[,1]", "Unexpected delimiter ','", ",1]"},
        {"[1 2]", "Expected ','", "2]"},
        {"[}", "Mismatched closing brace/bracket", "}"},
        {"{\"a\" 1}", "Expected ':'", "1}"},
        {"{\"a\"", "Unexpected EOF", "EOF"},
        {"{1}", "Value missing key", "1}"},
        {"{\"a\":1,\"a\":2}", "Duplicate key in JSON object", "2}"},
        {"[1]]", "Expecting EOF", "]"},
        {"[1] \"open", "Expecting EOF", "\"open"},
        {"]", "Unexpected character", "]"},
        {"[[1]", "Unexpected EOF", "EOF"},
        {"[truex]", "Unexpected character", "x]"},
        {"[tru]", "Unknown identifier", "tru]"},
        {"nul", "Unknown identifier", "nul"},
        {"[\"abc]", "Unterminated string", "\"abc]"},
        {"\"abc\\\"", "Unterminated string", "\"abc\\\""},
        {"[\"\\x\"]", "Invalid escape sequence", "\\x\"]"},
        {"[\"\\u12\"]", "Truncated escape sequence", "\\u12\"]"},
        {"[\"\\u12G4\"]", "Bad unicode codepoint", "\\u12G4\"]"},
        {"[1e]", "Bad floating-point number", "1e]"},
        {"[12a]", "Bad integer number", "12a]"},
        {"[1:2]", "Bad integer number", "1:2]"},
        {"{\"a\":}", "Unexpected closing brace", "}"},
        {"{\"a\":,}", "Unexpected delimiter ','", ",}"},
        {"[:]", "Unexpected character", ":]"},
        {"[1,\n2,\n3 4]", "Expected ','", "4]"},
        {"\f1", "Unexpected character", "\f1"},
    };
    for (const Case& c : cases)
    {
        Failure f = failure(c.text);
        EXPECT_EQ(f.reason, c.reason) << c.text;
        EXPECT_EQ(f.excerpt, c.excerpt) << c.text;
    }
}

TEST(JSONParser, ErrorLinesAndExcerpts)
{
    Failure blank = failure("  \n ");
    EXPECT_EQ(blank.reason, "Unexpected EOF");
    EXPECT_EQ(blank.line, 2u);
    EXPECT_EQ(blank.excerpt, "EOF");

    Failure third = failure("[1,\r\n2,\r\n3 x\r\n]");
    EXPECT_EQ(third.line, 3u);
    EXPECT_EQ(third.excerpt, "x");

    Failure longLine = failure("[1 " + std::string(100, '2') + "]");
    EXPECT_EQ(longLine.excerpt, std::string(80, '2'));

    std::string manyLines = "[" + std::string(1234567, '\n') + "x]";
    Failure far = failure(manyLines);
    EXPECT_EQ(far.line, 1234568u);
    EXPECT_NE(far.message.find("on line 1234568"), std::string::npos);
}

TEST(JSONParser, ScalarDocuments)
{
    EXPECT_EQ(util::toJSON("42").asNumber().integral, 42);
    EXPECT_EQ(util::toJSON(" \"abc\" ").asString(), "abc");
    EXPECT_TRUE(util::toJSON("true").asBool());
    EXPECT_FALSE(util::toJSON("false").asBool());
    EXPECT_EQ(util::toJSON("null").getType(), JSON::TYPE_NULL);
}

TEST(JSONParser, Numbers)
{
    struct Case
    {
        const char* text;
        long long integral;
        double floating;
    } cases[] = {
        {"9223372036854775807", INT64_MAX, 9223372036854775807.0},
        {"-9223372036854775808", INT64_MIN, -9223372036854775808.0},
        {"9223372036854775808", INT64_MAX, 9223372036854775808.0},
        {"-9223372036854775809", INT64_MIN, -9223372036854775809.0},
        {"-123456789012345678", -123456789012345678LL, -123456789012345678.0},
        {"1.5e3", 1500, 1500.0},
        {"-0.5", 0, -0.5},
        {"1.", 1, 1.0},
        {"0012", 12, 12.0},
        {"1E2", 100, 100.0},
        {"-0", 0, 0.0},
        {"4.9e-324", 0, 4.9e-324},
        {"1e400", INT64_MAX, HUGE_VAL},
        {"-1e400", INT64_MIN, -HUGE_VAL},
        {"1e-400", 0, 0.0},
    };
    for (const Case& c : cases)
    {
        JSON value = util::toJSON(std::string("[") + c.text + "]");
        const auto& number = value.asArray().at(0).asNumber();
        EXPECT_EQ(number.integral, c.integral) << c.text;
        EXPECT_EQ(number.floating, c.floating) << c.text;
    }
    EXPECT_EQ(util::toJSON("[-]").asArray()[0].asNumber().integral, 0);
}

TEST(JSONParser, NumbersIgnoreTheProcessLocale)
{
    std::string saved = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no German locale installed";
    EXPECT_EQ(util::toJSON("[2.5]").asArray()[0].asNumber().floating, 2.5);
    EXPECT_EQ(util::toJSON("[2.5]").toString(), "[2.5]");
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(JSONParser, StringEscapes)
{
    EXPECT_EQ(util::toJSON("\"\\\"\\/\\\\\\b\\f\\n\\r\\t\"").asString(), "\"/\\\b\f\n\r\t");
    EXPECT_EQ(util::toJSON("\"\\u00e9\"").asString(), "\xC3\xA9");
    EXPECT_EQ(util::toJSON("\"\\u0041\\u07FF\\uFFFF\"").asString(), "A\xDF\xBF\xEF\xBF\xBF");
    // Bytes are not validated.
    EXPECT_EQ(util::toJSON("\"\x01\xFF\"").asString(), "\x01\xFF");
}

TEST(JSONParser, SurrogatePairsBecomeOneCharacter)
{
    EXPECT_EQ(util::toJSON("\"\\uD83D\\uDE00\"").asString(), "\xF0\x9F\x98\x80");
    EXPECT_EQ(util::toJSON("\"\\ud83d\\ude00x\"").asString(), "\xF0\x9F\x98\x80x");
    // Lone halves keep their own three-byte form, which the writer turns back into the escape.
    EXPECT_EQ(util::toJSON("\"\\uD83D\"").asString(), "\xED\xA0\xBD");
    EXPECT_EQ(util::toJSON("\"\\uDE00\\uD83D\"").asString(), "\xED\xB8\x80\xED\xA0\xBD");
    EXPECT_EQ(util::toJSON("\"\\uD83Dx\"").asString(), "\xED\xA0\xBDx");
    EXPECT_EQ(util::toJSON("\"\\uD83D\\u0041\"").asString(), "\xED\xA0\xBD"
                                                             "A");
    EXPECT_EQ(util::toJSON("\"\\uD83D\"").toString(), "\"\\uD83D\"");
    EXPECT_EQ(failure("\"\\uD83D\\uDE0\"").reason, "Truncated escape sequence");
}

TEST(JSONParser, ObjectsComeOutSorted)
{
    JSON value = util::toJSON("{\"b\":1,\"a\":{\"z\":[],\"y\":{}},\"B\":null}");
    EXPECT_EQ(value.toString(), "{\"B\":null,\"a\":{\"y\":{},\"z\":[]},\"b\":1}");
}

TEST(JSONParser, DeepNestingDoesNotRecurse)
{
    const size_t depth = 200000;
    std::string text = std::string(depth, '[') + "1" + std::string(depth, ']');
    JSON value = util::toJSON(text);
    const JSON* at = &value;
    size_t levels = 0;
    while (at->getType() == JSON::TYPE_ARRAY)
    {
        at = &at->asArray().at(0);
        ++levels;
    }
    EXPECT_EQ(levels, depth);
    EXPECT_EQ(at->asNumber().integral, 1);
    // Writing, copying, comparing and destroying such a value do not recurse either.
    EXPECT_EQ(value.toString(), text);
    JSON copy = value;
    EXPECT_TRUE(copy == value);
    copy = JSON();

    std::string objects;
    for (size_t i = 0; i < 1000; ++i)
        objects += "{\"k\":";
    objects += "0" + std::string(1000, '}');
    EXPECT_EQ(util::toJSON(objects).toString(), objects);
}

TEST(JSONParser, WhitespaceEverywhere)
{
    JSON value = util::toJSON(" \t\r\n{ \"a\" \n:\t[ 1 , 2 ] , \"b\" : \"x\" } \n");
    EXPECT_EQ(value.toString(), "{\"a\":[1,2],\"b\":\"x\"}");
}

struct Text : io::InputStream
{
    explicit Text(std::string s)
        : text(std::move(s)) {}
    unsigned long read(void* buffer, unsigned long size) override
    {
        unsigned long n = std::min<unsigned long>(size, text.size() - at);
        text.copy(static_cast<char*>(buffer), n, at);
        at += n;
        return n;
    }
    long available() const override { return static_cast<long>(text.size() - at); }
    std::string text;
    size_t at = 0;
};

TEST(JSONParser, ParsesWholeStreams)
{
    Text stream("{\"k\":[1,2]}");
    EXPECT_EQ(util::toJSON(stream).toString(), "{\"k\":[1,2]}");
}

} // namespace
