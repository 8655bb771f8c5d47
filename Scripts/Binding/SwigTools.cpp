#include "Scripts/Binding/SwigTools.h"

#include "mln/binding/CoreWrappers.h"

namespace MlnBinding
{
namespace swig_tools
{
template<class Holder>
std::optional<Holder> owning(void* made)
{
    if (made == nullptr)
        return std::nullopt;
    return std::optional<Holder>(std::in_place, made, true);
}
}

std::optional<IdentitySharedPtr> SwigTools::MakeIdentitySharedPtr(void* identitySession)
{
    return swig_tools::owning<IdentitySharedPtr>(_Mln_SwigTools_MakeIdentitySharedPtr(identitySession));
}

void SwigTools::FreeIdentitySharedPtr(IdentitySharedPtr* holder)
{
    _Mln_SwigTools_FreeIdentitySharedPtr(IdentitySharedPtr::GetNativePtr(holder));
}

std::optional<SessionSharedPtr> SwigTools::MakeSessionSharedPtr(void* session)
{
    return swig_tools::owning<SessionSharedPtr>(_Mln_SwigTools_MakeSessionSharedPtr(session));
}

void SwigTools::FreeSessionSharedPtr(SessionSharedPtr* holder)
{
    _Mln_SwigTools_FreeSessionSharedPtr(SessionSharedPtr::GetNativePtr(holder));
}

std::optional<SessionSharedPtr> SwigTools::CopySessionSharedPtr(const SessionSharedPtr& holder)
{
    return swig_tools::owning<SessionSharedPtr>(_Mln_SwigTools_CopySessionSharedPtr(holder.GetPtr()));
}

void* SwigTools::GetSessionPtr(const SessionSharedPtr& holder)
{
    return _Mln_SwigTools_GetSessionPtr(holder.GetPtr());
}

void* SwigTools::GetIdentitySessionBasePtr(const IdentitySharedPtr& holder)
{
    return _Mln_SwigTools_GetIdentitySessionBasePtr(holder.GetPtr());
}

StringDict SwigTools::ToStringDict(const std::map<std::string, std::string>& dictionary)
{
    StringDict converted;
    for (const auto& [key, value] : dictionary)
        converted.Add(key, value);
    return converted;
}

VariantDict SwigTools::ToVariantDict(const std::map<std::string, Variant>& dictionary)
{
    VariantDict converted;
    for (const auto& [key, value] : dictionary)
        converted.Add(key, value);
    return converted;
}
}
