// The booted fixture of the level's commands suites: the flow suite's player, undrawn but for the
// tests that read a picture off frames they draw (DrawnFrames), and the command sounds it plays.
#pragma once

#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/testing/GameFlowTesting.h"

#include <cstdint>

namespace flow_commands_testing
{
class GameFlowCommandsFixture : public flow_testing::GameFlowStartup
{
protected:
    static void SetUpTestSuite()
    {
        s_Undrawn = true;
        GameFlowStartup::SetUpTestSuite();
    }
    // The playing copies of one of the scene root's command sounds (each sound has a clip of its
    // own); -1 without the sound.
    static int PlayingCopies(ZizavEngine::AudioSource* Cobblecart::SharedContent::*sound)
    {
        int count = -1;
        EXPECT_TRUE(s_Harness->Step([&] {
            Cobblecart::LevelCatalog* root = Cobblecart::GameMode::GetSceneRoot();
            ZizavEngine::AudioSource* prefab = root != nullptr ? root->SharedSound(sound) : nullptr;
            if (!Cobblecart::IsAlive(prefab))
                return;
            count = 0;
            plat::do2rur::Array<ZizavEngine::Object*>* found = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<ZizavEngine::AudioSource>());
            for (std::int32_t i = 0; found != nullptr && i < found->Length(); ++i)
                if (auto* source = plat::do2rur::As<ZizavEngine::AudioSource>((*found)[i]); source != prefab && source->get_clip() == prefab->get_clip() && source->get_isPlaying())
                    ++count;
        }));
        return count;
    }
};
} // namespace flow_commands_testing
