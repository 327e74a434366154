// Behaviour of the options dialog, the profile window, the top-10 window, the preview and the about box.
#include "shell/about.h"
#include "shell/configdialog.h"
#include "shell/desktop.h"
#include "shell/selprofile.h"
#include "shell/spicture.h"
#include "shell/startup.h"
#include "shell/top10.h"
#include "store/utils.h"
#include "tests/shell/modal.h"
#include "tests/support/window_geometry.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTranslator>
#include <memory>

namespace {

// Works in a fresh folder, as the game does in its run folder.
class WorkingFolder {
public:
    // The body relies on the temporary folder member already existing, which holds because members
    // are built in declaration order and it is declared before the saved path.
    WorkingFolder()
        : previous(QDir::currentPath())
    {
        QDir::setCurrent(dir.path());
    }
    // The destructor body runs before the members are destroyed, so the process leaves the
    // temporary folder before QTemporaryDir removes it from disk.
    ~WorkingFolder() { QDir::setCurrent(previous); }

    // Copies compiled test catalogues into languages/ under the given names.
    void addLanguages(const QList<QPair<QString, QString>>& copies) const
    {
        // mkpath does nothing if languages/ already exists, so addLanguages can be called more
        // than once on the same folder.
        QDir(dir.path()).mkpath(QStringLiteral("languages"));
        // One source may be copied under several target names, as the duplicate-name rows do.
        // QFile::copy does not overwrite an existing target, so if a target name repeats, the
        // first copy stays.
        for (const auto& [from, to] : copies)
            QFile::copy(QStringLiteral(TORVI_TEST_LANG_DIR "/") + from, dir.path() + "/languages/" + to);
    }

private:
    // QTemporaryDir deletes its folder and contents when destroyed, which is how each test using
    // WorkingFolder starts with an empty folder.
    QTemporaryDir dir;
    QString previous;
};

// QString::length() counts this character as 2. Placed at units 19 and 20, it straddles the
// 20-unit limit that the profile-name tests check, so a cut there must drop the whole pair rather
// than half of it.
QString surrogatePair()
{
    return QString::fromUtf8("\xF0\x9F\x98\x80");  // one emoji: two UTF-16 code units
}

// Files laid under a folder: a test catalogue by its name, "<dir>" for a folder, "<junk>" for a file
// that is no catalogue. Paths may lead into sub-folders.
using Layout = QList<QPair<QString, QString>>;

// A failed QVERIFY inside lay returns only from lay, not from the test. Callers therefore check
// QTest::currentTestFailed() afterwards and stop there.
void lay(const QString& root, const Layout& files)
{
    for (const auto& [path, what] : files) {
        // A path may name nested folders, such as languages/sub/x.qm, but it is always taken
        // relative to root.
        const QString target = root + u'/' + path;
        // A "<dir>" entry puts a folder where a catalogue file could be expected, to test that a
        // directory is not taken for a catalogue.
        if (what == QLatin1String("<dir>")) {
            QVERIFY(QDir().mkpath(target));
            continue;
        }
        // Parent folders are created first so that nested targets can be written.
        QVERIFY(QDir().mkpath(QFileInfo(target).path()));
        if (what == QLatin1String("<junk>")) {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The file carries a catalogue's name, but its content is not a catalogue at all.
            file.write("not a catalogue");
        } else {
            // A copy fails if the target already exists, so each layout names every target once.
            QVERIFY(QFile::copy(QStringLiteral(TORVI_TEST_LANG_DIR "/") + what, target));
        }
    }
}

}  // namespace

// Each private slot is a QtTest test function. A slot ending in _data fills the table of rows for
// the slot of the same name without the suffix.
class TestShellWindows : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls init before every test function, and for data-driven tests before each row.
    // This resets the two global settings that the startup loader and ConfigDialog write, so no
    // row inherits another's result.
    void init()
    {
        // This default is what the first-start row looks up, and what the empty-folder row expects
        // to survive unchanged.
        settings_file::LangFile = QStringLiteral("torvi_en.qm");
        settings_file::LangName.clear();
    }

    void startupTranslation_data();
    void startupTranslation();
    void startupTranslation_notBesideTheProgram();

    void configDialog_getters_data();
    void configDialog_getters();
    void configDialog_languageSelection_data();
    void configDialog_languageSelection();
    void configDialog_languageWithoutNameStoresItsFile();
    void configDialog_endings();

    void profileNameCut_data();
    void profileNameCut();
    void selProfile_ok_data();
    void selProfile_ok();
    void selProfile_delete_data();
    void selProfile_delete();
    void selProfile_add_data();
    void selProfile_add();
    void selProfile_titleBarCloseEmitsNothing();
    void selProfile_focusAloneChoosesNothing();

    void top10_closeHides();

    void centre_truncatesTowardZero_data();
    void centre_truncatesTowardZero();
    void windows_centredOnceAtNaturalSize_data();
    void windows_centredOnceAtNaturalSize();

    void preview_painting();
    void preview_nothingBeforeReady();

    void about_anyButtonCloses_data();
    void about_anyButtonCloses();
    void about_texts();
};

