// The profile window: choose, add and delete player profiles; the main window keeps the store.
#pragma once

#include <QString>
#include <QWidget>

class QListWidget;
class QPushButton;

// A typed profile name cut to the 20 characters a profile keeps, never halving a surrogate pair.
QString profileNameCut(const QString& typed);

// Asks for a new profile's name, offering the home folder's name; empty when cancelled or left empty.
QString askProfileName(QWidget* parent, const QString& title, const QString& label);

class SelProfile : public QWidget {
    Q_OBJECT

public:
    explicit SelProfile(QWidget* parent = nullptr);

    void CenterWindow();

    QListWidget* list;
    QPushButton* addButton;
    QPushButton* deleteButton;
    QPushButton* okButton;

signals:
    void EndProfileSelect(int);
    void AddProfileName(QString);
    void DeleteName(int);

protected slots:
    void close();
    void AddNameToList();
    void DeleteNameFromList();
};
