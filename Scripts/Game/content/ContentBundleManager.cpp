/*
 * Keeps a static catalog of content bundles and brings each from a name to a loaded engine bundle.
 * Awake waits until the services are ready or have failed; BuildCatalog then records a local path
 * and hash per entry, CheckForUpdates has the assets service confirm or replace the files, and
 * LoadStartupBundles loads the entries flagged for start. Service answers arrive through free
 * functions that change a record's State, and the waiting coroutines go by that State. Callers can
 * also load by name at once through Get. MarkReady releases the waiting handlers when start-up
 * finishes or the manager is destroyed.
 */
#include "Scripts/Game/content/ContentBundleManager.h"

#include "Content/Manifest/engine/Bundles.h"
#include "Content/Manifest/services/ContentBundles.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Binding/storage/Assets.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/AssetBundle.h"
#include "Scripts/Engine/AsyncOperation.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/modules/ZizavWebRequestWWWModule.h"
#include "Scripts/Game/common/RendererTools.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LoadingScreen.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/text/Localization.h"
#include "Scripts/Game/ui/MethodInvocation.h"

#include <openssl/evp.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace Cobblecart
{
namespace
{
namespace BundleNames = Manifest::ContentBundles;
using StringArray = plat::do2rur::Array<System::String*>;

// Accepts a name that can be joined to a folder without leading out of it: "shop" passes,
// "../shop", "a/b" and "c:x" do not. A zero character is refused because a C file call would stop
// reading the name there.
bool IsPlainName(const std::string& name)
{
    return !name.empty() && name[0] != '.' && name.find_first_of("/\\:") == std::string::npos && name.find('\0') == std::string::npos;
}

std::string DataFolderFile(System::String* name)
{
    return Utf8(ZizavEngine::Application::get_dataPath()) + "/" + Utf8(name) + Manifest::Bundles::kFileSuffix;
}

bool FileExists(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

// Whether the file lies inside the folder, with links and ".." resolved on both.
bool IsInsideFolder(const std::filesystem::path& file, const std::filesystem::path& folder)
{
    std::error_code error;
    const std::filesystem::path inside = std::filesystem::weakly_canonical(file, error);
    if (error)
        return false;
    std::filesystem::path root = std::filesystem::weakly_canonical(folder, error);
    if (error || root.empty())
        return false;
    // A folder written with a trailing slash ends in an empty path element, which would match no
    // element of the file and fail the comparison.
    if (root.filename().empty())
        root = root.parent_path();
    // Compared element by element, not as text, so "/data/cache2/x" does not count as inside
    // "/data/cache".
    auto part = inside.begin();
    for (auto step = root.begin(); step != root.end(); ++step, ++part)
        if (part == inside.end() || *part != *step)
            return false;
    return part != inside.end();
}

// The service knows bundles by key, name "." variant: the name is the key up to its last dot.
System::String* NameOfKey(System::String* key)
{
    const std::string text = Utf8(key);
    // "shop.hd" gives "shop" and "a.b.hd" gives "a.b"; a key without a dot comes back unchanged.
    const std::size_t dot = text.rfind('.');
    return dot == std::string::npos ? key : ScriptString(text.substr(0, dot));
}

std::string ActiveSceneName()
{
    return Utf8(ZizavEngine::SceneManagement::SceneManager::GetActiveScene().get_name());
}

// Writes two lowercase digits per byte, high half first, so 0x3f becomes "3f". Hashes are compared
// as text, so the letter case matters.
std::string Hex(const unsigned char* digest, unsigned int length)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i)
    {
        hex += kDigits[digest[i] >> 4];
        hex += kDigits[digest[i] & 15];
    }
    return hex;
}

void LogLine(const std::string& text)
{
    ZizavEngine::Debug::Log(ScriptString(text));
}

std::int32_t Length(StringArray* array)
{
    return array != nullptr ? array->Length() : 0;
}

StringArray* OneKey(System::String* key)
{
    auto* keys = plat::do2rur::NewArray<System::String*>(1);
    (*keys)[0] = key;
    return keys;
}

// The assets service's answers come to these with the manager they were asked for.
ContentBundleManager* ManagerOf(System::Object* target)
{
    auto* manager = plat::do2rur::As<ContentBundleManager>(target);
    // A manager destroyed while the request was under way must not be called, so its answer is
    // dropped here, as is one for a target of another type.
    return IsAlive(manager) ? manager : nullptr;
}

void MetadataAnswer(System::Object* target, StringArray* keys, StringArray* hashes)
{
    if (ContentBundleManager* manager = ManagerOf(target))
        manager->OnMetadataLoaded(keys, hashes);
}

void DownloadAnswer(System::Object* target, StringArray* keys, StringArray* paths)
{
    if (ContentBundleManager* manager = ManagerOf(target))
        manager->OnBundlesDownloaded(keys, paths);
}

void FailureAnswer(System::Object* target, StringArray* names, StringArray* moreNames, std::int32_t code, System::String* message)
{
    if (ContentBundleManager* manager = ManagerOf(target))
        manager->OnDownloadFailed(names, moreNames, code, message);
}

void ProgressAnswer(System::Object* target, StringArray* resultKeys, StringArray* resultPaths, StringArray* names, double progress, double progress2)
{
    if (ContentBundleManager* manager = ManagerOf(target))
        manager->OnDownloadProgress(resultKeys, resultPaths, names, progress, progress2);
}

// With no loader the failure handler is called directly, before this returns, so the records still
// reach kFailed and no coroutine waits for an answer that cannot come.
void RequestDownload(ContentBundleManager* manager, StringArray* keys)
{
    if (Assets* loader = GameServices::get_ContentLoader())
        loader->Load(keys, manager, &DownloadAnswer, &FailureAnswer, &ProgressAnswer);
    else
        manager->OnDownloadFailed(keys, nullptr, -1, nullptr);
}

void HandleServicesReady(System::Object* target);
void HandleSignInEnded(System::Object* target);

void StopListening(System::Object* target)
{
    GameServices::remove_Ready(target, &HandleServicesReady);
    GameServices::remove_Failed(target, &HandleSignInEnded);
}

void HandleServicesReady(System::Object* target)
{
    // Unsubscribes before the alive test, so that a destroyed manager does not stay subscribed.
    StopListening(target);
    if (ContentBundleManager* manager = ManagerOf(target))
        manager->OnServicesReady();
}

void HandleSignInEnded(System::Object* target)
{
    StopListening(target);
    if (ContentBundleManager* manager = ManagerOf(target))
        manager->OnSignInEnded();
}

template<class T>
plat::do2rur::Array<ZizavEngine::Component*>* ComponentsBelow(ZizavEngine::GameObject* root)
{
    return IsAlive(root) ? root->GetComponentsInChildren(TypeOfClass<T>(), true) : nullptr;
}

}