// withGameDat decides whether a settings file is written. named is the catalogue name that file
// carries. files is the layout under the working folder. The last two columns are the expected
// language name and whether a translator ended up installed.
void TestShellWindows::startupTranslation_data()
{
    QTest::addColumn<bool>("withGameDat");
    QTest::addColumn<QString>("named");
    QTest::addColumn<Layout>("files");
    QTest::addColumn<QString>("wantName");
    QTest::addColumn<bool>("wantInstalled");

    QTest::newRow("plain name") << true << "x.qm" << Layout{{"languages/x.qm", "alpha.qm"}} << "Alpha" << true;
    // With no settings file, the loader falls back to the name set in init. That is why the named
    // column still holds torvi_en.qm for this row: it is the expected LangFile.
    QTest::newRow("first start: the default name")
        << false << "torvi_en.qm" << Layout{{"languages/torvi_en.qm", "alpha.qm"}} << "Alpha" << true;
    // Both rows below still install the translator but read no language name, so the translated
    // probe text stays "English".
    QTest::newRow("catalogue without a language name")
        << true << "x.qm" << Layout{{"languages/x.qm", "unnamed.qm"}} << "" << true;
    QTest::newRow("file that is no catalogue") << true << "x.qm" << Layout{{"languages/x.qm", "<junk>"}} << ""
                                               << true;
    // The rows from here on install nothing. This holds even where a real catalogue exists outside
    // languages/ or in a sub-folder of it, so only a plain file name directly inside languages/ is
    // accepted.
    QTest::newRow("catalogue through the parent folder")
        << true << "../x.qm" << Layout{{"x.qm", "alpha.qm"}, {"languages/y.qm", "gamma.qm"}} << "" << false;
    QTest::newRow("catalogue in a sub-folder")
        << true << "sub/x.qm" << Layout{{"languages/sub/x.qm", "alpha.qm"}} << "" << false;
    QTest::newRow("the parent folder itself") << true << ".." << Layout{{"languages/y.qm", "alpha.qm"}} << ""
                                              << false;
    QTest::newRow("the folder itself") << true << "." << Layout{{"languages/y.qm", "alpha.qm"}} << "" << false;
    QTest::newRow("no languages folder") << true << "x.qm" << Layout{} << "" << false;
    QTest::newRow("named catalogue missing") << true << "x.qm" << Layout{{"languages/y.qm", "alpha.qm"}} << ""
                                             << false;
    QTest::newRow("folder in place of the catalogue")
        << true << "x.qm" << Layout{{"languages/x.qm", "<dir>"}} << "" << false;
    QTest::newRow("empty name") << true << "" << Layout{{"languages/y.qm", "alpha.qm"}} << "" << false;
}

void TestShellWindows::startupTranslation()
{
    QFETCH(bool, withGameDat);
    QFETCH(QString, named);
    QFETCH(Layout, files);
    QFETCH(QString, wantName);
    QFETCH(bool, wantInstalled);

    WorkingFolder folder;
    // lay writes under the temporary working folder made one line earlier. The early return stops
    // the row if any file could not be laid.
    lay(QDir::currentPath(), files);
    if (QTest::currentTestFailed())
        return;
    if (withGameDat) {
        QFile settings(QStringLiteral("game.dat"));
        QVERIFY(settings.open(QIODevice::WriteOnly | QIODevice::Text));
        // The last line written is the catalogue name, which the test later expects to find
        // unchanged in LangFile.
        QTextStream(&settings) << "0\n1\n1\n1\n128\n" << named << '\n';
    }
    // The working folder must differ from the program's folder. Otherwise a lookup beside the
    // program could satisfy a row by accident.
    QVERIFY(QDir::currentPath() != QCoreApplication::applicationDirPath());

    QTranslator translator;
    loadStartupTranslation(translator);
    // The test catalogues translate this Window-context text to their language name, as the
    // comparison below expects. The result therefore shows which catalogue, if any, is active.
    const QString active = QCoreApplication::translate("Window", "English");
    // removeTranslator returns true only if the translator was installed. It also uninstalls it
    // before the local translator goes out of scope.
    const bool installed = QCoreApplication::removeTranslator(&translator);

    QCOMPARE(settings_file::LangName, wantName);
    QCOMPARE(installed, wantInstalled);
    // The translated name is expected only when a named catalogue was installed. For "catalogue
    // without a language name", installed is true but the name is empty, so the expected text is
    // "English".
    QCOMPARE(active, wantInstalled && !wantName.isEmpty() ? wantName : QStringLiteral("English"));
    // The name read stays the setting, to be written back as it was.
    QCOMPARE(settings_file::LangFile, named);
}

