// The search mode of the main window, driven from the keyboard and the
// mouse as a learner does: typing the text, Enter or Alt+S, the options'
// letters, header clicks, moving through the rows.
#include "fakes/FakePrompt.h"
#include "platform/sound/Sound.h"
#include "support/ProgramHarness.h"
#include "text/Cp932.h"
#include "ui/look/Application.h"
#include "ui/main/MainForm.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <memory>

using namespace vokabo;
using vokabo::test::ProgramFolder;
using vokabo::test::ProgramHarness;
using vokabo::testing::FakePrompt;

namespace {

const char* const Fruits[] = {
    "apple,りんご,apple.wav",
    "pineapple,パイナップル,pine.wav",
    "Banana,バナナ（果物）",
    "cherry,さくらんぼ（果物）,\"\"",
    "lonely",
};

} // namespace

class SearchTest : public QObject {
    Q_OBJECT

    ProgramFolder folder_;
    ProgramHarness harness_;
    FakePrompt& prompt_ = harness_.prompt;
    TMainForm* form_ = nullptr;

    // The window in the search mode with the fruit dictionary, shown and
    // active, as a learner finds it.
    TMainForm& Start() {
        std::string text;
        for (const char* line : Fruits)
            text += Sjis(line) + "\r\n";
        folder_.Write(QStringLiteral("Dictionary/Fruits.csv"), text);
        folder_.Write(QStringLiteral("Dictionary/Other.csv"), Sjis("other,ほか\r\n"));
        // The search's own rule for lines without a wave file: with the voice
        // on, those lines are spoken instead (spoken_words_ui_test).
        folder_.WriteSettings(
            {"AnserType=7", "DictionaryFileName=Fruits.csv", "IsSpeakWithoutWave=0"});
        form_ = &harness_.StartShown(folder_);
        return *form_;
    }

    template <typename T> T* Find(const char* name) { return harness_.Find<T>(name); }
    QLineEdit* Text() { return Find<QLineEdit>("Edit_Search"); }
    QTableView* List() { return Find<QTableView>("ListView_Search"); }
    QPushButton* Pronunciation() { return Find<QPushButton>("BitBtn_Pronunciation"); }

