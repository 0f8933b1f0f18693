// SPDX-License-Identifier: GPL-3.0-or-later
#include "Manifest.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "platform/Pictures.h"
#include "platform/SetFile.h"

namespace {

// One word of a manifest line with its quotes removed; Quoted is set for words that were written
// in quotes.
struct Token {
    std::string Text;
    bool Quoted = false;
};

// Words split at blanks; "..." keeps blanks and '#'; a word starting with '#' starts a comment
// ('#' inside a word, as in the note F#4, is part of it).
bool Tokenize(const std::string& line, std::vector<Token>& out, std::string& why) {
    // out is cleared first so the caller can reuse one vector for every line.
    out.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (std::isspace((unsigned char)c)) { ++i; continue; }
        // This test is reached only at the start of a word, so a '#' inside a word is kept.
        if (c == '#') break;
        if (c == '"') {
            const std::size_t end = line.find('"', i + 1);
            if (end == std::string::npos) { why = "unclosed quote"; return false; }
            // A pair of quotes with nothing between them gives an empty word; quoted text keeps
            // its blanks and '#'.
            out.push_back({line.substr(i + 1, end - i - 1), true});
            i = end + 1;
            continue;
        }
        std::size_t end = i;
        // A bare word also stops at a quote, so ab"c d" becomes the two words ab and c d.
        while (end < line.size() && !std::isspace((unsigned char)line[end]) && line[end] != '"')
            ++end;
        out.push_back({line.substr(i, end - i), false});
        i = end;
    }
    return true;
}

