#include "Classes/Player.h"

#include "Classes/PlayerEvents.h"
#include "Classes/ShellMain.h"
#include "Content/Manifest.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/Core/queues/Clock.h"
#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/OpenURL.h"
#include "Platform/Core/values/PlatformString.h"
#include "Platform/Core/Process.h"
#include "Platform/Core/ScreenLayers.h"
#include "Platform/Core/storage/UserFolders.h"
#include "Platform/GLES/FrameCapture.h"
#include "Platform/Social/SocialNetwork.h"
#include "Platform/StoreKit/LocalStore.h"
#include "Platform/StoreKit/StoreKit.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/ApplicationMain.h"
#include "Platform/UI/DesktopWindow.h"
#include "Platform/UI/TextInput.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TouchMouse.h"
#include "Runtime/Math/RandomState.h"
#include "Runtime/Modules/InputEventRecord.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/PreloadManager.h"
#include "Runtime/SceneManager/RuntimeScene.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Utilities/EngineString.h"
#include "Scripts/Binding/session/IdentitySessionParameters.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/leagues/InternetCheck.h"
#include "Scripts/Game/links/ExternalLinks.h"
#include "Scripts/Game/shop/StoreProducts.h"
#include "mln/ads/PageBrowser.h"
#include "mln/core/Application.h"
#include "mln/session/IdentitySessionParameters.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Who the app is to the backend; the secret is the backend's default unless a file gives one.
constexpr const char* kClientId = "cobble-cart";
constexpr const char* kDefaultClientSecret = "fake-client-secret";

// Any fixed seed: a deterministic run draws the same random numbers every time.
constexpr uint32_t kDeterministicSeed = 1;
const char kUsage[] = "usage: cobblecart [--help] [--frames N] [--fast] [--deterministic] [--metal] [--home DIR] [--size WxH] [--screenshot PATH] [--window] [--events FILE] [--audio-wav PATH] [--scene NAME] [--backend URL [--backend-secret-file FILE]] [-engine-switch ...]\n"
                      "  --fast runs the frames back to back instead of at the display link's rate\n"
                      "  --window shows the frames in a desktop window (headless without it) until it is closed, or --frames N\n"
                      "  --events replays the file's mouse events at the window, by frame\n"
                      "  --scene opens the named scene of the data after the first one\n"
                      "  --backend signs the game in to the cloud services at URL (./cobble backend prints it)";

std::chrono::steady_clock::time_point s_Start;
std::string s_Screenshot;
bool s_SceneMissing = false;
// A scene whose file could not be read: the loop ends after the refresh that integrated it.
bool s_SceneUnreadable = false;
// A shot of the events file could not be written: the run ends with 2.
bool s_ShotFailed = false;

// The engine logs the reason among its own lines; the player says it on standard error.
void NoteUnreadableScene(const char* scenePath, const char* reason)
{
    fflush(stdout);
    fprintf(stderr, "cobblecart: the scene '%s' could not be loaded: %s\n", scenePath, reason);
    s_SceneUnreadable = true;
}

// Writes the last presented frame when one was asked for; false (with a line on standard
// error) when it cannot be written.
bool WriteScreenshot()
{
    if (s_Screenshot.empty())
        return true;
    std::string path;
    path.swap(s_Screenshot);
    std::string error;
    if (plat::WritePNG(path, plat::LastPresentedFrame(), &error))
        return true;
    fflush(stdout);
    fprintf(stderr, "cobblecart: screenshot %s\n", error.c_str());
    return false;
}

double Elapsed()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - s_Start).count();
}

void PrintSummary(const char* ending)
{
    const plat::ui::MainLoopStats& stats = plat::ui::GetMainLoopStats();
    fflush(stdout);
    fprintf(stderr, "cobblecart: %s after %lld screen refreshes (%lld frames of the display link) in %.2f s\n", ending,
        static_cast<long long>(stats.refreshes), static_cast<long long>(stats.displayLinkFires), Elapsed());
}

