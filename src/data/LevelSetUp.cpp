// SPDX-License-Identifier: GPL-3.0-or-later
// Building a level from its record: stones, level bytes, digits, stone map and enemies.
#include <charconv>

#include "app/TForm1.h"
#include "data/LevelFile.h"
#include "effects/Text.h"
#include "enemies/Builder.h"
#include "playfield/Backdrop.h"

namespace {

// A value line that is not an integer counts as 0.
int LineValue(const std::string& line) {
    // from_chars takes no leading blanks, so spaces and tabs are skipped first; with no digits, or
    // a value out of int's range, it leaves v at 0, and text after the digits is ignored, so
    // "-12x" gives -12.
    int v = 0;
    std::size_t start = 0;
    while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
    std::from_chars(line.data() + start, line.data() + line.size(), v);
    return v;
}

}  // namespace

bool TForm1::SetUpLevel() {
    // The timer stays off while the level is built, and a failed read returns with it still off.
    DXTimer1.Enabled = false;
    Field.MakeArcTables();
    ForgetScreenSprites();
    if (MenuItem* pause = MainMenu1.ByName("Pause1")) pause->Enabled = true;
    // Typed keys stop reaching FormKeyDown during play.
    KeyPreview = false;
    // A level that cannot be read is never played: it would be an empty level, cleared at
    // once for points.
    if (!ReadLevel()) return false;

    // Creating the stone map overwrites these cells with its own; the level's come back after.
    const StoneGrid layout = Field.StoneGrid;

    LoadPictureSet("kr" + std::to_string(Field.PictureSetNo));
    LoadSoundSet("em");

    Field.TimeLeft = Field.TimeLimit;
    // PowerSetting 50 gives odds 5; 90, 100 and anything above give the floor of 2.
    Field.PowerOdds = std::max((100 - Field.PowerSetting) / 10, 2);

    // Glyph 35 shows the digit 0, as the level digits below use 35 plus the digit; the seven score
    // letters sit 15 apart, from x 86 to 176.
    for (int i = 0; i < 7; ++i) {
        auto& digit = DXSpriteEngine1.Add<TLetter>();
        digit.X = 86 + 15 * i;
        digit.Y = 13;
        digit.Glyph = 35;
        ScoreLetters[i] = digit;
        Scores.ScoreDigits[i] = 0;
    }
    // With no points added, this only puts the score on the letters just made.
    AddScore(0);

    auto makeDigit = [&](double x, double y) -> TLetter& {
        auto& digit = DXSpriteEngine1.Add<TLetter>();
        digit.X = x;
        digit.Y = y;
        digit.Glyph = 35;
        return digit;
    };
    LevelTensDigit = makeDigit(17, 13);
    LevelUnitsDigit = makeDigit(30, 13);
    // The time digits use the bignums pictures from glyph 0, with units to the right of tens.
    for (auto [digit, x] : {std::pair{&TimeUnitsDigit, 240.0}, std::pair{&TimeTensDigit, 220.0}}) {
        TLetter& d = makeDigit(x, 13);
        d.Image = FeatureList.Find("bignums");
        d.Glyph = 0;
        *digit = d;
    }

    auto& map = DXSpriteEngine1.Add<tstonemap>();
    map.Y = -240;
    Field.MapToTop = true;

    // Rows 1 to 11 of every column come back from the saved copy, while row 0 keeps what the map
    // made; row 11 is then emptied.
    for (int c = 0; c < 12; ++c)
        for (int r = 1; r < 12; ++r) Field.StoneGrid[c][r] = layout[c][r];
    for (int c = 0; c < 12; ++c) Field.StoneGrid[c][11] = EmptyCell;

    Field.MapSlide = true;
    Field.MapRefresh = true;
    Field.GameOverPending = false;
    DXSpriteEngine1.X = DXSpriteEngine1.Y = 0;
    GameState = gsPlaying;
    Field.EnemyCount = 0;
    Field.Hero.AimIndex = 32;
    Field.Hero.AimShown = false;
    Field.Hero.Aiming = 0;
    Field.Hero.ShieldTime = 140;

    // LevelNo counts in twos and is raised after ReadLevel used LevelNo / 2 as the record, so
    // record 0 shows as level 01: n = 1 gives units glyph 36 and tens glyph 35.
    Field.LevelNo += 2;
    const std::uint32_t n = Field.LevelNo / 2;
    LevelUnitsDigit->Glyph = int(35 + n % 10);
    LevelTensDigit->Glyph = int(35 + n / 10);

    PlaceEnemies();
    PlayWave("newlevel");
    ChooseMusic("kr" + std::to_string(Field.PictureSetNo));

    auto& banner = DXSpriteEngine1.Add<tmessage>();
    banner.X = 127;
    banner.SetZ(4);
    banner.Message = 2;
    banner.Mode = 2;
    banner.Timed = true;
    LevelMessage = banner;

    // Ticks resume only after the sprites, grid and enemies exist.
    DXTimer1.Enabled = true;
    GameState = gsPlaying;
    Field.Hurry = false;
    return true;
}

