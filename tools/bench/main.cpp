// SPDX-License-Identifier: GPL-3.0-or-later
// gorbin-bench: the frame budget of every scene, our blitter beside SDL2's and memcpy, and
// (with --desktop) the desktop game's start-up, memory and clock; ends with the budgets.
//
//   gorbin-bench [--desktop [--startups N] [--desktop-seconds N]] [Google Benchmark flags]
//   gorbin-bench --profile SCENE [--steps N] [--trace-allocations] [--digest]
//       runs only the measured steps of one scene, for callgrind (collects only the steps);
//       with --trace-allocations every allocation inside a step prints its call stack; with
//       --digest it prints a hash of every step's screen and state, so that two builds can be
//       shown to play the same game to the pixel
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Allocations.h"
#include "Blits.h"
#include "Callgrind.h"
#include "Figures.h"
#include "Scenes.h"

// posix_spawn takes the environment explicitly, and passing this one lets DISPLAY or
// WAYLAND_DISPLAY reach the desktop probe.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Microseconds(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// The budgets this game keeps on a modest two-core machine.
constexpr double WorstP99BudgetUs = 2000;
constexpr double SdlRatioBudget = 1.0;
constexpr double MemcpyRatioBudget = 3.0;
constexpr double StartUpBudgetMs = 300;
constexpr double ResidentBudgetMb = 80;
// This is a fraction of 60, so the timer holds between 59.4 and 60.6 ticks a second.
constexpr double TickRateTolerance = 0.01;
// The process's CPU time per wall second while a level plays; full screen on 1920 x 1080.
constexpr std::pair<const char*, double> PresentingBudgetsMsPerS[] = {{"1x", 10}, {"2x", 16}, {"full_screen", 120}};

// Set once at the start of main, before any benchmark or profile runs; every BenchGame built here
// reads its data from it.
std::string dataDir;

// ---- the scenes -------------------------------------------------------------------------------

// The time of one measured step: on the CPU (the budget's figure, since this machine is shared
// and a frame preempted by another process has not cost more) and on the wall clock.
struct StepTime {
    double cpuUs = 0, wallUs = 0;
};

template <class F>
StepTime Measure(F&& step) {
    const std::int64_t cpu0 = bench::ThreadCpuNs();
    const Clock::time_point t0 = Clock::now();
    step();
    const Clock::time_point t1 = Clock::now();
    const std::int64_t cpu1 = bench::ThreadCpuNs();
    return {double(cpu1 - cpu0) / 1e3, Microseconds(t1 - t0)};
}

// Prepare runs untimed before each sample and only Step is measured. The scene name always comes
// from AllScenes through the registration in main.
void RunScene(benchmark::State& state, const std::string& name) {
    std::unique_ptr<bench::Scene> scene = bench::SceneNamed(name);
    bench::BenchGame g(dataDir);
    std::vector<double> cpu, wall;
    // The iteration count is fixed at registration to the scene's Samples, so these vectors are
    // sized once for the whole run.
    cpu.reserve(std::size_t(state.max_iterations));
    wall.reserve(std::size_t(state.max_iterations));
    std::uint64_t allocations = 0, created = 0;
    double living = 0;
    std::uint64_t steadyTicks = 0;
    for (auto _ : state) {
        scene->Prepare(g);
        // Read after Prepare and before the step, so a step that leaves play, or starts outside
        // it, is known afterwards.
        const bool playingBefore = g.Game().GameState == gsPlaying;
        const std::uint64_t a0 = bench::HeapAllocations(), c0 = g.Engine().Created();
        const StepTime t = Measure([&] { scene->Step(g); });
        const std::uint64_t a1 = bench::HeapAllocations(), c1 = g.Engine().Created();
        // Each new sprite is one allocation of its own; everything else is the frame's. A
        // steady play tick is one that stays in play: the tick that enters the stage clear
        // reads the next level's code, and the one the hero dies in builds the game-over
        // screen.
        if (!scene->SteadyPlay() || (playingBefore && g.Game().GameState == gsPlaying)) {
            // Each new sprite is taken as one allocation of its own: 5 allocations with 3 new
            // sprites count 2. When there are fewer allocations than sprites, the count is 0
            // instead of an unsigned wrap.
            allocations += (a1 - a0) > (c1 - c0) ? (a1 - a0) - (c1 - c0) : 0;
            ++steadyTicks;
        }
        created += c1 - c0;
        cpu.push_back(t.cpuUs);
        wall.push_back(t.wallUs);
        // With manual time, the time Google Benchmark reports is this CPU figure, in seconds.
        state.SetIterationTime(t.cpuUs / 1e6);
        living += g.Living();
    }
    const bench::Summary s = bench::Summarise(cpu), w = bench::Summarise(wall);
    const double n = double(cpu.size());
    state.counters["sprites"] = living / n;
    state.counters["mean_us"] = s.mean;
    state.counters["median_us"] = s.median;
    state.counters["p99_us"] = s.p99;
    state.counters["p99_wall_us"] = w.p99;
    // A scene whose steps never stayed in play has no qualifying ticks, and the floor of 1 keeps
    // the division defined: it then reports 0.
    state.counters["allocs_per_tick"] = double(allocations) / double(std::max<std::uint64_t>(steadyTicks, 1));
    state.counters["new_sprites_per_tick"] = double(created) / n;
    if (name == "LevelBot10000") state.SetLabel(bench::LevelBotPlays() ? "level bot" : "fixed keys");
}

