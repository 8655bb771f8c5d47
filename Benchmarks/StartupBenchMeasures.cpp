// The start-up benchmark's measures: the clock, the process's resident and driver-mapped memory,
// the bare GL context's own cost, and the spans a start or a level load is timed in.
#include "StartupBenchMeasures.h"

namespace startupbench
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
std::vector<MemoryPoint> s_MemoryPoints;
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
FirstSceneLoad s_FirstSceneLoad;

void NoteSceneLoad(const SceneLoadTimings& timings, const char*)
{
    if (s_FirstSceneLoad.set)
        return;
    s_FirstSceneLoad.set = true;
    s_FirstSceneLoad.timings = timings;
}
} // namespace startupbench