bool ParseInt(const std::string& s, int& v) {
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole string must be consumed: "12x" and the empty string fail, and from_chars does not
    // accept a leading '+'.
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool ParseDouble(const std::string& s, double& v) {
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// "WxH" with both parts 0 or more.
bool ParseSize(const std::string& s, int& w, int& h) {
    // Splits at the first 'x': "16x8" gives 16 and 8, while "x8" fails because its empty width
    // does not parse.
    const std::size_t x = s.find('x');
    return x != std::string::npos && ParseInt(s.substr(0, x), w) && ParseInt(s.substr(x + 1), h) &&
           w >= 0 && h >= 0;
}

bool ParseColour(const std::string& s, Colour& c) {
    // Exactly six hex digits in either letter case: "FF8000" gives 0xFF8000, while a 0x prefix or
    // a sign fails.
    if (s.size() != 6) return false;
    unsigned v = 0;
    const auto r = std::from_chars(s.data(), s.data() + 6, v, 16);
    if (r.ec != std::errc() || r.ptr != s.data() + 6) return false;
    c = v;
    return true;
}

bool ParseStep(const std::string& s, WaveLayer::Step& step) {
    const std::size_t dash = s.find('-');
    // A single value is a steady tone, so "440" gives From = To = 440, and "200-800" gives From
    // 200 and To 800; a leading '-' leaves an empty From that fails to parse.
    if (dash == std::string::npos) {
        if (!ParseDouble(s, step.From)) return false;
        step.To = step.From;
    } else if (!ParseDouble(s.substr(0, dash), step.From) || !ParseDouble(s.substr(dash + 1), step.To)) {
        return false;
    }
    // Both ends must lie from 20 to 11025 Hz.
    return step.From >= 20 && step.To >= 20 && step.From <= 11025 && step.To <= 11025;
}

// "C5", "F#4", "Bb3" (A4 = 440 Hz) or "-" for a rest, optionally ":BEATS".
bool ParseNote(const std::string& s, WaveLayer::Note& note) {
    std::string name = s;
    note.Beats = 1;
    // The beat count after ':' runs from 1 to 64 and defaults to 1; it is stripped before the name
    // is read, so "-:2" is a two-beat rest.
    if (const std::size_t colon = s.find(':'); colon != std::string::npos) {
        if (!ParseInt(s.substr(colon + 1), note.Beats) || note.Beats < 1 || note.Beats > 64) return false;
        name = s.substr(0, colon);
    }
    if (name == "-") {
        note.Hz = 0;
        return true;
    }
    static const int semis[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return false;
    // The table is indexed by the letter minus 'A'; the size check above makes sure name[1] exists
    // for the accidental test.
    int semi = semis[name[0] - 'A'];
    std::size_t i = 1;
    if (name[i] == '#') ++semi, ++i;
    else if (name[i] == 'b') --semi, ++i;
    int octave = 0;
    if (i >= name.size() || !ParseInt(name.substr(i), octave) || octave < 0 || octave > 8) return false;
    // MIDI numbering with C4 = 60: "F#4" gives 12 * 5 + 6 = 66 and 440 * 2^(-3/12), about 370 Hz,
    // while "A4" gives 69 and exactly 440 Hz.
    const int midi = 12 * (octave + 1) + semi;
    note.Hz = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    // Notes outside 20 to 11025 Hz fail, such as Cb0 at about 15 Hz.
    return note.Hz >= 20 && note.Hz <= 11025;
}

// key=value options of a tone or notes line.
bool ParseLayerOption(const std::string& s, WaveLayer& layer, std::string& why) {
    const std::size_t eq = s.find('=');
    // Without '=' the whole word is the key and the value is empty; the caller here only passes
    // words that hold '='.
    const std::string key = s.substr(0, eq), value = eq == std::string::npos ? "" : s.substr(eq + 1);
    double v = 0;
    // Writes out only when the value parses and lies within [lo, hi]; the message prints the
    // bounds as whole numbers.
    auto number = [&](double lo, double hi, double& out) {
        if (!ParseDouble(value, v) || v < lo || v > hi) {
            why = key + " takes a number from " + std::to_string(int(lo)) + " to " + std::to_string(int(hi));
            return false;
        }
        out = v;
        return true;
    };
    if (key == "level") return number(0, 1, layer.Level);
    if (key == "attack") return number(0, 60000, layer.AttackMs);
    if (key == "decay") return number(1, 60000, layer.DecayMs);
    if (key == "start") return number(0, 60000, layer.StartMs);
    if (key == "for") return number(1, 60000, layer.ForMs);
    if (key == "duty") {
        // Duty is first read with the 0 to 1 check and then narrowed, so the second message can
        // give the real range of 0.05 to 0.95.
        if (!number(0, 1, layer.Duty)) return false;
        if (layer.Duty < 0.05 || layer.Duty > 0.95) return why = "duty takes 0.05 to 0.95", false;
        return true;
    }
    if (key == "arpms") return number(5, 1000, layer.ArpMs);
    if (key == "vibrato") {  // HZ:CENTS
        const std::size_t colon = value.find(':');
        // Needs both parts, HZ from 0 to 50 and CENTS from 0 to 1200, as in vibrato=6:20; the
        // layer's fields may already hold the parsed parts when this fails, but the error ends the
        // parse.
        if (colon == std::string::npos || !ParseDouble(value.substr(0, colon), layer.VibratoHz) ||
            !ParseDouble(value.substr(colon + 1), layer.VibratoCents) || layer.VibratoHz < 0 || layer.VibratoHz > 50 ||
            layer.VibratoCents < 0 || layer.VibratoCents > 1200)
            return why = "vibrato takes HZ:CENTS", false;
        return true;
    }
    if (key == "arp") {  // semitones, comma separated
        // Replaces any earlier arp list on the same layer.
        layer.Arp.clear();
        std::size_t from = 0;
        // Using <= also visits the piece after the last comma, so "0,4,7" gives 0, 4 and 7, while
        // a trailing comma or an empty value gives an empty piece that fails.
        while (from <= value.size()) {
            const std::size_t comma = std::min(value.find(',', from), value.size());
            int semi = 0;
            if (!ParseInt(value.substr(from, comma - from), semi) || semi < -24 || semi > 24)
                return why = "arp takes semitones like 0,4,7", false;
            layer.Arp.push_back(semi);
            from = comma + 1;
        }
        return true;
    }
    why = "unknown option \"" + s + "\"";
    return false;
}

// Reads a manifest line by line into a SetSource: the first statement names the set and its kind,
// then each picture or wave opens with its name, takes fields, and is appended to the set only at
// its "end".
class Parser {
public:
    Parser(const std::string& path, SetSource& out, std::string& error)
        : path_(path), out_(out), error_(error) {}

    bool Run(const std::string& text) {
        std::istringstream lines(text);
        std::string line;
        std::vector<Token> t;
        while (std::getline(lines, line)) {
            // line_ counts from 1, so errors point at the line being read; the checks after the
            // loop report the last line's number.
            ++line_;
            std::string why;
            if (!Tokenize(line, t, why)) return Fail(why);
            if (t.empty()) continue;
            if (!Statement(t)) return false;
        }
        // Checks on the whole set once the text is done: an item still open, no kind line, or no
        // finished item each fail.
        if (inPicture_ || inWave_) return Fail("last item lacks its \"end\"");
        if (!haveKind_) return Fail("no \"pictures\" or \"sounds\" line");
        if (out_.Pictures.empty() && out_.Waves.empty()) return Fail("the set has no items");
        return true;
    }

private:
    bool Fail(const std::string& why) {
        // Always returns false, so callers can write return Fail(...).
        error_ = path_ + ":" + std::to_string(line_) + ": " + why;
        return false;
    }

    bool Statement(const std::vector<Token>& t) {
        const std::string& key = t[0].Text;
        const std::size_t args = t.size() - 1;
        // The kind line must come once and before anything else, and the set name may not hold '/'
        // or '\'.
        if (key == "pictures" || key == "sounds") {
            if (haveKind_) return Fail("the set is already named");
            if (args != 1) return Fail(key + " takes the set name");
            haveKind_ = true;
            out_.What = key == "pictures" ? SetSource::Kind::Pictures : SetSource::Kind::Sounds;
            out_.Name = t[1].Text;
            if (out_.Name.empty() || out_.Name.find_first_of("/\\") != std::string::npos)
                return Fail("bad set name");
            return true;
        }
        if (!haveKind_) return Fail("the manifest must start with \"pictures\" or \"sounds\"");
        if (key == "picture" || key == "wave") {
            // Items do not nest: a new picture or wave needs the previous item's end first.
            if (inPicture_ || inWave_) return Fail("previous item lacks its \"end\"");
            if (args != 1) return Fail(key + " takes the item name");
            const bool pictures = out_.What == SetSource::Kind::Pictures;
            // A picture may only appear in a picture set, and a wave only in a sound set.
            if ((key == "picture") != pictures) return Fail(key + " in a " + (pictures ? "picture" : "sound") + " set");
            // Checked against finished items only, ignoring case; the open item is not yet in the
            // set, but none can be open at this point.
            if (NameTaken(t[1].Text)) return Fail("item \"" + t[1].Text + "\" is listed twice");
            if (pictures) {
                inPicture_ = true;
                // Resetting the item and seen_ gives each item fresh fields and its own
                // bookkeeping for once-only keys.
                picture_ = PictureSource{};
                picture_.Name = t[1].Text;
                picture_.Line = line_;
                seen_.clear();
            } else {
                inWave_ = true;
                wave_ = WaveSource{};
                wave_.Name = t[1].Text;
                wave_.Line = line_;
                seen_.clear();
            }
            return true;
        }
        if (key == "end") {
            if (args != 0) return Fail("end takes nothing");
            if (inPicture_) return EndPicture();
            if (inWave_) return EndWave();
            return Fail("end without an item");
        }
        // Any other key is a field of the open item; outside an item it is unknown.
        if (inPicture_) return PictureField(t);
        if (inWave_) return WaveField(t);
        return Fail("unknown line \"" + key + "\"");
    }

    bool NameTaken(const std::string& name) const {
        for (const PictureSource& p : out_.Pictures)
            if (SameNameIgnoringCase(p.Name, name)) return true;
        for (const WaveSource& w : out_.Waves)
            if (SameNameIgnoringCase(w.Name, name)) return true;
        return false;
    }

    // Records a field key and fails the second time that key appears within the current item.
    bool Once(const std::string& key) {
        if (std::find(seen_.begin(), seen_.end(), key) != seen_.end()) return Fail(key + " given twice");
        seen_.push_back(key);
        return true;
    }

    bool PictureField(const std::vector<Token>& t) {
        const std::string& key = t[0].Text;
        const std::size_t args = t.size() - 1;
        // The key is recorded before it is checked, so an unknown field still fails, only with its
        // own message.
        if (!Once(key)) return false;
        if (key == "size") {
            // The picture size must be at least 1x1, although ParseSize alone allows 0.
            if (args != 1 || !ParseSize(t[1].Text, picture_.Width, picture_.Height) ||
                picture_.Width == 0 || picture_.Height == 0)
                return Fail("size takes WIDTHxHEIGHT");
        } else if (key == "pattern") {
            // Unlike size, pattern may be 0 in either part, meaning the whole picture in that
            // direction.
            if (args != 1 || !ParseSize(t[1].Text, picture_.PatternWidth, picture_.PatternHeight))
                return Fail("pattern takes WIDTHxHEIGHT (0x0: the whole picture)");
        } else if (key == "transparent") {
            Colour c = 0;
            // none clears any transparent colour; transparent still counts as given, which
            // EndPicture requires.
            if (args == 1 && t[1].Text == "none") picture_.Transparent.reset();
            else if (args == 1 && ParseColour(t[1].Text, c)) picture_.Transparent = c;
            else return Fail("transparent takes RRGGBB or none");
        } else if (key == "look") {
            if (args < 1) return Fail("look takes a kind");
            // The first word names the look, and the remaining words, quoted or not, become its
            // arguments in order.
            picture_.Look = t[1].Text;
            picture_.LookArgs.clear();
            for (std::size_t i = 2; i < t.size(); ++i) picture_.LookArgs.push_back(t[i].Text);
        } else if (key == "colours") {
            if (args < 1) return Fail("colours takes one or more RRGGBB");
            // Colours are appended in order; every one must parse, and Once limits each picture to
            // one colours line.
            for (std::size_t i = 1; i < t.size(); ++i) {
                Colour c = 0;
                if (!ParseColour(t[i].Text, c)) return Fail("bad colour \"" + t[i].Text + "\"");
                picture_.Colours.push_back(c);
            }
        } else {
            return Fail("unknown picture field \"" + key + "\"");
        }
        return true;
    }

    bool EndPicture() {
        // size, pattern and transparent are required, while look and colours are not.
        for (const char* need : {"size", "pattern", "transparent"})
            if (std::find(seen_.begin(), seen_.end(), need) == seen_.end())
                return Fail("picture \"" + picture_.Name + "\" lacks its " + need);
        const PictureSource& p = picture_;
        // The pattern must fit inside and divide the picture: 64x32 with 16x16 passes, but 20 wide
        // with 16 fails; a 0 part skips its divisibility test.
        if (p.PatternWidth > p.Width || p.PatternHeight > p.Height ||
            (p.PatternWidth > 0 && p.Width % p.PatternWidth != 0) ||
            (p.PatternHeight > 0 && p.Height % p.PatternHeight != 0))
            return Fail("pattern size of \"" + p.Name + "\" does not divide its picture");
        // The finished picture is copied into the set only here, so an item that fails earlier
        // never appears in it.
        out_.Pictures.push_back(picture_);
        inPicture_ = false;
        return true;
    }

    bool WaveField(const std::vector<Token>& t) {
        const std::string& key = t[0].Text;
        const std::size_t args = t.size() - 1;
        // length and gain may each be given once, while tone and notes lines may repeat, each
        // adding a layer.
        if (key == "length") {
            if (!Once(key)) return false;
            if (args != 1 || !ParseInt(t[1].Text, wave_.LengthMs) || wave_.LengthMs < 10 ||
                wave_.LengthMs > 60000)
                return Fail("length takes milliseconds (10 to 60000)");
            return true;
        }
        if (key == "gain") {
            if (!Once(key)) return false;
            if (args != 1 || !ParseDouble(t[1].Text, wave_.GainDb) || wave_.GainDb < -30 || wave_.GainDb > 12)
                return Fail("gain takes decibels (-30 to 12)");
            return true;
        }
        if (key != "tone" && key != "notes") return Fail("unknown wave field \"" + key + "\"");
        static const char* shapes[] = {"sine", "square", "triangle", "saw", "noise"};
        // The shape word must be one of the five names, compared exactly.
        if (args < 1 || std::find_if(std::begin(shapes), std::end(shapes), [&](const char* s) {
                            return t[1].Text == s;
                        }) == std::end(shapes))
            return Fail(key + " takes sine, square, triangle, saw or noise first");
        WaveLayer layer;
        layer.What = key == "tone" ? WaveLayer::Kind::Tone : WaveLayer::Kind::Notes;
        layer.Shape = t[1].Text;
        std::size_t i = 2;
        if (layer.What == WaveLayer::Kind::Notes) {
            // A notes line gives its beat in milliseconds second, so its notes start at the fourth
            // word.
            if (args < 2 || !ParseDouble(t[2].Text, layer.BeatMs) || layer.BeatMs < 5 || layer.BeatMs > 5000)
                return Fail("notes takes a shape, the beat in milliseconds (5 to 5000) and the notes");
            i = 3;
        }
        for (; i < t.size(); ++i) {
            const std::string& word = t[i].Text;
            // Options may be mixed with steps or notes in any order; any word holding '=' is taken
            // as an option, so note lengths use ':' as in C5:2.
            if (word.find('=') != std::string::npos) {
                std::string why;
                if (!ParseLayerOption(word, layer, why)) return Fail(why);
            } else if (layer.What == WaveLayer::Kind::Tone) {
                WaveLayer::Step step;
                if (!ParseStep(word, step)) return Fail("bad step \"" + word + "\" (HZ or HZ-HZ, 20 to 11025)");
                layer.Steps.push_back(step);
            } else {
                WaveLayer::Note note;
                if (!ParseNote(word, note)) return Fail("bad note \"" + word + "\" (like C5, F#4, Bb3, - or C5:2)");
                layer.Notes.push_back(note);
            }
        }
        // A layer needs at least one step or note; options alone are not enough.
        if (layer.Steps.empty() && layer.Notes.empty()) return Fail(key + " has no " + (key == "tone" ? "steps" : "notes"));
        wave_.Layers.push_back(layer);
        return true;
    }

    bool EndWave() {
        // A wave needs its length and at least one layer; gain is optional.
        if (std::find(seen_.begin(), seen_.end(), "length") == seen_.end())
            return Fail("wave \"" + wave_.Name + "\" lacks its length");
        if (wave_.Layers.empty()) return Fail("wave \"" + wave_.Name + "\" has no tone or notes line");
        out_.Waves.push_back(wave_);
        inWave_ = false;
        return true;
    }

    // path_ refers to the caller's string, so a Parser must not outlive it; the one built in
    // ParseManifest lives only for its Run call.
    const std::string& path_;
    SetSource& out_;
    std::string& error_;
    int line_ = 0;
    bool haveKind_ = false, inPicture_ = false, inWave_ = false;
    PictureSource picture_;
    WaveSource wave_;
    // Field keys seen in the current item, cleared whenever a new item starts.
    std::vector<std::string> seen_;
};

}  // namespace

bool ParseManifest(const std::string& path, const std::string& text, SetSource& out,
                   std::string& error) {
    // Parses into a local set so that out stays as it was when the manifest has an error.
    SetSource read;
    read.Path = path;
    if (!Parser(path, read, error).Run(text)) return false;
    out = std::move(read);
    return true;
}

bool LoadManifests(const std::string& dir, std::vector<SetSource>& out, std::string& error) {
    std::vector<std::string> files;
    // An empty folder is an error, as is any manifest that cannot be read or parsed, which stops
    // the load at that file.
    if (!FilesEndingIn(dir, ".set", files, error)) return false;
    if (files.empty()) {
        error = "no *.set manifests in " + dir;
        return false;
    }

    std::vector<SetSource> sets;
    for (const std::string& file : files) {
        std::string text;
        if (!ReadFileBytes(file, text, &error)) return false;
        SetSource set;
        if (!ParseManifest(file, text, set, error)) return false;
        // No two manifests may give the same FileName, ignoring case; the message names both
        // manifest paths.
        for (const SetSource& other : sets)
            if (SameNameIgnoringCase(other.FileName(), set.FileName())) {
                error = file + ": set \"" + set.Name + "\" is also made by " + other.Path;
                return false;
            }
        sets.push_back(std::move(set));
    }
    // out is replaced only after every manifest loads, so a failure leaves it unchanged.
    out = std::move(sets);
    return true;
}