// Path and Hash start as empty strings, not null. An empty Path is how the rest of the class tells
// that a record has no local file.
void ContentBundle::Ctor(System::String* name, System::String* variant, bool loadAtStart, System::String* path)
{
    Name = name;
    Variant = variant;
    LoadAtStart = loadAtStart;
    Path = path != nullptr ? path : System::String::New("");
    Hash = System::String::New("");
    State = kNoFile;
}

// The form in which the assets service is asked and which NameOfKey splits again. That split is at
// the last dot, so the round trip holds only while the variant contains no dot.
System::String* ContentBundle::get_Key()
{
    return ScriptString(Utf8(Name) + "." + Utf8(Variant));
}

// Judged by the bundle object, not by State: a kReady record may have no more than a file on disk.
bool ContentBundle::get_IsLoaded()
{
    return IsAlive(Bundle);
}

std::int32_t ContentBundleManager::IndexOf(System::String* name)
{
    if (name == nullptr)
        return -1;
    const std::string wanted = name->ToUtf8();
    for (std::int32_t i = 0; i < s_Count; ++i)
        if (Utf8((*s_Bundles)[i]->Name) == wanted)
            return i;
    return -1;
}

ContentBundle* ContentBundleManager::Find(System::String* name)
{
    const std::int32_t index = IndexOf(name);
    return index != -1 ? (*s_Bundles)[index] : nullptr;
}

// Keeps one record per name: a known name returns the existing record and the new one is not
// added. BuildCatalog relies on this when it passes a record it has just found.
ContentBundle* ContentBundleManager::AddRecord(ContentBundle* record)
{
    if (ContentBundle* known = Find(record->Name))
        return known;
    s_Bundles = Append(s_Bundles, s_Count, record);
    return record;
}

bool ContentBundleManager::HasAssetsService()
{
    return GameServices::get_ContentLoader() != nullptr;
}

void ContentBundleManager::Awake()
{
    // One manager owns the static state. A second one leaves before it subscribes to anything, and
    // OnDestroy recognises it by s_Instance.
    if (IsAlive(s_Instance) && s_Instance != this)
    {
        ZizavEngine::Object::Destroy(this);
        return;
    }
    s_Instance = this;
    TypedEvent<SceneLoadingEvent>::AddListener(nullptr, &ContentBundleManager::OnGameEvent);
    // Has to come before the catalog is built, which reads the stored paths and hashes that this
    // pass deletes or rewrites.
    if (s_RevalidateOnStart)
        RevalidateStoredBundles();
    s_IsChecking = true;
    if (GameServices::get_IsReady())
        OnServicesReady();
    else if (GameServices::get_IsUnavailable())
        // No service holder, or its sign-in already ended: nothing will tell us later.
        OnSignInEnded();
    else
    {
        GameServices::add_Ready(this, &HandleServicesReady);
        GameServices::add_Failed(this, &HandleSignInEnded);
    }
    ZizavEngine::Object::DontDestroyOnLoad(get_gameObject());
}

void ContentBundleManager::OnServicesReady()
{
    StopListening(this);
    const bool offline = !(ZizavEngine::Application::get_internetReachability() != 0 && HasAssetsService());
    if (ActiveSceneName() == BundleNames::kStartScene)
        StartCoroutine(BuildCatalog(offline));
    else
        StartCoroutine(WaitForStartScene(true));
}

void ContentBundleManager::OnSignInEnded()
{
    StopListening(this);
    // Once sign-in has ended, only the editor still tries the online route; a player build settles
    // for its local files.
    const bool offline = !ZizavEngine::Application::get_isEditor();
    if (ActiveSceneName() == BundleNames::kStartScene)
        StartCoroutine(BuildCatalog(offline));
    else
        StartCoroutine(WaitForStartScene(false));
}

