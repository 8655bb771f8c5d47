#pragma once

#include "mln/core/ErasedCall.h"
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mln
{
class IdentitySessionBase;

// Uploads a described batch of the game's log files to the backend, which answers with the
// stored batch's id. One request per post: no queue, no retry, nothing kept on the device.
class GameLogs
{
public:
    enum ErrorCode : int
    {
        TransportFailed = 0,
        UnexpectedResponse = 1,
    };
    using SuccessCallback = core::ErasedCall<long long>;
    using ErrorCallback = core::ErasedCall<ErrorCode, const std::string&>;

    // One named file of a batch; copies share its data, whose bytes are kept in Base64.
    class Item
    {
    public:
        Item(const std::string& description, const std::string& fileName, const std::string& contentType, const unsigned char* data,
            unsigned long long size);
        Item(const Item& other) = default;
        Item& operator=(const Item& other) = default;

        const std::string& description() const;
        const std::string& fileName() const;
        const std::string& contentType() const;
        const std::string& content() const;

        class Impl;

    private:
        std::shared_ptr<const Impl> m_impl;
    };

    // Throws mln::Exception for a null session.
    explicit GameLogs(std::shared_ptr<IdentitySessionBase> session);
    GameLogs(const GameLogs&) = delete;
    GameLogs& operator=(const GameLogs&) = delete;
    virtual ~GameLogs();

    // Hooks for the script binding; nothing here.
    virtual void onSuccessCallback(SuccessCallback* callback, long long id);
    virtual void onErrorCallback(ErrorCallback* callback, ErrorCode code, const std::string& message);

    // Exactly one of the callbacks runs once, on the update thread.
    void post(const std::string& description, std::vector<Item> items, const SuccessCallback& onSuccess, const ErrorCallback& onError);

    class Impl;

private:
    Impl* m_impl;
};

} // namespace mln
