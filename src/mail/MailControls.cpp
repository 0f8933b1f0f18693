// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/MailControls.h"

#include <stdexcept>
#include <string>

// Names each kind for front ends; a value outside the six enumerators falls through the switch to
// the empty string.
const char* MailControlKindName(MailControlKind kind) {
    switch (kind) {
        case MailControlKind::Label: return "label";
        case MailControlKind::Edit: return "edit";
        case MailControlKind::Memo: return "memo";
        case MailControlKind::CheckBox: return "checkbox";
        case MailControlKind::Button: return "button";
        case MailControlKind::Picture: return "picture";
    }
    return "";
}

// Searches the table in tab order; an unknown name is a programming error and throws
// std::logic_error rather than returning a fallback.
const MailControl& MailControlNamed(std::string_view name) {
    for (const MailControl& control : MailControls)
        if (name == control.Name) return control;
    throw std::logic_error("the mail window has no control " + std::string(name));
}

// Only the two edits, the memo and the check box take entries; for the check box only the exact
// text "on" ticks it, and "off" or any other text clears it.
bool EnterMailValue(MailForm& form, std::string_view control, const std::string& value) {
    if (control == "Edit1") form.Edit1 = value;
    else if (control == "Edit2") form.Edit2 = value;
    else if (control == "Memo1") form.Memo1 = MemoLines(value);
    else if (control == "CheckBox1") form.CheckBox1 = value == "on";
    else return false;
    return true;
}

bool ClickMailControl(MailForm& form, std::string_view control) {
    if (control == "Button1") form.Button1Click();
    else if (control == "Button2") form.Button2Click();
    else if (control == "Image3") form.Image3Click();
    else return false;
    return true;
}
