/*
 * Turns stored shader data into a RuntimeShader and lends one shared default to shaders that have
 * none of their own. Transfer fills the parsed form and unpacks the program blob for one platform,
 * OnDataRead marks the shader for parsing, and ParseIfNeeded builds the runtime shader and frees
 * both inputs. The error shader owns the default and the others borrow it, so a release compares
 * against s_DefaultRuntimeShader first, and borrowers are detached before it is deleted. Shaders
 * to be checked again or replaced are queued by instance ID and handled together in
 * ProcessQueuedShaders. The shared state is static and used here without locks.
 */
#include "Runtime/Shaders/ShaderLab/Shader.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/ShaderLab/BuiltinShaders.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/ScriptLastPass.h"
#include "Runtime/Shaders/ShaderLab/SerializedShader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <lz4.h>

#include <climits>
#include <cstring>
#include <vector>

IMPLEMENT_OBJECT_CLASS(Shader)
IMPLEMENT_OBJECT_SERIALIZE(Shader)

namespace
{
// Null until GetErrorShader has parsed the error shader. Comparing with it tells a borrowed
// pointer from an owned one.
ShaderLab::RuntimeShader* s_DefaultRuntimeShader = nullptr;
Shader* s_ErrorShader = nullptr;
Shader* s_ClearShader = nullptr;
bool s_ShaderLabInitialized = false;
int s_GlobalMaximumLOD = INT_MAX;
// IDs instead of pointers, so a shader that is gone by the time the queue is processed leaves no
// dangling pointer behind.
std::vector<int32_t> s_RevalidationQueue;
std::vector<int32_t> s_ReplacementQueue;

// The constructor calls this for as long as there is no default runtime shader, which can be many
// times. The flag keeps later calls from resetting the maximum LOD.
void InitializeShaderLabOnce()
{
    if (s_ShaderLabInitialized)
        return;
    s_ShaderLabInitialized = true;
    s_GlobalMaximumLOD = INT_MAX;
}

// Every other shader lets go of the default runtime shader before it is destroyed.
void DetachDefaultRuntimeShader(Shader* owner);

const uint32_t kPlatformOfRenderer[24] = {21, 21, 4, 21, 21, 21, 21, 21, 5, 21, 21, 9, 10, 11, 12, 21, 14, 15, 4, 16, 17, 18, 19, 20};
}

ScriptLastPass& GetScriptLastPassState()
{
    static ScriptLastPass s_LastPass;
    return s_LastPass;
}

namespace
{
// A pass a script applied last belongs to a runtime shader about to go.
void ForgetScriptLastPass(const Shader& shader)
{
    ScriptLastPass& last = GetScriptLastPassState();
    // Matched by instance ID, with 0 counting as no shader. The record stays in place and only its
    // channels are invalidated.
    if (last.shader != 0 && last.shader == shader.GetInstanceID())
        last.channels = -1;
}
}

// Renderer 11 gives 9, while 2 and 18 both give 4. A number outside 0 to 23 gives 21, a value that
// also fills many slots of the table.
uint32_t GetShaderCompilerPlatform(int renderer)
{
    return renderer >= 0 && renderer < 24 ? kPlatformOfRenderer[renderer] : 21;
}

// Returns a position in platforms that also selects the entry in the offset and length arrays.
// With platforms {4, 9, 15} and renderer 11, the wanted 9 is found at 1. A missing platform is
// logged and answered with 0, so loading goes on with the first entry. An empty list gives 0 too,
// which is why Transfer checks for that beforehand.
uint32_t FindDesiredPlatformIndex(const dynamic_array<uint32_t>& platforms)
{
    GfxDevice* device = GetUncheckedRealGfxDevice();
    // Having no device counts as renderer 4, which takes the first entry without a search and so
    // without an error message.
    const int renderer = device != nullptr ? device->GetRenderer() : 4;
    if (renderer == 4)
        return 0;
    const uint32_t wanted = GetShaderCompilerPlatform(renderer);
    for (size_t i = 0; i < platforms.size(); ++i)
        if (platforms[i] == wanted)
            return uint32_t(i);
    const EngineString message = Format("Desired shader compiler platform %u is not available in shader blob", wanted);
    LogString(message.c_str(), 0, "", 0, kLogModeError, 0);
    return 0;
}