void SummaryOnExit(int code)
{
    const int asked = code;
    if (s_SceneUnreadable && code == 0)
        code = 1;
    if (!WriteScreenshot() && code == 0)
        code = 2;
    if (s_ShotFailed && code == 0)
        code = 2;
    if (s_SceneMissing && code == 0)
        code = 2;
    if (code == 1 && !s_SceneUnreadable)
    {
        fflush(stdout);
        fprintf(stderr, "cobblecart: the engine could not start on its data (its reason is on standard output)\n");
    }
    char ending[32];
    snprintf(ending, sizeof(ending), "exit %d", code);
    PrintSummary(ending);
    if (code != asked)
        std::exit(code);
}

void SummaryOnAbort(const char* reason)
{
    std::string ending = std::string("aborted (") + (reason != nullptr ? reason : "") + ")";
    PrintSummary(ending.c_str());
}

// One refresh of the desktop window: its events become the mouse (its position in pixels of the
// engine's screen from the bottom left, and its left button, also as the GUI's mouse events) and
// key states, and the frame presented last is shown. The mouse stays a mouse, not a finger: what
// is made for fingers (a dragged part held above the finger) does not apply to it. False once the
// window was closed.
bool ShowInWindow(plat::ui::DesktopWindow& window)
{
    plat::ui::DesktopWindow::Callbacks callbacks;
    callbacks.touch = [](int phase, double x, double y) {
        // A native view over the game (an ad's page or video) hears the mouse first.
        if (plat::ScreenLayers::Pointer(phase, x, y))
            return;
        InputManager* input = GetInputManagerPtr();
        if (input == nullptr)
            return;
        // The window gives the point in the shown frame's pixels, from its top left; the frame
        // is the engine's screen.
        const plat::CapturedFrame shown = plat::LastPresentedFrame();
        const double height = shown.Empty() ? 0.0 : static_cast<double>(shown.height);
        const Vector2f position(static_cast<float>(x), static_cast<float>(height - y));
        const Vector2f before = input->GetMousePosition();
        input->SetMouseDelta(Vector2f(position.x - before.x, position.y - before.y));
        input->SetMousePosition(position);
        // The immediate-mode GUI hears the mouse as a desktop player's does.
        if (phase == plat::ui::kTouchPhaseBegan)
        {
            input->SetKeyState(kKeyMouse0, true);
            QueueDesktopMouseEvent(0, InputEventRecord::kMouseDown);
        }
        else if (phase == plat::ui::kTouchPhaseEnded)
        {
            input->SetKeyState(kKeyMouse0, false);
            QueueDesktopMouseEvent(0, InputEventRecord::kMouseUp);
        }
        else if (phase == plat::ui::kTouchPhaseMoved)
            QueueDesktopMouseEvent(0, InputEventRecord::kMouseDrag);
    };
    callbacks.key = [](int key, bool down) {
        if (plat::ScreenLayers::Key(key, down))
            return;
        if (InputManager* input = GetInputManagerPtr())
            input->SetKeyState(key, down);
        if (!down)
            return;
        QueueDesktopKeyEvent(0, key, 0);
        // The on-screen keyboard's own keys: its return, its cancel and its backspace.
        if (!plat::ui::SystemKeyboard::IsVisible())
            return;
        if (key == 13 || key == 271)
            plat::ui::SystemKeyboard::PressReturn();
        else if (key == 27)
            plat::ui::SystemKeyboard::PressBarButton(1);
        else if (key == 8)
            plat::ui::SystemKeyboard::PressBackspace();
    };
    // Typed text goes to the on-screen keyboard that is shown, and to the GUI as characters.
    callbacks.text = [](const std::string& utf8) {
        const std::optional<plat::String> text = plat::StringFromUTF8(utf8.c_str(), utf8.size());
        if (!text)
            return;
        for (char16_t c : *text)
            QueueDesktopKeyEvent(0, 0, c);
        if (plat::ui::SystemKeyboard::IsVisible())
            plat::ui::SystemKeyboard::Type(*text);
    };
    window.SetTextInput(plat::ui::SystemKeyboard::IsVisible());
    callbacks.wheel = [](double amount) {
        if (InputManager* input = GetInputManagerPtr())
        {
            const Vector2f before = input->GetMouseScrollDelta();
            input->SetMouseScrollDelta(Vector2f(before.x, before.y + static_cast<float>(amount)));
        }
    };
    if (!window.PumpEvents(callbacks))
        return false;
    const plat::CapturedFrame frame = plat::LastPresentedFrame();
    if (!frame.Empty())
        window.Show(frame.width, frame.height, frame.rgba.data());
    return true;
}

