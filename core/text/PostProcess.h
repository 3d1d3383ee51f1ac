#pragma once
// The engine's optional post-processing pass: rejoins long lines that the main pass left
// apart and splits dialogue replies glued to the narration ("ушел.-Куда" becomes two
// paragraphs, the second opened by an em dash). Internal to the engine.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace folio {

// The pass over a stream of lines, one line of look-ahead: each line handed in is kept
// until the next one arrives (or the end), and every line the pass emits goes to `emit`
// at once.
class PostPass {
public:
    using Emit = std::function<void(std::string_view line)>;
    explicit PostPass(Emit emit);

    // The next line of the main pass. `mayHoldDashes` false promises that the line holds
    // neither "-" nor "—" (the glued-dash search is skipped).
    void Feed(std::string_view line, bool mayHoldDashes = true);
    // After the last line.
    void Finish();

private:
    bool Step(std::string_view next);
    void EmitPending();

    Emit emit_;
    std::string pending_; // A
    std::string held_;    // the line fed last, not yet looked at
    bool heldMayHoldDashes_ = true;
    bool holding_ = false;
};

// The lines after the pass.
std::vector<std::string> PostProcessLines(const std::vector<std::string>& lines);

} // namespace folio
