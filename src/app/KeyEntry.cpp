// SPDX-License-Identifier: GPL-3.0-or-later
// Typed text on the level-code and initials screens.
#include "app/TForm1.h"
#include "data/CodeFile.h"
#include "effects/Text.h"

namespace {
// Backspace, Enter and Space arrive as their ASCII codes, and the letters as their uppercase ASCII
// codes.
constexpr std::uint16_t kBackspace = 8, kEnter = 13, kSpace = 32;
constexpr std::size_t kNameLimit = 8;
}  // namespace

void TForm1::FormKeyDown(std::uint16_t key) {
    if (!KeyPreview || (GameState != gsLevelCode && GameState != gsEnterInitials)) return;
    // Anything above 'Z' (90) is dropped before the click sounds.
    if (key > 90) return;
    PlayWave("click");
    const bool letter = key >= 'A' && key <= 'Z';
    if (key == kBackspace) {
        if (!LevelCode.empty()) LevelCode.pop_back();
    } else if (key == kSpace || letter) {
        // Level codes are capped at CodeFile::MaxCodeLength characters and initials at 8; further
        // keys only click.
        const std::size_t limit = GameState == gsLevelCode ? CodeFile::MaxCodeLength : kNameLimit;
        if (LevelCode.size() < limit) LevelCode += char(key);
    } else if (key == kEnter) {
        if (GameState == gsLevelCode) {
            // Auto-fire becomes 5 only when the typed text, uppercased, equals the cheat phrase;
            // any other code resets it to 0.
            Field.Hero.AutoFire = CodeFile::UpperAscii(LevelCode) == CodeFile::CheatPhrase ? 5 : 0;
            PlayWave("start", true);
            PrepareForPlay();
            Field.LevelNo = LevelForCode(LevelCode);
            if (Level.Enter()) DXTimer1.Enabled = true;
        } else {
            Initials.Finish();
        }
        return;
    } else {
        return;  // digits and the rest only click
    }
    ShowTypedText();
}

// A glyph is the character's code minus 64: 'A' (65) gives 1, 'Z' gives 26 and a space gives -32.
// Only the first 12 characters are shown, though the text may hold more.
void TForm1::ShowTypedText() {
    for (auto& slot : LetterSlots)
        if (slot) slot->Glyph = 0;
    // Slot 0 stays empty; a space gives a negative glyph, which shows nothing.
    for (std::size_t k = 1; k <= std::min<std::size_t>(LevelCode.size(), 12); ++k)
        if (LetterSlots[k]) LetterSlots[k]->Glyph = int(std::uint8_t(LevelCode[k - 1])) - 64;
}
