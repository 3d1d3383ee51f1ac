#include "webform/HtmlContext.h"

#include <array>

namespace folio {
namespace {

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiAlnum(char c) { return isAsciiLetter(c) || (c >= '0' && c <= '9'); }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool startsWithNoCase(std::string_view text, size_t at, std::string_view prefix)
{
    if (text.size() - at < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (lower(text[at + i]) != lower(prefix[i])) return false;
    return true;
}

// The character references a browser also reads without a closing ";".
constexpr std::array<std::string_view, 106> kLegacyReferences{
    "AElig", "AMP", "Aacute", "Acirc", "Agrave", "Aring", "Atilde", "Auml", "COPY", "Ccedil", "ETH",
    "Eacute", "Ecirc", "Egrave", "Euml", "GT", "Iacute", "Icirc", "Igrave", "Iuml", "LT", "Ntilde",
    "Oacute", "Ocirc", "Ograve", "Oslash", "Otilde", "Ouml", "QUOT", "REG", "THORN", "Uacute",
    "Ucirc", "Ugrave", "Uuml", "Yacute", "aacute", "acirc", "acute", "aelig", "agrave", "amp",
    "aring", "atilde", "auml", "brvbar", "ccedil", "cedil", "cent", "copy", "curren", "deg",
    "divide", "eacute", "ecirc", "egrave", "eth", "euml", "frac12", "frac14", "frac34", "gt",
    "iacute", "icirc", "iexcl", "igrave", "iquest", "iuml", "laquo", "lt", "macr", "micro",
    "middot", "nbsp", "not", "ntilde", "oacute", "ocirc", "ograve", "ordf", "ordm", "oslash",
    "otilde", "ouml", "para", "plusmn", "pound", "quot", "raquo", "reg", "sect", "shy", "sup1",
    "sup2", "sup3", "szlig", "thorn", "times", "uacute", "ucirc", "ugrave", "uml", "uuml",
    "yacute", "yen", "yuml"};

// True when the "&" at `at` would be read as the start of a character reference (so that
// the browser would show and submit something else than the "&" and what follows it).
bool startsReference(std::string_view text, size_t at)
{
    const size_t next = at + 1;
    if (next >= text.size()) return true; // the page's own text follows: play safe
    if (text[next] == '#') return true;
    size_t end = next;
    while (end < text.size() && isAsciiAlnum(text[end])) ++end;
    if (end == next) return false;
    if (end < text.size() && text[end] == ';') return true;
    for (std::string_view name : kLegacyReferences)
        if (text.compare(next, name.size(), name) == 0) return true;
    return false;
}

enum class State {
    Data,
    RcData,  // textarea, title: only their own end tag ends them
    RawText, // script, style: no references either
    Comment,
    TagName,
    BeforeAttrName,
    AttrName,
    AfterAttrName,
    BeforeAttrValue,
    AttrValueDouble,
    AttrValueSingle,
    AttrValueUnquoted,
    Bogus, // <! or <? up to ">"
};

std::string safeIn(State state, std::string_view endTag, std::string_view value)
{
    std::string out;
    out.reserve(value.size() + 16);
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        const bool last = i + 1 == value.size();
        switch (state) {
        case State::Data:
        case State::RcData: {
            // In text "<" opens a tag before a letter, "/", "!" or "?"; in a textarea or a
            // title only the element's own end tag counts.
            const bool opens =
                c == '<' &&
                (last || (state == State::Data
                              ? isAsciiLetter(value[i + 1]) || value[i + 1] == '/' || value[i + 1] == '!' ||
                                    value[i + 1] == '?'
                              : value[i + 1] == '/' && (i + 2 >= value.size() || startsWithNoCase(value, i + 2, endTag))));
            if (opens) out += "&lt;";
            else if (c == '&' && startsReference(value, i)) out += "&amp;";
            else out += c;
            break;
        }
        case State::RawText:
            out += c;
            if (c == '<' && !last && value[i + 1] == '/') out += '\\';
            break;
        case State::Comment:
            out += c;
            if (c == '-' && !last && value[i + 1] == '-') out += ' ';
            break;
        case State::AttrValueDouble:
            if (c == '"') out += "&quot;";
            else if (c == '&' && startsReference(value, i)) out += "&amp;";
            else out += c;
            break;
        case State::AttrValueSingle:
            if (c == '\'') out += "&#39;";
            else if (c == '&' && startsReference(value, i)) out += "&amp;";
            else out += c;
            break;
        case State::AttrValueUnquoted:
        case State::BeforeAttrValue:
            if (isSpace(c) || c == '>' || c == '"' || c == '\'' || c == '<' || c == '=' || c == '`')
                out += "&#" + std::to_string(static_cast<unsigned char>(c)) + ";";
            else if (c == '&' && startsReference(value, i)) out += "&amp;";
            else out += c;
            break;
        case State::Bogus:
            if (c != '>') out += c;
            break;
        default: // a name inside a tag: nothing there may end the tag or start another part
            if (!isSpace(c) && c != '"' && c != '\'' && c != '<' && c != '>' && c != '=' && c != '/' && c != '`')
                out += c;
            break;
        }
    }
    // An empty unquoted value would take the next attribute as its value.
    if (out.empty() && (state == State::BeforeAttrValue || state == State::AttrValueUnquoted)) out = "\"\"";
    return out;
}

} // namespace

std::string FillPlaceholder(std::string_view page, std::string_view placeholder, std::string_view value)
{
    std::string out;
    out.reserve(page.size());
    if (placeholder.empty()) return std::string(page);
    State state = State::Data;
    std::string tagName;       // of the tag being read
    bool endTag = false;
    std::string rawEnd;        // the element whose end tag ends RcData or RawText
    size_t i = 0;
    const size_t n = page.size();
    const auto enterTagEnd = [&] {
        if (!endTag && (tagName == "textarea" || tagName == "title")) {
            state = State::RcData;
            rawEnd = tagName;
        } else if (!endTag && (tagName == "script" || tagName == "style" || tagName == "xmp" ||
                               tagName == "iframe" || tagName == "noembed" || tagName == "noframes")) {
            state = State::RawText;
            rawEnd = tagName;
        } else {
            state = State::Data;
        }
    };
    while (i < n) {
        if (page.compare(i, placeholder.size(), placeholder) == 0) {
            out += safeIn(state, rawEnd, value);
            i += placeholder.size();
            continue;
        }
        const char c = page[i];
        out += c;
        ++i;
        switch (state) {
        case State::Data:
            if (c == '<' && i < n) {
                if (isAsciiLetter(page[i])) {
                    state = State::TagName;
                    tagName.clear();
                    endTag = false;
                } else if (page[i] == '/' && i + 1 < n && isAsciiLetter(page[i + 1])) {
                    out += '/';
                    ++i;
                    state = State::TagName;
                    tagName.clear();
                    endTag = true;
                } else if (page.compare(i, 3, "!--") == 0) {
                    out += "!--";
                    i += 3;
                    state = State::Comment;
                } else if (page[i] == '!' || page[i] == '?' || page[i] == '/') {
                    state = State::Bogus;
                }
            }
            break;
        case State::RcData:
        case State::RawText:
            if (c == '<' && i < n && page[i] == '/' && startsWithNoCase(page, i + 1, rawEnd)) {
                const size_t after = i + 1 + rawEnd.size();
                if (after >= n || isSpace(page[after]) || page[after] == '/' || page[after] == '>') {
                    out += '/';
                    ++i;
                    state = State::TagName;
                    tagName.clear();
                    endTag = true;
                }
            }
            break;
        case State::Comment:
            if (c == '>' && out.size() >= 3 && out.compare(out.size() - 3, 3, "-->") == 0) state = State::Data;
            break;
        case State::Bogus:
            if (c == '>') state = State::Data;
            break;
        case State::TagName:
            if (isSpace(c)) state = State::BeforeAttrName;
            else if (c == '/') state = State::BeforeAttrName;
            else if (c == '>') enterTagEnd();
            else tagName += lower(c);
            break;
        case State::BeforeAttrName:
            if (c == '>') enterTagEnd();
            else if (!isSpace(c) && c != '/') state = State::AttrName;
            break;
        case State::AttrName:
            if (c == '=') state = State::BeforeAttrValue;
            else if (c == '>') enterTagEnd();
            else if (isSpace(c)) state = State::AfterAttrName;
            else if (c == '/') state = State::BeforeAttrName;
            break;
        case State::AfterAttrName:
            if (c == '=') state = State::BeforeAttrValue;
            else if (c == '>') enterTagEnd();
            else if (c == '/') state = State::BeforeAttrName;
            else if (!isSpace(c)) state = State::AttrName;
            break;
        case State::BeforeAttrValue:
            if (c == '"') state = State::AttrValueDouble;
            else if (c == '\'') state = State::AttrValueSingle;
            else if (c == '>') enterTagEnd();
            else if (!isSpace(c)) state = State::AttrValueUnquoted;
            break;
        case State::AttrValueDouble:
            if (c == '"') state = State::BeforeAttrName;
            break;
        case State::AttrValueSingle:
            if (c == '\'') state = State::BeforeAttrName;
            break;
        case State::AttrValueUnquoted:
            if (isSpace(c)) state = State::BeforeAttrName;
            else if (c == '>') enterTagEnd();
            break;
        }
    }
    return out;
}

std::string SafeUnquotedAttribute(std::string_view value) { return safeIn(State::AttrValueUnquoted, {}, value); }

std::string SafeText(std::string_view value) { return safeIn(State::Data, {}, value); }

} // namespace folio
