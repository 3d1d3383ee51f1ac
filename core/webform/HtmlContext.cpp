/*
 * Fills named placeholders into an HTML page template, escaping each value for the place where it
 * lands. FillPlaceholders scans the page once, copying it through. A small tokenizer state machine
 * tracks text, comments, tags, attribute names and values, and the content of textarea, title,
 * script and similar elements. When a placeholder name matches at a "%", safeIn escapes the value
 * for the current State. Inside a script element or an on* attribute value, ScriptReader follows
 * strings and comments, so that safeInScript first fits the value to the script; in an attribute,
 * that script text is then escaped again for the attribute. FillPlaceholder wraps the case of a
 * single placeholder.
 */
#include "webform/HtmlContext.h"

#include <array>

namespace folio {
namespace {

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiAlnum(char c) { return isAsciiLetter(c) || (c >= '0' && c <= '9'); }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Case-insensitive prefix test at position at. Every caller passes an at no greater than
// text.size(), so the subtraction counts the characters left.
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
    // Follows the HTML reading rules. "&#" always starts a reference; otherwise an ASCII
    // letter-or-digit run that ends in ";" does, whatever its name, and so does a run that begins
    // with a legacy name.
    const size_t next = at + 1;
    if (next >= text.size()) return true; // the page's own text follows: play safe
    if (text[next] == '#') return true;
    size_t end = next;
    while (end < text.size() && isAsciiAlnum(text[end])) ++end;
    // Nothing alphanumeric follows, as in "& b" or "&;", so the ampersand is plain.
    if (end == next) return false;
    if (end < text.size() && text[end] == ';') return true;
    // Legacy names are matched as prefixes of the run, so "&notit" counts through "not".
    for (std::string_view name : kLegacyReferences)
        if (text.compare(next, name.size(), name) == 0) return true;
    return false;
}

// The places where the tokenizer in FillPlaceholders can stand; each one decides how safeIn
// escapes a value put there.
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

// Escapes value so that, inserted where state stands, it reads as plain content and cannot move
// the page into another state. endTag names the element whose end tag closes RcData.
std::string safeIn(State state, std::string_view endTag, std::string_view value)
{
    std::string out;
    out.reserve(value.size() + 16);
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        // After the value's last character the page's own text follows unseen, so a trailing "<"
        // in text is always escaped.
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
            // In RcData a "</" also counts when the value ends right after it, since the page may
            // supply the name. For example, in a title "a</title>" becomes "a&lt;/title>".
            if (opens) out += "&lt;";
            else if (c == '&' && startsReference(value, i)) out += "&amp;";
            else out += c;
            break;
        }
        case State::RawText:
            out += c;
            // A backslash between "<" and "/" stops any end tag from forming, so "</script>"
            // becomes "<\/script>".
            if (c == '<' && !last && value[i + 1] == '/') out += '\\';
            break;
        case State::Comment:
            out += c;
            // A space after each "-" that another "-" follows keeps "--", and so "-->", from
            // forming. For example, "a-->" becomes "a- ->".
            if (c == '-' && !last && value[i + 1] == '-') out += ' ';
            break;
        case State::AttrValueDouble:
            // The value's own quote becomes a reference. "&" is escaped only where startsReference
            // says it would be read as one, so "a & b" stays as it is.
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
            // Spaces, quotes, "<", "=", ">" and "`" would end or upset an unquoted value, so each
            // becomes a decimal reference: a space gives "&#32;" and ">" gives "&#62;".
            if (isSpace(c) || c == '>' || c == '"' || c == '\'' || c == '<' || c == '=' || c == '`')
                out += "&#" + std::to_string(static_cast<unsigned char>(c)) + ";";
            else if (c == '&' && startsReference(value, i)) out += "&amp;";
            else out += c;
            break;
        case State::Bogus:
            // ">" is dropped because it would end the <! or <? construct early.
            if (c != '>') out += c;
            break;
        // Reached for TagName, BeforeAttrName, AttrName and AfterAttrName.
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

namespace {

// Where a value stands inside script: the page's own <script> or an event-handler attribute.
enum class Js { Code, SingleQuoted, DoubleQuoted, Template, LineComment, BlockComment };

// Follows the script's strings and comments, character by character (as the script engine
// will read them, after the attribute's character references are decoded).
struct ScriptReader {
    // Starts in Code; Reset returns here for each script element and each event-handler value.
    Js state = Js::Code;
    bool escaped = false;
    char previous = 0;

