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
// The share of Seconds done on the thread that called MarkMainThread: a loading thread's share
// overlaps that thread's frames, so a span's length less this share is what that thread did else.
double MainThreadSeconds(Kind kind);
void MarkMainThread();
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

    Kind GetKind() const { return m_Kind; }
    const Scope* Outer() const { return m_Outer; }

private:
    Kind m_Kind;
    int64_t m_Start;
    int64_t m_Inner = 0;
    Scope* m_Outer;
};

// A GL program as it was built: its GL name and the shader texts by their GL stage.
struct Program
{
    uint32_t name = 0;
    // Grows with every program recorded in any span: tells apart programs that reuse a name.
    uint64_t serial = 0;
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
void RecordProgram(uint32_t program, const int32_t* shaders, int count);
std::vector<Read> RecordedReads();
std::vector<Program> RecordedPrograms();
// The serial of the last program recorded under a GL name in any span (0 when none), copied out
// where asked; and the count recorded.
uint64_t BuiltProgram(uint32_t name, Program* copy = nullptr);
uint64_t ProgramSerial();

// A texture's storage or one of its images as the device sends them, by the texture's GL name;
// the bytes are those of the image sent (none for storage alone).
struct TextureUpload
{
    enum Op : uint8_t
    {
        kStorage,
        kImage,
        kSubImage,
        kCompressedImage,
        kCompressedSubImage,
        kGenerateMipmap,
        kDelete
    };
    Op op = kStorage;
    uint32_t texture = 0;
    // The target the texture is bound to, and the one the call names (a cube's face).
    uint32_t bindTarget = 0, target = 0;
    int level = 0, levels = 1, internalFormat = 0, width = 0, height = 0, depth = 1, format = 0, type = 0, bytes = 0;
    // Sent while a frame was drawn (set when recorded).
    bool insideFrames = false;
};
void RecordTextureUpload(const TextureUpload& upload);
std::vector<TextureUpload> RecordedTextureUploads();

// A draw the call layer sends (GL primitive mode, index type or 0, vertices or indices, instances). While recording, a
// hook set by a benchmark reads the GL state the draw runs under and tells whether the driver sees
// that program in that state for the first time; such draws are timed, apart inside and outside
// the frames drawn, as is the hook itself, so that a reader can see what recording added.
using DrawHook = bool (*)(uint32_t mode, uint32_t indexType, int count, int instances);
void SetDrawHook(DrawHook hook);
class DrawScope
{
public:
    DrawScope(uint32_t mode, uint32_t indexType, int count, int instances);
    ~DrawScope();
    DrawScope(const DrawScope&) = delete;
    DrawScope& operator=(const DrawScope&) = delete;

private:
    int64_t m_Start = 0;
};
// Since the last ClearRecord: the first draws' seconds inside and outside the frames drawn, the hook's.
double FirstDrawSeconds(bool insideFrames);
// Each first draw's seconds, in the order drawn.
std::vector<double> FirstDrawTimes();
double DrawHookSeconds();
}
