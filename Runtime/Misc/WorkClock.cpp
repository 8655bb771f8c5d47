/*
 * Measures how long kinds of work take and, while recording is on, keeps lists of reads, shader
 * programs, texture uploads and first draws. Scope objects form a chain per thread, through which
 * nested time is taken out of the enclosing scope. Time totals are relaxed atomics that can be
 * added to from different threads, while the recorded lists are shared under one mutex. The chain
 * also tells whether an upload or a draw happened inside a frame.
 */
#include "Runtime/Misc/WorkClock.h"

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>

namespace workclock
{
namespace
{
std::atomic<int64_t> s_Nanoseconds[kKindCount];
// The share of the totals above spent on threads that called MarkMainThread.
std::atomic<int64_t> s_MainNanoseconds[kKindCount];
// The innermost open scope of this thread, or null.
thread_local Scope* t_Current = nullptr;
thread_local bool t_Main = false;

std::atomic<bool> s_Recording {false};
// Guards the lists and maps below, the program serial and s_FirstDrawTimes; the atomics are used
// without it.
std::mutex s_RecordMutex;
std::vector<Read> s_Reads;
// Maps a path to its position in s_Reads, so that list keeps the order of first reads.
std::map<std::string, size_t> s_ReadIndex;
std::map<uint32_t, std::pair<uint32_t, std::string>> s_Shaders;
std::vector<Program> s_Programs;
// The latest recorded program under each name; a name that is used again replaces its entry.
std::map<uint32_t, Program> s_Built;
uint64_t s_ProgramSerial = 0;
std::vector<TextureUpload> s_TextureUploads;
std::atomic<DrawHook> s_DrawHook {nullptr};
std::atomic<int64_t> s_DrawHookNanoseconds {0};
// Index 0 is for draws outside frames, index 1 for draws inside them.
std::atomic<int64_t> s_FirstDrawNanoseconds[2] = {};
std::vector<double> s_FirstDrawTimes;

int64_t NowNanoseconds()
{
    // steady_clock does not jump back when the system time is changed, so differences are not
    // negative.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}

const char* KindName(Kind kind)
{
    switch (kind)
    {
    case kDataRead: return "data reads";
    case kObjectLoad: return "object loads";
    case kShaderCompile: return "shader compiles";
    case kScriptStart: return "script start-up";
    case kFrameDraw: return "frames drawn";
    default: return "?";
    }
}

double Seconds(Kind kind)
{
    return kind < kKindCount ? double(s_Nanoseconds[kind].load(std::memory_order_relaxed)) * 1e-9 : 0.0;
}

double MainThreadSeconds(Kind kind)
{
    return kind < kKindCount ? double(s_MainNanoseconds[kind].load(std::memory_order_relaxed)) * 1e-9 : 0.0;
}

void MarkMainThread()
{
    // The flag is thread-local, so this must be called on the thread that is to be counted.
    t_Main = true;
}

void Reset()
{
    for (std::atomic<int64_t>& total : s_Nanoseconds)
        total.store(0, std::memory_order_relaxed);
    for (std::atomic<int64_t>& total : s_MainNanoseconds)
        total.store(0, std::memory_order_relaxed);
}

Scope::Scope(Kind kind)
    : m_Kind(kind)
    , m_Start(NowNanoseconds())
    , m_Outer(t_Current)
{
    // Scopes must end in reverse order on the thread that opened them, because the destructor puts
    // m_Outer back as the current one.
    t_Current = this;
}

Scope::~Scope()
{
    const int64_t elapsed = NowNanoseconds() - m_Start;
    // Only the scope's own time is added. An outer scope of 10 ms around an inner one of 4 ms adds
    // 6 ms, and the inner one adds 4 ms, so nothing is counted twice.
    s_Nanoseconds[m_Kind].fetch_add(elapsed - m_Inner, std::memory_order_relaxed);
    if (t_Main)
        s_MainNanoseconds[m_Kind].fetch_add(elapsed - m_Inner, std::memory_order_relaxed);
    t_Current = m_Outer;
    // The full time goes to the outer scope, including what deeper scopes used, since those
    // reported only to this one.
    if (m_Outer != nullptr)
        m_Outer->m_Inner += elapsed;
}

void SetRecording(bool on)
{
    s_Recording.store(on, std::memory_order_relaxed);
}

bool Recording()
{
    return s_Recording.load(std::memory_order_relaxed);
}

void ClearRecord()
{
    // s_Built and s_ProgramSerial are kept: BuiltProgram still finds programs recorded earlier,
    // and serials are not reused after a clear.
    std::lock_guard<std::mutex> lock(s_RecordMutex);
    s_Reads.clear();
    s_ReadIndex.clear();
    s_Shaders.clear();
    s_Programs.clear();
    s_TextureUploads.clear();
    s_DrawHookNanoseconds.store(0, std::memory_order_relaxed);
    for (std::atomic<int64_t>& total : s_FirstDrawNanoseconds)
        total.store(0, std::memory_order_relaxed);
    s_FirstDrawTimes.clear();
}

void RecordRead(const char* path, uint64_t bytes)
{
    if (!Recording() || path == nullptr)
        return;
    std::lock_guard<std::mutex> lock(s_RecordMutex);
    // The current size is the position a new entry will get. For a known path emplace changes
    // nothing and returns the old position, so its bytes add up: reads of 100 and 50 give one
    // entry of 150.
    auto [found, added] = s_ReadIndex.emplace(path, s_Reads.size());
    if (added)
        s_Reads.push_back(Read {path, 0});
    s_Reads[found->second].bytes += bytes;
}

void RecordShader(uint32_t shader, uint32_t glStage, const char* source)
{
    if (!Recording() || source == nullptr)
        return;
    std::lock_guard<std::mutex> lock(s_RecordMutex);
    // A shader recorded again under the same name replaces its stage and source.
    s_Shaders[shader] = {glStage, source};
}

void RecordProgram(uint32_t name, const int32_t* shaders, int count)
{
    if (!Recording())
        return;
    std::lock_guard<std::mutex> lock(s_RecordMutex);
    Program program;
    program.name = name;
    // Names 0 and -1, and shaders that were not recorded, are left out.
    for (int i = 0; i < count; ++i)
        if (auto found = s_Shaders.find(uint32_t(shaders[i])); shaders[i] != 0 && shaders[i] != -1 && found != s_Shaders.end())
            program.shaders.push_back(found->second);
    // Returning here uses no serial and leaves an earlier program of the same name in place.
    if (program.shaders.empty())
        return;
    program.serial = ++s_ProgramSerial;
    // Copied into the map first, because the next line moves the program away.
    s_Built[name] = program;
    s_Programs.push_back(std::move(program));
}

std::vector<Read> RecordedReads()
{
    std::lock_guard<std::mutex> lock(s_RecordMutex);
    return s_Reads;
}

std::vector<Program> RecordedPrograms()
{
    std::lock_guard<std::mutex> lock(s_RecordMutex);
    return s_Programs;
}

uint64_t BuiltProgram(uint32_t name, Program* copy)
{
    std::lock_guard<std::mutex> lock(s_RecordMutex);
    const auto found = s_Built.find(name);
    // 0 can stand for "not found" because serials are incremented before use and start at 1.
    if (found == s_Built.end())
        return 0;
    if (copy != nullptr)
        *copy = found->second;
    return found->second.serial;
}

uint64_t ProgramSerial()
{
    std::lock_guard<std::mutex> lock(s_RecordMutex);
    return s_ProgramSerial;
}

namespace
{
// Walks outwards from the given scope, so a frame counts at whatever depth it encloses the work.
bool InsideFrames(const Scope* scope)
{
    for (; scope != nullptr; scope = scope->Outer())
        if (scope->GetKind() == kFrameDraw)
            return true;
    return false;
}
}

void RecordTextureUpload(const TextureUpload& upload)
{
    if (!Recording())
        return;
    std::lock_guard<std::mutex> lock(s_RecordMutex);
    s_TextureUploads.push_back(upload);
    // Overwrites the caller's value; only scopes of the calling thread are considered.
    s_TextureUploads.back().insideFrames = InsideFrames(t_Current);
}

std::vector<TextureUpload> RecordedTextureUploads()
{
    std::lock_guard<std::mutex> lock(s_RecordMutex);
    return s_TextureUploads;
}

void SetDrawHook(DrawHook hook)
{
    s_DrawHook.store(hook, std::memory_order_relaxed);
}

DrawScope::DrawScope(uint32_t mode, uint32_t indexType, int count, int instances)
{
    const DrawHook hook = s_DrawHook.load(std::memory_order_relaxed);
    if (hook == nullptr || !Recording())
        return;
    const int64_t start = NowNanoseconds();
    // The hook runs before the draw, and its result decides whether this draw is timed.
    const bool first = hook(mode, indexType, count, instances);
    const int64_t end = NowNanoseconds();
    s_DrawHookNanoseconds.fetch_add(end - start, std::memory_order_relaxed);
    // Starting from the end of the hook keeps its cost out of the draw time; that cost is totalled
    // separately.
    if (first)
        m_Start = end;
}

DrawScope::~DrawScope()
{
    // A start of 0 marks a draw that is not timed.
    if (m_Start == 0)
        return;
    const int64_t elapsed = NowNanoseconds() - m_Start;
    // The total is split by frame, while the list below takes each timed draw in seconds
    // regardless of it.
    s_FirstDrawNanoseconds[InsideFrames(t_Current) ? 1 : 0].fetch_add(elapsed, std::memory_order_relaxed);
    std::lock_guard<std::mutex> lock(s_RecordMutex);
    s_FirstDrawTimes.push_back(double(elapsed) * 1e-9);
}

std::vector<double> FirstDrawTimes()
{
    std::lock_guard<std::mutex> lock(s_RecordMutex);
    return s_FirstDrawTimes;
}

double FirstDrawSeconds(bool insideFrames)
{
    return double(s_FirstDrawNanoseconds[insideFrames ? 1 : 0].load(std::memory_order_relaxed)) * 1e-9;
}

double DrawHookSeconds()
{
    return double(s_DrawHookNanoseconds.load(std::memory_order_relaxed)) * 1e-9;
}
}
