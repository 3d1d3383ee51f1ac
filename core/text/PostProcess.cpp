#include "text/PostProcess.h"

#include "text/TextTrims.h"
#include "text/TypographyChars.h"

#include <cstring>

namespace folio {
namespace {

constexpr std::string_view kFreshPending = "  ";
constexpr std::string_view kReplyStart = "   \x97 "; // three spaces, em dash, space

bool EndsClause(char c) { return c == '.' || c == '!' || c == '?' || c == ';' || c == ':'; }

// Position of the punctuation mark of the first pattern, in the order ".-" "!-" "?-" ".—"
// "!—" "?—", that occurs in the line (its first occurrence), or npos.
size_t FindGluedDash(std::string_view line)
{
    // The first occurrences of ".x", "!x" and "?x" for one dash character x, in that order of
    // preference; npos when none occurs.
    auto find = [line](char dash) {
        size_t first[3] = {std::string_view::npos, std::string_view::npos, std::string_view::npos};
        const char* s = line.data();
        const size_t n = line.size();
        if (n < 2) return std::string_view::npos;
        for (auto* p = static_cast<const char*>(std::memchr(s + 1, dash, n - 1)); p;
             p = static_cast<const char*>(std::memchr(p + 1, dash, n - static_cast<size_t>(p + 1 - s)))) {
            const char m = p[-1];
            const int mark = m == '.' ? 0 : m == '!' ? 1 : m == '?' ? 2 : -1;
            if (mark < 0 || first[mark] != std::string_view::npos) continue;
            first[mark] = static_cast<size_t>(p - 1 - s);
            if (mark == 0) break; // nothing is preferred to ".x"
        }
        for (size_t f : first)
            if (f != std::string_view::npos) return f;
        return std::string_view::npos;
    };
    const size_t hyphen = find('-');
    return hyphen != std::string_view::npos ? hyphen : find(kEmDash);
}

// The same, looking only at the places of the line's hyphens and em dashes.
size_t FindGluedDashAt(std::string_view line, std::span<const uint32_t> places)
{
    for (const char dash : {'-', kEmDash}) {
        size_t first[3] = {std::string_view::npos, std::string_view::npos, std::string_view::npos};
        for (const uint32_t at : places) {
            if (at == 0 || line[at] != dash) continue;
            const char m = line[at - 1];
            const int mark = m == '.' ? 0 : m == '!' ? 1 : m == '?' ? 2 : -1;
            if (mark < 0 || first[mark] != std::string_view::npos) continue;
            first[mark] = at - 1;
            if (mark == 0) break;
        }
        for (size_t f : first)
            if (f != std::string_view::npos) return f;
    }
    return std::string_view::npos;
}

void AppendSeparated(std::string& pending, std::string_view text)
{
    pending += ' ';
    pending.append(text);
}

} // namespace

PostPass::PostPass(Emit emit) : emit_(std::move(emit)), pending_(kFreshPending) {}

void PostPass::EmitPending()
{
    emit_(pending_);
    pending_.assign(kFreshPending);
}

void PostPass::Feed(std::string_view line)
{
    if (holding_ && Step(line)) return;
    Hold(line, nullptr);
}

void PostPass::Feed(std::string_view line, std::span<const uint32_t> dashPlaces)
{
    if (holding_ && Step(line)) return;
    Hold(line, &dashPlaces);
}

void PostPass::Hold(std::string_view line, const std::span<const uint32_t>* dashPlaces)
{
    held_.assign(line);
    heldDashPlacesKnown_ = dashPlaces != nullptr;
    if (dashPlaces) heldDashPlaces_.assign(dashPlaces->begin(), dashPlaces->end());
    holding_ = true;
}

// One pass of the loop: the held line is D[k], `next` is D[k+1]. Returns true when `next`
// was consumed; otherwise it becomes the held line.
bool PostPass::Step(std::string_view next)
{
    const std::string_view line = held_;
    if (pending_.size() > 40 && line.size() < 4 && Trim(line).empty()) EmitPending();
    const size_t p = heldDashPlacesKnown_ ? FindGluedDashAt(line, heldDashPlaces_) : FindGluedDash(line);
    if (p != std::string_view::npos) {
        if (Trim(pending_).empty()) pending_.assign(kFreshPending);
        AppendSeparated(pending_, Trim(line.substr(0, p + 1)));
        emit_(pending_);
        pending_.assign(kReplyStart);
        pending_.append(Trim(line.substr(p + 2)));
    } else {
        AppendSeparated(pending_, Trim(line));
    }
    const char last = line.empty() ? '\0' : line.back();
    const std::string_view nextTrimmed = Trim(next);
    bool consumed = false;
    if (line.size() > 35 && !nextTrimmed.empty() && !EndsClause(last) && last != kEmDash && last != '-') {
        if (TrimLeftBlanks(next).front() != kEmDash) {
            AppendSeparated(pending_, nextTrimmed);
            consumed = true;
            if (EndsClause(pending_.back())) EmitPending();
        }
    } else {
        EmitPending();
    }
    holding_ = false;
    return consumed;
}

void PostPass::Finish()
{
    if (!Trim(pending_).empty()) emit_(pending_);
    pending_.assign(kFreshPending);
    if (holding_) emit_(held_);
    holding_ = false;
}

std::vector<std::string> PostProcessLines(const std::vector<std::string>& lines)
{
    std::vector<std::string> r;
    r.reserve(lines.size() + lines.size() / 8);
    PostPass pass([&r](std::string_view line) { r.emplace_back(line); });
    for (const std::string& line : lines) pass.Feed(line);
    pass.Finish();
    return r;
}

} // namespace folio
