/*
 * Sends achievement progress to the platform's game services and registers the backend interface
 * with its two implementations in the script runtime. A report is sent and forgotten: the
 * completion handler drops the error, so nothing here retries a failed report or tells the caller
 * about it.
 */
#include "Scripts/Game/leagues/SocialBackend.h"

#include "Platform/GameKit/Achievement.h"
#include "Platform/GameKit/LocalPlayer.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"

namespace Cobblecart
{
void NullSocialBackend::DestroySelf()
{
    // Destroys the whole game object, so any other components on it go too.
    ZizavEngine::Object::Destroy(get_gameObject());
}

bool GameServicesBackend::Operation0()
{
    return plat::gamekit::LocalPlayer::Local().IsAuthenticated();
}

void GameServicesBackend::ReportProgress(System::String* id, double progress)
{
    if (id == nullptr)
        return;
    plat::gamekit::Achievement achievement(id->ToUtf8());
    achievement.percentComplete = progress;
    plat::gamekit::Achievement::ReportAchievements({achievement}, [](const plat::ui::Error*) {});
}

void RegisterSocialBackendClasses(plat::do2rur::AssemblyBuilder& a)
{
    a.Reg<ISocialBackend>().Reg<NullSocialBackend>().Reg<GameServicesBackend>();
}
}

DO2RUR_DEFINE(Cobblecart::ISocialBackend, "Cobblecart.dll", "Cobblecart", "ISocialBackend")
DO2RUR_DEFINE(Cobblecart::NullSocialBackend, "Cobblecart.dll", "Cobblecart", "NullSocialBackend", .implements<Cobblecart::ISocialBackend>())
DO2RUR_DEFINE(Cobblecart::GameServicesBackend, "Cobblecart.dll", "Cobblecart", "GameServicesBackend", .implements<Cobblecart::ISocialBackend>())
