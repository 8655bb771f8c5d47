#include "Platform/ScriptRuntime/Api.h"
#include "Content/Manifest/Config.h"
#include "Scripts/Game/GameScripts.h"
#include "Scripts/Game/content/GameConfig.h"

#include <gtest/gtest.h>

// The collector starts on the main thread before any test allocates; the game's classes are
// registered so that the tests can make its plain script objects.
int main(int argc, char** argv)
{
    do2rur_init("DO2RUR Root Domain");
    RegisterGameScripts();
    // No boot scene here: the classes read the configuration the data set ships.
    Cobblecart::GameConfig::UseSettings(Cobblecart::GameConfigData::Parse(Manifest::Config::kAssetText));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
