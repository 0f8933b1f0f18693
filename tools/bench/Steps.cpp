// SPDX-License-Identifier: GPL-3.0-or-later
// gorbin-bench-steps: the measured steps of gorbin-bench's scenes, each timed on the wall clock,
// one JSON line a scene. Built natively and for WebAssembly (node and the browser, see
// tools/web/measure.mjs), so that the browser's figures and the native ones come from the same
// code, the same scenes and the same clock.
//
//   gorbin-bench-steps [--data DIR] [--steps N] [--rounds N] [SCENE...]
//       every scene when none is named; --rounds runs the list again, as the JIT of a browser or
//       node compiles the hot code better after a while (the later rounds are the steady figures)
//
// The wall clock, not the CPU time gorbin-bench reports: a browser gives nothing else. In a page
// that is not cross-origin isolated the browser coarsens it to 100 us; tools/web/measure.mjs
// serves the page isolated (5 us), and the mean over thousands of steps is what is compared.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "Figures.h"
#include "Scenes.h"

namespace {

using Clock = std::chrono::steady_clock;

int RunScene(const std::string& name, const std::string& dataDir, int steps, int round) {
    std::unique_ptr<bench::Scene> scene = bench::SceneNamed(name);
    if (!scene) {
        std::fprintf(stderr, "gorbin-bench-steps: no scene %s\n", name.c_str());
        return 2;
    }
    if (steps <= 0) steps = scene->Samples();
    bench::BenchGame g(dataDir);
    std::vector<double> wall;
    wall.reserve(std::size_t(steps));
    double living = 0;
    for (int i = 0; i < steps; ++i) {
        scene->Prepare(g);
        const Clock::time_point t0 = Clock::now();
        scene->Step(g);
        const Clock::time_point t1 = Clock::now();
        wall.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        living += g.Living();
    }
    const bench::Summary s = bench::Summarise(wall);
    std::printf("{\"scene\":\"%s\",\"round\":%d,\"steps\":%d,\"mean_us\":%.2f,\"median_us\":%.2f,\"p99_us\":%.2f,"
                "\"sprites\":%.0f}\n",
                name.c_str(), round, steps, s.mean, s.median, s.p99, living / steps);
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dataDir = bench::DataDirBesideExecutable();
    int steps = 0, rounds = 1;
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--data" && i + 1 < argc) dataDir = argv[++i];
        else if (arg == "--steps" && i + 1 < argc) steps = std::atoi(argv[++i]);
        else if (arg == "--rounds" && i + 1 < argc) rounds = std::atoi(argv[++i]);
        else names.push_back(arg);
    }
    if (names.empty())
        for (const auto& scene : bench::AllScenes()) names.push_back(scene->Name());
    for (int round = 1; round <= rounds; ++round) {
        for (const std::string& name : names) {
            if (const int rc = RunScene(name, dataDir, steps, round)) return rc;
#ifdef __EMSCRIPTEN__
            // Back to the browser between scenes, as the page's own frames are (the same
            // ASYNCIFY build of the game).
            emscripten_sleep(0);
#endif
        }
    }
    return 0;
}
