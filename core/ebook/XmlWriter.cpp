#include "ebook/XmlWriter.h"

#include "io/Error.h"

#include <libxml/xmlwriter.h>

namespace folio {

namespace {
const xmlChar* X(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }
} // namespace

XmlWriter::XmlWriter()
{
    buffer_ = xmlBufferCreate();
    if (buffer_) writer_ = xmlNewTextWriterMemory(buffer_, 0);
    if (!writer_) {
        if (buffer_) xmlBufferFree(buffer_);
        throw Error("Не хватает памяти для книги.");
    }
    check(xmlTextWriterStartDocument(writer_, "1.0", "UTF-8", nullptr), "declaration");
}

XmlWriter::~XmlWriter()
{
    if (writer_) xmlFreeTextWriter(writer_);
    if (buffer_) xmlBufferFree(buffer_);
}

void XmlWriter::check(int rc, const char* what)
{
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

void XmlWriter::Base64(std::string_view bytes)
{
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

std::string XmlWriter::Finish()
{
    check(xmlTextWriterEndDocument(writer_), "end of document");
    xmlFreeTextWriter(writer_); // flushes into the buffer
    writer_ = nullptr;
    return std::string(reinterpret_cast<const char*>(xmlBufferContent(buffer_)), xmlBufferLength(buffer_));
}

} // namespace folio
