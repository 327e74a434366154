// Shows the store's and the engine's critical reports to the player as message boxes.
#include "play/reports.h"

#include "store/report.h"

#include <QMessageBox>

namespace {

void showCriticalBox(const QString& title, const QString& text)
{
    QMessageBox::critical(nullptr, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

}  // namespace

void installMessageBoxReports()
{
    report::setHandler(showCriticalBox);
}
