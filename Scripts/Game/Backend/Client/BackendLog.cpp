/*
 * Builds the text of a log line in one shared helper, Line, so that the four public methods differ
 * only in level bit, level text and engine call. A null from Line means the level is off, and the
 * method then logs nothing. Debug and info lines both go to the engine's plain Log.
 */
#include "Scripts/Game/Backend/Client/BackendLog.h"

#include <string>

#include "Scripts/Engine/Debug.h"
#include "Scripts/Game/Backend/Client/BackendClientSettings.h"
#include "Scripts/Game/Backend/Client/BackendUtil.h"

namespace Cobblecart
{
namespace
{
// Nothing is formatted when the level is off.
System::String* Line(std::int32_t level, const char* levelText, System::String* format, plat::do2rur::Array<System::Object*>* args)
{
    // The levels are a bit mask: with 12 set (kWarning 4 and kError 8), kDebug gives 12 & 1 = 0
    // and returns here.
    if ((BackendClientSettings::get_LogLevels() & level) == 0)
        return nullptr;
    System::String* message = BackendUtil::FormatMessage(format, args);
    std::u16string line;
    System::String* now = BackendUtil::NowText();
    line.append(now->Chars(), static_cast<std::size_t>(now->length));
    // Widening char by char is enough because the level texts are plain ASCII.
    for (const char* c = levelText; *c != 0; ++c)
        line.push_back(static_cast<char16_t>(*c));
    // A null message still gives a line, holding just the time and the level text.
    if (message != nullptr)
        line.append(message->Chars(), static_cast<std::size_t>(message->length));
    return System::String::NewUtf16(line.data(), static_cast<std::int32_t>(line.size()));
}
}

void BackendLog::LogDebug(System::String* format, plat::do2rur::Array<System::Object*>* args)
{
    if (System::String* line = Line(kDebug, " [debug] ", format, args))
        ZizavEngine::Debug::Log(line);
}

void BackendLog::LogInfo(System::String* format, plat::do2rur::Array<System::Object*>* args)
{
    if (System::String* line = Line(kInfo, " [info] ", format, args))
        ZizavEngine::Debug::Log(line);
}

void BackendLog::LogWarning(System::String* format, plat::do2rur::Array<System::Object*>* args)
{
    if (System::String* line = Line(kWarning, " [warning] ", format, args))
        ZizavEngine::Debug::LogWarning(line);
}

void BackendLog::LogError(System::String* format, plat::do2rur::Array<System::Object*>* args)
{
    if (System::String* line = Line(kError, " [error] ", format, args))
        ZizavEngine::Debug::LogError(line);
}
}