// Looks again at each resume until the start scene is active. The flag tells which route led here:
// true after the services became ready, which builds an online catalog, false after sign-in ended,
// which repeats the editor test of OnSignInEnded.
plat::do2rur::Iterator ContentBundleManager::WaitForStartScene(bool flag)
{
    while (ActiveSceneName() != BundleNames::kStartScene)
        co_yield nullptr;
    StartCoroutine(BuildCatalog(flag ? false : !ZizavEngine::Application::get_isEditor()));
}

// Gives each valid entry a record with its local file, then starts the update check or goes
// straight to start-up loading. A retry runs it again, so it first takes back the finished and
// ready marks and reuses known records.
plat::do2rur::Iterator ContentBundleManager::BuildCatalog(bool offline)
{
    s_IsFinished = false;
    MarkNotReady();
    std::int32_t checkCount = 0;
    StringArray* checkList = nullptr;
    for (std::int32_t i = 0; Entries != nullptr && i < Entries->Length(); ++i)
    {
        ContentEntry* entry = (*Entries)[i];
        if (entry == nullptr || !IsPlainName(Utf8(entry->Name)))
            continue;
        ContentBundle* record = Find(entry->Name);
        if (record == nullptr)
        {
            record = plat::do2rur::New<ContentBundle>();
            record->Ctor(entry->Name, System::String::New(BundleNames::kVariant), entry->LoadAtStart, System::String::New(""));
        }
        record->State = ContentBundle::kChecking;
        const std::string name = Utf8(entry->Name);
        // A stored download wins while its file exists. Otherwise the stored path is stale or was
        // never set, and the copy in streaming assets is considered.
        const std::string stored = GameProgress::GetString(name + BundleNames::PathKey, "");
        checkList = Append(checkList, checkCount, record->get_Key());
        if (!FileExists(stored))
        {
            GameProgress::DeleteKey(name + BundleNames::PathKey);
            const std::string shippedHash = GameProgress::GetString(name + BundleNames::ShippedHashKey, "");
            System::String* shipped = nullptr;
            TryGetStreamingAssetPath(record->get_Key(), shipped, true);
            bool known = false;
            // RevalidateStoredBundles stores a shipped hash; with one present, neither the file
            // test nor the digest is repeated here. Without one the shipped file is hashed now,
            // and if it does not exist, the record keeps the Path and Hash it had.
            if (shippedHash.empty())
            {
                if (FileExists(Utf8(shipped)))
                {
                    record->Path = shipped;
                    record->Hash = ScriptString(ComputeFileMd5(Utf8(shipped)));
                    known = true;
                }
            }
            else
            {
                record->Hash = ScriptString(shippedHash);
                record->Path = shipped;
                known = true;
            }
            // Offline, no answer will confirm the hash, so a known local copy is ready at once.
            // Online the record stays kChecking until the service has spoken.
            if (known && offline)
                record->State = ContentBundle::kReady;
        }
        else
        {
            // This hash was stored when the file was downloaded, which spares hashing the whole
            // bundle at each start.
            record->Hash = ScriptString(GameProgress::GetString(name + BundleNames::DownloadedHashKey, ""));
            record->Path = ScriptString(stored);
        }
        AddRecord(record);
    }
    if (HasAssetsService() && !offline && checkCount > 0)
    {
        auto* keys = plat::do2rur::NewArray<System::String*>(checkCount);
        for (std::int32_t i = 0; i < checkCount; ++i)
            (*keys)[i] = (*checkList)[i];
        StartCoroutine(CheckForUpdates(keys));
        co_return;
    }
    // Without an assets service no answer will come for the bundles under check: their local
    // files are all there is.
    LoadStartupBundles(offline || !HasAssetsService());
}

// Works in two modes. With DownloadAllAtOnce the keys go out in one download request without a
// hash comparison, and the handler of its answer calls LoadStartupBundles. Otherwise the keys are
// checked one after another and this coroutine makes that call at the end.
plat::do2rur::Iterator ContentBundleManager::CheckForUpdates(StringArray* keys)
{
    ProgressTotal = Length(keys);
    ProgressIndex = 1;
    if (DownloadAllAtOnce)
    {
        RequestDownload(this, keys);
        co_return;
    }
    for (std::int32_t i = 0; i < Length(keys); ++i)
    {
        ProgressIndex = i + 1;
        // Read before the request goes out, so that an answer arriving within the call itself is
        // counted too.
        const std::int32_t answersBefore = metadataAnswers;
        if (Assets* loader = GameServices::get_ContentLoader())
            loader->LoadMetadata(OneKey((*keys)[i]), this, &MetadataAnswer, &FailureAnswer);
        else
            OnDownloadFailed(OneKey((*keys)[i]), nullptr, -1, nullptr);
        auto* progress = plat::do2rur::New<ContentProgress>();
        progress->Total = ProgressTotal;
        progress->Index = ProgressIndex;
        if (s_ProgressChanged != nullptr)
            s_ProgressChanged->Invoke(progress);
        ContentBundle* record = Find(NameOfKey((*keys)[i]));
        // Holds the loop at this key until an answer moves its State on. A hash mismatch turns
        // kChecking into kDownloadRequested, so the next key is not checked before this one's
        // download has arrived or failed.
        while (record != nullptr && (record->State == ContentBundle::kDownloadRequested || record->State == ContentBundle::kChecking))
        {
            // An answer that left this key out would keep it under check for ever.
            if (record->State == ContentBundle::kChecking && metadataAnswers != answersBefore)
            {
                ZizavEngine::Debug::LogWarning(ScriptString("Content bundle left out of the service's answer: " + Utf8(record->Name)));
                record->State = ContentBundle::kFailed;
                break;
            }
            co_yield nullptr;
        }
        if (s_ProgressChanged != nullptr)
            s_ProgressChanged->Invoke(progress);
    }
    LoadStartupBundles(false);
}

