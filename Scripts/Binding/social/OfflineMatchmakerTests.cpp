/*
 * Tests the typed values that carry attributes and the matchmaker requests that use them. The
 * value tests check that tag and content survive copying and that wrong reads, null text and
 * released values raise errors. The refusal tests expect an exception, no callback left waiting
 * and no exception left pending, since a leftover one could surface in an unrelated later call.
 * The last test lets requests go out and reads the amount from the bodies the test backend
 * received.
 */
#include "Scripts/Binding/social/OfflineMatchmaker.h"

#include "Scripts/Binding/session/Session.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "mln/core/AppDataTesting.h"
#include "mln/session/CloudTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace MlnBinding
{
namespace
{
// Which of the four getters a value answers (the others refuse): its tag picks the one.
struct VariantRead
{
    // Selects which one of the members below is compared; the others are only fillers in the case
    // table.
    Variant::VariantType type;
    std::string text;
    bool flag;
    std::int64_t integer;
    double number;
};

// Counts the getters that throw, each in its own try so that one refusal doesn't hide the next.
int refusedReads(const Variant& value)
{
    int refused = 0;
    const std::function<void()> reads[] = {[&] { value.StringValue(); }, [&] { value.BoolValue(); },
        [&] { value.IntValue(); }, [&] { value.DoubleValue(); }};
    for (const auto& read : reads)
    {
        try
        {
            read();
        }
        catch (const std::exception&)
        {
            ++refused;
        }
    }
    // A refusal has to be used up by the throw itself; the catch above would otherwise hide an
    // exception still pending.
    EXPECT_FALSE(MlnSdkPendingException::Pending());
    return refused;
}

TEST(Variant, EachValueReadsBackThroughItsOwnTagOnly)
{
    struct Case
    {
        const char* name;
        std::function<Variant()> make;
        VariantRead expected;
    };
    // Empty text and false are here to show that a blank value keeps its tag and doesn't turn into
    // None. The int and int64 forms of 7 both have to end up under the Int tag.
    const Case cases[] = {
        {"empty", [] { return Variant(); }, {Variant::None, "", false, 0, 0.0}},
        {"text", [] { return Variant(std::string("gems")); }, {Variant::String, "gems", false, 0, 0.0}},
        {"empty text", [] { return Variant(""); }, {Variant::String, "", false, 0, 0.0}},
        {"true", [] { return Variant(true); }, {Variant::Bool, "", true, 0, 0.0}},
        {"false", [] { return Variant(false); }, {Variant::Bool, "", false, 0, 0.0}},
        {"int 7", [] { return Variant(7); }, {Variant::Int, "", false, 7, 0.0}},
        {"int64 7", [] { return Variant(std::int64_t {7}); }, {Variant::Int, "", false, 7, 0.0}},
        {"int -1", [] { return Variant(-1); }, {Variant::Int, "", false, -1, 0.0}},
        {"double", [] { return Variant(2.5); }, {Variant::Double, "", false, 0, 2.5}},
    };
    for (const Case& test : cases)
    {
        const Variant value = test.make();
        const Variant copy(value);
        // The copy goes through the same checks, so copying must preserve the tag as well as the
        // content.
        for (const Variant* read : {&value, &copy})
        {
            EXPECT_EQ(test.expected.type, read->GetVariantType()) << test.name;
            switch (test.expected.type)
            {
            case Variant::String:
                EXPECT_EQ(test.expected.text, read->StringValue()) << test.name;
                break;
            case Variant::Bool:
                EXPECT_EQ(test.expected.flag, read->BoolValue()) << test.name;
                break;
            case Variant::Int:
                EXPECT_EQ(test.expected.integer, read->IntValue()) << test.name;
                break;
            case Variant::Double:
                EXPECT_EQ(test.expected.number, read->DoubleValue()) << test.name;
                break;
            case Variant::None:
                break;
            }
            // For "text", StringValue answers and the other three getters throw, giving 3; the
            // empty value answers none of them, giving 4.
            EXPECT_EQ(test.expected.type == Variant::None ? 4 : 3, refusedReads(*read)) << test.name;
        }
    }
}

TEST(Variant, NullTextAndNullOrReleasedCopiesAreTheNativeSidesNullArguments)
{
    Variant released(3);
    Variant copy(released);
    released.Dispose();
    // The second Dispose checks that releasing twice does nothing more. Afterwards a getter
    // throws, while GetNativePtr returns null, which is how a released value reaches the native
    // side as a null argument.
    released.Dispose();
    EXPECT_THROW(released.GetVariantType(), ObjectDisposedError);
    EXPECT_EQ(nullptr, Variant::GetNativePtr(&released));
    // The copy is its own value.
    EXPECT_EQ(3, copy.IntValue());

    struct Case
    {
        const char* name;
        std::function<void()> make;
        const char* message;
    };
    const Case cases[] = {
        {"null text", [] { Variant value(static_cast<const char*>(nullptr)); }, "null string"},
        {"released copy", [&] { Variant value(released); }, "mln::Variant const & type is null"},
    };
    for (const Case& test : cases)
    {
        try
        {
            test.make();
            ADD_FAILURE() << test.name << ": no error";
        }
        catch (const ArgumentNullError& error)
        {
            EXPECT_STREQ(test.message, error.what()) << test.name;
        }
        EXPECT_FALSE(MlnSdkPendingException::Pending()) << test.name;
    }
}

TEST(OfflineMatchmakerRequests, ARequestWithoutItsCallbackIsRefusedBeforeAnythingIsSent)
{
    mln::testing::AppDataFolder appData;
    mln::IdentitySessionParameters parameters;
    // Nothing listens there: a request that went out would only fail later.
    parameters.ServerUrl = "http://127.0.0.1:9";
    parameters.ClientId = "app";
    const Session session(parameters);
    OfflineMatchmaker matchmaker(session);
    const OfflineMatchmaker::Attributes attributes {{"level", Variant(3)}};
    struct Case
    {
        const char* request;
        std::function<void()> call;
    };
    // Each nullptr converts to an empty std::function, the form in which a missing callback
    // reaches the matchmaker.
    const std::vector<Case> cases {
        {"get", [&] { matchmaker.GetAttributes(nullptr); }},
        {"set", [&] { matchmaker.SetAttributes(attributes, nullptr); }},
        {"match", [&] { matchmaker.MatchUsers("near", attributes, nullptr); }},
        {"match amount", [&] { matchmaker.MatchUsers("near", attributes, nullptr, 5); }},
    };
    for (const Case& entry : cases)
    {
        EXPECT_THROW(entry.call(), ArgumentNullError) << entry.request;
        // A refused request must not leave a registration behind, as no answer would ever come to
        // remove it.
        EXPECT_EQ(0u, matchmaker.PendingCallbackCount()) << entry.request;
        EXPECT_FALSE(MlnSdkPendingException::Pending()) << entry.request;
    }
}

// A released value in the attributes is the native side's null argument, raised before the
// request goes out: no answer will come, so no callback stays waiting for one.
TEST(OfflineMatchmakerRequests, AReleasedAttributeValueRefusesTheRequestBeforeItIsSent)
{
    mln::testing::AppDataFolder appData;
    mln::IdentitySessionParameters parameters;
    parameters.ServerUrl = "http://127.0.0.1:9";
    parameters.ClientId = "app";
    const Session session(parameters);
    OfflineMatchmaker matchmaker(session);
    Variant released(3);
    released.Dispose();
    OfflineMatchmaker::Attributes attributes;
    // Moved in, because copying a released value throws, as the copy test above shows; an
    // initializer list would have copied it.
    attributes.emplace("level", std::move(released));
    bool answered = false;
    struct Case
    {
        const char* request;
        std::function<void()> call;
    };
    // The get request is absent because it sends no attributes that could hold a released value.
    const std::vector<Case> cases {
        {"set", [&] { matchmaker.SetAttributes(attributes, [&](OfflineMatchmaker::ResultCode) { answered = true; }); }},
        {"match", [&] { matchmaker.MatchUsers("near", attributes, [&](OfflineMatchmaker::ResultCode, const std::vector<std::string>&) { answered = true; }); }},
        {"match amount",
            [&] { matchmaker.MatchUsers(
                      "near", attributes, [&](OfflineMatchmaker::ResultCode, const std::vector<std::string>&) { answered = true; }, 5); }},
    };
    for (const Case& entry : cases)
    {
        try
        {
            entry.call();
            ADD_FAILURE() << entry.request << ": no error";
        }
        catch (const ArgumentNullError& error)
        {
            // Matches only the end of the message, so the type name in front of it is left open.
            EXPECT_NE(nullptr, std::strstr(error.what(), "const & type is null")) << entry.request;
        }
        EXPECT_EQ(0u, matchmaker.PendingCallbackCount()) << entry.request;
        EXPECT_FALSE(MlnSdkPendingException::Pending()) << entry.request;
    }
    // The callbacks were valid this time, so this shows that the refusal arrives as an exception
    // alone and not also as an answer.
    EXPECT_FALSE(answered);
}
// The form without an amount asks for 20 players; a negative amount asks for none.
class OfflineMatchmakerAmounts : public mln::testing::CloudFixture
{
};

TEST_F(OfflineMatchmakerAmounts, TheShortFormAsksForTwentyAndANegativeAmountForNone)
{
    Session session(Parameters());
    bool registered = false;
    // Both outcomes set the flag, so the wait ends on a failed registration too and doesn't run
    // until PumpUntil gives up.
    session.RegisterPlayer([&] { registered = true; }, [&](std::int32_t) { registered = true; });
    ASSERT_TRUE(PumpUntil([&] { return registered; }));
    OfflineMatchmaker matchmaker(session);
    const OfflineMatchmaker::Attributes arguments {{"league", Variant("gold")}};
    const struct
    {
        std::optional<std::int32_t> amount;
        // The text expected in the request body: no amount gives 20, -5 is raised to 0, and 3 goes
        // out as it is.
        const char* sent;
    } cases[] = {{std::nullopt, "\"amount\":20"}, {-5, "\"amount\":0"}, {3, "\"amount\":3"}};
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.sent);
        // The backend keeps the requests of earlier passes, so each pass counts from here: the
        // second starts at 1 and expects 2.
        const size_t before = backend.RequestsTo("/match/near").size();
        bool answered = false;
        // The result code is ignored, since only the body that was sent matters here.
        const auto matched = [&](OfflineMatchmaker::ResultCode, const std::vector<std::string>&) { answered = true; };
        if (entry.amount)
            matchmaker.MatchUsers("near", arguments, matched, *entry.amount);
        else
            matchmaker.MatchUsers("near", arguments, matched);
        // The callback holds a reference to this pass's local flag, so the answer has to arrive
        // before the pass ends.
        ASSERT_TRUE(PumpUntil([&] { return answered; }));
        const auto requests = backend.RequestsTo("/match/near");
        ASSERT_EQ(before + 1, requests.size());
        EXPECT_NE(std::string::npos, requests.back().body.find(entry.sent)) << requests.back().body;
    }
    // With all three answers delivered, each registration must have been released.
    EXPECT_EQ(0u, matchmaker.PendingCallbackCount());
}
}
}
