// SPDX-License-Identifier: GPL-3.0-or-later
#include "Music.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <sstream>

#include "Tones.h"
#include "platform/SetFile.h"

namespace {

// Words of a line; a word starting with '#' ends it, quotes around a word are dropped.
std::vector<std::string> Words(const std::string& line) {
    // Each word read by `>>` has at least one character, so `word[0]` exists. A word such as `#x`
    // stops the scan, so `a #b c` gives just `a`. Quotes are stripped only when a word of two or
    // more characters both starts and ends with one, so `"x"` gives `x` and a lone `"` is kept.
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string word;
    while (in >> word) {
        if (word[0] == '#') break;
        if (word.size() >= 2 && word.front() == '"' && word.back() == '"') word = word.substr(1, word.size() - 2);
        out.push_back(word);
    }
    return out;
}

// A voice's shape, options and notes, read by the sound manifests' own reader, so a tune's
// notes mean exactly what they mean in a wave.
bool ReadVoice(const std::string& shape, const std::vector<std::string>& words, double beatMs, WaveLayer& voice,
               std::string& why) {
    // Builds a sound manifest with one wave and a single `notes` layer whose line reads `notes
    // SHAPE BEATMS words...`, then parses it. The wave's `length` is not part of the `WaveLayer`
    // copied out.
    std::ostringstream manifest;
    manifest << "sounds \"tune\"\nwave \"tune\"\nlength 1000\nnotes " << shape << ' ' << beatMs;
    for (const std::string& w : words) manifest << ' ' << w;
    manifest << "\nend\n";
    SetSource set;
    if (!ParseManifest("", manifest.str(), set, why)) {
        // With an empty path the error reads like `:4: bad note`. Searching from index 1 skips the
        // leading colon and finds the `: ` after the line number, so `find` gives 2 and the text
        // from index 4, `bad note`, is kept.
        why = why.substr(std::min(why.size(), why.find(": ", 1) + 2));  // without the made-up place
        return false;
    }
    // Takes the layer written by the made-up manifest above.
    voice = set.Waves[0].Layers[0];
    return true;
}

// Rests count too: notes of 2, 1 (a rest) and 1 beats give 4. `ParseTune` compares this sum across
// voices.
int BeatsOf(const WaveLayer& voice) {
    int beats = 0;
    for (const WaveLayer::Note& n : voice.Notes) beats += n.Beats;
    return beats;
}

// Divides a time in milliseconds when converting it to a count of frames at `kToneRate`.
constexpr double kSecondMs = 1000;

}  // namespace

