/*
 * Tracks the state of login and services, tells registered handlers about changes, and loads named
 * content sections for a listener. A section comes from the login document if it is there,
 * otherwise from the content loader, and failing that from the sealed copy in the streaming assets
 * folder. Begin picks the starting point or waits for the login's outcome; the answers then run
 * through OnSectionFiles and OnSectionError, which can call each other. Text reaches the caller
 * through the loaded callback, and errors without a local fallback through the failed one.
 */
#include "Scripts/Game/services/SectionLoader.h"

#include "Content/Manifest/services/Sections.h"
#include "Scripts/Game/boot/BackendClient.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/ScriptText.h"

#include "Platform/Core/values/Json.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace Cobblecart
{
namespace
{
// A null list counts as empty.
bool SectionListHas(plat::do2rur::Array<System::String*>* list, const std::string& name)
{
    for (std::int32_t i = 0; list != nullptr && i < list->Length(); ++i)
        if (Utf8((*list)[i]) == name)
            return true;
    return false;
}
}

void GameServices::ReportLogin(System::String* document)
{
    // The document is stored before the client is set and the event raised, because handlers such
    // as UseLoginData read it back from here.
    s_LoginData = document;
    set_BackendClient(&BackendClient::get_Instance());
    if (s_LoginSucceeded != nullptr)
        s_LoginSucceeded->Invoke();
}

namespace
{
// Adds a target and handler pair only once, so registering twice does not lead to two calls per
// notice.
void AddServiceHandler(HandlerList<>& handlers, System::Object* target, HandlerList<>::Handler handler)
{
    if (!handlers.Contains(target, handler))
        handlers.Add(target, handler);
}
}

void GameServices::set_IsReady(bool ready)
{
    // Handlers run only on the step from not ready to ready, and after the flag is stored, so they
    // already read the new state. Setting true again sends nothing.
    const bool became = ready && !s_Ready;
    s_Ready = ready;
    if (became)
        s_ReadyHandlers.Send();
}

void GameServices::set_BackendClient(BackendClient* client)
{
    // The notice goes out only when the client differs, after the new one is stored; setting the
    // same client twice is silent.
    const bool changed = client != backendClient;
    backendClient = client;
    if (changed)
        RaiseNotice(kBackendLinkChanged);
}

void GameServices::add_Notice(std::int32_t notice, System::Object* target, ReadyHandler handler)
{
    // Codes outside 0 to kNoticeCount - 1 are ignored, which keeps the array index in range;
    // removing and raising apply the same test.
    if (notice >= 0 && notice < kNoticeCount)
        AddServiceHandler(s_NoticeHandlers[notice], target, handler);
}

void GameServices::remove_Notice(std::int32_t notice, System::Object* target, ReadyHandler handler)
{
    if (notice >= 0 && notice < kNoticeCount)
        s_NoticeHandlers[notice].Remove(target, handler);
}

void GameServices::RaiseNotice(std::int32_t notice)
{
    if (notice >= 0 && notice < kNoticeCount)
        s_NoticeHandlers[notice].Send();
}

void GameServices::add_Ready(System::Object* target, ReadyHandler handler)
{
    AddServiceHandler(s_ReadyHandlers, target, handler);
}

void GameServices::remove_Ready(System::Object* target, ReadyHandler handler)
{
    s_ReadyHandlers.Remove(target, handler);
}

void GameServices::MarkUnavailable()
{
    // The flag is set before the handlers run and is not cleared here.
    s_MarkedUnavailable = true;
    s_FailedHandlers.Send();
}

void GameServices::add_Failed(System::Object* target, ReadyHandler handler)
{
    AddServiceHandler(s_FailedHandlers, target, handler);
}

void GameServices::remove_Failed(System::Object* target, ReadyHandler handler)
{
    s_FailedHandlers.Remove(target, handler);
}

void GameServices::ReportLoginFailure()
{
    // An empty but non-null document marks a login that failed, as distinct from null, where no
    // outcome is known yet. Begin relies on that difference to avoid waiting.
    s_LoginData = System::String::New("");
    set_BackendClient(nullptr);
    if (s_LoginFailed != nullptr)
        s_LoginFailed->Invoke();
}

// Gives the empty string for a missing file, one shorter than the digest or one whose digest does
// not match. A payload that matches but does not decipher raises from Decrypt instead.
std::string SealedFileReader::ReadVerified(const std::string& path) const
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return std::string();
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.size() < SaveDataCipher::kDigestSize)
        return std::string();
    if (!SealedData::DigestMatches(bytes))
        return std::string();
    return m_Cipher.Decrypt(bytes, SaveDataCipher::kDigestSize);
}

