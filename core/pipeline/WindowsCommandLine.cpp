/*
 * Splits a command line by the Windows rules. The program name ends at the first blank outside its
 * quotes and takes no backslash escapes. Each later argument handles quotes and runs of
 * backslashes.
 */
#include "pipeline/WindowsCommandLine.h"

namespace folio {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

} // namespace

std::vector<std::string> SplitWindowsCommandLine(std::string_view s)
{
    std::vector<std::string> args;
    size_t i = 0;
    const size_t n = s.size();
    while (i < n && IsBlank(s[i])) ++i;
    if (i == n) return args;

    // The program name: no escapes.
    std::string program;
    if (s[i] == '"') {
        ++i;
        while (i < n && s[i] != '"') program += s[i++];
        if (i < n) ++i; // the closing quote
    }
    while (i < n && !IsBlank(s[i])) program += s[i++];
    args.push_back(std::move(program));

    for (;;) {
        while (i < n && IsBlank(s[i])) ++i;
        if (i == n) break;
        std::string arg;
        bool quoted = false;
        while (i < n) {
            const char c = s[i];
            if (!quoted && IsBlank(c)) break;
            if (c == '\\') {
                size_t slashes = 0;
                // Before a quote, three backslashes give one backslash and a literal quote, and
                // four give two backslashes and leave the quote to toggle quoting; elsewhere
                // backslashes are copied as they stand.
                while (i < n && s[i] == '\\') { ++slashes; ++i; }
                if (i < n && s[i] == '"') {
                    arg.append(slashes / 2, '\\');
                    if (slashes % 2 == 1) { arg += '"'; ++i; }
                    // an even count leaves the quote to act below
                } else {
                    arg.append(slashes, '\\');
                }
                continue;
            }
            if (c == '"') {
                // Inside quotes, a doubled quote gives one literal quote and quoting stays on.
                if (quoted && i + 1 < n && s[i + 1] == '"') { arg += '"'; i += 2; continue; }
                quoted = !quoted;
                ++i;
                continue;
            }
            arg += c;
            ++i;
        }
        args.push_back(std::move(arg));
    }
    return args;
}

} // namespace folio
