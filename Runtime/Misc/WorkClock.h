#pragma once

// The time the engine spends in each kind of loading work, summed over the threads that do it,
// each span without the spans of other kinds nested in it on the same thread; and, while
// recording, what that work touched (the files read, the GL programs built), so that a benchmark
// can time the same work done bare beside it.

#include <cstdint>
#include <string>
#include <vector>

namespace workclock
{
enum Kind
{
    kDataRead,
    kObjectLoad,
    kShaderCompile,
    kScriptStart,
    // Not loading work: the frames drawn meanwhile (cameras, overlays, the present), so that a
    // load's figure can show them apart.
    kFrameDraw,
    kKindCount
};

const char* KindName(Kind kind);
// Seconds spent in the kind since the last reset.
double Seconds(Kind kind);
void Reset();

// Times its lifetime as work of the kind; a scope opened inside it on the same thread takes its
// own time out of this one.
class Scope
{
public:
    explicit Scope(Kind kind);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    Kind m_Kind;
    int64_t m_Start;
    int64_t m_Inner = 0;
    Scope* m_Outer;
};

// A GL program as it was built: the shader texts by their GL stage.
struct Program
{
    std::vector<std::pair<uint32_t, std::string>> shaders;
};

// Off by default: nothing is kept.
void SetRecording(bool on);
bool Recording();
void ClearRecord();
// The bytes read from a file; each path once, in the order first read.
struct Read
{
    std::string path;
    uint64_t bytes = 0;
};
void RecordRead(const char* path, uint64_t bytes);
void RecordShader(uint32_t shader, uint32_t glStage, const char* source);
void RecordProgram(const int32_t* shaders, int count);
std::vector<Read> RecordedReads();
std::vector<Program> RecordedPrograms();
}