void TestShellWindows::startupTranslation_notBesideTheProgram()
{
    // The same rows from a copy of this suite with another language under the same names beside it: only
    // languages/ of the working folder counts, never the one beside the program.
    // Beside the suite itself, where programs may run: a temporary folder can be mounted noexec.
    const QTemporaryDir copyDir(QCoreApplication::applicationDirPath() + QStringLiteral("/copy-XXXXXX"));
    // The folder is made beside this test program, as the earlier comment explains. Without a
    // valid folder there is nothing to run from.
    QVERIFY(copyDir.isValid());
    // The copy keeps the program's own file name, inside the temporary folder.
    const QString copy = copyDir.filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
    // Beta catalogues go under exactly the names the startupTranslation rows look for. If a lookup
    // beside the program counted, rows expecting Alpha or nothing would fail in the child.
    lay(copyDir.path(), {{"languages/x.qm", "beta.qm"}, {"languages/torvi_en.qm", "beta.qm"}});
    if (QTest::currentTestFailed())
        return;

    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    // QtTest takes a test-function name on the command line and runs only that function, with
    // -silent cutting its output. Its rows then run with the copy's folder as the application
    // folder.
    run.start(copy, {QStringLiteral("-silent"), QStringLiteral("startupTranslation")});
    // hangLimitMs bounds the wait so a stuck child fails the test instead of hanging it.
    QVERIFY2(run.waitForStarted(hangLimitMs), qPrintable("the copy in " + copyDir.path() + " did not start: "
                                                           + run.errorString()));
    QVERIFY2(run.waitForFinished(hangLimitMs), "the copy did not finish within " + hangLimitText());
    // A QtTest program exits with 0 only when no test failed. The child's merged output is passed
    // as the failure message, so its own failures are shown here.
    QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, run.readAll().constData());
}

// The rows show the clamping done by the constructor. The game level is kept within 1 to 5, the
// music level within 1 to 255, and any non-zero flag becomes 1. For example, 9 becomes 5, 300
// becomes 255, -40 becomes 1, and -1 becomes 1.
void TestShellWindows::configDialog_getters_data()
{
    QTest::addColumn<int>("gameLevel");
    QTest::addColumn<int>("flag");
    QTest::addColumn<int>("musicLevel");
    QTest::addColumn<int>("wantGameLevel");
    QTest::addColumn<int>("wantFlag");
    QTest::addColumn<int>("wantMusicLevel");
    QTest::newRow("in range") << 3 << 1 << 128 << 3 << 1 << 128;
    QTest::newRow("below range") << 0 << 0 << -40 << 1 << 0 << 1;
    QTest::newRow("above range") << 9 << 7 << 300 << 5 << 1 << 255;
    QTest::newRow("far out of range") << INT_MAX << -1 << INT_MIN << 5 << 1 << 1;
}

void TestShellWindows::configDialog_getters()
{
    QFETCH(int, gameLevel);
    QFETCH(int, flag);
    QFETCH(int, musicLevel);
    QFETCH(int, wantGameLevel);
    QFETCH(int, wantFlag);
    QFETCH(int, wantMusicLevel);
    // The same flag goes into all three check arguments, so the test does not depend on which
    // argument feeds which getter.
    ConfigDialog dialog(gameLevel, flag, flag, flag, musicLevel);
    QCOMPARE(dialog.getGameLevel(), wantGameLevel);
    // The slider itself holds the clamped value, not only the getter.
    QCOMPARE(dialog.gameLevelSlider->sliderPosition(), wantGameLevel);
    QCOMPARE(dialog.getMusicLevel(), wantMusicLevel);
    QCOMPARE(dialog.getSoundCheck(), wantFlag);
    QCOMPARE(dialog.getDrawGrid(), wantFlag);
    QCOMPARE(dialog.getMusicCheck(), wantFlag);
}

