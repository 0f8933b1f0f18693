// SPDX-License-Identifier: GPL-3.0-or-later
// Turning manifests into set files, and the built-in pictures into C++ source.
#pragma once

#include <string>

#include "Art.h"
#include "Manifest.h"

// The name of the built-in picture set, which the game carries inside its executable.
inline constexpr const char* kBuiltinSetName = "Features";

bool BuildSetBytes(const SetSource& set, const ArtLibrary& art, std::string& bytes, std::string& error);
// Reads the palette and sprites of ASSETS/art.
bool LoadArt(const std::string& assetsDir, ArtLibrary& art, std::string& error);
// Writes the one set made from the manifest `manifestFile` to `outFile`.
bool BuildOneSet(const std::string& assetsDir, const std::string& manifestFile, const std::string& outFile,
                 std::string& error);
// Packs the level sources in `sourceDir` into the level file `outFile`.
bool BuildLevelFile(const std::string& sourceDir, const std::string& outFile, std::string& error);
// Packs the level-code list `sourceFile` into the code file `outFile`.
bool BuildCodeFile(const std::string& sourceFile, const std::string& outFile, std::string& error);
// Writes every set made from the manifests in ASSETS/sets, the level file made from
// ASSETS/levels and the code file made from ASSETS/codes.txt into `outDir` (created if needed).
bool BuildAll(const std::string& assetsDir, const std::string& outDir, std::string& error);
// Writes a C++ source that defines BuiltinFeatureSetBytes() from the built-in set.
bool WriteBuiltinSource(const std::string& assetsDir, const std::string& outFile, std::string& error);
