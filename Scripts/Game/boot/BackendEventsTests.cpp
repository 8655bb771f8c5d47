#include "Scripts/Game/boot/BackendClient.h"
#include "Scripts/Game/boot/BackendReader.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Game/json/JsonDecoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace backendeventstest
{
using Cobblecart::BackendFailure;
using Cobblecart::BackendReader;
using Cobblecart::BackendRequestCounter;
using Cobblecart::DispatchTyped;

struct Score
{
    std::int32_t points;
    std::string board;
};
struct Unheard
{
    std::int32_t code;
};

std::vector<std::string> g_Heard;

// A receiver of the game that hears scores and failures, and one that hears nothing.
class ScoreBoard
    : public Cobblecart::BackendReceiver,
      public Cobblecart::BackendHandler<Score>,
      public Cobblecart::BackendHandler<BackendFailure>
{
public:
    void Handle(const Score& score) override { g_Heard.push_back(score.board + ":" + std::to_string(score.points)); }
    void Handle(const BackendFailure& failure) override { g_Heard.push_back("failed:" + std::to_string(failure.code)); }
};
class Deaf : public Cobblecart::BackendReceiver
{
};

struct CountResult
{
    int count = 0;
    static CountResult Parse(const std::string& text) { return CountResult {std::stoi(text)}; }
};
struct CountRequest
{
    using Result = CountResult;
    int parameter = 0;
    std::string Text() const { return "count=" + std::to_string(parameter); }
};

// What a failed dispatch or read raised: the exception's class name and its message.
std::string Raised(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const plat::do2rur::ManagedException& e)
    {
        return std::string(do2rur_class_get_name(e.Get()->do2rurClass)) + ": " + e.Get()->get_Message()->ToUtf8();
    }
    return "";
}