// The files are copied in an order and with a letter case that differ from the expected list,
// including an upper-case .QM extension, which is still listed.
void TestShellWindows::configDialog_languageSelection_data()
{
    using Copies = QList<QPair<QString, QString>>;
    QTest::addColumn<Copies>("files");
    QTest::addColumn<QString>("langName");
    QTest::addColumn<QStringList>("wantEntries");
    QTest::addColumn<int>("wantCurrent");
    QTest::addColumn<QString>("wantLangFile");

    const Copies three{{"gamma.qm", "c_gamma.qm"}, {"alpha.qm", "A_alpha.QM"}, {"beta.qm", "b_beta.qm"}};
    const QStringList sorted{"Alpha", "Beta", "Gamma"};
    // When the saved name matches an entry, its index becomes current and its file is written to
    // LangFile. With no match, the index is -1 and LangFile is emptied.
    QTest::newRow("third entry named") << three << "Gamma" << sorted << 2 << "c_gamma.qm";
    QTest::newRow("first entry named") << three << "Alpha" << sorted << 0 << "A_alpha.QM";
    QTest::newRow("no entry named") << three << "Deutsch" << sorted << -1 << "";
    // "gamma" does not match the entry "Gamma", so matching compares exact case.
    QTest::newRow("names are case-sensitive") << three << "gamma" << sorted << -1 << "";
    // With no catalogues, LangFile keeps the value set in init.
    QTest::newRow("empty folder keeps the setting") << Copies{} << "Alpha" << QStringList{} << -1 << "torvi_en.qm";
    // notes.txt is a real catalogue copied under another extension, yet it is not listed. Only .qm
    // names count.
    QTest::newRow("non-catalogue files ignored")
        << Copies{{"alpha.qm", "notes.txt"}, {"beta.qm", "b.qm"}} << "Beta" << QStringList{"Beta"} << 0 << "b.qm";
    // Two files of the same language name are both listed, and the first one is selected.
    QTest::newRow("same name twice: the first file")
        << Copies{{"beta.qm", "b1.qm"}, {"beta.qm", "b2.qm"}} << "Beta" << QStringList{"Beta", "Beta"} << 0
        << "b1.qm";
}

void TestShellWindows::configDialog_languageSelection()
{
    using Copies = QList<QPair<QString, QString>>;
    QFETCH(Copies, files);
    QFETCH(QString, langName);
    QFETCH(QStringList, wantEntries);
    QFETCH(int, wantCurrent);
    QFETCH(QString, wantLangFile);

    // The dialog reads languages/ relative to the current folder, which WorkingFolder has made the
    // temporary one.
    WorkingFolder folder;
    folder.addLanguages(files);
    // LangName must be set before construction, because the constructor picks the entry.
    settings_file::LangName = langName;
    ConfigDialog dialog(1, 1, 0, 1, 128);

    QStringList entries;
    for (int i = 0; i < dialog.langCombo->count(); ++i)
        entries << dialog.langCombo->itemText(i);
    QCOMPARE(entries, wantEntries);
    QCOMPARE(dialog.langCombo->currentIndex(), wantCurrent);
    // LangFile is written by construction alone, before anything is accepted.
    QCOMPARE(settings_file::LangFile, wantLangFile);
}

void TestShellWindows::configDialog_languageWithoutNameStoresItsFile()
{
    WorkingFolder folder;
    // This gives entries b1 and b2 (both Beta) followed by u (unnamed), at indexes 0, 1 and 2.
    folder.addLanguages({{"beta.qm", "b1.qm"}, {"beta.qm", "b2.qm"}, {"unnamed.qm", "u.qm"}});
    settings_file::LangName = QStringLiteral("Beta");
    // As in the rows above, construction selects index 0, so b1.qm is stored first.
    ConfigDialog dialog(1, 1, 0, 1, 128);

    // Two languages of the same name: the one chosen is the one stored.
    dialog.langCombo->setCurrentIndex(1);
    // Changing the index writes LangFile at once, not on accept.
    QCOMPARE(settings_file::LangFile, QStringLiteral("b2.qm"));

    // A catalogue without a language name is listed blank and still chosen by its file.
    QCOMPARE(dialog.langCombo->itemText(2), QString());
    // The blank entry still maps to its own file.
    dialog.langCombo->setCurrentIndex(2);
    QCOMPARE(settings_file::LangFile, QStringLiteral("u.qm"));
}

