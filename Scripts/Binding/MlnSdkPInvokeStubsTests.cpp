#include "Scripts/Binding/MlnSdkPInvoke.h"

#include "mln/session/CloudTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <string>

using namespace MlnBinding;

namespace
{
// What the session director's entry points were handed.
void* s_FailureHandle = nullptr;
int s_FailureCode = -1;
void HeardFailure(void* handle, int code)
{
    s_FailureHandle = handle;
    s_FailureCode = code;
}
const char* AnswerToken(void* handle)
{
    return handle == reinterpret_cast<void*>(7) ? "token-7" : "other";
}

// The failure the last stub call left, as "kind:parameter"; empty when none.
std::string pendingReport()
{
    try
    {
        MlnSdkPendingException::ThrowIfPending();
    }
    catch (const ArgumentOutOfRangeError& error)
    {
        return "range:" + error.ParamName();
    }
    catch (const ArgumentNullError& error)
    {
        return std::string("null:") + error.what();
    }
    catch (const std::exception& error)
    {
        return std::string("other:") + error.what();
    }
    return "";
}
}

// One stub of each conversion kind, with what it passes in and gives back.
TEST(MlnSdkPInvokeStubs, EachArgumentKindCrossesTheBoundaryConverted)
{
    MlnSdkPInvoke::Ensure();
    struct Case
    {
        const char* kind;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"constructors, address in and count out, bool out, destructor",
            [] {
                void* map = MlnSdkPInvoke::Mln_new_VariantDict_0();
                ASSERT_NE(map, nullptr);
                EXPECT_TRUE(MlnSdkPInvoke::Mln_VariantDict_empty(map));
                void* value = MlnSdkPInvoke::Mln_new_Variant_3(7);
                MlnSdkPInvoke::Mln_VariantDict_setitem(map, std::string("b"), value);
                MlnSdkPInvoke::Mln_VariantDict_setitem(map, "a", value);
                MlnSdkPInvoke::Mln_delete_Variant(value);
                void* copy = MlnSdkPInvoke::Mln_new_VariantDict_1(map);
                EXPECT_EQ(MlnSdkPInvoke::Mln_VariantDict_size(copy), 2u);
                EXPECT_FALSE(MlnSdkPInvoke::Mln_VariantDict_empty(copy));
                EXPECT_TRUE(MlnSdkPInvoke::Mln_VariantDict_ContainsKey(copy, "a"));
                EXPECT_FALSE(MlnSdkPInvoke::Mln_VariantDict_ContainsKey(copy, "c"));
                // Iteration in key order, each key a string of its own.
                void* iterator = MlnSdkPInvoke::Mln_VariantDict_create_iterator_begin(copy);
                EXPECT_EQ(MlnSdkPInvoke::Mln_VariantDict_get_next_key(copy, iterator), "a");
                EXPECT_EQ(MlnSdkPInvoke::Mln_VariantDict_get_next_key(copy, iterator), "b");
                MlnSdkPInvoke::Mln_VariantDict_destroy_iterator(copy, iterator);
                MlnSdkPInvoke::Mln_delete_VariantDict(copy);
                MlnSdkPInvoke::Mln_delete_VariantDict(map);
                EXPECT_EQ(pendingReport(), "");
            }},
        {"two texts in, text out, and a missing key left pending for the caller",
            [] {
                void* map = MlnSdkPInvoke::Mln_new_StringDict_0();
                MlnSdkPInvoke::Mln_StringDict_setitem(map, "clé", std::string("Grüße"));
                EXPECT_EQ(MlnSdkPInvoke::Mln_StringDict_getitem(map, "clé"), "Grüße");
                EXPECT_EQ(pendingReport(), "");
                EXPECT_EQ(MlnSdkPInvoke::Mln_StringDict_getitem(map, "absent"), "");
                EXPECT_EQ(pendingReport(), "range:key not found");
                MlnSdkPInvoke::Mln_delete_StringDict(map);
            }},
        {"a null text reaches the export as null",
            [] {
                void* map = MlnSdkPInvoke::Mln_new_StringDict_0();
                MlnSdkPInvoke::Mln_StringDict_setitem(map, nullptr, "value");
                EXPECT_EQ(pendingReport(), "null:null string");
                EXPECT_EQ(MlnSdkPInvoke::Mln_StringDict_size(map), 0u);
                MlnSdkPInvoke::Mln_delete_StringDict(map);
            }},
        {"a text result parameter the export leaves untouched gives an empty text",
            [] {
                std::string transaction = "stale";
                EXPECT_EQ(MlnSdkPInvoke::Mln_Payment_PurchaseProduct_3(nullptr, nullptr, nullptr, nullptr, transaction), 0);
                EXPECT_EQ(transaction, "");
                EXPECT_NE(pendingReport(), "");
            }},
        {"signed 64-bit values in and out",
            [] {
                void* score = MlnSdkPInvoke::Mln_new_Leaderboard_Score_2();
                MlnSdkPInvoke::Mln_Leaderboard_Score_SetPoints(score, LLONG_MIN + 1);
                EXPECT_EQ(MlnSdkPInvoke::Mln_Leaderboard_Score_GetPoints(score), LLONG_MIN + 1);
                MlnSdkPInvoke::Mln_Leaderboard_Score_SetPoints(score, (1LL << 40) + 3);
                EXPECT_EQ(MlnSdkPInvoke::Mln_Leaderboard_Score_GetPoints(score), (1LL << 40) + 3);
                MlnSdkPInvoke::Mln_delete_Leaderboard_Score(score);
            }},
        {"field accessors and a module-level value",
            [] {
                void* version = MlnSdkPInvoke::Mln_new_Version();
                MlnSdkPInvoke::Mln_Version_Major_set(version, 42);
                EXPECT_EQ(MlnSdkPInvoke::Mln_Version_Major_get(version), 42);
                MlnSdkPInvoke::Mln_Version_String_set(version, "4.2");
                EXPECT_EQ(MlnSdkPInvoke::Mln_Version_String_get(version), "4.2");
                MlnSdkPInvoke::Mln_delete_Version(version);
                void* sdk = MlnSdkPInvoke::Mln_SdkVersion_get();
                ASSERT_NE(sdk, nullptr);
                EXPECT_EQ(MlnSdkPInvoke::Mln_SdkVersion_get(), sdk);
            }},
        {"records by view (their address inside the list) and by value (a new copy each read)",
            [] {
                void* list = MlnSdkPInvoke::Mln_new_LeaderboardScores_0();
                void* score = MlnSdkPInvoke::Mln_new_Leaderboard_Score_2();
                MlnSdkPInvoke::Mln_Leaderboard_Score_SetPoints(score, 12);
                MlnSdkPInvoke::Mln_LeaderboardScores_Add(list, score);
                MlnSdkPInvoke::Mln_delete_Leaderboard_Score(score);
                void* view = MlnSdkPInvoke::Mln_LeaderboardScores_getitem(list, 0);
                EXPECT_EQ(view, MlnSdkPInvoke::Mln_LeaderboardScores_getitem(list, 0));
                void* copy = MlnSdkPInvoke::Mln_LeaderboardScores_getitemcopy(list, 0);
                EXPECT_NE(copy, view);
                MlnSdkPInvoke::Mln_Leaderboard_Score_SetPoints(view, 13);
                EXPECT_EQ(MlnSdkPInvoke::Mln_Leaderboard_Score_GetPoints(copy), 12);
                EXPECT_TRUE(MlnSdkPInvoke::Mln_LeaderboardScores_NEQ(copy, view));
                MlnSdkPInvoke::Mln_delete_Leaderboard_Score(copy);
                EXPECT_EQ(MlnSdkPInvoke::Mln_LeaderboardScores_getitem(list, 1), nullptr);
                EXPECT_EQ(pendingReport(), "range:index");
                MlnSdkPInvoke::Mln_delete_LeaderboardScores(list);
            }},
        {"bytes, doubles and a text made from a variant",
            [] {
                void* list = MlnSdkPInvoke::Mln_new_ByteList_0();
                MlnSdkPInvoke::Mln_ByteList_Add(list, 0xfe);
                EXPECT_EQ(MlnSdkPInvoke::Mln_ByteList_getitem(list, 0), 0xfe);
                EXPECT_TRUE(MlnSdkPInvoke::Mln_ByteList_Contains(list, 0xfe));
                EXPECT_EQ(MlnSdkPInvoke::Mln_ByteList_IndexOf(list, 0x01), -1);
                MlnSdkPInvoke::Mln_delete_ByteList(list);
                void* number = MlnSdkPInvoke::Mln_new_Variant_5(0.1);
                EXPECT_EQ(MlnSdkPInvoke::Mln_Variant_DoubleValue(number), 0.1);
                MlnSdkPInvoke::Mln_delete_Variant(number);
                void* text = MlnSdkPInvoke::Mln_new_Variant_1("€");
                EXPECT_EQ(MlnSdkPInvoke::Mln_Variant_StringValue(text), "€");
                MlnSdkPInvoke::Mln_delete_Variant(text);
            }},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.kind);
        test.check();
        EXPECT_FALSE(MlnSdkPendingException::Pending());
    }
}

