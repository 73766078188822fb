/*
 * Checks how CPanelPicture accepts, refuses, draws and scales bitmap files. The tests build small
 * bitmaps in memory with Bmp, spoil a field or cut the end, and pass the bytes to LoadFromBytes or
 * write them to a temporary directory for Load. They then read the result through the sizes,
 * Image, Draw and the message box texts that the test application collects. The scaling test
 * instead takes a panel bitmap from the test tree and compares its scaled copy with a rendering of
 * its drawing.
 */
#include "framework/PanelPicture.h"
#include "platform/Paths.h"
#include "support/TestApp.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace torvan;

namespace {

// A bitmap file built field by field, so each test can spoil exactly one value.
struct Bmp {
    // The defaults make a valid 24-bit file of 90 bytes: 14 of file header, 40 of info header and
    // 36 of pixels. magic must stay two characters long, since Bytes places everything after it by
    // that length.
    QByteArray magic = "BM";
    quint32 headerSize = 40;
    qint32 width = 4, height = 3;
    quint16 bpp = 24;
    quint32 compression = 0, colorsUsed = 0;
    QVector<QRgb> palette;
    int cutPixels = 0;          // bytes removed from the end
    quint32 declaredHeader = 0; // a header size field that lies, when non-zero

    // Lays out file header, info header, colour table and pixels in file order. Fields not written
    // here stay zero, including the file header's offset to the pixels, so a loader has to find
    // them from the header size and the table.
    QByteArray Bytes() const {
        QByteArray h(static_cast<int>(headerSize), '\0');
        qToLittleEndian<quint32>(headerSize, h.data());
        // The 12-byte core header holds width and height as 16-bit values and has neither a
        // compression nor a colour count field, so those two members have no effect with it.
        if (headerSize == 12) {
            qToLittleEndian<quint16>(static_cast<quint16>(width), h.data() + 4);
            qToLittleEndian<quint16>(static_cast<quint16>(height), h.data() + 6);
            qToLittleEndian<quint16>(1, h.data() + 8);
            qToLittleEndian<quint16>(bpp, h.data() + 10);
        } else {
            qToLittleEndian<qint32>(width, h.data() + 4);
            qToLittleEndian<qint32>(height, h.data() + 8);
            qToLittleEndian<quint16>(1, h.data() + 12);
            qToLittleEndian<quint16>(bpp, h.data() + 14);
            qToLittleEndian<quint32>(compression, h.data() + 16);
            qToLittleEndian<quint32>(colorsUsed, h.data() + 32);
        }
        QByteArray table;
        for (QRgb c : palette) {
            table.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c)));
            // Table entries are blue, green, red; a core header packs them in three bytes, the
            // longer header pads each to four.
            if (headerSize != 12) table.append('\0');
        }
        // The pixel rows are always those of a 4 x 3 picture, whatever the header claims.
        const int w = 4, hgt = 3;
        // Rows are padded to a multiple of four bytes: at 24 bits (96 + 31) / 32 = 3 words give 12
        // bytes, at 8 bits (32 + 31) / 32 = 1 word gives 4.
        const int stride = ((w * bpp + 31) / 32) * 4;
        QByteArray pixels(stride * hgt, '\0');
        // Bottom row (stored first) red in 24-bit; index 1 in paletted pictures.
        for (int x = 0; x < w; ++x) {
            // Pixel bytes run blue, green, red, so offset 2 is the red one.
            if (bpp == 24) pixels[x * 3 + 2] = char(0xff);
            if (bpp == 8) pixels[x] = 1;
        }
        // Written only after the layout is built, so the size field lies while the header keeps
        // its real length.
        if (declaredHeader) qToLittleEndian<quint32>(declaredHeader, h.data());
        QByteArray file = magic + QByteArray(12, '\0') + h + table + pixels;
        // The length is stored before the cut, so a shortened file still declares its full size.
        qToLittleEndian<quint32>(static_cast<quint32>(file.size()), file.data() + 2);
        file.chop(cutPixels);
        return file;
    }
};

} // namespace

