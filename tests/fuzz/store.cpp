// SPDX-License-Identifier: GPL-3.0-or-later
// The store as the headless platform keeps it in a file, and the settings, hall of fame and
// mail server read from whatever it holds. A text the store takes writes back the same way,
// and the readers set every flag and its menu check mark alike.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzGame.h"
#include "mail/TForm2.h"

namespace {

void Check(bool good) {
    if (!good) std::abort();
}

bool Checked(TForm1& game, const char* name) { return game.MainMenu1.ByName(name)->Checked; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::ScratchData scratch;
    static fuzz::HeadlessGame g(scratch.Dir());
    TForm1& game = *g.game;

    const std::string text(reinterpret_cast<const char*>(data), size);
    MemoryStore store;
    std::string error;
    if (!store.Deserialise(text, &error)) {
        Check(!error.empty());
        return 0;
    }
    const std::string written = store.Serialise();
    MemoryStore again;
    Check(again.Deserialise(written, &error) && again.Serialise() == written);

    g.platform.Store = store;
    game.LoadSettings();
    Check(game.RunCount >= 1);
    Check(Checked(game, "DoStretch2") == game.StretchSurface);
    Check(Checked(game, "DoHsync1") == game.WaitVBlank);
    Check(Checked(game, "High1") == (game.HighFx != 0) && Checked(game, "low1") == (game.HighFx == 0));
    Check(Checked(game, "FullScreen1") == game.FullScreen);
    Check(Checked(game, "Standard1") == game.SoundOn && game.DXSound1.Initialized() == game.SoundOn);
    game.Scores.LoadHallOfFame();
    for (std::int32_t score : game.Scores.HallScores) Check(score >= 0 && score <= 9'999'999);

    const MailSettings mail = MailSettings::Read(g.platform.Store);
    Check(mail.Port >= 1 && mail.Port <= 65535 && !mail.Host.empty());
    Check(mail.Host.find_first_of("\r\n") == std::string::npos);

    game.SaveSettings();
    return 0;
}
