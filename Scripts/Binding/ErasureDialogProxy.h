#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace mln
{
class ErasureDialog;
}

// The SDK's account-erasure dialog of the session, in a language. Results come from
// CloudApplication::Update and stop with the proxy; callers hand only native callbacks.
namespace MlnBinding
{
class CloudSession;

class ErasureDialogProxy
{
public:
    using Done = std::function<void()>;
    using Failed = std::function<void(std::int32_t code, const std::string& message)>;

    ErasureDialogProxy(const CloudSession& session, const std::string& language);
    ~ErasureDialogProxy();
    ErasureDialogProxy(const ErasureDialogProxy&) = delete;
    ErasureDialogProxy& operator=(const ErasureDialogProxy&) = delete;

    void Initialize(const Done& ready, const Failed& failed);
    void Show(const Done& dismissed);
    bool GetErasureCompleted() const;

private:
    std::unique_ptr<mln::ErasureDialog> m_Dialog;
};
}
