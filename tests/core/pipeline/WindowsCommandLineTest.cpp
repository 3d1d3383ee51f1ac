#include "pipeline/WindowsCommandLine.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* line;
    std::vector<std::string> args;
};

TEST(WindowsCommandLine, SplitsByTheRuntimeRules)
{
    const Case cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"pdbmaker", {"pdbmaker"}},
        {"  /opt/conv/pdbmaker  -x   -y ", {"/opt/conv/pdbmaker", "-x", "-y"}},
        {"\"/opt/my tools/pdbmaker\" --fast", {"/opt/my tools/pdbmaker", "--fast"}},
        {"C:\\tools\\mk.exe a\\b", {"C:\\tools\\mk.exe", "a\\b"}},          // plain backslashes
        {"p \"two words\" x\"y z\"w", {"p", "two words", "xy zw"}},        // quotes inside an argument
        {"p a\\\"b", {"p", "a\"b"}},                                       // \" is a literal quote
        {"p a\\\\\"b c\"", {"p", "a\\b c"}},                               // \\" is \ and a quote that acts
        {"p a\\\\\\\"b", {"p", "a\\\"b"}},                                 // \\\" is \ and a literal quote
        {"p \"a \"\" b\"", {"p", "a \" b"}},                               // "" inside quotes
        {"p \"\"", {"p", ""}},                                             // an empty argument
        {"p \"; rm -rf ~\"", {"p", "; rm -rf ~"}},                         // no shell, no special characters
        {"\"/a b/p\"\tq", {"/a b/p", "q"}},
    };
    for (const Case& c : cases) EXPECT_EQ(folio::SplitWindowsCommandLine(c.line), c.args) << c.line;
}

} // namespace
