#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace mln
{
class TosDialog;
}

// The SDK's terms-of-service dialog of the session. Results come from Application::Update
// and stop with the proxy; callers hand only native callbacks.
namespace MlnBinding
{
class CloudSession;

class TosDialogProxy
{
public:
    // The terms' state: 0 not loaded, 1 not accepted, 2 accepted.
    using StateHandler = std::function<void(std::int32_t state)>;
    using Failed = std::function<void(std::int32_t code, const std::string& message)>;

    explicit TosDialogProxy(const CloudSession& session);
    ~TosDialogProxy();
    TosDialogProxy(const TosDialogProxy&) = delete;
    TosDialogProxy& operator=(const TosDialogProxy&) = delete;

    void Initialize(const StateHandler& loaded, const Failed& failed);
    void Show(const StateHandler& dismissed);
    std::int32_t GetTosState() const;

private:
    std::unique_ptr<mln::TosDialog> m_Dialog;
};
}
