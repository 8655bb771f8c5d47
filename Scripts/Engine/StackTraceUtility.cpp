/*
 * Builds the text of script exceptions and stack traces and cleans it for the log.
 * ExtractStringFromExceptionInternal and ExtractStackTrace produce raw traces;
 * PostprocessStacktrace splits a trace into trimmed lines and runs CleanLine over them, which
 * drops, shortens or rewrites one line at a time. The project folder is the only state that
 * changes: SetProjectFolder stores it with forward slashes, and CleanLine relies on that when it
 * cuts the folder from a line.
 */
#include "Scripts/Engine/StackTraceUtility.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/Metadata.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Platform/ScriptRuntime/StackFrames.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"
#include "Scripts/Engine/ScriptText.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace ZizavEngine
{
namespace
{
// Traces name files with either separator; the log shows forward slashes.
constexpr std::string_view kForeignSeparator = "\\";
constexpr std::string_view kSeparator = "/";
constexpr std::string_view kLineBreak = "\n";
constexpr std::string_view kNameMessageSeparator = ": ";
constexpr std::string_view kRethrowPrefix = "Rethrow as ";
// Frames of the engine's logging and tracing classes.
constexpr std::array<std::string_view, 6> kSystemPrefixes = {"ZizavEngine.Debug:", "ZizavEngine.Logger:", "ZizavEngine.DebugLogHandler:",
    "ZizavEngine.StackTraceUtility:", "ZizavEngine.UnhandledExceptionHandler:", "ZizavEngine.Application:CallLogCallback"};
// Lines the runtime writes for frames it has no script method for.
constexpr std::string_view kSkipPrefix = "(native frame)";
// Below the runtime's reflection entry nothing is the scripts' own.
constexpr std::string_view kStopPrefix = "System.Reflection.";
// A shortened engine frame keeps its class and method, not its parameters.
constexpr std::string_view kCutLiteral = " (";
constexpr std::array<std::string_view, 3> kDropLiterals = {"ZizavEngine.StackTraceUtility:ExtractStackTrace", "ZizavEngine.DebugLogHandler:Internal_Log", "ZizavEngine.DebugLogHandler:Internal_LogException"};
constexpr std::string_view kInternalPrefix = "[native ";
constexpr std::string_view kClosingBracket = "]";
constexpr std::string_view kAddressPrefix = "at ";
constexpr std::string_view kBracketOpen = " [0x";
constexpr std::string_view kErase = "<filename unknown>";
constexpr std::string_view kLocationMarker = " in: ";
constexpr std::string_view kLocationOpening = " (at ";
constexpr std::string_view kLocationClosing = ")";

// Empty until the engine sets it (the class's static constructor).
System::String* s_ProjectFolder = nullptr;
bool s_ProjectFolderSet = false;

bool StartsWith(std::string_view text, std::string_view prefix)
{
    // substr clamps to the text's length, so a text shorter than the prefix simply compares
    // unequal.
    return text.substr(0, prefix.size()) == prefix;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    // An empty search text is found at every position, and with an empty replacement the loop
    // would never move on. This happens whenever no project folder is set.
    if (from.empty())
        return;
    // The search resumes after the inserted text, so a replacement that contains the searched text
    // is not replaced again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::string Trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t\r\n\v\f");
    if (first == std::string_view::npos)
        return std::string();
    const size_t last = text.find_last_not_of(" \t\r\n\v\f");
    // Both ends are inclusive, hence the + 1: for " a b " first is 1 and last is 3, which gives
    // the three characters "a b".
    return std::string(text.substr(first, last - first + 1));
}

bool IsSystemLine(std::string_view line)
{
    for (std::string_view prefix : kSystemPrefixes)
        if (StartsWith(line, prefix))
            return true;
    return false;
}

// The type's simple name, then the message unless it is blank.
std::string Describe(System::Exception* exception)
{
    std::string description = exception->do2rurClass->name;
    const std::string message = Utf8(exception->get_Message());
    // Trimming only decides whether the message is blank; the message itself is added untrimmed.
    // "bad part" gives "ArgumentException: bad part", and "  " gives just the type name.
    if (!Trimmed(message).empty())
        description += std::string(kNameMessageSeparator) + message;
    return description;
}

// One line of a trace as the log shows it; false when the line is left out. `stop` is set when
// nothing after it is shown.
bool CleanLine(std::string& line, const std::string* next, bool strip, const std::string& projectFolder, bool& stop)
{
    if (line.empty() || line[0] == '\n' || StartsWith(line, kSkipPrefix))
        return false;
    // The flag makes PostprocessStacktrace leave its loop, so this line and all that follow are
    // left out.
    if (strip && StartsWith(line, kStopPrefix))
    {
        stop = true;
        return false;
    }
    // In a run of system frames only the last survives, as the point where the script entered the
    // engine, and it loses its parameters: "ZizavEngine.Logger:Log (System.Object)" becomes
    // "ZizavEngine.Logger:Log". A system frame that is the very last line has no next and stays
    // whole.
    if (strip && next != nullptr && IsSystemLine(line))
    {
        if (IsSystemLine(*next))
            return false;
        if (const size_t cut = line.find(kCutLiteral); cut != std::string::npos)
            line.resize(cut);
    }
    // Matched anywhere in the line and whether or not stripping is on.
    for (std::string_view drop : kDropLiterals)
        if (line.find(drop) != std::string::npos)
            return false;
    // Both ends must match: "[native code]" is dropped, but a line with text after the bracket
    // stays.
    if (strip && StartsWith(line, kInternalPrefix) && line.size() >= kClosingBracket.size() && line.compare(line.size() - kClosingBracket.size(), kClosingBracket.size(), kClosingBracket) == 0)
        return false;
    if (StartsWith(line, kAddressPrefix))
        line.erase(0, kAddressPrefix.size());
    // Removes the offset with its leading space, up to the first closing bracket: "Cart:Drive ()
    // [0x0001c] here" becomes "Cart:Drive () here". Without a closing bracket the line is left as
    // it is.
    if (const size_t open = line.find(kBracketOpen); open != std::string::npos)
        if (const size_t close = line.find(kClosingBracket, open + kBracketOpen.size()); close != std::string::npos)
            line.erase(open, close - open + kClosingBracket.size());
    ReplaceAll(line, kErase, "");
    // Has to come before the folder is cut, because the stored folder has forward slashes and
    // would not match a path written with back slashes.
    ReplaceAll(line, kForeignSeparator, kSeparator);
    ReplaceAll(line, projectFolder, "");
    ReplaceAll(line, "\\", "/");
    // The last marker is taken, so an earlier " in: " stays part of the text: "Cart:Drive () in: a
    // in: Cart.cs:3" becomes "Cart:Drive () in: a (at Cart.cs:3)".
    if (const size_t marker = line.rfind(kLocationMarker); marker != std::string::npos)
    {
        line.replace(marker, kLocationMarker.size(), kLocationOpening);
        line += kLocationClosing;
    }
    return true;
}
}

System::String* StackTraceUtility::get_projectFolder()
{
    // The flag, not the pointer, tells whether a folder was set, because null is a value the
    // engine may set and get back.
    if (!s_ProjectFolderSet)
    {
        s_ProjectFolder = System::String::New("");
        s_ProjectFolderSet = true;
    }
    return s_ProjectFolder;
}

void StackTraceUtility::SetProjectFolder(System::String* folder)
{
    s_ProjectFolder = folder;
    // Set before the early return, so that a null or empty folder also counts as set.
    s_ProjectFolderSet = true;
    if (folder == nullptr || folder->get_Length() == 0)
        return;
    std::string text = folder->ToUtf8();
    ReplaceAll(text, kForeignSeparator, kSeparator);
    s_ProjectFolder = System::String::New(text.c_str());
}

System::String* StackTraceUtility::ExtractStringFromExceptionInternal(System::Object* exceptionObject, System::String** message, System::String** stackTrace)
{
    // Both checks come before anything is written, so on a throw the caller's message and
    // stackTrace keep their values.
    if (exceptionObject == nullptr)
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentException", "ExtractStringFromExceptionInternal called with null exception"));
    auto* outer = plat::do2rur::As<System::Exception>(exceptionObject);
    if (outer == nullptr)
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentException", "ExtractStringFromExceptionInternal called with an object that is not an exception"));
    std::string description;
    std::string trace;
    for (System::Exception* e = outer; e != nullptr; e = e->get_InnerException())
    {
        const std::string own = Utf8(e->get_StackTrace());
        // The loop walks from the outermost exception inwards and puts each trace in front of what
        // it has, which leaves the innermost first. The "Rethrow as" line goes before the trace of
        // every exception that has an inner one, so it ends up between the inner trace and the
        // outer.
        trace = trace.empty() ? own : own + std::string(kLineBreak) + trace;
        // Overwritten on every pass, so the innermost exception's description is what remains.
        description = Describe(e);
        if (e->get_InnerException() != nullptr)
            trace = std::string(kRethrowPrefix) + description + std::string(kLineBreak) + trace;
    }
    // The frames between the engine and this call follow the exceptions' own.
    const std::string text = trace + std::string(kLineBreak) + plat::do2rur::FormatCurrentStackTrace(1);
    *message = System::String::New(description.c_str());
    *stackTrace = System::String::New(text.c_str());
    return *message;
}

bool StackTraceUtility::IsSystemStacktraceType(System::Object* name)
{
    // Null and a non-string raise different exceptions: a null reference here, an invalid cast
    // below.
    if (name == nullptr)
        plat::do2rur::RaiseNullReference();
    auto* text = plat::do2rur::As<System::String>(name);
    if (text == nullptr)
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "InvalidCastException", "Specified cast is not valid."));
    return IsSystemLine(text->ToUtf8());
}

