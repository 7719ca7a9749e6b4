// The sound player where a sound library cannot be loaded: the test runs with
// a folder first in the library path that holds an unloadable copy of one of
// them (tests/platform/CMakeLists.txt). Every request is then silent: no
// sound, no crash, no wait.
#include "platform/sound/Sound.h"

#include <QElapsedTimer>
#include <QTest>
#include <string>

namespace {

const std::string kRight = std::string(VOKABO_DATA_DIR) + "/Right.wav";

} // namespace

class SoundWithoutLibrariesTest : public QObject {
    Q_OBJECT

private slots:
    void everyRequestIsSilent() {
        vokabo::TSound sound;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!sound.PlaySync(kRight));
        sound.PlayAsync(kRight);
        QVERIFY(!sound.IsPlaying());
        QVERIFY(!sound.PlaySync(kRight));
        QVERIFY(clock.elapsed() < 2000);
    }

    void everyWordIsSilent() {
        vokabo::TSound sound;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!sound.PlaySync(vokabo::SpokenWord{"apple"}));
        sound.PlayAsync(vokabo::SpokenWord{"look after"});
        QVERIFY(!sound.IsPlaying());
        QVERIFY(clock.elapsed() < 2000);
    }
};

QTEST_GUILESS_MAIN(SoundWithoutLibrariesTest)
#include "sound_without_libraries_test.moc"
