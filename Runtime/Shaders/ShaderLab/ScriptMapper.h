#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <map>

class Shader;

// The shader name map (global manager slot 4): every shader the build knows by name.
class ScriptMapper : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(ScriptMapper, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    static constexpr int kClassID = 94;
    // The transfer option that leaves out "m_Shaders" unless the shaders are preloaded.
    static constexpr uint32_t kSkipShadersUnlessPreloaded = 0x02000000;

    ScriptMapper(MemLabelId label, ObjectCreationMode mode);

    // By name, then by the legacy name's replacement; null when neither is known.
    Shader* FindShader(const EngineString& name) const;
    Shader* FindShaderByExactName(const EngineString& name) const;
    // Mode 1 searches only the list; other modes search the map (mode 0 also records the
    // shader in the list). The mapper may be null for mode 1.
    static Shader* FindShaderInList(const ScriptMapper* mapper, const EngineString& name, dynamic_array<PPtr<Shader>>& list, int mode);

    // Keeps the first name of a shader listed twice.
    void AddShader(Shader* shader, const EngineString& name);
    const std::map<int32_t, EngineString>& GetShaders() const { return m_ObjectToName; }
    bool m_PreloadShaders = false;

private:
    struct ShaderEntry
    {
        PPtr<Shader> first;
        EngineString second;
        static const char* GetTypeString() { return "pair"; }
        static constexpr bool kIsMapPair = true;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(first, "first");
            transfer.Transfer(second, "second");
        }
    };
    struct NameToObjectMap
    {
        dynamic_array<ShaderEntry> m_ObjectToName;
        DECLARE_SERIALIZE(NameToObjectMap)
    };

    void RebuildNameMap();

    std::map<int32_t, EngineString> m_ObjectToName;
    std::multimap<EngineString, int32_t> m_NameToObject;
};

ScriptMapper* GetScriptMapper();

// The current name of a legacy shader name; null when it has none.
const char* GetAlternativeShaderName(const char* name);
