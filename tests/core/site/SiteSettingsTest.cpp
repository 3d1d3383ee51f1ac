/*
 * Checks how site settings are loaded from config.tbl and how two helpers parse text. Rows of the
 * site group replace built-in defaults, other groups are ignored, and loading never writes the
 * file.
 */
#include "SiteTestData.h"
#include "site/SiteSettings.h"

#include <gtest/gtest.h>

using namespace sitetest;

TEST(SiteSettings, SiteRowsOverrideTheDefaults)
{
    Database d;
    // Only rows whose id_config is site count: the aliases row also names author but must not
    // become authorUrl, and series has no row, so seriesUrl keeps its default.
    d.write("config.tbl", {"id_config\tcf_name\tcf_value", "aliases\tauthor\tне адрес",
                           "site\tauthor\thttp://h/a", "site\tgenres\thttp://h/g", "site\tproxyenabled\tTrue",
                           "site\tproxy\t10.0.0.1", "site\tproxyport\t"});
    const std::string before = d.read("config.tbl");
    const folio::SiteSettings s = folio::LoadSiteSettings(d.db);
    EXPECT_EQ(s.authorUrl, "http://h/a");
    EXPECT_EQ(s.genresUrl, "http://h/g");
    EXPECT_EQ(s.seriesUrl, folio::SiteSettings{}.seriesUrl);
    EXPECT_TRUE(s.proxyEnabled);
    EXPECT_EQ(s.proxyHost, "10.0.0.1");
    EXPECT_EQ(s.proxyPort, "");
    // Loading only reads, so the file must stay the same byte for byte.
    EXPECT_EQ(d.read("config.tbl"), before);
}

TEST(SiteSettings, BooleanTexts)
{
    struct Case {
        const char* text;
        bool expected;
    };
    // Any nonzero number counts as true, so -3 is true; true and FALSE match without case; yes is
    // not taken as true.
    for (const Case& c : {Case{"1", true}, Case{"0", false}, Case{"-3", true}, Case{"true", true},
                          Case{"FALSE", false}, Case{"yes", false}, Case{"", false}})
        EXPECT_EQ(folio::ParseBooleanText(c.text, false), c.expected) << c.text;
    // SiteOf keeps scheme, host and port and drops the path and query.
    EXPECT_EQ(folio::SiteOf("http://example.org:8080/cgi-bin/reports.cgi?authors"), "http://example.org:8080");
}