bool TForm1::ReadLevel() {
    LevelRecord record;
    const std::string path = DataFilePath(kLevelFileName);
    const int index = int(Field.LevelNo / 2);
    // Pack levels come from the bytes held in memory, the others from the level file; a failure in
    // either, a record too short included, reports the level file's path.
    if (Pack.Levels ? !ReadLevelRecordFrom(Pack.Bytes, index, record) : !ReadLevelRecord(path, index, record)) {
        DataFileNotFound("ressource", path);
        return false;
    }
    Field.TimeLimit = record.TimeLimit;
    Field.PowerSetting = record.PowerSetting;
    Field.PictureSetNo = record.PictureSetNo;
    LevelLines = SplitLines(record.PlacementText);
    // Cells are stored row first and the grid is column first: record cell [r - 1][c] goes to
    // StoneGrid[c][r].
    for (int r = 1; r <= 10; ++r)
        for (int c = 0; c <= 9; ++c) Field.StoneGrid[c][r] = record.Cells[r - 1][c];

    Field.FindStoneKinds(Rng);
    return true;
}

void TForm1::PlaceEnemies() {
    const int lines = int(LevelLines.size());
    int i = 0;
    for (;;) {
        if (i < lines) {
            const std::string& line = LevelLines[std::size_t(i)];
            for (const EnemyHeader& kind : kEnemyHeaders) {
                // Only the first two characters count, and a line shorter than two never matches.
                if (line.compare(0, 2, kind.Name) != 0) continue;
                std::vector<int> values;
                // Values past the end of the lines count as 0.
                for (int k = 1; k <= kind.Values; ++k)
                    values.push_back(i + k < lines ? LineValue(LevelLines[std::size_t(i + k)]) : 0);
                const auto& v = values;
                // Every spawner gets the first two values as its last two arguments.
                switch (kind.Name[1]) {
                case '1':
                    SpawnStandingEnemy(*this, v[3], v[4], v[5], v[2], v[0], v[1]);
                    break;
                case '2':
                    SpawnMovingEnemy(*this, v[4], v[5], v[6], v[2], v[7], v[3], v[8], v[0], v[1]);
                    break;
                case '3':
                    // The divisor travels halved; the spawner doubles it back (odd ones lose 1).
                    SpawnMeanEnemy(*this, v[4], v[5], v[6], v[2], v[7], v[3], v[8] / 2, v[9], v[0], v[1]);
                    break;
                default:
                    SpawnEnemyBuilder(*this, v[2], v[3], v[4], v[6], v[7], v[8], v[9], v[10], v[11], v[5],
                                      v[12], v[0], v[1]);
                    break;
                }
                i += kind.Values;
                break;
            }
        }
        ++i;
        // The last line (the terminator, or what follows it) is never taken for a header.
        if (i >= lines - 1 || LevelLines[std::size_t(i)].starts_with('z')) break;
    }
    // The enemy lines are used up here.
    LevelLines.clear();
}

void TForm1::ForgetScreenSprites() {
    // Only the handles are emptied; LevelMessage is left alone, and SetUpLevel sets it anew.
    for (auto& letter : ScoreLetters) letter.reset();
    for (auto& slot : LetterSlots) slot.reset();
    TimeUnitsDigit.reset();
    TimeTensDigit.reset();
    Player.reset();
    LevelUnitsDigit.reset();
    LevelTensDigit.reset();
    StageText.reset();
}
