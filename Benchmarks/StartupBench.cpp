// What a player waits for, on the real clock with frames back to back: the start from the
// engine's entry to the main menu's first frame that answers a tap, then the load of every level
// of the first episode from the flow's level load (what the level select's button asks) to the
// level's first frame that answers a tap (its build screen, or its intro, which a tap skips),
// each asked once the screen before it has settled, as it has when a player taps.
// Each is printed with its breakdown, the engine's own clock of its loading work (data reads,
// object loads, shader compiles, script start-up; summed over threads, so the loading thread's
// share overlaps the frames), the waits the game prescribes (the boot's splashes and its waits
// for the game data and the backend, offline the 5 s cap; for the start-up's goal also the first
// scene's prescribed naps and the pictures of the frames it presents outside the waits, below at
// PrintStartupGoal), and beside its floor measured in the
// same run: reading the same files, uploading the same textures, and compiling, linking and
// drawing once with the same GL programs in each state the engine drew them in, nothing else (the
// software driver generates a program's code at its first draw in a state, so a floor that only
// links leaves that out; the older floor of reads, compiles and links is printed beside it). A
// program that compiles programs first creates its GL context, and the first context of a process
// loads the driver, which the player does in its start: the start-up's floor runs in a process of
// its own, its context's creation counted; the floor measured in this process after the player's
// context (a cheap one) is printed beside it. The floor makes none of the objects a scene holds,
// which no load goes without: each level load is also set beside a second floor, the floor and the
// scene file's objects each parsed by protobuf from a message of its stored bytes into a heap
// object of its own, and beside a third, the floor and the scene's objects made as the load's
// loading thread makes them (new identities, references resolved, script components' instances
// built and their fields read; nothing registered or awoken). Nor does it draw the pictures of
// the frames a load presents, where a level load spends most of its time: each level load is
// also set beside a floor with its frames drawn, the floor and those frames drawn again at the
// player's size by a raw GL program from the player's own draws of them, captured in a second,
// untimed load of every level.
// The engine runs on the real clock, not on the harness's manual one: that clock holds still through
// a frame, so the engine's game time would start a wait at the frame's beginning, and the frame's
// work before the wait was asked for (the boot scene's first frame, before the splash) would pass
// as the wait. The engine starts once per process: the start is timed once; the episode is loaded
// through a few times, each level load's best and median printed; the floors are the best of a few.
#include "BestTimeReporter.h"
#include "Scripts/Game/level/LevelSetup.h"
#include "FrameReplay.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "StartupReplay.h"
#include "StartupBenchObject.pb.h"

#include "Classes/PlayerBoot.h"
#include "Classes/ShellMain.h"
#include "Content/Manifest/menus/Menus.h"
#include "Platform/Core/queues/Clock.h"
#include "Platform/GLES/GLESContext.h"
#include "Runtime/Allocator/LabelCounts.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/RuntimeTypeInfo.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Misc/WorkClock.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Serialize/AwakeQueue.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/PreloadManager.h"
#include "Scripts/Game/testing/GameTesting.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/boot/BootSequence.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/menus/MainMenu.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{
double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// With --memory the player runs with its memory switch on: at the main menu and in each level it
// prints its resident size and its live allocations per memory label, and this program compares
// them with the data it has loaded (the distinct bytes of the files read so far). The switch
// counts every block under a lock, which slows the timed spans: their figures come from a run
// without it.
bool s_Memory = false;

size_t ResidentBytes()
{
    long pages = 0, resident = 0;
    if (FILE* file = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(file, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(file);
    }
    return size_t(resident) * size_t(sysconf(_SC_PAGESIZE));
}

// The resident pages mapped from the GL driver's own files (its libraries and the compiler they
// load); what the driver allocates anonymously is not told apart from the rest.
size_t DriverMappedBytes()
{
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool driver = false;
    size_t total = 0;
    while (std::getline(smaps, line))
    {
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') != std::string::npos && line.find(':') > line.find(' '))
        {
            driver = false;
            for (const char* name : {"/dri/", "libLLVM", "libgallium", "libEGL", "libGLES", "libGLX", "libglapi", "swrast", "libdrm", "libGL."})
                driver = driver || line.find(name) != std::string::npos;
        }
        else if (driver && line.rfind("Rss:", 0) == 0)
            total += size_t(std::strtoull(line.c_str() + 4, nullptr, 10)) * 1024;
    }
    return total;
}

struct MemoryPoint
{
    std::string where;
    size_t resident = 0;
    int64_t engine = 0;
    uint64_t data = 0;
    size_t driver = 0;
    size_t table = 0;
};
std::vector<MemoryPoint> s_MemoryPoints;

// The GL driver's own share, measured before the player starts: what the resident size grows by
// when a bare context (no engine) is made current and draws one triangle with one program, which
// loads the driver, its compiler and their first allocations. It stays mapped after.
struct BareContext
{
    bool measured = false;
    size_t before = 0;
    size_t resident = 0;
    size_t driverFiles = 0;
    // Creating it and making it current: the first in the process loads the driver, which the
    // player does in its start, and the floor run in a process of its own; the floors run in this
    // one after the player never do.
    double created = 0;
};
BareContext s_BareContext;

void MeasureBareContext()
{
    const size_t before = ResidentBytes();
    const double start = Now();
    std::shared_ptr<plat::GLESContext> context = plat::GLESContext::Create(3);
    if (!context || !plat::SetCurrentGLESContext(context))
        return;
    s_BareContext.created = Now() - start;
    const char* vertex = "#version 300 es\nvoid main() { gl_Position = vec4(float(gl_VertexID % 2), float(gl_VertexID / 2), 0.0, 1.0); }\n";
    const char* fragment = "#version 300 es\nprecision mediump float;\nout vec4 colour;\nvoid main() { colour = vec4(1.0); }\n";
    GLuint framebuffer = 0, colour = 0;
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 64, 64);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    const GLuint program = glCreateProgram();
    for (const auto& [stage, text] : {std::pair {GLenum(GL_VERTEX_SHADER), vertex}, std::pair {GLenum(GL_FRAGMENT_SHADER), fragment}})
    {
        const GLuint shader = glCreateShader(stage);
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        glDeleteShader(shader);
    }
    glLinkProgram(program);
    glUseProgram(program);
    glViewport(0, 0, 64, 64);
    glClear(GL_COLOR_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glFinish();
    s_BareContext.before = before;
    s_BareContext.resident = ResidentBytes() - std::min(before, ResidentBytes());
    s_BareContext.driverFiles = DriverMappedBytes();
    s_BareContext.measured = true;
    glDeleteProgram(program);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &colour);
    plat::SetCurrentGLESContext(nullptr);
}
// The most of each file read so far, at most its size.
std::map<std::string, uint64_t> s_DataLoaded;

// This program's own records go through the engine's allocator too (its global operator new):
// kept aside from the counts, or every level's span records show as the engine's growth.
template<class T>
T KeptAside(const T& recorded)
{
    const labelcounts::Uncounted aside;
    return T(recorded);
}

void NoteMemory(const std::string& where, const std::vector<workclock::Read>& reads)
{
    if (!s_Memory)
        return;
    const labelcounts::Uncounted aside;
    for (const workclock::Read& read : reads)
    {
        std::error_code error;
        const uint64_t size = std::filesystem::file_size(read.path, error);
        uint64_t& kept = s_DataLoaded[read.path];
        kept = std::max(kept, error ? read.bytes : std::min<uint64_t>(read.bytes, size));
    }
    MemoryPoint point;
    point.where = where;
    point.resident = ResidentBytes();
    for (int label = 0; label < kMemLabelCount; ++label)
        point.engine += labelcounts::Bytes(MemLabelId(label));
    for (const auto& [path, bytes] : s_DataLoaded)
        point.data += bytes;
    point.driver = DriverMappedBytes();
    point.table = labelcounts::TableBytes();
    labelcounts::PrintReport(where.c_str());
    s_MemoryPoints.push_back(point);
}

// What one timed span did: its length, the engine's work clock over it, what it read and built.
struct Span
{
    double seconds = 0;
    double work[workclock::kKindCount] = {};
    // The share of the work on the player's thread: the loading thread's overlaps its frames.
    double mainWork[workclock::kKindCount] = {};
    double extraScript = 0;
    std::vector<workclock::Read> reads;
    int frames = 0;
    std::vector<workclock::Program> programs;
    std::vector<workclock::TextureUpload> uploads;
    std::vector<replay::Draw> draws;
    // Earlier spans' draws of the programs this span draws but did not build: drawn before the
    // floor's clock, so that the driver holds the code it held when the engine drew them.
    std::vector<replay::Draw> history;
    // The first draws of a program in a state, inside the frames drawn and outside them; the
    // recording hook's own time (inside the span's figures).
    double firstDrawsInFrames = 0, firstDrawsOutside = 0, hook = 0;
    // The floors: reads, compiles and links; and with the uploads and the draws.
    double floorLinked = 0, floor = 0, lastFloor = 0;
    // The drawn floor's reads, compiles and links, uploads and draws, in its best repetition.
    double floorParts[4] = {};
    // The drawn floor in a process of its own, where its context is the first and loads the
    // driver as the player's does: its best, with the context's creation counted, and its parts.
    double floorApart = 0, floorApartContext = 0, floorApartParts[4] = {};
    // The second floor's share beside the drawn floor: the scene file's objects, each parsed by
    // protobuf from a message of its stored size into a heap object of its own; their count and
    // stored bytes.
    double floorObjects = 0;
    size_t objects = 0;
    uint64_t objectBytes = 0;
    // The third floor's share: the scene file's objects made as the load's loading thread makes
    // them (each produced with a new identity and read, its references resolved, its script
    // components' fields read; nothing registered or awoken); how many it made, and how many it
    // produced but could not read (none are left out when it is 0).
    double floorRead = 0;
    size_t readObjects = 0, readSkipped = 0, readScripts = 0, readScriptsBuilt = 0;
    // The frames the load presented, as the GL saw them (captured in a second load of the level,
    // untimed), for the floor that draws them again; why a frame's capture is not faithful, and
    // in how many pixels the raw program's picture of the last frame differs from the player's.
    std::vector<framereplay::ReplayFrame> pictures;
    size_t picturesCaptured = 0;
    std::string picturesUnsupported;
    size_t picturesDiffer = 0;
    // The floor with the frames drawn: its best and its parts (reads, compiles and links,
    // uploads, first draws, the frames' pictures).
    double floorFrames = 0, floorFramesParts[5] = {};
    // A level load's ask (the flow's call, before any frame) and each of its frames: real time
    // and the frame's drawing, which tell which of the prescribed frames carries the work.
    double askSeconds = 0;
    std::vector<std::pair<double, double>> frameSeconds;
    std::pair<double, double> settledFrame;
    // Every timed load of a level, the first among them: the whole load, and the load without
    // the rest of its frames (as `load` in the table).
    std::vector<double> loadSeconds, loadWithoutFrames;
    bool done = false;
};