// Reads line by line. `tune NAME` must come first, then `loop`/`once` and `beat`. A `voice` line
// opens a voice, and later unrecognised lines add their words to it until the next `voice` or
// `end`. The result reaches `out` only when every check passes.
bool ParseTune(const std::string& path, const std::string& text, TuneSource& out, std::string& error) {
    TuneSource tune;
    tune.Path = path;
    std::istringstream lines(text);
    std::string line;
    // `voiceLine` keeps the line where the open voice began, so a faulty voice is reported there
    // rather than at the line that closed it.
    int lineNo = 0, voiceLine = 0;
    bool ended = false;
    std::string shape;
    std::vector<std::string> voiceWords;
    auto fail = [&](int at, const std::string& why) {
        error = path + ":" + std::to_string(at) + ": " + why;
        return false;
    };
    // Does nothing when no voice is open. The first voice fixes `tune.Beats`, and every later one
    // must match it: a first voice of 16 beats and a second of 15 fail with "this voice lasts 15
    // beats, the first 16".
    auto finishVoice = [&]() {
        if (shape.empty()) return true;
        WaveLayer voice;
        std::string why;
        if (!ReadVoice(shape, voiceWords, tune.BeatMs, voice, why)) return fail(voiceLine, why);
        const int beats = BeatsOf(voice);
        if (tune.Voices.empty()) tune.Beats = beats;
        else if (beats != tune.Beats)
            return fail(voiceLine, "this voice lasts " + std::to_string(beats) + " beats, the first " +
                                       std::to_string(tune.Beats));
        tune.Voices.push_back(voice);
        shape.clear();
        voiceWords.clear();
        return true;
    };
    while (std::getline(lines, line)) {
        ++lineNo;
        const std::vector<std::string> w = Words(line);
        if (w.empty()) continue;
        // This check sits after the empty-line skip, so blank lines and `#` comments may still
        // follow `end`.
        if (ended) return fail(lineNo, "nothing may follow \"end\"");
        if (w[0] == "tune") {
            if (!tune.Name.empty()) return fail(lineNo, "one tune a file");
            // The name becomes a file name (`Name + ".ogg"` in `BuildMusic`), so slashes,
            // backslashes and dots are refused.
            if (w.size() != 2 || w[1].find_first_of("/\\.") != std::string::npos) return fail(lineNo, "tune takes its name");
            tune.Name = w[1];
            continue;
        }
        if (tune.Name.empty()) return fail(lineNo, "the file must start with tune \"NAME\"");
        if (w[0] == "loop" || w[0] == "once") {
            if (w.size() != 1) return fail(lineNo, w[0] + " takes nothing");
            // Both words may appear, and the last one wins.
            tune.Loops = w[0] == "loop";
        } else if (w[0] == "beat") {
            int ms = 0;
            // A missing or non-numeric argument makes `stoi` throw, which leaves 0 and fails the
            // range test. So 120 passes, 130 fails, and so does any `beat` after a voice has
            // begun, because each voice is read with the beat in force when it closes.
            try { ms = std::stoi(w.size() == 2 ? w[1] : ""); } catch (...) { ms = 0; }
            if (ms < 20 || ms > 2000 || ms % 20 != 0 || !tune.Voices.empty() || !shape.empty())
                return fail(lineNo, "beat takes milliseconds, a multiple of 20 from 20 to 2000, before the voices");
            tune.BeatMs = ms;
        } else if (w[0] == "voice") {
            // Opening a voice first closes the previous one with the words gathered for it so far.
            if (!finishVoice()) return false;
            if (tune.BeatMs <= 0) return fail(lineNo, "beat must come before the voices");
            if (w.size() < 2) return fail(lineNo, "voice takes a shape and options");
            shape = w[1];
            // Words after the shape on the `voice` line itself are the voice's first options or
            // notes.
            voiceWords.assign(w.begin() + 2, w.end());
            voiceLine = lineNo;
        } else if (w[0] == "end") {
            if (!finishVoice()) return false;
            ended = true;
        } else if (!shape.empty()) {
            for (const std::string& word : w)
                if (word != "|") voiceWords.push_back(word);  // bar lines are for the reader
        } else {
            return fail(lineNo, "unknown line \"" + w[0] + "\"");
        }
    }
    // These checks follow the loop, so a file that simply stops is reported at its last line
    // number.
    if (!ended) return fail(lineNo, "the tune lacks its \"end\"");
    if (tune.Voices.empty()) return fail(lineNo, "the tune has no voice");
    // 58 beats at 500 ms is exactly 29000 ms and passes; 60 beats at 500 ms fails.
    if (tune.Beats * tune.BeatMs > 29000) return fail(lineNo, "a tune lasts 29 seconds at most");
    out = std::move(tune);
    return true;
}

// Stops at the first file that cannot be read or parsed. Names that differ only in case are
// refused, since each name becomes a file name. `out` is replaced only on success.
bool LoadTunes(const std::string& dir, std::vector<TuneSource>& out, std::string& error) {
    std::vector<std::string> files;
    if (!FilesEndingIn(dir, ".tune", files, error)) return false;
    std::vector<TuneSource> tunes;
    for (const std::string& file : files) {
        std::string text;
        if (!ReadFileBytes(file, text, &error)) return false;
        TuneSource tune;
        if (!ParseTune(file, text, tune, error)) return false;
        for (const TuneSource& other : tunes)
            if (SameNameIgnoringCase(other.Name, tune.Name)) {
                error = file + ": tune \"" + tune.Name + "\" is also in " + other.Path;
                return false;
            }
        tunes.push_back(std::move(tune));
    }
    out = std::move(tunes);
    return true;
}

