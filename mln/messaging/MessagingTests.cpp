#include "mln/messaging/Messaging.h"

#include "Tessel/util/JSON.h"
#include "mln/core/Exception.h"
#include "mln/messaging/MessagingImpl.h"
#include "mln/session/CloudTestSupport.h"
#include "mln/session/TestSession.h"
#include "mln/storage/LocalStorage.h"

#include <optional>
#include <tuple>

namespace mln
{
namespace
{
using Handle = Messaging::ActorHandle;
using Permissions = Messaging::ActorPermissions;

std::string MessageOf(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const Exception& e)
    {
        return std::string(e.what()) + " " + std::to_string(e.getStatus());
    }
    return "no failure";
}

TEST(MessagingRecordsTests, PermissionsMessagesAndHandlesCheckAndCopyAsValues)
{
    Permissions permissions;
    EXPECT_EQ("ActorPermission::setPermission: Invalid 'accountId' parameter. -1", MessageOf([&] { permissions.setPermission("", 1); }));
    for (int bad : {4, -1})
        EXPECT_EQ("ActorPermission::setPermission: Invalid 'permissions' parameter. -1", MessageOf([&] { permissions.setPermission("a", bad); }));
    for (int good : {0, 1, 2, 3})
        permissions.setPermission("p" + std::to_string(good), good);
    permissions.setPermission("p1", 3);
    EXPECT_EQ(1, permissions.getPermissions().at("p1"));
    permissions.removePermission("p1");
    permissions.removePermission("nobody");
    permissions.setPermission("p1", 3);
    EXPECT_EQ(3, permissions.getPermissions().at("p1"));
    EXPECT_EQ("ActorPermission::removePermission: Invalid 'accountId' parameter. -1", MessageOf([&] { Permissions().removePermission(""); }));
    Permissions copy = permissions;
    copy.setPermission("zz", 2);
    EXPECT_EQ(4u, permissions.getPermissions().size());
    EXPECT_EQ("p0", permissions.getPermissions().begin()->first);

    EXPECT_EQ("Message::Message: Invalid 'content' argument. -1", MessageOf([] { Message(""); }));
    Message hi("hi");
    EXPECT_EQ("hi", hi.getContent());
    EXPECT_TRUE(hi.getId().empty() && hi.getCursor().empty() && hi.getTimestamp() == 0);
    EXPECT_EQ("", hi.getCustom("nothing"));
    EXPECT_TRUE(hi.getCustom().empty());
    Message copied = hi;
    copied.setId("7");
    EXPECT_TRUE(hi.getId().empty());

    Handle handle("u", "");
    handle.setId("42");
    EXPECT_EQ("u", handle.getActorType());
    EXPECT_EQ("42", handle.getId());
    const Messaging::ActorInfo info("owner", {{"r", "o"}}, {}, permissions, "meta", 3);
    Messaging::ActorInfo infoCopy = info;
    EXPECT_EQ("owner", infoCopy.getOwnerAccountId());
    EXPECT_EQ(3, infoCopy.getMessageCount());
}

TEST(MessagingJsonTests, BodiesAreWrittenAsTheBackendReadsThem)
{
    EXPECT_EQ(R"({"permissions":[]})", MessagingJsonParser::toCreateActorJson(Permissions(), "", 0, 0).toString(false));
    Permissions permissions;
    permissions.setPermission("c", 3);
    permissions.setPermission("a", 1);
    permissions.setPermission("b", 2);
    permissions.setPermission("d", 0);
    EXPECT_EQ(R"({"metadata":"m","permissions":[{"accountId":"a","attributes":"r"},{"accountId":"b","attributes":"w"},{"accountId":"c","attributes":"rw"}],"timeToWrite":5,"ttl":9})",
        MessagingJsonParser::toCreateActorJson(permissions, "m", 9, 5).toString(false));
    EXPECT_EQ(R"({"cursor":"0","permissions":[]})", MessagingJsonParser::toModifyActorJson(Permissions(), "").toString(false));
    EXPECT_EQ(R"({"requests":[{"actor":"u-42","backwards":false},{"actor":"g","amount":20,"backwards":true,"cursor":"c"}]})",
        MessagingJsonParser::RequestsToJson({{Handle("u", "42"), "", Messaging::Forwards, 0}, {Handle("g", ""), "c", Messaging::Backwards, 20}})
            .toString(false));
}

TEST(MessagingJsonTests, AnswersAreReadOrRefusedWithTheirErrorCodes)
{
    const Message fetched = MessagingJsonParser::jsonToMessage(
        R"({"cursor":"9","message":{"class":"text","id":"m1","from":"u-1","sender":"p1","content":5,"prio":5,"tag":"x","timestamp":1500}})");
    EXPECT_EQ("text", fetched.getMessageType());
    EXPECT_EQ("9", fetched.getCursor());
    EXPECT_EQ("u-1", fetched.getSenderId());
    EXPECT_EQ("p1", fetched.getCreatorId());
    EXPECT_EQ("", fetched.getContent());
    EXPECT_EQ(1u, fetched.getTimestamp());
    EXPECT_EQ((std::map<std::string, std::string> {{"prio", "5"}, {"tag", "x"}}), fetched.getCustom());
    EXPECT_EQ(0u, MessagingJsonParser::jsonToMessage(R"({"cursor":"","message":{"class":"c","id":"i","from":"f","timestamp":999}})").getTimestamp());

    const Message reply = MessagingJsonParser::toMessage(R"({"id":"m","response":{"class":"reply","id":"r","from":"u-2","request":"m","content":"hey"}})");
    EXPECT_EQ("hey", reply.getContent());
    EXPECT_TRUE(reply.getCustom().empty());
    EXPECT_TRUE(reply.getCursor().empty());

    EXPECT_EQ((std::vector<std::string> {"a", "b"}), MessagingJsonParser::messageIds("{\"id\":\"a\"}\n{\"id\":\"b\"}"));
    EXPECT_TRUE(MessagingJsonParser::messageIds("").empty());
    EXPECT_EQ("42", MessagingJsonParser::actorId(R"({"id":"42"})"));

    const Messaging::ActorInfo info = MessagingJsonParser::toActorInfo(
        R"({"ownerAccountId":"o","relations":[{"name":"n","owner":"first"},{"name":"n","owner":"second"}],"properties":{"k":"v"},"permissions":[{"accountId":"a","attributes":"x"},{"accountId":"b","attributes":"rw"}],"metadata":null,"entitySize":4})");
    EXPECT_EQ("first", info.getRelations().at("n"));
    EXPECT_EQ(0, info.getPermissions().getPermissions().at("a"));
    EXPECT_EQ(3, info.getPermissions().getPermissions().at("b"));
    EXPECT_EQ(4, info.getMessageCount());
    EXPECT_EQ("", info.getMetadata());

    const auto batch = MessagingJsonParser::fetchManyResponseFromJson(
        R"({"batch":{"u-2":{"errorCode":"DENIED"},"u-10":{"messages":[{"cursor":"1","message":{"class":"c","id":"i","from":"f"}}]},"u-3":7}})");
    ASSERT_EQ(3u, batch.size());
    EXPECT_EQ("10", batch[0].getActorHandle().getId());
    EXPECT_EQ(1u, batch[0].getMessages().size());
    EXPECT_EQ("DENIED", batch[1].getErrorMessage());
    EXPECT_EQ("3", batch[2].getActorHandle().getId());
    EXPECT_TRUE(batch[2].getMessages().empty() && batch[2].getErrorMessage().empty());
    // An entry's name splits where the server joined type and id.
    for (const auto& [name, type, id] : {std::tuple {"room-a3", "room", "a3"}, {"u-4-2", "u", "4-2"}, {"g_17", "g", "17"}, {"u--x", "u", "-x"}})
    {
        const auto entry = MessagingJsonParser::fetchManyResponseFromJson(std::string(R"({"batch":{")") + name + R"(":{}}})");
        ASSERT_EQ(1u, entry.size()) << name;
        EXPECT_EQ(type, entry[0].getActorHandle().getActorType()) << name;
        EXPECT_EQ(id, entry[0].getActorHandle().getId()) << name;
    }

    const std::string malformed = "MessagingJsonParser: Malformed JSON response.";
    struct Case
    {
        const char* what;
        std::function<void()> read;
        std::string expected;
    };
    const Case cases[] = {
        {"fetched item without from", [] { MessagingJsonParser::jsonToMessage(R"({"cursor":"","message":{"class":"c","id":"i"}})"); },
            malformed + " -1"},
        {"reply without from", [] { MessagingJsonParser::toMessage(R"({"response":{"class":"c","id":"i"}})"); }, malformed + " -2"},
        {"owner null", [] { MessagingJsonParser::toActorInfo(R"({"ownerAccountId":null})"); }, malformed + " -2"},
        {"negative count", [] { MessagingJsonParser::toActorInfo(R"({"ownerAccountId":"o","entitySize":-1})"); }, malformed + " -2"},
        {"empty permission account", [] { MessagingJsonParser::toActorInfo(R"({"ownerAccountId":"o","permissions":[{"accountId":"","attributes":"r"}]})"); },
            "ActorPermission::setPermission: Invalid 'accountId' parameter. -1"},
        {"short batch name", [] { MessagingJsonParser::fetchManyResponseFromJson(R"({"batch":{"ab":{}}})"); }, "Invalid actor ID -2"},
        {"a type without id", [] { MessagingJsonParser::fetchManyResponseFromJson(R"({"batch":{"u-":{}}})"); }, "Invalid actor ID -2"},
        {"a long type without id", [] { MessagingJsonParser::fetchManyResponseFromJson(R"({"batch":{"room-":{}}})"); }, "Invalid actor ID -2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, MessageOf(c.read)) << c.what;
    // The JSON layer's errors: its own text, status -2.
    const std::function<void()> jsonFailures[] = {
        [] { MessagingJsonParser::toMessages(R"({"messages":{}})"); },
        [] { MessagingJsonParser::toMessages("{}"); },
        [] { MessagingJsonParser::toMessages("not json"); },
        [] { MessagingJsonParser::jsonToMessage(R"({"cursor":"","message":{"class":1,"id":"i","from":"f"}})"); },
        [] { MessagingJsonParser::jsonToMessage(R"({"cursor":"","message":{"class":"c","id":"i","from":"f","timestamp":"1"}})"); },
        [] { MessagingJsonParser::messageId("null"); },
        [] { MessagingJsonParser::messageIds(R"({"id":{"x":1}})"); },
        [] { MessagingJsonParser::toActorInfo("[]"); },
        [] { MessagingJsonParser::fetchManyResponseFromJson(R"({"batch":[]})"); },
    };
    for (const auto& read : jsonFailures)
    {
        const std::string text = MessageOf(read);
        EXPECT_EQ(" -2", text.substr(text.size() - 3)) << text;
    }
}

class MessagingCoreTests : public testing::CloudFixture
{
};

TEST_F(MessagingCoreTests, PathsAndTheNodeCacheFollowTheActorKey)
{
    EXPECT_EQ("Messaging::Messaging: Invalid 'identity' argument. -1", MessageOf([] { Messaging(nullptr, ""); }));
    auto session = std::make_shared<TestSession>();
    EXPECT_EQ("Messaging::Messaging: Invalid 'serviceName' argument. -1", MessageOf([&] { Messaging(session, ""); }));
    Messaging messaging(session, "messaging");
    EXPECT_EQ("messaging", messaging.getServiceName());
    Messaging::Impl& impl = messaging.impl();
    EXPECT_EQ("actor/u-42", impl.buildActorUrl(Handle("u", "42")));
    EXPECT_EQ("actor/u/message", impl.buildMessageUrl(Handle("u", "")));
    // Ids from answers stay inside their segment.
    EXPECT_EQ("actor/u-..%2F..%2Fadmin", impl.buildActorUrl(Handle("u", "../../admin")));
    EXPECT_EQ("vantor_messaging_account", impl.cacheFileName());
    // An account id from the server stays one file name.
    for (const auto& [id, name] : {std::pair {"a/b", "vantor_messaging_a%2Fb"}, {"../../x", "vantor_messaging_..%2F..%2Fx"},
             {"..\\x", "vantor_messaging_..%5Cx"}})
    {
        session->accountId = id;
        EXPECT_EQ(name, impl.cacheFileName()) << id;
    }
    session->accountId = "account";

    EXPECT_EQ("Node-Key: _index", impl.loadNodeKeyHeader(Handle("u", "42")));
    impl.saveActorUrl(Handle("u", "42"), "node-7");
    EXPECT_EQ("Node-Key: node-7", impl.loadNodeKeyHeader(Handle("u", "42")));
    EXPECT_EQ("Node-Key: node-7", impl.loadNodeKeyHeader(Handle("u4", "2")));
    {
        const storage::LocalStorage file(impl.cacheFileName());
        EXPECT_EQ(R"({"nodes":{"u42":"node-7"}})", file.content());
    }
    impl.saveActorUrl(Handle("u", "42"), "node-8");
    impl.saveActorUrl(Handle("g", "1"), "node-1");
    EXPECT_EQ("Node-Key: node-8", impl.loadNodeKeyHeader(Handle("u", "42")));
    EXPECT_EQ("Node-Key: node-1", impl.loadNodeKeyHeader(Handle("g", "1")));

    struct Case
    {
        const char* content;
        const char* afterSave;
    };
    const Case cases[] = {
        {R"({"other":1})", R"({"nodes":{"u42":"n"},"other":1})"},
        {R"({"nodes":{"u42":5}})", R"({"nodes":{"u42":"n"}})"},
        {"not json", "not json"},
        {R"({"nodes":[]})", R"({"nodes":[]})"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.content);
        {
            storage::LocalStorage file(impl.cacheFileName());
            file.setContent(c.content);
        }
        EXPECT_EQ("Node-Key: _index", impl.loadNodeKeyHeader(Handle("u", "42")));
        impl.saveActorUrl(Handle("u", "42"), "n");
        const storage::LocalStorage file(impl.cacheFileName());
        EXPECT_EQ(c.afterSave, file.content());
    }
}
}
} // namespace mln