// The timed loads of each level: the episode is loaded through this many times, one level after
// the other, each tapped once the screen before it has settled. The first round's records feed
// the floors.
int LoadRounds()
{
    return BenchRepetitions(5);
}

// The load without the rest of its frames: its frames' drawing taken out, their first draws of a
// program in a state (the driver's code generation, which the floor does too) kept in.
double BestOf(const std::vector<double>& times)
{
    return times.empty() ? 0.0 : *std::min_element(times.begin(), times.end());
}

double MedianOf(std::vector<double> times)
{
    if (times.empty())
        return 0.0;
    std::sort(times.begin(), times.end());
    const size_t half = times.size() / 2;
    return times.size() % 2 == 1 ? times[half] : (times[half - 1] + times[half]) / 2;
}

double LoadWithoutFrames(const Span& span)
{
    return span.seconds - span.work[workclock::kFrameDraw] + span.firstDrawsInFrames;
}

// Every draw recorded so far, in order, also those between the spans (recording stays on after
// the first span begins): the driver keeps the code it generated for them.
std::vector<replay::Draw> s_DrawHistory;

void BeginSpan()
{
    replay::Hook();
    const std::vector<replay::Draw> taken = KeptAside(replay::TakeDraws());
    const labelcounts::Uncounted aside;
    s_DrawHistory.insert(s_DrawHistory.end(), taken.begin(), taken.end());
    workclock::Reset();
    workclock::ClearRecord();
    workclock::SetRecording(true);
}

void EndSpan(Span& span, double seconds)
{
    span.seconds = seconds;
    // The recorders' originals are the engine's and free their counts; the copies kept are not.
    span.draws = KeptAside(replay::TakeDraws());
    const labelcounts::Uncounted aside;
    for (int kind = 0; kind < workclock::kKindCount; ++kind)
    {
        span.work[kind] = workclock::Seconds(workclock::Kind(kind));
        span.mainWork[kind] = workclock::MainThreadSeconds(workclock::Kind(kind));
    }
    span.reads = workclock::RecordedReads();
    span.programs = workclock::RecordedPrograms();
    span.uploads = workclock::RecordedTextureUploads();
    const std::vector<double> times = workclock::FirstDrawTimes();
    for (size_t i = 0; i < span.draws.size() && i < times.size(); ++i)
        span.draws[i].seconds = times[i];
    for (const replay::Draw& earlier : s_DrawHistory)
        if (std::none_of(span.programs.begin(), span.programs.end(), [&](const workclock::Program& p) { return p.serial == earlier.program.serial; }) &&
            std::any_of(span.draws.begin(), span.draws.end(), [&](const replay::Draw& d) { return d.program.serial == earlier.program.serial; }))
            span.history.push_back(earlier);
    s_DrawHistory.insert(s_DrawHistory.end(), span.draws.begin(), span.draws.end());
    span.firstDrawsInFrames = workclock::FirstDrawSeconds(true);
    span.firstDrawsOutside = workclock::FirstDrawSeconds(false);
    span.hook = workclock::DrawHookSeconds();
    span.done = true;
}

// The engine's clocks at the first draw after the boot's stage reaches the splashes, its waits for
// the game data and the backend, and its end: the stage moves in a frame's updates, the draws come after them.
// The frame that asks for the splashes has drawn the boot scene once before (its first loop), and
// the frame that ends the waits draws the next screen after them: counting whole frames would put
// the one's drawing into the waits and the other's into the work. A wait is reckoned from the game
// time its loop read at its start, and ends at the start of the first loop past its due time: the
// marks are placed there on the real clock, the work clock read at the draw (no loading work
// runs in between).
struct Mark
{
    bool set = false;
    double at = 0;
    double work[workclock::kKindCount] = {};
    double firstDraws = 0, firstDrawsInFrames = 0;
    // The frames begun so far: the frame the mark falls in is drawn after it.
    int frame = 0;
};
Mark s_SplashesBegin, s_WaitStage, s_WaitsEnd;

void SetMark(Mark& mark)
{
    mark.set = true;
    const TimeManager& time = GetTimeManager();
    mark.at = Now() - (time.GetRealtimeSinceStartup() - time.GetUnscaledTime());
    for (int kind = 0; kind < workclock::kKindCount; ++kind)
        mark.work[kind] = workclock::Seconds(workclock::Kind(kind));
    mark.firstDrawsInFrames = workclock::FirstDrawSeconds(true);
    mark.firstDraws = mark.firstDrawsInFrames + workclock::FirstDrawSeconds(false);
    mark.frame = time.GetFrameCount();
}

bool MarkBootStage(uint32_t mode, uint32_t indexType, int count, int instances)
{
    const int32_t stage = Cobblecart::BootSequence::get_Stage();
    if (!s_SplashesBegin.set && stage >= Cobblecart::BootSequence::kStageSplashes)
        SetMark(s_SplashesBegin);
    if (!s_WaitStage.set && stage >= Cobblecart::BootSequence::kStageWaits)
        SetMark(s_WaitStage);
    if (!s_WaitsEnd.set && stage >= Cobblecart::BootSequence::kStageFinished)
        SetMark(s_WaitsEnd);
    return replay::Capture(mode, indexType, count, instances);
}

// The first scene's load as the engine reports it: the player's start loads it synchronously,
// its thread napping 10 ms and 1 ms between steps (the waits the preload manager prescribes)
// while the loading thread reads it; the first report of the start-up span.
struct FirstSceneLoad
{
    bool set = false;
    SceneLoadTimings timings {};
};
FirstSceneLoad s_FirstSceneLoad;

void NoteSceneLoad(const SceneLoadTimings& timings, const char*)
{
    if (s_FirstSceneLoad.set)
        return;
    s_FirstSceneLoad.set = true;
    s_FirstSceneLoad.timings = timings;
}

struct Player
{
    std::unique_ptr<PlayerBundle> bundle;
    // The start-up span's beginning on the real clock; the frame count at its end (the first
    // scene's load starts the count again: the first frame is 1).
    double startedAt = 0;
    int endFrame = 0;
    std::unique_ptr<plat::testing::LifecycleHarness> harness;
    Span startup;
    // Real time the boot spent in its waits stage (from the start of the loop that began it to the
    // start of the one that ended it), and the splashes' prescribed durations.
    double waitStage = 0;
    double splashes = 0;
    // The frames drawn before the splashes, during the splashes and waits, and after them (the
    // main menu's load through the loading screen: the frames a load prescribes), and their drawing.
    int framesBefore = 0, framesInWaits = 0, framesOfMenuLoad = 0;
    double drawnBefore = 0, drawnInWaits = 0, drawnOfMenuLoad = 0;
    std::vector<Span> levels;
    std::vector<std::string> levelNames;
    // The second loads that capture the levels' frames run once, for the first floor that draws them.
    bool picturesCaptured = false;
    const char* failed = nullptr;

    // One frame; the engine reads the real clock.
    bool Frame() { return harness->Frames(1); }

    static Cobblecart::LevelFlowManager* Flow() { return Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance(); }

    // The main menu answers a tap: its scene active, the flow at rest, the GUI camera and the menu there.
    static bool MenuUp()
    {
        Cobblecart::LevelFlowManager* flow = Flow();
        return ActiveScene() == Manifest::Menus::kMainMenuScene && flow != nullptr && flow->get_PendingState() == Cobblecart::kFlowNone &&
               Cobblecart::GuiManager::FindTaggedComponent() != nullptr && FirstOf<Cobblecart::MainMenu>() != nullptr;
    }

