// rasterise IN.svg OUT.bmp: renders panel art to a 24-bit bottom-up bitmap file.
//
// The SVG's width and height attributes give the picture's pixel size; its viewBox is the
// 1000 x 1000 panel grid.

#include "common/WriteAtomically.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>

#include <cstdio>

static void Put32(QByteArray& b, int at, quint32 v) {
    qToLittleEndian<quint32>(v, b.data() + at);
}
static void Put16(QByteArray& b, int at, quint16 v) {
    qToLittleEndian<quint16>(v, b.data() + at);
}

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: rasterise IN.svg OUT.bmp\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "rasterise: %s is not a valid SVG file\n", argv[1]);
        return 1;
    }
    const QSize size = svg.defaultSize();
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    svg.render(&painter, QRectF(0, 0, size.width(), size.height()));
    painter.end();

    const int stride = (size.width() * 3 + 3) & ~3;
    const int pixels = stride * size.height();
    QByteArray file(14 + 40 + pixels, '\0');
    file[0] = 'B';
    file[1] = 'M';
    Put32(file, 2, static_cast<quint32>(file.size()));
    Put32(file, 10, 54);
    Put32(file, 14, 40);
    Put32(file, 18, static_cast<quint32>(size.width()));
    Put32(file, 22, static_cast<quint32>(size.height()));
    Put16(file, 26, 1);
    Put16(file, 28, 24);
    Put32(file, 34, static_cast<quint32>(pixels));
    for (int y = 0; y < size.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(size.height() - 1 - y));
        char* out = file.data() + 54 + y * stride;
        for (int x = 0; x < size.width(); ++x) {
            out[x * 3] = static_cast<char>(qBlue(row[x]));
            out[x * 3 + 1] = static_cast<char>(qGreen(row[x]));
            out[x * 3 + 2] = static_cast<char>(qRed(row[x]));
        }
    }
    // Written as every generated file of the tree is, so an interrupted build leaves no cut
    // bitmap for the program to refuse.
    return WriteAtomically("rasterise", argv[2],
                           std::string(file.constData(), static_cast<std::size_t>(file.size())));
}