// True when the scene of the name has loaded and is the active one.
bool IsActiveScene(const std::string& name)
{
    const RuntimeScene* active = GetSceneManager().GetActiveScene();
    return active != nullptr && active->IsLoaded() && active->GetName() == EngineString(name.c_str());
}

// The events file's events due at this refresh (counted from the start point) go to the window:
// pointer events into its queue before it handles them, shots of what it shows after.
struct EventReplay
{
    std::vector<PlayerEvent> events;
    size_t next = 0;
    int64_t frame = -1;

    void Before(plat::ui::DesktopWindow& window)
    {
        // A due scene line: once its scene is the active one, the next stretch counts from here.
        while (next < events.size() && events[next].kind == PlayerEvent::kScene && frame >= events[next].frame && IsActiveScene(events[next].path))
        {
            ++next;
            frame = 0;
        }
        for (size_t i = next; i < events.size() && events[i].frame == frame && events[i].kind != PlayerEvent::kScene; ++i)
        {
            const PlayerEvent& event = events[i];
            switch (event.kind)
            {
            case PlayerEvent::kDown: window.PushPointer(plat::ui::kTouchPhaseBegan, event.x, event.y); break;
            case PlayerEvent::kMove: window.PushPointer(plat::ui::kTouchPhaseMoved, event.x, event.y); break;
            case PlayerEvent::kUp: window.PushPointer(plat::ui::kTouchPhaseEnded, event.x, event.y); break;
            case PlayerEvent::kWheel: window.PushWheel(event.x); break;
            case PlayerEvent::kKey:
                if (!window.PushKey(event.path))
                {
                    fflush(stdout);
                    fprintf(stderr, "cobblecart: frame %lld: no key is named %s\n", static_cast<long long>(frame), event.path.c_str());
                }
                break;
            case PlayerEvent::kText: window.PushText(event.path); break;
            case PlayerEvent::kResize: window.Resize(event.x, event.y); break;
            case PlayerEvent::kShot:
            case PlayerEvent::kScene: break;
            }
        }
    }

    // False when a shot cannot be written (said on standard error).
    bool After(plat::ui::DesktopWindow& window)
    {
        for (; next < events.size() && events[next].frame == frame && events[next].kind != PlayerEvent::kScene; ++next)
        {
            const PlayerEvent& event = events[next];
            if (event.kind != PlayerEvent::kShot)
                continue;
            plat::CapturedFrame shot;
            std::string error = "the window's pixels cannot be read";
            if (!window.ReadPixels(&shot.width, &shot.height, &shot.rgba) || !plat::WritePNG(event.path, shot, &error))
            {
                fflush(stdout);
                fprintf(stderr, "cobblecart: shot of frame %lld: %s\n", static_cast<long long>(frame), error.c_str());
                return false;
            }
        }
        return true;
    }
};
EventReplay s_Replay;
// Set once the frames of the events file count.
bool s_ReplayStarted = false;

bool ParseCount(const char* text, int64_t& value)
{
    char* end = nullptr;
    errno = 0;
    long long n = strtoll(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || n < 1)
        return false;
    value = n;
    return true;
}

// A scheme the session's requests speak, then a host before any path.
bool IsBackendUrl(const std::string& text)
{
    for (const char* scheme : {"http://", "https://"})
        if (text.rfind(scheme, 0) == 0)
        {
            const std::string rest = text.substr(strlen(scheme));
            const size_t end = rest.find_first_of("/?#");
            const std::string host = rest.substr(0, end);
            return !host.empty() && host[0] != ':' && host.find_first_of(" @\t\r\n") == std::string::npos;
        }
    return false;
}

