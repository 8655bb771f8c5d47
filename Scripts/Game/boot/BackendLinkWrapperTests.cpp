/*
 * Drives the shared wrapper through a table of linkers and compares the recorded handler calls, in
 * order, with those expected. The handlers are plain functions, so they record into a file-level
 * list that is emptied before each case.
 */
#include "Scripts/Game/boot/BackendLinkWrapper.h"

#include "Scripts/Game/boot/BackendClient.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using Cobblecart::BackendClient;
using Cobblecart::BackendLinkWrapper;

// What the wrapper told, in order: "linked:<id>" and "session".
std::vector<std::string> g_Told;
void Linked(const std::string& id)
{
    g_Told.push_back("linked:" + id);
}
void SessionCreated()
{
    g_Told.push_back("session");
}

TEST(BackendLinkWrapperTests, ALoginTellsTheLinkThenTheSessionAndAnAnswerAfterAResetIsDropped)
{
    std::function<void(const std::string&)> pending;
    struct Case
    {
        const char* what;
        BackendLinkWrapper::Linker linker;
        bool resetBeforeAnswer;
        std::vector<std::string> told;
        bool sessionExists;
    };
    // The expected lists show the rule: the link handler hears an answer even when the id is
    // empty, the session handler only a real id. With the session player p1, the second linker
    // answers b-p1.
    const Case cases[] = {
        {"no backend", nullptr, false, {"linked:"}, false},
        {"the backend links the player", [](const BackendClient& client, std::function<void(const std::string&)> answer) { answer("b-" + client.get_SessionPlayerId()); },
            false, {"linked:b-p1", "session"}, true},
        {"the backend gives no player", [](const BackendClient&, std::function<void(const std::string&)> answer) { answer(""); }, false, {"linked:"}, false},
        {"a reset before the answer", [&](const BackendClient&, std::function<void(const std::string&)> answer) { pending = std::move(answer); }, true, {}, false},
    };
    BackendClient client;
    client.set_SessionPlayerId("p1");
    BackendLinkWrapper& wrapper = BackendLinkWrapper::get_Instance();
    BackendLinkWrapper::add_Linked(&Linked);
    wrapper.add_SessionCreated(&SessionCreated);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        g_Told.clear();
        pending = nullptr;
        wrapper.Reset();
        BackendLinkWrapper::set_Linker(c.linker);
        wrapper.Login(client);
        if (c.resetBeforeAnswer)
        {
            // The login took its generation before this reset, so the late answer must leave both
            // the list and the session untouched.
            wrapper.Reset();
            ASSERT_TRUE(pending);
            pending("b-late");
        }
        EXPECT_EQ(c.told, g_Told);
        EXPECT_EQ(c.sessionExists, wrapper.get_SessionExists());
    }
    // The wrapper and its linker outlive the test, so what was installed is taken out again for
    // other tests in the process.
    BackendLinkWrapper::remove_Linked(&Linked);
    wrapper.remove_SessionCreated(&SessionCreated);
    BackendLinkWrapper::set_Linker(nullptr);
    wrapper.Reset();
}
}