// Unpacks one LZ4 chunk of compressed into blob. The end of the chunk is computed in 64 bits
// because a 32-bit sum can wrap: 0xFFFFFFF0 + 0x20 would come out as 0x10 and pass the check. The
// INT_MAX limits are there because LZ4 takes its sizes as int.
void DecompressProgramBlob(const dynamic_array<uint8_t>& compressed, dynamic_array<uint8_t>& blob, uint32_t decompressedLength,
    uint32_t compressedLength, uint32_t offset)
{
    // These cases leave blob as it was, whereas the failures below empty it.
    if (compressedLength == 0 || decompressedLength == 0 || offset >= compressed.size())
        return;
    // A chunk running past the bytes, or one that does not decompress to its stated length,
    // would leave undefined bytes where an entry table is expected: the blob stays empty.
    if (uint64_t(offset) + compressedLength > compressed.size() || decompressedLength > uint32_t(INT_MAX) || compressedLength > uint32_t(INT_MAX))
    {
        blob.clear();
        return;
    }
    blob.resize_uninitialized(decompressedLength);
    const int produced = LZ4_decompress_safe(reinterpret_cast<const char*>(compressed.data() + offset), reinterpret_cast<char*>(blob.data()),
        int(compressedLength), int(decompressedLength));
    if (produced != int(decompressedLength))
        blob.clear();
}

// Finds the name's local ID in the built-in table and resolves it to an object. An unknown name
// gives null, as does a call before the persistent manager exists, so callers must expect null.
Shader* GetBuiltinShaderResource(const char* name)
{
    PersistentManager* manager = GetPersistentManagerPtr();
    if (manager == nullptr)
        return nullptr;
    for (const BuiltinShaderResource& resource : kBuiltinShaderResources)
        if (std::strcmp(resource.name, name) == 0)
            return PPtr<Shader>::FromInstanceID(manager->InstanceIDForPathAndPathID(kBuiltinResourcesPath, resource.localID));
    return nullptr;
}

void Shader::RegisterClass()
{
    RegisterObjectClass<Shader>(kClassID, "Shader");
}