    void Reset() { *this = ScriptReader{}; }
    void Feed(char c)
    {
        const char before = previous;
        previous = c;
        switch (state) {
        case Js::Code:
            if (c == '\'') state = Js::SingleQuoted;
            else if (c == '"') state = Js::DoubleQuoted;
            else if (c == '`') state = Js::Template;
            else if (c == '/' && before == '/') state = Js::LineComment;
            else if (c == '*' && before == '/') state = Js::BlockComment;
            else return;
            previous = 0;
            return;
        case Js::SingleQuoted:
        case Js::DoubleQuoted:
        case Js::Template:
            // A backslash makes the next character plain. A single- or double-quoted string also
            // ends at a line break, but a template literal does not.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if ((state == Js::SingleQuoted && c == '\'') || (state == Js::DoubleQuoted && c == '"') ||
                     (state == Js::Template && c == '`') || (state != Js::Template && (c == '\n' || c == '\r')))
                state = Js::Code;
            return;
        case Js::LineComment:
            if (c == '\n' || c == '\r') state = Js::Code;
            return;
        case Js::BlockComment:
            if (c == '/' && before == '*') {
                state = Js::Code;
                previous = 0;
            }
            return;
        }
    }
};

// The value as the characters of a script string: the script sees the value itself.
std::string scriptStringContent(std::string_view value, bool templateLiteral)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size() + 8);
    for (const char c : value) {
        const auto u = static_cast<unsigned char>(c);
        // The backslash is doubled first, so no later escape can be misread. For example, "it's
        // <b>" becomes "it\x27s \x3Cb\x3E", and bytes from 0x80 up pass unchanged.
        if (c == '\\') out += "\\\\";
        else if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        // Quotes end strings; "<" and ">" could end the script element or open a comment in it;
        // "$" opens a substitution in a template literal.
        else if (u < 0x20 || u == 0x7F || c == '\'' || c == '"' || c == '`' || c == '<' || c == '>' ||
                 (templateLiteral && c == '$')) {
            out += "\\x";
            out += hex[u >> 4];
            out += hex[u & 15];
        } else out += c;
    }
    return out;
}

bool isPlainNumber(std::string_view value)
{
    // Accepts an optional "-", at least one digit, then optionally "." and at least one digit, and
    // nothing else. So "-12.5" passes, while "1.", ".5", "1e3" and "" do not.
    size_t i = !value.empty() && value[0] == '-' ? 1 : 0;
    const size_t digitsFrom = i;
    while (i < value.size() && value[i] >= '0' && value[i] <= '9') ++i;
    if (i == digitsFrom) return false;
    if (i < value.size() && value[i] == '.') {
        const size_t fraction = ++i;
        while (i < value.size() && value[i] >= '0' && value[i] <= '9') ++i;
        if (i == fraction) return false;
    }
    return i == value.size();
}

// The value made safe where the script reader stands: inside a string its characters are
// escaped; in code it becomes a string literal (a plain number stays a number); in a comment
// it cannot end the comment or the script element.
std::string safeInScript(Js state, std::string_view value)
{
    switch (state) {
    case Js::SingleQuoted:
    case Js::DoubleQuoted:
        return scriptStringContent(value, false);
    case Js::Template:
        return scriptStringContent(value, true);
    case Js::Code:
        // A value such as 42 stays a bare number; abc becomes the literal "abc", with any quote in
        // it escaped.
        if (isPlainNumber(value)) return std::string(value);
        return "\"" + scriptStringContent(value, false) + "\"";
    case Js::LineComment:
    case Js::BlockComment: {
        std::string out;
        for (size_t i = 0; i < value.size(); ++i) {
            const char c = value[i];
            if (state == Js::LineComment && (c == '\r' || c == '\n')) out += ' ';
            else if (c == '<') out += "< ";
            else if (state == Js::BlockComment && c == '*' && i + 1 < value.size() && value[i + 1] == '/') out += "* ";
            else out += c;
        }
        return out;
    }
    }
    // Not reached for any Js value, since the switch covers them all.
    return {};
}

