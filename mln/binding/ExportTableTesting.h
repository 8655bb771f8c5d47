#pragma once

#include "mln/binding/BindingRuntime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

// One table per group of exports, one row per export: each parameter says what the export does
// with it, and one generated test per row calls the export with each checked argument null in
// turn (every later checked argument null too) and expects exactly the first null one reported,
// once, through the argument-null callback, nothing else crossing to the script side and the
// default result. A row names its export by the export itself, so a missing or mangled name
// does not link.
namespace mln::binding::testing
{
struct ExportParam
{
    enum class Kind
    {
        Object,  // a live object passed unchecked (the object of a member)
        Checked, // a pointer the export refuses when null, with `message`
        Value,   // an integer, an enumeration, a truth value or a plain entry point
        Handle,  // a callback handle, carried unchanged
    };
    Kind kind;
    const char* message;
    // The name of the live object the fixture gives when the argument is not null.
    const char* provider;
};

// The object of an instance member, or a live object an unchecked parameter takes.
constexpr ExportParam self(const char* provider)
{
    return {ExportParam::Kind::Object, nullptr, provider};
}
// A NUL-terminated text: null is refused with "null string".
constexpr ExportParam text()
{
    return {ExportParam::Kind::Checked, "null string", "text"};
}
// A reference or a by-value object behind a pointer: null is refused with the message.
constexpr ExportParam checked(const char* message, const char* provider)
{
    return {ExportParam::Kind::Checked, message, provider};
}
constexpr ExportParam value()
{
    return {ExportParam::Kind::Value, nullptr, nullptr};
}
constexpr ExportParam handle()
{
    return {ExportParam::Kind::Handle, nullptr, nullptr};
}

// Where the table test takes live arguments from.
class ExportArguments
{
public:
    virtual ~ExportArguments() = default;
    // A live object of the named kind, kept by the fixture until the test ends.
    virtual void* Object(const std::string& provider) = 0;
};

struct ExportRow
{
    const char* name;
    std::vector<ExportParam> params;
    size_t arity;
    // Calls the export with every checked argument from `firstNull` on null; true when it
    // returned its default result.
    std::function<bool(ExportArguments&, size_t firstNull)> call;
};

inline void PrintTo(const ExportRow& row, std::ostream* out)
{
    *out << row.name;
}

namespace detail
{
// Any non-zero value: the handle is never dereferenced on the native side.
inline void* const kHandle = reinterpret_cast<void*>(std::uintptr_t {0x5a5a0});

template<class T>
T argument(const ExportParam& param, ExportArguments& arguments, size_t index, size_t firstNull)
{
    if constexpr (std::is_pointer_v<T> && !std::is_function_v<std::remove_pointer_t<T>>)
    {
        void* given = nullptr;
        switch (param.kind)
        {
        case ExportParam::Kind::Object: given = arguments.Object(param.provider); break;
        case ExportParam::Kind::Checked:
            given = index >= firstNull ? nullptr
                : param.provider == std::string("text") ? const_cast<char*>("text")
                : arguments.Object(param.provider);
            break;
        case ExportParam::Kind::Handle: given = kHandle; break;
        case ExportParam::Kind::Value: break;
        }
        return static_cast<T>(given);
    }
    else
    {
        return T {};
    }
}

template<class R, class... A, size_t... I>
bool call(R (*exported)(A...), const std::vector<ExportParam>& params, ExportArguments& arguments, size_t firstNull,
    std::index_sequence<I...>)
{
    if constexpr (std::is_void_v<R>)
    {
        exported(argument<A>(params[I], arguments, I, firstNull)...);
        return true;
    }
    else
    {
        const R result = exported(argument<A>(params[I], arguments, I, firstNull)...);
        return result == R {};
    }
}
}

template<class R, class... A>
ExportRow row(const char* name, R (*exported)(A...), std::initializer_list<ExportParam> params)
{
    ExportRow made {name, std::vector<ExportParam>(params), sizeof...(A), {}};
    // A row whose entries do not match the parameters is refused by its test before any call.
    made.call = [exported, params = made.params](ExportArguments& arguments, size_t firstNull) {
        return detail::call(exported, params, arguments, firstNull, std::index_sequence_for<A...> {});
    };
    return made;
}

// Records every report and every text the export hands to the script side.
class ExportTableTest : public ::testing::TestWithParam<ExportRow>, public ExportArguments
{
public:
    struct Report
    {
        std::string kind;
        std::string message;
        bool messageNull;
        bool paramNameNull;
    };