    const char* Start()
    {
        bundle = std::make_unique<PlayerBundle>(COBBLE_DEFAULT_DATA);
        if (bundle->Path().empty())
            return "no bundle";
        plat::SetPresentCapture(false);
        plat::testing::HarnessOptions options = bundle->Options();
        options.profile = plat::FixedProfile();
        options.captureStdout = false;
        harness = std::make_unique<plat::testing::LifecycleHarness>(options);
        plat::SetClock(nullptr);
        BeginSpan();
        workclock::SetDrawHook(&MarkBootStage);
        GetSceneLoadTimingCallbacks().Register(&NoteSceneLoad, nullptr, nullptr);
        const double start = startedAt = Now();
        double scriptModules = 0;
        std::vector<const char*> arguments = {"cobblecart"};
        if (s_Memory)
            arguments.push_back("-memory-labels");
        if (StartPlayer(
                *harness,
                [&scriptModules] {
                    const double before = Now();
                    RegisterScriptModules();
                    scriptModules = Now() - before;
                },
                arguments) != nullptr)
            return "the player did not start";
        for (int frame = 0; frame < 100000; ++frame)
        {
            const int32_t stage = Cobblecart::BootSequence::get_Stage();
            if (splashes == 0)
                if (Cobblecart::BootSequence* boot = FirstOf<Cobblecart::BootSequence>(); boot != nullptr && boot->splashes != nullptr)
                    for (int32_t i = 0; i < boot->splashes->Length(); ++i)
                        splashes += double((*boot->splashes)[i]->duration);
            const double drawing = workclock::Seconds(workclock::kFrameDraw);
            if (!Frame())
                return "the player ended";
            const double now = Now();
            const double drawn = workclock::Seconds(workclock::kFrameDraw) - drawing;
            if (stage == Cobblecart::BootSequence::kStageSplashes || stage == Cobblecart::BootSequence::kStageWaits)
                ++framesInWaits, drawnInWaits += drawn;
            else if (stage == Cobblecart::BootSequence::kStageFinished)
                ++framesOfMenuLoad, drawnOfMenuLoad += drawn;
            else
                ++framesBefore, drawnBefore += drawn;
            if (MenuUp())
            {
                GetSceneLoadTimingCallbacks().Unregister(reinterpret_cast<void*>(&NoteSceneLoad), nullptr);
                if (s_WaitStage.set && s_WaitsEnd.set)
                    waitStage = std::max(s_WaitsEnd.at - s_WaitStage.at, 0.0);
                EndSpan(startup, now - start);
                endFrame = GetTimeManager().GetFrameCount();
                startup.extraScript = scriptModules;
                startup.frames = frame + 1;
                NoteMemory("at the main menu", startup.reads);
                return nullptr;
            }
        }
        return "the main menu did not come";
    }

    // The frames drawn before each level's tap: the screen the player taps from has settled.
    std::vector<int> settleFrames;
    // The last of them, real time and drawn: the frame of the screen the load leaves.
    std::pair<double, double> settledFrame;

    // A player taps a level on a screen that has been up a while: what its own load left for
    // the frames after it (the unload of the assets only the old scene used, queued behind the
    // scene, and the mesh combiner's memory release a frame after its pass) has run by then.
    // Without this the next load would begin with the last one's tail, and the preload thread
    // would wait behind its sweep for a frame before it reads the new scene.
    bool Settle(int index)
    {
        const int frames = SettleFrames();
        if (frames < 0)
            return false;
        const labelcounts::Uncounted aside;
        // The first round's, which the table prints beside its spans.
        if (settleFrames.size() <= size_t(index))
            settleFrames.push_back(frames);
        return true;
    }
    // The frames drawn until the screen has settled; -1 when the player ended.
    int SettleFrames()
    {
        int frames = 0;
        for (; frames < 1000; ++frames)
        {
            if (frames >= kSettleFrames && !GetPreloadManager().HasPendingOperations())
                break;
            const double frameStart = Now(), drawing = workclock::Seconds(workclock::kFrameDraw);
            if (!Frame())
                return -1;
            settledFrame = {Now() - frameStart, workclock::Seconds(workclock::kFrameDraw) - drawing};
        }
        return frames;
    }
    // The mesh combiner's release waits one frame after the scene's first, and its sweep is
    // integrated in the frame after that.
    static constexpr int kSettleFrames = 3;

    // The level that answers a tap: a new level manager with its machine, at its build screen or intro.
    static Cobblecart::LevelManager* LevelUp(Cobblecart::LevelManager* previous)
    {
        Cobblecart::LevelManager* current = Cobblecart::LevelManager::Current();
        if (current == nullptr || current == previous || current->get_Contraption() == nullptr)
            return nullptr;
        const int32_t state = current->get_GameState();
        return state == Cobblecart::GameState::Building || state == Cobblecart::GameState::Intro || state == Cobblecart::GameState::IntroTransition ? current
                                                                                                                                                    : nullptr;
    }

    // Each level of the first episode through the flow, to its first frame that answers a tap,
    // the episode loaded through `LoadRounds` times; the first round's spans are kept whole.
    const char* LoadLevels()
    {
        if (!harness->Step([] { Flow()->EnterEpisode(0); }))
            return "the player ended";
        int count = 0;
        harness->Step([&] { count = Flow()->get_LevelCount(); });
        Cobblecart::LevelManager* previous = nullptr;
        for (int round = 0; round < LoadRounds(); ++round)
            for (int index = 0; index < count; ++index)
            {
                if (!Settle(index))
                    return "the player ended";
                Span span;
                Cobblecart::LevelManager* level = nullptr;
                if (const char* failed = LoadLevel(index, previous, span, level))
                    return failed;
                previous = level;
                const labelcounts::Uncounted aside;
                if (round > 0)
                {
                    levels[size_t(index)].loadSeconds.push_back(span.seconds);
                    levels[size_t(index)].loadWithoutFrames.push_back(LoadWithoutFrames(span));
                    continue;
                }
                span.loadSeconds.push_back(span.seconds);
                span.loadWithoutFrames.push_back(LoadWithoutFrames(span));
                System::String* name = Cobblecart::LevelSetup::Of(level)->GetLevelName();
                levelNames.push_back(name != nullptr ? name->ToUtf8() : std::string("?"));
                NoteMemory("in level " + std::to_string(index) + " " + levelNames.back(), span.reads);
                levels.push_back(std::move(span));
            }
        return count > 0 ? nullptr : "the episode has no levels";
    }

    // One timed load of the level at `index`, from the flow's ask to the level that answers a tap.
    const char* LoadLevel(int index, Cobblecart::LevelManager* previous, Span& span, Cobblecart::LevelManager*& level)
    {
        BeginSpan();
        const double start = Now();
        bool asked = false;
        if (!harness->Step([&] { asked = Flow()->LoadLevel(index); }) || !asked)
            return "the flow did not load a level";
        const double asking = Now() - start;
        std::vector<std::pair<double, double>> frameSeconds;
        level = nullptr;
        int frames = 0;
        for (; frames < 100000 && level == nullptr; ++frames)
        {
            const double frameStart = Now(), drawing = workclock::Seconds(workclock::kFrameDraw);
            if (!Frame())
                return "the player ended";
            {
                const labelcounts::Uncounted aside;
                frameSeconds.emplace_back(Now() - frameStart, workclock::Seconds(workclock::kFrameDraw) - drawing);
            }
            level = LevelUp(previous);
        }
        if (level == nullptr)
            return "a level did not come";
        EndSpan(span, Now() - start);
        span.frames = frames;
        const labelcounts::Uncounted aside;
        span.askSeconds = asking;
        span.settledFrame = settledFrame;
        span.frameSeconds = std::move(frameSeconds);
        return nullptr;
    }

    // The frames each level's load presents, as the GL saw them, for the floor that draws them
    // again: captured in a second load of every level after the timed ones, untimed (reading
    // back their textures and vertices would weigh on a timed load), each tapped as settled.
    const char* CapturePictures()
    {
        if (picturesCaptured)
            return nullptr;
        picturesCaptured = true;
        const int width = GetScreenManager().GetWidth(), height = GetScreenManager().GetHeight();
        Cobblecart::LevelManager* previous = Cobblecart::LevelManager::Current();
        for (size_t index = 0; index < levels.size(); ++index)
        {
            if (SettleFrames() < 0)
                return "the player ended";
            bool asked = false;
            if (!harness->Step([&] { asked = Flow()->LoadLevel(int(index)); }) || !asked)
                return "the flow did not load a level";
            Span& span = levels[index];
            Cobblecart::LevelManager* level = nullptr;
            for (int frames = 0; frames < 100000 && level == nullptr; ++frames)
            {
                framereplay::ReplayFrame frame;
                if (const char* failed = framereplay::CaptureReplayFrame(*harness, frame, width, height))
                    return failed;
                if (span.picturesUnsupported.empty())
                    span.picturesUnsupported = frame.unsupported;
                // Only the last frame's picture is compared with the raw program's.
                if (!span.pictures.empty())
                    span.pictures.back().picture.clear();
                span.pictures.push_back(std::move(frame));
                level = LevelUp(previous);
            }
            if (level == nullptr)
                return "a level did not come";
            previous = level;
            // A second load can wait a frame more for its read than the timed one did: as many
            // frames as the timed load presented are drawn, the extra waits taken out after the
            // first (they show the same loading screen).
            span.picturesCaptured = span.pictures.size();
            const size_t excess = span.pictures.size() > size_t(span.frames) ? span.pictures.size() - size_t(span.frames) : 0;
            span.pictures.erase(span.pictures.begin() + 1, span.pictures.begin() + 1 + std::ptrdiff_t(excess));
            // And one can present fewer: the first level's load integrates the assets every level
            // shares, over as many frames as the per-frame budget takes, and its second load finds
            // them loaded. The frames it lacks are the loading screen's, the one before the
            // level's first frame drawn again.
            if (span.pictures.size() >= 2 && span.pictures.size() < size_t(span.frames))
            {
                const framereplay::ReplayFrame loading = span.pictures[span.pictures.size() - 2];
                span.pictures.insert(span.pictures.end() - 1, size_t(span.frames) - span.pictures.size(), loading);
            }
        }
        return nullptr;
    }

    ~Player()
    {
        if (harness != nullptr)
            harness->Terminate();
    }
};

std::unique_ptr<Player> s_Player;

Player& ThePlayer()
{
    if (s_Player == nullptr)
    {
        s_Player = std::make_unique<Player>();
        s_Player->failed = s_Player->Start();
        if (s_Player->failed == nullptr)
            s_Player->failed = s_Player->LoadLevels();
        workclock::SetRecording(false);
        if (s_Player->failed != nullptr)
            std::fprintf(stderr, "StartupBench: %s\n", s_Player->failed);
    }
    return *s_Player;
}

