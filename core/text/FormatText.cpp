#include "text/FormatText.h"

#include "text/Cp866.h"
#include "text/LineScan.h"
#include "text/ParagraphRun.h"

namespace folio {
namespace {

// The input lines as the paragraph loop sees them: recoded from cp866 when asked, and a line
// holding CR or LF split there, as if the text had been joined with CR LF and split again
// (the part after the last break is a line too, possibly empty).
template <class Line>
class ListSource {
public:
    ListSource(std::span<const Line> input, bool recode) : input_(input), recode_(recode) {}

    bool Next(engine::SourceLine& out)
    {
        if (!inLine_) {
            if (next_ == input_.size()) return false;
            Load(input_[next_++]);
            inLine_ = true;
        }
        const LineEnd end = FindLineEnd(rest_.data(), rest_.data() + rest_.size());
        size_t at = static_cast<size_t>(end.at - rest_.data());
        out = {rest_.substr(0, at), end.ellipses};
        if (at == rest_.size()) {
            inLine_ = false;
        } else {
            at += rest_[at] == '\r' && at + 1 < rest_.size() && rest_[at + 1] == '\n' ? 2 : 1;
            rest_ = rest_.substr(at);
        }
        return true;
    }

    int PeekNext() const
    {
        std::string_view s;
        if (inLine_) s = rest_;
        else if (next_ < input_.size()) s = input_[next_];
        else return engine::kNoNextLine;
        size_t i = 0;
        while (i < s.size() && IsBlank(s[i])) ++i;
        if (i == s.size() || s[i] == '\r' || s[i] == '\n') return engine::kBlankNextLine;
        const auto c = static_cast<unsigned char>(s[i]);
        return recode_ && !inLine_ ? Cp866ToCp1251Byte(c) : c;
    }

    void Rewind()
    {
        next_ = 0;
        inLine_ = false;
    }

private:
    void Load(std::string_view line)
    {
        if (!recode_) {
            rest_ = line;
            return;
        }
        recoded_.resize(line.size());
        Cp866ToCp1251Copy(line, recoded_.data());
        rest_ = recoded_;
    }

    std::span<const Line> input_;
    bool recode_;
    size_t next_ = 0;     // next input line
    bool inLine_ = false; // rest_ holds what is left of an input line
    std::string_view rest_;
    std::string recoded_;
};

template <class Line>
FormatResult FormatLines(std::span<const Line> lines, const FormatOptions& options)
{
    FormatResult result;
    ListSource<Line> source(lines, options.RecodeCp866);
    result.ManyIndents =
        engine::RunEngine(source, options, [&result](std::string_view line) { result.lines.emplace_back(line); });
    return result;
}

} // namespace

FormatResult FormatText(const std::vector<std::string>& lines, const FormatOptions& options)
{
    return FormatLines(std::span<const std::string>(lines), options);
}

FormatResult FormatTextViews(std::span<const std::string_view> lines, const FormatOptions& options)
{
    return FormatLines(lines, options);
}

} // namespace folio
