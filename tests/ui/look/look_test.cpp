// How the windows read, in the font the desktop gives and under a light and a
// dark colour scheme: every coloured text and every field's text stands out
// from its background at 4.5:1 (under a light palette large text at 3:1, as
// WCAG AA has it), measured on the pixels of the window as it is drawn; every label holds its whole
// text; every control a screen reader reaches has a name. Run once per Japanese font (ctest:
// look_test_ipa, look_test_noto, each seeing one font through FONTCONFIG_FILE).
#include "history/StudyHistory.h"
#include "support/Controls.h"
#include "support/DarkPalette.h"
#include "support/FlashcardPackage.h"
#include "support/ProgramHarness.h"
#include "support/TempFolder.h"
#include "text/Cp932.h"
#include "ui/history/HistoryForm.h"
#include "ui/history/ProgressChartForm.h"
#include "ui/import/ImportDialog.h"
#include "ui/look/Application.h"
#include "ui/look/DialogLook.h"
#include "ui/look/LabelFit.h"
#include "ui/main/AboutForm.h"
#include "ui/main/MainForm.h"
#include "ui/run/FinishForm.h"
#include "ui/run/WrongForm.h"
#include "ui/settings/SetEnvForm.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <fstream>
#include <functional>
#include <memory>

using namespace vokabo;
using vokabo::test::Find;
using vokabo::test::ProgramFolder;
using vokabo::test::ProgramHarness;

namespace {

// The contrast of the text drawn in `area` of the picture: its background
// is the colour most of the area has, its text the colour that stands out
// most from it. 1 when nothing is drawn there.
double TextContrast(const QImage& picture, QRect area) {
    area &= picture.rect();
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[picture.pixel(x, y)];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, ContrastRatio(QColor(it.key()), QColor(background)));
    return best;
}

// Every label and field of the window that shows a text and is not hidden
// under another control, with the contrast of its text, "name ratio" where it
// is below 4.5.
QStringList UnreadableTexts(QWidget* window, double* lowest = nullptr) {
    QCoreApplication::processEvents();
    const QImage picture = window->grab().toImage();
    QStringList faults;
    const auto check = [&](QWidget* w, QRect area) {
        // A disabled control's paler text says it takes nothing now, as
        // the guidelines allow it to.
        if (!w->isVisible() || !w->isEnabled())
            return;
        const QRect inWindow(w->mapTo(window, area.topLeft()), area.size());
        // Covered by a control laid over it (the answer row under the four
        // choices): not seen, not measured.
        QWidget* top = window->childAt(inWindow.center());
        if (top != w && !w->isAncestorOf(top))
            return;
        const double ratio = TextContrast(picture, inWindow);
        const double least = LeastContrast(w->font(), window->palette());
        if (lowest && least == MinTextContrast)
            *lowest = std::min(*lowest, ratio);
        if (ratio < least)
            faults << QStringLiteral("%1 %2").arg(w->objectName()).arg(ratio, 0, 'f', 2);
    };
    for (QLabel* label : window->findChildren<QLabel*>())
        if (!label->text().isEmpty() && label->pixmap().isNull())
            check(label, label->contentsRect());
    for (QLineEdit* edit : window->findChildren<QLineEdit*>())
        if (!edit->text().isEmpty())
            check(edit, edit->rect().adjusted(3, 3, -3, -3));
    for (QPlainTextEdit* memo : window->findChildren<QPlainTextEdit*>())
        if (!memo->toPlainText().isEmpty())
            check(memo->viewport(), memo->viewport()->rect());
    return faults;
}

// Labels whose text, in their font, is wider than they are (or, wrapped,
// taller).
QStringList CutLabels(QWidget* window) {
    QStringList faults;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->text().isEmpty() || !label->pixmap().isNull())
            continue;
        if (!label->wordWrap() && TextWidthNeeded(*label) > label->width())
            faults << QStringLiteral("%1 \"%2\" needs %3 px, has %4")
                          .arg(label->objectName(), label->text())
                          .arg(TextWidthNeeded(*label))
                          .arg(label->width());
        if (label->wordWrap() && TextHeightNeeded(*label, label->width()) > label->height())
            faults << QStringLiteral("%1 \"%2\" needs %3 px of height, has %4")
                          .arg(label->objectName(), label->text())
                          .arg(TextHeightNeeded(*label, label->width()))
                          .arg(label->height());
    }
    // A check box or radio button shown cuts its text when it is narrower
    // than its text, or when it passes its parent's right edge.
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!button->isVisible() || button->text().isEmpty() ||
            (!qobject_cast<QCheckBox*>(button) && !qobject_cast<QRadioButton*>(button)))
            continue;
        if (button->sizeHint().width() > button->width())
            faults << QStringLiteral("%1 \"%2\" needs %3 px, has %4")
                          .arg(button->objectName(), button->text())
                          .arg(button->sizeHint().width())
                          .arg(button->width());
        if (button->geometry().right() >= button->parentWidget()->width())
            faults << QStringLiteral("%1 \"%2\" passes its parent's edge (%3 of %4 px)")
                          .arg(button->objectName(), button->text())
                          .arg(button->geometry().right() + 1)
                          .arg(button->parentWidget()->width());
    }
    return faults;
}