const char* PlatformServiceListener::get_OfflineMessage()
{
    return Manifest::Sections::kOfflineMessage;
}

std::string PlatformServiceListener::LocalCopyPath(const std::string& section)
{
    return (std::filesystem::path(Utf8(ZizavEngine::Application::get_streamingAssetsPath())) / (std::string(Manifest::Sections::kLocalFolder) + section)).string();
}

void PlatformServiceListener::Ctor(System::String* name, System::String* passwordText)
{
    sectionName = name;
    password = passwordText;
}

// Has three ways on: a filled login document is used at once, a failed login or unavailable
// services go to the content service, and otherwise the listener waits for whichever login event
// comes first.
void PlatformServiceListener::Begin(TextCallback* loaded, TextCallback* failed)
{
    onLoaded = loaded;
    onFailed = failed;
    if (!Utf8(GameServices::get_LoginData()).empty())
    {
        UseLoginData();
        return;
    }
    // A login that already failed (its empty document), or none to come (offline, no service
    // holder), raises no login event again: waiting would never end.
    if (GameServices::get_LoginData() != nullptr || GameServices::get_IsUnavailable())
    {
        UseContentService();
        return;
    }
    // Both handlers are kept in fields because removing them later takes the same objects.
    loginHandler = GameServices::LoginEvent::Bind<&PlatformServiceListener::UseLoginData>(this);
    failureHandler = GameServices::LoginEvent::Bind<&PlatformServiceListener::UseContentService>(this);
    GameServices::add_LoginSucceeded(loginHandler);
    GameServices::add_LoginFailed(failureHandler);
}

void PlatformServiceListener::ClearCallbacks()
{
    onLoaded = nullptr;
    onFailed = nullptr;
}

// Whichever event arrives, both handlers go, so a later login cannot start a second load. Calling
// it with nothing registered does nothing.
void PlatformServiceListener::RemoveLoginHandlers()
{
    if (loginHandler != nullptr)
        GameServices::remove_LoginSucceeded(loginHandler);
    if (failureHandler != nullptr)
        GameServices::remove_LoginFailed(failureHandler);
    loginHandler = failureHandler = nullptr;
}

void PlatformServiceListener::UseLoginData()
{
    RemoveLoginHandlers();
    const std::string name = Utf8(sectionName);
    // The member is the section name up to its first dot: \"shop.json\" looks up \"shop\". Without
    // a dot, find gives npos and the whole name is used.
    const std::string member = name.substr(0, name.find('.'));
    nlohmann::json document;
    try
    {
        document = nlohmann::json::parse(Utf8(GameServices::get_LoginData()));
    }
    catch (const std::exception&)
    {
        // A document that does not read holds no section.
        document = nlohmann::json::object();
    }
    if (document.is_object() && document.contains(member))
    {
        const nlohmann::json& value = document.at(member);
        // A member that is present but not an object is passed on as the text \"null\" and still
        // counts as loaded; only an absent member leads to the content service.
        const std::string text = value.is_object() ? value.dump() : std::string("null");
        if (onLoaded != nullptr)
            onLoaded->Invoke(System::String::New(text.c_str()));
        return;
    }
    UseContentService();
}

void PlatformServiceListener::UseContentService()
{
    RemoveLoginHandlers();
    // Services that are not ready are treated as offline, so the loader is not asked.
    RequestSection(!GameServices::get_IsReady());
}

