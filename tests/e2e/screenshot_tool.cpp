// Renders the main window in the word-input, word-choice and search modes
// (and the search's results sorted by meaning),
// a problem being drilled in modes 1, 2, 3 and 6, the version dialog, the
// wrong-answer dialog and the finish dialog into PNG files, under whatever Qt platform is set
// (scripts/screenshots uses offscreen). The window is made as the program
// makes it, for a program folder in a temporary directory that holds a copy
// of the data folder, so the pictures show the sample dictionary loaded.
//
// Usage: screenshot_tool DATA_DIR OUTPUT_DIR
#include "text/Cp932.h"
#include "ui/AboutForm.h"
#include "ui/Application.h"
#include "ui/FinishForm.h"
#include "ui/MainForm.h"
#include "ui/MessagePrompt.h"
#include "ui/Program.h"
#include "ui/WrongForm.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <cstdio>

namespace {

bool CopyTree(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + "/" + QDir(from).relativeFilePath(source);
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(source, target))
            return false;
    }
    return true;
}

bool Save(QWidget& widget, const QString& path) {
    const QPixmap picture = widget.grab();
    if (picture.isNull() || !picture.save(path, "PNG")) {
        std::fprintf(stderr, "screenshot_tool: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s (%dx%d)\n", qPrintable(path), picture.width(), picture.height());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    using namespace vokabo;
    VokaboApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: screenshot_tool DATA_DIR OUTPUT_DIR\n");
        return 2;
    }
    const QString dataDir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const QString outDir = QString::fromLocal8Bit(argv[2]);
    if (!QFileInfo::exists(dataDir + "/Dictionary/Sample.csv")) {
        std::fprintf(stderr, "screenshot_tool: %s holds no Dictionary/Sample.csv\n", argv[1]);
        return 2;
    }
    QTemporaryDir programDir;
    if (!programDir.isValid() || !CopyTree(dataDir, programDir.path()) || !QDir().mkpath(outDir)) {
        std::fprintf(stderr, "screenshot_tool: cannot lay out the program folder\n");
        return 1;
    }

    MessagePrompt prompt;
    app.Prepare(&prompt);

    Program program(prompt, Utf8ToCp932((programDir.path() + "/vokabo").toStdString()));
    TMainForm& mainForm = program.mainForm;
    mainForm.FormCreate();
    program.MakeDialogs();
    mainForm.show();
    QCoreApplication::processEvents();

    auto* modes = mainForm.findChild<QComboBox*>(QStringLiteral("ComboBox_AnserType"));
    if (!modes) {
        std::fprintf(stderr, "screenshot_tool: no ComboBox_AnserType in the main window\n");
        return 1;
    }
    bool ok = true;
    const struct {
        int mode;
        const char* file;
    } shots[] = {{0, "main-mode0-word-input.png"},
                 {1, "main-mode1-word-choice.png"},
                 {7, "main-mode7-search.png"}};
    for (const auto& shot : shots) {
        // As a learner's choice in the combo box: the change handler lays the
        // window out for the mode.
        modes->setCurrentIndex(shot.mode);
        emit modes->activated(shot.mode);
        QCoreApplication::processEvents();
        ok = Save(mainForm, outDir + "/" + shot.file) && ok;
    }

    // The search mode with every entry listed and sorted by meaning, as the
    // empty search and a click on the column "意味" leave it.
    modes->setCurrentIndex(7);
    emit modes->activated(7);
    auto* searchText = mainForm.findChild<QLineEdit*>(QStringLiteral("Edit_Search"));
    auto* results = mainForm.findChild<QTableView*>(QStringLiteral("ListView_Search"));
    if (!searchText || !results) {
        std::fprintf(stderr, "screenshot_tool: no search field or result list\n");
        return 1;
    }
    searchText->clear();
    mainForm.findChild<QPushButton*>(QStringLiteral("BitBtn_Start"))->click();
    emit results->horizontalHeader()->sectionClicked(1);
    QCoreApplication::processEvents();
    ok = Save(mainForm, outDir + "/main-mode7-search-sorted.png") && ok;

    // A problem on screen in the middle of a run, as the learner sees it.
    auto* start = mainForm.findChild<QPushButton*>(QStringLiteral("BitBtn_Start"));
    auto* stop = mainForm.findChild<QPushButton*>(QStringLiteral("BitBtn_Stop"));
    auto* answer = mainForm.findChild<QLineEdit*>(QStringLiteral("Edit_Anser"));
    const struct {
        int mode;
        const char* typed;
        const char* file;
    } drills[] = {{1, nullptr, "drill-mode1-word-choice.png"},
                  {2, nullptr, "drill-mode2-spelling.png"},
                  {3, "りん", "drill-mode3-meaning-input.png"},
                  {6, "app", "drill-mode6-hearing.png"}};
    for (const auto& drill : drills) {
        modes->setCurrentIndex(drill.mode);
        emit modes->activated(drill.mode);
        start->click();
        if (drill.typed)
            answer->setText(QString::fromUtf8(drill.typed));
        QCoreApplication::processEvents();
        ok = Save(mainForm, outDir + "/" + drill.file) && ok;
        stop->click();
    }

    TForm_About about(&mainForm);
    about.show();
    QCoreApplication::processEvents();
    ok = Save(about, outDir + "/version-dialog.png") && ok;
    about.close();

    // The two dialogs of a run, filled and shown as the run shows them; the
    // picture of the wrong-answer dialog is taken once its dead time is over.
    TForm_Wrong wrong(program.sound, &mainForm);
    wrong.SetAnser(Sjis("apple\r\nりんご"));
    wrong.SetWaveFile(std::string("Wave/apple.wav"));
    QTimer::singleShot(700, &wrong, [&] {
        ok = Save(wrong, outDir + "/wrong-dialog.png") && ok;
        wrong.close();
    });
    wrong.ShowWrong();

    TForm_Finish finish(&mainForm);
    QTimer::singleShot(0, &finish, [&] {
        ok = Save(finish, outDir + "/finish-dialog.png") && ok;
        finish.close();
    });
    finish.ShowFinished(true);
    return ok ? 0 : 1;
}