// ---- our blitter beside SDL2's and memcpy ----------------------------------------------------

void BlitSideBySide(benchmark::State& state) {
    // The bomb-and-group setup plus one tick leaves the engine holding the sprites of that worst
    // frame, which every blitter then draws.
    bench::BenchGame g(dataDir);
    bench::ArmBombAndGroup(g);
    g.Tick();
    const Bitmap& surface = g.Game().DXDraw1.Surface;
    const int w = surface.Width(), h = surface.Height();
    const std::vector<bench::Blit> blits = bench::CaptureDrawList(g.Engine(), surface);

    // All three draw the same thing, or the comparison means nothing.
    Bitmap engineDrawn(w, h), ours(w, h);
    g.Engine().Draw(engineDrawn);
    bench::DrawOurs(blits, ours);
    bench::SdlBlitter sdl(blits, w, h);
    sdl.Draw();
    // Our drawing of the blit list is compared pixel for pixel with both the engine's own drawing
    // and SDL's. A mismatch skips the benchmark, so it is never captured for the budgets.
    if (!(engineDrawn == ours) || !(sdl.Target() == ours)) {
        state.SkipWithError("the blit list does not draw what the engine draws");
        return;
    }
    // The second floor is built with the extra flag set; only the first one's Pixels are reported,
    // as pixels_written.
    bench::MemcpyFloor floor(blits, w, h), wholeRows(blits, w, h, true);

    std::vector<double> oursUs, sdlUs, memcpyUs, rowsUs, oursWallUs;
    for (auto* v : {&oursUs, &sdlUs, &memcpyUs, &rowsUs, &oursWallUs}) v->reserve(std::size_t(state.max_iterations));
    std::uint64_t allocations = 0;
    int round = 0;
    for (auto _ : state) {
        // Each in turn goes first, so none always finds the pictures warm.
        const auto timeOurs = [&] {
            const std::uint64_t a0 = bench::HeapAllocations();
            const StepTime t = Measure([&] { bench::DrawOurs(blits, ours); });
            allocations += bench::HeapAllocations() - a0;
            oursUs.push_back(t.cpuUs);
            oursWallUs.push_back(t.wallUs);
            // Only our blitter sets the iteration time, so the benchmark table's time column is
            // ours alone.
            state.SetIterationTime(t.cpuUs / 1e6);
        };
        const auto timeSdl = [&] { sdlUs.push_back(Measure([&] { sdl.Draw(); }).cpuUs); };
        const auto timeMemcpy = [&] {
            memcpyUs.push_back(Measure([&] { floor.Draw(); }).cpuUs);
            rowsUs.push_back(Measure([&] { wholeRows.Draw(); }).cpuUs);
        };
        // The rounds rotate the order: round 0 times ours first, round 1 times ours last, and
        // round 2 times ours in the middle.
        switch (round++ % 3) {
            case 0: timeOurs(); timeSdl(); timeMemcpy(); break;
            case 1: timeSdl(); timeMemcpy(); timeOurs(); break;
            default: timeMemcpy(); timeOurs(); timeSdl(); break;
        }
    }
    const bench::Summary o = bench::Summarise(oursUs), s = bench::Summarise(sdlUs),
                         m = bench::Summarise(memcpyUs);
    const double n = double(oursUs.size());
    state.counters["sprites"] = g.Living();
    state.counters["blits"] = double(blits.size());
    state.counters["pixels"] = double(bench::CoveredPixels(blits, w, h));
    state.counters["pixels_written"] = double(floor.Pixels());
    state.counters["mean_us"] = o.mean;
    state.counters["median_us"] = o.median;
    state.counters["p99_us"] = o.p99;
    state.counters["p99_wall_us"] = bench::Summarise(oursWallUs).p99;
    // Only allocations made while our blitter draws are counted, divided by the number of times it
    // drew.
    state.counters["allocs_per_tick"] = double(allocations) / n;
    state.counters["sdl_median_us"] = s.median;
    state.counters["memcpy_median_us"] = m.median;
    state.counters["memcpy_rows_median_us"] = bench::Summarise(rowsUs).median;
    // Medians: this machine is shared, and a stray stall should not decide a ratio.
    state.counters["ratio_vs_sdl"] = o.median / s.median;
    state.counters["ratio_vs_memcpy"] = o.median / m.median;
}

