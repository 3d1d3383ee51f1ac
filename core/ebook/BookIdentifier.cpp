/*
 * Gives each project one lasting book UUID: ProjectBookUuid reads the stored value, keeps it when
 * IsUuid accepts it, and otherwise makes a version-4 UUID with NewUuid and writes it back under
 * projectkeys::BookUuid.
 */
#include "ebook/BookIdentifier.h"

#include "settings/IniFile.h"

#include <random>

namespace folio {

namespace {

bool IsUuid(const std::string& s)
{
    // Accepts only the 8-4-4-4-12 form in lower-case hex, so an empty or upper-case stored value
    // is replaced.
    if (s.size() != 36) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

std::string NewUuid()
{
    std::random_device random; // the system's entropy source
    unsigned char b[16];
    // Each draw from the device fills four bytes, lowest byte first.
    for (size_t i = 0; i < 16; i += 4) {
        const unsigned v = random();
        for (size_t k = 0; k < 4; ++k) b[i + k] = static_cast<unsigned char>(v >> (8 * k));
    }
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40); // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80); // RFC 4122 variant
    static const char hex[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < 16; ++i) {
        // Hyphens go before bytes 4, 6, 8 and 10, giving the 36 characters IsUuid expects.
        if (i == 4 || i == 6 || i == 8 || i == 10) s += '-';
        s += hex[b[i] >> 4];
        s += hex[b[i] & 15];
    }
    return s;
}

} // namespace

std::string ProjectBookUuid(const std::string& projectFolder)
{
    IniFile config(projectFolder + std::string(projectkeys::ConfigFileName));
    std::string uuid = Read(config, projectkeys::BookUuid);
    if (IsUuid(uuid)) return uuid;
    uuid = NewUuid();
    Write(config, projectkeys::BookUuid, uuid);
    return uuid;
}

} // namespace folio
