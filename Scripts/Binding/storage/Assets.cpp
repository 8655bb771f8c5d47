/*
 * Carries script calls to the native assets service and brings its answers back to the callbacks
 * given with each request. A request checks its callbacks, registers them as one group and passes
 * the group's handle to the native call once per callback. When an answer arrives, a static
 * trampoline copies the native payload, finds the callback by handle and delegate type, and hands
 * both to an invoke step. Progress leaves the group registered for the final answer. Native
 * failures wait in a pending slot of the thread, which many methods here check right after the
 * native call.
 */
#include "Scripts/Binding/storage/Assets.h"

#include "Scripts/Binding/storage/AssetsInfoDict.h"
#include "Scripts/Binding/session/Session.h"
#include "Scripts/Binding/MlnSdkList.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "Scripts/Binding/MlnSdkServiceChecks.h"
#include "mln/assets/AssetFiles.h"

namespace MlnBinding
{
namespace assets_proxy
{
const char* const kTag = "Assets";

// A load's callbacks; a null one is refused before anything is registered.
std::shared_ptr<MlnSdkCallbackSet> loading(Assets* owner, const Assets::AssetsCallbackDelegateB& success,
    const Assets::AssetsCallbackDelegateA& error, const Assets::AssetsCallbackDelegateD* progress)
{
    MlnSdkRequireCallbacks(success, error);
    if (progress != nullptr)
        MlnSdkRequireCallbacks(*progress);
    auto group = std::make_shared<MlnSdkCallbackSet>(owner);
    group->Add(success).Add(error);
    if (progress != nullptr)
        group->Add(*progress);
    return group;
}

// The metadata counterpart of loading: the same error delegate, but a success delegate that takes
// records instead of paths.
std::shared_ptr<MlnSdkCallbackSet> describing(Assets* owner, const Assets::AssetsCallbackDelegateC& success,
    const Assets::AssetsCallbackDelegateA& error)
{
    MlnSdkRequireCallbacks(success, error);
    auto group = std::make_shared<MlnSdkCallbackSet>(owner);
    group->Add(success).Add(error);
    return group;
}

// A progress report leaves its request waiting for the final answer.
bool keep(const MlnSdkCallbackSet&)
{
    // Returning true is what keeps the group registered. Were it dropped on the first report,
    // later reports and the final answer would find no callback.
    return true;
}

// The service's map of name to record, each record viewed in place.
std::map<std::string, Assets::Info> records(void* infos)
{
    // Info cannot be copied, so each entry is turned into a view of the service's record. The
    // dictionary proxy does not own the map either, so the result is good only while the service
    // keeps the map alive.
    return MlnSdkDictCopy(AssetsInfoDict(infos, false), [](const Assets::Info& info) { return AssetsInfoDictTraits::View(info); });
}
}

// The new export reports nothing: a failure left by an earlier call waits for the next checking one.
Assets::Info::Info()
    : MlnSdkProxy((MlnSdkPInvoke::Ensure(), MlnSdkPInvoke::Mln_new_Assets_Info()), true)
{
}

// Delegating to the default constructor means the object counts as constructed before the body
// runs. If the null check or a field copy throws, the destructor still runs and the new native
// record is released.
Assets::Info::Info(const Info* other)
    : Info()
{
    if (other == nullptr)
        throw NullReferenceError(kMlnSdkNullReference);
    // Fields are copied one at a time through the checked members, so a disposed source fails at
    // GetName, before any field of the new record is written.
    SetName(other->GetName());
    SetHash(other->GetHash());
    SetCdnUrl(other->GetCdnUrl());
    SetSize(other->GetSize());
}

Assets::Info::Info(void* pointer, bool owns)
    : MlnSdkProxy(pointer, owns)
{
}

// Generates the getter and setter of one text field. Each checks for disposal first, so a released
// pointer never reaches the native side. The getter stores the text in a local before checking for
// a failure, so the check comes after the native call yet before the value is returned.
#define ASSETS_INFO_TEXT(Field)                                                     \
    std::string Assets::Info::Get##Field() const                                    \
    {                                                                               \
        CheckDisposed();                                                            \
        std::string text = MlnSdkPInvoke::Mln_Assets_Info_##Field##_get(nativePtr); \
        MlnSdkPendingException::ThrowIfPending();                                   \
        return text;                                                                \
    }                                                                               \
    void Assets::Info::Set##Field(MlnSdkText value)                                 \
    {                                                                               \
        CheckDisposed();                                                            \
        MlnSdkPInvoke::Mln_Assets_Info_##Field##_set(nativePtr, value);             \
        MlnSdkPendingException::ThrowIfPending();                                   \
    }
ASSETS_INFO_TEXT(Name)
ASSETS_INFO_TEXT(Hash)
ASSETS_INFO_TEXT(CdnUrl)
#undef ASSETS_INFO_TEXT

std::int64_t Assets::Info::GetSize() const
{
    CheckDisposed();
    // The size accessors do not look at the pending slot, unlike the text ones; a failure already
    // waiting there is left for the next call that checks.
    return MlnSdkPInvoke::Mln_Assets_Info_Size_get(nativePtr);
}

void Assets::Info::SetSize(std::int64_t value)
{
    CheckDisposed();
    MlnSdkPInvoke::Mln_Assets_Info_Size_set(nativePtr, value);
}

std::string Assets::Info::ToString() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_Assets_Info_ToString(nativePtr);
}

