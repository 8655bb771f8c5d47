#include "Tessel/util/JSON.h"

#include "Tessel/lang/Optional.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{

using util::JSON;

template<class E, class F>
std::string thrown(F&& action)
{
    try
    {
        action();
    }
    catch (const E& e)
    {
        return e.what();
    }
    return "no exception";
}

TEST(JSON, TypeConstructorsGiveEmptyValues)
{
    EXPECT_EQ(JSON(JSON::TYPE_NULL).getType(), JSON::TYPE_NULL);
    EXPECT_EQ(JSON(JSON::TYPE_BOOL).asBool(), false);
    EXPECT_EQ(JSON(JSON::TYPE_NUMBER).toString(), "0");
    EXPECT_EQ(JSON(JSON::TYPE_STRING).asString(), "");
    EXPECT_TRUE(JSON(JSON::TYPE_ARRAY).asArray().empty());
    EXPECT_TRUE(JSON(JSON::TYPE_OBJECT).asObject().empty());
    EXPECT_EQ(JSON(static_cast<JSON::Type>(7)).getType(), JSON::TYPE_NULL);
}

TEST(JSON, ValueConstructors)
{
    EXPECT_EQ(JSON(5).getType(), JSON::TYPE_NUMBER); // never the boolean
    EXPECT_EQ(JSON(true).getType(), JSON::TYPE_BOOL);
    EXPECT_EQ(JSON("text").asString(), "text");
    EXPECT_EQ(JSON(static_cast<const char*>(nullptr)).getType(), JSON::TYPE_NULL);
    EXPECT_EQ(JSON(2.5).asNumber().integral, 2);
    EXPECT_EQ(JSON(-2.5).asNumber().integral, -2);
    EXPECT_EQ(JSON(1e300).asNumber().integral, INT64_MAX);
}

TEST(JSON, NumbersKeepBothForms)
{
    long long big = (1LL << 53) + 1;
    JSON number(big);
    EXPECT_EQ(number.asNumber().integral, big);
    EXPECT_EQ(number.asNumber().floating, 9007199254740992.0);
    EXPECT_EQ(number.toString(), "9007199254740993");
}

TEST(JSON, NonObjectsHaveNoMembers)
{
    for (const JSON& value : {JSON(), JSON("s"), JSON(JSON::TYPE_ARRAY), JSON(1)})
    {
        EXPECT_FALSE(value.has("k"));
        EXPECT_FALSE(value.tryGetJSON("k"));
    }
    JSON object;
    object["k"] = 1;
    EXPECT_TRUE(object.has("k"));
    ASSERT_TRUE(object.tryGetJSON("k"));
    EXPECT_EQ(object.tryGetJSON("k")->asNumber().integral, 1);
}

TEST(JSON, ReadingLookupErrors)
{
    const JSON null;
    EXPECT_EQ(thrown<JSON::BadType>([&] { null.get("k"); }), "Expected type: Object, got: Null");
    const JSON empty(JSON::TYPE_OBJECT);
    EXPECT_EQ(thrown<JSON::KeyNotFound>([&] { empty["k"]; }), "Key \"k\" not found");
    EXPECT_EQ(thrown<JSON::JSONException>([&] { empty.getString("name"); }), "Key \"name\" not found");
    JSON holder;
    holder["n"] = 1;
    EXPECT_EQ(thrown<JSON::BadType>([&] { holder.getString("n"); }), "Expected type: String, got: Number");
    EXPECT_EQ(thrown<JSON::BadType>([&] { holder.checkType(static_cast<JSON::Type>(9)); }),
        "Expected type: (invalid), got: Object");
}

TEST(JSON, WritingLookups)
{
    JSON object;
    object["k"];
    EXPECT_EQ(object.toString(), "{\"k\":null}");
    JSON array;
    array[3];
    EXPECT_EQ(array.toString(), "[null,null,null,null]");
    array[1] = "x";
    EXPECT_EQ(array.toString(), "[null,\"x\",null,null]");
    JSON text("s");
    EXPECT_EQ(thrown<JSON::BadType>([&] { text[0]; }), "Expected type: Array, got: String");
    EXPECT_EQ(thrown<JSON::BadType>([&] { text["k"]; }), "Expected type: Object, got: String");
    EXPECT_EQ(text.asString(), "s"); // a failed lookup changes nothing
}

