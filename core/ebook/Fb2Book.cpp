/*
 * Writes a FictionBook document in one pass through one XmlWriter onto the sink. The order is the
 * description (title-info, then document-info), one body with the book's title, the citation and
 * the sections, and then the cover picture as base64. The cover is referred to from coverpage as
 * "#cover" and stored under that id in the binary at the end, so both uses of kCoverId must stay
 * the same.
 */
#include "ebook/Fb2Book.h"

#include "ebook/XmlWriter.h"

namespace folio {

namespace {

constexpr const char* kCoverId = "cover";

// An author with no last name is written by nickname only; otherwise the first name, the middle
// name when given, and the last name.
void WriteAuthor(XmlWriter& x, const char* element, const AuthorName& a)
{
    x.Start(element);
    if (a.last.empty()) {
        x.Element("nickname", a.nickname);
    } else {
        x.Element("first-name", a.first);
        if (!a.middle.empty()) x.Element("middle-name", a.middle);
        x.Element("last-name", a.last);
    }
    x.End();
}

void WriteParagraphs(XmlWriter& x, const std::vector<std::string>& paragraphs)
{
    for (const std::string& p : paragraphs) x.Element("p", p);
}

void WriteBlocks(XmlWriter& x, const std::vector<BookBlock>& blocks)
{
    for (const BookBlock& b : blocks) {
        switch (b.kind) {
        case BookBlock::Kind::Paragraph:
            x.Start("p");
            x.TextCp1251(b.text);
            x.End();
            break;
        case BookBlock::Kind::EmptyLine: x.Empty("empty-line"); break;
        // A scene break's text becomes a subtitle inside the section.
        case BookBlock::Kind::SceneBreak:
            x.Start("subtitle");
            x.TextCp1251(b.text);
            x.End();
            break;
        }
    }
}

void WriteSection(XmlWriter& x, const BookSection& s)
{
    x.Start("section");
    if (!s.title.empty()) {
        x.Start("title");
        WriteParagraphs(x, s.title);
        x.End();
    }
    // A section holds either text or sections: text before the first subsection goes into
    // an untitled one of its own.
    if (s.sections.empty()) {
        // A section with neither text nor subsections still gets an empty-line, so it is not
        // empty.
        if (s.blocks.empty()) x.Empty("empty-line");
        WriteBlocks(x, s.blocks);
    } else {
        // For example, a chapter with an opening paragraph and two subsections is written as an
        // untitled section holding the paragraph, followed by the two subsections.
        if (!s.blocks.empty()) {
            x.Start("section");
            WriteBlocks(x, s.blocks);
            x.End();
        }
        for (const BookSection& sub : s.sections) WriteSection(x, sub);
    }
    x.End();
}

// The first ten characters of the modification time, which is the date part of an ISO 8601
// timestamp; a shorter string is returned whole.
std::string DateOnly(const std::string& modified) { return modified.substr(0, 10); }

} // namespace

void WriteFb2Book(const BookMetadata& m, const std::vector<BookSection>& sections,
                  const std::function<void(std::string_view)>& sink)
{
    XmlWriter x(sink);
    x.Start("FictionBook");
    x.Attribute("xmlns", "http://www.gribuser.ru/xml/fictionbook/2.0");
    x.Attribute("xmlns:l", "http://www.w3.org/1999/xlink");

    x.Start("description");
    x.Start("title-info");
    for (const std::string& code : m.fb2Genres) x.Element("genre", code);
    // With no authors, a placeholder author given only a nickname is written, since title-info
    // lists at least one author.
    if (m.authors.empty()) WriteAuthor(x, "author", AuthorName{{}, {}, {}, "не указан"});
    for (const AuthorName& a : m.authors) WriteAuthor(x, "author", a);
    x.Element("book-title", m.title);
    if (!m.description.empty()) {
        x.Start("annotation");
        WriteParagraphs(x, m.description);
        x.End();
    }
    if (m.cover) {
        x.Start("coverpage");
        x.Start("image");
        x.Attribute("l:href", std::string("#") + kCoverId);
        x.End();
        x.End();
    }
    x.Element("lang", m.language);
    if (!m.series.empty()) {
        x.Start("sequence");
        x.Attribute("name", m.series);
        if (!m.seriesNumber.empty()) x.Attribute("number", m.seriesNumber);
        x.End();
    }
    x.End(); // title-info

    x.Start("document-info");
    x.Start("author");
    x.Element("nickname", "folioset");
    x.End();
    x.Element("program-used", "folioset");
    x.Start("date");
    // The same date goes both into the value attribute and into the text.
    x.Attribute("value", DateOnly(m.modified));
    x.Text(DateOnly(m.modified));
    x.End();
    x.Element("id", m.uuid);
    x.Element("version", "1.0");
    x.End(); // document-info
    x.End(); // description

    x.Start("body");
    x.Start("title");
    std::string authors;
    for (const AuthorName& a : m.authors) authors += (authors.empty() ? "" : ", ") + a.Display();
    // The body title shows the authors line, when there is one, above the book title.
    if (!authors.empty()) x.Element("p", authors);
    x.Element("p", m.title);
    x.End();
    if (!m.citation.empty()) {
        x.Start("epigraph");
        WriteParagraphs(x, m.citation);
        x.End();
    }
    for (const BookSection& s : sections) WriteSection(x, s);
    x.End(); // body

    if (m.cover) {
        x.Start("binary");
        x.Attribute("id", kCoverId);
        x.Attribute("content-type", m.cover->mediaType);
        x.Base64(m.cover->bytes);
        x.End();
    }
    x.End(); // FictionBook
    x.Finish();
}

} // namespace folio
