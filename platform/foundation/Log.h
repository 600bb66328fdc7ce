#pragma once

#include <QString>

namespace platform {

// The developer log: one plain line per message on standard error.
void devLog(const QString &line);

// printf-style form, for lines whose wording is fixed ("items count = %d").
void devLogf(const char *format, ...) __attribute__((format(printf, 1, 2)));

} // namespace platform
