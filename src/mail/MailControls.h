// SPDX-License-Identifier: GPL-3.0-or-later
// The score-mailing window's controls as every front end lays them out: names, pages, kinds,
// captions and places, in the window's tab order. The window's logic is TForm2; this is only
// what it looks like.
#pragma once

#include <string_view>

#include "platform/Services.h"

enum class MailControlKind { Label, Edit, Memo, CheckBox, Button, Picture };
const char* MailControlKindName(MailControlKind kind);

struct MailControl {
    const char* Name;
    MailPage Page;
    MailControlKind Kind;
    const char* Text;  // a label's, check box's or button's caption; empty for the others
    // Pixels from the page's top-left corner; a label has no size and fits its text.
    int X, Y, Width, Height;
    // A heading's pixel size: bold, in the button-shadow grey. 0: the window's font, dark grey.
    int HeadingPixels;
};

// The window's client area, filled by its page control.
constexpr int MailClientWidth = 223, MailClientHeight = 234;

inline constexpr MailControl MailControls[] = {
    {"Label4", MailPage::TabSheet2, MailControlKind::Label, "Post your Highscores!", 32, 4, 0, 0, 13},
    {"Label1", MailPage::TabSheet2, MailControlKind::Label, "Your email adress (required)", 8, 24, 0, 0, 0},
    {"Edit1", MailPage::TabSheet2, MailControlKind::Edit, "", 8, 40, 129, 21, 0},
    {"Label3", MailPage::TabSheet2, MailControlKind::Label, "Your name (required)", 8, 64, 0, 0, 0},
    {"Edit2", MailPage::TabSheet2, MailControlKind::Edit, "", 8, 80, 129, 21, 0},
    {"Image1", MailPage::TabSheet2, MailControlKind::Picture, "", 152, 48, 49, 49, 0},
    {"Label2", MailPage::TabSheet2, MailControlKind::Label, "Additional info", 8, 104, 0, 0, 0},
    {"Memo1", MailPage::TabSheet2, MailControlKind::Memo, "", 8, 120, 201, 49, 0},
    {"CheckBox1", MailPage::TabSheet2, MailControlKind::CheckBox, "Sign me for the Zephsoft-newsletter", 8, 176, 201,
     17, 0},
    {"Button1", MailPage::TabSheet2, MailControlKind::Button, "Send Scores", 24, 200, 75, 17, 0},
    {"Button2", MailPage::TabSheet2, MailControlKind::Button, "Abort", 120, 200, 75, 17, 0},
    {"Label6", MailPage::TabSheet3, MailControlKind::Label, "Please hold on....", 24, 96, 0, 0, 20},
    {"Image3", MailPage::TabSheet3, MailControlKind::Picture, "", 96, 72, 25, 25, 0},
};

// The control of that name; every name a front end asks for is in the table.
const MailControl& MailControlNamed(std::string_view name);

// What the player entered into a control, by its name, as a front end hands it over: the text
// of an edit, the note's whole text (split into its lines here), "on" or "off" for the check
// box. False for a control that takes no entry.
bool EnterMailValue(MailForm& form, std::string_view control, const std::string& value);

// A click on a control by its name: the two buttons and the stop picture run their handlers.
// False for a control that takes no click.
bool ClickMailControl(MailForm& form, std::string_view control);
