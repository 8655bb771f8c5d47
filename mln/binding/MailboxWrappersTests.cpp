#include "mln/binding/BindingRuntime.h"
#include "mln/binding/MailboxWrappers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace mailbox_wrappers_tests
{
std::vector<std::string> s_Null;

void onArgument(const char*, const char*)
{
}

void onArgumentNull(const char* message, const char*)
{
    s_Null.push_back(message ? message : "");
}

char* copyText(const char* text)
{
    return strdup(text);
}

std::string taken(char* text)
{
    std::string copy = text ? text : "<null>";
    std::free(text);
    return copy;
}

TEST(MailboxWrappers, MessagesCarryTheirFieldsAndNullArgumentsAreReportedInOrder)
{
    SWIGRegisterExceptionArgumentCallbacks_MLNSDK(onArgument, onArgumentNull, onArgument);
    SWIGRegisterStringCallback_MLNSDK(copyText);
    s_Null.clear();
    void* custom = _Mln_new_StringDict_0();
    _Mln_StringDict_setitem(custom, "mood", "sunny");
    void* message = _Mln_new_Message_3("text", "m-1", "c-9", "u-a", "u-b", "hello", 1234, custom);
    _Mln_delete_StringDict(custom);
    ASSERT_NE(nullptr, message);
    void* copy = _Mln_new_Message_1(message);
    _Mln_delete_Message(message);
    EXPECT_EQ("text", taken(_Mln_Message_GetMessageType(copy)));
    EXPECT_EQ("c-9", taken(_Mln_Message_GetCursor(copy)));
    EXPECT_EQ("u-b", taken(_Mln_Message_GetSenderId(copy)));
    EXPECT_EQ(1234u, _Mln_Message_GetTimestamp(copy));
    EXPECT_EQ("sunny", taken(_Mln_Message_GetCustom_0(copy, "mood")));
    EXPECT_EQ("", taken(_Mln_Message_GetCustom_0(copy, "absent")));
    EXPECT_EQ(1u, _Mln_StringDict_size(_Mln_Message_GetCustom_1(copy)));
    _Mln_Message_SetId(copy, "m-2");
    EXPECT_EQ("m-2", taken(_Mln_Message_GetId(copy)));

    EXPECT_EQ(nullptr, _Mln_new_Message_3("text", nullptr, nullptr, "u-a", "u-b", "hello", 0, nullptr));
    EXPECT_EQ(nullptr, _Mln_new_Message_3("text", "m", "c", "u-a", "u-b", "hello", 0, nullptr));
    EXPECT_EQ("<null>", taken(_Mln_Message_GetCustom_0(copy, nullptr)));
    EXPECT_EQ(nullptr, _Mln_new_Mailbox(nullptr));
    EXPECT_EQ(nullptr, _Mln_new_Message_1(nullptr));
    EXPECT_EQ((std::vector<std::string> {"null string",
                  "std::map< std::string,std::string,std::less< std::string > > const & type is null", "null string",
                  "Attempt to dereference null std::shared_ptr< mln::IdentitySessionBase >", "mln::Message const & type is null"}),
        s_Null);
    _Mln_delete_Message(copy);
    _Mln_delete_Message(nullptr);
    SWIGRegisterExceptionArgumentCallbacks_MLNSDK(nullptr, nullptr, nullptr);
    SWIGRegisterStringCallback_MLNSDK(nullptr);
}
}
