#include "platform/Services.h"

#include "platform/Pictures.h"

namespace {
constexpr MsgButton kAllButtons[] = {MsgButton::OK,     MsgButton::Cancel, MsgButton::Abort,
                                     MsgButton::Retry,  MsgButton::Ignore, MsgButton::Yes,
                                     MsgButton::No};
}

const char* MsgButtonName(MsgButton b) {
    switch (b) {
        case MsgButton::OK: return "OK";
        case MsgButton::Cancel: return "Cancel";
        case MsgButton::Abort: return "Abort";
        case MsgButton::Retry: return "Retry";
        case MsgButton::Ignore: return "Ignore";
        case MsgButton::Yes: return "Yes";
        case MsgButton::No: return "No";
    }
    return "?";
}

std::optional<MsgButton> MsgButtonFromName(const std::string& name) {
    for (MsgButton b : kAllButtons)
        if (SameNameIgnoringCase(MsgButtonName(b), name)) return b;
    return std::nullopt;
}
