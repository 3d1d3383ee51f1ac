#pragma once
// Sets for the merge of a whole author list: hundreds of thousands of aliases and ids, each
// looked up once or twice. The texts are kept once, in large blocks; the sets are open
// tables of small slots. A lookup allocates nothing, and the end frees a few blocks instead
// of one node and one string per entry.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace folio {

// Texts, each kept once.
class InternedTextSet {
public:
    explicit InternedTextSet(size_t expected = 0);
    ~InternedTextSet();
    InternedTextSet(const InternedTextSet&) = delete;
    InternedTextSet& operator=(const InternedTextSet&) = delete;

    bool Contains(std::string_view text) const;
    // False when the text was there already.
    bool Insert(std::string_view text);
    size_t Size() const { return texts_.size(); }

private:
    size_t find(std::string_view text, uint32_t hash) const; // its slot, or the free slot for it
    std::string_view keep(std::string_view text);
    void grow();

    std::vector<uint64_t> slots_; // 0 free, else (hash << 32) | (index in texts_ + 1)
    std::vector<std::string_view> texts_;
    std::vector<std::unique_ptr<char[]>> blocks_;
    size_t blockLeft_ = 0;
    char* blockNext_ = nullptr;
};

// Integer ids.
class IdSet {
public:
    explicit IdSet(size_t expected = 0);
    bool Contains(long long id) const;
    bool Insert(long long id); // false when it was there already

private:
    size_t find(long long id) const;
    void grow();

    std::vector<long long> slots_;
    std::vector<bool> used_;
    size_t size_ = 0;
};

} // namespace folio
