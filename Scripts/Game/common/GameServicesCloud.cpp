#include "Scripts/Game/common/SectionLoader.h"

#include "Scripts/Binding/CloudApplication.h"
#include "Scripts/Binding/CloudSession.h"
#include "Scripts/Binding/CloudStorageProxy.h"
#include "Scripts/Game/common/CloudStorage.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "mln/session/IdentitySessionParameters.h"

#include <memory>

namespace Cobblecart
{
namespace
{
// The SDK's two application identifiers.
constexpr const char* kApplicationName = "cobblecart";
constexpr const char* kApplicationVariant = "cobblecart-linux";
constexpr int kRequestTimeoutMilliseconds = 20000;
constexpr std::int32_t kModeSessionLogin = 1;

// Native: the parameters are no script object.
std::unique_ptr<mln::IdentitySessionParameters>& ConfiguredParameters()
{
    static std::unique_ptr<mln::IdentitySessionParameters> parameters;
    return parameters;
}
}

void GameServices::Initialize(const mln::IdentitySessionParameters& parameters)
{
    if (s_Initialized)
        return;
    MlnBinding::CloudApplication::Initialize(kApplicationName, kApplicationVariant);
    MlnBinding::CloudApplication::DisableInternalLogger();
    MlnBinding::CloudApplication::SetRequestTimeout(kRequestTimeoutMilliseconds);
    s_Session = new MlnBinding::CloudSession(parameters);
    s_Initialized = true;
}

void GameServices::SetSessionParameters(const mln::IdentitySessionParameters* parameters)
{
    if (parameters == nullptr)
        ConfiguredParameters().reset();
    else
        ConfiguredParameters() = std::make_unique<mln::IdentitySessionParameters>(*parameters);
}

void GameServices::Awake()
{
    if (GameServices* kept = GenericSingleton<GameServices>::GetStoredInstance(); kept != nullptr && kept != this)
    {
        ZizavEngine::Object::Destroy(get_gameObject());
        return;
    }
    if (s_Initialized)
        return;
    GenericSingleton<GameServices>::SetPersistentInstance(this);
    ZizavEngine::Object::DontDestroyOnLoad(get_gameObject());
    if (ConfiguredParameters() == nullptr)
        return;
    // The boot waits for the sign-in's end.
    set_HolderPresent(true);
    Initialize(*ConfiguredParameters());
    StartSession(std::string());
}

void GameServices::Update()
{
    Pump();
}

void GameServices::OnApplicationPause(bool paused)
{
    Pause(paused);
}

void GameServices::OnApplicationQuit()
{
    Shutdown();
}

void GameServices::Pump()
{
    if (s_Initialized)
        MlnBinding::CloudApplication::Update();
}

void GameServices::Pause(bool paused)
{
    if (!s_Initialized)
        return;
    if (paused)
        MlnBinding::CloudApplication::Suspend();
    else
        MlnBinding::CloudApplication::Activate();
}

void GameServices::Shutdown()
{
    if (!s_Initialized)
        return;
    DisposeServices();
    delete s_Session;
    s_Session = nullptr;
    MlnBinding::CloudApplication::Destroy();
    s_Initialized = false;
    s_SignInDone = false;
    s_SignInMode = 0;
    s_SignInResult = 0;
}

void GameServices::StartSession(const std::string& refreshToken)
{
    s_Ready = false;
    s_SignInDone = false;
    s_SignInResult = 0;
    if (s_Session == nullptr)
    {
        EndSignIn(kNoSession);
        return;
    }
    if (!refreshToken.empty())
    {
        s_SignInMode = kModeSessionLogin;
        // A token the backend no longer knows gives a new player; other failures end the attempt.
        s_Session->Restore(refreshToken, OnSessionReady, [](std::int32_t code) {
            if (code == 1 || code == 2 || code == 4)
                RegisterPlayer();
            else
                EndSignIn(kTokenRestoreFailed);
        });
        return;
    }
    if (MlnBinding::CloudSession::HasRestorableSession())
    {
        s_Session->Restore(std::string(), OnSessionReady, [](std::int32_t code) {
            if (code == 0)
                RegisterPlayer();
            else
                EndSignIn(kRestoreFailed);
        });
        return;
    }
    s_SignInMode = kModeSessionLogin;
    RegisterPlayer();
}

void GameServices::RegisterPlayer()
{
    if (s_Session == nullptr)
    {
        EndSignIn(kNoSession);
        return;
    }
    s_Session->RegisterPlayer(OnSessionReady, [](std::int32_t) { EndSignIn(kRegisterFailed); });
}

void GameServices::OnSessionReady()
{
    SignIn();
}

void GameServices::SignIn()
{
    CreateServices();
    // The player's storage needs a signed-in session.
    if (s_Storage == nullptr && s_Session != nullptr)
        s_Storage = new MlnBinding::CloudStorageProxy(*s_Session);
    s_SignInDone = true;
    set_IsReady(true);
}

void GameServices::EndSignIn(std::int32_t code)
{
    CreateServices();
    s_SignInResult = code;
    s_SignInDone = true;
    ReportLoginFailure();
    MarkUnavailable();
}

void GameServices::CreateServices()
{
    if (s_ServicesCreated)
        return;
    DisposeServices();
    s_ServicesCreated = true;
}

void GameServices::DisposeServices()
{
    CloudStorage::Forget();
    delete s_Storage;
    s_Storage = nullptr;
    s_ServicesCreated = false;
}
}
