// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/MailControls.h"

#include <stdexcept>
#include <string>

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

const MailControl& MailControlNamed(std::string_view name) {
    for (const MailControl& control : MailControls)
        if (name == control.Name) return control;
    throw std::logic_error("the mail window has no control " + std::string(name));
}