TEST(PanelPicture, AcceptsTheLayoutsItKnows) {
    Bmp plain;
    Bmp sn;
    sn.magic = "SN";
    Bmp paletted;
    paletted.bpp = 8;
    paletted.colorsUsed = 2;
    paletted.palette = {qRgb(0, 0, 0), qRgb(0, 0, 255)};
    Bmp core;
    core.headerSize = 12;
    core.bpp = 8;
    // With no colour count in the core header, an 8-bit picture needs the full table of 256
    // entries.
    core.palette = QVector<QRgb>(256, qRgb(0, 0, 0));
    core.palette[1] = qRgb(0, 255, 0);
    struct Row {
        const char* name;
        Bmp bmp;
        QRgb bottom;
        bool palette;
    } rows[] = {
        {"24-bit, no palette", plain, qRgb(255, 0, 0), false},
        {"SN magic", sn, qRgb(255, 0, 0), false},
        {"8-bit with 2 colours used", paletted, qRgb(0, 0, 255), true},
        {"core header", core, qRgb(0, 255, 0), true},
    };
    for (const Row& r : rows) {
        CPanelPicture p;
        ASSERT_EQ(p.LoadFromBytes(r.bmp.Bytes()), CPanelPicture::LoadResult::Loaded) << r.name;
        EXPECT_EQ(p.GetWidth(), 4) << r.name;
        EXPECT_EQ(p.GetHeight(), 3) << r.name;
        EXPECT_EQ(p.HasPalette(), r.palette) << r.name;
        EXPECT_EQ(p.Image().pixel(0, 2), r.bottom) << r.name; // rows are stored bottom-up
        EXPECT_EQ(p.Image().pixel(0, 0), qRgb(0, 0, 0)) << r.name;
    }
}

TEST(PanelPicture, InconsistentFilesLeaveThePictureEmpty) {
    // Spoils a fresh Bmp for each row, so no change carries over to the next.
    auto with = [](auto change) {
        Bmp b;
        change(b);
        return b.Bytes();
    };
    // Several rows aim at size arithmetic. A colour count of 0x40000000 times 4 bytes is 2^32,
    // which wraps to 0 in 32 bits and would seem to fit. The 8-bit row has a count of 0, which
    // stands for 256 entries or 1024 bytes, in a file of 66. A width of 1 << 14 needs 49152 bytes
    // a row where 36 bytes are present in all. Only the negative height expects TooLarge; the
    // others expect Rejected.
    struct Row {
        const char* name;
        QByteArray bytes;
        CPanelPicture::LoadResult result;
    } rows[] = {
        {"empty file", QByteArray(), CPanelPicture::LoadResult::Rejected},
        {"short header", QByteArray("BM\0\0", 4), CPanelPicture::LoadResult::Rejected},
        {"wrong magic", with([](Bmp& b) { b.magic = "XX"; }), CPanelPicture::LoadResult::Rejected},
        {"pixels cut short", with([](Bmp& b) { b.cutPixels = 1; }),
         CPanelPicture::LoadResult::Rejected},
        {"header size beyond the file", with([](Bmp& b) { b.declaredHeader = 4000; }),
         CPanelPicture::LoadResult::Rejected},
        {"odd header size", with([](Bmp& b) { b.declaredHeader = 20; }),
         CPanelPicture::LoadResult::Rejected},
        {"colour count beyond the file", with([](Bmp& b) { b.colorsUsed = 0x40000000; }),
         CPanelPicture::LoadResult::Rejected},
        {"8-bit without its table", with([](Bmp& b) { b.bpp = 8; }),
         CPanelPicture::LoadResult::Rejected},
        {"width beyond the pixels", with([](Bmp& b) { b.width = 1 << 14; }),
         CPanelPicture::LoadResult::Rejected},
        {"huge width", with([](Bmp& b) { b.width = 0x7fffffff; }),
         CPanelPicture::LoadResult::Rejected},
        {"bits per pixel 7", with([](Bmp& b) { b.bpp = 7; }), CPanelPicture::LoadResult::Rejected},
        {"run-length compression", with([](Bmp& b) { b.compression = 1; }),
         CPanelPicture::LoadResult::Rejected},
        {"zero height", with([](Bmp& b) { b.height = 0; }), CPanelPicture::LoadResult::Rejected},
        {"negative height", with([](Bmp& b) { b.height = -3; }),
         CPanelPicture::LoadResult::TooLarge},
    };
    for (const Row& r : rows) {
        CPanelPicture p;
        EXPECT_EQ(p.LoadFromBytes(r.bytes), r.result) << r.name;
        EXPECT_FALSE(p.IsLoaded()) << r.name;
        EXPECT_EQ(p.GetWidth(), 0) << r.name;
        EXPECT_EQ(p.GetHeight(), 0) << r.name;
        // Drawing an empty picture must return false rather than paint.
        QImage img(8, 8, QImage::Format_RGB32);
        QPainter painter(&img);
        EXPECT_FALSE(p.Draw(painter, QRect(0, 0, 8, 8))) << r.name;
    }
}

TEST(PanelPicture, OnlyANegativeSizeIsReported) {
    test::CTestApp t;
    QTemporaryDir dir;
    Bmp negative;
    negative.height = -3;
    const QString bad = dir.filePath("neg.bmp"), cut = dir.filePath("cut.bmp");
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(negative.Bytes());
    f.close();
    Bmp shortFile;
    shortFile.cutPixels = 5;
    QFile g(cut);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write(shortFile.Bytes());
    g.close();
    CPanelPicture p;
    p.Load(dir.filePath("missing.bmp"));
    p.Load(cut);
    // Checked before the bad file is loaded, so the single text expected below can come only from
    // the negative height.
    EXPECT_TRUE(t.Fakes().FakeBox().texts.isEmpty());
    p.Load(bad);
    EXPECT_EQ(t.Fakes().FakeBox().texts, QStringList{"DIB is too large"});
}

