/*
 * Starts a backend process for each test and points the game at it, and finds scene objects by
 * name for the suites built on top. SetUp installs the scripted reachability and pointer, starts
 * the server, hands its URL to the session parameters and the backend address, and only then makes
 * the harness, so a player booted in it meets the local address. The tests boot that player
 * themselves, then go from a panel or an open dialog to a named object and tap it.
 */
#pragma once

// The cake race lobby of a game signed in to the local backend (cobble-backend), as the player's
// --backend signs it in: the booted suites' fixture, with a backend process of its own, and their
// look-ups of the lobby's objects.
#include "Content/Manifest/levels/CakeRace.h"
#include "Content/Manifest/menus/Menus.h"
#include "Platform/Testing/BackendProcess.h"
#include "Platform/Testing/FunctionRef.h"
#include "Scripts/Binding/session/IdentitySessionParameters.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Backend/Sync/BackendLoginManager.h"
#include "Scripts/Game/boot/BackendApi.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/leagues/InternetCheck.h"
#include "Scripts/Game/flow/LoadingScreen.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/race/CakeRaceHub.h"
#include "Scripts/Game/race/CakeRaceMode.h"
#include "Scripts/Game/race/FeaturedPartSelector.h"
#include "Scripts/Game/race/GameRaceBackend.h"
#include "Scripts/Game/race/RaceHelpers.h"
#include "Scripts/Game/testing/BackendPlayerTesting.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Game/menus/MainMenu.h"
#include "Scripts/Game/dialogs/MessageDialog.h"
#include "Tools/Backend/Database.h"
#include "mln/session/IdentitySessionParameters.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace game_race_lobby_online_testing
{
using namespace Cobblecart;
namespace Race = Manifest::CakeRace;

// Searches depth first: a child is compared before its own descendants, and its whole subtree
// before its next sibling, so the first match in that order wins among equal names. The root's own
// name is not compared. A null or dead root gives null.
inline ZizavEngine::Transform* FindDeep(ZizavEngine::Transform* root, const std::string& name)
{
    for (std::int32_t i = 0; IsAlive(root) && i < root->get_childCount(); ++i)
    {
        ZizavEngine::Transform* child = root->GetChild(i);
        if (child->get_name()->ToUtf8() == name)
            return child;
        if (ZizavEngine::Transform* found = FindDeep(child, name))
            return found;
    }
    return nullptr;
}

class GameRaceLobbyOnline : public BackendPlayerTesting::BackendPlayerTest
{
protected:
    void SetUp() override
    {
        InternetCheck::set_Provider(&ScriptedReachability);
        SetPointerProvider(&PointerTesting::ScriptedPointer);
        server = std::make_unique<plat::testing::BackendProcess>();
        mln::IdentitySessionParameters parameters = BackendPlayerTesting::TestSessionParameters(server->Url());
        GameServices::SetSessionParameters(parameters);
        GameServices::SetBackendAddress(server->Url());
        bundle = CopyDataSetBundle("/tmp/cobble-race-lobby-XXXXXX");
        harness = NewGameHarness(*bundle);
    }
    void TearDown() override
    {
        // The address is static state that outlives the fixture, so it is reset here, ahead of the
        // base class's teardown.
        GameServices::SetBackendAddress("");
        BackendPlayerTest::TearDown();
        // Reset last, so the scripted pointer stays installed while the base class tears down.
        SetPointerProvider(nullptr);
    }
};

inline ZizavEngine::GameObject* ChildOf(ZizavEngine::GameObject* parent, const char* name)
{
    // A dead or null parent gives null instead of a crash, so look-ups can be nested without a
    // check between them.
    ZizavEngine::Transform* child = IsAlive(parent) ? FindDeep(parent->get_transform(), name) : nullptr;
    return child != nullptr ? child->get_gameObject() : nullptr;
}

inline std::string TextOf(ZizavEngine::TextMesh* mesh)
{
    return IsAlive(mesh) && mesh->get_text() != nullptr ? mesh->get_text()->ToUtf8() : std::string();
}

inline MessageDialog* OpenDialogNamed(const char* name)
{
    // rfind with position 0 is a prefix test: "Intro" also finds an open dialog named
    // "Intro(Clone)". Closed dialogs are passed over.
    for (MessageDialog* dialog : AllOf<MessageDialog>())
        if (dialog != nullptr && dialog->get_IsOpen() && dialog->get_gameObject()->get_name()->ToUtf8().rfind(name, 0) == 0)
            return dialog;
    return nullptr;
}

// The backend's season on its clock: whole weeks since Sunday, 1970-01-04.
inline long long ClockSeason()
{
    // Taking off three days moves the origin from Thursday to Sunday. For 1798329600 that leaves
    // 1798070400, and divided by 604800 it is season 2973.
    return (static_cast<long long>(std::time(nullptr)) - 3 * 86400) / (7 * 86400);
}
}
