#pragma once
// folio's tests run the real program on a program folder of their own: the shipped data with
// folio, wordstrip and the converters copied beside it (so its default program folder is that
// folder).

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace testsupport {

// A word for the shell, taken literally.
inline std::string ShellQuote(const std::string& s)
{
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

class FolioProgramFolder : public ::testing::Test {
protected:
    TempDir dir;
    std::filesystem::path program = dir / "program";

    void SetUp() override
    {
        namespace fs = std::filesystem;
        fs::copy(FOLIO_DIST_DATA, program, fs::copy_options::recursive);
        for (const char* exe : {FOLIO_PROGRAM, WORDSTRIP_PROGRAM, PDBMAKER, ZTXTMAKER})
            fs::copy_file(exe, program / fs::path(exe).filename());
    }
};

} // namespace testsupport
