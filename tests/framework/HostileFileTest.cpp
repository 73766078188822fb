// The framework's readers (panel pictures, menu files, sounds) with special and hostile files
// in place of their own: nothing blocks, nothing is read that is not a regular file, and
// claimed sizes are bounded before anything is allocated or waited for.

#include "framework/PanelPicture.h"
#include "framework/Sound.h"
#include "framework/TemplateMenu.h"
#include "support/TestApp.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace torvan {
namespace {

class FrameworkHostileFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // A reader that opens a FIFO blocks for ever: the alarm turns that into a failure.
        alarm(30);
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override { alarm(0); }
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    static void Write(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir dir;
};

// Something that is not a regular file where a reader expects one.
struct SSpecial {
    const char* name;
    std::function<void(const QString& path, const QString& dir)> make;
};

const SSpecial kSpecials[] = {
    {"FIFO", [](const QString& p, const QString&) { mkfifo(QFile::encodeName(p), 0600); }},
    {"directory", [](const QString& p, const QString&) { QDir().mkpath(p); }},
    {"link to a FIFO",
     [](const QString& p, const QString& d) {
         const QString fifo = d + QStringLiteral("/fifo-target");
         mkfifo(QFile::encodeName(fifo), 0600);
         QFile::link(fifo, p);
     }},
    {"dangling link",
     [](const QString& p, const QString& d) { QFile::link(d + QStringLiteral("/nowhere"), p); }},
    {"missing", [](const QString&, const QString&) {}},
};

TEST_F(FrameworkHostileFiles, SpecialFilesAreTreatedAsMissing) {
    int n = 0;
    for (const SSpecial& s : kSpecials) {
        const QString path = Path("special") + QString::number(n++);
        s.make(path, dir.path());
        CPanelPicture picture;
        EXPECT_EQ(picture.Load(path), CPanelPicture::LoadResult::Missing) << s.name;
        EXPECT_FALSE(picture.IsLoaded()) << s.name;
        CTemplateMenu menu;
        EXPECT_FALSE(LoadMenuFromPath(menu, path)) << s.name;
        EXPECT_EQ(menu.GetItemCount(), 0) << s.name;
        EXPECT_EQ(WavDuration_ms(path), 0) << s.name;
    }
}

// A 1-bit bitmap of the given size with all its pixel bytes present.
QByteArray OneBitBitmap(int width, int height) {
    const qint64 stride = ((qint64(width) + 31) / 32) * 4;
    const qint64 pixels = stride * height;
    QByteArray b(14 + 40 + 8, '\0');
    char* p = b.data();
    p[0] = 'B';
    p[1] = 'M';
    qToLittleEndian<quint32>(quint32(b.size() + pixels), p + 2);
    qToLittleEndian<quint32>(quint32(b.size()), p + 10);
    qToLittleEndian<quint32>(40, p + 14);
    qToLittleEndian<qint32>(width, p + 18);
    qToLittleEndian<qint32>(height, p + 22);
    qToLittleEndian<quint16>(1, p + 26);
    qToLittleEndian<quint16>(1, p + 28);
    qToLittleEndian<quint32>(0xffffff, p + 14 + 40 + 4); // colour 1 white
    b.append(QByteArray(pixels, '\0'));
    return b;
}

TEST_F(FrameworkHostileFiles, APictureBeyondSixtyFourMegapixelsIsRefusedUnread) {
    struct Row {
        const char* name;
        int width, height;
        CPanelPicture::LoadResult result;
    } rows[] = {
        {"64 megapixels exactly", 8192, 8192, CPanelPicture::LoadResult::Loaded},
        {"just beyond", 8200, 8192, CPanelPicture::LoadResult::Rejected},
    };
    for (const Row& r : rows) {
        const QString path = Path("big.bmp");
        Write(path, OneBitBitmap(r.width, r.height));
        CPanelPicture picture;
        EXPECT_EQ(picture.Load(path), r.result) << r.name;
        EXPECT_FALSE(picture.IsDecoded()) << r.name; // nothing decoded at load
    }
}

QByteArray Wav(quint32 byteRate, quint32 claimedDataBytes, int realDataBytes) {
    QByteArray b("RIFF\0\0\0\0WAVEfmt ", 16);
    QByteArray fmt(4 + 16, '\0');
    qToLittleEndian<quint32>(16, fmt.data());
    qToLittleEndian<quint16>(1, fmt.data() + 4); // PCM
    qToLittleEndian<quint16>(1, fmt.data() + 6); // mono
    qToLittleEndian<quint32>(8000, fmt.data() + 8);
    qToLittleEndian<quint32>(byteRate, fmt.data() + 12);
    b += fmt + QByteArray("data") + QByteArray(4, '\0');
    qToLittleEndian<quint32>(claimedDataBytes, b.data() + b.size() - 4);
    return b + QByteArray(realDataBytes, '\x80');
}

TEST_F(FrameworkHostileFiles, SoundLengthsAreReckonedInSixtyFourBitsAndBounded) {
    struct Row {
        const char* name;
        QByteArray file;
        int duration_ms;
    } rows[] = {
        {"one second", Wav(8000, 8000, 8000), 1000},
        {"claims more data than it holds", Wav(8000, 0xffffffffu, 4000), 500},
        // 3 MB at one byte a second: 34 days, far past what an int of milliseconds holds
        {"header claiming weeks", Wav(1, 0xffffffffu, 3 * 1024 * 1024), kMaxSoundDuration_ms},
        {"no byte rate", Wav(0, 100, 100), 0},
    };
    for (const Row& r : rows) {
        const QString path = Path("sound.snd");
        Write(path, r.file);
        EXPECT_EQ(WavDuration_ms(path), r.duration_ms) << r.name;
    }
    // a synchronous play of the hostile sound lasts the bounded length in virtual time
    test::CTestApp app;
    const auto start = app.Fakes().FakeClock().NowMs();
    PlaySoundToEnd(Path("sound.snd")); // the last row: no byte rate, no wait
    EXPECT_EQ(app.Fakes().FakeClock().NowMs(), start);
    Write(Path("sound.snd"), rows[2].file);
    PlaySoundToEnd(Path("sound.snd"));
    EXPECT_EQ(app.Fakes().FakeClock().NowMs() - start, kMaxSoundDuration_ms);
}

} // namespace
} // namespace torvan