// ---- the desktop game -------------------------------------------------------------------------

struct DesktopFigures {
    // Set only when at least one "key": number pair was parsed from the probe's output.
    bool ran = false;
    std::string error;
    // Figures keyed by the names the probe prints. RunDesktop adds keys for the start-ups and for
    // each presenting mode.
    std::map<std::string, double> values;
};

// Runs gorbin-bench-desktop in a process of its own and reads the line of figures it prints.
DesktopFigures RunDesktopProbe(int seconds, const std::vector<std::string>& extra = {}) {
    DesktopFigures out;
    std::error_code ec;
    // On failure read_symlink yields an empty path, and the probe's name is then taken relative to
    // the working directory.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "gorbin-bench-desktop";
    // Checked before the pipe is opened, so this early return leaves no descriptor behind.
    if (!getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY")) {
        out.error = "no display: run under xvfb-run -a";
        return out;
    }
    int pipefd[2];
    if (pipe(pipefd) != 0) {
        out.error = "no pipe";
        return out;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, standard output becomes the pipe's write end, and the read end is closed
    // there.
    posix_spawn_file_actions_adddup2(&actions, pipefd[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipefd[0]);
    const std::string exePath = exe.string(), secs = std::to_string(seconds);
    // Taken on the monotonic clock just before the spawn; every process shares that clock, so the
    // child can time its first frame from this moment.
    const std::string spawnedAt = std::to_string(bench::MonotonicNs());
    std::vector<char*> argv = {const_cast<char*>(exePath.c_str()), const_cast<char*>("--spawned-at"),
                               const_cast<char*>(spawnedAt.c_str()), const_cast<char*>("--seconds"),
                               const_cast<char*>(secs.c_str())};
    for (const std::string& arg : extra) argv.push_back(const_cast<char*>(arg.c_str()));
    // execve-style argument lists must end with a null pointer.
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, exePath.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must be closed; otherwise read would never see
    // end-of-file after the child exits, and the loop below would block.
    close(pipefd[1]);
    if (rc != 0) {
        close(pipefd[0]);
        out.error = "cannot start " + exePath;
        return out;
    }
    std::string text;
    char buffer[4096];
    // Reads until end-of-file or an error, collecting the whole output, however many chunks it
    // arrives in.
    for (ssize_t n; (n = read(pipefd[0], buffer, sizeof buffer)) > 0;) text.append(buffer, std::size_t(n));
    close(pipefd[0]);
    int status = 0;
    // Reaps the child; its status is shown only when nothing could be parsed.
    waitpid(pid, &status, 0);
    // One line of "key": number pairs.
    for (std::size_t at = 0; (at = text.find('"', at)) != std::string::npos;) {
        const std::size_t end = text.find('"', at + 1);
        if (end == std::string::npos || end + 1 >= text.size() || text[end + 1] != ':') break;
        out.values[text.substr(at + 1, end - at - 1)] = std::strtod(text.c_str() + end + 2, nullptr);
        at = end + 1;
    }
    // The exit status plays no part in success: any parsed pair counts as a run.
    out.ran = !out.values.empty();
    if (!out.ran) out.error = "the desktop probe printed nothing (status " + std::to_string(status) + ")";
    return out;
}

// Start-up from several fresh processes (the median counts: this machine is shared), then one
// long run for the memory and the clock.
DesktopFigures RunDesktop(int startups, int seconds, std::ostream& log) {
    std::vector<double> wall, cpu;
    // A probe run of 0 seconds only starts up, so each one measures a fresh start-up.
    for (int i = 0; i < startups; ++i) {
        const DesktopFigures start = RunDesktopProbe(0);
        // A start-up that fails ends the whole desktop measurement with its error, and the long
        // run never happens.
        if (!start.ran) return start;
        wall.push_back(start.values.at("first_frame_ms"));
        cpu.push_back(start.values.at("first_frame_cpu_ms"));
        log << "  start-up " << i + 1 << ": first frame after " << wall.back() << " ms (" << cpu.back()
            << " ms on the CPU)\n";
    }
    DesktopFigures out = RunDesktopProbe(seconds);
    if (!out.ran) return out;
    for (const auto& [key, value] : out.values) log << "  " << key << " = " << value << "\n";
    // What playing costs the machine: 30 s of a level at 1x, at 2x and in full screen.
    const struct {
        const char* Name;
        std::vector<std::string> Args;
    } presenting[] = {{"1x", {"--zoom", "1"}}, {"2x", {"--zoom", "2"}}, {"full_screen", {"--full-screen"}}};
    for (const auto& p : presenting) {
        const DesktopFigures play = RunDesktopProbe(40, p.Args);
        // A failed presenting run leaves its keys unset, and ReportBudgets then reports that mode
        // as not run.
        if (!play.ran) continue;
        out.values[std::string("cpu_ms_per_s_") + p.Name] = play.values.at("cpu_ms_per_s");
        out.values[std::string("screen_width_") + p.Name] = play.values.at("screen_width");
        out.values[std::string("screen_height_") + p.Name] = play.values.at("screen_height");
        log << "  playing at " << p.Name << ": " << play.values.at("cpu_ms_per_s") << " ms of CPU a second over "
            << play.values.at("play_seconds") << " s, zoom " << play.values.at("zoom") << ", full screen "
            << play.values.at("full_screen") << ", screen " << play.values.at("screen_width") << " x "
            << play.values.at("screen_height") << "\n";
    }
    // The start-up medians replace the long run's own first-frame figures. With zero start-ups,
    // the long run's figures stay, and the report then says "median of 1".
    if (!wall.empty()) {
        const bench::Summary w = bench::Summarise(wall), c = bench::Summarise(cpu);
        out.values["first_frame_ms"] = w.median;
        out.values["first_frame_max_ms"] = w.max;
        out.values["first_frame_cpu_ms"] = c.median;
        out.values["startups"] = double(wall.size());
    }
    return out;
}

// The machine's load average over the last minute, which the wall-clock figures depend on.
double LoadAverage() {
    // Stays -1 when the file cannot be opened or its first field does not parse as a number.
    double load = -1;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1) load = -1;
        std::fclose(f);
    }
    return load;
}

