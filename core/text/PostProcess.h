#pragma once
// The engine's optional post-processing pass: rejoins long lines that the main pass left
// apart and splits dialogue replies glued to the narration ("ушел.-Куда" becomes two
// paragraphs, the second opened by an em dash). Internal to the engine.

#include <cstdint>
#include <functional>
#include <span>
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

    // The next line of the main pass. With `dashPlaces` the caller tells where the line holds
    // "-" or "—" (all of them, in order), so that the glued-dash search looks only there.
    void Feed(std::string_view line);
    void Feed(std::string_view line, std::span<const uint32_t> dashPlaces);
    // After the last line.
    void Finish();

private:
    bool Step(std::string_view next);
    void Hold(std::string_view line, const std::span<const uint32_t>* dashPlaces);
    void EmitPending();

    Emit emit_;
    std::string pending_; // A
    std::string held_;    // the line fed last, not yet looked at
    std::vector<uint32_t> heldDashPlaces_;
    bool heldDashPlacesKnown_ = false;
    bool holding_ = false;
};

// The lines after the pass.
std::vector<std::string> PostProcessLines(const std::vector<std::string>& lines);

} // namespace folio