// The host of a checked backend address, without brackets or port.
std::string BackendHost(const std::string& url)
{
    std::string rest = url.substr(url.find("://") + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (!rest.empty() && rest[0] == '[')
        return rest.substr(1, rest.find(']') - 1);
    return rest.substr(0, rest.find(':'));
}

bool ParseSize(const char* text, int& width, int& height)
{
    char* end = nullptr;
    long w = strtol(text, &end, 10);
    if (end == text || *end != 'x')
        return false;
    const char* rest = end + 1;
    long h = strtol(rest, &end, 10);
    if (end == rest || *end != '\0' || w < 1 || h < 1 || w > kPlayerWindowSideMax || h > kPlayerWindowSideMax)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}
}

std::optional<PlayerOptions> ParsePlayerOptions(int argc, const char* const* argv, std::string* error)
{
    PlayerOptions options;
    bool framesGiven = false;
    options.engineArguments.push_back(argc > 0 && argv[0] != nullptr ? argv[0] : "cobblecart");
    auto fail = [error](const std::string& message) {
        if (error != nullptr)
            *error = message;
        return std::optional<PlayerOptions>();
    };
    for (int i = 1; i < argc; ++i)
    {
        std::string argument = argv[i];
        if (argument.compare(0, 2, "--") != 0)
        {
            options.engineArguments.push_back(argument);
            continue;
        }
        bool takesValue = argument == "--frames" || argument == "--home" || argument == "--size" || argument == "--screenshot" || argument == "--audio-wav" ||
                          argument == "--scene" || argument == "--events" || argument == "--backend" ||
                          argument == "--backend-secret-file";
        if (takesValue && i + 1 >= argc)
            return fail(argument + " needs a value");
        const char* value = takesValue ? argv[++i] : nullptr;
        if (argument == "--frames")
        {
            if (!ParseCount(value, options.frames))
                return fail(std::string("--frames wants a whole number of 1 or more, not '") + value + "'");
            framesGiven = true;
        }
        else if (argument == "--size")
        {
            if (!ParseSize(value, options.width, options.height))
                return fail(std::string("--size wants WIDTHxHEIGHT in pixels (1 to 16384 each), not '") + value + "'");
        }
        else if (argument == "--home")
        {
            if (value[0] == '\0')
                return fail("--home needs a folder");
            options.home = value;
        }
        else if (argument == "--screenshot")
        {
            if (value[0] == '\0')
                return fail("--screenshot needs a file path");
            options.screenshot = value;
        }
        else if (argument == "--audio-wav")
        {
            if (value[0] == '\0')
                return fail("--audio-wav needs a file path");
            options.audioWav = value;
        }
        else if (argument == "--scene")
        {
            if (value[0] == '\0')
                return fail("--scene needs a scene name");
            options.scene = value;
        }
        else if (argument == "--events")
        {
            if (value[0] == '\0')
                return fail("--events needs a file path");
            options.events = value;
        }
        else if (argument == "--backend")
        {
            if (!IsBackendUrl(value))
                return fail(std::string("--backend wants an http:// or https:// address with a host, not '") + value + "'");
            options.backend = value;
        }
        else if (argument == "--backend-secret-file")
        {
            if (value[0] == '\0')
                return fail("--backend-secret-file needs a file path");
            options.backendSecretFile = value;
        }
        else if (argument == "--fast")
            options.fast = true;
        else if (argument == "--window")
            options.window = true;
        else if (argument == "--deterministic")
            options.deterministic = true;
        else if (argument == "--metal")
            options.metal = true;
        else if (argument == "--help")
            options.help = true;
        else
            return fail("unknown option " + argument);
    }
    // A person at the window ends the run by closing it.
    if (options.window && !framesGiven)
        options.frames = -1;
    if (!options.events.empty() && !options.window)
        return fail("--events replays mouse events at the window: it needs --window");
    if (!options.backendSecretFile.empty() && options.backend.empty())
        return fail("--backend-secret-file goes with --backend");
    // The Metal stand-in records draws without drawing them: there is no picture to show or write.
    if (options.metal && (options.window || !options.screenshot.empty()))
        return fail("--metal records the frames without drawing them: it takes neither --window nor --screenshot");
    return options;
}