void TestShellWindows::configDialog_endings()
{
    ConfigDialog dialog(2, 1, 0, 1, 128);
    // The title is the untranslated text, since no translator is installed in this test.
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Config Dialog"));

    // A rejected run applies nothing, but the controls keep what the player left in them.
    VERIFY_DONE(answerModal("the options dialog", [](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); },
                            [&] { QCOMPARE(dialog.exec(), int(QDialog::Rejected)); }));
    // While exec() runs, this answer unchecks sound and closes the window, which makes exec()
    // return Rejected.
    VERIFY_DONE(answerModal(
        "the options dialog",
        [&](QWidget*) {
            dialog.soundCheck->setChecked(false);
            // close() on a dialog running exec() rejects it.
            dialog.close();
        },
        [&] { QCOMPARE(dialog.exec(), int(QDialog::Rejected)); }));
    // The getter reads the control, so the unchecked box reads 0 even after a rejected run.
    QCOMPARE(dialog.getSoundCheck(), 0);

    // The button is found by its text. If several match, the last one found wins.
    QPushButton* closeButton = nullptr;
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Close"))
            closeButton = button;
    QVERIFY(closeButton);
    // The Close button accepts the dialog rather than rejecting it.
    VERIFY_DONE(answerModal("the options dialog", [&](QWidget*) { closeButton->click(); },
                            [&] { QCOMPARE(dialog.exec(), int(QDialog::Accepted)); }));
    // Accepting does not reset the controls, so sound stays 0.
    QCOMPARE(dialog.getSoundCheck(), 0);
}

// Names are cut at 20 UTF-16 units with blanks kept. A surrogate pair at units 19–20 would be
// split, so the whole pair is dropped, leaving 19 units. A pair at units 18–19 fits and is kept,
// and only the trailing "z" goes.
void TestShellWindows::profileNameCut_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    const QString twenty = QStringLiteral("abcdefghijklmnopqrst");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("short") << "Ann" << "Ann";
    QTest::newRow("exactly twenty") << twenty << twenty;
    QTest::newRow("twenty-five") << twenty + "uvwxy" << twenty;
    QTest::newRow("blanks kept") << "  a b  " << "  a b  ";
    QTest::newRow("pair across the cut") << twenty.left(19) + surrogatePair() + "z" << twenty.left(19);
    QTest::newRow("pair ending at the cut") << twenty.left(18) + surrogatePair() + "z"
                                            << twenty.left(18) + surrogatePair();
}

void TestShellWindows::profileNameCut()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    // The global scope operator is needed because the test slot of the same name hides the free
    // function inside the class.
    QCOMPARE(::profileNameCut(typed), kept);
}

// Rows 0 and 2 emit their own row. No current row (-1) also emits 0.
void TestShellWindows::selProfile_ok_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("emitted");
    QTest::newRow("no row") << -1 << 0;
    QTest::newRow("first row") << 0 << 0;
    QTest::newRow("third row") << 2 << 2;
}

void TestShellWindows::selProfile_ok()
{
    QFETCH(int, row);
    QFETCH(int, emitted);
    SelProfile window;
    window.list->addItems({"A", "B", "C"});
    // setCurrentRow(-1) leaves no current row.
    window.list->setCurrentRow(row);
    window.show();
    QSignalSpy chosen(&window, &SelProfile::EndProfileSelect);
    // One click on OK emits once and hides the window.
    window.okButton->click();
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).toInt(), emitted);
    QVERIFY(!window.isVisible());
}

// A lone profile is not deleted, and neither is any profile when no row is chosen. The last row of
// two is deleted, so only a list of one is protected.
void TestShellWindows::selProfile_delete_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("row");
    QTest::addColumn<QList<int>>("emitted");
    QTest::newRow("single name") << QStringList{"A"} << 0 << QList<int>{};
    QTest::newRow("row 1 of three") << QStringList{"A", "B", "C"} << 1 << QList<int>{1};
    QTest::newRow("last row of two") << QStringList{"A", "B"} << 1 << QList<int>{1};
    QTest::newRow("no row chosen") << QStringList{"A", "B", "C"} << -1 << QList<int>{};
}

void TestShellWindows::selProfile_delete()
{
    QFETCH(QStringList, names);
    QFETCH(int, row);
    QFETCH(QList<int>, emitted);
    SelProfile window;
    window.list->addItems(names);
    window.list->setCurrentRow(row);
    window.show();
    QSignalSpy deleted(&window, &SelProfile::DeleteName);
    window.deleteButton->click();
    QList<int> got;
    for (const auto& args : deleted)
        got << args.at(0).toInt();
    QCOMPARE(got, emitted);
    // Unlike OK, deleting leaves the window open.
    QVERIFY(window.isVisible());
}

