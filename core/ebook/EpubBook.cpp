/*
 * Writes an EPUB archive into a byte sink. WriteEpubBook first builds the table of contents from
 * the sections. It then streams the fixed parts, the cover and title pages and one XHTML document
 * per outermost section into a ZipStream. It ends with the navigation document, the NCX, the style
 * sheet and the package document, since these need the full contents and manifest. Small documents
 * are built into strings by Document, while the text documents go through an XmlWriter whose sink
 * is the open zip entry. WriteSection and TocEntries must give out section ids in the same
 * pre-order from the same start, or the contents links miss their targets.
 */
#include "ebook/EpubBook.h"

#include "ebook/XmlWriter.h"
#include "ebook/ZipStream.h"

#include <cstdio>

namespace folio {

namespace {

constexpr const char* kXhtmlNs = "http://www.w3.org/1999/xhtml";
constexpr const char* kOpsNs = "http://www.idpf.org/2007/ops";

constexpr const char* kStyle =
    "body { margin: 0 2%; }\n"
    "h1, h2, h3, h4, h5, h6 { text-align: center; margin: 1.5em 0 1em; }\n"
    "p { margin: 0; text-indent: 1.5em; text-align: justify; }\n"
    "p.empty { text-indent: 0; }\n"
    "p.break { text-indent: 0; text-align: center; margin: 0.5em 0; }\n"
    "p.author, p.title { text-indent: 0; text-align: center; }\n"
    "p.title { font-size: 150%; font-weight: bold; margin: 1em 0; }\n"
    "blockquote.epigraph { margin: 2em 0 2em 30%; font-style: italic; }\n"
    "div.cover { text-align: center; }\n"
    "div.cover img { max-width: 100%; max-height: 100%; }\n";

// An XML document written by `fill`.
template <class Fill>
std::string Document(Fill fill, size_t reserve = 4096)
{
    std::string out;
    out.reserve(reserve);
    XmlWriter x(out);
    fill(x);
    // Finish flushes libxml2's buffer, so the string is complete only after it.
    x.Finish();
    return out;
}

// One outermost section per document; ids s1, s2... over the whole book, sections in order.
struct TocEntry {
    // label is the text shown in both tables of contents; href is the document name plus "#s" and
    // the section id, e.g. "text002.xhtml#s5".
    std::string label, href;
    std::vector<TocEntry> children;
};

// Names the n-th text document counting from 1, zero-padded to three digits: 1 gives
// "text001.xhtml" and 12 gives "text012.xhtml"; past 999 the number just gets longer.
std::string DocumentName(size_t n)
{
    char name[32];
    std::snprintf(name, sizeof name, "text%03zu.xhtml", n);
    return name;
}

// Opens html, head (with the title and the link to the shared style sheet) and body, and leaves
// html and body open: each caller closes what it added and then ends with two End calls of its
// own.
void StartXhtml(XmlWriter& x, const std::string& title)
{
    x.Doctype("html");
    x.Start("html");
    x.Attribute("xmlns", kXhtmlNs);
    x.Attribute("xmlns:epub", kOpsNs);
    x.Attribute("xml:lang", "ru");
    x.Attribute("lang", "ru");
    x.Start("head");
    x.Element("title", title);
    x.Start("link");
    x.Attribute("rel", "stylesheet");
    x.Attribute("type", "text/css");
    x.Attribute("href", "style.css");
    x.End();
    x.End();
    x.Start("body");
}

// Paragraph writes UTF-8 text escaped by the library; ParagraphCp1251 below takes the book's
// cp1251 text and converts it while writing.
void Paragraph(XmlWriter& x, const char* cls, const std::string& text)
{
    x.Start("p");
    if (cls) x.Attribute("class", cls);
    x.Text(text);
    x.End();
}

void ParagraphCp1251(XmlWriter& x, const char* cls, std::string_view text)
{
    x.Start("p");
    if (cls) x.Attribute("class", cls);
    x.TextCp1251(text);
    x.End();
}

// Writes the section with the ids of the sections in order from nextId on.
void WriteSection(XmlWriter& x, const BookSection& s, int depth, int& nextId)
{
    x.Start("section");
    // The id is taken before the subsections are written, giving pre-order numbering: a section
    // with two subsections takes s1 and they take s2 and s3, just as TocEntries counts.
    x.Attribute("id", "s" + std::to_string(nextId++));
    if (!s.title.empty()) {
        // The heading level follows the titled nesting, capped at h6: a titled outermost section
        // gets h1 and a titled child of it gets h2.
        x.Start("h" + std::to_string(std::min(depth + 1, 6)));
        for (size_t i = 0; i < s.title.size(); ++i) {
            // A title of several lines becomes one heading with a line break between each two
            // lines and none before the first.
            if (i) x.Empty("br");
            x.Text(s.title[i]);
        }
        x.End();
    }
    for (const BookBlock& b : s.blocks) {
        switch (b.kind) {
        case BookBlock::Kind::Paragraph: ParagraphCp1251(x, nullptr, b.text); break;
        // An empty line is a paragraph holding a single no-break space, so the paragraph has
        // content and keeps the height of a line.
        case BookBlock::Kind::EmptyLine: Paragraph(x, "empty", "\u00A0"); break;
        case BookBlock::Kind::SceneBreak: ParagraphCp1251(x, "break", b.text); break;
        }
    }
    // An untitled section adds no level, so the headings of its subsections stand where its own
    // heading would have stood.
    for (const BookSection& sub : s.sections) WriteSection(x, sub, depth + (s.title.empty() ? 0 : 1), nextId);
    x.End();
}

// The table of contents with the ids WriteSection gives: an entry per titled section; an
// untitled one lends its place to its subsections.
std::vector<TocEntry> TocEntries(const BookSection& s, const std::string& document, int& nextId)
{
    // The id is taken even for an untitled section, which gets no entry, so the numbering stays in
    // step with WriteSection.
    const int id = nextId++;
    std::vector<TocEntry> children;
    for (const BookSection& sub : s.sections) {
        std::vector<TocEntry> c = TocEntries(sub, document, nextId);
        children.insert(children.end(), std::make_move_iterator(c.begin()), std::make_move_iterator(c.end()));
    }
    // For an untitled section the entries of its subsections are lifted to this level: an untitled
    // outer section holding titled chapters gives one top-level entry per chapter.
    if (s.title.empty()) return children;
    return {TocEntry{SectionLabel(s), document + "#s" + std::to_string(id), std::move(children)}};
}

// Nested ordered lists for the navigation document: each entry is a link in a list item, and its
// children's list sits inside that same item.
void WriteNavList(XmlWriter& x, const std::vector<TocEntry>& entries)
{
    x.Start("ol");
    for (const TocEntry& e : entries) {
        x.Start("li");
        x.Start("a");
        x.Attribute("href", e.href);
        x.Text(e.label);
        x.End();
        if (!e.children.empty()) WriteNavList(x, e.children);
        x.End();
    }
    x.End();
}

// Writes NCX navPoints in pre-order. order is shared across the recursion, so each point takes the
// next number for both its id ("n1", "n2"...) and its playOrder, and children nest inside their
// parent's navPoint.
void WriteNavPoints(XmlWriter& x, const std::vector<TocEntry>& entries, int& order)
{
    for (const TocEntry& e : entries) {
        x.Start("navPoint");
        x.Attribute("id", "n" + std::to_string(order));
        x.Attribute("playOrder", std::to_string(order));
        ++order;
        x.Start("navLabel");
        x.Element("text", e.label);
        x.End();
        x.Start("content");
        x.Attribute("src", e.href);
        x.End();
        WriteNavPoints(x, e.children, order);
        x.End();
    }
}

// The nesting depth of the contents: 0 for no entries, 1 for a flat list, 2 when some entry has
// children, and so on.
int Depth(const std::vector<TocEntry>& entries)
{
    int d = 0;
    for (const TocEntry& e : entries) d = std::max(d, 1 + Depth(e.children));
    return d;
}

std::string AuthorsLine(const BookMetadata& m)
{
    std::string s;
    // The authors' display names joined by ", "; empty when the book has no authors.
    for (const AuthorName& a : m.authors) s += (s.empty() ? "" : ", ") + a.Display();
    return s;
}

std::string Container()
{
    return Document([](XmlWriter& x) {
    x.Start("container");
    x.Attribute("version", "1.0");
    x.Attribute("xmlns", "urn:oasis:names:tc:opendocument:xmlns:container");
    x.Start("rootfiles");
    x.Start("rootfile");
    // Must match the path that content.opf is stored under in WriteEpubBook.
    x.Attribute("full-path", "OEBPS/content.opf");
    x.Attribute("media-type", "application/oebps-package+xml");
    x.End();
    x.End();
    x.End();
    });
}

std::string CoverPage(const BookMetadata& m, const std::string& image)
{
    return Document([&](XmlWriter& x) {
    StartXhtml(x, m.title);
    x.Start("div");
    x.Attribute("class", "cover");
    x.Start("img");
    x.Attribute("src", image);
    x.Attribute("alt", m.title);
    x.End();
    x.End();
    // These four Ends close img, div, body and html; the last two pair with StartXhtml.
    x.End();
    x.End();
    });
}

std::string TitlePage(const BookMetadata& m)
{
    return Document([&](XmlWriter& x) {
    StartXhtml(x, m.title);
    x.Start("section");
    x.Attribute("epub:type", "titlepage");
    const std::string authors = AuthorsLine(m);
    // The authors line appears only when there are authors, then the title, then the citation as
    // an epigraph block.
    if (!authors.empty()) Paragraph(x, "author", authors);
    Paragraph(x, "title", m.title);
    if (!m.citation.empty()) {
        x.Start("blockquote");
        x.Attribute("class", "epigraph");
        x.Attribute("epub:type", "epigraph");
        for (const std::string& p : m.citation) Paragraph(x, nullptr, p);
        x.End();
    }
    x.End();
    x.End();
    x.End();
    });
}

std::string Navigation(const BookMetadata& m, const std::vector<TocEntry>& toc)
{
    return Document([&](XmlWriter& x) {
    StartXhtml(x, m.title);
    x.Start("nav");
    x.Attribute("epub:type", "toc");
    x.Attribute("id", "toc");
    x.Element("h1", "Содержание");
    WriteNavList(x, toc);
    x.End();
    x.End();
    x.End();
    });
}

std::string Ncx(const BookMetadata& m, const std::vector<TocEntry>& toc)
{
    return Document([&](XmlWriter& x) {
    x.Start("ncx");
    x.Attribute("xmlns", "http://www.daisy.org/z3986/2005/ncx/");
    x.Attribute("version", "2005-1");
    x.Attribute("xml:lang", "ru");
    x.Start("head");
    const auto meta = [&](const char* name, const std::string& content) {
        x.Start("meta");
        x.Attribute("name", name);
        x.Attribute("content", content);
        x.End();
    };
    // The same identifier, urn:uuid: plus the book's uuid, as dc:identifier in Package.
    meta("dtb:uid", "urn:uuid:" + m.uuid);
    meta("dtb:depth", std::to_string(Depth(toc)));
    meta("dtb:totalPageCount", "0");
    meta("dtb:maxPageNumber", "0");
    x.End();
    x.Start("docTitle");
    x.Element("text", m.title);
    x.End();
    x.Start("navMap");
    // playOrder counts from 1 over all navPoints, nested ones included.
    int order = 1;
    WriteNavPoints(x, toc, order);
    x.End();
    x.End();
    });
}

// inSpine puts the item into the reading order; properties, when set, marks the nav document or
// the cover image.
struct ManifestItem {
    std::string id, href, mediaType, properties;
    bool inSpine = false;
};

std::string Package(const BookMetadata& m, const std::vector<ManifestItem>& items)
{
    return Document([&](XmlWriter& x) {
    x.Start("package");
    x.Attribute("xmlns", "http://www.idpf.org/2007/opf");
    x.Attribute("version", "3.0");
    // Points at the dc:identifier below through its id "bookid".
    x.Attribute("unique-identifier", "bookid");
    x.Attribute("xml:lang", "ru");
    x.Start("metadata");
    x.Attribute("xmlns:dc", "http://purl.org/dc/elements/1.1/");
    x.Start("dc:identifier");
    x.Attribute("id", "bookid");
    x.Text("urn:uuid:" + m.uuid);
    x.End();
    x.Element("dc:title", m.title);
    x.Element("dc:language", m.language);
    // refine writes an EPUB 3 meta that adds a property to the element with the given id, e.g.
    // role "aut" in scheme marc:relators for creator1.
    const auto refine = [&](const std::string& id, const char* property, const std::string& value,
                            const char* scheme = nullptr) {
        x.Start("meta");
        x.Attribute("refines", "#" + id);
        x.Attribute("property", property);
        if (scheme) x.Attribute("scheme", scheme);
        x.Text(value);
        x.End();
    };
    for (size_t i = 0; i < m.authors.size(); ++i) {
        // Creator ids are 1-based: the first author is creator1, and its role and file-as
        // refinements point at it.
        const std::string id = "creator" + std::to_string(i + 1);
        x.Start("dc:creator");
        x.Attribute("id", id);
        x.Text(m.authors[i].Display());
        x.End();
        refine(id, "role", "aut", "marc:relators");
        refine(id, "file-as", m.authors[i].FileAs());
    }
    for (const std::string& g : m.genres) x.Element("dc:subject", g);
    if (!m.description.empty()) {
        std::string text;
        // The description paragraphs are joined with newlines into one dc:description.
        for (const std::string& p : m.description) text += (text.empty() ? "" : "\n") + p;
        x.Element("dc:description", text);
    }
    x.Start("meta");
    x.Attribute("property", "dcterms:modified");
    x.Text(m.modified);
    x.End();
    const auto named = [&](const char* name, const std::string& content) {
        x.Start("meta");
        x.Attribute("name", name);
        x.Attribute("content", content);
        x.End();
    };
    if (!m.series.empty()) {
        x.Start("meta");
        x.Attribute("property", "belongs-to-collection");
        x.Attribute("id", "series");
        x.Text(m.series);
        x.End();
        refine("series", "collection-type", "series");
        if (!m.seriesNumber.empty()) refine("series", "group-position", m.seriesNumber);
        // What calibre and the library tools that follow it read.
        named("calibre:series", m.series);
        if (!m.seriesNumber.empty()) named("calibre:series_index", m.seriesNumber);
    }
    // The content "cover-image" is the manifest id that WriteEpubBook gives the picture.
    if (m.cover) named("cover", "cover-image"); // EPUB 2 readers
    x.End(); // metadata

    x.Start("manifest");
    for (const ManifestItem& item : items) {
        x.Start("item");
        x.Attribute("id", item.id);
        x.Attribute("href", item.href);
        x.Attribute("media-type", item.mediaType);
        if (!item.properties.empty()) x.Attribute("properties", item.properties);
        x.End();
    }
    x.End();
    x.Start("spine");
    x.Attribute("toc", "ncx");
    // The spine keeps the order of items: the cover page if there is one, the title page, then the
    // text documents. nav, NCX and style appear only in the manifest.
    for (const ManifestItem& item : items) {
        if (!item.inSpine) continue;
        x.Start("itemref");
        x.Attribute("idref", item.id);
        x.End();
    }
    x.End();
    x.End(); // package
    });
}

} // namespace

void WriteEpubBook(const BookMetadata& m, const std::vector<BookSection>& sections,
                   const std::function<void(std::string_view)>& sink)
{
    std::vector<TocEntry> toc;
    // The contents count from 1, like the separate counter used when the documents are written
    // below, so both give the same ids.
    int nextId = 1;
    for (size_t i = 0; i < sections.size(); ++i) {
        // Each outermost section's entries point into its own document, named by its 1-based
        // position.
        std::vector<TocEntry> entries = TocEntries(sections[i], DocumentName(i + 1), nextId);
        toc.insert(toc.end(), std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
    }
    // A book without headings still needs one entry in each table of contents.
    if (toc.empty()) toc.push_back({m.title, sections.empty() ? "title.xhtml" : DocumentName(1), {}});

    ZipStream zip(sink);
    // mimetype goes first and uncompressed, since EPUB readers identify the archive by it.
    zip.AddStored("mimetype", "application/epub+zip");
    zip.AddDeflated("META-INF/container.xml", Container());

    std::vector<ManifestItem> items;
    const char* xhtml = "application/xhtml+xml";
    // Items are pushed in the order the manifest lists them; the last field sets inSpine.
    items.push_back({"nav", "nav.xhtml", xhtml, "nav", false});
    items.push_back({"ncx", "toc.ncx", "application/x-dtbncx+xml", "", false});
    items.push_back({"style", "style.css", "text/css", "", false});
    if (m.cover) {
        const std::string image = "cover." + m.cover->extension;
        // The id "cover-image" is also the one the EPUB 2 cover meta in Package names.
        items.push_back({"cover-image", image, m.cover->mediaType, "cover-image", false});
        items.push_back({"cover", "cover.xhtml", xhtml, "", true});
        zip.AddStored("OEBPS/" + image, m.cover->bytes); // already compressed
        zip.AddDeflated("OEBPS/cover.xhtml", CoverPage(m, image));
    }
    items.push_back({"titlepage", "title.xhtml", xhtml, "", true});
    zip.AddDeflated("OEBPS/title.xhtml", TitlePage(m));

    // Each text document goes into the archive as it is made, so at most one of them is held.
    int id = 1;
    // id runs on across documents, so section ids are unique over the book and match the ones
    // TocEntries gave.
    for (size_t i = 0; i < sections.size(); ++i) {
        const std::string name = DocumentName(i + 1);
        const BookSection& section = sections[i];
        zip.Start("OEBPS/" + name);
        // The writer's bytes go straight into the open zip entry.
        XmlWriter x([&zip](std::string_view bytes) { zip.Write(bytes); });
        // The document's title is its section label, or the book title when the section is
        // untitled.
        StartXhtml(x, section.title.empty() ? m.title : SectionLabel(section));
        WriteSection(x, section, 0, id);
        // These close body and html opened by StartXhtml. Finish then flushes libxml2's buffer
        // into the entry, which has to happen before zip.End closes it.
        x.End();
        x.End();
        x.Finish();
        zip.End();
        // Each entry is listed only after its bytes are written; the ids text1, text2... follow
        // the document numbers.
        items.push_back({"text" + std::to_string(i + 1), name, xhtml, "", true});
    }

    // These are written last because the navigation documents need the whole contents and the
    // package needs the full manifest.
    zip.AddDeflated("OEBPS/nav.xhtml", Navigation(m, toc));
    zip.AddDeflated("OEBPS/toc.ncx", Ncx(m, toc));
    zip.AddDeflated("OEBPS/style.css", kStyle);
    zip.AddDeflated("OEBPS/content.opf", Package(m, items));
    zip.Finish();
}

} // namespace folio