// The floor of a span: its files read, in a fresh context its programs compiled and linked and,
// with `drawn`, its textures uploaded and a draw with each program in each state the engine first
// drew it in, nothing else; seconds. Programs the span drew but built before it are built before
// the clock starts. With `pictures`, after those draws the frames the span presented are drawn
// again by a raw GL program from the player's own draws, on a target of the player's size (their
// programs, textures and vertices made, and each frame drawn once, before the clock: the player's
// driver had drawn them before), and `parts` has a fifth: their drawing.
double Floor(const Span& span, bool drawn, double parts[] = nullptr, std::vector<double>* drawTimes = nullptr, double* contextSeconds = nullptr,
    const std::vector<framereplay::ReplayFrame>* pictures = nullptr, size_t* picturesDiffer = nullptr)
{
    std::shared_ptr<plat::GLESContext> previous = plat::CurrentGLESContext();
    const double creating = Now();
    std::shared_ptr<plat::GLESContext> context = plat::GLESContext::Create(3);
    if (!context || !plat::SetCurrentGLESContext(context))
        return -1;
    if (contextSeconds != nullptr)
        *contextSeconds = Now() - creating;
    double seconds = 0;
    {
        replay::Objects objects;
        std::vector<std::unique_ptr<framereplay::ReplayObjects>> frames;
        std::optional<framereplay::RawTarget> target;
        if (pictures != nullptr && !pictures->empty())
        {
            target.emplace((*pictures)[0].width, (*pictures)[0].height);
            for (const framereplay::ReplayFrame& picture : *pictures)
            {
                frames.push_back(std::make_unique<framereplay::ReplayObjects>());
                if (frames.back()->Prepare(picture) != nullptr)
                {
                    frames.pop_back();
                    continue;
                }
                frames.back()->Draw();
            }
            glFinish();
            if (picturesDiffer != nullptr && !pictures->back().picture.empty())
            {
                std::vector<uint8_t> raw(pictures->back().picture.size());
                glReadPixels(0, 0, pictures->back().width, pictures->back().height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
                size_t differ = 0;
                for (size_t i = 0; i + 3 < raw.size(); i += 4)
                    differ += std::memcmp(&raw[i], &pictures->back().picture[i], 3) != 0 ? 1 : 0;
                *picturesDiffer = differ;
            }
        }
        if (drawn)
        {
            for (const std::vector<replay::Draw>* draws : {&span.history, &span.draws})
                for (const replay::Draw& draw : *draws)
                    if (std::none_of(span.programs.begin(), span.programs.end(), [&](const workclock::Program& p) { return p.serial == draw.program.serial; }) &&
                        objects.m_Programs.count(draw.program.serial) == 0)
                        objects.m_Programs[draw.program.serial] = replay::Build(draw.program);
            replay::DrawAll(span.history, objects);
            replay::PrepareUploads(span.uploads, objects);
            glFinish();
        }
        std::vector<char> buffer;
        const double start = Now();
        double marks[5] = {};
        // As many bytes of each file as the engine read of it, from its start over again where it read parts twice.
        for (const workclock::Read& read : span.reads)
        {
            FILE* file = std::fopen(read.path.c_str(), "rb");
            if (file == nullptr)
                continue;
            buffer.resize(size_t(std::min<uint64_t>(read.bytes, 1u << 20)));
            for (uint64_t left = read.bytes; left > 0;)
            {
                const size_t got = std::fread(buffer.data(), 1, size_t(std::min<uint64_t>(left, buffer.size())), file);
                if (got == 0)
                {
                    std::rewind(file);
                    if (std::fread(buffer.data(), 1, 1, file) == 0)
                        break;
                    std::rewind(file);
                    continue;
                }
                left -= got;
            }
            std::fclose(file);
        }
        marks[0] = Now();
        for (const workclock::Program& program : span.programs)
        {
            const GLuint linked = replay::Build(program);
            GLuint& kept = objects.m_Programs[program.serial];
            if (kept != 0)
                glDeleteProgram(kept);
            kept = linked;
        }
        if (drawn)
        {
            glFinish();
            marks[1] = Now();
            replay::Upload(span.uploads, objects);
            glFinish();
            marks[2] = Now();
            if (drawTimes != nullptr)
                drawTimes->assign(1, Now());
            replay::DrawAll(span.draws, objects, drawTimes);
        }
        glFinish();
        marks[3] = Now();
        if (target.has_value())
        {
            // The first draws' replay leaves its own bindings and switches behind.
            glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
            glViewport(0, 0, (*pictures)[0].width, (*pictures)[0].height);
            for (GLenum off : {GL_STENCIL_TEST, GL_RASTERIZER_DISCARD, GL_SAMPLE_ALPHA_TO_COVERAGE})
                glDisable(off);
            for (const std::unique_ptr<framereplay::ReplayObjects>& frame : frames)
            {
                frame->Forget();
                frame->Draw();
                glFlush();
            }
            glFinish();
        }
        seconds = Now() - start;
        marks[4] = Now();
        if (parts != nullptr && drawn)
            for (int i = 0; i < (target.has_value() ? 5 : 4); ++i)
                parts[i] = marks[i] - (i == 0 ? start : marks[i - 1]);
        frames.clear();
        target.reset();
    }
    plat::SetCurrentGLESContext(previous);
    return seconds;
}

void Startup_Player(benchmark::State& state)
{
    Player& player = ThePlayer();
    if (player.failed != nullptr)
        return state.SkipWithError(player.failed);
    for (auto _ : state)
        state.SetIterationTime(player.startup.seconds);
}

// One floor of the span; its best is kept with its parts and its draws' times.
bool KeepFloor(Span& span, bool drawn)
{
    double parts[4] = {};
    std::vector<double> times;
    const double seconds = Floor(span, drawn, parts, &times);
    if (seconds < 0)
        return false;
    span.lastFloor = seconds;
    double& kept = drawn ? span.floor : span.floorLinked;
    if (kept != 0 && seconds >= kept)
        return true;
    kept = seconds;
    if (!drawn)
        return true;
    std::copy(parts, parts + 4, span.floorParts);
    for (size_t i = 0; i + 1 < times.size() && i < span.draws.size(); ++i)
        span.draws[i].replayed = times[i + 1] - times[i];
    return true;
}

// The objects of the scene file a span read (not the assets beside it, mostly alive from the loads
// before), each as a protobuf message of its stored bytes, one after another with its size.
struct SceneMessages
{
    std::string bytes;
    std::vector<std::pair<uint32_t, uint32_t>> rows; // start, size
    uint64_t stored = 0;
};

SceneMessages MessagesOf(const Span& span)
{
    SceneMessages messages;
    for (const workclock::Read& read : span.reads)
    {
        // The scene files are "level<index>"; the rest are assets, shared or resources.
        if (read.bytes == 0 || std::filesystem::path(read.path).filename().string().rfind("level", 0) != 0)
            continue;
        std::ifstream in(read.path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        dynamic_array<uint8_t> data(kMemTempAlloc);
        data.assign(reinterpret_cast<const uint8_t*>(text.data()), reinterpret_cast<const uint8_t*>(text.data()) + text.size());
        SerializedFile* file = new SerializedFile();
        if (file->OpenForRead(new MemoryCacheReader(data), 0) == 0)
            for (const ObjectEntry& entry : file->GetObjects())
            {
                if (uint64_t(entry.byteStart) + entry.byteSize > data.size())
                    continue;
                startup_bench::StoredObject object;
                object.set_path_id(entry.pathID);
                object.set_type_index(entry.typeIndex);
                for (uint32_t at = 0; at + 4 <= entry.byteSize; at += 4)
                {
                    uint32_t word = 0;
                    std::memcpy(&word, data.data() + entry.byteStart + at, 4);
                    object.add_words(word);
                }
                const size_t start = messages.bytes.size();
                if (!object.AppendToString(&messages.bytes))
                    std::abort();
                messages.rows.emplace_back(uint32_t(start), uint32_t(messages.bytes.size() - start));
                messages.stored += entry.byteSize;
            }
        file->Release();
    }
    return messages;
}

// The scene's objects made: every message parsed into a new heap object, freed after the clock.
double MakeObjects(const SceneMessages& messages)
{
    std::vector<startup_bench::StoredObject*> made;
    made.reserve(messages.rows.size());
    const double start = Now();
    for (const auto& [at, size] : messages.rows)
    {
        auto* object = new startup_bench::StoredObject();
        if (!object->ParseFromArray(messages.bytes.data() + at, int(size)))
            std::abort();
        made.push_back(object);
    }
    const double seconds = Now() - start;
    benchmark::DoNotOptimize(made.data());
    for (startup_bench::StoredObject* object : made)
        delete object;
    return seconds;
}

// The path names of the span's scene files ("level<index>"), as the flow's loads name them.
std::vector<std::string> SceneFilesOf(const Span& span)
{
    std::vector<std::string> files;
    for (const workclock::Read& read : span.reads)
        if (read.bytes != 0 && std::filesystem::path(read.path).filename().string().rfind("level", 0) == 0)
            files.push_back(std::filesystem::path(read.path).filename().string());
    return files;
}

// The scene's objects made as a load makes them on its loading thread, nothing else: every object
// of each scene file produced with a new identity and read by the persistent manager, its
// references resolved (to the live assets, to the scene's other objects, and the stored objects
// of other files that are not in memory read too), its script components' instances built from
// their scripts and their fields read; nothing registered, awoken or started. The files are
// opened before the clock (the floor's reads hold their bytes); the objects are destroyed after it.
double ReadSceneObjects(const std::vector<std::string>& files, size_t& objects, size_t& skipped, size_t& scripts, size_t& scriptsRead)
{
    PersistentManager& manager = GetPersistentManager();
    objects = skipped = scripts = scriptsRead = 0;
    // Objects pending from a load in flight would be taken as this floor's.
    if (manager.GetPendingObjectCount() != 0)
        return 0;
    manager.LockStreams();
    std::vector<dynamic_array<int64_t>> pathIDs;
    for (const std::string& file : files)
    {
        pathIDs.emplace_back(kMemTempAlloc);
        if (manager.SerializedFileForPath(file.c_str()) != nullptr)
            manager.ListPathIDsInFile(file.c_str(), pathIDs.back());
    }
    std::vector<dynamic_array<int32_t>> instanceIDs;
    for (const dynamic_array<int64_t>& ids : pathIDs)
        instanceIDs.emplace_back(kMemTempAlloc).resize_initialized(ids.size(), 0);
    AwakeQueue queue(kMemTempAlloc);
    const double start = Now();
    for (size_t i = 0; i < files.size(); ++i)
    {
        LoadProgress progress;
        const int count = int(pathIDs[i].size());
        manager.LoadFileObjects(files[i].c_str(), pathIDs[i].data(), instanceIDs[i].data(), count, true, progress);
    }
    const double seconds = Now() - start;
    // Every object made, the scene's and those of other files its references read.
    dynamic_array<int32_t> pending(kMemTempAlloc);
    manager.ListPendingObjectsInOrder(pending);
    std::vector<Object*> made;
    for (int32_t id : pending)
        if (Object* object = manager.FindLoadedPendingObject(id))
            made.push_back(object);
    skipped = pending.size() - made.size();
    manager.TakePendingObjects(pending.data(), int(pending.size()), queue);
    manager.UnlockStreams();
    queue.Free();
    objects = made.size();
    // A script component's fields are read into its instance, built from its script for the read.
    for (Object* object : made)
        if (object->Is<NuboBehaviour>())
            ++scripts, scriptsRead += static_cast<NuboBehaviour*>(object)->GetInstance() != nullptr ? 1 : 0;
    for (Object* object : made)
        DeleteObjectLocked(object);
    return seconds;
}

void Startup_Floor(benchmark::State& state, bool drawn)
{
    Player& player = ThePlayer();
    if (player.failed != nullptr)
        return state.SkipWithError(player.failed);
    for (auto _ : state)
    {
        if (!KeepFloor(player.startup, drawn))
            return state.SkipWithError("no OpenGL ES 3 context");
        const double seconds = player.startup.lastFloor;
        state.SetIterationTime(seconds);
    }
}

// A standalone program that reads the same files and compiles the same programs creates its GL
// context first, and that first context of a process loads the driver: this floor runs in a
// process of its own (this program again, in its floor mode), which is handed the span's
// records on its input and answers with its figures, its context's creation counted.
constexpr const char* kFloorApart = "--floor-apart";

void WriteSpan(replay::Writer& out, const Span& span)
{
    out.Value(uint64_t(span.reads.size()));
    for (const workclock::Read& read : span.reads)
        out.Text(read.path), out.Value(read.bytes);
    out.List(span.programs);
    out.List(span.uploads);
    out.List(span.draws);
    out.List(span.history);
}

bool ReadSpan(replay::Reader& in, Span& span)
{
    uint64_t count = 0;
    if (!in.Count(count))
        return false;
    span.reads.resize(size_t(count));
    for (workclock::Read& read : span.reads)
        if (!in.Text(read.path) || !in.Value(read.bytes))
            return false;
    return in.List(span.programs) && in.List(span.uploads) && in.List(span.draws) && in.List(span.history) && in.at == in.end;
}

// What the floor's process answers: its context's creation, its floor after it and the parts.
struct ApartFigures
{
    double context = 0, seconds = 0, parts[4] = {};
};

bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0)
    {
        const ssize_t wrote = write(fd, data, size);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        data += wrote, size -= size_t(wrote);
    }
    return true;
}