// The same 20-unit cut applies to added names. Blanks and "%1" pass through unchanged, an accepted
// empty name emits nothing, and cancelling emits nothing.
void TestShellWindows::selProfile_add_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QStringList>("emitted");
    const QString twenty = QStringLiteral("abcdefghijklmnopqrst");
    // "player" is what the dialog offers for the home folder /home/player.
    QTest::newRow("home folder name as offered") << "player" << true << QStringList{"player"};
    QTest::newRow("short name") << "Ann" << true << QStringList{"Ann"};
    QTest::newRow("twenty-five characters") << twenty + "uvwxy" << true << QStringList{twenty};
    QTest::newRow("pair across the cut") << twenty.left(19) + surrogatePair() << true
                                         << QStringList{twenty.left(19)};
    QTest::newRow("blanks only") << "   " << true << QStringList{"   "};
    QTest::newRow("place marker") << "%1" << true << QStringList{"%1"};
    QTest::newRow("accepted empty") << "" << true << QStringList{};
    QTest::newRow("cancelled") << "Ann" << false << QStringList{};
}

void TestShellWindows::selProfile_add()
{
    QFETCH(QString, typed);
    QFETCH(bool, accept);
    QFETCH(QStringList, emitted);
    // HOME is set so the offered default name is predictable. It is restored before any check that
    // could end the test early.
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", "/home/player");
    SelProfile window;
    window.list->addItem(QStringLiteral("A"));
    window.show();
    QSignalSpy added(&window, &SelProfile::AddProfileName);
    QString offered;
    const QByteArray asked = answerModal(
        "the name dialog",
        [&](QWidget* modal) {
            // qobject_cast gives null if the modal is not a QInputDialog. The QVERIFY then leaves
            // only this lambda.
            auto* dialog = qobject_cast<QInputDialog*>(modal);
            QVERIFY(dialog);
            // The offered text is read before being overwritten with the row's typed text.
            offered = dialog->textValue();
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Creating new profile"));
            QCOMPARE(dialog->labelText(), QStringLiteral("Enter your name:"));
            dialog->setTextValue(typed);
            accept ? dialog->accept() : dialog->reject();
        },
        [&] { window.addButton->click(); });
    qputenv("HOME", home);
    QVERIFY2(asked.isEmpty(), asked.constData());
    // The offer is the last part of HOME, here "player".
    QCOMPARE(offered, QStringLiteral("player"));
    QStringList got;
    for (const auto& args : added)
        got << args.at(0).toString();
    QCOMPARE(got, emitted);
    // Adding a name does not close the profile window.
    QVERIFY(window.isVisible());
}

// Closing without OK must emit no choice.
void TestShellWindows::selProfile_titleBarCloseEmitsNothing()
{
    SelProfile window;
    window.list->addItems({"A", "B"});
    window.list->setCurrentRow(1);
    window.show();
    QSignalSpy chosen(&window, &SelProfile::EndProfileSelect);
    // Calling through a QWidget reference reaches QWidget::close, the same close path a title-bar
    // close takes, whatever close member SelProfile declares.
    static_cast<QWidget&>(window).close();
    QVERIFY(!window.isVisible());
    QCOMPARE(chosen.count(), 0);
    // The title is checked here because the window is already built.
    QCOMPARE(window.windowTitle(), QStringLiteral("Profiles"));
}

void TestShellWindows::selProfile_focusAloneChoosesNothing()
{
    SelProfile window;
    window.list->addItems({"A", "B", "C"});
    window.show();
    // Waiting until the window is active makes the focus check below meaningful.
    QVERIFY2(QTest::qWaitForWindowActive(&window, hangLimitMs),
             "the profile window was not active within " + hangLimitText());
    // Opening the window focuses the list, which makes its first row current without highlighting it.
    QVERIFY(window.list->hasFocus());
    QSignalSpy deleted(&window, &SelProfile::DeleteName);
    // The current row that focus gives is not a selection, so delete emits nothing.
    QTest::mouseClick(window.deleteButton, Qt::LeftButton);
    QCOMPARE(deleted.count(), 0);

    // A row the player picks is the one deleted.
    QTest::mouseClick(window.list->viewport(), Qt::LeftButton, {},
                      window.list->visualItemRect(window.list->item(2)).center());
    // After the player clicks row 2, delete emits that row.
    QTest::mouseClick(window.deleteButton, Qt::LeftButton);
    QCOMPARE(deleted.count(), 1);
    QCOMPARE(deleted.at(0).at(0).toInt(), 2);
}

// The top-10 window has a single tab, and its close button only hides the window.
void TestShellWindows::top10_closeHides()
{
    Top10 window;
    QCOMPARE(window.tabs->count(), 1);
    QCOMPARE(window.tabs->tabText(0), QStringLiteral("&Classic Game top 10"));
    QCOMPARE(window.tabs->widget(0), window.classicTab);
    window.show();
    // findChild returns the first QPushButton, so the window is expected to have just one.
    QPushButton* closeButton = window.findChild<QPushButton*>();
    QVERIFY(closeButton);
    closeButton->click();
    QVERIFY(!window.isVisible());
}

