#include "site/InternedSet.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

namespace {

// The sets answer as the standard ones do, through many growths (sized for few entries),
// with the empty text, texts longer than a block and texts that differ only at their end.
TEST(InternedSet, AnswersAsTheStandardSetsThroughGrowth)
{
    folio::InternedTextSet texts(4);
    folio::IdSet ids(4);
    std::unordered_set<std::string> expectedTexts;
    std::unordered_set<long long> expectedIds;
    std::vector<std::string> inputs{"", "", std::string(3 << 20, 'x'), std::string(3 << 20, 'x') + "y"};
    for (int i = 0; i < 60000; ++i) inputs.push_back("author " + std::to_string(i % 45000) + std::string(i % 7, '.'));
    for (const std::string& text : inputs) {
        ASSERT_EQ(texts.Insert(text), expectedTexts.insert(text).second) << text.size();
        const long long id = static_cast<long long>(std::hash<std::string>()(text) % 50000) - 100;
        ASSERT_EQ(ids.Insert(id), expectedIds.insert(id).second) << id;
    }
    EXPECT_EQ(texts.Size(), expectedTexts.size());
    for (const std::string& text : expectedTexts) EXPECT_TRUE(texts.Contains(text));
    EXPECT_FALSE(texts.Contains("author 45000"));
    for (const long long id : expectedIds) EXPECT_TRUE(ids.Contains(id));
    EXPECT_FALSE(ids.Contains(60000));
}

} // namespace