// Sorts the answered records by hash. A local "ab12" against the service's "ab12" becomes kReady;
// against "cd34", or when either hash is empty, it becomes kDownloadRequested and its key joins
// the download list.
void ContentBundleManager::OnMetadataLoaded(StringArray* keys, StringArray* hashes)
{
    // Counted even when no key matches, because CheckForUpdates uses the change to notice a key
    // the answer left out.
    ++metadataAnswers;
    std::int32_t downloadCount = 0;
    StringArray* downloads = nullptr;
    for (std::int32_t r = 0; r < s_Count; ++r)
    {
        ContentBundle* record = (*s_Bundles)[r];
        const std::string key = Utf8(record->get_Key());
        for (std::int32_t k = 0; k < Length(keys); ++k)
        {
            if (Utf8((*keys)[k]) != key)
                continue;
            // The two lists are read in parallel. If the hashes run out before the keys, the empty
            // hash leads to a download.
            const std::string hash = k < Length(hashes) ? Utf8((*hashes)[k]) : std::string();
            if (!IsEmptyText(record->Hash) && !hash.empty() && Utf8(record->Hash) == hash)
                record->State = ContentBundle::kReady;
            else
            {
                record->State = ContentBundle::kDownloadRequested;
                downloads = Append(downloads, downloadCount, record->get_Key());
            }
            break;
        }
    }
    if (downloadCount == 0)
        return;
    auto* list = plat::do2rur::NewArray<System::String*>(downloadCount);
    for (std::int32_t i = 0; i < downloadCount; ++i)
        (*list)[i] = (*downloads)[i];
    // Sent after the states are set: without a loader, RequestDownload marks the records kFailed
    // before it returns, and setting kDownloadRequested afterwards would undo that.
    RequestDownload(this, list);
}

void ContentBundleManager::OnBundlesDownloaded(StringArray* keys, StringArray* paths)
{
    for (std::int32_t i = 0; i < Length(keys); ++i)
    {
        ContentBundle* record = Find(NameOfKey((*keys)[i]));
        if (record == nullptr)
            continue;
        const std::string name = Utf8(record->Name);
        const std::string path = i < Length(paths) ? Utf8((*paths)[i]) : std::string();
        LogLine("Content bundle " + name + " downloaded to " + path);
        GameProgress::SetString(name + BundleNames::PathKey, path);
        // Hashes the file as it lies on disk instead of taking over the service's hash, so the
        // next start compares what was really stored. An unreadable file gives an empty hash,
        // which OnMetadataLoaded does not accept as current.
        GameProgress::SetString(name + BundleNames::DownloadedHashKey, ComputeFileMd5(path));
        record->Path = ScriptString(path);
        record->State = ContentBundle::kReady;
    }
    // In the one-by-one mode CheckForUpdates sees the new State and goes on by itself.
    if (DownloadAllAtOnce)
        LoadStartupBundles(false);
}

// Serves failed hash checks and failed downloads alike. kFailed is not final: LoadStartupBundles
// turns it into kReady if the record still has a path, so an older local copy is used when the
// service cannot deliver.
void ContentBundleManager::OnDownloadFailed(StringArray* names, StringArray* moreNames, std::int32_t, System::String*)
{
    for (StringArray* list : {names, moreNames})
        for (std::int32_t i = 0; i < Length(list); ++i)
            if (ContentBundle* record = Find(NameOfKey((*list)[i])))
                record->State = ContentBundle::kFailed;
    if (DownloadAllAtOnce)
        LoadStartupBundles(false);
}

// Combines the service's figures with the step CheckForUpdates last set; with DownloadAllAtOnce
// that step stays at 1.
void ContentBundleManager::OnDownloadProgress(StringArray* resultKeys, StringArray* resultPaths, StringArray* names, double progress, double progress2)
{
    if (s_ProgressChanged == nullptr)
        return;
    auto* record = plat::do2rur::New<ContentProgress>();
    record->ResultKeys = resultKeys;
    record->ResultPaths = resultPaths;
    record->Names = names;
    record->Progress = progress;
    record->Progress2 = progress2;
    record->Total = ProgressTotal;
    record->Index = ProgressIndex;
    s_ProgressChanged->Invoke(record);
}

void ContentBundleManager::OnBundlesMarked(StringArray* names, StringArray* moreNames)
{
    for (StringArray* list : {names, moreNames})
        for (std::int32_t i = 0; i < Length(list); ++i)
            if (ContentBundle* record = Find(NameOfKey((*list)[i])))
                record->State = ContentBundle::kMarked;
}

