#pragma once

// One program holds the start-up tests of many source files, and each source's tests run in a
// process of their own (the engine starts once per process): a program run with
// --source=PATH keeps GoogleTest's filter to the tests defined in that file.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace plat::testing
{
struct DefinedTest
{
    std::string name; // "Suite.Test"
    std::string file; // where the test is defined, as the compiler named it
};

// Whether `file`, as the compiler named it (absolute, or relative to a build folder), is
// `source`, a path relative to the source root.
inline bool IsSourceFile(std::string_view file, std::string_view source)
{
    if (source.empty() || file.size() < source.size() || file.substr(file.size() - source.size()) != source)
        return false;
    return file.size() == source.size() || file[file.size() - source.size() - 1] == '/';
}

// `filter` narrowed to the tests of `tests` defined in `source`: the others are appended to its
// negative patterns. Empty when no test is defined there.
inline std::string FilterToSource(const std::vector<DefinedTest>& tests, std::string_view source, std::string_view filter)
{
    std::string others;
    bool any = false;
    for (const DefinedTest& test : tests)
    {
        if (IsSourceFile(test.file, source))
        {
            any = true;
            continue;
        }
        others += others.empty() ? "" : ":";
        others += test.name;
    }
    if (!any)
        return {};
    std::string narrowed(filter.empty() ? "*" : filter);
    if (!others.empty())
        narrowed += (narrowed.find('-') == std::string::npos ? "-" : ":") + others;
    return narrowed;
}

// Takes a --source=PATH argument out of argv and, after testing::InitGoogleTest, narrows the
// filter to that file's tests. False (with a message) when the file defines none, so that a
// wrong path fails instead of running nothing.
class SourceArgument
{
public:
    SourceArgument(int& argc, char** argv)
    {
        int kept = 0;
        for (int i = 0; i < argc; ++i)
        {
            if (i > 0 && std::strncmp(argv[i], "--source=", 9) == 0)
                m_Source = argv[i] + 9;
            else
                argv[kept++] = argv[i];
        }
        argc = kept;
        argv[argc] = nullptr;
    }

    bool Apply() const
    {
        if (m_Source.empty())
            return true;
        std::vector<DefinedTest> tests;
        const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
        for (int s = 0; s < unit.total_test_suite_count(); ++s)
        {
            const ::testing::TestSuite& suite = *unit.GetTestSuite(s);
            for (int t = 0; t < suite.total_test_count(); ++t)
            {
                const ::testing::TestInfo& info = *suite.GetTestInfo(t);
                tests.push_back({std::string(info.test_suite_name()) + "." + info.name(), info.file()});
            }
        }
        const std::string filter = FilterToSource(tests, m_Source, GTEST_FLAG_GET(filter));
        if (filter.empty())
        {
            fprintf(stderr, "no test of this program is defined in %s\n", m_Source.c_str());
            return false;
        }
        GTEST_FLAG_SET(filter, filter);
        return true;
    }

private:
    std::string m_Source;
};
}
