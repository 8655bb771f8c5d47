#include "Scripts/Binding/MlnSdkModule.h"

#include "Scripts/Binding/Application.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "mln/binding/LeaderboardWrappers.h"
#include "mln/binding/CoreWrappers.h"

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
        read.major = _Mln_SignetSdkMajor_get();
        read.minor = _Mln_SignetSdkMinor_get();
        read.revision = _Mln_SignetSdkRevision_get();
        read.hotfix = _Mln_SignetSdkHotfix_get();
        read.version = _Mln_SignetSdkVersion_get();
        return read;
    }();
    return values;
}

bool compare(unsigned int (*compareNative)(void*, void*), const Leaderboard::Score* first, const Leaderboard::Score* second)
{
    signetSdk();
    const bool holds = compareNative(Leaderboard::Score::GetNativePtr(first), Leaderboard::Score::GetNativePtr(second)) != 0;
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
    void* record = _Mln_SdkVersion_get();
    return record != nullptr ? std::optional<Version>(std::in_place, record, false) : std::nullopt;
}

std::optional<Version> MlnSdkModule::EngineVersion()
{
    signetSdk();
    void* record = _Mln_EngineVersion_get();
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
    _Mln_RemoveSessionRefreshToken();
}

bool MlnSdkModule::LeaderboardScores_EQU(const Leaderboard::Score* first, const Leaderboard::Score* second)
{
    return compare(_Mln_LeaderboardScores_EQU, first, second);
}

bool MlnSdkModule::LeaderboardScores_NEQ(const Leaderboard::Score* first, const Leaderboard::Score* second)
{
    return compare(_Mln_LeaderboardScores_NEQ, first, second);
}

bool MlnSdkModule::LeaderboardScores_LT(const Leaderboard::Score* first, const Leaderboard::Score* second)
{
    return compare(_Mln_LeaderboardScores_LT, first, second);
}

bool MlnSdkModule::LeaderboardScores_LTE(const Leaderboard::Score* first, const Leaderboard::Score* second)
{
    return compare(_Mln_LeaderboardScores_LTE, first, second);
}

bool MlnSdkModule::LeaderboardScores_GT(const Leaderboard::Score* first, const Leaderboard::Score* second)
{
    return compare(_Mln_LeaderboardScores_GT, first, second);
}

bool MlnSdkModule::LeaderboardScores_GTE(const Leaderboard::Score* first, const Leaderboard::Score* second)
{
    return compare(_Mln_LeaderboardScores_GTE, first, second);
}
}
