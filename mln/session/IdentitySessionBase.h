#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mln
{
class Variant;
struct IdentitySessionParameters;

// The logged-in session every service gets: what a service may ask of it, and the player's
// profile fields.
class IdentitySessionBase
{
public:
    IdentitySessionBase();
    virtual ~IdentitySessionBase();
    IdentitySessionBase(const IdentitySessionBase&) = delete;
    IdentitySessionBase& operator=(const IdentitySessionBase&) = delete;

    // Header lines that authenticate a request of this session.
    virtual std::vector<std::string> getRequestHeaders() const = 0;
    virtual std::string getAccountId() const = 0;
    virtual std::string getSharedAccountId() const = 0;
    // Empty when there is none.
    virtual std::string getAccessTokenString() const = 0;
    virtual const IdentitySessionParameters& getParams() const = 0;

    void setProfileField(const std::string& name, const Variant& value);
    // Given values win over existing ones of the same name; no existing field is lost.
    void setProfileFields(std::map<std::string, Variant> fields);
    void clearProfileFields();
    // Compact JSON of the fields, rebuilt only after a change.
    std::string getProfileFieldsAsJson();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace mln