System::String* StackTraceUtility::PostprocessStacktrace(System::String* oldString, bool stripEngineInternalInformation)
{
    if (oldString == nullptr)
        return System::String::New("");
    const std::string input = oldString->ToUtf8();
    std::vector<std::string> lines;
    for (size_t start = 0;;)
    {
        const size_t end = input.find('\n', start);
        // Trimming also takes the '\r' of a "\r\n" break. A trace that ends in a line break yields
        // one more, empty line, which CleanLine drops.
        lines.push_back(Trimmed(std::string_view(input).substr(start, end == std::string::npos ? std::string::npos : end - start)));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    const std::string projectFolder = Utf8(get_projectFolder());
    std::string output;
    output.reserve(input.size());
    bool stop = false;
    for (size_t i = 0; i < lines.size() && !stop; ++i)
    {
        // CleanLine edits a copy, while the next line is passed as it was split, before any
        // cleaning.
        std::string line = lines[i];
        const std::string* next = i + 1 < lines.size() ? &lines[i + 1] : nullptr;
        if (CleanLine(line, next, stripEngineInternalInformation, projectFolder, stop))
            output += line + std::string(kLineBreak);
    }
    return System::String::New(output.c_str());
}

// The engine invokes this by name, so its own frame is the innermost and is skipped.
System::String* StackTraceUtility::ExtractStackTrace()
{
    return System::String::New(plat::do2rur::FormatCurrentStackTrace(1).c_str());
}
}
