// The profile window: choose, add and delete player profiles; the main window keeps the store.
#include "shell/selprofile.h"

#include "shell/desktop.h"

#include <QBrush>
#include <QDir>
#include <QGridLayout>
#include <QInputDialog>
#include <QListWidget>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <algorithm>

QString profileNameCut(const QString& typed)
{
    // The limit counts UTF-16 code units, not visible characters.
    constexpr qsizetype maxLength = 20;
    qsizetype length = std::min(typed.size(), maxLength);
    // For example, 21 units with a high surrogate at index 19: the cut length 20 becomes 19, so
    // the pair at 19–20 is dropped whole. The length > 0 test keeps the index from going below
    // zero.
    if (length < typed.size() && length > 0 && typed.at(length - 1).isHighSurrogate())
        --length;
    return typed.left(length);
}

QString askProfileName(QWidget* parent, const QString& title, const QString& label)
{
    bool ok = false;
    const QString typed =
        QInputDialog::getText(parent, title, label, QLineEdit::Normal, QDir(QDir::homePath()).dirName(), &ok);
    // A cancel gives a null string and an OK on empty text gives an empty one, so callers treat
    // both alike as no name. A name of only spaces is returned as it was typed.
    return ok ? profileNameCut(typed) : QString();
}

// The list starts empty; the main window fills it from its store with PrepareProfileWin.
SelProfile::SelProfile(QWidget* parent)
    : QWidget(parent)
{
    auto* grid = new QGridLayout;
    list = new QListWidget;
    addButton = new QPushButton(QIcon(QPixmap(QStringLiteral(":/images/bt/add.png"))), tr("&Add New"));
    deleteButton = new QPushButton(QIcon(QPixmap(QStringLiteral(":/images/bt/delete.png"))), tr("&Delete "));
    okButton = new QPushButton(QIcon(QPixmap(QStringLiteral(":/images/bt/ok.png"))), tr("&OK"));

    grid->addWidget(list, 0, 0, 1, 2);
    grid->addWidget(addButton, 1, 0, 1, 2);
    grid->addWidget(deleteButton, 2, 0, 1, 1);
    grid->addWidget(okButton, 2, 1, 1, 1);

    connect(addButton, &QPushButton::clicked, this, &SelProfile::AddNameToList);
    connect(deleteButton, &QPushButton::clicked, this, &SelProfile::DeleteNameFromList);
    connect(okButton, &QPushButton::clicked, this, &SelProfile::close);

    grid->setSpacing(5);
    grid->setContentsMargins(2, 2, 2, 2);
    setLayout(grid);
    // The size is fixed before the dialog flag and the centring, so centring uses the final size.
    adjustSize();

    setWindowFlags(Qt::Dialog);
    CenterWindow();

    QPalette listPalette = palette();
    // The picture is tiled as the list's base brush, behind the rows, not as the window's
    // background.
    listPalette.setBrush(QPalette::Base, QBrush(QPixmap(QStringLiteral(":/images/p_user.png"))));
    list->setPalette(listPalette);

    setWindowTitle(tr("Profiles"));
    setWindowIcon(QIcon(QStringLiteral(":/images/users.png")));
}

void SelProfile::CenterWindow()
{
    move(desktopCentre(size()));
}

void SelProfile::close()
{
    const int row = list->currentRow();
    // With no current row, currentRow gives -1 and row 0 is reported instead. The main window's
    // SetProfile ignores any index that is out of range, for example 0 when no profiles exist.
    emit EndProfileSelect(row < 0 ? 0 : row);
    setVisible(false);
}

void SelProfile::AddNameToList()
{
    const QString name = askProfileName(this, tr("Creating new profile"), tr("Enter your name:"));
    if (!name.isEmpty())
        emit AddProfileName(name);
}

void SelProfile::DeleteNameFromList()
{
    // With one entry or none, nothing is deleted, so the last profile always stays in the list.
    if (list->count() < 2)
        return;
    // Only a highlighted row was chosen: the list makes its first row current, unhighlighted, on
    // merely getting the focus, and that profile must not be deleted unasked.
    const QList<QListWidgetItem*> chosen = list->selectedItems();
    if (chosen.isEmpty())
        return;
    // The list row is sent as a store index. The two line up because PrepareProfileWin lists the
    // players in store order from index 0.
    emit DeleteName(list->row(chosen.first()));
}