    static std::string Name(const ::testing::TestParamInfo<ExportRow>& info) { return info.param.name; }

protected:
    void SetUp() override;
    void TearDown() override;

    // The generated test of one row.
    void CheckRow();

private:
    static void OnGeneral(const char* message);
    static void OnArgument(const char* message, const char* paramName);
    static void OnArgumentNull(const char* message, const char* paramName);
    static void OnOutOfRange(const char* message, const char* paramName);
    static char* OnString(const char* text);
    static void Record(const char* kind, const char* message, const char* paramName);

    static std::vector<Report> s_Reports;
    static int s_Texts;
};

inline std::vector<ExportTableTest::Report> ExportTableTest::s_Reports;
inline int ExportTableTest::s_Texts = 0;

inline void ExportTableTest::Record(const char* kind, const char* message, const char* paramName)
{
    s_Reports.push_back({kind, message ? message : "", message == nullptr, paramName == nullptr});
}
inline void ExportTableTest::OnGeneral(const char* message)
{
    Record("general", message, nullptr);
}
inline void ExportTableTest::OnArgument(const char* message, const char* paramName)
{
    Record("argument", message, paramName);
}
inline void ExportTableTest::OnArgumentNull(const char* message, const char* paramName)
{
    Record("argument-null", message, paramName);
}
inline void ExportTableTest::OnOutOfRange(const char* message, const char* paramName)
{
    Record("argument-out-of-range", message, paramName);
}
inline char* ExportTableTest::OnString(const char*)
{
    ++s_Texts;
    return nullptr;
}

inline void ExportTableTest::SetUp()
{
    s_Reports.clear();
    s_Texts = 0;
    SWIGRegisterExceptionCallbacks_MLNSDK(OnGeneral, OnGeneral, OnGeneral, OnGeneral, OnGeneral, OnGeneral, OnGeneral,
        OnGeneral, OnGeneral, OnGeneral, OnGeneral);
    SWIGRegisterExceptionArgumentCallbacks_MLNSDK(OnArgument, OnArgumentNull, OnOutOfRange);
    SWIGRegisterStringCallback_MLNSDK(OnString);
}

inline void ExportTableTest::TearDown()
{
    SWIGRegisterExceptionCallbacks_MLNSDK(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        nullptr, nullptr, nullptr);
    SWIGRegisterExceptionArgumentCallbacks_MLNSDK(nullptr, nullptr, nullptr);
    SWIGRegisterStringCallback_MLNSDK(nullptr);
}

inline void ExportTableTest::CheckRow()
{
    const ExportRow& exported = GetParam();
    ASSERT_EQ(exported.arity, exported.params.size()) << "one table entry per parameter";
    for (size_t index = 0; index < exported.params.size(); ++index)
    {
        const ExportParam& param = exported.params[index];
        if (param.kind != ExportParam::Kind::Checked)
            continue;
        SCOPED_TRACE(std::string(exported.name) + ", argument " + std::to_string(index) + " null");
        s_Reports.clear();
        s_Texts = 0;
        EXPECT_TRUE(exported.call(*this, index)) << "the default result";
        ASSERT_EQ(1u, s_Reports.size()) << "one report, of the first null argument";
        EXPECT_EQ("argument-null", s_Reports[0].kind);
        EXPECT_FALSE(s_Reports[0].messageNull);
        EXPECT_EQ(param.message, s_Reports[0].message);
        EXPECT_TRUE(s_Reports[0].paramNameNull);
        EXPECT_EQ(0, s_Texts) << "no text made after a report";
    }
}
}

// A row of a table, named by its export.
#define MLN_EXPORT_ROW(exported, ...) ::mln::binding::testing::row(#exported, &exported, {__VA_ARGS__})
