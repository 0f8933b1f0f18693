// SPDX-License-Identifier: GPL-3.0-or-later
// The 17 x 17 cells of stones, indexed [column][row], and the one place where cells and the
// pixels of the sprites that meet them convert into each other.
#pragma once

#include <cmath>
#include <cstdint>

#include "platform/Json.h"
#include "playfield/Cells.h"

// Invariants:
// - Columns 0 to 8 are the visible field; column 9 is never shown, yet what it holds blocks
//   thrown stones like any stone (the levels leave it empty).
// - Rows 1 to 11 are what the stone map shows; row 0 is neither shown nor cleared between
//   levels.
// - Rows 1 to 10 of columns 0 to 9 come from the level's layout; row 11 is emptied at every
//   level start.
// - Nothing outside 17 x 17 is a cell: a position beyond it meets no stone (Contains).
class StoneGrid {
public:
    static constexpr int Size = 17;
    // The side of a cell in pixels.
    static constexpr int CellPixels = 24;
    using Column = std::int32_t[Size];

    // Column `col`, to be indexed by row; col must be in 0..16.
    Column& operator[](int col) { return cells_[col]; }
    const Column& operator[](int col) const { return cells_[col]; }
    Column* begin() { return cells_; }
    Column* end() { return cells_ + Size; }
    const Column* begin() const { return cells_; }
    const Column* end() const { return cells_ + Size; }
    bool operator==(const StoneGrid&) const = default;

    // Whether (col, row) is a cell at all.
    static bool Contains(int col, int row) { return col >= 0 && col < Size && row >= 0 && row < Size; }

    // ---- pixels to cells ----
    // The cell a pixel lies in along either axis, truncated toward 0: -23 to 23 all give 0.
    static int CellAt(double pixel) { return int(std::trunc(pixel / CellPixels)); }
    // The column a thrown stone at x probes: the nearest cell centre, halves to the even one.
    static int ThrownColumn(double x) { return int(std::nearbyint(x / CellPixels)) - 1; }
    // The row a thrown stone at y probes, rounded as ThrownColumn.
    static int ThrownRow(double y) { return int(std::nearbyint((y + 12) / CellPixels)) - 1; }

    // ---- cells to pixels ----
    // The left (or top) edge of a column (or row).
    static int EdgeOf(int cell) { return cell * CellPixels; }
    // Where a thrown stone stands over the cell, and where the cell's rewards appear: one cell
    // further on than its edge.
    static int ThrownAt(int cell) { return (cell + 1) * CellPixels; }

    // The columns in order, each a list of its rows.
    Json Dump() const;

private:
    std::int32_t cells_[Size][Size] = {};
};