std::string ReadAll(int fd)
{
    std::string bytes;
    char chunk[1 << 16];
    for (;;)
    {
        const ssize_t got = read(fd, chunk, sizeof(chunk));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return bytes;
        bytes.append(chunk, size_t(got));
    }
}

// The floor's process: the span on its input, the figures on its output; nothing else touches GL first.
int FloorApartMain()
{
    const std::string bytes = ReadAll(STDIN_FILENO);
    replay::Reader in {bytes.data(), bytes.data() + bytes.size()};
    Span span;
    if (!ReadSpan(in, span))
        return 3;
    ApartFigures figures;
    figures.seconds = Floor(span, true, figures.parts, nullptr, &figures.context);
    if (figures.seconds < 0)
        return 4;
    return WriteAll(STDOUT_FILENO, reinterpret_cast<const char*>(&figures), sizeof(figures)) ? 0 : 5;
}

// Runs the span's floor in a new process of this program; false when it could not.
bool FloorApart(const Span& span, ApartFigures& figures)
{
    replay::Writer out;
    WriteSpan(out, span);
    int toChild[2], fromChild[2];
    if (pipe2(toChild, O_CLOEXEC) != 0)
        return false;
    if (pipe2(fromChild, O_CLOEXEC) != 0)
    {
        close(toChild[0]), close(toChild[1]);
        return false;
    }
    char self[] = "/proc/self/exe";
    std::string mode = kFloorApart;
    char* const arguments[] = {self, mode.data(), nullptr};
    const pid_t child = fork();
    if (child == 0)
    {
        // Only calls safe after a fork in a threaded process, up to the exec.
        if (dup2(toChild[0], STDIN_FILENO) < 0 || dup2(fromChild[1], STDOUT_FILENO) < 0)
            _exit(126);
        execv(self, arguments);
        _exit(127);
    }
    close(toChild[0]), close(fromChild[1]);
    const bool sent = child > 0 && WriteAll(toChild[1], out.bytes.data(), out.bytes.size());
    close(toChild[1]);
    const std::string answer = child > 0 ? ReadAll(fromChild[0]) : std::string();
    close(fromChild[0]);
    int status = 0;
    if (child > 0)
        while (waitpid(child, &status, 0) < 0 && errno == EINTR)
        {
        }
    if (child <= 0 || !sent || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || answer.size() != sizeof(figures))
        return false;
    std::memcpy(&figures, answer.data(), sizeof(figures));
    return true;
}

void Startup_FloorApart(benchmark::State& state)
{
    Player& player = ThePlayer();
    if (player.failed != nullptr)
        return state.SkipWithError(player.failed);
    Span& span = player.startup;
    for (auto _ : state)
    {
        ApartFigures figures;
        if (!FloorApart(span, figures))
            return state.SkipWithError("the floor's own process failed");
        const double seconds = figures.context + figures.seconds;
        state.SetIterationTime(seconds);
        if (span.floorApart != 0 && seconds >= span.floorApart)
            continue;
        span.floorApart = seconds;
        span.floorApartContext = figures.context;
        std::copy(figures.parts, figures.parts + 4, span.floorApartParts);
    }
}

void LevelLoads_Player(benchmark::State& state)
{
    Player& player = ThePlayer();
    if (player.failed != nullptr)
        return state.SkipWithError(player.failed);
    double total = 0;
    for (const Span& span : player.levels)
        total += span.seconds;
    for (auto _ : state)
        state.SetIterationTime(total);
    state.counters["levels"] = double(player.levels.size());
}

// A level load makes its textures' storage in pages the process never had, each cleared by the
// kernel at its first touch; a floor repeated in this process would find the storage its last
// repetition freed still faulted in, in the heap. Before each level's floor the heap's free pages
// go back to the kernel, so that its uploads touch new pages as the load's do.
void ReturnFreePages()
{
    malloc_trim(0);
}

// Every level's floor, its best over the repetitions kept for the table after.
void LevelLoads_Floor(benchmark::State& state, bool drawn)
{
    Player& player = ThePlayer();
    if (player.failed != nullptr)
        return state.SkipWithError(player.failed);
    for (auto _ : state)
    {
        double total = 0;
        for (Span& span : player.levels)
        {
            ReturnFreePages();
            if (!KeepFloor(span, drawn))
                return state.SkipWithError("no OpenGL ES 3 context");
            const double seconds = span.lastFloor;
            total += seconds;
        }
        state.SetIterationTime(total);
    }
}

// Every level's floor with the frames its load presented drawn again, its best kept with its parts.
void LevelLoads_FloorFrames(benchmark::State& state)
{
    Player& player = ThePlayer();
    if (player.failed != nullptr)
        return state.SkipWithError(player.failed);
    if (const char* failed = player.CapturePictures())
        return state.SkipWithError(failed);
    for (auto _ : state)
    {
        double total = 0;
        for (Span& span : player.levels)
        {
            double parts[5] = {};
            ReturnFreePages();
            const double seconds = Floor(span, true, parts, nullptr, nullptr, &span.pictures, &span.picturesDiffer);
            if (seconds < 0)
                return state.SkipWithError("no OpenGL ES 3 context");
            if (span.floorFrames == 0 || seconds < span.floorFrames)
            {
                span.floorFrames = seconds;
                std::copy(parts, parts + 5, span.floorFramesParts);
            }
            total += seconds;
        }
        state.SetIterationTime(total);
    }
}

// Every level's scene objects made, the best over the repetitions kept beside its drawn floor.
void LevelLoads_FloorObjects(benchmark::State& state)
{
    Player& player = ThePlayer();
    if (player.failed != nullptr)
        return state.SkipWithError(player.failed);
    std::vector<SceneMessages> messages;
    for (const Span& span : player.levels)
        messages.push_back(MessagesOf(span));
    for (auto _ : state)
    {
        double total = 0;
        for (size_t i = 0; i < player.levels.size(); ++i)
        {
            Span& span = player.levels[i];
            const double seconds = MakeObjects(messages[i]);
            span.objects = messages[i].rows.size();
            span.objectBytes = messages[i].stored;
            if (span.floorObjects == 0 || seconds < span.floorObjects)
                span.floorObjects = seconds;
            total += seconds;
        }
        state.SetIterationTime(total);
    }
}