// The target constructor adopts the pointer and connects the callbacks; only then does the body
// raise a failure reported during creation. As the object is already constructed by then, the
// throw runs its destructor.
Assets::Assets(const Session& session)
    : Assets(MlnSdkPInvoke::Mln_new_Assets_0(MlnSdkSessionAddress(&session)), true)
{
    MlnSdkPendingException::ThrowIfPending();
}

// The flag crosses the native boundary as an integer, 1 for true and 0 for false.
Assets::Assets(const Session& session, bool resumeDownloads)
    : Assets(MlnSdkPInvoke::Mln_new_Assets_1(MlnSdkSessionAddress(&session), resumeDownloads ? 1 : 0), true)
{
    MlnSdkPendingException::ThrowIfPending();
}

Assets::Assets(const std::shared_ptr<mln::IdentitySessionBase>& session)
    : Assets(MlnSdkOnSession(session, MlnSdkPInvoke::Mln_new_Assets_0), true)
{
    MlnSdkPendingException::ThrowIfPending();
}

// The creation call is given as a lambda because MlnSdkOnSession supplies only the holder, so the
// flag has to be captured.
Assets::Assets(const std::shared_ptr<mln::IdentitySessionBase>& session, bool resumeDownloads)
    : Assets(MlnSdkOnSession(session, [resumeDownloads](void* holder) { return MlnSdkPInvoke::Mln_new_Assets_1(holder, resumeDownloads ? 1 : 0); }), true)
{
    MlnSdkPendingException::ThrowIfPending();
}

Assets::Assets(void* pointer, bool owns)
    : MlnSdkDirectorProxy(pointer, owns)
{
    // Every public constructor ends up here, so no proxy exists without its callbacks connected.
    ConnectDirector();
}

void Assets::ConnectDirector()
{
    // The trampolines are passed by position. Their order must match the native signature, and it
    // differs from the order in which the requests appear in the class.
    MlnSdkPInvoke::Mln_Assets_director_connect(nativePtr, &DirectorOnRemoveObsoleteAssetsFailedCallback, &DirectorOnProgressCallback,
        &DirectorOnLoadMetadataSuccessCallback, &DirectorOnSuccessCallback, &DirectorOnErrorCallback,
        &DirectorOnRemoveObsoleteAssetsCompleteCallback);
}

void* Assets::RegisterRequest(std::shared_ptr<MlnSdkCallbackSet> group)
{
    return RegisterGroup(std::move(group));
}

std::string Assets::Get(MlnSdkText name)
{
    CheckDisposed();
    MlnSdkPInvoke::Ensure();
    // The result is held in a local so that a failure, such as one for a null name, is raised
    // before the path is returned.
    std::string path = MlnSdkPInvoke::Mln_Assets_Get(nativePtr, name);
    MlnSdkPendingException::ThrowIfPending();
    return path;
}

std::string Assets::GetChecksum(MlnSdkText name)
{
    CheckDisposed();
    MlnSdkPInvoke::Ensure();
    std::string checksum = MlnSdkPInvoke::Mln_Assets_GetChecksum(nativePtr, name);
    MlnSdkPendingException::ThrowIfPending();
    return checksum;
}

void Assets::Load(const Names& names, const AssetsCallbackDelegateB& success, const AssetsCallbackDelegateA& error,
    const AssetsCallbackDelegateD& progress)
{
    // The callbacks are checked while the argument is being built, before RegisterRequest looks at
    // disposal, so a null callback on a disposed proxy raises the argument error. Registration
    // must come before the native call, which needs the handle.
    void* handle = RegisterRequest(assets_proxy::loading(this, success, error, &progress));
    const StringList list(&names);
    // The same handle is passed for success, error and progress; the trampoline that is called
    // decides which delegate type to look up in the group. The list is a local and is gone once
    // this method returns.
    MlnSdkPInvoke::Mln_Assets_Load_0(nativePtr, StringList::GetNativePtr(&list), handle, handle, handle);
    MlnSdkPendingException::ThrowIfPending();
}