plat::ui::MainLoopOptions MainLoopOptionsFor(const PlayerOptions& options, plat::ManualClock* steppedClock)
{
    plat::ui::MainLoopOptions loop;
    loop.maxRefreshes = options.frames;
    loop.paced = !options.fast;
    if (options.deterministic)
        loop.steppedClock = steppedClock;
    return loop;
}

namespace
{
// Checked before the first frame: a run whose picture or sound cannot be kept is not started.
bool OutputFolderWritable(const char* what, const std::string& file)
{
    const size_t slash = file.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/")
                                                                                          : file.substr(0, slash);
    struct stat info;
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || access(folder.c_str(), W_OK) != 0)
    {
        fprintf(stderr, "cobblecart: %s cannot open %s: the folder %s %s\n", what, file.c_str(), folder.c_str(),
            stat(folder.c_str(), &info) != 0 ? "does not exist" : !S_ISDIR(info.st_mode) ? "is not a folder"
                                                                                         : "cannot be written");
        return false;
    }
    return true;
}

// The home folder and the user folders under it, made where missing.
bool SetUpHome(const std::string& homeOption)
{
    if (!homeOption.empty())
        plat::SetHomeFolder(homeOption);
    const std::string home = plat::GetHomeFolder();
    for (plat::UserFolder folder : {plat::UserFolder::kDocuments, plat::UserFolder::kCaches, plat::UserFolder::kPreferences})
    {
        std::string path = plat::GetUserFolder(folder);
        if (home.empty() || !plat::CreateFolder(path))
        {
            fprintf(stderr, "cobblecart: cannot set up the home folder '%s' (use --home DIR)\n", home.c_str());
            return false;
        }
    }
    return true;
}