// Every level's scene objects made as the loading thread makes them, the best kept beside its drawn floor.
void LevelLoads_FloorRead(benchmark::State& state)
{
    Player& player = ThePlayer();
    if (player.failed != nullptr)
        return state.SkipWithError(player.failed);
    std::vector<std::vector<std::string>> files;
    for (const Span& span : player.levels)
        files.push_back(SceneFilesOf(span));
    for (auto _ : state)
    {
        double total = 0;
        for (size_t i = 0; i < player.levels.size(); ++i)
        {
            Span& span = player.levels[i];
            const double seconds = ReadSceneObjects(files[i], span.readObjects, span.readSkipped, span.readScripts, span.readScriptsBuilt);
            if (span.floorRead == 0 || seconds < span.floorRead)
                span.floorRead = seconds;
            total += seconds;
        }
        state.SetIterationTime(total);
    }
}

BENCHMARK(Startup_Player)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(Startup_Floor, Linked, false)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(BenchRepetitions(5));
BENCHMARK_CAPTURE(Startup_Floor, Drawn, true)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(BenchRepetitions(5));
BENCHMARK(Startup_FloorApart)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(BenchRepetitions(5));
BENCHMARK(LevelLoads_Player)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(LevelLoads_Floor, Linked, false)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(BenchRepetitions(5));
BENCHMARK_CAPTURE(LevelLoads_Floor, Drawn, true)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(BenchRepetitions(5));
BENCHMARK(LevelLoads_FloorObjects)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(BenchRepetitions(5));
BENCHMARK(LevelLoads_FloorRead)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(BenchRepetitions(5));
BENCHMARK(LevelLoads_FloorFrames)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(BenchRepetitions(5));

// The loading work of a span, over all threads or on the player's thread alone; the frames it
// drew are not in it.
double LoadingWork(const double* work, double extraScript)
{
    double sum = extraScript;
    for (int kind = 0; kind < workclock::kKindCount; ++kind)
        if (kind != workclock::kFrameDraw)
            sum += work[kind];
    return sum;
}

// The rest of the span, besides the loading work, the frames drawn and the waits, is the frames'
// other work (the player loop's updates, the scene change's own steps); the caller works it out.
void PrintBreakdown(const Span& span, double extraScript, double rest, const char* framesNote)
{
    for (int kind = 0; kind < workclock::kKindCount; ++kind)
        if (kind != workclock::kFrameDraw)
            std::printf("  %-16s %8.1f ms\n", workclock::KindName(workclock::Kind(kind)), (span.work[kind] + (kind == workclock::kScriptStart ? extraScript : 0.0)) * 1e3);
    const double drawn = span.work[workclock::kFrameDraw];
    std::printf("  %-16s %8.1f ms (%d frames on the software rasterizer%s)\n", workclock::KindName(workclock::kFrameDraw), drawn * 1e3, span.frames, framesNote);
    std::printf("  (of the loading work, %.1f ms on the player's thread, %.1f ms on the others)\n", LoadingWork(span.mainWork, extraScript) * 1e3,
        (LoadingWork(span.work, extraScript) - LoadingWork(span.mainWork, extraScript)) * 1e3);
    std::printf("  the rest         %8.1f ms (the frames' other work: updates, the scene change's steps)\n", rest * 1e3);
    uint64_t bytes = 0;
    for (const workclock::Read& read : span.reads)
        bytes += read.bytes;
    std::printf("  (%.2f MB read from %zu files, %zu GL programs built)\n", double(bytes) / 1e6, span.reads.size(), span.programs.size());
    size_t uploads = 0, uploadsInFrames = 0;
    uint64_t uploaded = 0;
    for (const workclock::TextureUpload& upload : span.uploads)
        if (upload.op != workclock::TextureUpload::kDelete)
        {
            ++uploads;
            uploaded += uint64_t(std::max(upload.bytes, 0));
            uploadsInFrames += upload.insideFrames ? 1 : 0;
        }
    std::printf("  (%zu texture uploads of %.2f MB, %zu of them while a frame was drawn; %zu first draws of a program in a state: %.1f ms inside the frames "
                "drawn, %.1f ms outside; recording their state took %.1f ms, inside these figures)\n",
        uploads, double(uploaded) / 1e6, uploadsInFrames, span.draws.size(), span.firstDrawsInFrames * 1e3, span.firstDrawsOutside * 1e3, span.hook * 1e3);
    for (const replay::Draw& draw : span.draws)
        std::printf("    first draw, program %llu (%zu shaders, mode 0x%x, %d attributes): %.2f ms, replayed %.2f ms\n", (unsigned long long)draw.program.serial,
            draw.program.shaders.size(), unsigned(draw.state.mode),
            int(std::count_if(std::begin(draw.state.attributes), std::end(draw.state.attributes), [](const replay::Attribute& a) { return a.enabled != 0; })),
            draw.seconds * 1e3, draw.replayed * 1e3);
    if (span.floor > 0)
        std::printf("  (its floor: reads %.2f ms, compiles and links %.2f ms, uploads %.2f ms, draws %.2f ms; the older floor without uploads and draws %.2f ms)\n",
            span.floorParts[0] * 1e3, span.floorParts[1] * 1e3, span.floorParts[2] * 1e3, span.floorParts[3] * 1e3, span.floorLinked * 1e3);
    for (const workclock::Read& read : span.reads)
        if (read.bytes > 0)
            std::printf("    %-40s %8.2f MB\n", std::filesystem::path(read.path).filename().c_str(), double(read.bytes) / 1e6);
}

// The goal's side of the start-up: what the game's and the engine's rules order, set aside from
// the span before it is set beside its floor.
// - The splashes' durations and the boot's waits for the game data and the backend.
// - The first scene's synchronous load naps 10 ms and then 1 ms after each step that leaves it
//   pending: after the step that starts its read and after the one that integrates it, which holds
//   the scene one step more. A further round, waiting on a read longer than the first nap, and
//   each nap's overshoot are the engine's.
// - The frames presented outside the waits: the one the boot's start yields before its main
//   routine, and the main menu load's, as the level loads count them: the one the loading routine
//   yields before it starts the load, the one the preload thread reads the scene in, the one its
//   scene is integrated but held once in and the one it is activated in. Their pictures are
//   prescribed; their first draws of a program in a state (the driver's code generation, which
//   the floor does too) stay the engine's, and so does any frame beyond these.
constexpr double kNapSeconds = 0.010 + 0.001;
constexpr int kPrescribedNapRounds = 2;
constexpr int kPrescribedFramesBefore = 1, kPrescribedFramesAfter = 4;

void PrintStartupGoal(const Player& player, double napped)
{
    const Span& span = player.startup;
    const double apart = span.floorApart;
    const Mark &begin = s_SplashesBegin, &end = s_WaitsEnd;
    if (apart <= 0 || !begin.set || !end.set)
        return;
    const double waits = player.splashes + player.waitStage;
    // A round naps at least its prescribed length.
    const int rounds = int(napped / kNapSeconds);
    const double naps = std::min(rounds, kPrescribedNapRounds) * kNapSeconds;
    // The mark falls in a frame whose drawing comes after it.
    const int framesBefore = begin.frame - 1, framesAfter = player.endFrame - end.frame + 1;
    const double picturesBefore = begin.work[workclock::kFrameDraw] - begin.firstDrawsInFrames;
    const double picturesAfter = span.work[workclock::kFrameDraw] - end.work[workclock::kFrameDraw] - (span.firstDrawsInFrames - end.firstDrawsInFrames);
    // Beyond the prescribed frames, the pictures count as the engine's by their mean.
    auto prescribedShare = [](double pictures, int frames, int prescribed) { return frames > 0 ? pictures * std::min(frames, prescribed) / frames : 0.0; };
    const double pictures = prescribedShare(picturesBefore, framesBefore, kPrescribedFramesBefore) + prescribedShare(picturesAfter, framesAfter, kPrescribedFramesAfter);
    const double prescribed = waits + naps + pictures;
    const double total = span.seconds;
    std::printf("all that the start-up's rules prescribe %.1f ms: the splashes and the boot's waits %.1f ms; the first scene's naps %d of %d rounds of "
                "10 ms and 1 ms, %.1f ms (napped %.1f ms, the rest the engine's); the pictures of the frames presented outside the waits, %d of %d "
                "before the splashes and %d of %d of the main menu's load, %.1f ms (drawn %.1f ms and %.1f ms, without their first draws of a program "
                "in a state)\n",
        prescribed * 1e3, waits * 1e3, std::min(rounds, kPrescribedNapRounds), rounds, naps * 1e3, napped * 1e3, std::min(framesBefore, kPrescribedFramesBefore),
        framesBefore, std::min(framesAfter, kPrescribedFramesAfter), framesAfter, pictures * 1e3, picturesBefore * 1e3, picturesAfter * 1e3);
    std::printf("goal: start-up without all it prescribes %.1f ms / floor %.1f ms: %.2fx (at most 1.5x); start-up %.1f ms against 1.5 x floor + prescribed "
                "= %.1f ms\n",
        (total - prescribed) * 1e3, apart * 1e3, (total - prescribed) / apart, total * 1e3, (1.5 * apart + prescribed) * 1e3);
}

