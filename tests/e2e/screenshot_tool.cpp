// Renders the main window in the word-input, word-choice and search modes
// (and the search's results sorted by meaning),
// a problem being drilled in modes 1, 2, 3 and 6, the version dialog, the
// wrong-answer dialog, the finish dialog, the history viewer and the seven
// pages of the settings dialog, the progress chart (empty, a month, a year),
// the weak-word count and the import dialog (over a list and over a
// flashcard collection) into PNG files, under whatever Qt platform is
// set (scripts/screenshots uses offscreen). The window is made as the program
// makes it, for a program folder in a temporary directory that holds a copy
// of the data folder and a history file, so the pictures show the sample
// dictionary loaded.
//
// With --looks NAME it renders instead the pictures that show how the
// windows read in one colour scheme and font: the main window, a typed and a
// four-choice run, the wrong-answer and finish dialogs, the chart over a year
// and the settings dialog's two pages of wrapped text, as NAME-*.png; with
// --dark too, under Fusion with a dark palette (the font is whichever the
// process sees: scripts/screenshots picks it through FONTCONFIG_FILE).
//
// Usage: screenshot_tool DATA_DIR OUTPUT_DIR [--looks NAME [--dark]]
#include "app/Program.h"
#include "support/DarkPalette.h"
#include "support/FlashcardPackage.h"
#include "text/Cp932.h"
#include "ui/history/HistoryForm.h"
#include "ui/history/ProgressChartForm.h"
#include "ui/import/ImportDialog.h"
#include "ui/look/Application.h"
#include "ui/look/MessagePrompt.h"
#include "ui/main/AboutForm.h"
#include "ui/main/MainForm.h"
#include "ui/run/FinishForm.h"
#include "ui/run/WrongForm.h"
#include "ui/settings/SetEnvForm.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <cstdio>
#include <fstream>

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

// A few weeks of a learner's runs, newest first, as the history file holds
// them; the drills of the pictures above go in front when they are stopped.
bool WriteHistory(const QString& path) {
    using vokabo::Sjis;
    const struct {
        const char* start;
        const char* status;
        const char* mode;
        int words, wrongs;
        const char* block;
        const char* dictionary;
    } runs[] = {
        {"24/05/19 21:40", "完了", "単語の4択式", 15, 2, "3", "Sample.csv"},
        {"24/05/19 21:31", "完了", "単語の入力", 15, 4, "2", "Sample.csv"},
        {"24/05/18 07:12", "中止", "意味の入力", 15, 6, "2", "Sample.csv"},
        {"24/05/17 22:05", "完了", "単語のスペル4択式", 40, 3, "全", "TOEIC 600.csv"},
        {"24/05/16 20:48", "完了", "単語発音", 15, 1, "1", "Sample.csv"},
        {"24/05/15 06:55", "エラー", "意味の4択式", 120, 0, "全", "/home/aki/単語帳/中学英語.csv"},
        {"24/05/14 21:20", "完了", "意味の自由文字数入力", 15, 5, "1", "Sample.csv"},
        {"24/05/12 09:03", "完了", "単語の入力", 40, 9, "全", "TOEIC 600.csv"},
        {"24/05/10 23:41", "中止", "単語の4択式", 15, 0, "8", "Sample.csv"},
    };
    std::string text;
    for (const auto& r : runs)
        text += vokabo::JoinHistoryRecord({r.start, Sjis(r.status), Sjis(r.mode),
                                           std::to_string(r.words), std::to_string(r.wrongs),
                                           Sjis(r.block), Sjis(r.dictionary)}) +
                "\r\n";
    QFile f(path);
    return f.open(QIODevice::WriteOnly) &&
           f.write(text.data(), qint64(text.size())) == qint64(text.size());
}

bool WriteFile(const QString& path, const std::string& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) &&
           f.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
}