// ---- the report -------------------------------------------------------------------------------

struct Captured {
    std::string name;
    std::map<std::string, double> counters;
};

template <class Base>
class CapturingReporter : public Base {
public:
    std::vector<Captured> runs;
    // Keeps only plain iteration runs that did not fail, keyed by their registered name, then
    // hands the report on so the usual table or JSON is still printed.
    void ReportRuns(const std::vector<benchmark::BenchmarkReporter::Run>& report) override {
        for (const auto& r : report) {
            if (r.run_type != benchmark::BenchmarkReporter::Run::RT_Iteration || r.error_occurred) continue;
            Captured c{r.run_name.function_name, {}};
            for (const auto& [key, counter] : r.counters) c.counters[key] = counter.value;
            runs.push_back(std::move(c));
        }
        Base::ReportRuns(report);
    }
};

// Prints every budget with its figure; false when one is broken.
bool ReportBudgets(std::ostream& out, const std::vector<Captured>& runs, const DesktopFigures* desktop) {
    // Cleared by any line whose result is false; lines with no result (not measured) leave it as
    // it is.
    bool allHeld = true;
    const auto line = [&](const std::string& what, const std::string& figure, std::optional<bool> held) {
        if (held && !*held) allHeld = false;
        char text[256];
        std::snprintf(text, sizeof text, "  %-72s %-16s %s\n", what.c_str(), figure.c_str(),
                      !held ? "not measured" : *held ? "holds" : "BROKEN");
        out << text;
    };
    const auto number = [](double v, const char* unit, int decimals = 1) {
        char text[64];
        // An empty unit means no space: number(1.234, "", 2) gives "1.23", and number(850, "us")
        // gives "850.0 us".
        std::snprintf(text, sizeof text, *unit ? "%.*f %s" : "%.*f%s", decimals, v, unit);
        return std::string(text);
    };
    out << "\nBudgets\n";

    // The worst scene is the one with the highest CPU p99 among the scene runs. BlitSideBySide is
    // set aside, since its figures are judged by ratios instead.
    const Captured* worst = nullptr;
    const Captured* blit = nullptr;
    for (const Captured& r : runs) {
        if (r.name == "BlitSideBySide") {
            blit = &r;
            continue;
        }
        if (!worst || r.counters.at("p99_us") > worst->counters.at("p99_us")) worst = &r;
    }
    if (worst)
        line("worst scene's p99 tick + draw < 2 ms (" + worst->name + ")",
             number(worst->counters.at("p99_us"), "us"), worst->counters.at("p99_us") < WorstP99BudgetUs);
    else
        line("worst scene's p99 tick + draw < 2 ms", "-", std::nullopt);
    if (blit) {
        line("our blitter / SDL2's, same sprites <= 1.0", number(blit->counters.at("ratio_vs_sdl"), "", 2),
             blit->counters.at("ratio_vs_sdl") <= SdlRatioBudget);
        line("our blitter / memcpy floor <= 3.0", number(blit->counters.at("ratio_vs_memcpy"), "", 2),
             blit->counters.at("ratio_vs_memcpy") <= MemcpyRatioBudget);
    } else {
        line("our blitter / SDL2's, same sprites <= 1.0", "-", std::nullopt);
        line("our blitter / memcpy floor <= 3.0", "-", std::nullopt);
    }
    bool steadyRan = false;
    // Each steady scene that ran must show exactly zero allocations per qualifying tick.
    for (const char* steady : {"PlayIdle", "LevelBot10000"})
        for (const Captured& r : runs)
            if (r.name == steady) {
                steadyRan = true;
                line(std::string("no allocation in a steady play tick beyond new sprites (") + steady + ")",
                     number(r.counters.at("allocs_per_tick"), "per tick", 3), r.counters.at("allocs_per_tick") == 0);
            }
    if (!steadyRan) line("no allocation in a steady play tick beyond new sprites", "-", std::nullopt);

    if (!desktop) {
        line("desktop start-up to first presented frame < 300 ms", "(--desktop)", std::nullopt);
        line("desktop resident memory < 80 MB", "(--desktop)", std::nullopt);
        line("desktop timer 60 ticks a second within 1 %", "(--desktop)", std::nullopt);
        line("desktop CPU while playing: 1x, 2x, full screen", "(--desktop)", std::nullopt);
    } else if (!desktop->ran) {
        line("desktop figures", desktop->error, false);
    } else {
        const auto& v = desktop->values;
        const double rate = v.at("ticks_per_second");
        // The startups key exists only when the start-up runs happened; without it, the long run's
        // single start-up is counted as one.
        line("desktop start-up to first presented frame < 300 ms (median of " +
                 std::to_string(v.count("startups") ? int(v.at("startups")) : 1) + ")",
             number(v.at("first_frame_ms"), "ms"), v.at("first_frame_ms") < StartUpBudgetMs);
        line("desktop resident memory < 80 MB (peak)", number(v.at("peak_rss_mb"), "MB"),
             v.at("peak_rss_mb") < ResidentBudgetMb);
        line("desktop timer 60 ticks a second within 1 % over " + number(v.at("seconds"), "s", 0),
             number(rate, "ticks/s", 2), std::fabs(rate - 60) <= 60 * TickRateTolerance);
        for (const auto& [name, budget] : PresentingBudgetsMsPerS) {
            const std::string key = std::string("cpu_ms_per_s_") + name;
            if (!v.count(key)) {
                line(std::string("desktop CPU while playing at ") + name, "did not run", false);
                continue;
            }
            const int w = int(v.at(std::string("screen_width_") + name)), h = int(v.at(std::string("screen_height_") + name));
            // Full screen is budgeted for a 1920 x 1080 screen; on another it is only told.
            const bool counts = std::string(name) != "full_screen" || (w == 1920 && h == 1080);
            line("desktop CPU while playing at " + std::string(name) + " < " + number(budget, "ms/s", 0) + " (" +
                     std::to_string(w) + " x " + std::to_string(h) + " screen)",
                 number(v.at(key), "ms/s", 1), counts ? std::optional<bool>(v.at(key) < budget) : std::nullopt);
        }
    }
    out << (allHeld ? "Every measured budget holds.\n" : "A budget is broken.\n");
    return allHeld;
}