TEST(BackendTypedEvents, TheHandlerInterfaceOfTheTypeHearsTheEventOnTheReceiverOrOnTheClient)
{
    ScoreBoard board;
    Deaf deaf;
    const std::string client = "Cobblecart::BackendClient";
    const struct
    {
        const char* what;
        std::function<void()> dispatch;
        std::vector<std::string> heard;
        std::int32_t counted;
        // Empty: no error.
        std::string raised;
    } cases[] = {
        {"a score to the board", [&] { DispatchTyped<Score>(&board, 12, "weekly"); }, {"weekly:12"}, 0, ""},
        {"a failure to the board", [&] { DispatchTyped<BackendFailure>(&board, 400, 1123, "no answer"); }, {"failed:1123"}, 0, ""},
        {"a sent call to no one: the client counts it", [] { DispatchTyped<Cobblecart::BackendCallSent>(nullptr, "/client/function"); }, {}, 1, ""},
        {"a score to a receiver without its interface", [&] { DispatchTyped<Score>(&deaf, 3, "daily"); }, {}, 0,
            "InvalidCastException: Unable to cast object of type 'backendeventstest::Deaf' to type 'Cobblecart::BackendHandler<backendeventstest::Score>'."},
        {"a score to no one: the client does not hear scores", [] { DispatchTyped<Score>(nullptr, 3, "daily"); }, {}, 0,
            "InvalidCastException: Unable to cast object of type '" + client + "' to type 'Cobblecart::BackendHandler<backendeventstest::Score>'."},
        {"an event the board does not hear", [&] { DispatchTyped<Unheard>(&board, 5); }, {}, 0,
            "InvalidCastException: Unable to cast object of type 'backendeventstest::ScoreBoard' to type 'Cobblecart::BackendHandler<backendeventstest::Unheard>'."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        g_Heard.clear();
        BackendRequestCounter::Reset();
        EXPECT_EQ(c.raised, Raised(c.dispatch));
        EXPECT_EQ(c.heard, g_Heard);
        EXPECT_EQ(c.counted, BackendRequestCounter::get_Count());
    }
    BackendRequestCounter::Reset();
}

TEST(BackendTypedEvents, TheClientCountsEachCallFromItsSendToItsFirstAnswerAndNeverBelowZero)
{
    Cobblecart::BackendSession session;
    Cobblecart::BackendCallTransport transport;
    Cobblecart::BackendCallDispatcher api(session, transport);
    BackendRequestCounter::Reset();
    std::vector<int> got;
    const auto send = [&](const std::string& key, bool queue) {
        api.Send<CountRequest, CountResult>(
            CountRequest {}, 0, [&](const CountResult& result) { got.push_back(result.count); }, [&](const BackendFailure& failure) { got.push_back(-failure.code); },
            nullptr, key, queue);
    };
    send("a", false);
    send("b", false);
    EXPECT_EQ(2, BackendRequestCounter::get_Count());
    // A call that waits for the transport is not out yet.
    api.EnablePending();
    transport.ready = false;
    send("c", true);
    EXPECT_EQ(2, BackendRequestCounter::get_Count());
    ASSERT_EQ(1u, api.Pending().size());

    transport.sent[0]->Succeed("17");
    EXPECT_EQ(1, BackendRequestCounter::get_Count());
    // Only the first answer of a call ends it.
    transport.sent[0]->Fail(BackendFailure {500, 9, "late"});
    EXPECT_EQ(1, BackendRequestCounter::get_Count());
    // The boot forced the count to 0; the last answer leaves it there.
    BackendRequestCounter::Reset();
    transport.sent[1]->Fail(BackendFailure {400, 1123, "no answer"});
    EXPECT_EQ(0, BackendRequestCounter::get_Count());
    EXPECT_EQ((std::vector<int> {17, -9, -1123}), got);
}

std::string ClassName(System::Object* value)
{
    if (value == nullptr)
        return "null";
    Do2rurClass* klass = value->do2rurClass;
    return std::string(do2rur_class_get_namespace(klass)) + "." + do2rur_class_get_name(klass);
}

TEST(BackendReader, ATextBecomesTheObjectItDescribes)
{
    const struct
    {
        const char* text;
        const char* type;
        // The containers as the game's JSON writer gives them back: members in the text's order.
        const char* json;
    } cases[] = {
        {"null", "null", nullptr},
        {" true ", "System.Boolean", nullptr},
        {"5", "System.UInt64", nullptr},
        {"-5", "System.Int64", nullptr},
        {"5.0", "System.Double", nullptr},
        {"5e0", "System.Double", nullptr},
        {"\"wren\"", "System.String", nullptr},
        {"{\"titleId\": \"cobble\", \"retryLimit\": 12}", "Cobblecart.JsonTable", "{\"titleId\":\"cobble\",\"retryLimit\":12}"},
        {"[1, \"two\", [], {}]", "Cobblecart.JsonList", "[1,\"two\",[],{}]"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        System::Object* value = BackendReader::ReadObject(c.text);
        EXPECT_EQ(c.type, ClassName(value));
        if (c.json != nullptr)
        {
            System::String* written = Cobblecart::JsonDecoder::Encode(value);
            ASSERT_NE(nullptr, written);
            EXPECT_EQ(c.json, written->ToUtf8());
        }
    }
    EXPECT_EQ(-5, *static_cast<std::int64_t*>(do2rur_object_unbox(reinterpret_cast<Do2rurObject*>(BackendReader::ReadObject("-5")))));
    // Texts keep every character, a NUL and one outside the basic plane included.
    System::String* text = BackendReader::Read<System::String>("\"a\\u0000b\\ud83d\\ude00\"");
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(std::u16string(u"a\0b\U0001F600", 5), std::u16string(text->Chars(), static_cast<std::size_t>(text->get_Length())));
}

TEST(BackendReader, TheTypedReadHandsOverItsTypeAndRaisesForAnotherNamingBoth)
{
    EXPECT_NE(nullptr, BackendReader::Read<Cobblecart::JsonTable>("{\"titleId\": \"cobble\"}"));
    EXPECT_NE(nullptr, BackendReader::Read<System::Collections::Hashtable>("{}"));
    EXPECT_NE(nullptr, BackendReader::Read<System::Object>("7"));
    EXPECT_EQ(nullptr, BackendReader::Read<System::String>("null"));
    const struct
    {
        std::function<void()> read;
        const char* raised;
    } cases[] = {
        {[] { BackendReader::Read<System::String>("{}"); }, "InvalidCastException: Unable to cast object of type 'Cobblecart.JsonTable' to type 'System.String'."},
        {[] { BackendReader::Read<Cobblecart::JsonList>("7"); }, "InvalidCastException: Unable to cast object of type 'System.UInt64' to type 'Cobblecart.JsonList'."},
        {[] { BackendReader::Read<Cobblecart::JsonTable>("[]"); }, "InvalidCastException: Unable to cast object of type 'Cobblecart.JsonList' to type 'Cobblecart.JsonTable'."},
        {[] { BackendReader::Read<System::Object>(""); }, "FormatException: The backend text is not valid JSON."},
        {[] { BackendReader::Read<System::Object>("{\"a\": 1"); }, "FormatException: The backend text is not valid JSON."},
        {[] { BackendReader::Read<System::Object>("[1,]"); }, "FormatException: The backend text is not valid JSON."},
        {[] { BackendReader::Read<System::Object>(std::string(300, '[') + std::string(300, ']')); }, "FormatException: The backend text is not valid JSON."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.raised);
        EXPECT_EQ(c.raised, Raised(c.read));
    }
}
}
