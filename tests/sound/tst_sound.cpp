// Tests of the sound library through SDL2_mixer's dummy and disk audio drivers (no sound card needed).
#include "sound/sound.h"
#include "tests/support/disk_audio.h"

#include <SDL_mixer.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString sourcePath(const QString& relative)
{
    return qEnvironmentVariable("TORVI_SOURCE_DIR") + "/" + relative;
}

QByteArray shortSong() { return QFile::encodeName(sourcePath("tests/sound/short.xm")); }
QByteArray longSong() { return QFile::encodeName(sourcePath("data/music/still_water.xm")); }
QByteArray rotateSound() { return QFile::encodeName(sourcePath("data/sound/rotate.wav")); }

} // namespace

class SoundTest : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test function and every data row, a failed one included, so each row starts
    // again with audio closed.
    void cleanup() { closeAudio(); }

    // Each row names a driver that cannot start, plus a piece of text the error message must
    // contain: the unknown driver's own name, or the name of the file the disk driver could not
    // create.
    void startFails_data()
    {
        QTest::addColumn<QByteArray>("driver");
        QTest::addColumn<bool>("unwritableDiskFile");
        QTest::addColumn<QString>("reason");
        QTest::newRow("unknown driver") << QByteArray("no_such_driver") << false << "no_such_driver";
        QTest::newRow("output cannot be opened") << QByteArray("disk") << true << "out.raw";
    }

    void startFails()
    {
        QFETCH(QByteArray, driver);
        QFETCH(bool, unwritableDiskFile);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString diskFile = dir.filePath("out.raw");
        if (unwritableDiskFile) {
            // A regular file where a folder should be: opening fails even for root.
            QFile blocker(dir.filePath("file"));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            diskFile = dir.filePath("file/out.raw");
        }

        // After a failed start, the error code must be the init failure, and its text must name
        // both the sound output and the reason.
        QVERIFY(!startAudioOn(driver.constData(), diskFile));
        QCOMPARE(FSOUND_GetError(), int(FSOUND_ERR_INIT));
        const QString text = FMOD_ErrorString(FSOUND_GetError());
        QVERIFY2(text.contains("sound output") && text.contains(reason), qPrintable(text));

        // Everything afterwards refuses quietly.
        QVERIFY(!FMUSIC_LoadSong(longSong().constData()));
        // Null handles and index -1 are passed on purpose. With no open output, each call must
        // still return its failure value (0, -1 or a null handle), and IsFinished must call the
        // song finished.
        QVERIFY(!FSOUND_Sample_Load(-1, rotateSound().constData(), 1, 0, 0));
        QCOMPARE(FSOUND_PlaySound(-1, nullptr), -1);
        QCOMPARE(FMUSIC_PlaySong(nullptr), 0);
        QCOMPARE(FMUSIC_StopSong(nullptr), 0);
        QVERIFY(FMUSIC_IsFinished(nullptr) != 0);
        QCOMPARE(FMUSIC_SetMasterVolume(nullptr, 128), 0);
        QCOMPARE(FMUSIC_FreeSong(nullptr), 0);
        // SDL_mixer has no music after all of these calls.
        QCOMPARE(Mix_PlayingMusic(), 0);
    }

    void startSucceeds()
    {
        QVERIFY(FSOUND_GetVersion() >= 3.75f);
        QVERIFY(startAudioOn("dummy"));
        QCOMPARE(FSOUND_GetError(), int(FSOUND_ERR_NONE));
        int frequency = 0;
        Uint16 format = 0;
        int channels = 0;
        // Mix_QuerySpec returns how many times the audio device is open. A result of 1 here, and
        // again after the second FSOUND_Init below, shows the output was opened only once.
        QCOMPARE(Mix_QuerySpec(&frequency, &format, &channels), 1);
        QCOMPARE(frequency, 44100);
        // Mix_AllocateChannels(-1) reports the current channel count without changing it; 32
        // mixing channels are expected.
        QCOMPARE(Mix_AllocateChannels(-1), 32);
        // A second start keeps the open output instead of opening it twice.
        QVERIFY(FSOUND_Init(44100, 32, 1) != 0);
        QCOMPARE(Mix_QuerySpec(nullptr, nullptr, nullptr), 1);
    }

    // The rows cross song against sample and missing against corrupt. Each pair expects its own
    // error code.
    void loadFailures_data()
    {
        QTest::addColumn<bool>("song");
        QTest::addColumn<bool>("missing");
        QTest::addColumn<int>("error");
        QTest::newRow("missing song") << true << true << int(FSOUND_ERR_FILE_NOTFOUND);
        QTest::newRow("corrupt song") << true << false << int(FSOUND_ERR_FILE_FORMAT);
        QTest::newRow("missing sample") << false << true << int(FSOUND_ERR_FILE_NOTFOUND);
        QTest::newRow("corrupt sample") << false << false << int(FSOUND_ERR_FILE_FORMAT);
    }

    void loadFailures()
    {
        QFETCH(bool, song);
        QFETCH(bool, missing);
        QFETCH(int, error);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(song ? "tune.xm" : "click.wav");
        // A corrupt file is 4000 bytes of 'x', present but in no known format. A missing file is
        // simply never created in the fresh temporary folder.
        if (!missing) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(4000, 'x'));
        }
        QVERIFY(startAudioOn("dummy"));
        const QByteArray name = QFile::encodeName(path);
        if (song)
            QVERIFY(!FMUSIC_LoadSong(name.constData()));
        else
            QVERIFY(!FSOUND_Sample_Load(-1, name.constData(), 1, 0, 0));
        // The error must be the one the row expects, and its text must differ from the text for no
        // error, so the failure reads as a failure.
        QCOMPARE(FSOUND_GetError(), error);
        QVERIFY(QString(FMOD_ErrorString(error)) != FMOD_ErrorString(FSOUND_ERR_NONE));
    }

    void samplesOverlapAndAreHeard()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString output = dir.filePath("out.raw");
        QVERIFY(startAudioOn("disk", output));
        FSOUND_SAMPLE* sample = FSOUND_Sample_Load(-1, rotateSound().constData(), 1, 0, 0);
        QVERIFY(sample);

        // Quick turns: each sound gets its own channel and the earlier ones go on.
        QList<int> channels;
        // The channel is -1 on every play, and three quick plays must still land on three channels
        // that are all playing at once.
        for (int i = 0; i < 3; ++i)
            channels << FSOUND_PlaySound(-1, sample);
        for (int channel : channels) {
            QVERIFY(channel >= 0);
            QVERIFY(Mix_Playing(channel));
        }
        // A repeated channel would mean a later play cut off an earlier one, so the set must keep
        // all three members.
        QCOMPARE(QSet<int>(channels.begin(), channels.end()).size(), 3);

        // Mix_Playing(-1) counts the channels still playing; the wait ends when that count reaches
        // 0, or fails after diskGuardMs.
        QVERIFY2(QTest::qWaitFor([] { return Mix_Playing(-1) == 0; }, diskGuardMs),
                 "the samples still played after the 60 s guard");
        // Audio is closed before the file is scanned, so the disk driver is no longer writing to
        // it; peakOf must then find a sample louder than 2000.
        closeAudio();
        QVERIFY(peakOf(output) > 2000);
    }

    // The song's time is counted in frames the disk driver wrote, which a busy machine cannot shorten.
    void songEndsAndReportsFinished()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString output = dir.filePath("out.raw");
        QVERIFY(startAudioOn("disk", output));
        FMUSIC_MODULE* song = FMUSIC_LoadSong(shortSong().constData());
        QVERIFY(song);
        QVERIFY(FMUSIC_PlaySong(song));
        // The file never runs ahead of the mixer, so the song starts at this frame or later.
        const qint64 start = framesWritten(output);
        // Right after PlaySong the song must not yet count as finished.
        QCOMPARE(FMUSIC_IsFinished(song), 0);
        // The tune sounds for about 1.7 s.
        QVERIFY2(QTest::qWaitFor([&] { return FMUSIC_IsFinished(song) != 0; }, diskGuardMs),
                 "the song still played after the 60 s guard");
        // The frame count is taken the moment IsFinished turns true, before FreeSong and
        // closeAudio, so output written after the end does not count.
        const qint64 playedFrames = framesWritten(output) - start;
        QVERIFY(FMUSIC_FreeSong(song));
        closeAudio();
        // Half a second in, the song still plays...
        const int peakLater = peakOf(output, start + framesFor(500), start + framesFor(600));
        QVERIFY2(peakLater > 1000, qPrintable(QString("peak %1 from 500 to 600 ms into the song").arg(peakLater)));
        // ...and it counts as finished only once it is over.
        QVERIFY2(playedFrames >= framesFor(1200),
                 qPrintable(QString("reported finished after %1 ms of output").arg(playedFrames * 1000 / mixRate)));
    }

    void stoppedOrReplacedSongCountsAsFinished()
    {
        // The dummy driver is enough here, since only the finished state and SDL_mixer's music
        // flag are checked, not the sound.
        QVERIFY(startAudioOn("dummy"));
        FMUSIC_MODULE* first = FMUSIC_LoadSong(longSong().constData());
        QVERIFY(first);
        QVERIFY(FMUSIC_PlaySong(first));
        QCOMPARE(FMUSIC_IsFinished(first), 0);

        // Stopping makes the handle report finished at once and leaves SDL_mixer with no music.
        QVERIFY(FMUSIC_StopSong(first));
        QVERIFY(FMUSIC_IsFinished(first) != 0);
        QCOMPARE(Mix_PlayingMusic(), 0);

        // The stopped handle stays usable.
        QVERIFY(FMUSIC_PlaySong(first));
        QCOMPARE(FMUSIC_IsFinished(first), 0);

        // Stop, load the next, free the old one: the new song plays on.
        QVERIFY(FMUSIC_StopSong(first));
        FMUSIC_MODULE* second = FMUSIC_LoadSong(shortSong().constData());
        QVERIFY(second);
        QVERIFY(FMUSIC_PlaySong(second));
        // Freeing the first, stopped song must not disturb the second, which is now playing.
        QVERIFY(FMUSIC_FreeSong(first));
        QCOMPARE(FMUSIC_IsFinished(second), 0);
        QCOMPARE(Mix_PlayingMusic(), 1);

        // A song started over another one ends the other.
        FMUSIC_MODULE* third = FMUSIC_LoadSong(longSong().constData());
        QVERIFY(third);
        QVERIFY(FMUSIC_PlaySong(third));
        // Playing the third song ends the second, which then reports finished even though it was
        // never stopped.
        QVERIFY(FMUSIC_IsFinished(second) != 0);
        QCOMPARE(FMUSIC_IsFinished(third), 0);
        QVERIFY(FMUSIC_FreeSong(second));
        QVERIFY(FMUSIC_FreeSong(third));
        // Once both songs are freed, SDL_mixer has no music left.
        QCOMPARE(Mix_PlayingMusic(), 0);
    }

    // The rows map the library's 0..255 range onto SDL_mixer's 0..MIX_MAX_VOLUME (128) at about
    // half: 64 gives 32 and 248 gives 124, while 255 reaches the full 128. Values outside the
    // range are clamped to 1 or 128, so a level never turns into silence.
    void volumeReachesMixer_data()
    {
        QTest::addColumn<int>("volume");
        QTest::addColumn<int>("mixerVolume");
        QTest::newRow("lowest") << 1 << 1;
        QTest::newRow("quarter") << 64 << 32;
        QTest::newRow("default") << 128 << 64;
        QTest::newRow("step below top") << 248 << 124;
        QTest::newRow("highest") << 255 << MIX_MAX_VOLUME;
        QTest::newRow("zero is clamped, never silence") << 0 << 1;
        QTest::newRow("negative is clamped") << -40 << 1;
        QTest::newRow("above range is clamped") << 256 << MIX_MAX_VOLUME;
        QTest::newRow("far above range") << 100000 << MIX_MAX_VOLUME;
    }

    void volumeReachesMixer()
    {
        QFETCH(int, volume);
        QFETCH(int, mixerVolume);
        QVERIFY(startAudioOn("dummy"));
        FMUSIC_MODULE* song = FMUSIC_LoadSong(shortSong().constData());
        QVERIFY(song);
        QVERIFY(FMUSIC_PlaySong(song));
        // MIX_MAX_VOLUME / 3 is 42, so a SetMasterVolume that changed nothing would fail every
        // row.
        Mix_VolumeMusic(MIX_MAX_VOLUME / 3); // something no row expects
        QVERIFY(FMUSIC_SetMasterVolume(song, volume));
        // Mix_VolumeMusic(-1) reads the current music volume without changing it.
        QCOMPARE(Mix_VolumeMusic(-1), mixerVolume);
        QVERIFY(FMUSIC_FreeSong(song));
    }

    // One row is added per module file in data/music with an it, s3m, xm or mod extension, plus
    // one row for each of the two shipped samples. A failed QVERIFY here fails the whole test when
    // fewer than two songs are found.
    void shippedContentLoadsAndPlays_data()
    {
        QTest::addColumn<QString>("path");
        const QDir music(sourcePath("data/music"));
        const QStringList songs = music.entryList({"*.it", "*.s3m", "*.xm", "*.mod"}, QDir::Files);
        QVERIFY(songs.size() >= 2);
        for (const QString& name : songs)
            QTest::newRow(qPrintable(name)) << music.filePath(name);
        for (const char* name : {"rotate.wav", "level_complete.wav"})
            QTest::newRow(name) << sourcePath(QString("data/sound/") + name);
    }

    void shippedContentLoadsAndPlays()
    {
        QFETCH(QString, path);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString output = dir.filePath("out.raw");
        QVERIFY(startAudioOn("disk", output));
        const QByteArray name = QFile::encodeName(path);
        // Samples are played to their end, while songs play for only 1.5 s, because each lasts at
        // least a minute.
        if (path.endsWith(".wav")) {
            FSOUND_SAMPLE* sample = FSOUND_Sample_Load(-1, name.constData(), 1, 0, 0);
            QVERIFY(sample);
            QVERIFY(FSOUND_PlaySound(-1, sample) >= 0);
            QVERIFY2(QTest::qWaitFor([] { return Mix_Playing(-1) == 0; }, diskGuardMs),
                     "the sample still played after the 60 s guard");
        } else {
            // Background music lasts one to three minutes.
            Mix_Music* music = Mix_LoadMUS(name.constData());
            QVERIFY(music);
            // The length is read through SDL_mixer directly, on a handle that is freed before the
            // library loads the same file. Mix_MusicDuration gives seconds.
            const double seconds = Mix_MusicDuration(music);
            Mix_FreeMusic(music);
            QVERIFY2(seconds >= 60 && seconds <= 180, qPrintable(QString::number(seconds)));

            FMUSIC_MODULE* song = FMUSIC_LoadSong(name.constData());
            QVERIFY(song);
            QVERIFY(FMUSIC_PlaySong(song));
            // By the "default" row above, 128 sets the mixer to half volume, the level the peak
            // threshold below is judged at.
            FMUSIC_SetMasterVolume(song, 128);
            // Counting starts here. waitForFrames measures 1.5 s in frames the driver has written,
            // not in wall time.
            const qint64 start = framesWritten(output);
            QVERIFY2(waitForFrames(output, start + framesFor(1500)),
                     "the disk driver wrote less than 1.5 s of the song within the 60 s guard");
            // After 1.5 s, a song of a minute or more must still be playing.
            QCOMPARE(FMUSIC_IsFinished(song), 0);
            QVERIFY(FMUSIC_FreeSong(song));
        }
        closeAudio();
        // Scanned only after closeAudio, the output must hold a peak above 1000 for either kind of
        // content.
        QVERIFY(peakOf(output) > 1000);
    }
};

QTEST_GUILESS_MAIN(SoundTest)
#include "tst_sound.moc"