// The centre is (desktop − window) / 2 per axis, using C++ integer division, which truncates
// toward zero. For margins 3 and 5 this gives 1 and 2. For −1 it gives 0, not −1. For −5 and −7 it
// gives −2 and −3.
void TestShellWindows::centre_truncatesTowardZero_data()
{
    QTest::addColumn<QSize>("less");
    QTest::addColumn<QPoint>("want");
    // Window size = desktop size - less.
    QTest::newRow("same size") << QSize(0, 0) << QPoint(0, 0);
    QTest::newRow("odd margins") << QSize(3, 5) << QPoint(1, 2);
    QTest::newRow("even margins") << QSize(200, 100) << QPoint(100, 50);
    QTest::newRow("one pixel too large") << QSize(-1, -1) << QPoint(0, 0);
    QTest::newRow("larger than the desktop") << QSize(-5, -7) << QPoint(-2, -3);
}

void TestShellWindows::centre_truncatesTowardZero()
{
    QFETCH(QSize, less);
    QFETCH(QPoint, want);
    // virtualGeometry spans every screen of the desktop that the primary screen belongs to.
    const QSize desktop = QGuiApplication::primaryScreen()->virtualGeometry().size();
    // The window size is derived so that desktop minus window equals less exactly.
    QCOMPARE(desktopCentre(desktop - less), want);
}

void TestShellWindows::windows_centredOnceAtNaturalSize_data()
{
    QTest::addColumn<QString>("which");
    QTest::newRow("profile window") << "profiles";
    QTest::newRow("top-10 window") << "top10";
    QTest::newRow("about box") << "about";
}

void TestShellWindows::windows_centredOnceAtNaturalSize()
{
    QFETCH(QString, which);
    // unique_ptr deletes through QWidget's virtual destructor, so each window type is destroyed
    // fully.
    std::unique_ptr<QWidget> window;
    if (which == QLatin1String("profiles"))
        window = std::make_unique<SelProfile>(nullptr);
    else if (which == QLatin1String("top10"))
        window = std::make_unique<Top10>(nullptr);
    else
        window = std::make_unique<AboutW>(nullptr);

    // Built at the size its layout asks for, and centred at that size: frame corner at the centring point.
    QCOMPARE(window->size(), window->sizeHint());
    // centredOnDesktop comes from the geometry support header and gives the expected frame corner.
    const QPoint centre = centredOnDesktop(window->size());
    QCOMPARE(window->pos(), centre);
    // The position is checked again after showing, so showing the window does not move it.
    VERIFY_DONE(showExposed(window.get(), QTest::currentDataTag()));
    QCOMPARE(window->pos(), centre);
    // Each window is flagged as a dialog.
    QVERIFY(window->windowFlags().testFlag(Qt::Dialog));

    // Shown again it opens where it was left, not centred anew.
    window->move(centre + QPoint(31, 17));
    // Hiding and then showing again must keep the moved position.
    window->hide();
    VERIFY_DONE(showExposed(window.get(), QTest::currentDataTag()));
    QCOMPARE(window->pos(), centre + QPoint(31, 17));
}

// The figure is 5 × 4 squares, with colours stored row by row, so the square at row r and column c
// uses index r * 5 + c.
void TestShellWindows::preview_painting()
{
    SPicture preview;
    preview.gfWidth = 5;
    preview.gfHeight = 4;
    for (int i = 0; i < 20; ++i)
        preview.gfColors.push_back(QColor::fromHsv(i * 17, 255, 200).toRgb());
    preview.gfReady = true;
    // At 20 pixels a square, the figure covers 100 × 80 of the 160 × 120 window. Scaling to fit
    // the window would have made squares 32 wide.
    preview.resize(160, 120);
    // grab() renders the widget without it being shown.
    const QImage picture = preview.grab().toImage();
    // Every square is exactly 20 x 20: its first and last pixel each way are its own colour.
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 5; ++c) {
            const QRgb colour = preview.gfColors[size_t(r * 5 + c)].rgb();
            // The four corners and the middle are probed. A square 19 or 21 pixels wide would put
            // a corner into a neighbour's colour.
            for (const QPoint& inside : {QPoint(0, 0), QPoint(19, 0), QPoint(0, 19), QPoint(19, 19), QPoint(10, 10)})
                QCOMPARE(picture.pixel(QPoint(20 * c, 20 * r) + inside), colour);
        }
    }
    // Nothing is scaled: from 100 x 80 on the window stays white, right next to the figure too.
    for (int y = 0; y < 120; ++y)
        for (int x = 100; x < 160; ++x)
            QCOMPARE(picture.pixel(x, y), qRgb(255, 255, 255));
    // This covers the band under the figure, to the left of the part already checked.
    for (int y = 80; y < 120; ++y)
        for (int x = 0; x < 100; ++x)
            QCOMPARE(picture.pixel(x, y), qRgb(255, 255, 255));

    // A figure larger than the window is cut off, not shrunk.
    preview.resize(50, 50);
    // At 50 × 50, pixel (45, 45) falls in column 45 / 20 = 2 and row 2, which is index 12. Seeing
    // that colour shows the squares stayed 20 pixels rather than shrinking.
    QCOMPARE(preview.grab().toImage().pixel(45, 45), preview.gfColors[size_t(2 * 5 + 2)].rgb());
}