// Starts out borrowing the default runtime shader, which may still be null. Off the main thread
// PostParseUpdate is skipped; ParseIfNeeded runs it once the shader is parsed.
Shader::Shader(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_RuntimeShader(nullptr)
    , m_ShadowCasterPass(nullptr)
    , m_ShadowCasterPassIndex(0)
    , m_ShaderName(kMemShader)
    , m_ProgramBlob(kMemShader)
    , m_Dependencies(kMemShader)
    , m_ShaderIsBaked(false)
    , m_NeedsParse(false)
    , m_ParsedForm(new ShaderLab::SerializedShader())
{
    if (s_DefaultRuntimeShader == nullptr)
        InitializeShaderLabOnce();
    m_RuntimeShader = s_DefaultRuntimeShader;
    if (mode != kCreateObjectFromNonMainThread)
        PostParseUpdate();
}

// Repeats the release steps of PreDestroyCleanup, which leaves null pointers behind, so after it
// they do nothing more. The packed programs are freed only here.
Shader::~Shader()
{
    if (s_ErrorShader == this)
    {
        DetachDefaultRuntimeShader(this);
        // ReleaseRuntimeShader never deletes the default, so its owner has to do it, once the
        // other shaders have been detached.
        if (m_RuntimeShader == s_DefaultRuntimeShader)
            delete m_RuntimeShader;
        m_RuntimeShader = nullptr;
        s_DefaultRuntimeShader = nullptr;
        s_ErrorShader = nullptr;
    }
    if (s_ClearShader == this)
        s_ClearShader = nullptr;
    ReleaseRuntimeShader();
    delete m_ParsedForm;
    delete m_PackedPrograms;
}

// Keeps a copy of its own in place of any earlier one. Transfer uses it for binary writes only.
void Shader::SetPackedPrograms(const ShaderPackedPrograms& programs)
{
    delete m_PackedPrograms;
    m_PackedPrograms = new ShaderPackedPrograms(programs);
}

// Deletes an owned runtime shader but merely lets go of the default. The shadow caster pass points
// into the runtime shader, so it has to be reset at the same time.
void Shader::ReleaseRuntimeShader()
{
    if (m_RuntimeShader != nullptr && m_RuntimeShader != s_DefaultRuntimeShader)
        delete m_RuntimeShader;
    m_RuntimeShader = nullptr;
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
}

void Shader::PreDestroyCleanup()
{
    ForgetScriptLastPass(*this);
    if (s_ErrorShader == this)
    {
        // The default runtime shader is this shader's own: nobody may keep pointing at it.
        DetachDefaultRuntimeShader(this);
        if (m_RuntimeShader == s_DefaultRuntimeShader)
            delete m_RuntimeShader;
        m_RuntimeShader = nullptr;
        // Must follow the detach and the comparison above, since both recognise the default by
        // this pointer.
        s_DefaultRuntimeShader = nullptr;
        s_ErrorShader = nullptr;
    }
    ReleaseRuntimeShader();
    delete m_ParsedForm;
    m_ParsedForm = nullptr;
    Material::DetachDestroyedShader(this);
}

void Shader::OnLoaded(int)
{
    ParseIfNeeded();
}

// Gives up the borrowed default and asks for a parse. While no default exists, null equals null
// here, so a shader read that early is marked as well. One with a runtime shader of its own is
// left alone.
void Shader::OnDataRead()
{
    if (m_RuntimeShader == s_DefaultRuntimeShader)
    {
        m_RuntimeShader = nullptr;
        m_ShadowCasterPass = nullptr;
        m_ShadowCasterPassIndex = 0;
        m_NeedsParse = true;
    }
}

// A null pointer triggers a parse even without the flag. That is how a shader detached from the
// default gets one back: with no parsed form left, Parse hands it the current default.
ShaderLab::RuntimeShader* Shader::ParseIfNeeded()
{
    if (!m_NeedsParse && m_RuntimeShader != nullptr)
        return m_RuntimeShader;
    Parse();
    PostParseUpdate();
    return m_RuntimeShader;
}

void Shader::Parse()
{
    m_NeedsParse = false;
    // An owned runtime shader goes first. A borrowed default stays, so it is still there if no
    // parsed form exists to build from.
    if (m_RuntimeShader != s_DefaultRuntimeShader)
    {
        ForgetScriptLastPass(*this);
        ReleaseRuntimeShader();
    }
    if (m_ParsedForm != nullptr)
    {
        if (!m_ParsedForm->m_Name.empty())
            m_ShaderName = m_ParsedForm->m_Name;
        m_RuntimeShader = ShaderLab::CreateRuntimeShader(*m_ParsedForm, m_Dependencies, m_ShaderIsBaked ? 1 : 0, this);
        delete m_ParsedForm;
        m_ParsedForm = nullptr;
    }
    // GetProgramBlobEntry hands out pointers into this blob, so whatever is taken from it must be
    // used or copied by now.
    m_ProgramBlob.clear_dealloc();
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    if (m_RuntimeShader == nullptr)
    {
        ConsolePrintf("WARNING: Shader ");
        ConsolePrintf("Unsupported: '%s' - Setting to default shader.\n", m_ShaderName.c_str());
        // The default can itself be null, so other methods still have to check m_RuntimeShader
        // after a parse.
        m_RuntimeShader = s_DefaultRuntimeShader;
    }
}

// Takes the first pass tagged as shadow caster, in subshader order. The index counts within its
// own subshader: a match in the second pass of the third subshader gives 1.
void Shader::FindShadowCasterPass()
{
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    if (m_RuntimeShader == nullptr)
        return;
    for (int s = 0; s < m_RuntimeShader->GetSubShaderCount(); ++s)
    {
        const ShaderLab::SubShader& subShader = m_RuntimeShader->GetSubShader(s);
        for (int p = 0; p < subShader.GetPassCount(); ++p)
            if (subShader.GetPass(p)->FindTag(ShaderLab::kTagLightMode) == ShaderLab::LightModeTagIDs[ShaderLab::kLightModeShadowCaster])
            {
                m_ShadowCasterPass = subShader.GetPass(p);
                m_ShadowCasterPassIndex = p;
                return;
            }
    }
}

void Shader::PostParseUpdate()
{
    if (m_RuntimeShader != nullptr)
        m_RuntimeShader->PostLoad(this);
    FindShadowCasterPass();
}

// Judged by the pointer alone, so the error shader, whose runtime shader is the default, also
// counts as unsupported.
bool Shader::IsSupported() const
{
    return m_RuntimeShader != s_DefaultRuntimeShader;
}

ShaderPropertySheet* Shader::CreatePropertySheet(MemLabelId label) const
{
    if (m_RuntimeShader == nullptr)
        return new ShaderPropertySheet(label);
    return m_RuntimeShader->CreatePropertySheet(label);
}

int Shader::GetActiveSubShaderIndex() const
{
    return m_RuntimeShader != nullptr ? m_RuntimeShader->GetActiveSubShaderIndex() : 0;
}

int Shader::FindSubShaderWithTag(int tag, int value) const
{
    if (m_RuntimeShader == nullptr)
        return -1;
    for (int i = 0; i < m_RuntimeShader->GetSubShaderCount(); ++i)
        if (m_RuntimeShader->GetSubShader(i).FindTag(tag) == value)
            return i;
    return -1;
}

// Prefers the subshader's own shadow caster and, when its index is negative, falls back to the
// first one found in the whole shader. That pass may belong to another subshader, so passIndex
// goes with the returned pass and not with subShaderIndex. passIndex must not be null, and
// subShaderIndex is not range-checked here.
ShaderLab::Pass* Shader::GetShadowCasterPassToUse(int subShaderIndex, int* passIndex) const
{
    *passIndex = 0;
    if (m_RuntimeShader == nullptr)
        return nullptr;
    const ShaderLab::SubShader& subShader = m_RuntimeShader->GetSubShader(subShaderIndex);
    if (!subShader.CastsShadows())
        return nullptr;
    if (subShader.GetShadowCasterPassIndex() < 0)
    {
        *passIndex = m_ShadowCasterPass != nullptr ? m_ShadowCasterPassIndex : 0;
        return m_ShadowCasterPass;
    }
    *passIndex = subShader.GetShadowCasterPassIndex();
    return subShader.GetPass(*passIndex);
}

// The blob starts with a 32-bit entry count, then a 32-bit offset and length for each entry. Entry
// 2 has its offset at 4 + 8 * 2 = 20 and its length at 24, so the table must reach byte 28. On
// failure data is null and length 0. The returned pointer is valid until Parse frees the blob.
bool Shader::GetProgramBlobEntry(uint32_t index, const uint8_t** data, uint32_t* length) const
{
    *data = nullptr;
    *length = 0;
    const size_t size = m_ProgramBlob.size();
    if (size < 4)
        return false;
    uint32_t count = 0;
    std::memcpy(&count, m_ProgramBlob.data(), 4);
    if (index >= count || 4 + 8 * uint64_t(index) + 8 > size)
        return false;
    uint32_t offset = 0, entryLength = 0;
    std::memcpy(&offset, m_ProgramBlob.data() + 4 + 8 * index, 4);
    std::memcpy(&entryLength, m_ProgramBlob.data() + 8 + 8 * index, 4);
    // Entries that lie outside the blob are refused rather than read past its end.
    if (uint64_t(offset) + entryLength > size)
        return false;
    *data = m_ProgramBlob.data() + offset;
    *length = entryLength;
    return true;
}

// The first successful call makes this shader's runtime shader the default for all others. If the
// resource is not found, nothing is cached and the next call tries again.
Shader* Shader::GetErrorShader()
{
    if (s_ErrorShader != nullptr)
        return s_ErrorShader;
    s_ErrorShader = GetBuiltinShaderResource(kErrorShaderResource);
    if (s_ErrorShader != nullptr)
    {
        ShaderLab::RuntimeShader* runtime = s_ErrorShader->ParseIfNeeded();
        if (runtime != nullptr)
            s_DefaultRuntimeShader = runtime;
    }
    return s_ErrorShader;
}

Shader* Shader::GetErrorShaderIfLoaded()
{
    return s_ErrorShader;
}

// A failed lookup is retried on the next call. Unlike GetErrorShader, this does not parse the
// shader.
Shader* Shader::GetClearShader()
{
    if (s_ClearShader == nullptr)
        s_ClearShader = GetBuiltinShaderResource(kClearShaderResource);
    return s_ClearShader;
}

ShaderLab::RuntimeShader* Shader::GetDefaultRuntimeShader()
{
    return s_DefaultRuntimeShader;
}

int Shader::GetGlobalMaximumLOD()
{
    return s_GlobalMaximumLOD;
}

void Shader::QueueForRevalidation(Shader* shader)
{
    s_RevalidationQueue.push_back(shader != nullptr ? shader->GetInstanceID() : 0);
}

void Shader::QueueForErrorShader(Shader* shader)
{
    s_ReplacementQueue.push_back(shader != nullptr ? shader->GetInstanceID() : 0);
}

// Works in two rounds because the first can feed the second: a shader that loses its last
// subshader joins the replacement queue and gets the default within the same call.
void Shader::ProcessQueuedShaders()
{
    if (s_RevalidationQueue.empty() && s_ReplacementQueue.empty())
        return;
    for (int32_t id : s_RevalidationQueue)
    {
        Shader* shader = PPtr<Shader>::FromInstanceID(id);
        if (shader == nullptr || shader->m_RuntimeShader == s_DefaultRuntimeShader || shader->m_RuntimeShader == nullptr)
            continue;
        const int before = shader->m_RuntimeShader->GetSubShaderCount();
        shader->m_RuntimeShader->RemoveUnsupportedSubShaders();
        // The active and per-path choices are subshader indices: with one gone they must be
        // made again among the rest, or they name another subshader or none at all.
        const int left = shader->m_RuntimeShader->GetSubShaderCount();
        if (left != before && left > 0)
            shader->m_RuntimeShader->PostLoad(shader);
        // The remembered pass may have gone with a removed subshader, so it is looked up again. A
        // shader without one cannot gain one by removal.
        if (shader->m_ShadowCasterPass != nullptr)
            shader->FindShadowCasterPass();
        if (shader->m_RuntimeShader->GetSubShaderCount() == 0)
            s_ReplacementQueue.push_back(id);
    }
    // Swapping with an empty vector also gives back the memory, which clear would not.
    std::vector<int32_t>().swap(s_RevalidationQueue);
    // A shader queued twice is skipped the second time, because it already has the default by
    // then.
    for (int32_t id : s_ReplacementQueue)
    {
        Shader* shader = PPtr<Shader>::FromInstanceID(id);
        if (shader == nullptr || shader->m_RuntimeShader == s_DefaultRuntimeShader)
            continue;
        ForgetScriptLastPass(*shader);
        shader->ReleaseRuntimeShader();
        shader->m_RuntimeShader = s_DefaultRuntimeShader;
    }
    std::vector<int32_t>().swap(s_ReplacementQueue);
    // Materials left without a shader draw with the error shader, when it is loaded.
    Material::DetachDestroyedShader(nullptr);
}

namespace
{
// Clears the pointer in each shader that borrows the default. The owner is left out because it
// still needs its pointer to delete the object.
void DetachDefaultRuntimeShader(Shader* owner)
{
    if (s_DefaultRuntimeShader == nullptr || !Object::IsObjectSystemInitialized())
        return;
    dynamic_array<Object*> shaders(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<Shader>(), shaders);
    for (Object* object : shaders)
    {
        Shader* shader = static_cast<Shader*>(object);
        if (shader != owner && shader->GetShaderLabShader() == s_DefaultRuntimeShader)
            shader->ForgetRuntimeShader();
    }
}
}

// Drops the pointers without deleting anything, because the runtime shader belongs to the error
// shader.
void Shader::ForgetRuntimeShader()
{
    m_RuntimeShader = nullptr;
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
}

// The error shader is passed as the owner so that its pointer still equals the default in the
// comparison below.
void Shader::UnloadDefaultRuntimeShader()
{
    DetachDefaultRuntimeShader(s_ErrorShader);
    if (s_ErrorShader != nullptr && s_ErrorShader->m_RuntimeShader == s_DefaultRuntimeShader)
    {
        delete s_ErrorShader->m_RuntimeShader;
        s_ErrorShader->m_RuntimeShader = nullptr;
    }
    s_DefaultRuntimeShader = nullptr;
}

// With the default null and the flag cleared, the next Shader constructed sets up the LOD limit
// again.
void Shader::Cleanup()
{
    UnloadDefaultRuntimeShader();
    s_ShaderLabInitialized = false;
    s_ClearShader = nullptr;
    std::vector<int32_t>().swap(s_RevalidationQueue);
    std::vector<int32_t>().swap(s_ReplacementQueue);
}

// The order of these transfers is the stored layout, so reads and writes must keep to the same
// one.
template<class TransferFunction>
void Shader::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    constexpr TransferKind kind = TransferFunction::kKind;
    constexpr bool kReading = kind == TransferKind::kBinaryRead || kind == TransferKind::kCheckedRead;
    // A shader whose parsed form is gone (already parsed) reads and writes an empty one.
    ShaderLab::SerializedShader empty;
    ShaderLab::SerializedShader* parsed = m_ParsedForm;
    if (parsed == nullptr)
    {
        // A read needs an object that outlives this call, because Parse uses it later. Other kinds
        // make do with the local one, and m_ParsedForm stays null.
        if constexpr (kReading)
            parsed = m_ParsedForm = new ShaderLab::SerializedShader();
        else
            parsed = &empty;
    }
    transfer.Transfer(*parsed, "m_ParsedForm");

    ShaderPackedPrograms temporaries;
    // Without packed programs, or for any kind but a binary write, the arrays are temporaries.
    // After a read the compressed data of all platforms is therefore freed when Transfer ends, and
    // only the unpacked blob remains.
    ShaderPackedPrograms& packed = kind == TransferKind::kBinaryWrite && m_PackedPrograms != nullptr ? *m_PackedPrograms : temporaries;
    dynamic_array<uint32_t>& platforms = packed.platforms;
    dynamic_array<uint32_t>& offsets = packed.offsets;
    dynamic_array<uint32_t>& compressedLengths = packed.compressedLengths;
    dynamic_array<uint32_t>& decompressedLengths = packed.decompressedLengths;
    dynamic_array<uint8_t>& compressedBlob = packed.compressedBlob;
    transfer.Transfer(platforms, "platforms");
    transfer.Transfer(offsets, "offsets");
    transfer.Transfer(compressedLengths, "compressedLengths");
    transfer.Transfer(decompressedLengths, "decompressedLengths");
    transfer.Transfer(compressedBlob, "compressedBlob");
    transfer.Align();
    if constexpr (kReading)
    {
        if (!platforms.empty())
        {
            const uint32_t index = FindDesiredPlatformIndex(platforms);
            // The arrays run in parallel but are read with separate lengths, so the index is
            // checked against each one before use.
            if (index < decompressedLengths.size() && index < compressedLengths.size() && index < offsets.size())
                DecompressProgramBlob(compressedBlob, m_ProgramBlob, decompressedLengths[index], compressedLengths[index], offsets[index]);
        }
    }
    transfer.Transfer(m_Dependencies, "m_Dependencies");
    bool baked = m_ShaderIsBaked;
    // A binary write stores true but leaves m_ShaderIsBaked unchanged, so only a shader read back
    // from that data is marked as baked.
    if constexpr (kind == TransferKind::kBinaryWrite)
        baked = true;
    transfer.Transfer(baked, "m_ShaderIsBaked");
    if constexpr (kReading)
        m_ShaderIsBaked = baked;
    transfer.Align();
    // Comes last because it marks the shader as ready to parse, and parsing needs the form, the
    // blob and the dependencies read above.
    if constexpr (kReading)
        OnDataRead();
}
