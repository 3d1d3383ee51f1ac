#pragma once
// folio's messages carry the program's name in front of every line.

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

inline ::testing::AssertionResult EveryLineIsFolios(const std::string& text)
{
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (line.rfind("folio: ", 0) != 0) return ::testing::AssertionFailure() << "line \"" << line << "\" in\n" << text;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return ::testing::AssertionSuccess();
}

} // namespace testsupport
