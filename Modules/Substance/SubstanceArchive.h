#pragma once

#include "Modules/Substance/SubstanceTypes.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"

// A package of procedural graph assemblies; materials reach its run-time data by counted
// reference.
class SubstanceArchive : public NamedObject
{
    DECLARE_OBJECT_CLASS(SubstanceArchive, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    static constexpr int kClassID = 184;

    SubstanceArchive(MemLabelId label, ObjectCreationMode mode);

    // Created with the first request; shared with every material of the package.
    const SubstancePackageRef& GetPackageData();
    // Authoring: the assembly bytes stored with the package.
    void SetAssembly(const std::string& bytes);

private:
    dynamic_array<uint8_t> m_PackageData;
    SubstancePackageRef m_RuntimeData;
};