TEST(PanelPicture, DrawsUnscaledAndStretched) {
    Bmp b;
    CPanelPicture p;
    ASSERT_EQ(p.LoadFromBytes(b.Bytes()), CPanelPicture::LoadResult::Loaded);
    QImage img(8, 6, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter painter(&img);
    // Maps a 1000 x 1000 logical grid onto the 8 x 6 image, so the 4 x 3 picture doubles: its
    // bottom row covers device rows 4 and 5, and row 3 still belongs to the black middle row.
    painter.setWindow(0, 0, 1000, 1000);
    painter.setViewport(0, 0, 8, 6);
    EXPECT_TRUE(p.Draw(painter, QRect(0, 0, 1000, 1000)));
    painter.end();
    EXPECT_EQ(img.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(7, 5), qRgb(255, 0, 0)); // the red bottom row, stretched
    EXPECT_EQ(img.pixel(7, 3), qRgb(0, 0, 0));
}

TEST(PanelPicture, FileIsCheckedAtLoadAndDecodedAtTheFirstDraw) {
    QTemporaryDir dir;
    const QString path = dir.filePath("p.bmp");
    // The QFile closes when the lambda returns, so the bytes are on disk before the next Load.
    auto write = [&](const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    Bmp b;
    write(b.Bytes());
    CPanelPicture p;
    ASSERT_EQ(p.Load(path), CPanelPicture::LoadResult::Loaded);
    EXPECT_EQ(p.GetWidth(), 4);
    EXPECT_FALSE(p.IsDecoded());
    // Image forces the decoding, so IsDecoded has to be tested on both sides of this call.
    EXPECT_EQ(p.Image().pixel(3, 2), qRgb(255, 0, 0));
    EXPECT_TRUE(p.IsDecoded());

    // A file cut short between the check and the first draw draws black at the checked size.
    CPanelPicture q;
    ASSERT_EQ(q.Load(path), CPanelPicture::LoadResult::Loaded);
    // 60 bytes keep both headers but only 6 of the 36 pixel bytes.
    write(b.Bytes().left(60));
    EXPECT_EQ(q.Image().size(), QSize(4, 3));
    EXPECT_EQ(q.Image().pixel(3, 2), qRgb(0, 0, 0));

    b.cutPixels = 1;
    write(b.Bytes());
    // p still holds the earlier picture here; a refused Load must empty it, not keep the old one.
    EXPECT_EQ(p.Load(path), CPanelPicture::LoadResult::Rejected);
    EXPECT_FALSE(p.IsLoaded());
}

// A scaled copy is rendered from the panel's drawing (art/ beside Bmp/), so an edge stays one
// pixel sharp at twice the size; a drawing that does not parse leaves the bitmap scaled.
TEST(PanelPicture, ScaledCopiesAreRenderedFromTheDrawing) {
    const QString bmp = JoinPath(test::TreePath(), "Bmp/VHF.bmp");
    CPanelPicture picture;
    ASSERT_EQ(picture.Load(bmp), CPanelPicture::LoadResult::Loaded);
    EXPECT_TRUE(picture.HasArt()) << picture.ArtPath().toStdString();
    const QSize twice(picture.GetWidth() * 2, picture.GetHeight() * 2);
    picture.ScaleTo(twice);
    ASSERT_EQ(picture.ScaledSize(), twice);
    QSvgRenderer svg(picture.ArtPath());
    // The comparison is exact, so the format, black ground and render hints here must match those
    // used for the scaled copy.
    QImage expected(twice, QImage::Format_RGB32);
    expected.fill(Qt::black);
    {
        QPainter p(&expected);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        svg.render(&p, QRectF(0, 0, twice.width(), twice.height()));
    }
    EXPECT_EQ(picture.ScaledImage(), expected);
    const QImage upscaled =
        picture.Image().scaled(twice, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Guards against a silent fallback to the scaled bitmap, which would differ from the drawing.
    EXPECT_NE(picture.ScaledImage(), upscaled);

    QTemporaryDir dir;
    const QString broken = dir.filePath("broken.svg");
    ASSERT_TRUE(SaveFileAtomically(broken, "<svg this is not"));
    picture.SetArtPath(broken);
    EXPECT_FALSE(picture.HasArt());
    // The same size is asked for again on purpose: the copy made from the earlier drawing must not
    // be reused once the art path has changed.
    picture.ScaleTo(twice);
    EXPECT_EQ(picture.ScaledImage(), upscaled);
}
