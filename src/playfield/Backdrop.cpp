// SPDX-License-Identifier: GPL-3.0-or-later
#include "playfield/Backdrop.h"

#include "app/TForm1.h"

namespace {

constexpr int BackColumns = 7, BackRows = 10, BackTile = 32;
constexpr int MapColumns = 9, MapRows = 12;
// The grid rows and columns the map mirrors; column 9 is the hidden spare.
constexpr int MirrorFirstRow = 1, MirrorLastRow = 11, MirrorLastColumn = 9;

}  // namespace

tback::tback(TSpriteEngine& engine) : TBackgroundSprite(engine) {
    Image = GameOf(*this).ImageList.Find("playfield");
    SetMapSize(BackColumns, BackRows);
    X = 20;
    SetZ(0);
    Visible = true;
}

void tback::MoveStep(int lag) {
    TBackgroundSprite::MoveStep(lag);
    if (Y < 0) {
        Y = Y + 1;
        return;
    }
    // Every cell holds the same tile, so shifting the rows and jumping back one tile keeps
    // the scroll seamless.
    for (int row = MapHeight() - 1; row > 0; --row)
        for (int col = 0; col < MapWidth(); ++col) SetCell(col, row, Cell(col, row - 1));
    for (int col = 0; col < MapWidth(); ++col) SetCell(col, 0, 0);
    Y = -BackTile;
}

tstonemap::tstonemap(TSpriteEngine& engine) : TBackgroundSprite(engine) {
    TForm1& g = GameOf(*this);
    Image = g.ImageList.Find("stones");
    SetZ(1);
    X = 20;
    Y = 164;
    SetMapSize(MapColumns, MapRows);
    // Filler only: the level set-up writes its own layout back over StoneGrid afterwards.
    for (int row = 1; row <= 10; ++row)
        for (int col = 0; col < MapColumns; ++col) SetCell(col, row, FirstStone + g.Random(2));
    GridFromMap();
    Visible = true;
}

void tstonemap::MoveStep(int lag) {
    TBackgroundSprite::MoveStep(lag);
    TForm1& g = GameOf(*this);
    Visible = g.GameState != gsStageClear;
    if (g.Field.MapToTop) {
        Y = -240;
        g.Field.MapToTop = false;
    }
    if (g.Field.MapSlide) {
        if (Y < 0)
            Y = Y + 4;
        else
            g.Field.MapSlide = false;
    }
    if (g.Field.MapRefresh) {
        MapFromGrid();
        g.Field.MapRefresh = false;
    }
}

void tstonemap::GridFromMap() {
    TForm1& g = GameOf(*this);
    for (int row = MirrorFirstRow; row <= MirrorLastRow; ++row)
        for (int col = 0; col <= MirrorLastColumn; ++col) g.Field.StoneGrid[col][row] = Cell(col, row);
}

void tstonemap::MapFromGrid() {
    const TForm1& g = GameOf(*this);
    for (int row = MirrorFirstRow; row <= MirrorLastRow; ++row)
        for (int col = 0; col <= MirrorLastColumn; ++col) SetCell(col, row, g.Field.StoneGrid[col][row]);
}
