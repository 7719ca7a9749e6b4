// The window tests' program: a program folder in a temporary directory, and
// the program built on it as start-up builds it (Program and Program::Create)
// with fakes for the message boxes and the launcher of other programs, the
// system's clock and a real sound player.
#pragma once

#include "app/Program.h"
#include "fakes/FakeLauncher.h"
#include "fakes/FakePrompt.h"
#include "platform/sound/Sound.h"
#include "platform/system/SystemClock.h"
#include "support/Controls.h"
#include "text/Cp932.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>

namespace vokabo::test {

// A program folder: the program file "vokabo" (which need not exist), its
// settings file, its history file and its dictionary folder.
class ProgramFolder {
public:
    ProgramFolder() { QDir(dir_.path()).mkdir(QStringLiteral("Dictionary")); }

    QString Path(const QString& rel = {}) const {
        return rel.isEmpty() ? dir_.path() : dir_.path() + "/" + rel;
    }
    std::string Exe() const { return Path("vokabo").toStdString(); }
    std::string DictionaryDir() const { return Path("Dictionary").toStdString(); }

    void Write(const QString& rel, const std::string& bytes) const {
        QFile f(Path(rel));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    // A file's text in UTF-8, "" when it cannot be read.
    QString ReadUtf8(const QString& rel) const {
        QFile f(Path(rel));
        return f.open(QIODevice::ReadOnly)
                   ? QString::fromStdString(Cp932ToUtf8(f.readAll().toStdString()))
                   : QString();
    }

    // The settings file of these lines (UTF-8 here, CP932 in the file).
    void WriteSettings(const QStringList& lines) const {
        Write("vokabo.ini",
              Utf8ToCp932(("[Vokabo]\r\n" + lines.join("\r\n") + "\r\n").toStdString()));
    }
    QString Settings() const { return ReadUtf8("vokabo.ini"); }
    bool HasSettings() const { return QFile::exists(Path("vokabo.ini")); }

    // A dictionary of `entries` entries (word0,意味0 ...) under a comment line.
    void WriteDictionary(const QString& rel, int entries) const {
        std::string text = Sjis("# コメント\r\n");
        for (int i = 0; i < entries; ++i)
            text += "word" + std::to_string(i) + "," + Sjis("意味") + std::to_string(i) + "\r\n";
        Write(rel, text);
    }

private:
    QTemporaryDir dir_;
};

class ProgramHarness {
public:
    // Builds the program on the folder and runs its start-up steps. An error
    // of the window's creation steps is raised after the dialogs are made,
    // as it is in the program.
    TMainForm& Start(const ProgramFolder& folder) {
        Stop();
        program =
            std::make_unique<Program>(ProgramPorts{prompt, launcher, clock, sound}, folder.Exe());
        program->Create();
        return program->mainForm;
    }
    // Start, then the window shown and active, as a learner finds it.
    TMainForm& StartShown(const ProgramFolder& folder) {
        TMainForm& form = Start(folder);
        form.show();
        form.activateWindow();
        if (!QTest::qWaitForWindowActive(&form))
            qFatal("the window never became active");
        return form;
    }
    void Stop() { program.reset(); }

    TMainForm& Window() { return program->mainForm; }
    TIniFileUnit& Settings() { return program->settings; }

    // A control of the main window by its name; a missing one ends the test
    // program.
    template <typename T = QWidget> T* Find(const char* name) {
        return test::Find<T>(&program->mainForm, name);
    }

    testing::FakePrompt prompt;
    testing::FakeLauncher launcher;
    SystemClock clock;
    TSound sound;
    std::unique_ptr<Program> program;
};

} // namespace vokabo::test
