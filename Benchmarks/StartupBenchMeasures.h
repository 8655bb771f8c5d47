#pragma once

// The start-up benchmark's clocks, memory readings and spans of a start or a level load, which
// the player's cases and the floors beside them fill (StartupBench.cpp) and these measure
// (StartupBenchMeasures.cpp).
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

namespace startupbench
{

double Now();

// With --memory the player runs with its memory switch on: at the main menu and in each level it
// prints its resident size and its live allocations per memory label, and this program compares
// them with the data it has loaded (the distinct bytes of the files read so far). The switch
// counts every block under a lock, which slows the timed spans: their figures come from a run
// without it.
extern bool s_Memory;

size_t ResidentBytes();

// The resident pages mapped from the GL driver's own files (its libraries and the compiler they
// load); what the driver allocates anonymously is not told apart from the rest.
size_t DriverMappedBytes();

struct MemoryPoint
{
    std::string where;
    size_t resident = 0;
    int64_t engine = 0;
    uint64_t data = 0;
    size_t driver = 0;
    size_t table = 0;
};

extern std::vector<MemoryPoint> s_MemoryPoints;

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

extern BareContext s_BareContext;

void MeasureBareContext();

// The most of each file read so far, at most its size.
extern std::map<std::string, uint64_t> s_DataLoaded;

void NoteMemory(const std::string& where, const std::vector<workclock::Read>& reads);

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
int LoadRounds();

// The load without the rest of its frames: its frames' drawing taken out, their first draws of a
// program in a state (the driver's code generation, which the floor does too) kept in.
double BestOf(const std::vector<double>& times);

double MedianOf(std::vector<double> times);

double LoadWithoutFrames(const Span& span);

// Every draw recorded so far, in order, also those between the spans (recording stays on after
// the first span begins): the driver keeps the code it generated for them.
extern std::vector<replay::Draw> s_DrawHistory;

void BeginSpan();

void EndSpan(Span& span, double seconds);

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

extern Mark s_SplashesBegin;
extern Mark s_WaitStage;
extern Mark s_WaitsEnd;

void SetMark(Mark& mark);

bool MarkBootStage(uint32_t mode, uint32_t indexType, int count, int instances);

// The first scene's load as the engine reports it: the player's start loads it synchronously,
// its thread napping 10 ms and 1 ms between steps (the waits the preload manager prescribes)
// while the loading thread reads it; the first report of the start-up span.
struct FirstSceneLoad
{
    bool set = false;
    SceneLoadTimings timings {};
};

extern FirstSceneLoad s_FirstSceneLoad;

void NoteSceneLoad(const SceneLoadTimings& timings, const char*);
} // namespace startupbench