// Settles the states first, then starts the flagged bundles. A true argument means no more answers
// are expected, so records still waiting are judged by their local path. With false, one waiting
// record ends the call before anything is started.
void ContentBundleManager::LoadStartupBundles(bool argument)
{
    std::int32_t missing = 0;
    bool pending = false;
    for (std::int32_t i = 0; i < s_Count; ++i)
    {
        ContentBundle* record = (*s_Bundles)[i];
        if (record->State == ContentBundle::kReady)
            continue;
        // A record that is not ready is either still awaited, without a file, or has a local path,
        // which is enough to make it kReady even after a failed download.
        if (!argument && (record->State == ContentBundle::kDownloadRequested || record->State == ContentBundle::kChecking))
            pending = true;
        else if (IsEmptyText(record->Path))
            ++missing;
        else
            record->State = ContentBundle::kReady;
    }
    if (pending)
        return;
    std::int32_t notReady = 0;
    std::int32_t started = 0;
    for (std::int32_t i = 0; i < s_Count; ++i)
    {
        ContentBundle* record = (*s_Bundles)[i];
        if (!record->LoadAtStart)
            continue;
        if (record->State != ContentBundle::kReady)
            ++notReady;
        ++started;
        StartCoroutine(LoadBundleRoutine(record->Name, Callback::Bind<&ContentBundleManager::CheckAllStartupBundlesLoaded>(this)));
    }
    // missing counts all records, notReady only those flagged for start. If one optional bundle
    // has no file, the dialog offers to skip; if a start-up bundle has none, it offers a retry.
    if (missing == 0)
    {
        s_IsChecking = false;
        if ((started == 0 && argument) || !HasAssetsService())
            SetFinished();
    }
    else
        StartCoroutine(ShowMissingContentDialog(notReady > 0));
}

// Runs as the callback of a start-up bundle's load and acts once they are all in. With three of
// them loading in turn, the calls that count 1 and 2 return and the one that counts 3 goes on.
void ContentBundleManager::CheckAllStartupBundlesLoaded()
{
    std::int32_t startup = 0;
    std::int32_t loaded = 0;
    for (std::int32_t i = 0; i < s_Count; ++i)
        if ((*s_Bundles)[i]->LoadAtStart)
        {
            ++startup;
            loaded += (*s_Bundles)[i]->get_IsLoaded() ? 1 : 0;
        }
    if (startup != loaded)
        return;
    // Finished is marked before the event, so listeners of s_BundlesReady already find start-up
    // over.
    SetFinished();
    if (s_BundlesReady != nullptr)
        s_BundlesReady->Invoke();
}

// Loads a record's file through a web request and stores the bundle in the record. The callback
// runs on success or when the bundle is already loaded; an unknown name, an empty path or a failed
// load ends the routine without it.
plat::do2rur::Iterator ContentBundleManager::LoadBundleRoutine(System::String* name, Callback* callback)
{
    ContentBundle* record = Find(name);
    if (record == nullptr)
        co_return;
    // A second request while the file loads waits for that load: the same bundle twice would
    // be refused by the engine.
    while (record->State == ContentBundle::kLoading && !record->get_IsLoaded())
        co_yield nullptr;
    // A request that waited above ends here if the first load succeeded. If that load failed, the
    // State is kNoFile and this request tries the file itself.
    if (record->get_IsLoaded())
    {
        if (callback != nullptr)
            callback->Invoke();
        co_return;
    }
    if (IsEmptyText(record->Path))
    {
        record->State = ContentBundle::kNoFile;
        co_return;
    }
    // Set before the request is yielded, because other requests and Get go by it to keep from
    // opening the same bundle twice.
    record->State = ContentBundle::kLoading;
    std::string url = Utf8(record->Path);
    if (!url.starts_with(BundleNames::kFileScheme) && !url.starts_with(BundleNames::kRemoteScheme))
        url = BundleNames::kFileScheme + url;
    auto* request = plat::do2rur::New<ZizavEngine::WWW>(ScriptString(url));
    co_yield request;
    ZizavEngine::AssetBundle* bundle = nullptr;
    if (request->get_error() == nullptr)
        bundle = request->get_assetBundle();
    if (!IsAlive(bundle))
    {
        ZizavEngine::Debug::LogWarning(ScriptString("Content bundle could not be loaded from " + url));
        request->Dispose();
        record->State = ContentBundle::kNoFile;
        co_return;
    }
    // The bundle is taken out before the request is disposed, and the record is filled before the
    // callback runs, since CheckAllStartupBundlesLoaded counts the records whose Bundle is set.
    bundle->set_name(record->Name);
    request->Dispose();
    record->Bundle = bundle;
    record->State = ContentBundle::kReady;
    if (callback != nullptr)
        callback->Invoke();
}