std::vector<float> RenderTune(const TuneSource& tune) {
    const double periodMs = tune.Beats * tune.BeatMs;
    WaveSource wave;
    wave.Name = tune.Name;
    // Each voice is taken by copy, so its notes can be tripled without changing `tune`.
    for (WaveLayer voice : tune.Voices) {
        if (tune.Loops) {
            // Three rounds, of which the middle one is kept: it starts and ends in the middle
            // of the music, where nothing fades, so its end joins its start.
            const std::vector<WaveLayer::Note> round = voice.Notes;
            // Appends two copies of the original notes, giving three rounds in all.
            for (int i = 1; i < 3; ++i) voice.Notes.insert(voice.Notes.end(), round.begin(), round.end());
        }
        wave.Layers.push_back(voice);
    }
    // A tune played once keeps a moment after its last note for the notes to die away.
    wave.LengthMs = int(tune.Loops ? 2 * periodMs + 200 : periodMs + 300);
    const WaveItem made = SynthesizeWave(wave);

    // The decode below reads each frame as two bytes, low byte first, so the frame count is half
    // the byte count.
    const std::size_t frames = made.Samples.size() / 2;
    // The period in frames: 4000 ms gives `4 * kToneRate`, rounded to the nearest whole frame.
    const std::size_t period = std::size_t(std::llround(periodMs * kToneRate / kSecondMs));
    // A looping tune keeps frames `[period, 2 * period)`, the middle round. A tune played once
    // keeps every frame.
    const std::size_t from = tune.Loops ? period : 0, count = tune.Loops ? period : frames;
    std::vector<double> kept(count);
    double sum = 0, peak = 0;
    // If the synthesised wave is shorter than expected, the loop stops early and the remaining
    // kept samples stay 0.
    for (std::size_t i = 0; i < count && from + i < frames; ++i) {
        // Joins the two bytes into a signed 16-bit value; dividing by 32768 maps it to -1 up to
        // just under 1.
        const auto sample = std::int16_t(std::uint16_t(made.Samples[(from + i) * 2]) |
                                         std::uint16_t(made.Samples[(from + i) * 2 + 1] << 8));
        kept[i] = sample / 32768.0;
        sum += kept[i] * kept[i];
        peak = std::max(peak, std::abs(kept[i]));
    }
    const double rms = count > 0 ? std::sqrt(sum / double(count)) : 0;
    // Picks the smaller of the loudness gain and the peak limit. For RMS 0.07 and peak 0.7,
    // `min(0.035 / 0.07, 0.5 / 0.7)` gives 0.5. Silence gives gain 0, so the output is all zeros
    // and `peak` is never divided by.
    const double gain = rms > 0 ? std::min(kMusicRms / rms, kMusicPeak / peak) : 0;
    std::vector<float> out(count);
    for (std::size_t i = 0; i < count; ++i) out[i] = float(kept[i] * gain);
    return out;
}

// Encodes one channel with libvorbis variable-bitrate quality 0.1 and wraps the packets in Ogg
// pages under the fixed serial number, so nothing in the output varies between runs.
std::string EncodeOggVorbis(const std::vector<float>& samples, int rate) {
    vorbis_info info;
    vorbis_info_init(&info);
    vorbis_encode_init_vbr(&info, 1, rate, 0.1f);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, kMusicStreamSerial);

    std::string out;
    ogg_page page;
    // With `flush` false only full pages come out; with `flush` true whatever is buffered is
    // forced into a page. Either way each page's header and body are appended to `out`.
    auto take = [&](bool flush) {
        while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
            out.append(reinterpret_cast<const char*>(page.header), std::size_t(page.header_len));
            out.append(reinterpret_cast<const char*>(page.body), std::size_t(page.body_len));
        }
    };
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    take(true);  // the audio starts on a page of its own

    constexpr std::size_t kChunk = 4096;
    for (std::size_t at = 0;; at += kChunk) {
        // Feeds at most 4096 samples a pass. Once `at` passes the end, `n` is 0, which tells the
        // encoder the stream has ended. With no samples at all, the very first pass does that.
        const std::size_t n = std::min(kChunk, samples.size() - std::min(at, samples.size()));
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, int(n));
            std::copy_n(samples.begin() + std::ptrdiff_t(at), n, buffer[0]);
        }
        vorbis_analysis_wrote(&dsp, int(n));  // 0: the end of the stream
        // Drains every block the encoder can form and then every packet the bitrate manager
        // releases, moving full pages into `out` as they fill.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                take(false);
            }
        }
        // The break comes only after the end-of-stream pass, so the encoder's last blocks are
        // drained first.
        if (n == 0) break;
    }
    // Writes out the last, partly filled page.
    take(true);

    // Frees the libvorbis and libogg state in the reverse order of its setup.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

std::string BuildTuneBytes(const TuneSource& tune) { return EncodeOggVorbis(RenderTune(tune), kToneRate); }

// Reads every tune from `ASSETS/music` before writing anything. A file whose bytes already match
// is left untouched. The first write failure stops the run, with earlier tunes already written.
bool BuildMusic(const std::string& assetsDir, const std::string& outDir, std::string& error) {
    std::vector<TuneSource> tunes;
    if (!LoadTunes((std::filesystem::path(assetsDir) / "music").string(), tunes, error)) return false;
    for (const TuneSource& tune : tunes) {
        const std::string path = (std::filesystem::path(outDir) / (tune.Name + ".ogg")).string();
        const std::string bytes = BuildTuneBytes(tune);
        std::string old;
        if (ReadFileBytes(path, old) && old == bytes) continue;
        if (!WriteFileBytes(path, bytes)) {
            error = "cannot write " + path;
            return false;
        }
    }
    return true;
}
