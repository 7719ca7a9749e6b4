// The dictionary list of the tool bar opens at most 30 rows tall, however
// many dictionaries the folder holds: Qt's Fusion style shows a non-editable
// combo box's items as a menu as tall as the screen unless its popup is the
// list kind.
#include "support/ProgramHarness.h"
#include "ui/look/Application.h"
#include "ui/main/MainForm.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QStyleOptionComboBox>
#include <QTest>

using namespace vokabo;
using vokabo::test::ProgramFolder;
using vokabo::test::ProgramHarness;

namespace {

class DictionaryListPopupTest : public QObject {
    Q_OBJECT

private slots:
    void opensAtMostThirtyRowsTall_data() {
        QTest::addColumn<int>("files");
        QTest::addColumn<int>("rows");
        QTest::newRow("5 dictionaries") << 5 << 5;
        QTest::newRow("30 dictionaries") << 30 << 30;
        QTest::newRow("60 dictionaries") << 60 << 30;
    }
    void opensAtMostThirtyRowsTall() {
        QFETCH(int, files);
        QFETCH(int, rows);
        ProgramFolder folder;
        for (int i = 0; i < files; ++i)
            folder.Write(QStringLiteral("Dictionary/d%1.csv").arg(i, 2, 10, QChar('0')),
                         "word,meaning\r\n");
        ProgramHarness harness;
        TMainForm& form = harness.Start(folder);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        auto* combo = form.findChild<QComboBox*>(QStringLiteral("Toolbar_ComboBox_Dictionary"));
        QVERIFY(combo);
        QCOMPARE(combo->count(), files);
        QCOMPARE(combo->maxVisibleItems(), 30);
        // The list kind of popup, whose height maxVisibleItems governs.
        QStyleOptionComboBox option;
        option.initFrom(combo);
        QCOMPARE(combo->style()->styleHint(QStyle::SH_ComboBox_Popup, &option, combo), 0);

        combo->showPopup();
        QAbstractItemView* view = combo->view();
        QTRY_VERIFY(view->isVisible());
        const int rowHeight = view->sizeHintForRow(0);
        QVERIFY(rowHeight > 0);
        // Rows that fit in the list's viewport; the screen of the test is
        // taller than 30 rows, so only the limit can cut it shorter.
        QVERIFY(view->screen()->availableGeometry().height() > 31 * rowHeight);
        QCOMPARE(view->viewport()->height() / rowHeight, rows);
        combo->hidePopup();
    }
};

} // namespace

int main(int argc, char** argv) {
    VokaboApplication app(argc, argv);
    DictionaryListPopupTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "dictionary_list_popup_test.moc"