TEST(JSON, MembersAreSortedByBytes)
{
    JSON object;
    for (const char* key : {"b", "a", "B", "ab", "\xC3\xA9", ""})
        object[key] = key;
    std::vector<std::string> keys;
    for (const auto& member : object.asObject())
        keys.push_back(member.first);
    EXPECT_EQ(keys, (std::vector<std::string> {"", "B", "a", "ab", "b", "\xC3\xA9"}));
    EXPECT_EQ(object.getString("ab"), "ab");
}

TEST(JSON, RemoveKeepsOrder)
{
    JSON object;
    object["c"] = 3;
    object["a"] = 1;
    object["b"] = 2;
    EXPECT_FALSE(object.remove("x"));
    EXPECT_TRUE(object.remove("b"));
    EXPECT_EQ(object.toString(), "{\"a\":1,\"c\":3}");
    EXPECT_THROW(JSON(1).remove("a"), JSON::BadType);
}

TEST(JSON, CopyIsDeepAndMoveLeavesEmptyContainer)
{
    JSON source;
    source["inner"]["x"] = 1;
    JSON copy = source;
    copy["inner"]["x"] = 2;
    EXPECT_EQ(source.get("inner").getInteger<int>("x"), 1);

    JSON moved = std::move(source);
    EXPECT_EQ(source.getType(), JSON::TYPE_OBJECT);
    EXPECT_TRUE(source.asObject().empty());
    EXPECT_EQ(moved.get("inner").getInteger("x"), 1);

    JSON number = util::toJSON("4");
    JSON stolen = std::move(number);
    EXPECT_EQ(number.asNumber().integral, 4);

    JSON a("a"), b(JSON::TYPE_ARRAY);
    a.swap(b);
    EXPECT_EQ(a.getType(), JSON::TYPE_ARRAY);
    EXPECT_EQ(b.asString(), "a");
}

TEST(JSON, TypedReadsNeverConvert)
{
    JSON object;
    object["s"] = "1";
    object["b"] = true;
    object["d"] = 2.75;
    object["i"] = 7;
    object["list"][0] = 1;
    EXPECT_EQ(object.getString("s"), "1");
    EXPECT_TRUE(object.getBool("b"));
    EXPECT_EQ(object.getDouble("d"), 2.75);
    EXPECT_EQ(object.getInteger("d"), 2);
    EXPECT_EQ(object.getInteger<int>("i"), 7);
    EXPECT_EQ(object.getArray("list").size(), 1u);
    EXPECT_THROW(object.getInteger("s"), JSON::BadType);
    EXPECT_THROW(object.getBool("i"), JSON::BadType);
    EXPECT_THROW(object.getObject("list"), JSON::BadType);
}

TEST(JSON, MapConversion)
{
    JSON object = util::toJSON(std::map<std::string, std::string> {{"b", "2"}, {"a", "1"}});
    EXPECT_EQ(object.toString(), "{\"a\":\"1\",\"b\":\"2\"}");
}

struct Recorder : util::detail::JsonVisitor
{
    std::vector<std::string> calls;
    void visit(const std::string& name) override { calls.push_back(name + ":null"); }
    void visit(const std::string& name, bool v) override { calls.push_back(name + ":" + (v ? "true" : "false")); }
    void visit(const std::string& name, double f, long long i) override
    {
        calls.push_back(name + ":" + std::to_string(f) + "/" + std::to_string(i));
    }
    void visit(const std::string& name, const std::string& v) override { calls.push_back(name + ":'" + v + "'"); }
    void startObject(const std::string& name) override { calls.push_back(name + ":{"); }
    void endObject() override { calls.push_back("}"); }
    void startArray(const std::string& name) override { calls.push_back(name + ":["); }
    void endArray() override { calls.push_back("]"); }
};

TEST(JSON, VisitIsDepthFirstInKeyOrder)
{
    JSON value;
    value["z"][0] = true;
    value["z"][1] = JSON();
    value["a"] = "s";
    value["m"] = 1.5;
    Recorder recorder;
    value.visit("root", recorder);
    EXPECT_EQ(recorder.calls, (std::vector<std::string> {"root:{", "a:'s'", "m:1.500000/1", "z:[", ":true", ":null", "]", "}"}));
}

} // namespace