plat::do2rur::Iterator ContentBundleManager::ShowMissingContentDialog(bool flag)
{
    if (DialogShown)
        co_return;
    auto* prefab = plat::do2rur::As<ZizavEngine::GameObject>(
        ZizavEngine::Resources::Load(System::String::New(flag ? BundleNames::kRetryDialogResource : BundleNames::kSkipDialogResource)));
    if (!IsAlive(prefab))
    {
        // With no dialog to ask, the game goes on without the content.
        ZizavEngine::Debug::LogWarning(ScriptString(std::string("Missing-content dialog not found: ") + (flag ? BundleNames::kRetryDialogResource : BundleNames::kSkipDialogResource)));
        OnSkipMissingContent();
        co_return;
    }
    Dialog = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab));
    // The dialog is the kept manager's: a scene load before the player answers must not take
    // it away and leave the start-up content waiting for ever.
    ZizavEngine::Object::DontDestroyOnLoad(Dialog);
    plat::do2rur::Array<ZizavEngine::Component*>* buttons = ComponentsBelow<CallbackHolder>(Dialog);
    // Binds only the first holder found. The handler is named by text, so renaming
    // OnRetryMissingContent or OnSkipMissingContent means changing these strings as well.
    if (buttons != nullptr && buttons->Length() > 0)
        if (auto* button = plat::do2rur::As<CallbackHolder>((*buttons)[0]))
            button->Invocation = plat::do2rur::New<MethodInvocation>(
                static_cast<ZizavEngine::Component*>(this), System::String::New(flag ? "OnRetryMissingContent" : "OnSkipMissingContent"));
    // The dialog stays hidden over two yields and appears in the same step that formats its texts.
    // It may be destroyed in between, hence the second alive test.
    SetRenderersBelowEnabled(Dialog, false);
    co_yield nullptr;
    co_yield nullptr;
    if (!IsAlive(Dialog))
        co_return;
    SetRenderersBelowEnabled(Dialog, true);
    plat::do2rur::Array<ZizavEngine::Component*>* texts = ComponentsBelow<ZizavEngine::TextMesh>(Dialog);
    for (std::int32_t i = 0; texts != nullptr && i < texts->Length(); ++i)
        Localization::FormatTextMesh(plat::do2rur::As<ZizavEngine::TextMesh>((*texts)[i]), BundleNames::kDialogLineWidth, !Localization::IsAsianLanguage());
    DialogShown = true;
}

void ContentBundleManager::OnRetryMissingContent()
{
    DialogShown = false;
    if (IsAlive(Dialog))
        ZizavEngine::Object::Destroy(Dialog);
    StartCoroutine(BuildCatalog(false));
}

void ContentBundleManager::OnSkipMissingContent()
{
    DialogShown = false;
    // The dialog's work is done: it would otherwise stay over the screen.
    if (IsAlive(Dialog))
        ZizavEngine::Object::Destroy(Dialog);
    s_IsChecking = false;
    SetFinished();
}

// Drops the stored download of each entry and falls back to the shipped copy. Entries whose stored
// file does not exist are passed over with their keys untouched.
void ContentBundleManager::RevalidateStoredBundles()
{
    s_RevalidateOnStart = false;
    const std::filesystem::path base = Utf8(ZizavEngine::Application::get_persistentDataPath());
    // Only what the assets service downloaded is ever deleted: a stored path is progress-store
    // data and may name anything, the shipped copy included.
    const std::filesystem::path cache = base / MlnBinding::Assets::CacheFolderName();
    for (std::int32_t i = 0; Entries != nullptr && i < Entries->Length(); ++i)
    {
        ContentEntry* entry = (*Entries)[i];
        if (entry == nullptr || !IsPlainName(Utf8(entry->Name)))
            continue;
        const std::string name = Utf8(entry->Name);
        LogLine("Revalidating content bundle <" + name + ">");
        const std::string stored = GameProgress::GetString(name + BundleNames::PathKey, "");
        // In this join an absolute stored path replaces base, while a relative one is taken below
        // it. The result can therefore lie anywhere, which is why the folder test decides about
        // deletion.
        const std::filesystem::path file = base / stored;
        if (stored.empty() || !FileExists(file.string()))
        {
            LogLine("No stored download of " + name + (stored.empty() ? std::string() : " at " + file.string()));
            continue;
        }
        if (IsInsideFolder(file, cache))
        {
            std::error_code error;
            std::filesystem::remove(file, error);
            LogLine("Removed the stored download " + file.string());
        }
        else
            LogLine("Kept " + file.string() + ": it is not in the bundle cache " + cache.string());
        // The keys go even when the file was kept, so the catalog no longer finds that path. The
        // hash keys are written again below if there is a shipped copy.
        for (const char* suffix : {BundleNames::PathKey, BundleNames::DownloadedHashKey, BundleNames::ShippedHashKey})
            GameProgress::DeleteKey(name + suffix);
        ContentBundle* record = Find(entry->Name);
        if (record == nullptr)
        {
            record = plat::do2rur::New<ContentBundle>();
            record->Ctor(entry->Name, System::String::New(BundleNames::kVariant), entry->LoadAtStart, System::String::New(""));
            AddRecord(record);
        }
        System::String* shipped = nullptr;
        TryGetStreamingAssetPath(record->get_Key(), shipped, true);
        if (!FileExists(Utf8(shipped)))
        {
            LogLine("No shipped copy of " + name);
            continue;
        }
        const std::string hash = ComputeFileMd5(Utf8(shipped));
        record->Path = shipped;
        record->Hash = ScriptString(hash);
        record->State = ContentBundle::kReady;
        // The shipped copy is no download: the catalog finds it by its shipped hash, and its
        // path is never stored where a later revalidation would take it for one.
        GameProgress::SetString(name + BundleNames::DownloadedHashKey, hash);
        GameProgress::SetString(name + BundleNames::ShippedHashKey, hash);
        LogLine("Content bundle " + name + " is the shipped copy again, " + hash);
    }
}