// A year of a learner's runs for the progress chart, ending on 24/05/19:
// most days one to three runs, some days none, the right rate rising slowly.
std::string YearOfHistory() {
    using namespace vokabo;
    std::string text;
    std::uint32_t seed = 12345;
    const auto next = [&seed](std::uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    const std::int32_t today = DayNumber(2024, 5, 19);
    const char* const modes[] = {"単語の入力", "単語の4択式", "意味の入力", "単語発音"};
    for (std::int32_t d = today; d > today - 365; --d) {
        if (next(10) < 3)
            continue; // a day without study
        const CivilDate c = DateOfDay(d);
        const std::uint32_t runs = 1 + next(3);
        for (std::uint32_t r = 0; r < runs; ++r) {
            char start[32];
            std::snprintf(start, sizeof start, "%02d/%02d/%02d %02u:%02u", c.year % 100, c.month,
                          c.day, 21 - r, next(60));
            const int words = 15;
            // From about 60 % right a year ago to about 85 % now.
            const int age = today - d;
            const int wrongs = static_cast<int>(next(4)) + 2 + age * 4 / 365;
            text += JoinHistoryRecord(
                        {start, Sjis(r == 2 ? "中止" : "完了"), Sjis(modes[next(4)]),
                         std::to_string(words), std::to_string(std::min(words, wrongs)), Sjis("全"),
                         next(3) == 0 ? std::string("TOEIC 600.csv") : std::string("Sample.csv")}) +
                    "\r\n";
        }
    }
    return text;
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

// The pictures of --looks: the windows that carry the program's colours and
// its wrapped and measured labels.
bool SaveLooks(vokabo::Program& program, const QString& outDir, const QString& name) {
    using namespace vokabo;
    TMainForm& mainForm = program.mainForm;
    auto* modes = mainForm.findChild<QComboBox*>(QStringLiteral("ComboBox_AnserType"));
    auto* start = mainForm.findChild<QPushButton*>(QStringLiteral("BitBtn_Start"));
    auto* stop = mainForm.findChild<QPushButton*>(QStringLiteral("BitBtn_Stop"));
    auto* answer = mainForm.findChild<QLineEdit*>(QStringLiteral("Edit_Anser"));
    if (!modes || !start || !stop || !answer)
        return false;
    const auto file = [&](const char* what) { return outDir + "/" + name + "-" + what + ".png"; };
    const auto choose = [&](int mode) {
        modes->setCurrentIndex(mode);
        emit modes->activated(mode);
        QCoreApplication::processEvents();
    };
    bool ok = true;
    choose(0);
    ok = Save(mainForm, file("main")) && ok;
    start->click();
    answer->setText(QStringLiteral("りん"));
    QCoreApplication::processEvents();
    ok = Save(mainForm, file("run-typed")) && ok;
    stop->click();
    choose(1);
    start->click();
    QCoreApplication::processEvents();
    ok = Save(mainForm, file("run-choice")) && ok;
    stop->click();
    choose(0);

    TForm_Wrong& wrong = *program.wrongForm;
    wrong.SetAnser(Sjis("apple\r\nりんご"));
    wrong.SetWaveFile(std::string("Wave/apple.wav"));
    QTimer::singleShot(700, &wrong, [&] {
        ok = Save(wrong, file("wrong")) && ok;
        wrong.close();
    });
    wrong.ShowWrong();
    TForm_Finish& finish = *program.finishForm;
    QTimer::singleShot(0, &finish, [&] {
        ok = Save(finish, file("finish")) && ok;
        finish.close();
    });
    finish.ShowFinished(true);

    QTemporaryDir chartDir;
    TIniFileUnit chartSettings(Utf8ToCp932((chartDir.path() + "/vokabo").toStdString()));
    MessagePrompt prompt;
    StudyHistory chartHistory(chartSettings, prompt);
    if (!WriteFile(chartDir.path() + "/vokabo.his", YearOfHistory()))
        return false;
    chartHistory.LoadStudyHistory();
    {
        TForm_ProgressChart chart(chartHistory, DayNumber(2024, 5, 19), &mainForm);
        chart.show();
        chart.SelectRange(1);
        QCoreApplication::processEvents();
        ok = Save(chart, file("chart")) && ok;
    }

    TForm_SetEnv setEnv(program.settings, program.ports.launcher, &mainForm);
    auto* pageControl = setEnv.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    setEnv.show();
    const struct {
        int page;
        const char* what;
    } pages[] = {{0, "settings-blocks"}, {4, "settings-reasking"}};
    for (const auto& page : pages)
        if (pageControl && page.page < pageControl->count()) {
            pageControl->setCurrentIndex(page.page);
            QCoreApplication::processEvents();
            ok = Save(setEnv, file(page.what)) && ok;
        }
    setEnv.close();
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    using namespace vokabo;
    VokaboApplication app(argc, argv);
    QString looks;
    bool dark = false;
    for (int i = 3; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--looks" && i + 1 < argc)
            looks = QString::fromLocal8Bit(argv[++i]);
        else if (QByteArray(argv[i]) == "--dark")
            dark = true;
        else
            argc = 0;
    }
    if (argc < 3 || (dark && looks.isEmpty())) {
        std::fprintf(stderr,
                     "usage: screenshot_tool DATA_DIR OUTPUT_DIR [--looks NAME [--dark]]\n");
        return 2;
    }
    // The colours are taken as the windows are made.
    if (!looks.isEmpty())
        vokabo::test::UseScheme(dark);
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

    if (!WriteHistory(programDir.path() + "/vokabo.his")) {
        std::fprintf(stderr, "screenshot_tool: cannot write the history file\n");
        return 1;
    }

    // Two weak entries of the sample dictionary, as two missed words leave them.
    if (!WriteFile(programDir.path() + "/vokabo.weak",
                   Sjis("Sample.csv,banana,バナナ,0\r\nSample.csv,grape,ぶどう,1\r\n"))) {
        std::fprintf(stderr, "screenshot_tool: cannot write the weak words file\n");
        return 1;
    }

    MessagePrompt prompt;
    app.Prepare(&prompt);

    SystemPorts system;
    Program program(system.With(prompt),
                    Utf8ToCp932((programDir.path() + "/vokabo").toStdString()));
    TMainForm& mainForm = program.mainForm;
    program.Create();
    mainForm.show();
    QCoreApplication::processEvents();
    if (!looks.isEmpty())
        return SaveLooks(program, outDir, looks) ? 0 : 1;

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
    TForm_Wrong& wrong = *program.wrongForm;
    wrong.SetAnser(Sjis("apple\r\nりんご"));
    wrong.SetWaveFile(std::string("Wave/apple.wav"));
    QTimer::singleShot(700, &wrong, [&] {
        ok = Save(wrong, outDir + "/wrong-dialog.png") && ok;
        wrong.close();
    });
    wrong.ShowWrong();

    TForm_Finish& finish = *program.finishForm;
    QTimer::singleShot(0, &finish, [&] {
        ok = Save(finish, outDir + "/finish-dialog.png") && ok;
        finish.close();
    });
    finish.ShowFinished(true);

    // The history viewer as Ctrl+G opens it.
    TForm_StudyHistory& history = *program.historyForm;
    QTimer::singleShot(0, &history, [&] {
        ok = Save(history, outDir + "/history-viewer.png") && ok;
        history.close();
    });
    history.ShowHistory();

    // The settings dialog's seven pages, as the settings of the program
    // folder fill them.
    const char* const pages[] = {"setenv-page1-study1.png",   "setenv-page2-study2.png",
                                 "setenv-page3-speaking.png", "setenv-page4-display.png",
                                 "setenv-page5-reasking.png", "setenv-page6-dictionary.png",
                                 "setenv-page7-sound.png"};
    TForm_SetEnv setEnv(program.settings, program.ports.launcher, &mainForm);
    auto* pageControl = setEnv.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    setEnv.show();
    for (int i = 0; pageControl && i < pageControl->count(); ++i) {
        pageControl->setCurrentIndex(i);
        QCoreApplication::processEvents();
        ok = Save(setEnv, outDir + "/" + pages[i]) && ok;
    }
    setEnv.close();

    // The progress chart with an empty history, over a month and over a year
    // of runs, on a fixed day.
    QTemporaryDir chartDir;
    const std::string chartProgram = Utf8ToCp932((chartDir.path() + "/vokabo").toStdString());
    TIniFileUnit chartSettings(chartProgram);
    StudyHistory chartHistory(chartSettings, prompt);
    chartHistory.LoadStudyHistory();
    const std::int32_t chartToday = DayNumber(2024, 5, 19);
    {
        TForm_ProgressChart chart(chartHistory, chartToday, &mainForm);
        chart.show();
        QCoreApplication::processEvents();
        ok = Save(chart, outDir + "/progress-chart-empty.png") && ok;
    }
    if (!WriteFile(chartDir.path() + "/vokabo.his", YearOfHistory()))
        return 1;
    chartHistory.LoadStudyHistory();
    {
        TForm_ProgressChart chart(chartHistory, chartToday, &mainForm);
        chart.show();
        QCoreApplication::processEvents();
        ok = Save(chart, outDir + "/progress-chart-month.png") && ok;
        chart.SelectRange(2);
        chart.SelectDictionary(1);
        QCoreApplication::processEvents();
        ok = Save(chart, outDir + "/progress-chart-year.png") && ok;
    }

    // The weak-word count beside the buttons, and the menu that runs them.
    modes->setCurrentIndex(0);
    emit modes->activated(0);
    QCoreApplication::processEvents();
    ok = Save(mainForm, outDir + "/main-weak-words.png") && ok;

    // The import dialog's preview of a spreadsheet's list, then its summary,
    // which lists a character CP932 lacks and a skipped line.
    const QString list = programDir.path() + "/Words.csv";
    if (!WriteFile(list, "English,日本語\ncafé,喫茶店\nempty,\ndog,犬\nnaïve,素朴な\n"))
        return 1;
    ImportPrompts prompts = MessageBoxPrompts(&mainForm);
    prompts.showSummary = [&](const QString& text) {
        QMessageBox box(QMessageBox::Information, QStringLiteral("情報"), text, QMessageBox::Ok,
                        &mainForm);
        box.show();
        QCoreApplication::processEvents();
        ok = Save(box, outDir + "/import-summary.png") && ok;
    };
    const ImportPlaces places{program.settings.FromProgramDir(program.settings.DictionaryDir),
                              program.settings.FromProgramDir(program.settings.WaveDir)};
    if (auto dialog = ImportDialog::Create(list, places, prompts, &mainForm)) {
        dialog->show();
        QCoreApplication::processEvents();
        ok = Save(*dialog, outDir + "/import-preview.png") && ok;
        dialog->findChild<QPushButton*>(QStringLiteral("Button_OK"))->click();
    } else {
        ok = false;
    }

    // The same dialog over a flashcard collection with two decks and two
    // note types, the one that keeps the word second picked.
    QTemporaryDir packageDir;
    const QString package = packageDir.path() + "/collection.colpkg";
    std::ofstream(package.toStdString(), std::ios::binary) << vokabo::test::CurrentFormatPackage(
        vokabo::test::TwoNoteTypesTwoDecks(), packageDir.path().toStdString());
    prompts.showSummary = [](const QString&) {};
    if (auto dialog = ImportDialog::Create(package, places, prompts, &mainForm)) {
        dialog->show();
        QCoreApplication::processEvents();
        ok = Save(*dialog, outDir + "/import-package.png") && ok;
    } else {
        ok = false;
    }
    return ok ? 0 : 1;
}
