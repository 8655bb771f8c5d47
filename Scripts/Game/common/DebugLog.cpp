/*
 * Forwards messages, breaks and drawing to the engine's debug class, asking for the debug-build
 * flag on the call itself where an entry is limited to debug builds. The three format methods meet
 * in LogFormatted, which writes to the engine's logger directly and decides whether the arguments
 * are values or a context object.
 */
#include "Scripts/Game/common/DebugLog.h"

#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Game/progress/GameProgress.h"

namespace Cobblecart
{
void DebugLog::Break()
{
    ZizavEngine::Debug::Break();
}

void DebugLog::DrawRay(ZizavEngine::Vector3 start, ZizavEngine::Vector3 direction)
{
    ZizavEngine::Debug::DrawRay(start, direction);
}

void DebugLog::DrawRay(ZizavEngine::Vector3 start, ZizavEngine::Vector3 direction, ZizavEngine::Color colour, float duration, bool depthTest)
{
    ZizavEngine::Debug::DrawRay(start, direction, colour, duration, depthTest);
}

void DebugLog::DrawLine(ZizavEngine::Vector3 start, ZizavEngine::Vector3 end)
{
    ZizavEngine::Debug::DrawLine(start, end);
}

void DebugLog::DrawLine(ZizavEngine::Vector3 start, ZizavEngine::Vector3 end, ZizavEngine::Color colour, float duration, bool depthTest)
{
    ZizavEngine::Debug::DrawLine(start, end, colour, duration, depthTest);
}

// The caller has built the message before the flag is read, so a release build saves the printing
// but not the cost of making the text.
void DebugLog::Log(System::Object* message)
{
    if (GamePlatform::get_IsDebugBuild())
        ZizavEngine::Debug::Log(message);
}

void DebugLog::LogFormat(System::String* format, plat::do2rur::Array<System::Object*>* arguments)
{
    if (GamePlatform::get_IsDebugBuild())
        LogFormatted(ZizavEngine::LogType::Log, format, arguments);
}

void DebugLog::LogWarning(System::Object* message)
{
    if (GamePlatform::get_IsDebugBuild())
        ZizavEngine::Debug::LogWarning(message);
}

void DebugLog::LogWarningFormat(System::String* format, plat::do2rur::Array<System::Object*>* arguments)
{
    LogFormatted(ZizavEngine::LogType::Warning, format, arguments);
}

void DebugLog::LogError(System::Object* message)
{
    ZizavEngine::Debug::LogError(message);
}

void DebugLog::LogErrorFormat(System::String* format, plat::do2rur::Array<System::Object*>* arguments)
{
    LogFormatted(ZizavEngine::LogType::Error, format, arguments);
}

void DebugLog::LogException(System::Object* exception)
{
    if (GamePlatform::get_IsDebugBuild())
        ZizavEngine::Debug::LogException(exception);
}

void DebugLog::LogFormatted(std::int32_t logType, System::String* format, plat::do2rur::Array<System::Object*>* arguments)
{
    ZizavEngine::Logger* logger = ZizavEngine::Debug::get_zizavLogger();
    // With the format "{0} hit" and one engine object, the text stays "{0} hit" and the object
    // becomes the context. With that object and a second argument, the places are filled and the
    // context is null. A lone argument that is no engine object also takes the formatted path.
    if (arguments != nullptr && arguments->Length() == 1)
        if (auto* context = plat::do2rur::As<ZizavEngine::Object>((*arguments)[0]))
        {
            logger->Log(logType, format, context);
            return;
        }
    logger->LogFormat(logType, nullptr, format, arguments);
}
}
