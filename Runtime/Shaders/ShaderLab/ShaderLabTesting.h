/*
 * Rebuilds the object system and the shader globals around each test, and supplies a fake device
 * and a byte writer to feed the code under test. A test derives from the fixture, hands a device
 * to UseDevice and reads back which program sources were asked for. The fixture owns the device
 * and the persistent manager through raw pointers, and TearDown undoes the setup in an order that
 * matters. The byte writer stands apart: its methods append to one vector and return the writer,
 * so calls chain.
 */
#pragma once

// Test helpers of the shader runtime: a fresh object system with the shader classes, a device
// that makes stand-in programs (and refuses the ones asked for), and chunk bytes built by hand
// from the binary program data's tables.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/ScriptMapper.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderLab/ShaderVariantCollection.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/PassState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class StandInProgramDevice : public GfxDevice
{
public:
    explicit StandInProgramDevice(int renderer)
        : GfxDevice(renderer) {}

    GpuProgram* CreateGpuProgram(int programType, const GpuProgramSource& source, CreateGpuProgramOutput&) override
    {
        // Recorded before the refusal check, so refused sources appear here too, in call order and
        // with repeats.
        created.push_back(source.text);
        GpuProgram* program = new GpuProgram();
        program->SetType(programType);
        // The whole source text must match, and it must be in the set before the program is made.
        // A refused source still gives a program object, not null.
        program->SetNotSupported(refused.count(source.text) != 0);
        return program;
    }

    std::vector<std::string> created;
    std::set<std::string> refused;
};

class ShaderLabTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Object::ShutdownObjectSystem();
        Object::InitializeObjectSystem();
        EditorExtension::RegisterClass();
        NamedObject::RegisterClass();
        Shader::RegisterClass();
        Material::RegisterClass();
        ScriptMapper::RegisterClass();
        ShaderVariantCollection::RegisterClass();
        PlayerSettings::RegisterClass();
        InitializeRuntimeTypes();
        BuildBuiltinParamNameTables();
        InitShaderKeywords();
        ShaderLab::InitShaderTags();
        manager = new PathNamePersistentManager();
        // The old manager is kept so that TearDown can put it back.
        previous = SetPersistentManager(manager);
        GetGraphicsCaps().Reset();
        // Set after the reset, which would otherwise clear it.
        GetGraphicsCaps().gles.programKinds[0] = 4;
        GetGraphicsCaps().gles.programKindCount = 1;
    }

    void TearDown() override
    {
        // The live objects are listed first, so deleting them does not disturb the search. This
        // happens while the device is still set, because sub-programs hand their GPU programs back
        // to the current device.
        dynamic_array<Object*> live(kMemTempAlloc);
        Object::FindObjectsOfType(TypeOf<Object>(), live);
        for (Object* object : live)
            DeleteObjectLocked(object);
        Shader::Cleanup();
        UseDevice(nullptr);
        // Restored before the delete, so the global never points at a freed manager.
        SetPersistentManager(previous);
        delete manager;
        Object::ShutdownObjectSystem();
        GetGraphicsCaps().Reset();
        DestroyBuiltinParamNameTables();
    }

    // The device becomes both the current and the real device; null removes it.
    void UseDevice(GfxDevice* newDevice)
    {
        // Takes ownership of a heap object that must differ from the current device. The old one
        // is deleted only after the globals have moved on.
        SetGfxDevice(newDevice);
        SetRealGfxDevice(newDevice);
        delete device;
        device = newDevice;
    }

    GfxDevice* device = nullptr;
    PathNamePersistentManager* manager = nullptr;
    PersistentManager* previous = nullptr;
};

// Little-endian words and padded strings, as the chunk tables give them.
struct ChunkBytes
{
    std::vector<uint8_t> bytes;

    // Lowest byte first: 0x11223344 becomes 44 33 22 11.
    ChunkBytes& Word(uint32_t word)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(word >> (8 * i)));
        return *this;
    }
    ChunkBytes& String(const std::string& text)
    {
        // The length word counts the text without its padding. Starting on a word boundary,
        // "abcde" takes 4 + 5 + 3 = 12 bytes, and an empty string only its length word.
        Word(uint32_t(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
        return *this;
    }
    // Version, type, four unused words, keywords, code, source map and channel bindings.
    ChunkBytes& Header(uint32_t version, uint32_t type, const std::vector<std::string>& keywords, const std::string& code)
    {
        Word(version).Word(type).Word(0).Word(0).Word(0).Word(0);
        Word(uint32_t(keywords.size()));
        for (const std::string& keyword : keywords)
            String(keyword);
        String(code);
        return Word(0x9).Word(1).Word(0).Word(12);
    }
    ChunkBytes& Parameter(const std::string& name, uint32_t type, uint32_t rows, uint32_t columns, bool matrix, uint32_t arraySize, uint32_t index)
    {
        // The name is padded, so the six words after it stay aligned: "_Tint" gives 12 + 24 = 36
        // bytes.
        return String(name).Word(type).Word(rows).Word(columns).Word(matrix ? 1 : 0).Word(arraySize).Word(index);
    }
};
