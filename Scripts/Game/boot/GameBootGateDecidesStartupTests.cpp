// A start of the boot scene, in a process of its own: the other boot cases have sources of
// their own (the engine starts once per process).
#include "Scripts/Game/boot/GameBootStartupTesting.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/progress/GameProgress.h"

namespace boot_testing
{
namespace game_boot_gate_decides_startup_tests
{
namespace
{
TEST_F(GameBootStartup, TheGateDecidesFromTheVersionsAndKeepsItsGraceDeadline)
{
    Boot(nullptr);
    ASSERT_NE(nullptr, WaitForMenu(*m_Harness));
    // The version shapes.
    const std::pair<const char*, int> versions[] = {{"1.2.3", 10203}, {"0.0.1", 1}, {"2.10.0", 21000}, {"1.2", 0}, {"1.2.3.4", 0}, {"1.x.3", 10003}, {"", 0},
        {" 1 . 2 . 3 ", 10203}};
    for (const auto& [text, value] : versions)
        EXPECT_EQ(value, UpdateGate::EncodeVersion(text)) << text;
    const std::pair<const char*, int> systems[] = {{"iPhone OS 10.3.1", 100301}, {"iPhone OS 11", 110000}, {"iPhone OS 9.2", 90200}, {"Linux", 0}};
    for (const auto& [text, value] : systems)
        EXPECT_EQ(value, UpdateGate::OsVersion(text)) << text;

    UpdateGate::s_Now = &TestNow;
    ASSERT_TRUE(m_Harness->Step([] {
        Cobblecart::GameProgress::DeleteKey(Menus::kUpdateDeadlineKey);
        // The data set's app is 1.0.0.
        ASSERT_EQ("1.0.0", Cobblecart::GameConfig::get_Number3());
        struct Case
        {
            const char* config;
            int state;
        };
        const Case cases[] = {
            // Latest 1.1.0 with 1.0.0 required: an optional update.
            {"{E:true, L:1.1.0, R:1.0.0, G:24}", 1},
            // Required 1.1.0: the grace of 24 h starts now and is kept.
            {"{E:true, L:1.1.0, R:1.1.0, G:24}", 2},
            {"{E:true, L:1.1.0, R:1.1.0, G:0}", 2},
            {"{E:true, L:1.0.0, R:1.0.0, G:24}", 0},
            // Switched off, a version of another shape, no block, nothing at all.
            {"{E:false, L:1.1.0, R:1.1.0, G:24}", -1},
            {"{E:true, L:1.1, R:1.1.0, G:24}", -1},
            {"E:true, L:1.1.0", -1},
            {"}E:true{", -1},
            {"", -1},
        };
        for (const Case& c : cases)
            EXPECT_EQ(c.state, UpdateGate::Evaluate(c.config)) << c.config;
        // A system older than the update needs is told nothing of it; one as new is.
        const std::int32_t system = UpdateGate::OsVersion(Text(ZizavEngine::SystemInfo::get_operatingSystem()));
        ASSERT_GT(system, 0);
        const auto withMinimum = [](std::int32_t version) {
            return "{E:true, L:1.1.0, R:1.1.0, G:24, O0:" + std::to_string(version / 10000) + "." + std::to_string(version / 100 % 100) + "." +
                   std::to_string(version % 100) + "}";
        };
        EXPECT_EQ(0, UpdateGate::Evaluate(withMinimum(system + 1)));
        EXPECT_EQ(2, UpdateGate::Evaluate(withMinimum(system)));
    }));
    // The text without its block was reported.
    EXPECT_EQ(Menus::kUpdateConfigError, UpdateGate::get_LastError());

    ASSERT_TRUE(m_Harness->Step([] {
        // The deadline the first requirement set stands: 24 h on, even past a G of 0 since.
        ASSERT_TRUE(Cobblecart::GameProgress::HasKey(Menus::kUpdateDeadlineKey));
        std::int64_t stored = 0;
        ASSERT_TRUE(UpdateGate::ParseTime(Cobblecart::GameProgress::GetString(Menus::kUpdateDeadlineKey, ""), stored));
        EXPECT_EQ(s_Clock + 24 * 3600, stored);
        EXPECT_EQ(24 * 3600, UpdateGate::SecondsLeft());
        // Once it has passed the requirement holds.
        s_Clock += 24 * 3600;
        EXPECT_EQ(3, UpdateGate::Evaluate("{E:true, L:1.1.0, R:1.1.0, G:24}"));
        EXPECT_EQ(0, UpdateGate::SecondsLeft());
        // Current again: the deadline is forgotten, so a later requirement gets a grace of its own.
        EXPECT_EQ(0, UpdateGate::Evaluate("{E:true, L:1.0.0, R:1.0.0, G:24}"));
        EXPECT_FALSE(Cobblecart::GameProgress::HasKey(Menus::kUpdateDeadlineKey));
        EXPECT_EQ(2, UpdateGate::Evaluate("{E:true, L:1.1.0, R:1.1.0, G:2}"));
        EXPECT_EQ(2 * 3600, UpdateGate::SecondsLeft());
        // A value that does not parse is reported and leaves its field as it was; so do the
        // keys the text leaves out, and the gate answers from them.
        EXPECT_EQ(2, UpdateGate::Evaluate("{E:maybe, G:x}"));
        EXPECT_EQ(2, UpdateGate::get_Grace());
        EXPECT_TRUE(UpdateGate::get_Enabled());
        // A damaged stored deadline gives way to a new grace.
        Cobblecart::GameProgress::SetString(Menus::kUpdateDeadlineKey, "not a date");
        EXPECT_EQ(2, UpdateGate::Evaluate("{E:true, L:1.1.0, R:1.1.0, G:5}"));
        EXPECT_EQ(5 * 3600, UpdateGate::SecondsLeft());
        Cobblecart::GameProgress::DeleteKey(Menus::kUpdateDeadlineKey);
    }));
    EXPECT_EQ(std::string(Menus::kUpdateValueErrorPrefix) + "x" + Menus::kUpdateValueErrorSuffix, UpdateGate::get_LastError());
    UpdateGate::s_Now = nullptr;
}
}
}
}
