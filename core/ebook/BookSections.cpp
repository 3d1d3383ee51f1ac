/*
 * Builds the nested sections in one pass over the lines, guided by the headings FindBookHeadings
 * returns. Lines before the first heading go into an untitled level-0 section, and each heading
 * opens a new flat section. Every other line becomes a paragraph, empty line or scene break of the
 * section last opened. Empty lines at each section's ends are then dropped, and Nest turns the
 * flat list into a tree by level. Block text stays a view into the given lines.
 */
#include "ebook/BookSections.h"

#include "ebook/BookHeadings.h"
#include "ebook/BookUtf8.h"
#include "io/Error.h"

#include <algorithm>

namespace folio {

namespace {

constexpr const char* kWhere = "Текст книги";

std::string_view TrimBlanks(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

struct FlatSection {
    int level = 0;
    BookSection section;
};

void DropOuterEmptyLines(std::vector<BookBlock>& blocks)
{
    size_t first = 0;
    while (first < blocks.size() && blocks[first].kind == BookBlock::Kind::EmptyLine) ++first;
    blocks.erase(blocks.begin(), blocks.begin() + static_cast<long>(first));
    while (!blocks.empty() && blocks.back().kind == BookBlock::Kind::EmptyLine) blocks.pop_back();
}

// Each section goes into the nearest section before it of a lower level.
std::vector<BookSection> Nest(std::vector<FlatSection>& flat, size_t& i, int parentLevel)
{
    std::vector<BookSection> out;
    // Entries deeper than parentLevel become children: with levels 0, 1, 1, 0, the first 0 gets
    // both 1s and the second 0 becomes its sibling.
    while (i < flat.size() && flat[i].level > parentLevel) {
        FlatSection& f = flat[i++];
        const int level = f.level;
        BookSection s = std::move(f.section);
        s.sections = Nest(flat, i, level);
        out.push_back(std::move(s));
    }
    return out;
}

} // namespace

std::vector<BookSection> BuildBookSections(const std::vector<std::string_view>& lines, const LinesPassed& passed)
{
    const std::vector<BookHeading> headings = FindBookHeadings(lines, passed);
    std::vector<FlatSection> flat(1); // the text before the first heading, level 0, untitled
    size_t next = 0;
    bool anyParagraph = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (passed && i % kLinesBetweenPassedCalls == 0 && i) passed();
        // Relies on the headings coming in line order; each is matched once as `next` moves on.
        if (next < headings.size() && headings[next].line == i) {
            const BookHeading& h = headings[next++];
            FlatSection f;
            f.level = h.level;
            for (size_t t = 0; t < h.title.size(); ++t)
                f.section.title.push_back(BookUtf8(h.title[t], kWhere, (t == 0 ? h.line : h.titleLine) + 1));
            flat.push_back(std::move(f));
            // Jumping to the title line skips it and any blank lines between it and the heading,
            // so none of them becomes a block.
            if (h.titleLine) i = h.titleLine;
            continue;
        }
        std::vector<BookBlock>& blocks = flat.back().section.blocks;
        const std::string_view t = TrimBlanks(lines[i]);
        if (t.empty()) blocks.push_back({BookBlock::Kind::EmptyLine, {}});
        else {
            CheckBookText(t, kWhere, i + 1);
            if (IsSceneBreak(lines[i])) blocks.push_back({BookBlock::Kind::SceneBreak, t});
            else {
                blocks.push_back({BookBlock::Kind::Paragraph, t});
                // Scene breaks do not count, so a text of nothing but headings and breaks is
                // refused below.
                anyParagraph = true;
            }
        }
    }
    if (!anyParagraph) throw Error("Текст книги пуст: в нём нет ни одного абзаца. Обработайте проект с источником.");
    for (FlatSection& f : flat) DropOuterEmptyLines(f.section.blocks);
    // The untitled start is dropped when it holds nothing; a level-0 start stays beside the
    // outermost headings.
    if (flat.front().section.blocks.empty()) flat.erase(flat.begin());
    int lowest = 0;
    if (!flat.empty()) {
        lowest = flat.front().level;
        for (const FlatSection& f : flat) lowest = std::min(lowest, f.level);
    }
    size_t i = 0;
    // A parent level one below the lowest puts every lowest-level section at the top.
    return Nest(flat, i, lowest - 1);
}

void AppendBlockUtf8(std::string& out, std::string_view cp1251Text) { AppendUtf8(out, cp1251Text); }

std::string SectionLabel(const BookSection& section)
{
    std::string label;
    for (const std::string& line : section.title) {
        if (!label.empty()) {
            const char last = label.back();
            // "I" and "Федор" join as "I. Федор"; after a line ending in ".", "!", "?" or ":" only
            // a space is added.
            label += (last == '.' || last == '!' || last == '?' || last == ':') ? " " : ". ";
        }
        label += line;
    }
    return label;
}

} // namespace folio
