// SPDX-License-Identifier: GPL-3.0-or-later
// The "Export Highscorelist" menu command: the game stands still and steps aside while the
// mail window is up.
#include <memory>

#include "app/TForm1.h"
#include "mail/TForm2.h"

void TForm1::ExportHighscorelist1Click() {
    const TimerStopped stopped(DXTimer1);
    Machine.Window.Hide();
    auto form = std::make_unique<TForm2>(*this);
    form->ActivePage = MailPage::TabSheet2;
    Machine.Forms.ShowModal(*form);
    form.reset();
    Machine.Window.Show();
}
