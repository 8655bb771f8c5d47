#include "Tools/Backend/Faults.h"

#include "Tools/Backend/Codec.h"

#include <utility>

namespace backend
{
namespace
{
const std::pair<const char*, Fault::Kind> kFaultKinds[] = {{"slow", Fault::Kind::Slow}, {"drop", Fault::Kind::Drop},
    {"status", Fault::Kind::Status}, {"malformed", Fault::Kind::Malformed}, {"bad-signature", Fault::Kind::BadSignature},
    {"expired-token", Fault::Kind::ExpiredToken}};
}

const char* Fault::NameOf(Kind kind)
{
    for (const auto& [text, value] : kFaultKinds)
    {
        if (value == kind)
            return text;
    }
    return "";
}

bool Fault::KindOf(const std::string& name, Kind& kind)
{
    for (const auto& [text, value] : kFaultKinds)
    {
        if (name == text)
        {
            kind = value;
            return true;
        }
    }
    return false;
}

void Faults::Add(const Fault& fault)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Faults.push_back(fault);
}

void Faults::Clear()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Faults.clear();
}

void Faults::Clear(Fault::Kind kind)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::erase_if(m_Faults, [kind](const Fault& fault) { return fault.kind == kind; });
}

std::vector<Fault> Faults::Take(const plat::testing::LocalHttpServer::Request& request)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::vector<Fault> taken;
    bool answered = false;
    for (auto it = m_Faults.begin(); it != m_Faults.end();)
    {
        const bool applies = (it->method.empty() || it->method == request.method) && EndsWith(request.path, it->path) &&
                             !(answered && it->kind == Fault::Kind::Status);
        if (!applies)
        {
            ++it;
            continue;
        }
        answered = answered || it->kind == Fault::Kind::Status;
        taken.push_back(*it);
        if (it->count > 0 && --it->count == 0)
            it = m_Faults.erase(it);
        else
            ++it;
    }
    return taken;
}
}
