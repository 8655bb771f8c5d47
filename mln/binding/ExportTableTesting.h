#pragma once

#include "mln/binding/BindingRuntime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

// One table per group of exports, one row per export: each parameter says what the export does
// with it, and one generated test per row calls the export
// - with each checked argument null in turn (every later checked argument null too): exactly the
//   first null one is reported, once, through the argument-null callback, with its text;
// - with each index, count or capacity below 0, and each index one past the end of the fixture's
//   empty container: reported once as out of range with the parameter's name (or, for a range,
//   "invalid range" as an argument failure);
// - where the row says so, with every argument valid: the one report the row names;
// each time with nothing else crossing to the script side and the default result. A row names
// its export by the export itself, so a missing or mangled name does not link.
namespace mln::binding::testing
{
struct ExportParam
{
    enum class Kind
    {
        Object,   // a live object passed unchecked (the object of a member)
        Checked,  // a pointer the export refuses when null, with `message`
        Value,    // an integer, an enumeration, a truth value or a plain entry point
        Handle,   // a callback handle, carried unchanged
        Position, // a signed index, count or capacity, refused below 0 under the name `message`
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
// An element index: refused below 0 and one past the end, as "index".
constexpr ExportParam index()
{
    return {ExportParam::Kind::Position, "index", "end"};
}
// A count or capacity: refused below 0 under its name.
constexpr ExportParam count(const char* name = "count")
{
    return {ExportParam::Kind::Position, name, nullptr};
}

// A report as the binding makes it: the callback's kind, then both texts (null as nullopt).
struct ExportReport
{
    std::string kind;
    std::optional<std::string> message;
    std::optional<std::string> paramName;

    bool operator==(const ExportReport&) const = default;
};

inline void PrintTo(const ExportReport& report, std::ostream* out)
{
    *out << report.kind << " message " << (report.message ? '"' + *report.message + '"' : "null") << " parameter "
         << (report.paramName ? '"' + *report.paramName + '"' : "null");
}

inline ExportReport outOfRange(const char* paramName)
{
    return {"argument-out-of-range", std::nullopt, paramName};
}
inline ExportReport invalidRange()
{
    return {"argument", "invalid range", ""};
}

// Where the table test takes live arguments from.
class ExportArguments
{
public:
    virtual ~ExportArguments() = default;
    // A live object of the named kind, kept by the fixture until the test ends.
    virtual void* Object(const std::string& provider) = 0;
};

// How one call of a row sets its arguments: every checked argument from `firstNull` on is null,
// and the position argument `position` (if any) is `positionValue`; other positions are 0.
struct ExportCall
{
    size_t firstNull = SIZE_MAX;
    size_t position = SIZE_MAX;
    int positionValue = 0;
};

struct ExportRow
{
    const char* name = nullptr;
    std::vector<ExportParam> params;
    size_t arity = 0;
    // True when the export returned its default result.
    std::function<bool(ExportArguments&, const ExportCall&)> call;
    // An index one past the end is a range failure rather than an index one.
    bool range = false;
    // What a call with every argument valid reports, where it reports.
    std::optional<ExportReport> whenValid;