// The character a reference of the page's own attribute text stands for, as far as the
// script reader cares (quotes, "&", "<", ">"); `length` is the reference's length, 0 for none.
char decodeReference(std::string_view page, size_t at, size_t& length)
{
    // Named references are matched exactly, case and ";" included, before any numeric form is
    // tried.
    static constexpr std::pair<std::string_view, char> named[] = {
        {"&quot;", '"'}, {"&apos;", '\''}, {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&grave;", '`'},
        {"&QUOT;", '"'}, {"&AMP;", '&'},  {"&LT;", '<'},   {"&GT;", '>'}};
    for (const auto& [name, c] : named)
        if (page.compare(at, name.size(), name) == 0) {
            length = name.size();
            return c;
        }
    length = 0;
    // Not "&#" followed by something, so the result is a plain "&" with length 0.
    if (at + 2 >= page.size() || page[at + 1] != '#') return '&';
    size_t i = at + 2;
    const bool hexadecimal = page[i] == 'x' || page[i] == 'X';
    if (hexadecimal) ++i;
    unsigned long code = 0;
    const size_t digits = i;
    // At most 8 digits are read, which keeps code within 32 bits even in hexadecimal.
    for (; i < page.size() && i - digits < 8; ++i) {
        const char d = page[i];
        int v;
        if (d >= '0' && d <= '9') v = d - '0';
        else if (hexadecimal && d >= 'a' && d <= 'f') v = d - 'a' + 10;
        else if (hexadecimal && d >= 'A' && d <= 'F') v = d - 'A' + 10;
        else break;
        code = code * (hexadecimal ? 16 : 10) + static_cast<unsigned long>(v);
    }
    if (i == digits) return '&';
    // The ";" is optional and counted in length when present. For example, "&#x27;" gives ' with
    // length 6.
    if (i < page.size() && page[i] == ';') ++i;
    length = i - at;
    // Code points from 0x80 up come back as 'x', a character that ScriptReader gives no meaning.
    return code < 0x80 ? static_cast<char>(code) : 'x';
}

bool isEventHandler(const std::string& attributeName)
{
    // True for any name longer than two characters that starts with "on", such as "onclick".
    return attributeName.size() > 2 && attributeName[0] == 'o' && attributeName[1] == 'n';
}

} // namespace