bool IsLatin(QChar c) {
    return c.unicode() < 0x80;
}

// Walks the window's accessibility tree: every control that is shown and
// takes the focus, holds a value or can be pressed has a name, and no name
// keeps spaces that only lay Japanese characters out. Scroll bars are the
// reader's own business and the rows of lists are named by their contents.
void Walk(QAccessibleInterface* node, QStringList& faults, int depth = 0) {
    if (!node || depth > 40)
        return;
    const QAccessible::State state = node->state();
    const QAccessible::Role role = node->role();
    if (state.invisible || role == QAccessible::ScrollBar)
        return;
    const bool pressable =
        node->actionInterface() &&
        node->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction());
    const bool needsName = state.focusable || node->valueInterface() || pressable;
    const QString name = node->text(QAccessible::Name);
    const QString what =
        node->object() ? node->object()->objectName() : QStringLiteral("role %1").arg(role);
    if (needsName && name.trimmed().isEmpty())
        faults << QStringLiteral("%1 (role %2) has no name").arg(what).arg(int(role));
    for (int i = 1; pressable && i + 1 < name.size(); ++i)
        if (name[i].isSpace() && !IsLatin(name[i - 1]) && !IsLatin(name[i + 1]))
            faults << QStringLiteral("%1 is named \"%2\"").arg(what, name);
    if (role == QAccessible::Table || role == QAccessible::Tree || role == QAccessible::List)
        return;
    for (int i = 0; i < node->childCount(); ++i)
        Walk(node->child(i), faults, depth + 1);
}

QStringList UnnamedControls(QWidget* window) {
    QCoreApplication::processEvents();
    QStringList faults;
    Walk(QAccessible::queryAccessibleInterface(window), faults);
    return faults;
}

} // namespace

class LookTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder_;
    ProgramHarness harness_;
    TMainForm* form_ = nullptr;

    // The program on a small dictionary and history, in the colour scheme
    // asked for (the windows take their colours as they are made).
    TMainForm& Start(bool dark) {
        harness_.Stop();
        vokabo::test::UseScheme(dark);
        folder_ = std::make_unique<ProgramFolder>();
        std::string words;
        for (const char* line : {"apple,りんご", "banana,バナナ", "grape,ぶどう", "lemon,レモン",
                                 "melon,メロン", "peach,もも"})
            words += Sjis(line) + "\r\n";
        folder_->Write("Dictionary/d.csv", words);
        folder_->WriteSettings({"DictionaryFileName=d.csv", "IsRandomProblem=0"});
        folder_->Write("vokabo.his", Sjis("24/05/19 21:40,完了,単語の4択式,15,2,全,d.csv\r\n"));
        form_ = &harness_.StartShown(*folder_);
        return *form_;
    }
    void ChooseMode(int mode) {
        auto* modes = Find<QComboBox>(form_, "ComboBox_AnserType");
        modes->setCurrentIndex(mode);
        emit modes->activated(mode);
    }
    void StartRun(int mode) {
        ChooseMode(mode);
        Find<QPushButton>(form_, "BitBtn_Start")->click();
        QCoreApplication::processEvents();
    }
    void StopRun() { Find<QPushButton>(form_, "BitBtn_Stop")->click(); }

    // Each of the program's windows in a state that shows its texts, handed
    // to `look` one after the other with a name for the messages.
    void ForEachWindow(const std::function<void(const QString&, QWidget*)>& look) {
        ChooseMode(0);
        look(QStringLiteral("main window"), form_);
        StartRun(0);
        Find<QLineEdit>(form_, "Edit_Anser")->setText(QStringLiteral("app"));
        look(QStringLiteral("typed run"), form_);
        StopRun();
        StartRun(1);
        look(QStringLiteral("choice run"), form_);
        StopRun();
        ChooseMode(7);
        look(QStringLiteral("search"), form_);
        ChooseMode(0);

        TForm_Wrong& wrong = *harness_.program->wrongForm;
        wrong.SetAnser(Sjis("apple\r\nりんご"));
        wrong.SetWaveFile(std::string("Wave/apple.wav"));
        wrong.show();
        look(QStringLiteral("wrong-answer dialog"), &wrong);
        wrong.hide();

        TForm_Finish& finish = *harness_.program->finishForm;
        Find<QLabel>(&finish, "Label_FinishedLastBlock")->setVisible(true);
        finish.show();
        look(QStringLiteral("finish dialog"), &finish);
        finish.hide();

        TForm_About about(form_);
        about.show();
        look(QStringLiteral("version dialog"), &about);

        for (int history : {0, 1}) {
            // The chart with no run in its days (the note in its middle) and
            // with the history's run.
            TForm_ProgressChart chart(harness_.program->history,
                                      history ? DayNumber(2024, 5, 19) : DayNumber(2020, 1, 1),
                                      form_);
            chart.show();
            look(history ? QStringLiteral("chart") : QStringLiteral("empty chart"), &chart);
        }

        TForm_StudyHistory& viewer = *harness_.program->historyForm;
        viewer.show();
        look(QStringLiteral("history viewer"), &viewer);
        viewer.hide();

        // The import dialog over a small list of the test data.
        const QString list = QStringLiteral(VOKABO_TEST_DATA_DIR "/import/spreadsheet.csv");
        const std::unique_ptr<ImportDialog> import =
            ImportDialog::Create(list, ImportPlaces{},
                                 ImportPrompts{[](const QString&) { return false; },
                                               [](const QString&) {}, [](const QString&) {}},
                                 form_);
        QVERIFY(import);
        import->show();
        look(QStringLiteral("import dialog"), import.get());
        import->hide();

        // And over a flashcard collection: its deck and note type boxes.
        test::TempFolder packageFolder;
        const std::string package = packageFolder.Path("collection.colpkg");
        std::ofstream(package, std::ios::binary)
            << test::CurrentFormatPackage(test::TwoNoteTypesTwoDecks(), packageFolder.Path());
        const std::unique_ptr<ImportDialog> packageImport =
            ImportDialog::Create(QString::fromStdString(package), ImportPlaces{},
                                 ImportPrompts{[](const QString&) { return false; },
                                               [](const QString&) {}, [](const QString&) {}},
                                 form_);
        QVERIFY(packageImport);
        packageImport->show();
        look(QStringLiteral("import dialog over a package"), packageImport.get());
        packageImport->hide();

        TForm_SetEnv setEnv(harness_.program->settings, harness_.launcher, form_);
        setEnv.show();
        auto* pages = Find<QTabWidget>(&setEnv, "PageControl1");
        for (int i = 0; i < pages->count(); ++i) {
            pages->setCurrentIndex(i);
            look(QStringLiteral("settings page %1").arg(i + 1), &setEnv);
        }
    }

