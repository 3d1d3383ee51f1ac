/*
 * Wraps a libxml2 text writer whose output buffer calls back into append, which hands each chunk
 * to the sink. Every libxml2 call goes through check, which turns a negative result into an
 * exception. That exception is the sink's own when the sink failed, and otherwise a folio::Error
 * naming the step. Finish ends the document, flushes and frees the writer, so the destructor frees
 * it only when Finish was not reached.
 */
#include "ebook/XmlWriter.h"

#include "ebook/BookUtf8.h"
#include "io/Error.h"

#include <libxml/xmlwriter.h>

namespace folio {

namespace {
// libxml2 takes NUL-terminated strings, so each view is copied into a std::string first.
const xmlChar* X(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }
} // namespace

int XmlWriter::append(void* self, const char* bytes, int length)
{
    auto* w = static_cast<XmlWriter*>(self);
    // An exception must not pass through libxml2's C code, so the sink's exception is caught and
    // kept here.
    try {
        w->sink_(std::string_view(bytes, static_cast<size_t>(length)));
        return length;
    } catch (...) {
        w->sinkFailure_ = std::current_exception();
        return -1; // libxml2 fails the call, and check() throws this instead
    }
}

XmlWriter::XmlWriter(std::string& out) : XmlWriter([&out](std::string_view bytes) { out.append(bytes); }) {}

XmlWriter::XmlWriter(Sink sinkFunction) : sink_(std::move(sinkFunction))
{
    xmlOutputBufferPtr sink = xmlOutputBufferCreateIO(&XmlWriter::append, nullptr, this, nullptr);
    if (sink) writer_ = xmlNewTextWriter(sink); // owns the sink from here
    if (!writer_) {
        // Without a writer, the buffer is still ours to close.
        if (sink) xmlOutputBufferClose(sink);
        throw Error("Не хватает памяти для книги.");
    }
    check(xmlTextWriterStartDocument(writer_, "1.0", "UTF-8", nullptr), "declaration");
}

XmlWriter::~XmlWriter()
{
    if (writer_) xmlFreeTextWriter(writer_);
}

void XmlWriter::check(int rc, const char* what)
{
    if (rc < 0 && sinkFailure_) std::rethrow_exception(sinkFailure_);
    if (rc < 0) throw Error(std::string("Не удалось записать XML книги (") + what + ").");
}

void XmlWriter::Doctype(std::string_view name)
{
    check(xmlTextWriterWriteDTD(writer_, X(std::string(name)), nullptr, nullptr, nullptr), "doctype");
}

void XmlWriter::Start(std::string_view name) { check(xmlTextWriterStartElement(writer_, X(std::string(name))), "element"); }

void XmlWriter::Attribute(std::string_view name, std::string_view value)
{
    check(xmlTextWriterWriteAttribute(writer_, X(std::string(name)), X(std::string(value))), "attribute");
}

void XmlWriter::Text(std::string_view text) { check(xmlTextWriterWriteString(writer_, X(std::string(text))), "text"); }

void XmlWriter::TextCp1251(std::string_view text)
{
    // Escaped and converted in one pass, a slice at a time (one byte is one character), and
    // handed on as it is: a book's whole text comes through here.
    constexpr size_t kSlice = 1 << 16;
    // The scratch buffer is sized once for the largest output a full slice can give and is reused
    // by later calls.
    if (scratch_.empty()) scratch_.resize(kSlice * kXmlTextRoom + kXmlTextSlack);
    do {
        const std::string_view slice = text.substr(0, kSlice);
        text.remove_prefix(slice.size());
        const char* end = WriteXmlTextUtf8(scratch_.data(), slice);
        // Written raw because WriteXmlTextUtf8 has already escaped it; escaping it again would
        // double the entities.
        check(xmlTextWriterWriteRawLen(writer_, reinterpret_cast<const xmlChar*>(scratch_.data()),
                                       static_cast<int>(end - scratch_.data())),
              "text");
    } while (!text.empty());
}

void XmlWriter::Base64(std::string_view bytes)
{
    // Encodes all of bytes, starting at offset 0.
    check(xmlTextWriterWriteBase64(writer_, bytes.data(), 0, static_cast<int>(bytes.size())), "base64");
}

void XmlWriter::End() { check(xmlTextWriterEndElement(writer_), "end"); }

void XmlWriter::Element(std::string_view name, std::string_view text)
{
    Start(name);
    Text(text);
    End();
}

void XmlWriter::Empty(std::string_view name)
{
    Start(name);
    End();
}

void XmlWriter::Finish()
{
    check(xmlTextWriterEndDocument(writer_), "end of document");
    check(xmlTextWriterFlush(writer_), "flush");
    xmlFreeTextWriter(writer_);
    // Cleared so that the destructor does not free it a second time.
    writer_ = nullptr;
}

} // namespace folio