void Assets::Load(const Names& names, const AssetsCallbackDelegateB& success, const AssetsCallbackDelegateA& error)
{
    // Passing null for progress leaves it out of the group, and the native overload takes two
    // handles instead of three.
    void* handle = RegisterRequest(assets_proxy::loading(this, success, error, nullptr));
    const StringList list(&names);
    MlnSdkPInvoke::Mln_Assets_Load_1(nativePtr, StringList::GetNativePtr(&list), handle, handle);
    MlnSdkPendingException::ThrowIfPending();
}

void Assets::Load(const Names& names, std::int32_t flags, const AssetsCallbackDelegateB& success,
    const AssetsCallbackDelegateA& error, const AssetsCallbackDelegateD& progress)
{
    void* handle = RegisterRequest(assets_proxy::loading(this, success, error, &progress));
    const StringList list(&names);
    // The flags go to the native side unchanged, with no check here.
    MlnSdkPInvoke::Mln_Assets_Load_2(nativePtr, StringList::GetNativePtr(&list), flags, handle, handle, handle);
    MlnSdkPendingException::ThrowIfPending();
}

void Assets::Load(const Names& names, std::int32_t flags, const AssetsCallbackDelegateB& success,
    const AssetsCallbackDelegateA& error)
{
    void* handle = RegisterRequest(assets_proxy::loading(this, success, error, nullptr));
    const StringList list(&names);
    MlnSdkPInvoke::Mln_Assets_Load_3(nativePtr, StringList::GetNativePtr(&list), flags, handle, handle);
    MlnSdkPendingException::ThrowIfPending();
}

void Assets::LoadMetadata(const Names& names, const AssetsCallbackDelegateC& success, const AssetsCallbackDelegateA& error)
{
    void* handle = RegisterRequest(assets_proxy::describing(this, success, error));
    const StringList list(&names);
    MlnSdkPInvoke::Mln_Assets_LoadMetadata_0(nativePtr, StringList::GetNativePtr(&list), handle, handle);
    MlnSdkPendingException::ThrowIfPending();
}

void Assets::LoadMetadata(const AssetsCallbackDelegateC& success, const AssetsCallbackDelegateA& error)
{
    void* handle = RegisterRequest(assets_proxy::describing(this, success, error));
    // With no list to pass, this overload asks for metadata without naming assets, and it does not
    // check the pending slot afterwards.
    MlnSdkPInvoke::Mln_Assets_LoadMetadata_1(nativePtr, handle, handle);
}

void Assets::RemoveObsoleteAssets(const AssetsCallbackDelegateE& complete, const AssetsCallbackDelegateF& failed)
{
    MlnSdkRequireCallbacks(complete, failed);
    auto group = std::make_shared<MlnSdkCallbackSet>(this);
    group->Add(complete).Add(failed);
    // The group is moved into the registry, so the local pointer must not be used after this line.
    void* handle = RegisterRequest(std::move(group));
    MlnSdkPInvoke::Mln_Assets_RemoveObsoleteAssets_0(nativePtr, handle, handle);
}

void Assets::RemoveObsoleteAssets(const AssetsCallbackDelegateE& complete)
{
    MlnSdkRequireCallbacks(complete);
    auto group = std::make_shared<MlnSdkCallbackSet>(this);
    group->Add(complete);
    void* handle = RegisterRequest(std::move(group));
    // Only completion can be heard: the native call gets no handle for a failure.
    MlnSdkPInvoke::Mln_Assets_RemoveObsoleteAssets_1(nativePtr, handle);
}

void Assets::RemoveObsoleteAssets()
{
    // The other requests are refused while disposed by RegisterRequest. This one registers
    // nothing, so it has to check for itself.
    CheckDisposed();
    MlnSdkPInvoke::Mln_Assets_RemoveObsoleteAssets_2(nativePtr);
}

std::string Assets::CacheFolderName()
{
    // Asking for the file of an empty name yields the folder itself. Trailing slashes are then
    // removed, so "cache//" would become "cache". The empty test must come first in the loop,
    // since reading the last character of an empty string is undefined.
    std::string folder = mln::assets::FileHelper::assetFileName("");
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    return folder;
}

// The trampolines: the entry points own the texts they are handed; the service's maps and lists
// are copied for the invoke steps. An answer the request took no callback for is refused (and
// logged).
void Assets::DirectorOnRemoveObsoleteAssetsFailedCallback(void* handle, int code, char* message)
{
    // The text is taken over before the dispatch, so the message is dealt with even when the
    // handle finds no callback.
    const std::string text = MlnSdkPInvoke::TakeText(message);
    Dispatch<AssetsCallbackDelegateF>(handle, assets_proxy::kTag, [code, &text](const AssetsCallbackDelegateF& failed) {
        // The enum has a fixed 32-bit underlying type, so a code without a named value still
        // reaches the callback with its number intact.
        OnRemoveObsoleteAssetsFailedCallback(failed, static_cast<ErrorCode>(code), text);
    });
}