// The game signs in to the backend at start; the local store sells the game's products, as the
// store's own side is set up for the app.
bool SetUpCloud(const PlayerOptions& options)
{
    mln::IdentitySessionParameters parameters;
    parameters.ServerUrl = options.backend;
    parameters.ClientId = kClientId;
    parameters.ClientSecret = kDefaultClientSecret;
    if (!options.backendSecretFile.empty())
    {
        std::ifstream in(options.backendSecretFile, std::ios::binary);
        std::string secret((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        while (!secret.empty() && (secret.back() == '\n' || secret.back() == '\r'))
            secret.pop_back();
        if (!in.good() && !in.eof())
            secret.clear();
        if (secret.empty())
        {
            fprintf(stderr, "cobblecart: --backend-secret-file %s cannot be read or is empty\n", options.backendSecretFile.c_str());
            return false;
        }
        parameters.ClientSecret = secret;
    }
    // The client version, build id and channel are the game configuration's.
    Cobblecart::GameServices::SetSessionParameters(parameters);
    // The local backend answers the game backend's calls too.
    Cobblecart::GameServices::SetBackendAddress(options.backend);
    // The backend answers the game's site too (its legal pages); without one the links go to
    // the game's own site.
    std::string site = options.backend;
    while (!site.empty() && site.back() == '/')
        site.pop_back();
    Cobblecart::ExternalLinks::SetSiteAddress(site + Manifest::Links::kBackendSitePath);
    // The game's reachability check looks up and pings the backend's host.
    mln::Application::SERVER_PRODUCTION = std::string(Cobblecart::InternetCheck::ServerAddressStripA) + BackendHost(options.backend) + Cobblecart::InternetCheck::ServerAddressStripB;
    if (plat::storekit::Products().empty())
        plat::storekit::SetProducts(Cobblecart::StoreProductsOfTheShop());
    // The social network's login is the backend's too; the person's account is the machine
    // user's, shared by every home.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* userHome = std::getenv("HOME");
    const std::string dataFolder = dataHome != nullptr && dataHome[0] != '\0' ? dataHome : userHome != nullptr && userHome[0] != '\0' ? std::string(userHome) + "/.local/share"
                                                                                                                                      : std::string();
    plat::social::SocialNetwork::Shared().Configure(options.backend, kClientId, dataFolder.empty() ? std::string() : dataFolder + "/cobblecart-social");
    return true;
}

// The window opens on the first refresh; the recorded events replay into it.
bool AddWindow(const PlayerOptions& options, plat::ui::MainLoopOptions& loop)
{
    std::string error;
    // The window opens once the engine's graphics run (SDL's video start-up before the
    // device's contexts exist keeps them from being made).
    const char* display = getenv("DISPLAY");
    if (display == nullptr || display[0] == '\0')
    {
        fprintf(stderr, "cobblecart: --window needs a display (DISPLAY is not set)\n");
        return false;
    }
    if (!options.events.empty())
    {
        std::optional<std::vector<PlayerEvent>> events = ReadPlayerEvents(options.events, &error);
        if (!events)
        {
            fprintf(stderr, "cobblecart: --events %s\n", error.c_str());
            return false;
        }
        s_Replay.events = std::move(*events);
    }
    // Without a scene to wait for, the events' frames count from the first refresh.
    s_ReplayStarted = options.scene.empty();
    const int width = options.width, height = options.height;
    loop.afterRefresh = [width, height] {
        static std::unique_ptr<plat::ui::DesktopWindow> s_Window;
        if (!s_Window)
        {
            std::string error;
            s_Window = plat::ui::DesktopWindow::Open(width, height, "cobblecart", &error);
            if (!s_Window)
            {
                fflush(stdout);
                fprintf(stderr, "cobblecart: %s\n", error.c_str());
                plat::Exit(2);
            }
        }
        if (s_ReplayStarted)
        {
            ++s_Replay.frame;
            s_Replay.Before(*s_Window);
        }
        if (!ShowInWindow(*s_Window))
            return false;
        if (s_ReplayStarted && !s_Replay.After(*s_Window))
        {
            s_ShotFailed = true;
            return false;
        }
        return true;
    };
    return true;
}

// After the first refresh the first scene has loaded; the named one replaces it.
void AddSceneSwitch(const std::string& scene, plat::ui::MainLoopOptions& loop)
{
    std::function<bool()> next = loop.afterRefresh;
    loop.afterRefresh = [scene, next] {
        static bool s_Opened = false;
        if (!s_Opened)
        {
            s_Opened = true;
            const BuildSettings* settings = GetBuildSettingsPtr();
            std::string names;
            bool damaged = settings == nullptr || settings->GetSceneCount() == 0 || settings->GetLevelFileNames().empty();
            for (int i = 0; settings != nullptr && i < settings->GetSceneCount(); ++i)
            {
                const EngineString& path = settings->GetScenePathAt(i);
                for (char c : path)
                    damaged = damaged || static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f;
                names += (i == 0 ? "" : ", ") + std::string(path.c_str());
            }
            if (damaged)
            {
                // Damaged data, not a wrong name: the data's own scene list cannot be trusted.
                fflush(stdout);
                fprintf(stderr, "cobblecart: the data's list of scenes is missing or damaged, so the scene '%s' cannot be found\n", scene.c_str());
                s_SceneUnreadable = true;
                return false;
            }
            if (GetSceneManager().LoadScene(EngineString(scene.c_str()), -1, RuntimeSceneManager::kLoadSingle, false) == nullptr)
            {
                // The loop ends as after its last refresh; the exit status says why.
                fflush(stdout);
                fprintf(stderr, "cobblecart: the data has no scene named '%s' (its scenes: %s)\n", scene.c_str(), names.c_str());
                s_SceneMissing = true;
                return false;
            }
        }
        // The events' frames count from the refresh where the scene became the active one.
        if (!s_ReplayStarted)
            s_ReplayStarted = IsActiveScene(scene);
        return next ? next() : true;
    };
}
}

int CobblecartMain(int argc, char** argv)
{
    s_Start = std::chrono::steady_clock::now();
    std::string error;
    std::optional<PlayerOptions> options = ParsePlayerOptions(argc, argv, &error);
    if (!options)
    {
        fprintf(stderr, "cobblecart: %s\n%s\n", error.c_str(), kUsage);
        return 2;
    }
    if (options->help)
    {
        fprintf(stderr, "%s\n", kUsage);
        return 0;
    }
    if (!options->screenshot.empty() && !OutputFolderWritable("screenshot", options->screenshot))
        return 2;
    if (!options->audioWav.empty() && !OutputFolderWritable("--audio-wav", options->audioWav))
        return 2;
    if (!SetUpHome(options->home))
        return 2;
    const std::string home = plat::GetHomeFolder();
    if (!options->backend.empty() && !SetUpCloud(*options))
        return 2;

    plat::DeviceProfile profile = options->deterministic ? plat::FixedProfile() : plat::DetectHostProfile();
    double scale = profile.mainScreen ? profile.mainScreen->scale : 1.0;
    if (profile.mainScreen)
    {
        profile.mainScreen->width = options->width / scale;
        profile.mainScreen->height = options->height / scale;
    }
    if (options->metal)
        profile.frameworks.insert(plat::kMetalFramework);
    plat::SetDeviceProfile(profile);

    static plat::ManualClock steppedClock(0.0);
    plat::ui::MainLoopOptions loop = MainLoopOptionsFor(*options, &steppedClock);
    if (options->deterministic)
    {
        plat::SetClock(&steppedClock);
        // The engine's random numbers are otherwise seeded from the wall clock's second.
        GetGlobalRandomState() = SeedRandomState(kDeterministicSeed);
        PreloadManager::SetWaitsForReads(true);
    }

    if (options->window && !AddWindow(*options, loop))
        return 2;
    // The window draws web pages over the game: the URLs the game opens show there, as a
    // phone's browser would show them.
    if (options->window)
        plat::SetURLOpener(&mln::ads::PageBrowser::openURL);

    if (!options->scene.empty())
        AddSceneSwitch(options->scene, loop);

    {
        std::function<bool()> next = loop.afterRefresh;
        loop.afterRefresh = [next] {
            if (s_SceneUnreadable)
                return false;
            return next ? next() : true;
        };
    }
    SetSceneLoadFailedCallback(NoteUnreadableScene);

    const std::string length = options->frames < 0 ? std::string("until the window is closed") : std::to_string(options->frames) + " frames";
    fprintf(stderr, "cobblecart: %s, %dx%d pixels at scale %g, %s, %s clock%s, home %s\n", options->window ? "window" : "headless", options->width, options->height, scale,
        length.c_str(), options->deterministic ? "stepped" : "real", options->fast ? ", fast" : "", home.c_str());
    s_Screenshot = options->screenshot;
    if (!options->audioWav.empty())
        plat::audiokit::SetAutodetectOutput(plat::audiokit::kOutputWavWriter, options->audioWav.c_str());
    else if (options->window)
        plat::audiokit::SetAutodetectOutput(plat::audiokit::kOutputSDL, nullptr);
    // Reading frames back costs a copy per present: only for a screenshot or the window. The
    // device reads the engine's frame back itself.
    plat::SetPresentCapture(false);
    SetPresentReadbackGLES(!options->screenshot.empty() || options->window);
    plat::SetExitHook(SummaryOnExit);
    plat::SetAbortHook(SummaryOnAbort);

    std::vector<char*> engineArgv;
    for (std::string& argument : options->engineArguments)
        engineArgv.push_back(argument.data());
    engineArgv.push_back(nullptr);
    int status = ShellMain(static_cast<int>(options->engineArguments.size()), engineArgv.data(), loop);
    if (!WriteScreenshot() && status == 0)
        status = 2;
    return status;
}
