#pragma once

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Serialize/ObjectReading.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

// One int field: "Base" (IntHolder) { "m_Value" int }.
class IntHolder : public Object
{
    DECLARE_OBJECT_CLASS(IntHolder, Object)
    DECLARE_OBJECT_SERIALIZE()
public:
    IntHolder(MemLabelId label, ObjectCreationMode mode)
        : Object(label, mode) {}
    void Reset() override { ++resets; }
    void OnLoaded(int mode) override { awakenedWith = mode; }
    void LoadingPreparation(int mode) override
    {
        preparedWith = mode;
        awakeBeforePreparation = awakenedWith != -1;
    }
    int32_t m_Value = 7;
    int resets = 0;
    int awakenedWith = -1;
    int preparedWith = -1;
    bool awakeBeforePreparation = false;
};

template<class TransferFunction>
void IntHolder::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Value, "m_Value");
}

// Several kinds of field, and a reference that the loader follows.
class Sample : public Object
{
    DECLARE_OBJECT_CLASS(Sample, Object)
    DECLARE_OBJECT_SERIALIZE()
public:
    Sample(MemLabelId label, ObjectCreationMode mode)
        : Object(label, mode) {}
    void OnLoaded(int mode) override { awakenedWith = mode; }
    int32_t m_Count = 0;
    float m_Scale = 1.0f;
    bool m_Enabled = false;
    EngineString m_Name;
    dynamic_array<int32_t> m_Numbers = dynamic_array<int32_t>(kMemBaseObject);
    Vector3f m_Position {0, 0, 0};
    PPtr<Object> m_Other;
    int awakenedWith = -1;
};

template<class TransferFunction>
void Sample::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Count, "m_Count");
    transfer.Transfer(m_Scale, "m_Scale");
    transfer.Transfer(m_Enabled, "m_Enabled");
    transfer.Align();
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_Numbers, "m_Numbers");
    transfer.Transfer(m_Position, "m_Position");
    transfer.Transfer(m_Other, "m_Other", kStrongReferenceMetaFlag);
}

inline RuntimeTypeInfo IntHolder::s_RuntimeTypeInfo;
inline RuntimeTypeInfo Sample::s_RuntimeTypeInfo;
IMPLEMENT_OBJECT_SERIALIZE_WITH(inline, IntHolder)
IMPLEMENT_OBJECT_SERIALIZE_WITH(inline, Sample)

constexpr int32_t kIntHolderClassID = 1100;
constexpr int32_t kSampleClassID = 1101;

// A fresh object system with the test classes and a fresh persistent manager.
class SerializeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Object::ShutdownObjectSystem();
        Object::InitializeObjectSystem();
        RegisterObjectClass<IntHolder>(kIntHolderClassID, "IntHolder");
        RegisterObjectClass<Sample>(kSampleClassID, "Sample");
        InitializeRuntimeTypes();
        RegisterConversions();
        manager = new PathNamePersistentManager();
        previous = SetPersistentManager(manager);
        char pattern[] = "/tmp/serialize-tests-XXXXXX";
        folder = mkdtemp(pattern);
    }

    void TearDown() override
    {
        dynamic_array<Object*> live(kMemTempAlloc);
        Object::FindObjectsOfType(TypeOf<Object>(), live);
        for (Object* object : live)
            DeleteObjectLocked(object);
        SetPersistentManager(previous);
        delete manager;
        Object::ShutdownObjectSystem();
        for (const std::string& file : files)
            unlink(file.c_str());
        rmdir(folder.c_str());
    }

    static void RegisterConversions();

    std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const std::string path = folder + "/" + name;
        FILE* file = fopen(path.c_str(), "wb");
        fwrite(bytes.data(), 1, bytes.size(), file);
        fclose(file);
        files.push_back(path);
        return path;
    }

    PathNamePersistentManager* manager = nullptr;
    PersistentManager* previous = nullptr;
    std::string folder;
    std::vector<std::string> files;
};

// Tests may unregister conversions; every fixture starts from the standard set.
inline void SerializeTest::RegisterConversions()
{
    RegisterStandardConversions();
}

// Bytes written in one byte order, for files built by hand from the format's tables.
struct ByteWriter
{
    bool bigEndian = false;
    std::vector<uint8_t> bytes;

    template<class T>
    ByteWriter& Value(T value)
    {
        uint8_t raw[sizeof(T)];
        memcpy(raw, &value, sizeof(T));
        if (bigEndian)
            std::reverse(raw, raw + sizeof(T));
        bytes.insert(bytes.end(), raw, raw + sizeof(T));
        return *this;
    }
    ByteWriter& U8(uint8_t v) { return Value(v); }
    ByteWriter& I16(int16_t v) { return Value(v); }
    ByteWriter& I32(int32_t v) { return Value(v); }
    ByteWriter& U32(uint32_t v) { return Value(v); }
    ByteWriter& I64(int64_t v) { return Value(v); }
    ByteWriter& Text(const char* text)
    {
        bytes.insert(bytes.end(), text, text + strlen(text) + 1);
        return *this;
    }
    ByteWriter& Raw(const std::vector<uint8_t>& raw)
    {
        bytes.insert(bytes.end(), raw.begin(), raw.end());
        return *this;
    }
    ByteWriter& Zeros(size_t count)
    {
        bytes.insert(bytes.end(), count, 0);
        return *this;
    }
    // Pads to a multiple of 4 counted from start.
    ByteWriter& AlignFrom(size_t start)
    {
        while ((bytes.size() - start) % 4 != 0)
            bytes.push_back(0);
        return *this;
    }
    size_t Size() const { return bytes.size(); }
};
