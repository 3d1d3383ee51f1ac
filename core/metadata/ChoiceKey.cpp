/*
 * Turns chosen names into INI keys and back by escaping bytes as "%" plus two capital hex digits.
 * EncodeChoiceKeys encodes a whole section at once: it compares each new key with the earlier
 * ones, letter case aside, and retries with every letter escaped before it gives up.
 */
#include "metadata/ChoiceKey.h"

#include "io/Error.h"
#include "text/Cp1251.h"

namespace folio {
namespace {

// Only capital hex digits count, on both sides: "%4a" is never an escape, so the encoder leaves it
// as it is and the decoder returns it unchanged.
bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

int hexValue(char c) { return c <= '9' ? c - '0' : c - 'A' + 10; }

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// A cp1251 byte is taken for a letter when its upper and lower forms differ; digits and
// punctuation map to themselves.
bool isLetter(char c) { return cp1251::ToUpper(c) != cp1251::ToLower(c); }

// Bytes no key may hold anywhere: the INI syntax characters, control bytes and 0x98,
// the one byte to which cp1251 gives no character.
bool isSyntaxOrControl(unsigned char b)
{
    return b < 0x20 || b == 0x7F || b == 0x98 || b == '=' || b == '[' || b == ']' || b == ';';
}

void appendEscape(std::string& out, unsigned char b)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    out += '%';
    out += digits[b >> 4];
    out += digits[b & 0x0F];
}

} // namespace

std::string EncodeChoiceKey(std::string_view name, bool escapeLetters)
{
    // firstKept and endKept bound the name without its leading and trailing blanks; for "  a b "
    // they are 2 and 5, so the blanks at 0, 1 and 5 are escaped and the one at 3 stays.
    size_t firstKept = 0;
    while (firstKept < name.size() && isBlank(name[firstKept])) ++firstKept;
    size_t endKept = name.size();
    while (endKept > firstKept && isBlank(name[endKept - 1])) --endKept;

    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const auto b = static_cast<unsigned char>(c);
        const bool edgeBlank = i < firstKept || i >= endKept;
        // A "%" is escaped only where the reader would take it for the start of an escape.
        const bool ambiguousPercent =
            c == '%' && i + 2 < name.size() && isHexDigit(name[i + 1]) && isHexDigit(name[i + 2]);
        if (edgeBlank || isSyntaxOrControl(b) || ambiguousPercent || (escapeLetters && isLetter(c)))
            appendEscape(out, b);
        else
            out += c;
    }
    return out;
}

std::string DecodeChoiceKey(std::string_view key)
{
    std::string out;
    out.reserve(key.size());
    for (size_t i = 0; i < key.size(); ++i) {
        if (key[i] == '%' && i + 2 < key.size() && isHexDigit(key[i + 1]) && isHexDigit(key[i + 2])) {
            out += static_cast<char>(hexValue(key[i + 1]) * 16 + hexValue(key[i + 2]));
            i += 2;
        } else {
            out += key[i];
        }
    }
    return out;
}

std::vector<std::string> EncodeChoiceKeys(const std::vector<std::string>& names)
{
    std::vector<std::string> keys;
    keys.reserve(names.size());
    const auto takenBy = [&](const std::string& key) -> const std::string* {
        for (size_t i = 0; i < keys.size(); ++i)
            if (cp1251::EqualNoCase(keys[i], key)) return &names[i];
        return nullptr;
    };
    for (const std::string& name : names) {
        std::string key = EncodeChoiceKey(name);
        const std::string* owner = takenBy(key);
        // An earlier equal name owning the key is accepted, so duplicate names share one key
        // rather than forcing an escape.
        if (owner && *owner != name) {
            key = EncodeChoiceKey(name, true);
            owner = takenBy(key);
            if (owner && *owner != name)
                throw Error("Не удаётся сохранить \"" + cp1251::ToUtf8(name) + "\" рядом с \"" +
                            cp1251::ToUtf8(*owner) + "\": имена совпадают без учёта регистра");
        }
        keys.push_back(std::move(key));
    }
    return keys;
}

} // namespace folio