void Assets::DirectorOnProgressCallback(void* handle, void* loaded, void* pending, double done, double total)
{
    // The added last argument is what sets progress apart from the other answers, which pass none.
    // The lambda captures by reference, so it may run only during this call.
    Dispatch<AssetsCallbackDelegateD>(
        handle, assets_proxy::kTag,
        [&](const AssetsCallbackDelegateD& progress) {
            // The copies are made while the arguments are evaluated, which is before the invoke
            // step looks at the pending slot.
            OnProgressCallback(progress, MlnSdkPInvoke::Dictionary(loaded), MlnSdkPInvoke::Texts(pending), done, total);
        },
        &assets_proxy::keep);
}

void Assets::DirectorOnLoadMetadataSuccessCallback(void* handle, void* infos)
{
    Dispatch<AssetsCallbackDelegateC>(handle, assets_proxy::kTag, [infos](const AssetsCallbackDelegateC& metadata) {
        // The records view the service's map, so a callback must copy out whatever it wants to
        // keep.
        OnLoadMetadataSuccessCallback(metadata, assets_proxy::records(infos));
    });
}

void Assets::DirectorOnSuccessCallback(void* handle, void* paths)
{
    Dispatch<AssetsCallbackDelegateB>(handle, assets_proxy::kTag,
        [paths](const AssetsCallbackDelegateB& success) { OnSuccessCallback(success, MlnSdkPInvoke::Dictionary(paths)); });
}

void Assets::DirectorOnErrorCallback(void* handle, void* failed, void* missing, int code, char* message)
{
    const std::string text = MlnSdkPInvoke::TakeText(message);
    Dispatch<AssetsCallbackDelegateA>(handle, assets_proxy::kTag, [&](const AssetsCallbackDelegateA& error) {
        // Both name lists are copied only once a callback has been found; a refused answer costs
        // no copy.
        OnErrorCallback(error, MlnSdkPInvoke::Texts(failed), MlnSdkPInvoke::Texts(missing), static_cast<ErrorCode>(code), text);
    });
}

void Assets::DirectorOnRemoveObsoleteAssetsCompleteCallback(void* handle, void* removed)
{
    Dispatch<AssetsCallbackDelegateE>(handle, assets_proxy::kTag, [removed](const AssetsCallbackDelegateE& complete) {
        OnRemoveObsoleteAssetsCompleteCallback(complete, MlnSdkPInvoke::Texts(removed));
    });
}

// The invoke steps: a failure reported on this thread while the payload was copied goes first.
void Assets::OnRemoveObsoleteAssetsFailedCallback(const AssetsCallbackDelegateF& callback, ErrorCode code, const std::string& message)
{
    // Without this check first, a callback could be run with a payload whose copy had failed, and
    // the failure would surface later in some unrelated call.
    MlnSdkPendingException::ThrowIfPending();
    MlnSdkRequireDelivered(callback);
    callback(code, message);
}

void Assets::OnProgressCallback(const AssetsCallbackDelegateD& callback, const Paths& loaded, const Names& pending, double done, double total)
{
    MlnSdkPendingException::ThrowIfPending();
    MlnSdkRequireDelivered(callback);
    callback(loaded, pending, done, total);
}

void Assets::OnLoadMetadataSuccessCallback(const AssetsCallbackDelegateC& callback, const std::map<std::string, Info>& infos)
{
    MlnSdkPendingException::ThrowIfPending();
    MlnSdkRequireDelivered(callback);
    callback(infos);
}

void Assets::OnSuccessCallback(const AssetsCallbackDelegateB& callback, const Paths& paths)
{
    MlnSdkPendingException::ThrowIfPending();
    MlnSdkRequireDelivered(callback);
    callback(paths);
}

void Assets::OnErrorCallback(const AssetsCallbackDelegateA& callback, const Names& failed, const Names& missing, ErrorCode code,
    const std::string& message)
{
    // With two lists to copy, a failure in either one stops the callback here, so it never sees
    // one good list beside a broken one.
    MlnSdkPendingException::ThrowIfPending();
    MlnSdkRequireDelivered(callback);
    callback(failed, missing, code, message);
}

void Assets::OnRemoveObsoleteAssetsCompleteCallback(const AssetsCallbackDelegateE& callback, const Names& removed)
{
    MlnSdkPendingException::ThrowIfPending();
    MlnSdkRequireDelivered(callback);
    callback(removed);
}
}
