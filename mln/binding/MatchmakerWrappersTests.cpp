#include "mln/binding/BindingRuntime.h"
#include "mln/binding/MatchmakerWrappers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace matchmaker_wrappers_tests
{
std::vector<std::string> s_Reports;

void onReport(const char* message, const char* paramName)
{
    s_Reports.push_back(message ? message : paramName ? paramName
                                                      : "");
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

TEST(MatchmakerWrappers, TypedValuesKeepTheirTypeAndAReadOfAnotherTypeIsReported)
{
    SWIGRegisterExceptionArgumentCallbacks_MLNSDK(onReport, onReport, onReport);
    SWIGRegisterStringCallback_MLNSDK(copyText);
    s_Reports.clear();
    void* minusOne = _Mln_new_Variant_3(-1);
    EXPECT_EQ(3, _Mln_Variant_GetVariantType(minusOne));
    EXPECT_EQ(-1, _Mln_Variant_IntValue(minusOne));
    void* text = _Mln_new_Variant_1("gold");
    void* none = _Mln_new_Variant_0();
    EXPECT_EQ(0, _Mln_Variant_GetVariantType(none));
    // Reading a text as a number gives 0 and a report instead of a throw.
    EXPECT_EQ(0, _Mln_Variant_IntValue(text));
    EXPECT_EQ("<null>", taken(_Mln_Variant_StringValue(minusOne)));
    EXPECT_EQ((std::vector<std::string> {"Invalid type for Variant", "Invalid type for Variant"}), s_Reports);

    void* map = _Mln_new_VariantDict_0();
    _Mln_VariantDict_setitem(map, "league", text);
    _Mln_VariantDict_setitem(map, "level", minusOne);
    _Mln_VariantDict_setitem(map, "nothing", nullptr);
    ASSERT_EQ(2u, _Mln_VariantDict_size(map));
    void* cell = _Mln_VariantDict_create_iterator_begin(map);
    EXPECT_EQ("league", taken(_Mln_VariantDict_get_next_key(map, cell)));
    EXPECT_EQ("level", taken(_Mln_VariantDict_get_next_key(map, cell)));
    _Mln_VariantDict_destroy_iterator(map, cell);
    EXPECT_EQ("gold", taken(_Mln_Variant_StringValue(_Mln_VariantDict_getitem(map, "league"))));
    EXPECT_EQ(nullptr, _Mln_VariantDict_getitem(map, "absent"));
    EXPECT_EQ(nullptr, _Mln_new_OfflineMatchmaker(nullptr));
    _Mln_OfflineMatchmaker_SetAttributes(nullptr, nullptr, nullptr);
    EXPECT_EQ((std::vector<std::string> {"Invalid type for Variant", "Invalid type for Variant",
                  "std::map< std::string,mln::Variant >::mapped_type const & type is null", "key not found", "Attempt to dereference null std::shared_ptr< mln::IdentitySessionBase >",
                  "mln::VariantMap const & type is null"}),
        s_Reports);
    for (void* value : {minusOne, text, none})
        _Mln_delete_Variant(value);
    _Mln_delete_VariantDict(map);
    SWIGRegisterExceptionArgumentCallbacks_MLNSDK(nullptr, nullptr, nullptr);
    SWIGRegisterStringCallback_MLNSDK(nullptr);
}
}
