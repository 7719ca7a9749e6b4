// The editor is started without a shell: whatever a dictionary's name holds
// reaches it as one argument.
#include "platform/system/Launcher.h"
#include "text/Cp932.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using vokabo::Sjis;

// Runs SystemLauncher against a real script that records the arguments it is started with, and
// checks EditorCommandLine and SplitLikeAShell on their own.
class LauncherTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString record_;
    QString editor_; // a script standing in for the editor; the folder holds a blank

    QStringList Recorded() {
        QFile f(record_);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList args = QString::fromUtf8(f.readAll()).split(QChar(u'\0'));
        // Every argument ends in a NUL, so the split leaves one empty piece at the end: "a\0b\0"
        // gives a, b and "", and an empty record gives just "", which this turns into no arguments
        // at all.
        args.removeLast(); // after the last terminator
        return args;
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // The blank in the folder's name means the program path itself must be quoted in the
        // command.
        QVERIFY(QDir(dir_.path()).mkdir("my editor"));
        editor_ = dir_.path() + "/my editor/record.sh";
        record_ = dir_.path() + "/args";
        QFile script(editor_);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script writes to "$0.tmp" and renames it to the record only when done, so the record
        // appears whole and the wait in each test never reads half of it.
        script.write("#!/bin/sh\nout=\"$0.tmp\"\n: > \"$out\"\nfor a in \"$@\"; do printf '%s\\0' "
                     "\"$a\" >> \"$out\"; done\nmv \"$out\" \"" +
                     record_.toUtf8() + "\"\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Each test waits for the record to appear, so one left by an earlier test would let it go on
    // too early.
    void init() { QFile::remove(record_); }

    void argumentArrivesUnchanged_data() {
        QTest::addColumn<QString>("nameUtf8");
        QTest::newRow("semicolon") << "a;touch pwned.csv";
        QTest::newRow("command substitution") << "$(touch pwned).csv";
        QTest::newRow("backticks") << "`id`.csv";
        QTest::newRow("quotes") << "it's \"quoted\".csv";
        QTest::newRow("blanks") << "/tmp/my dictionaries/  two  blanks .csv";
        QTest::newRow("japanese") << "/tmp/辞書/単語 帳.csv";
    }
    void argumentArrivesUnchanged() {
        QFETCH(QString, nameUtf8);
        vokabo::SystemLauncher launcher;
        // --first checks that the command's own words come before the dictionary name.
        const std::string command = "\"" + editor_.toStdString() + "\" --first";
        launcher.StartEditor(Sjis(command), Sjis(nameUtf8.toStdString()));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record_), 5000);
        // The name must arrive as its UTF-8 text, though StartEditor was given it through Sjis.
        QCOMPARE(Recorded(), QStringList({"--first", nameUtf8}));
        // A shell would have run the semicolon and substitution rows and made these files.
        QVERIFY(!QFile::exists(QDir::currentPath() + "/pwned.csv"));
        QVERIFY(!QFile::exists(QDir::currentPath() + "/pwned"));
    }

    void emptyArgumentAddsNone() {
        vokabo::SystemLauncher launcher;
        // An empty name gives the script no argument at all, not one empty argument.
        launcher.StartEditor(Sjis("\"" + editor_.toStdString() + "\""), std::string());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record_), 5000);
        QCOMPARE(Recorded(), QStringList());
        QCOMPARE(vokabo::EditorCommandLine("ed", std::nullopt), QStringList({"ed"}));
    }

    // An empty program, or one of blanks only, falls back to xdg-open, followed by the name if
    // there is one.
    void emptyProgramUsesTheDesktopOpener() {
        QCOMPARE(vokabo::EditorCommandLine("", std::string("/d/a.csv")),
                 QStringList({"xdg-open", "/d/a.csv"}));
        QCOMPARE(vokabo::EditorCommandLine("  ", std::nullopt), QStringList({"xdg-open"}));
    }

    void missingEditorNamesTheProgram() {
        vokabo::SystemLauncher launcher;
        // When the program cannot start, StartEditor returns its first word with the quotes taken
        // off; the -n option is not part of it.
        QCOMPARE(launcher.StartEditor("'/nonexistent/my editor' -n", std::string("a.csv")),
                 std::optional<std::string>("/nonexistent/my editor"));
        launcher.OpenDocument("");
    }

    void commandIsSplitAsAShellSplitsIt_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("blanks") << " ed  -n\t+3 " << QStringList({"ed", "-n", "+3"});
        QTest::newRow("single quotes") << "'/opt/my editor/ed' 'a \"b\" \\c'"
                                       << QStringList({"/opt/my editor/ed", "a \"b\" \\c"});
        // Inside double quotes a backslash is dropped before the quote and the dollar here, but
        // kept before n, so \n arrives as two characters.
        QTest::newRow("double quotes")
            << "\"/opt/my editor/ed\" \"it's \\\"x\\\" \\$HOME \\n\""
            << QStringList({"/opt/my editor/ed", "it's \"x\" $HOME \\n"});
        QTest::newRow("backslash")
            << "/opt/my\\ editor/ed a\\'b" << QStringList({"/opt/my editor/ed", "a'b"});
        QTest::newRow("joined") << "ed --opt='x y'z" << QStringList({"ed", "--opt=x yz"});
        QTest::newRow("empty quotes") << "ed ''" << QStringList({"ed", ""});
        QTest::newRow("no expansion") << "ed $HOME ~ *" << QStringList({"ed", "$HOME", "~", "*"});
        QTest::newRow("unclosed") << "ed 'a b" << QStringList({"ed", "a b"});
    }
    void commandIsSplitAsAShellSplitsIt() {
        QFETCH(QString, command);
        QFETCH(QStringList, words);
        QCOMPARE(vokabo::SplitLikeAShell(command), words);
    }

    void anArgumentBeginningWithADashIsNoOption() {
        // A name starting with a dash gets "./" in front so the editor cannot read it as an
        // option; a path starting with "/" is left as it is.
        QCOMPARE(vokabo::EditorCommandLine("ed", std::string("-rf.csv")),
                 QStringList({"ed", "./-rf.csv"}));
        QCOMPARE(vokabo::EditorCommandLine("ed", std::string("--help")),
                 QStringList({"ed", "./--help"}));
        QCOMPARE(vokabo::EditorCommandLine("ed", std::string("/d/-a.csv")),
                 QStringList({"ed", "/d/-a.csv"}));
    }
};

QTEST_GUILESS_MAIN(LauncherTest)
#include "launcher_test.moc"