std::string FillPlaceholders(std::string_view page, std::span<const PagePlaceholder> placeholders)
{
    std::string out;
    out.reserve(page.size());
    State state = State::Data;
    std::string tagName;       // of the tag being read
    std::string attributeName; // of the attribute being read, in small letters
    // Whether the tag being read is an end tag; only start tags switch into RcData or RawText.
    bool endTag = false;
    std::string rawEnd;        // the element whose end tag ends RcData or RawText
    ScriptReader script;       // in a <script> element or an event-handler attribute's value
    // True while characters go to script: inside a script element's content or an on* attribute's
    // value.
    bool inScript = false;
    size_t i = 0;
    const size_t n = page.size();
    // Runs on the ">" that ends a tag and picks the state for what follows from the tag name.
    // "<title>" gives RcData, "<style>" gives RawText, "<script>" gives RawText with a fresh
    // script reader, and any end tag gives Data.
    const auto enterTagEnd = [&] {
        inScript = false;
        if (!endTag && (tagName == "textarea" || tagName == "title")) {
            state = State::RcData;
            rawEnd = tagName;
        } else if (!endTag && (tagName == "script" || tagName == "style" || tagName == "xmp" ||
                               tagName == "iframe" || tagName == "noembed" || tagName == "noframes")) {
            state = State::RawText;
            rawEnd = tagName;
            if (tagName == "script") {
                inScript = true;
                script.Reset();
            }
        } else {
            state = State::Data;
        }
    };
    // Each attribute value starts a fresh ScriptReader in Code and is followed as script only for
    // on* names.
    const auto enterValue = [&](State valueState) {
        state = valueState;
        inScript = isEventHandler(attributeName);
        script.Reset();
    };
    const auto leaveValue = [&] {
        state = State::BeforeAttrName;
        inScript = false;
    };
    // Markup values go in unescaped only in Data; anywhere else they are escaped like any other
    // value. In script the value is first fitted to the script state, and in an attribute that
    // text is escaped again. For example, in onclick="f('%N')" the value a'b becomes a\x27b, which
    // needs nothing more inside a double-quoted attribute.
    const auto valueFor = [&](const PagePlaceholder& p) {
        if (p.markup && state == State::Data) return p.value;
        if (!inScript) return safeIn(state, rawEnd, p.value);
        const std::string scriptText = safeInScript(script.state, p.value);
        // In an attribute the script text is the attribute's value: made safe for it in turn.
        return state == State::RawText ? scriptText : safeIn(state, rawEnd, scriptText);
    };
    while (i < n) {
        // Placeholders are looked for only at "%", so a name that does not start with "%" never
        // matches. The first listed name that matches wins: with "%A" listed before "%AB", the
        // text "%AB" reads as "%A" followed by "B".
        if (page[i] == '%') {
            const PagePlaceholder* found = nullptr;
            for (const PagePlaceholder& p : placeholders)
                if (!p.name.empty() && page.compare(i, p.name.size(), p.name) == 0) {
                    found = &p;
                    break;
                }
            if (found) {
                // The inserted value never passes through the state machine, so the state stays
                // the one the page's own characters set.
                out += valueFor(*found);
                i += found->name.size();
                continue;
            }
        }
        const char c = page[i];
        // Each page character is copied first and then moves the state machine.
        out += c;
        ++i;
        switch (state) {
        case State::Data:
            // A "<" at the very end of the page, or before anything that starts no tag, stays
            // text.
            if (c == '<' && i < n) {
                if (isAsciiLetter(page[i])) {
                    state = State::TagName;
                    tagName.clear();
                    endTag = false;
                } else if (page[i] == '/' && i + 1 < n && isAsciiLetter(page[i + 1])) {
                    // The "/" is copied and consumed here, so TagName collects only the name.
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
            // Only the element's own end tag leaves the content: matched without regard to case,
            // and followed by a space, "/", ">" or the page's end. So "</scriptx" does not end a
            // script.
            if (c == '<' && i < n && page[i] == '/' && startsWithNoCase(page, i + 1, rawEnd)) {
                const size_t after = i + 1 + rawEnd.size();
                if (after >= n || isSpace(page[after]) || page[after] == '/' || page[after] == '>') {
                    out += '/';
                    ++i;
                    state = State::TagName;
                    tagName.clear();
                    endTag = true;
                    inScript = false;
                    break;
                }
            }
            // Script characters are fed only while still inside the element's content, after the
            // end-tag check.
            if (inScript) script.Feed(c);
            break;
        case State::Comment:
            // The test is on the output, which already ends with the "<!--" itself, so "<!-->" and
            // "<!--->" also close the comment at once.
            if (c == '>' && out.size() >= 3 && out.compare(out.size() - 3, 3, "-->") == 0) state = State::Data;
            break;
        case State::Bogus:
            if (c == '>') state = State::Data;
            break;
        case State::TagName:
            // "/" moves to attribute names, as in "<br/>", where the ">" then ends the tag.
            if (isSpace(c)) state = State::BeforeAttrName;
            else if (c == '/') state = State::BeforeAttrName;
            else if (c == '>') enterTagEnd();
            else tagName += lower(c);
            break;
        case State::BeforeAttrName:
            if (c == '>') enterTagEnd();
            else if (!isSpace(c) && c != '/') {
                state = State::AttrName;
                // Attribute names are kept in small letters, so that isEventHandler sees "ONCLICK"
                // as "onclick".
                attributeName.assign(1, lower(c));
            }
            break;
        case State::AttrName:
            // A space after a name waits in AfterAttrName for either "=" or the next name.
            if (c == '=') state = State::BeforeAttrValue;
            else if (c == '>') enterTagEnd();
            else if (isSpace(c)) state = State::AfterAttrName;
            else if (c == '/') state = State::BeforeAttrName;
            else attributeName += lower(c);
            break;
        case State::AfterAttrName:
            if (c == '=') state = State::BeforeAttrValue;
            else if (c == '>') enterTagEnd();
            else if (c == '/') state = State::BeforeAttrName;
            else if (!isSpace(c)) {
                state = State::AttrName;
                attributeName.assign(1, lower(c));
            }
            break;
        case State::BeforeAttrValue:
            if (c == '"') enterValue(State::AttrValueDouble);
            else if (c == '\'') enterValue(State::AttrValueSingle);
            else if (c == '>') enterTagEnd();
            else if (!isSpace(c)) {
                enterValue(State::AttrValueUnquoted);
                // An unquoted value's first character is already part of the value, so the script
                // reader gets it here.
                if (inScript) script.Feed(c);
            }
            break;
        case State::AttrValueDouble:
        case State::AttrValueSingle:
        case State::AttrValueUnquoted:
            // The matching quote, or a space for an unquoted value, ends the value; a ">" ends an
            // unquoted value and the tag together.
            if ((state == State::AttrValueDouble && c == '"') || (state == State::AttrValueSingle && c == '\'') ||
                (state == State::AttrValueUnquoted && isSpace(c))) {
                leaveValue();
            } else if (state == State::AttrValueUnquoted && c == '>') {
                enterTagEnd();
            } else if (inScript) {
                // The reader is fed the character a reference stands for, since the attribute is
                // decoded before its script runs. For example, in onclick="f(&quot;%X&quot;)" the
                // reader enters DoubleQuoted, so %X is escaped as string content.
                if (c == '&') {
                    size_t length = 0;
                    const char decoded = decodeReference(page, i - 1, length);
                    // The rest of the reference is copied unchanged and skipped; with length 0 the
                    // "&", already copied, stands for itself.
                    if (length > 1) {
                        out.append(page, i, length - 1);
                        i += length - 1;
                    }
                    script.Feed(decoded);
                } else {
                    script.Feed(c);
                }
            }
            break;
        }
    }
    return out;
}

// One-placeholder form: value is copied into a one-entry list for FillPlaceholders.
std::string FillPlaceholder(std::string_view page, std::string_view placeholder, std::string_view value)
{
    const PagePlaceholder one{placeholder, std::string(value)};
    return FillPlaceholders(page, std::span(&one, 1));
}

} // namespace folio