// A director's function pointers go through the connect stub, and a callback handle comes back to
// them unchanged through the director-callback stubs; a session in an app-data folder of its own.
using MlnSdkPInvokeDirectorStubs = mln::testing::CloudFixture;

TEST_F(MlnSdkPInvokeDirectorStubs, FunctionPointersAreConnectedAndHandlesComeBackToThem)
{
    mln::IdentitySessionParameters parameters = Parameters();
    void* session = MlnSdkPInvoke::Mln_new_Session(&parameters);
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(MlnSdkPInvoke::Mln_Session_Upcast(session), session);
    MlnSdkPInvoke::Mln_Session_director_connect(session, &HeardFailure, nullptr, nullptr, nullptr, &AnswerToken);
    void* handle = reinterpret_cast<void*>(std::uintptr_t {7});
    MlnSdkPInvoke::Mln_Session_OnFailureCallback(session, handle, 4);
    EXPECT_EQ(s_FailureHandle, handle);
    EXPECT_EQ(s_FailureCode, 4);
    EXPECT_EQ(MlnSdkPInvoke::Mln_Session_OnAttachedTokenUpdateRequestedCallback(session, handle), "token-7");
    MlnSdkPInvoke::Mln_Session_director_connect(session, nullptr, nullptr, nullptr, nullptr, nullptr);
    MlnSdkPInvoke::Mln_delete_Session(session);
    EXPECT_FALSE(MlnSdkPendingException::Pending());
}
