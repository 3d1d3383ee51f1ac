#pragma once
// The book's number in its series: up to three digits as typed, leading zeros kept, stored
// as text in [options] "InSeriesNoEdit" of "project.cfg".

#include <cstddef>

namespace folio {

inline constexpr size_t kSeriesNumberLength = 3;

// Typing lets through the digits and Backspace and drops every other character.
constexpr bool IsSeriesNumberKey(char32_t typed) { return (typed >= U'0' && typed <= U'9') || typed == U'\b'; }

} // namespace folio
