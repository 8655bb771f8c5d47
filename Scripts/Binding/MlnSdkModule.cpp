#include "Scripts/Binding/MlnSdkModule.h"

#include "Scripts/Binding/Application.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"

namespace MlnBinding
{
namespace
{
// Made in this order: the two callback instances register the binding's callbacks before the
// values are read.
struct SignetSdk
{
    MlnSdkExceptionCallbacks exceptionCallbacks;
    MlnSdkStringCallbacks stringCallbacks;
    std::int32_t major;
    std::int32_t minor;
    std::int32_t revision;
    std::int32_t hotfix;
    std::int32_t version;
};

// Made on the first use of any member.
const SignetSdk& signetSdk()
{
    static const SignetSdk values = [] {
        SignetSdk read {};
        read.major = MlnSdkPInvoke::Mln_SignetSdkMajor_get();
        read.minor = MlnSdkPInvoke::Mln_SignetSdkMinor_get();
        read.revision = MlnSdkPInvoke::Mln_SignetSdkRevision_get();
        read.hotfix = MlnSdkPInvoke::Mln_SignetSdkHotfix_get();
        read.version = MlnSdkPInvoke::Mln_SignetSdkVersion_get();
        return read;
    }();
    return values;
}

bool compare(bool (*compareNative)(void*, void*), const Leaderboard::Score* first, const Leaderboard::Score* second)
{
    signetSdk();
    const bool holds = compareNative(Leaderboard::Score::GetNativePtr(first), Leaderboard::Score::GetNativePtr(second));
    MlnSdkPendingException::ThrowIfPending();
    return holds;
}
}

std::int32_t MlnSdkModule::SignetSdkMajor()
{
    return signetSdk().major;
}

std::int32_t MlnSdkModule::SignetSdkMinor()
{
    return signetSdk().minor;
}

std::int32_t MlnSdkModule::SignetSdkRevision()
{
    return signetSdk().revision;
}

std::int32_t MlnSdkModule::SignetSdkHotfix()
{
    return signetSdk().hotfix;
}

std::int32_t MlnSdkModule::SignetSdkVersion()
{
    return signetSdk().version;
}

std::optional<Version> MlnSdkModule::SdkVersion()
{
    signetSdk();
    void* record = MlnSdkPInvoke::Mln_SdkVersion_get();
    return record != nullptr ? std::optional<Version>(std::in_place, record, false) : std::nullopt;
}

std::optional<Version> MlnSdkModule::EngineVersion()
{
    signetSdk();
    void* record = MlnSdkPInvoke::Mln_EngineVersion_get();
    return record != nullptr ? std::optional<Version>(std::in_place, record, false) : std::nullopt;
}

void MlnSdkModule::Initialize(const std::string& first, const std::string& second)
{
    signetSdk();
    Application::Initialize(first, second);
}

void MlnSdkModule::InitializeWithPath(const std::string& path)
{
    signetSdk();
    Application::InitializeWithPath(path);
}

void MlnSdkModule::RemoveSessionRefreshToken()
{
    signetSdk();
    MlnSdkPInvoke::Mln_RemoveSessionRefreshToken();
}

bool MlnSdkModule::LeaderboardScores_EQU(const Leaderboard::Score* first, const Leaderboard::Score* second)
{
    return compare(MlnSdkPInvoke::Mln_LeaderboardScores_EQU, first, second);
}

bool MlnSdkModule::LeaderboardScores_NEQ(const Leaderboard::Score* first, const Leaderboard::Score* second)
{
    return compare(MlnSdkPInvoke::Mln_LeaderboardScores_NEQ, first, second);
}

bool MlnSdkModule::LeaderboardScores_LT(const Leaderboard::Score* first, const Leaderboard::Score* second)
{
    return compare(MlnSdkPInvoke::Mln_LeaderboardScores_LT, first, second);
}

bool MlnSdkModule::LeaderboardScores_LTE(const Leaderboard::Score* first, const Leaderboard::Score* second)
{
    return compare(MlnSdkPInvoke::Mln_LeaderboardScores_LTE, first, second);
}

bool MlnSdkModule::LeaderboardScores_GT(const Leaderboard::Score* first, const Leaderboard::Score* second)
{
    return compare(MlnSdkPInvoke::Mln_LeaderboardScores_GT, first, second);
}

bool MlnSdkModule::LeaderboardScores_GTE(const Leaderboard::Score* first, const Leaderboard::Score* second)
{
    return compare(MlnSdkPInvoke::Mln_LeaderboardScores_GTE, first, second);
}
}
