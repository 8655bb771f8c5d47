#pragma once

#include "mln/core/ErasedCall.h"
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mln
{
class IdentitySessionBase;

// The player's consents (legal documents with a version, the player's answer and their texts)
// read from the backend, and the answer to one of them recorded there. Results arrive on the
// SDK event queue; there is no cache and no retry.
class Consents
{
public:
    // The numbers are the binding's; the JSON carries the names.
    enum Answer : int
    {
        NOT_ANSWERED = 0,
        OBSOLETE = 1,
        YES = 2,
        NO = 3,
    };
    enum ErrorCode : int
    {
        REQUEST_FAILED = 0,
        BAD_REQUEST = 1,
        UNEXPECTED_RESPONSE = 2,
    };

    struct Section
    {
        Section(const std::string& id, const std::string& text, const std::string& locale, const std::string& url)
            : id(id), text(text), locale(locale), url(url) {}
        Section(const Section&) = default;
        Section& operator=(const Section&) = default;
        std::string id;
        std::string text;
        std::string locale;
        std::string url;
    };

    struct Consent
    {
        Consent(const std::string& id, const std::string& version, Answer answer, std::vector<Section> sections,
            const std::map<std::string, std::string>& properties, const std::vector<std::string>& grants,
            std::int64_t modified)
            : id(id), version(version), answer(answer), sections(std::move(sections)), properties(properties), grants(grants), modified(modified) {}
        Consent(const Consent&) = default;
        Consent& operator=(const Consent&) = default;
        std::string id;
        std::string version;
        Answer answer;
        std::vector<Section> sections;
        std::map<std::string, std::string> properties;
        std::vector<std::string> grants;
        // Seconds.
        std::int64_t modified;
    };

    using ConsentsCallback = core::ErasedCall<const std::vector<Consent>&>;
    using SuccessCallback = core::ErasedCall<>;
    using ErrorCallback = core::ErasedCall<ErrorCode, const std::string&>;

    // The session must not be empty: every request reads its parameters.
    explicit Consents(std::shared_ptr<IdentitySessionBase> session);
    Consents(const Consents&) = delete;
    Consents& operator=(const Consents&) = delete;
    // No callback of an outstanding request runs after this.
    virtual ~Consents();

    // Hooks for the script binding; nothing here.
    virtual void onUpdateAnswerSuccessCallback(SuccessCallback* callback);
    virtual void onGetConsentsSuccessCallback(ConsentsCallback* callback, const std::vector<Consent>& consents);
    virtual void onErrorCallback(ErrorCallback* callback, ErrorCode code, const std::string& message);

    // Texts in `locale` (empty: the device's); exactly one callback runs, later.
    void getConsents(const std::string& locale, const ConsentsCallback& onSuccess, const ErrorCallback& onError);
    void updateAnswer(const std::string& consentId, const std::string& version, Answer answer,
        const SuccessCallback& onSuccess, const ErrorCallback& onError);

    // The records of a status-200 answer; throws std::exception for an unusable one.
    static std::vector<Consent> readConsents(const std::string& body);
    static Answer answerOf(const std::string& text);
    static const char* answerText(int answer);

    class Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace mln