void PlatformServiceListener::RequestSection(bool offline)
{
    Assets* loader = GameServices::get_ContentLoader();
    if (loader == nullptr || offline)
    {
        // Code -1 with the offline message is the pair OnSectionError recognises as a reason to
        // use the local copy, so this leads there and not to the failed callback.
        OnSectionError(nullptr, nullptr, -1, System::String::New(get_OfflineMessage()));
        return;
    }
    auto* names = plat::do2rur::NewArray<System::String*>(1);
    (*names)[0] = sectionName;
    loader->Load(names, this, &SectionFilesAnswer, &SectionErrorAnswer, &SectionProgressAnswer);
}

void PlatformServiceListener::SectionFilesAnswer(System::Object* target, Assets::Names* names, Assets::Names* paths)
{
    // The loader takes plain functions and hands the target back; the cast recovers the listener,
    // and a target of another class is ignored.
    if (auto* listener = plat::do2rur::As<PlatformServiceListener>(target))
        listener->OnSectionFiles(names, paths);
}

void PlatformServiceListener::SectionErrorAnswer(System::Object* target, Assets::Names* first, Assets::Names* second, std::int32_t code, System::String* message)
{
    if (auto* listener = plat::do2rur::As<PlatformServiceListener>(target))
        listener->OnSectionError(first, second, code, message);
}

void PlatformServiceListener::SectionProgressAnswer(System::Object* target, Assets::Names*, Assets::Names*, Assets::Names*, double, double)
{
    if (auto* listener = plat::do2rur::As<PlatformServiceListener>(target))
        listener->OnSectionProgress();
}

void PlatformServiceListener::OnSectionError(plat::do2rur::Array<System::String*>* first, plat::do2rur::Array<System::String*>* second, std::int32_t code, System::String* message)
{
    const std::string name = Utf8(sectionName);
    bool useLocal = false;
    // With code -100 the first list decides whether the local copy may be used. With other codes
    // the second list decides, or the offline pair, code -1 with the offline message.
    if (code == -100)
        useLocal = SectionListHas(first, name);
    else
    {
        const bool fallback = code == -1 && Utf8(message) == get_OfflineMessage();
        useLocal = (second != nullptr && SectionListHas(second, name)) || fallback;
    }
    if (!useLocal)
    {
        if (onFailed != nullptr)
            onFailed->Invoke(message);
        return;
    }
    // The local copy is presented as a one-entry loader answer, so it passes the same digest check
    // and deciphering as a downloaded file.
    auto* names = plat::do2rur::NewArray<System::String*>(1);
    auto* paths = plat::do2rur::NewArray<System::String*>(1);
    (*names)[0] = sectionName;
    (*paths)[0] = System::String::New(LocalCopyPath(name).c_str());
    OnSectionFiles(names, paths);
}

void PlatformServiceListener::OnSectionFiles(plat::do2rur::Array<System::String*>* names, plat::do2rur::Array<System::String*>* paths)
{
    const std::string streaming = Utf8(ZizavEngine::Application::get_streamingAssetsPath());
    const SealedFileReader reader(Utf8(password));
    // Names and paths are walked in step up to the shorter array; a null array means no entries.
    for (std::int32_t i = 0; names != nullptr && paths != nullptr && i < names->Length() && i < paths->Length(); ++i)
    {
        const std::string path = Utf8((*paths)[i]);
        const std::string text = reader.ReadVerified(path);
        // A file that gives no text is replaced by the local copy, but only if its path does not
        // start with the streaming assets folder. Without that test an unreadable local copy would
        // send the two methods round in an endless loop.
        if (!text.empty())
        {
            if (onLoaded != nullptr)
                onLoaded->Invoke(System::String::New(text.c_str()));
        }
        else if (path.rfind(streaming, 0) != 0)
            OnSectionError(nullptr, nullptr, -1, System::String::New(get_OfflineMessage()));
    }
}
}
