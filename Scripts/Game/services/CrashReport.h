#pragma once

#include <cstdint>
#include <string>

#include "Scripts/Engine/NuboBehaviour.h"

namespace plat::do2rur
{
class AssemblyBuilder;
}

// The crash-report service in the running game: a bootstrap makes the reporter object from its
// prefab once, and the set-up on that object hands the reporter the identifiers of the build.
// Builds without identifiers get no reporter.
namespace Cobblecart
{
// The game's crash reporter: what the crash-report service is told about the build.
class CrashReporter : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(CrashReporter, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, System::String*, appId)
    DO2RUR_FIELD(Public, System::String*, secondId)
    DO2RUR_END
};

class CrashReportSetup : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(CrashReportSetup, ZizavEngine::NuboBehaviour)
public:
    void Start();
    DO2RUR_METHOD(Start)
    static System::String* GetAppId();
    static System::String* GetSecondId();
    // One of the four texts by the platform code and the configuration's two switches; empty
    // for a build that has none.
    static std::string IdFor(const char* const (&texts)[4], std::int32_t platform, bool flag2, bool flag10);
    DO2RUR_END
};

class CrashReporterBootstrap : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(CrashReporterBootstrap, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, CrashReporter*, prefab)

    void Start();
    DO2RUR_METHOD(Start)
    DO2RUR_END
};
}

void RegisterCrashReportClasses(plat::do2rur::AssemblyBuilder& a);