class StartupReporter : public BestTimeReporter
{
public:
    void Print() const
    {
        // A filter matching no benchmark never starts the player.
        if (s_Player == nullptr)
            return;
        const Player& player = *s_Player;
        if (player.failed != nullptr || !player.startup.done)
            return;
        std::printf("\nthe player ran with %d job workers, one background worker and its loading thread\n", GetJobQueueWorkerCount());
        const double total = player.startup.seconds;
        const double floor = player.startup.floor, linked = player.startup.floorLinked;
        const double prescribed = player.splashes + player.waitStage;
        // The first scene's load naps as the preload manager prescribes; the share of its naps that
        // the loading thread's read does not cover is a prescribed wait with no work beside it.
        const SceneLoadTimings& first = s_FirstSceneLoad.timings;
        const double napped = s_FirstSceneLoad.set ? std::max(0.0, double(first.totalMs) - first.integrateMainThreadMs - first.timeSlicedMs) : 0.0;
        const double idleNaps = s_FirstSceneLoad.set ? std::max(0.0, napped - first.performMs) * 1e-3 : 0.0;
        std::printf("\nStart-up, engine entry to the main menu's first frame that answers a tap: %.1f ms\n", total * 1e3);
        // The span in three by the marks: before the splashes and after the waits, the drawing
        // and the loading work are the engine's; between them the prescribed waits hold, and what
        // the marks' distance exceeds them by is the frame clock's overrun of their end (a wait
        // ends at the first loop that starts after it is due).
        const Span& span = player.startup;
        // Without the marks (a boot without splashes) the whole span is before them.
        Mark begin = s_SplashesBegin, end = s_WaitsEnd;
        const bool marked = begin.set && end.set;
        if (!marked)
        {
            begin.at = end.at = player.startedAt + total;
            std::copy(span.work, span.work + workclock::kKindCount, begin.work);
            std::copy(span.work, span.work + workclock::kKindCount, end.work);
        }
        auto work = [](const double* from, const double* to, double extra) {
            double sum = extra;
            for (int kind = 0; kind < workclock::kKindCount; ++kind)
                if (kind != workclock::kFrameDraw)
                    sum += to[kind] - from[kind];
            return sum;
        };
        const double zero[workclock::kKindCount] = {};
        const double before = begin.at - player.startedAt, between = end.at - begin.at, after = player.startedAt + total - end.at;
        const double drawnBefore = begin.work[workclock::kFrameDraw], drawnAfter = span.work[workclock::kFrameDraw] - end.work[workclock::kFrameDraw];
        const double workBefore = work(zero, begin.work, span.extraScript), workBetween = work(begin.work, end.work, 0), workAfter = work(end.work, span.work, 0);
        const double overrun = marked ? between - prescribed : 0.0;
        const double restBefore = before - drawnBefore - workBefore, restAfter = after - drawnAfter - workAfter;
        PrintBreakdown(span, span.extraScript, restBefore + overrun + restAfter, ", before the splashes, inside the waits and after them: below");
        std::printf("  prescribed waits %8.1f ms (the splashes' %.1f ms, the boot's waits for the game data and the backend %.1f ms: offline the 5 s cap)\n",
            prescribed * 1e3, player.splashes * 1e3, player.waitStage * 1e3);
        if (marked)
        {
            std::printf("  before the splashes %8.1f ms (the engine's entry to the start of the loop that asks for them): drawn %.1f ms, of which first draws of a program in a "
                        "state %.1f ms; loading work %.1f ms; the rest %.1f ms\n",
                before * 1e3, drawnBefore * 1e3, begin.firstDraws * 1e3, workBefore * 1e3, restBefore * 1e3);
            if (s_FirstSceneLoad.set)
            {
                // The player's thread works only in its steps; between them it naps.
                std::printf("    of which the first scene's synchronous load %.1f ms: read on the loading thread %.1f ms, integrated on the player's thread "
                            "%.1f ms and in slices %.1f ms; the player's thread napped %.1f ms between its steps (the 10 ms and 1 ms naps the load "
                            "prescribes), %.1f ms of it beyond the loading thread's read\n",
                    first.totalMs, first.performMs, first.integrateMainThreadMs, first.timeSlicedMs, napped, idleNaps * 1e3);
            }
            std::printf("  splashes and waits %8.1f ms (to the start of the loop that ends them): the prescribed %.1f ms and the frame clock's overrun "
                        "of their end %.1f ms; drawn %.1f ms and loading work %.1f ms inside them\n",
                between * 1e3, prescribed * 1e3, overrun * 1e3, (end.work[workclock::kFrameDraw] - begin.work[workclock::kFrameDraw]) * 1e3, workBetween * 1e3);
            std::printf("  after the waits %8.1f ms (the main menu's load): drawn %.1f ms, of which first draws of a program in a state %.1f ms; loading work "
                        "%.1f ms; the rest %.1f ms\n",
                after * 1e3, drawnAfter * 1e3, (span.firstDrawsInFrames + span.firstDrawsOutside - end.firstDraws) * 1e3, workAfter * 1e3, restAfter * 1e3);
        }
        std::printf("  (the work clock sums the threads: the loading thread's share overlaps the frames)\n");
        std::printf("  frames: %d before the splashes (%.1f ms drawn), %d during the splashes and waits (%.1f ms), %d of the main menu's load after them "
                    "(%.1f ms: the frames a load prescribes)\n",
            player.framesBefore, player.drawnBefore * 1e3, player.framesInWaits, player.drawnInWaits * 1e3, player.framesOfMenuLoad, player.drawnOfMenuLoad * 1e3);
        if (linked > 0)
        {
            const double waitsAndFrames = prescribed + player.drawnOfMenuLoad;
            std::printf("older floor (the same files read, the same programs compiled and linked, never drawn): %.1f ms\n", linked * 1e3);
            std::printf("start-up without the prescribed waits / older floor: %.2fx\n", (total - prescribed) / linked);
            std::printf("start-up without the prescribed waits and the menu load's frames: %.1f ms, %.2fx the older floor\n", (total - waitsAndFrames) * 1e3,
                (total - waitsAndFrames) / linked);
        }
        if (floor > 0)
        {
            std::printf("floor (the same files read, the same textures uploaded, the same programs compiled, linked and drawn once in each state the "
                        "engine drew them in): %.1f ms\n",
                floor * 1e3);
            std::printf("start-up without the prescribed waits / that floor measured in this process after the player's context (its own context cheap): "
                        "%.2fx\n",
                (total - prescribed) / floor);
        }
        if (const double apart = span.floorApart; apart > 0)
        {
            std::printf("floor in a process of its own (the same, its first GL context created and made current first, which loads the driver: "
                        "%.1f ms, counted): %.1f ms (reads %.2f ms, compiles and links %.2f ms, uploads %.2f ms, draws %.2f ms)\n",
                span.floorApartContext * 1e3, apart * 1e3, span.floorApartParts[0] * 1e3, span.floorApartParts[1] * 1e3, span.floorApartParts[2] * 1e3,
                span.floorApartParts[3] * 1e3);
            std::printf("start-up without the prescribed waits / floor: %.2fx; start-up %.1f ms against 1.5 x floor + those waits = %.1f ms\n",
                (total - prescribed) / apart, total * 1e3, (1.5 * apart + prescribed) * 1e3);
            std::printf("start-up without the prescribed waits and the first scene load's naps beyond its read (%.1f ms, prescribed too) / floor: %.2fx\n",
                idleNaps * 1e3, (total - prescribed - idleNaps) / apart);
        }
        PrintStartupGoal(player, napped * 1e-3);
        if (player.levels.empty())
            return;
        std::printf("\nLevel loads, the flow's load to the level's first frame that answers a tap, each tapped once the screen before it has settled\n"
                    "(its tail of unused-asset sweeps run: the frames drawn for it before the tap are counted apart). The frames a load draws are\n"
                    "prescribed: the one the loading routine waits before it starts the load (the preload thread reads the scene in it), the one\n"
                    "whose scene is integrated but held once, and the one it is activated and starts in; the goal compares the rest with the floor.\n"
                    "Against the floor that draws, the frames' first draws of a program in a state (the driver generating its code, which that\n"
                    "floor does too) count on the load's side:\n");
        std::printf("What each floor holds. The floor: the files the load read, read again; the GL programs it built, compiled and linked; its\n"
                    "texture uploads; one small draw with each program in each state the engine first drew it in (the driver's code generation),\n"
                    "not the frames' pictures. The older floor: the reads, compiles and links alone. The second floor: the floor, and the scene\n"
                    "file's objects parsed by protobuf. The third floor: the floor, and the scene file's objects made as the load's loading thread makes them\n"
                    "(produced with new identities and read as the loading thread reads them, references resolved and script components' fields read;\n"
                    "nothing awoken, registered or started). The floor with its frames drawn: the floor, and the frames the load presented drawn again\n"
                    "by a raw GL program at the player's size from the player's own draws of them (their shaders, uniforms, textures, vertices\n"
                    "and state, captured in a second, untimed load of each level), set beside the whole load, its frames in it:\n");
        double worst = 0, worstTotal = 0, worstLinked = 0, worstSecond = 0, worstFrames = 0, sum = 0, drawn = 0;
        size_t worstIndex = 0, worstTotalIndex = 0, worstLinkedIndex = 0, worstSecondIndex = 0, worstFramesIndex = 0;
        // The timed loads' median and best against the third floor.
        double worstThirdMedian = 0, worstThirdBest = 0;
        size_t worstThirdMedianIndex = 0, worstThirdBestIndex = 0;
        for (size_t i = 0; i < player.levels.size(); ++i)
        {
            const Span& span = player.levels[i];
            const double frames = span.work[workclock::kFrameDraw];
            const double load = span.seconds - frames + span.firstDrawsInFrames;
            const double ratio = span.floor > 0 ? load / span.floor : 0;
            const double ratioTotal = span.floor > 0 ? span.seconds / span.floor : 0;
            const double ratioLinked = span.floorLinked > 0 ? (span.seconds - frames) / span.floorLinked : 0;
            std::printf("level %zu %s (tapped after %d frames of settling): %.1f ms, of which %d frames drawn %.1f ms (first draws in them %.1f ms); without the "
                        "rest of the frames %.1f ms against the floor %.1f ms: %.2fx (with them %.2fx); without the frames %.1f ms against the older floor %.1f ms: "
                        "%.2fx\n",
                i, player.levelNames[i].c_str(), i < player.settleFrames.size() ? player.settleFrames[i] : 0, span.seconds * 1e3, span.frames, frames * 1e3,
                span.firstDrawsInFrames * 1e3, load * 1e3, span.floor * 1e3, ratio, ratioTotal, (span.seconds - frames) * 1e3, span.floorLinked * 1e3, ratioLinked);
            // The second floor, beside the first: what the floor leaves out that no load goes
            // without, making the objects its scene holds.
            if (span.floor > 0 && span.floorObjects > 0)
            {
                const double second = span.floor + span.floorObjects;
                std::printf("  second floor (the floor, and the scene file's %zu objects of %.2f MB each parsed by protobuf into a heap object of its own: "
                            "%.2f ms): %.2f ms; without the rest of the frames against it %.2fx\n",
                    span.objects, double(span.objectBytes) / 1e6, span.floorObjects * 1e3, second * 1e3, load / second);
                if (load / second > worstSecond)
                    worstSecond = load / second, worstSecondIndex = i;
            }
            // The third floor: the floor, and the scene's objects made as the loading thread makes them.
            if (span.floor > 0 && span.floorRead > 0)
            {
                const double third = span.floor + span.floorRead;
                const double best = BestOf(span.loadWithoutFrames), median = MedianOf(span.loadWithoutFrames);
                std::printf("  third floor (the floor, and %zu objects made as the load's loading thread makes them, each produced with a new identity "
                            "and read, its references resolved, %zu of its %zu script components' instances built and their fields read, nothing awoken or "
                            "registered: %.2f ms%s): %.2f ms\n",
                    span.readObjects, span.readScriptsBuilt, span.readScripts, span.floorRead * 1e3, span.readSkipped > 0 ? "; some could not be read" : "", third * 1e3);
                std::printf("  %zu timed loads: whole best %.1f ms, median %.1f ms; without the rest of the frames best %.1f ms, median %.1f ms; "
                            "against the third floor best %.2fx, median %.2fx\n",
                    span.loadSeconds.size(), BestOf(span.loadSeconds) * 1e3, MedianOf(span.loadSeconds) * 1e3, best * 1e3, median * 1e3, best / third,
                    median / third);
                if (median / third > worstThirdMedian)
                    worstThirdMedian = median / third, worstThirdMedianIndex = i;
                if (best / third > worstThirdBest)
                    worstThirdBest = best / third, worstThirdBestIndex = i;
            }
            if (span.floorFrames > 0)
            {
                const double* parts = span.floorFramesParts;
                std::printf("  floor with its frames drawn: %.2f ms (reads %.2f ms, compiles and links %.2f ms, uploads %.2f ms, first draws %.2f ms, %zu "
                            "frames the load presented drawn by raw GL %.2f ms, of %zu captured in the second load, its loading frame drawn again for "
                            "any it lacks; %zu of the last frame's pixels differ from the player's%s%s); the load %.1f ms against it %.2fx\n",
                    span.floorFrames * 1e3, parts[0] * 1e3, parts[1] * 1e3, parts[2] * 1e3, parts[3] * 1e3, span.pictures.size(), parts[4] * 1e3,
                    span.picturesCaptured,
                    span.picturesDiffer, span.picturesUnsupported.empty() ? "" : "; not all of them replayed as drawn: ", span.picturesUnsupported.c_str(),
                    span.seconds * 1e3, span.seconds / span.floorFrames);
                if (span.seconds / span.floorFrames > worstFrames)
                    worstFrames = span.seconds / span.floorFrames, worstFramesIndex = i;
            }
            // The other threads' work overlaps the frames: only the player's thread's is taken out.
            PrintBreakdown(span, 0, span.seconds - LoadingWork(span.mainWork, 0) - frames, ": the frames a load prescribes, a wait");
            std::printf("  the ask %.1f ms; each frame, real time / drawn:", span.askSeconds * 1e3);
            for (const auto& [seconds, drawing] : span.frameSeconds)
                std::printf(" %.1f / %.1f ms", seconds * 1e3, drawing * 1e3);
            std::printf(" (the settled frame before the ask: %.1f / %.1f ms)\n", span.settledFrame.first * 1e3, span.settledFrame.second * 1e3);
            sum += span.seconds;
            drawn += frames;
            if (ratio > worst)
                worst = ratio, worstIndex = i;
            if (ratioTotal > worstTotal)
                worstTotal = ratioTotal, worstTotalIndex = i;
            if (ratioLinked > worstLinked)
                worstLinked = ratioLinked, worstLinkedIndex = i;
        }
        std::printf("level loads: %.1f ms on average, of which frames drawn %.1f ms\n", sum / double(player.levels.size()) * 1e3, drawn / double(player.levels.size()) * 1e3);
        std::printf("worst level load without its prescribed frames / floor: %.2fx (%s; goal: at most 1.5x); with them %.2fx (%s)\n", worst,
            player.levelNames[worstIndex].c_str(), worstTotal, player.levelNames[worstTotalIndex].c_str());
        std::printf("worst level load without its frames / older floor (reads, compiles and links): %.2fx (%s)\n", worstLinked,
            player.levelNames[worstLinkedIndex].c_str());
        if (worstSecond > 0)
            std::printf("worst level load without its prescribed frames / second floor (the floor and the scene's objects parsed by protobuf): %.2fx (%s)\n",
                worstSecond, player.levelNames[worstSecondIndex].c_str());
        if (worstThirdMedian > 0)
            std::printf("worst level load without its prescribed frames / third floor (the floor and the scene's objects made as the loading thread makes them) over %d "
                        "timed loads of each level: median %.2fx (%s; goal: at most 2x), best %.2fx (%s)\n",
                LoadRounds(), worstThirdMedian, player.levelNames[worstThirdMedianIndex].c_str(), worstThirdBest,
                player.levelNames[worstThirdBestIndex].c_str());
        if (worstFrames > 0)
            std::printf("worst level load with its frames / floor with its frames drawn: %.2fx (%s; goal: at most 1.5x)\n", worstFrames,
                player.levelNames[worstFramesIndex].c_str());
    }

