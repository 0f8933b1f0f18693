// SPDX-License-Identifier: GPL-3.0-or-later
// Picture-set (.cn) and sound-set (.cm) files; the format is described in docs/set-files.md.
#pragma once

#include <string>
#include <vector>

#include "platform/Pictures.h"
#include "platform/Waves.h"

// Both readers leave the collection untouched and return false with a reason in `error`
// when the file is missing or damaged; on success the collection holds exactly the file's
// items in their stored order.
bool ReadPictureSet(const std::string& path, PictureCollection& into, std::string* error = nullptr);
bool ReadSoundSet(const std::string& path, WaveCollection& into, std::string* error = nullptr);
bool ReadPictureSetBytes(const std::string& bytes, PictureCollection& into, std::string* error = nullptr);
bool ReadSoundSetBytes(const std::string& bytes, WaveCollection& into, std::string* error = nullptr);

std::string WritePictureSetBytes(const PictureCollection& items);
std::string WriteSoundSetBytes(const WaveCollection& items);
bool WriteFileBytes(const std::string& path, const std::string& bytes);
// False with a reason when the file cannot be read.
bool ReadFileBytes(const std::string& path, std::string& bytes, std::string* error = nullptr);
// The files of `dir` whose names end in `extension` (".lvl"), in name order; false with a reason
// when the folder cannot be listed.
bool FilesEndingIn(const std::string& dir, const std::string& extension, std::vector<std::string>& files,
                   std::string& error);

// One sound as a complete PCM RIFF WAV file, as stored in sound sets. The name is not part
// of the file: DecodeWav keeps `out.Name`, and leaves `out` untouched on failure.
std::string EncodeWav(const WaveItem& wave);
bool DecodeWav(const std::string& bytes, WaveItem& out, std::string* error = nullptr);