    // The cells of one column, as the list shows them.
    QStringList Column(int column) {
        QStringList out;
        const QAbstractItemModel* model = List()->model();
        for (int r = 0; r < model->rowCount(); ++r)
            out << model->index(r, column).data().toString();
        return out;
    }
    // The row that is selected, or -1.
    int Selected() {
        const QModelIndexList rows = List()->selectionModel()->selectedRows();
        return rows.size() == 1 ? rows.first().row() : -1;
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    // Types text as an input method delivers it.
    void Commit(const QString& text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(QApplication::focusWidget(), &event);
    }
    void ClickHeader(int column) {
        QHeaderView* header = List()->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(column) + 20, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

private slots:
    void cleanup() {
        harness_.Stop();
        form_ = nullptr;
        prompt_.messages.clear();
    }

    void typedTextAndEnterSearchAndSelectTheFirstRow() {
        Start();
        QCOMPARE(Find<QPushButton>("BitBtn_Start")->text(), QStringLiteral("検 索(&S)"));
        QCOMPARE(List()->model()->columnCount(), 3);
        QCOMPARE(List()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("意味"));
        QVERIFY(!Pronunciation()->isEnabled());

        Key(Qt::Key_M, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), Text());
        QTest::keyClicks(Text(), "apple");
        Key(Qt::Key_Return);
        QCOMPARE(Column(0), QStringList({"apple", "pineapple"}));
        QCOMPARE(Selected(), 0);
        QVERIFY(Pronunciation()->isEnabled());
        // The malformed line said so, once for this search.
        QCOMPARE(prompt_.messages.size(), std::size_t{1});
        QVERIFY(prompt_.LastUtf8().ends_with("(Error No=4)"));

        // Letter case counts: nothing, and nothing is left to play.
        Key(Qt::Key_M, Qt::AltModifier);
        Text()->selectAll();
        QTest::keyClicks(Text(), "Apple");
        Key(Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(List()->model()->rowCount(), 0);
        QVERIFY(!Pronunciation()->isEnabled());
    }

    void altLettersChooseWhatIsSearchedAndAltSSearches() {
        Start();
        Key(Qt::Key_M, Qt::AltModifier);
        Commit(QStringLiteral("果物"));
        QCOMPARE(Text()->text(), QStringLiteral("果物"));
        Key(Qt::Key_B, Qt::AltModifier);
        QTRY_VERIFY(Find<QRadioButton>("RadioButton_SearchWord")->isChecked());
        Key(Qt::Key_S, Qt::AltModifier);
        // Alt+S clicks the start button a moment later.
        QTRY_COMPARE(prompt_.messages.size(), std::size_t{1});
        QCOMPARE(List()->model()->rowCount(), 0);

        Key(Qt::Key_C, Qt::AltModifier);
        QTRY_VERIFY(Find<QRadioButton>("RadioButton_SearchMean")->isChecked());
        Key(Qt::Key_S, Qt::AltModifier);
        QTRY_COMPARE(Column(0), QStringList({"Banana", "cherry"}));
        QCOMPARE(Column(2), QStringList({" ", ""}));
        QCOMPARE(Selected(), 0);
        // A missing wave-file name is a blank, which enables the button.
        QVERIFY(Pronunciation()->isEnabled());
        // The list takes the focus with Alt+N; the arrow moves the selection,
        // and the button follows the row.
        Key(Qt::Key_N, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), List());
        Key(Qt::Key_Down);
        QCOMPARE(Selected(), 1);
        QVERIFY(!Pronunciation()->isEnabled());
        Key(Qt::Key_Up);
        QVERIFY(Pronunciation()->isEnabled());
    }

    void emptyTextListsAllAndHeaderClicksSort() {
        Start();
        Key(Qt::Key_M, Qt::AltModifier);
        Key(Qt::Key_Return);
        const QStringList all = {"apple", "pineapple", "Banana", "cherry"};
        QCOMPARE(Column(0), all);
        QCOMPARE(Selected(), 0);
        QVERIFY(!List()->horizontalHeader()->isSortIndicatorShown());

        ClickHeader(0);
        QCOMPARE(Column(0), QStringList({"apple", "Banana", "cherry", "pineapple"}));
        QVERIFY(List()->horizontalHeader()->isSortIndicatorShown());
        QCOMPARE(List()->horizontalHeader()->sortIndicatorSection(), 0);
        QCOMPARE(List()->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
        ClickHeader(0);
        QCOMPARE(Column(0), QStringList({"pineapple", "cherry", "Banana", "apple"}));
        QCOMPARE(List()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
        // The selected entry stays selected where the sort has put it.
        QCOMPARE(Selected(), 3);
        QCOMPARE(List()->model()->index(Selected(), 0).data().toString(), QStringLiteral("apple"));

        ClickHeader(2);
        QCOMPARE(Column(2), QStringList({"", " ", "apple.wav", "pine.wav"}));
        QCOMPARE(form_->Search().SearchSortOrder[0], -1);
        QCOMPARE(form_->Search().SearchSortOrder[2], 1);

        // A new search starts over: dictionary order, every direction reset.
        Key(Qt::Key_M, Qt::AltModifier);
        Key(Qt::Key_Return);
        QCOMPARE(Column(0), all);
        QCOMPARE(form_->Search().SearchSortOrder[0], 0);
        QVERIFY(!List()->horizontalHeader()->isSortIndicatorShown());
        ClickHeader(0);
        QCOMPARE(Column(0), QStringList({"apple", "Banana", "cherry", "pineapple"}));
    }

    void resultsStayAcrossModesAndDictionaries() {
        Start();
        Key(Qt::Key_M, Qt::AltModifier);
        QTest::keyClicks(Text(), "an");
        Key(Qt::Key_Return);
        QCOMPARE(Column(0), QStringList({"Banana"}));

        auto* mode = Find<QComboBox>("ComboBox_AnserType");
        mode->setCurrentIndex(0);
        emit mode->activated(0);
        QVERIFY(Find<QWidget>("Panel_Search")->isHidden());
        auto* dictionaries = Find<QComboBox>("Toolbar_ComboBox_Dictionary");
        const int other = dictionaries->findText(QStringLiteral("Other.csv"));
        dictionaries->setCurrentIndex(other);
        emit dictionaries->activated(other);
        mode->setCurrentIndex(7);
        emit mode->activated(7);
        QCOMPARE(Column(1), QStringList({"バナナ（果物）"}));
        QCOMPARE(Selected(), 0);
        // The next search looks at the dictionary loaded now.
        Key(Qt::Key_M, Qt::AltModifier);
        Text()->clear();
        Key(Qt::Key_Return);
        QCOMPARE(Column(0), QStringList({"other"}));
    }
};

int main(int argc, char** argv) {
    VokaboApplication app(argc, argv);
    SearchTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "search_test.moc"
