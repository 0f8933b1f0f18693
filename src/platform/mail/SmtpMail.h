// SPDX-License-Identifier: GPL-3.0-or-later
// The SMTP client a build has: libcurl's on the desktop; none in WebAssembly, where no socket
// reaches a mail server.
#pragma once

#ifdef __EMSCRIPTEN__
#include "platform/mail/NoMail.h"
using SmtpMail = NoMail;
#else
#include "platform/mail/CurlMail.h"
using SmtpMail = CurlMail;
#endif
