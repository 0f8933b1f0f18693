// SPDX-License-Identifier: GPL-3.0-or-later
// How a level's enemies look and where they stand: the picture of each kind and the box it is
// drawn centred on. The spawners go by these, and so does the level editor, so an enemy is
// drawn there as the game shows it.
#pragma once

#include <algorithm>

namespace EnemyLooks {

// Every enemy's box, and the builder's larger one.
inline constexpr int Width = 24, Height = 23;
inline constexpr int BuilderSize = 72;
// Drawing order: builders over the enemies the level brings in.
inline constexpr int SpawnedZ = 3, BuilderZ = 4;
inline constexpr const char* Builder = "Tamabuild";

// The Kind a spawned enemy keeps of the one its record gives: never more than 4.
inline int SpawnedKind(int recordKind) { return std::min(recordKind, 4); }

// The picture of a kept Kind: "enemy1" for 1 or less, "enemy2" to "enemy4" for 2 to 4.
inline const char* ForKind(int kind) {
    switch (kind) {
    case 2: return "enemy2";
    case 3: return "enemy3";
    case 4: return "enemy4";
    default: return "enemy1";
    }
}

// A builder's children count their looks one lower than the spawners.
inline const char* ForChild(int childKind) {
    return childKind >= 1 && childKind <= 3 ? ForKind(childKind + 1) : "enemy1";
}

}  // namespace EnemyLooks
