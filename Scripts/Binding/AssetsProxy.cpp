/*
 * Wraps the SDK's assets service for one session and turns its answers into plain native
 * callbacks. Load and LoadMetadata wrap the caller's functions in lambdas that first test a shared
 * alive flag, which the destructor clears, so late answers are dropped. Error codes are passed on
 * as integers, which spares callers the SDK's types.
 */
#include "Scripts/Binding/AssetsProxy.h"

#include "Scripts/Binding/Session.h"
#include "mln/assets/AssetFiles.h"
#include "mln/assets/Assets.h"

namespace MlnBinding
{
AssetsProxy::AssetsProxy(const Session& session)
    : m_Alive(std::make_shared<bool>(true))
    , m_Service(std::make_unique<mln::Assets>(session.Identity()))
{
}

// Cleared before the members are destroyed, so an answer delivered while the service shuts down is
// dropped too.
AssetsProxy::~AssetsProxy()
{
    *m_Alive = false;
}

void AssetsProxy::Load(const Names& names, const Loaded& loaded, const Failed& failed, const Progress& progress)
{
    // Held weakly: the flag counts as gone both when it reads false and when it has been freed
    // with the proxy.
    std::weak_ptr<bool> alive = m_Alive;
    auto live = [alive] {
        auto flag = alive.lock();
        return flag && *flag;
    };
    // The lambdas copy the callbacks, because the references passed in may end before the answer
    // comes. An empty progress function becomes an empty service callback, so that lambda needs no
    // test of its own.
    m_Service->load(
        names,
        [live, loaded](const std::map<std::string, std::string>& paths) {
            if (live() && loaded)
                loaded(paths);
        },
        [live, failed](const Names& asked, const Names& missing, mln::Assets::ErrorCode code, const std::string& message) {
            if (live() && failed)
                failed(asked, missing, static_cast<std::int32_t>(code), message);
        },
        progress ? mln::Assets::ProgressCallback([live, progress](const std::map<std::string, std::string>& reported, const Names& remaining, double total,
                                                     double done) {
            if (live())
                progress(reported, remaining, total, done);
        })
                 : mln::Assets::ProgressCallback());
}

void AssetsProxy::LoadMetadata(const Names& names, const Hashes& hashes, const Failed& failed)
{
    std::weak_ptr<bool> alive = m_Alive;
    auto live = [alive] {
        auto flag = alive.lock();
        return flag && *flag;
    };
    m_Service->loadMetadata(
        names,
        [live, hashes](const std::map<std::string, mln::Assets::Info>& infos) {
            if (!live() || !hashes)
                return;
            // Callers get just the hash for each name; the rest of the metadata is left out.
            std::map<std::string, std::string> byName;
            for (const auto& [name, info] : infos)
                byName[name] = info.hash;
            hashes(byName);
        },
        [live, failed](const Names& asked, const Names& missing, mln::Assets::ErrorCode code, const std::string& message) {
            if (live() && failed)
                failed(asked, missing, static_cast<std::int32_t>(code), message);
        });
}

std::string AssetsProxy::CacheFolderName()
{
    // Asking for the file of an empty asset name yields the bare folder. Trailing slashes are then
    // cut, so "cache//" would become "cache". The empty test must come first, since back() on an
    // empty string is undefined.
    std::string folder = mln::assets::FileHelper::assetFileName("");
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    return folder;
}
}