// Colours and sizes are all set, but gfReady is still false, so nothing may be painted.
void TestShellWindows::preview_nothingBeforeReady()
{
    SPicture preview;
    preview.gfWidth = 3;
    preview.gfHeight = 3;
    preview.gfColors.assign(9, QColor(Qt::red));
    preview.resize(80, 80);
    // Every third pixel in each direction is sampled. That is enough to catch any painted square,
    // the smallest here being 20 pixels.
    auto allWhite = [&] {
        const QImage picture = preview.grab().toImage();
        for (int y = 0; y < picture.height(); y += 3)
            for (int x = 0; x < picture.width(); x += 3)
                if (picture.pixel(x, y) != qRgb(255, 255, 255))
                    return false;
        return true;
    };
    QVERIFY(allWhite());

    // Ready with no figure, and with fewer colours than the sizes claim: white, no read past the end.
    preview.gfReady = true;
    preview.gfColors.clear();
    preview.gfWidth = preview.gfHeight = 0;
    QVERIFY(allWhite());
    // The sizes now claim 9 squares with no colours to paint them, and the window must stay white.
    preview.gfWidth = preview.gfHeight = 3;
    QVERIFY(allWhite());
}

// An index of -1 clicks the box itself. Indexes 2 and 3 are the labels that about_texts shows
// carry a pointing-hand cursor.
void TestShellWindows::about_anyButtonCloses_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<int>("labelIndex");
    QTest::newRow("left on the box") << Qt::LeftButton << -1;
    QTest::newRow("right on the box") << Qt::RightButton << -1;
    QTest::newRow("middle on the box") << Qt::MiddleButton << -1;
    QTest::newRow("left on the web address") << Qt::LeftButton << 2;
    QTest::newRow("right on the e-mail address") << Qt::RightButton << 3;
}

void TestShellWindows::about_anyButtonCloses()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(int, labelIndex);
    AboutW about;
    // showExposed waits until the box is on screen, so the move and clicks act on a shown window.
    VERIFY_DONE(showExposed(&about, "the about box"));
    const QPoint place(40, 40);
    // The box is moved to a known place so that reopening can be checked against it.
    about.move(place);
    QWidget* target = &about;
    if (labelIndex >= 0)
        target = about.findChildren<QLabel*>().at(labelIndex);
    // Point (2, 2) lies inside any target, however small the label.
    QTest::mouseClick(target, button, {}, QPoint(2, 2));
    QVERIFY(!about.isVisible());

    // Shown again, it is the same box where it was, not centred anew.
    about.show();
    // The same object reopens where it was left, so closing it did not destroy or recentre it.
    QCOMPARE(about.pos(), place);
}

void TestShellWindows::about_texts()
{
    AboutW about;
    const QList<QLabel*> labels = about.findChildren<QLabel*>();
    // Four labels are expected, and the indexes used here and in about_anyButtonCloses rely on
    // this count.
    QCOMPARE(labels.size(), 4);
    QCOMPARE(labels.at(0)->text(), QStringLiteral("Torvi v.1.0"));
    // Labels 2 and 3 show a pointing hand, marking them as clickable.
    QCOMPARE(labels.at(2)->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(labels.at(3)->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(labels.at(2)->text().contains(QStringLiteral("example.org")));
    QVERIFY(labels.at(3)->text().contains(QStringLiteral(".invalid")));
    QCOMPARE(about.windowTitle(), QStringLiteral("About"));
    // The box is flagged as a dialog, like the other centred windows.
    QVERIFY(about.windowFlags().testFlag(Qt::Dialog));
}

// QTEST_MAIN builds the application object and runs this class. It also parses arguments such as
// -silent and a test-function name, which is what lets the copied program in
// startupTranslation_notBesideTheProgram run a single test.
QTEST_MAIN(TestShellWindows)
#include "tst_windows.moc"
