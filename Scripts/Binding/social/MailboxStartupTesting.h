#pragma once

// The SDK's mailbox and actor messaging as a script on the player drives them, signed in against
// the backend program: the fixture the mailbox cases share. Each case boots the player, so each is
// a source of its own: no run of a source boots it twice.

#include "Scripts/Binding/social/Mailbox.h"
#include "Scripts/Binding/social/Messaging.h"

#include "Platform/Testing/BackendProcess.h"
#include "Scripts/Binding/session/Session.h"
#include "Scripts/Binding/SignedInStartupTesting.h"
#include "Scripts/Game/boot/BackendClient.h"
#include "Scripts/Game/boot/BackendLinkWrapper.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/leagues/InternetCheck.h"
#include "Tools/Backend/Database.h"
#include "Tools/Backend/Settings.h"
#include "mln/session/IdentitySessionParameters.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace mailbox_testing
{
using Cobblecart::GameServices;
using MlnBinding::Mailbox;
using MlnBinding::Message;
using MlnBinding::Messaging;

class MailboxStartup : public SignedInPlayerStartup
{
protected:
    Mailbox* mine = nullptr;
    MlnBinding::Session* rival = nullptr;
    Mailbox* theirs = nullptr;
    Messaging* messaging = nullptr;
    Messaging* rivalMessaging = nullptr;

    void SetUp() override { SignIn("/tmp/cobble-mailbox-XXXXXX"); }
    void TearDown() override
    {
        SignOut([this] {
            delete mine;
            delete theirs;
            delete messaging;
            delete rivalMessaging;
            delete rival;
        });
    }
    void RegisterRival()
    {
        bool registered = false;
        ASSERT_TRUE(harness->Step([&] {
            rival = new MlnBinding::Session(parameters);
            rival->RegisterPlayer([&] { registered = true; }, [&](std::int32_t) { registered = true; });
        }));
        ASSERT_TRUE(FramesUntil([&] { return registered; }));
        ASSERT_TRUE(harness->Step([&] { ASSERT_FALSE(rival->PlayerId().empty()); }));
    }
    void Send(const std::string& to, const std::string& content)
    {
        std::optional<bool> sent;
        ASSERT_TRUE(harness->Step([&] {
            if (mine == nullptr)
                mine = new Mailbox(*GameServices::get_Session());
            mine->Send(
                to, content, [&] { sent = true; }, [&](Mailbox::ErrorCode) { sent = false; });
        }));
        ASSERT_TRUE(FramesUntil([&] { return sent.has_value(); }));
        ASSERT_TRUE(*sent) << content;
    }
    // Syncs the mailbox and gives the contents it then holds.
    std::vector<std::string> Synced(Mailbox* box)
    {
        EXPECT_TRUE(harness->Step([&] { box->Sync(); }));
        EXPECT_TRUE(FramesUntil([&] { return box->GetState() != Mailbox::Syncing; }));
        EXPECT_EQ(Mailbox::Synced, box->GetState());
        std::vector<std::string> contents;
        EXPECT_TRUE(harness->Step([&] {
            for (const Message& message : box->GetMessages())
                contents.push_back(message.GetContent());
        }));
        return contents;
    }
    // The stored messages whose content is the text.
    size_t Stored(const std::string& content)
    {
        auto database = server->OpenDatabase();
        backend::Database::Transaction transaction(*database, false);
        size_t count = 0;
        for (const auto& entry : database->All("messages"))
            if (entry.value.value("content", "") == content)
                ++count;
        return count;
    }
};
} // namespace mailbox_testing