// Frees the bundles whose names carry the release prefix when one of two scenes starts to load.
// The listener is static and registered without a target, so it reaches the entries through
// s_Instance and has to check it first.
void ContentBundleManager::OnGameEvent(System::Object*, const SceneLoadingEvent& event)
{
    const std::string scene = Utf8(event.sceneName);
    if (scene != BundleNames::kReleaseScenes[0] && scene != BundleNames::kReleaseScenes[1])
        return;
    ContentBundleManager* manager = s_Instance;
    if (!IsAlive(manager) || manager->Entries == nullptr)
        return;
    for (std::int32_t i = 0; i < manager->Entries->Length(); ++i)
        if (ContentEntry* entry = (*manager->Entries)[i]; entry != nullptr && Utf8(entry->Name).starts_with(BundleNames::kReleasePrefix))
            UnloadBundle(entry->Name, true);
}

void ContentBundleManager::OnDestroy()
{
    // A duplicate that destroyed itself in Awake must not tear down the live manager's catalog.
    if (s_Instance != this)
        return;
    // Comes before the catalog is cleared, because UnloadBundle looks each name up in it.
    for (std::int32_t i = 0; i < s_Count; ++i)
        UnloadBundle((*s_Bundles)[i]->Name, true);
    TypedEvent<SceneLoadingEvent>::RemoveListener(nullptr, &ContentBundleManager::OnGameEvent);
    StopListening(this);
    s_IsFinished = false;
    s_IsChecking = false;
    s_Bundles = nullptr;
    s_Count = 0;
    s_Instance = nullptr;
    // Nothing is checked any more: whoever waits need not wait for ever.
    MarkReady();
}

void ContentBundleManager::SetFinished()
{
    s_IsFinished = true;
    MarkReady();
}

// The callback reports a load requested here. It is not invoked when the bundle is already loaded,
// and without a living manager nothing starts, since the coroutine needs one to run on.
void ContentBundleManager::LoadBundle(System::String* name, Callback* callback)
{
    if (IsBundleLoaded(name))
        return;
    if (IsAlive(s_Instance))
        s_Instance->StartCoroutine(s_Instance->LoadBundleRoutine(name, callback));
}

bool ContentBundleManager::IsBundleLoaded(System::String* name)
{
    ContentBundle* record = Find(name);
    return record != nullptr && record->get_IsLoaded();
}

// Tells whether a path is recorded, not whether the file is still on disk.
bool ContentBundleManager::HasBundleFile(System::String* name)
{
    ContentBundle* record = Find(name);
    return record != nullptr && !IsEmptyText(record->Path);
}

bool ContentBundleManager::IsBundleDownloading(System::String* name)
{
    ContentBundle* record = Find(name);
    return record != nullptr && record->State == ContentBundle::kDownloadRequested;
}

bool ContentBundleManager::IsAnyBundleLoading()
{
    for (std::int32_t i = 0; i < s_Count; ++i)
        if ((*s_Bundles)[i]->State == ContentBundle::kLoading)
            return true;
    return false;
}

void ContentBundleManager::UnloadBundle(System::String* name, bool unloadAllLoadedObjects)
{
    ContentBundle* record = Find(name);
    if (record == nullptr || !record->get_IsLoaded())
        return;
    record->Bundle->Unload(unloadAllLoadedObjects);
    // Path and State stay, so a later Get or LoadBundle can open the file again.
    record->Bundle = nullptr;
}

// Maps a kind to a position in Entries: kind 1 gives 2, kind 2 gives 3, kind 3 gives 1, and a kind
// outside 1 to 5 gives 0. The order of Entries therefore matters, and kind 5 needs at least six of
// them.
System::String* ContentBundleManager::GetEntryName(std::int32_t kind)
{
    static constexpr std::array<std::int32_t, 6> kEntryOfKind = {0, 2, 3, 1, 4, 5};
    const std::int32_t index = kind >= 1 && kind <= 5 ? kEntryOfKind[static_cast<std::size_t>(kind)] : 0;
    ContentBundleManager* manager = s_Instance;
    if (!IsAlive(manager) || manager->Entries == nullptr)
        plat::do2rur::RaiseNullReference();
    ContentEntry* entry = (*manager->Entries)[index];
    if (entry == nullptr)
        plat::do2rur::RaiseNullReference();
    return entry->Name;
}

// Digests the file block by block, so a large bundle is not held in memory whole. An empty result
// means the file does not exist or could not be opened.
std::string ContentBundleManager::ComputeFileMd5(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!FileExists(path) || !file)
        return std::string();
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    EVP_DigestInit_ex(context, EVP_md5(), nullptr);
    std::array<char, 4096> block {};
    // The last, short read fails but still delivers bytes, so gcount is tested too. For 5000 bytes
    // the first read gives 4096, the second fails with 904 that are still digested, and the third
    // gives 0 and ends the loop.
    while (file.read(block.data(), block.size()) || file.gcount() > 0)
        EVP_DigestUpdate(context, block.data(), static_cast<std::size_t>(file.gcount()));
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context, digest, &length);
    EVP_MD_CTX_free(context);
    return Hex(digest, length);
}