private slots:
    void initTestCase() {
        // Under ctest each run sees one Japanese font; the run for a font
        // that is not installed has nothing to look at.
        const QString font = qEnvironmentVariable("VOKABO_TEST_FONT");
        if (!font.isEmpty() && !QFontDatabase::families().contains(font))
            QSKIP(qPrintable(font + " is not installed"));
    }

    void textsReadUnderBothSchemes_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void textsReadUnderBothSchemes() {
        QFETCH(bool, dark);
        Start(dark);
        QStringList faults;
        ForEachWindow([&](const QString& where, QWidget* window) {
            double lowest = 21;
            for (const QString& f : UnreadableTexts(window, &lowest))
                faults << where + ": " + f;
            qInfo("%s: lowest contrast %.2f", qPrintable(where), lowest);
        });
        for (const QString& f : faults)
            qWarning("%s", qPrintable(f));
        QVERIFY2(faults.isEmpty(), "see the warnings above");
    }

    // The chart is drawn on the palette's base, as the fields are, not on
    // a white sheet of its own.
    void chartTakesThePalette_data() { textsReadUnderBothSchemes_data(); }
    void chartTakesThePalette() {
        QFETCH(bool, dark);
        Start(dark);
        TForm_ProgressChart chart(harness_.program->history, DayNumber(2024, 5, 19), form_);
        chart.show();
        QCoreApplication::processEvents();
        auto* view = Find<QWidget>(&chart, "Chart");
        const QImage picture = view->grab().toImage();
        const QColor paper(picture.pixel(view->width() / 2, 36));
        QCOMPARE(paper, chart.palette().color(QPalette::Base));
        // The axis figures at the left and the dates below.
        for (QRect strip : {QRect(2, 24, 46, view->height() - 60),
                            QRect(52, view->height() - 30, view->width() - 100, 26)})
            QVERIFY2(TextContrast(picture, strip) >= MinTextContrast,
                     qPrintable(QStringLiteral("contrast %1 in the strip at %2,%3")
                                    .arg(TextContrast(picture, strip))
                                    .arg(strip.x())
                                    .arg(strip.y())));
    }

    // Under a light palette the design's colours stand where they read.
    void lightSchemeKeepsTheColoursThatRead() {
        Start(false);
        QCOMPARE(Find<QLabel>(form_, "Label123")->palette().color(QPalette::WindowText), Blue);
        QCOMPARE(Find<QLineEdit>(form_, "EditBox_Problem")->palette().color(QPalette::Base),
                 Silver);
    }

    void labelsHoldTheirText() {
        Start(false);
        qInfo("font in use: %s", qPrintable(QFontInfo(form_->font()).family()));
        QStringList faults;
        ForEachWindow([&](const QString& where, QWidget* window) {
            for (const QString& f : CutLabels(window))
                faults << where + ": " + f;
        });
        faults.removeDuplicates();
        for (const QString& f : faults)
            qWarning("%s", qPrintable(f));
        QVERIFY2(faults.isEmpty(), "see the warnings above");
    }

    void everyControlHasAName() {
        Start(false);
        QStringList faults;
        ForEachWindow([&](const QString& where, QWidget* window) {
            for (const QString& f : UnnamedControls(window))
                faults << where + ": " + f;
        });
        faults.removeDuplicates();
        for (const QString& f : faults)
            qWarning("%s", qPrintable(f));
        QVERIFY2(faults.isEmpty(), "see the warnings above");
    }

    // The progress bars show no figure: their description carries the one
    // beside them, and follows it through a run.
    void progressBarsDescribeTheirFigures() {
        Start(false);
        StartRun(0);
        const struct {
            const char* bar;
            const char* figure;
        } rows[] = {{"ProgressBar_TimerWait", "Label_TimerWait"},
                    {"ProgressBar_Section", "Label_ProgressSection"},
                    {"ProgressBar_RightAnserRate", "Label_ProgressRightAnserRate"}};
        for (const auto& row : rows) {
            auto* bar = Find<QProgressBar>(form_, row.bar);
            QAccessibleInterface* node = QAccessible::queryAccessibleInterface(bar);
            QVERIFY(!node->text(QAccessible::Name).isEmpty());
            QCOMPARE(node->text(QAccessible::Description), Find<QLabel>(form_, row.figure)->text());
        }
        StopRun();
    }

    void buttonNamesLoseTheLayoutSpaces_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("name");
        QTest::newRow("spaced") << " 決 定(&K)"
                                << "決定";
        QTest::newRow("plain") << "スタート(&S)"
                               << "スタート";
        QTest::newRow("latin") << " OK"
                               << "OK";
        QTest::newRow("latin words") << "Open file(&O)"
                                     << "Open file";
        QTest::newRow("no mnemonic") << "発 音"
                                     << "発音";
    }
    void buttonNamesLoseTheLayoutSpaces() {
        QFETCH(QString, caption);
        QFETCH(QString, name);
        QCOMPARE(ButtonName(caption), name);
    }

    // Qt's own texts in a Japanese session: a question's buttons, as the
    // import dialog asks one.
    void qtTextsInTheSessionsLanguage() {
        auto* app = static_cast<VokaboApplication*>(QCoreApplication::instance());
        QVERIFY2(app->InstallQtTranslations(QLocale(QLocale::Japanese, QLocale::Japan)),
                 "qtbase_ja.qm not found: is qt6-translations-l10n installed?");
        QMessageBox box(QMessageBox::Question, QStringLiteral("確認"), QStringLiteral("?"),
                        QMessageBox::Yes | QMessageBox::No);
        QVERIFY2(box.button(QMessageBox::Yes)->text().startsWith(QStringLiteral("はい")),
                 qPrintable(box.button(QMessageBox::Yes)->text()));
        QVERIFY2(box.button(QMessageBox::No)->text().startsWith(QStringLiteral("いいえ")),
                 qPrintable(box.button(QMessageBox::No)->text()));
    }

    void cleanupTestCase() { harness_.Stop(); }
};

int main(int argc, char** argv) {
    VokaboApplication app(argc, argv);
    LookTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "look_test.moc"
