// SPDX-License-Identifier: GPL-3.0-or-later
// gorbin-bench-desktop: the desktop game started as a player starts it, watched from inside.
// Prints one line of JSON: the time from the process being spawned to the first frame on
// the screen (and to the steps on the way), the resident memory, and how many ticks a second
// the frame clock held while the game ran through its logo, title and a level.
//
//   gorbin-bench-desktop [--spawned-at NS] [--seconds N] [--zoom N] [--full-screen]
// NS is CLOCK_MONOTONIC when the parent spawned this process; without it, start-up counts
// from main(). With --seconds 0 it stops at the first frame. It also tells the process's CPU
// time per wall second while the level plays (everything the process does: the game, the
// presenting, the sound mixer), at the zoom asked for or in full screen.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Callgrind.h"
#include "Figures.h"
#include "app/GameDoor.h"
#include "app/TForm1.h"
#include "frontends/desktop/DesktopApp.h"

namespace {

// Notes the first paint of the surface view that shows a frame the game presented.
class FirstFrameProbe : public QObject {
public:
    FirstFrameProbe(DesktopWindow& window, std::function<void()> onFirstFrame)
        : window_(window), onFirstFrame_(std::move(onFirstFrame)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (done_ || e->type() != QEvent::Paint || window_.TicksRun() < 1) return false;
        done_ = true;
        watched->event(e);  // paint it now, then take the time
        onFirstFrame_();
        return true;
    }

private:
    DesktopWindow& window_;
    std::function<void()> onFirstFrame_;
    bool done_ = false;
};

}  // namespace

// CPU time the process has used so far, in milliseconds.
double ProcessCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

int main(int argc, char** argv) {
    const std::int64_t enteredMain = bench::MonotonicNs();
    std::int64_t spawnedAt = enteredMain;
    int seconds = 60, zoom = 1;
    bool fullScreen = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--full-screen") fullScreen = true;
        else if (i + 1 >= argc) break;
        else if (arg == "--spawned-at") spawnedAt = std::strtoll(argv[++i], nullptr, 10);
        else if (arg == "--seconds") seconds = std::max(0, std::atoi(argv[++i]));
        else if (arg == "--zoom") zoom = std::max(1, std::atoi(argv[++i]));
    }
    // A settings store of its own: the run must not touch the player's settings or scores.
    QTemporaryDir config;
    setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    const auto since = [&](std::int64_t t) { return double(t - spawnedAt) / 1e6; };

    StartSdl();
    int status = 0;
    {
        QApplication app(argc, argv);
        QApplication::setApplicationName(TForm1::ApplicationTitle);
        const double applicationMs = since(bench::MonotonicNs());
        const QDir here(QCoreApplication::applicationDirPath());
        if (fullScreen) QtStore().WriteInteger(TForm1::SettingsKey, "fullscreen", 1);
        DesktopApp game(here.filePath("Data").toStdString(), here.filePath("help/index.html"));
        game.Window.SetZoom(zoom);
        const double gameBuiltMs = since(bench::MonotonicNs());

        // The game's own start-up (FormShow) is over once its first showing is done.
        double startedUpMs = -1;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!game.Door().StartedUp()) return;
            startedUpMs = since(bench::MonotonicNs());
            watch.stop();
        });
        watch.start(0);

        double firstFrameMs = -1, firstFrameCpuMs = -1;
        long peakRssKb = 0;
        long long ticksAtFirstFrame = 0, ticksAtLastSecond = 0;
        int minPerSecond = 0, maxPerSecond = 0, secondsRun = 0;
        QElapsedTimer sinceFirstFrame, sincePlay;
        double cpuAtPlayMs = 0;
        QTimer everySecond;
        everySecond.setTimerType(Qt::PreciseTimer);

        const auto report = [&] {
            const long long ticks = game.Window.TicksRun() - ticksAtFirstFrame;
            const double elapsed = double(sinceFirstFrame.nsecsElapsed()) / 1e9;
            const double played = sincePlay.isValid() ? double(sincePlay.nsecsElapsed()) / 1e9 : 0;
            const QSize screen = game.Window.screen()->size();
            const SurfaceView& view = *game.Window.View();
            peakRssKb = std::max(peakRssKb, bench::StatusKilobytes("VmHWM"));
            std::printf(
                "{\"main_ms\": %.1f, \"application_ms\": %.1f, \"game_built_ms\": %.1f, "
                "\"started_up_ms\": %.1f, \"first_frame_ms\": %.1f, \"first_frame_cpu_ms\": %.1f, "
                "\"rss_mb\": %.1f, \"peak_rss_mb\": %.1f, \"seconds\": %.2f, \"ticks\": %lld, "
                "\"ticks_per_second\": %.3f, \"min_ticks_in_a_second\": %d, \"max_ticks_in_a_second\": %d, "
                "\"play_seconds\": %.2f, \"cpu_ms_per_s\": %.2f, \"zoom\": %d, \"full_screen\": %d, "
                "\"screen_width\": %d, \"screen_height\": %d, \"frames_changed\": %lld, "
                "\"pixels_scaled_per_frame\": %.0f}\n",
                since(enteredMain), applicationMs, gameBuiltMs, startedUpMs, firstFrameMs, firstFrameCpuMs,
                bench::StatusKilobytes("VmRSS") / 1024.0, peakRssKb / 1024.0, elapsed, ticks,
                elapsed > 0 ? double(ticks) / elapsed : 0.0, minPerSecond, maxPerSecond, played,
                played > 0 ? (ProcessCpuMs() - cpuAtPlayMs) / played : 0.0, game.Window.Zoom(),
                game.Window.isFullScreen() ? 1 : 0, screen.width(), screen.height(), view.FramesTaken(),
                view.FramesTaken() ? double(view.PixelsScaled()) / view.FramesTaken() : 0.0);
            std::fflush(stdout);
            QApplication::exit(0);
        };

        FirstFrameProbe probe(game.Window, [&] {
            firstFrameMs = since(bench::MonotonicNs());
            firstFrameCpuMs = ProcessCpuMs();
            // Under callgrind, the start-up's own profile ends here.
            CALLGRIND_DUMP_STATS_AT("first frame");
            ticksAtFirstFrame = ticksAtLastSecond = game.Window.TicksRun();
            sinceFirstFrame.start();
            if (seconds == 0) {
                report();
                return;
            }
            minPerSecond = 1 << 30;
            everySecond.start(1000);
        });
        game.Window.View()->installEventFilter(&probe);

        QObject::connect(&everySecond, &QTimer::timeout, [&] {
            ++secondsRun;
            peakRssKb = std::max(peakRssKb, bench::StatusKilobytes("VmRSS"));
            const long long ticks = game.Window.TicksRun();
            minPerSecond = std::min(minPerSecond, int(ticks - ticksAtLastSecond));
            maxPerSecond = std::max(maxPerSecond, int(ticks - ticksAtLastSecond));
            ticksAtLastSecond = ticks;
            // A player types a level code after a while: the rest of the run is a level in play
            // and whatever follows it.
            if (secondsRun == 10) {
                game.Door().StartGameAt(0);
                cpuAtPlayMs = ProcessCpuMs();
                sincePlay.start();
            }
            if (secondsRun < seconds) return;
            everySecond.stop();
            report();
        });

        game.Window.show();
        status = app.exec();
    }
    StopSdl();
    return status;
}
