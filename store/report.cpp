// The process-wide handler for critical messages.
#include "store/report.h"

#include <QtGlobal>

namespace report {

namespace {
Handler installed = nullptr;
}

void setHandler(Handler handler)
{
    installed = handler;
}

void critical(const QString& title, const QString& text)
{
    if (installed)
        installed(title, text);
    else
        qWarning("%s: %s", qUtf8Printable(title), qUtf8Printable(text));
}

}  // namespace report