// ---- profiling under callgrind ----------------------------------------------------------------

// FNV-1a over what a player could see of the game after a step: the screen's pixels, the
// state, the score and the sprites.
class Digest {
public:
    void Add(const void* data, std::size_t bytes) {
        const auto* p = static_cast<const unsigned char*>(data);
        // One FNV-1a step per byte: xor in the byte, then multiply by the 64-bit prime, wrapping
        // modulo 2^64.
        for (std::size_t i = 0; i < bytes; ++i) hash_ = (hash_ ^ p[i]) * 1099511628211ull;
    }
    template <class T>
    void Add(const T& value) { Add(&value, sizeof value); }
    void Add(const bench::BenchGame& g) {
        const TForm1& game = g.Game();
        const Bitmap& surface = game.DXDraw1.Surface;
        Add(game.GameState);
        Add(game.Scores.Score);
        Add(game.Field.EnemyCount);
        Add(g.Living());
        Add(surface.Width());
        Add(surface.Height());
        // The surface's raw colour values are hashed last, after the state, score, counts and
        // size.
        Add(surface.Pixels().data(), surface.Pixels().size() * sizeof(Colour));
    }
    std::uint64_t Value() const { return hash_; }

private:
    // The standard 64-bit FNV offset basis, the hash's starting value.
    std::uint64_t hash_ = 14695981039346656037ull;
};