// Null and empty arrays give an empty string, whereas ComputeFileMd5 returns a real digest for an
// empty file.
std::string ContentBundleManager::ComputeMd5(plat::do2rur::Array<std::uint8_t>* bytes)
{
    if (bytes == nullptr || bytes->Length() == 0)
        return std::string();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes->Data(), static_cast<std::size_t>(bytes->Length()), digest, &length, EVP_md5(), nullptr);
    return Hex(digest, length);
}

// Only builds the path: true means the key was not empty, not that the file exists, so callers
// test that themselves. With filePath false the result carries the file scheme.
bool ContentBundleManager::TryGetStreamingAssetPath(System::String* key, System::String*& path, bool filePath)
{
    if (IsEmptyText(key))
    {
        path = System::String::New("");
        return false;
    }
    const std::string file = Utf8(ZizavEngine::Application::get_streamingAssetsPath()) + "/" + BundleNames::kStreamingPrefix + Utf8(key);
    path = ScriptString(filePath ? file : BundleNames::kFileScheme + file);
    return true;
}

// Loads within the call, unlike LoadBundleRoutine. The recorded path is used first, and the data
// folder when none is recorded. A name the catalog does not know gets a record, so that
// LoadAssetOfType can find it afterwards.
ZizavEngine::AssetBundle* ContentBundleManager::Get(System::String* sourceName)
{
    if (sourceName == nullptr || !IsPlainName(sourceName->ToUtf8()))
        return nullptr;
    ContentBundle* record = Find(sourceName);
    if (record != nullptr && record->get_IsLoaded())
        return record->Bundle;
    // LoadBundleRoutine is already loading this bundle and a second load would clash with it, so
    // the caller gets null until that one is done.
    if (record != nullptr && record->State == ContentBundle::kLoading)
        return nullptr;
    std::string file = record != nullptr ? Utf8(record->Path) : std::string();
    if (file.starts_with(BundleNames::kFileScheme))
        file = file.substr(std::char_traits<char>::length(BundleNames::kFileScheme));
    if (file.empty())
        file = DataFolderFile(sourceName);
    if (!FileExists(file))
        return nullptr;
    ZizavEngine::AssetBundle* bundle = ZizavEngine::AssetBundle::LoadFromFile(ScriptString(file));
    if (!IsAlive(bundle))
        return nullptr;
    // Recorded only after the file has loaded, so a failed try leaves nothing behind. LoadAtStart
    // is false, which keeps the record out of the start-up count.
    if (record == nullptr)
    {
        record = plat::do2rur::New<ContentBundle>();
        record->Ctor(sourceName, System::String::New(BundleNames::kVariant), false, ScriptString(file));
        AddRecord(record);
    }
    record->Bundle = bundle;
    record->State = ContentBundle::kReady;
    return bundle;
}

bool ContentBundleManager::HasSource(System::String* sourceName)
{
    if (sourceName == nullptr || !IsPlainName(sourceName->ToUtf8()))
        return false;
    return HasBundleFile(sourceName) || FileExists(DataFolderFile(sourceName));
}

ZizavEngine::Object* ContentBundleManager::LoadAssetOfType(System::String* sourceName, System::String* assetName, System::Type* type)
{
    if (IsEmptyText(assetName) || sourceName == nullptr || !IsPlainName(sourceName->ToUtf8()))
        return nullptr;
    ContentBundle* record = Find(sourceName);
    // Does not open a bundle itself: one that is known but not loaded gives null, just as an
    // unknown name does.
    if (record == nullptr || !record->get_IsLoaded())
        return nullptr;
    // A script exception from the engine becomes null, so to the caller a failed load looks like
    // an absent asset.
    try
    {
        return record->Bundle->LoadAsset(assetName, type);
    }
    catch (const plat::do2rur::ManagedException&)
    {
        return nullptr;
    }
}

// Prefers the coroutine, which needs a recorded path and a living manager. Otherwise Get loads the
// file before this returns, and its result is left in the catalog for later calls.
void ContentBundleManager::StartLoading(System::String* sourceName)
{
    if (IsBundleLoaded(sourceName))
        return;
    if (HasBundleFile(sourceName) && IsAlive(s_Instance))
        LoadBundle(sourceName, nullptr);
    else
        Get(sourceName);
}

// Only stores the handler: if ready is already marked, it does not run now.
void ContentBundleManager::add_Ready(ReadyHandler handler)
{
    if (handler != nullptr)
        s_ReadyHandlers.push_back(handler);
}

void ContentBundleManager::remove_Ready(ReadyHandler handler)
{
    // Removes one match and stops, so a handler added twice needs two removals.
    for (auto it = s_ReadyHandlers.begin(); it != s_ReadyHandlers.end(); ++it)
        if (*it == handler)
        {
            s_ReadyHandlers.erase(it);
            return;
        }
}

void ContentBundleManager::MarkReady()
{
    if (s_Ready)
        return;
    s_Ready = true;
    // Raised once: the handlers are taken before they run, so one may add itself again.
    const std::vector<ReadyHandler> handlers = std::move(s_ReadyHandlers);
    // A moved-from vector has unspecified contents, so it is emptied before a handler can add to
    // it.
    s_ReadyHandlers.clear();
    for (ReadyHandler handler : handlers)
        handler();
}
}
