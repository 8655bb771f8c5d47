#pragma once

#include "Scripts/Binding/MlnSdkProxy.h"

#include <cstdint>
#include <string>

// A version record of the SDK: four numbers and a text, each its own field. MlnSdkModule hands
// out views of the SDK's two records, which live as long as the process.
namespace MlnBinding
{
class Version : public MlnSdkProxy<Version, &MlnSdkPInvoke::Mln_delete_Version>
{
public:
    static constexpr const char* kProxyName = "Version";
    // All numbers 0 and an empty text.
    Version();
    Version(void* nativePtr, bool ownsNative);
    Version(const Version&) = delete;
    Version& operator=(const Version&) = delete;
    Version(Version&&) noexcept = default;

    // Every member refuses a released record.
    std::int32_t GetMajor() const;
    void SetMajor(std::int32_t value);
    std::int32_t GetMinor() const;
    void SetMinor(std::int32_t value);
    std::int32_t GetRevision() const;
    void SetRevision(std::int32_t value);
    std::int32_t GetHotfix() const;
    void SetHotfix(std::int32_t value);
    std::string GetString() const;
    // A null text is the export's "null string" error, and the record keeps its text.
    void SetString(MlnSdkText value);
};
}