// Each collection toggle is paired around the measured part, so Prepare and the bookkeeping after
// each step stay outside what callgrind collects.
int Profile(const std::string& name, int steps, bool traceAllocations, bool digest) {
    bench::BenchGame g(dataDir);
    // These two names are not scenes. They profile drawing the worst frame's blit list, either
    // with our blitter or with SDL's.
    if (name == "Blits" || name == "BlitsSdl") {
        bench::ArmBombAndGroup(g);
        g.Tick();
        const Bitmap& surface = g.Game().DXDraw1.Surface;
        const auto blits = bench::CaptureDrawList(g.Engine(), surface);
        Bitmap target(surface.Width(), surface.Height());
        bench::SdlBlitter sdl(blits, surface.Width(), surface.Height());
        for (int i = 0; i < steps; ++i) {
            CALLGRIND_TOGGLE_COLLECT;
            if (name == "Blits") bench::DrawOurs(blits, target);
            else sdl.Draw();
            CALLGRIND_TOGGLE_COLLECT;
        }
        std::cout << name << ": " << steps << " steps, " << blits.size() << " blits\n";
        return 0;
    }
    std::unique_ptr<bench::Scene> scene = bench::SceneNamed(name);
    if (!scene) {
        std::cerr << "gorbin-bench: no scene " << name << "\n";
        return 2;
    }
    double living = 0;
    Digest seen;
    for (int i = 0; i < steps; ++i) {
        scene->Prepare(g);
        // Tracing is on only around the step, and it is turned off before Living and the digest
        // run, so their own allocations are not printed.
        bench::TraceAllocations(traceAllocations);
        CALLGRIND_TOGGLE_COLLECT;
        scene->Step(g);
        CALLGRIND_TOGGLE_COLLECT;
        bench::TraceAllocations(false);
        living += g.Living();
        // The digest runs across all the steps, so the single value printed covers the whole run.
        if (digest) seen.Add(g);
    }
    std::cout << name << ": " << steps << " steps, " << living / steps << " sprites on average";
    // The stream is put back to decimal after the hash, so later numbers print normally.
    if (digest) std::cout << ", digest " << std::hex << seen.Value() << std::dec;
    std::cout << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    dataDir = bench::DataDirBesideExecutable();
    bool desktop = false, traceAllocations = false, digest = false;
    // Defaults: a 60-second desktop run after 5 start-ups, and 100 profiled steps.
    int desktopSeconds = 60, startups = 5, steps = 100;
    std::string profile, format = "console";
    // Google Benchmark expects the program name first, and every argument this loop does not claim
    // is passed on after it.
    std::vector<char*> rest = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--desktop") desktop = true;
        else if (arg == "--desktop-seconds" && i + 1 < argc) desktopSeconds = std::atoi(argv[++i]);
        else if (arg == "--startups" && i + 1 < argc) startups = std::atoi(argv[++i]);
        else if (arg == "--profile" && i + 1 < argc) profile = argv[++i];
        else if (arg == "--steps" && i + 1 < argc) steps = std::atoi(argv[++i]);
        else if (arg == "--trace-allocations") traceAllocations = true;
        else if (arg == "--digest") digest = true;
        else {
            // 19 is the length of "--benchmark_format=". The format is noted here and still passed
            // on to Google Benchmark.
            if (arg.rfind("--benchmark_format=", 0) == 0) format = arg.substr(19);
            rest.push_back(argv[i]);
        }
    }
    // Profiling skips Google Benchmark and the budget report entirely.
    if (!profile.empty()) return Profile(profile, steps, traceAllocations, digest);

    int restCount = int(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    // Initialize removes the flags it knows and lowers restCount; anything left over is
    // unrecognised, and the program exits with 2.
    if (benchmark::ReportUnrecognizedArguments(restCount, rest.data())) return 2;

    for (const auto& scene : bench::AllScenes()) {
        const std::string name = scene->Name();
        // The name is captured by value because the string is destroyed when the loop iteration
        // ends. The fixed iteration count is what RunScene reserves its vectors for.
        benchmark::RegisterBenchmark(name.c_str(), [name](benchmark::State& s) { RunScene(s, name); })
            ->UseManualTime()
            ->Iterations(scene->Samples())
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("BlitSideBySide", BlitSideBySide)
        ->UseManualTime()
        ->Iterations(3000)
        ->Unit(benchmark::kMicrosecond);

    std::vector<Captured> runs;
    // The report goes with the table; beside JSON it goes to stderr.
    std::ostream& report = format == "console" ? std::cout : std::cerr;
    if (format == "json") {
        CapturingReporter<benchmark::JSONReporter> reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        // The captured runs are copied out before the reporter goes out of scope.
        runs = reporter.runs;
    } else {
        CapturingReporter<benchmark::ConsoleReporter> reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        runs = reporter.runs;
    }
    benchmark::Shutdown();

    // Stays empty without --desktop, so ReportBudgets marks every desktop budget as not measured.
    std::optional<DesktopFigures> figures;
    if (desktop) {
        report << "\nDesktop: " << startups << " start-ups, then the game for " << desktopSeconds
               << " s (load average " << LoadAverage() << ")\n";
        figures = RunDesktop(startups, desktopSeconds, report);
    }
    report << "\nLoad average over the last minute: " << LoadAverage() << " on " << sysconf(_SC_NPROCESSORS_ONLN)
           << " processors\n";
    // Exits 0 when every measured budget holds, and 1 when any is broken.
    return ReportBudgets(report, runs, figures ? &*figures : nullptr) ? 0 : 1;
}
