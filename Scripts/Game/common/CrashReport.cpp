/*
 * Sets up crash reporting in two steps that both do nothing while the app id for the current
 * platform and config flags is empty. The bootstrap instantiates a prefab's object and keeps it
 * across scene loads; the setup renames its own object and hands two ids to the reporter found on
 * it.
 */
#include "Scripts/Game/services/CrashReport.h"

#include "Content/Manifest/services/CrashReport.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/progress/GameProgress.h"

DO2RUR_DEFINE(Cobblecart::CrashReporter, "Cobblecart.dll", "Cobblecart", "CrashReporter")
DO2RUR_DEFINE(Cobblecart::CrashReportSetup, "Cobblecart.dll", "Cobblecart", "CrashReportSetup")
DO2RUR_DEFINE(Cobblecart::CrashReporterBootstrap, "Cobblecart.dll", "Cobblecart", "CrashReporterBootstrap")

namespace Cobblecart
{
namespace Crash = Manifest::CrashReport;

// The four texts are two pairs, platform 0 first and platform 1 second, and flag10 picks the
// latter of a pair. Platform 1 with both flags set takes texts[3]; without flag2 it gets an empty
// id, as does any other platform.
std::string CrashReportSetup::IdFor(const char* const (&texts)[4], std::int32_t platform, bool flag2, bool flag10)
{
    if (platform == 0)
        return texts[flag10 ? 1 : 0];
    if (platform == 1 && flag2)
        return texts[flag10 ? 3 : 2];
    return std::string();
}

System::String* CrashReportSetup::GetAppId()
{
    return System::String::New(IdFor(Crash::kAppIds, GamePlatform::get_Current(), GameConfig::get_Flag2(), GameConfig::get_Flag10()).c_str());
}

System::String* CrashReportSetup::GetSecondId()
{
    return System::String::New(IdFor(Crash::kSecondIds, GamePlatform::get_Current(), GameConfig::get_Flag2(), GameConfig::get_Flag10()).c_str());
}

// The ids are set only if a live reporter sits on the same object; otherwise the name stays
// unchanged too.
void CrashReportSetup::Start()
{
    System::String* appId = GetAppId();
    if (appId->ToUtf8().empty())
        return;
    auto* reporter = GetComponentOf<CrashReporter>(get_gameObject());
    if (!IsAlive(reporter))
        return;
    get_gameObject()->set_name(System::String::New(Crash::kObjectName));
    reporter->appId = appId;
    reporter->secondId = GetSecondId();
}

void CrashReporterBootstrap::Start()
{
    if (CrashReportSetup::GetAppId()->ToUtf8().empty() || !IsAlive(prefab))
        return;
    ZizavEngine::Object* made = ZizavEngine::Object::Instantiate(prefab->get_gameObject());
    ZizavEngine::Object::DontDestroyOnLoad(made);
}
}

void RegisterCrashReportClasses(plat::do2rur::AssemblyBuilder& a)
{
    using namespace Cobblecart;
    a.Reg<CrashReporter>().Reg<CrashReportSetup>().Reg<CrashReporterBootstrap>();
}