    void PrintMemory() const
    {
        if (s_MemoryPoints.empty())
            return;
        std::printf("\nMemory (the player's memory switch on): resident size, the engine's live allocations (all labels but the temporary ones), the data loaded "
                    "(distinct bytes of the files read), the GL driver's mapped files\n");
        if (s_BareContext.measured)
        {
            std::printf("before the player: resident %.1f MB (the program's code and libraries); a bare GL context drawing one triangle added %.1f MB "
                        "(the GL driver's own share: its libraries, its compiler, its first allocations; %.1f MB of the driver's files mapped then)\n",
                double(s_BareContext.before) / 1e6, double(s_BareContext.resident) / 1e6, double(s_BareContext.driverFiles) / 1e6);
            std::printf("the first GL context of the process, created and made current: %.1f ms (loading the driver; the player's start does it, and the floor "
                        "in a process of its own; the floors in this process never)\n",
                s_BareContext.created * 1e3);
        }
        const size_t base = s_BareContext.before + s_BareContext.resident;
        double worst = 0;
        const MemoryPoint* worstPoint = nullptr;
        for (const MemoryPoint& point : s_MemoryPoints)
        {
            const double ratio = point.data > 0 ? double(point.engine) / double(point.data) : 0;
            std::printf("%-28s resident %7.1f MB, engine %7.1f MB, data %6.1f MB (%.2fx), driver files %6.1f MB, label table %5.1f MB, beyond the program and "
                        "the bare context's share %7.1f MB, the rest %7.1f MB\n",
                point.where.c_str(), double(point.resident) / 1e6, double(point.engine) / 1e6, double(point.data) / 1e6, ratio, double(point.driver) / 1e6,
                double(point.table) / 1e6, (double(point.resident) - double(base)) / 1e6,
                (double(point.resident) - double(base) - double(point.engine) - double(point.table)) / 1e6);
            if (ratio > worst)
                worst = ratio, worstPoint = &point;
        }
        if (worstPoint != nullptr)
            std::printf("worst engine allocations / data loaded: %.2fx (%s; goal: at most 1.5x). The rest of the resident size, beyond the program before the "
                        "player, the bare context's share, the engine's allocations and the label table, is the allocations outside the engine's allocator "
                        "(the script runtime's heap, the C++ runtime's, the driver's memory for the engine's textures, buffers and compiled shaders) and "
                        "freed pages the heaps keep.\n",
                worst, worstPoint->where.c_str());
    }
};
}

int main(int argc, char** argv)
{
    setenv("LP_NUM_THREADS", "0", 0);
    workclock::MarkMainThread();
    // Both sides compile cold: the driver's disk cache would hand the floor what the player compiled.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    if (argc == 2 && std::strcmp(argv[1], kFloorApart) == 0)
        return FloorApartMain();
    std::vector<char*> arguments;
    for (int i = 0; i < argc; ++i)
        if (std::strcmp(argv[i], "--memory") == 0)
            s_Memory = true;
        else
            arguments.push_back(argv[i]);
    // First, while no other context has loaded the driver.
    if (s_Memory)
        MeasureBareContext();
    int count = int(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    StartupReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.Print();
    reporter.PrintMemory();
    std::fflush(stdout);
    s_Player.reset();
    return 0;
}
