// SPDX-License-Identifier: GPL-3.0-or-later
#include "playfield/StoneGrid.h"

// Column 0 comes first, so the result indexes as [column][row] like the grid.
Json StoneGrid::Dump() const {
    Json::Array columns;
    for (const auto& column : cells_) columns.push_back(Json::ArrayOf(column));
    return columns;
}
