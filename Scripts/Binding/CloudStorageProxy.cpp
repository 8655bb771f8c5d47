/*
 * Forwards reads and writes of one key to an mln::Storage made over the session's identity,
 * skipping empty callbacks and passing error codes on as integers.
 */
#include "Scripts/Binding/CloudStorageProxy.h"

#include "Scripts/Binding/Session.h"
#include "mln/storage/Storage.h"

namespace MlnBinding
{
// The identity is taken once, here. If the session is renewed later, a new proxy is needed to
// reach the new one.
CloudStorageProxy::CloudStorageProxy(const Session& session)
    : m_Storage(std::make_unique<mln::Storage>(session.Identity()))
{
}

CloudStorageProxy::~CloudStorageProxy() = default;

void CloudStorageProxy::Set(const std::string& key, const std::string& value, const Stored& stored,
    const Failed& failed, const Resolve& resolve)
{
    m_Storage->set(
        key, value,
        [stored](const std::string& k) {
            if (stored)
                stored(k);
        },
        [failed](const std::string& k, mln::Storage::ErrorCode code) {
            if (failed)
                failed(k, static_cast<std::int32_t>(code));
        },
        [resolve](const std::string& k, const std::string& local, const std::string& server) {
            // Without a resolver the local value wins: local "4" against server "3" stores "4".
            return resolve ? resolve(k, local, server) : local;
        });
}

void CloudStorageProxy::Get(const std::string& key, const Read& read, const Failed& failed)
{
    m_Storage->get(
        key,
        [read](const std::string& k, const std::string& v) {
            if (read)
                read(k, v);
        },
        [failed](const std::string& k, mln::Storage::ErrorCode code) {
            if (failed)
                failed(k, static_cast<std::int32_t>(code));
        });
}
}
