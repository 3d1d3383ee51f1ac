#pragma once
// A streaming XML writer over libxml2's text writer, appending to a string: names,
// attributes and text are escaped by the library, and every element is closed in order, so
// what it writes is well-formed by construction. Text is UTF-8, or cp1251 through TextCp1251.

#include <exception>
#include <functional>
#include <string>
#include <string_view>

typedef struct _xmlTextWriter xmlTextWriter;

namespace folio {

class XmlWriter {
public:
    // Where the document's bytes go, piece by piece.
    using Sink = std::function<void(std::string_view)>;
    // Starts the document: the XML declaration (version 1.0, UTF-8).
    explicit XmlWriter(Sink sink);
    // The same into a string (appended to).
    explicit XmlWriter(std::string& out);
    ~XmlWriter();
    XmlWriter(const XmlWriter&) = delete;
    XmlWriter& operator=(const XmlWriter&) = delete;

    // <!DOCTYPE name>, right after the declaration.
    void Doctype(std::string_view name);
    void Start(std::string_view name);
    void Attribute(std::string_view name, std::string_view value);
    void Text(std::string_view text);
    // Text held in cp1251 (checked beforehand, see BookUtf8.h).
    void TextCp1251(std::string_view text);
    void Base64(std::string_view bytes);
    void End();
    // <name>text</name>
    void Element(std::string_view name, std::string_view text);
    // <name/>
    void Empty(std::string_view name);

    // Closes what is open and flushes the rest into the string.
    void Finish();

private:
    void check(int rc, const char* what);
    static int append(void* self, const char* bytes, int length);

    Sink sink_;
    xmlTextWriter* writer_ = nullptr;
    std::string scratch_; // a slice of text converted from cp1251
    std::exception_ptr sinkFailure_; // what the sink threw, told instead of libxml2's error
};

} // namespace folio