    ExportRow&& ranged() &&
    {
        range = true;
        return std::move(*this);
    }
    ExportRow&& reporting(ExportReport report) &&
    {
        whenValid = std::move(report);
        return std::move(*this);
    }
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
T argument(const ExportParam& param, ExportArguments& arguments, size_t index, const ExportCall& call)
{
    if constexpr (std::is_pointer_v<T> && !std::is_function_v<std::remove_pointer_t<T>>)
    {
        void* given = nullptr;
        switch (param.kind)
        {
        case ExportParam::Kind::Object: given = arguments.Object(param.provider); break;
        case ExportParam::Kind::Checked:
            given = index >= call.firstNull                 ? nullptr
                    : param.provider == std::string("text") ? const_cast<char*>("text")
                                                            : arguments.Object(param.provider);
            break;
        case ExportParam::Kind::Handle: given = kHandle; break;
        case ExportParam::Kind::Value:
        case ExportParam::Kind::Position: break;
        }
        return static_cast<T>(given);
    }
    else if constexpr (std::is_integral_v<T>)
    {
        return param.kind == ExportParam::Kind::Position && index == call.position ? static_cast<T>(call.positionValue)
                                                                                   : T {};
    }
    else
    {
        return T {};
    }
}

template<class R, class... A, size_t... I>
bool call(R (*exported)(A...), const std::vector<ExportParam>& params, ExportArguments& arguments,
    const ExportCall& how, std::index_sequence<I...>)
{
    if constexpr (std::is_void_v<R>)
    {
        exported(argument<A>(params[I], arguments, I, how)...);
        return true;
    }
    else
    {
        const R result = exported(argument<A>(params[I], arguments, I, how)...);
        return result == R {};
    }
}
}

template<class R, class... A>
ExportRow row(const char* name, R (*exported)(A...), std::initializer_list<ExportParam> params)
{
    ExportRow made;
    made.name = name;
    made.params = params;
    made.arity = sizeof...(A);
    // A row whose entries do not match the parameters is refused by its test before any call.
    made.call = [exported, params = made.params](ExportArguments& arguments, const ExportCall& how) {
        return detail::call(exported, params, arguments, how, std::index_sequence_for<A...> {});
    };
    return made;
}

// Records every report and every text the export hands to the script side.
class ExportTableTest : public ::testing::TestWithParam<ExportRow>, public ExportArguments
{
public:
    static std::string Name(const ::testing::TestParamInfo<ExportRow>& info) { return info.param.name; }

protected:
    void SetUp() override;
    void TearDown() override;

    // The generated test of one row.
    void CheckRow();

private:
    // One call: the single report it must make, the default result and no text.
    void Expect(const ExportRow& exported, const ExportCall& how, const ExportReport& report, const std::string& what);

    static void OnGeneral(const char* message);
    static void OnArgument(const char* message, const char* paramName);
    static void OnArgumentNull(const char* message, const char* paramName);
    static void OnOutOfRange(const char* message, const char* paramName);
    static char* OnString(const char* text);
    static void Record(const char* kind, const char* message, const char* paramName);

    static std::vector<ExportReport> s_Reports;
    static int s_Texts;
};

inline std::vector<ExportReport> ExportTableTest::s_Reports;
inline int ExportTableTest::s_Texts = 0;

inline void ExportTableTest::Record(const char* kind, const char* message, const char* paramName)
{
    s_Reports.push_back({kind, message ? std::optional<std::string>(message) : std::nullopt,
        paramName ? std::optional<std::string>(paramName) : std::nullopt});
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

inline void ExportTableTest::Expect(const ExportRow& exported, const ExportCall& how, const ExportReport& report,
    const std::string& what)
{
    SCOPED_TRACE(std::string(exported.name) + ", " + what);
    s_Reports.clear();
    s_Texts = 0;
    EXPECT_TRUE(exported.call(*this, how)) << "the default result";
    EXPECT_EQ(std::vector<ExportReport> {report}, s_Reports) << "one report";
    EXPECT_EQ(0, s_Texts) << "no text made after a report";
}

inline void ExportTableTest::CheckRow()
{
    const ExportRow& exported = GetParam();
    ASSERT_EQ(exported.arity, exported.params.size()) << "one table entry per parameter";
    for (size_t index = 0; index < exported.params.size(); ++index)
    {
        const ExportParam& param = exported.params[index];
        const std::string at = "argument " + std::to_string(index);
        if (param.kind == ExportParam::Kind::Checked)
            Expect(exported, {index, SIZE_MAX, 0}, {"argument-null", param.message, std::nullopt}, at + " null");
        if (param.kind != ExportParam::Kind::Position)
            continue;
        Expect(exported, {SIZE_MAX, index, -1}, outOfRange(param.message), at + " below 0");
        if (param.provider != nullptr)
            Expect(exported, {SIZE_MAX, index, 1}, exported.range ? invalidRange() : outOfRange(param.message),
                at + " past the end");
    }
    if (exported.whenValid)
        Expect(exported, {}, *exported.whenValid, "every argument valid");
}
}

// A row of a table, named by its export.
#define MLN_EXPORT_ROW(exported, ...) ::mln::binding::testing::row(#exported, &exported, {__VA_ARGS__})
