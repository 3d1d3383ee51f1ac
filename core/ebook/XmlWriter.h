#pragma once
// A streaming XML writer over libxml2's text writer, into memory: names, attributes and
// text are escaped by the library, and every element is closed in order, so what it writes
// is well-formed by construction. Text is UTF-8.

#include <string>
#include <string_view>

typedef struct _xmlBuffer xmlBuffer;
typedef struct _xmlTextWriter xmlTextWriter;

namespace folio {

class XmlWriter {
public:
    // Starts the document: the XML declaration (version 1.0, UTF-8).
    XmlWriter();
    ~XmlWriter();
    XmlWriter(const XmlWriter&) = delete;
    XmlWriter& operator=(const XmlWriter&) = delete;

    // <!DOCTYPE name>, right after the declaration.
    void Doctype(std::string_view name);
    void Start(std::string_view name);
    void Attribute(std::string_view name, std::string_view value);
    void Text(std::string_view text);
    void Base64(std::string_view bytes);
    void End();
    // <name>text</name>
    void Element(std::string_view name, std::string_view text);
    // <name/>
    void Empty(std::string_view name);

    // Closes what is open and gives the document's bytes.
    std::string Finish();

private:
    void check(int rc, const char* what);

    xmlBuffer* buffer_ = nullptr;
    xmlTextWriter* writer_ = nullptr;
};

} // namespace folio
