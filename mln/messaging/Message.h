#pragma once

#include <map>
#include <memory>
#include <string>

namespace mln
{
// One message of an actor's list: what was sent, the id the backend gave it, the cursor a later
// fetch starts from, who created and who sent it, when (seconds), and the backend's other fields.
class Message
{
public:
    Message();
    // A message to send; throws mln::Exception for an empty content.
    explicit Message(const std::string& content);
    Message(const std::string& messageType, const std::string& id, const std::string& cursor, const std::string& creatorId,
        const std::string& senderId, const std::string& content, unsigned long long timestamp,
        const std::map<std::string, std::string>& custom);
    Message(const Message& other);
    Message& operator=(const Message& other);
    ~Message();

    const std::string& getMessageType() const;
    const std::string& getId() const;
    void setId(const std::string& id);
    const std::string& getCursor() const;
    const std::string& getCreatorId() const;
    const std::string& getSenderId() const;
    const std::string& getContent() const;
    unsigned long long getTimestamp() const;
    const std::map<std::string, std::string>& getCustom() const;
    // Empty for a key the message does not hold.
    std::string getCustom(const std::string& key) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace mln
