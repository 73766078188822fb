// The yardstick for start-up: a bare Qt program with one full-screen widget that draws one
// line of text, ending right after its first paint. Prints its peak resident set size in
// kilobytes.
//
// With "--idle SECONDS W H" it is the yardstick for idle cost instead: the same full-screen
// widget with a child of W x H that repaints itself every 250 ms (a picture copy and a line of
// text), for SECONDS, and prints the CPU time it used.

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

void EndAtFirstPaint() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("maxrss_kb %ld\n", usage.ru_maxrss);
    std::fflush(stdout);
    ::_exit(0);
}

class CFirstPaintWidget : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(192, 192, 192));
        p.drawText(20, 40, QStringLiteral("Torvan GMDSS Simulator"));
        if (!painted_) QTimer::singleShot(0, &EndAtFirstPaint);
        painted_ = true;
    }

private:
    bool painted_ = false;
};

// A child that paints a picture of its size and a line of text, as a panel does.
class CRepaintingChild : public QWidget {
public:
    explicit CRepaintingChild(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (picture_.size() != size()) {
            picture_ = QImage(size(), QImage::Format_RGB32);
            picture_.fill(QColor(60, 70, 80));
        }
        QPainter p(this);
        p.drawImage(0, 0, picture_);
        p.setPen(Qt::white);
        p.drawText(20, 40, QString::number(++count_));
    }

private:
    QImage picture_;
    int count_ = 0;
};

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc > 4 && QByteArray(argv[1]) == "--idle") {
        const int seconds = std::atoi(argv[2]);
        QWidget top;
        QScreen* screen = QGuiApplication::primaryScreen();
        top.setGeometry(screen ? screen->geometry() : QRect(0, 0, 1024, 768));
        auto* child = new CRepaintingChild(&top);
        child->setGeometry(100, 70, std::atoi(argv[3]), std::atoi(argv[4]));
        top.show();
        QTimer repaint;
        QObject::connect(&repaint, &QTimer::timeout, child, [child] { child->update(); });
        repaint.start(250);
        double start = 0;
        QTimer::singleShot(7000, [&start] { start = CpuSeconds(); });
        QTimer::singleShot(7000 + seconds * 1000, [&] {
            std::printf("cpu_s %.3f seconds %d\n", CpuSeconds() - start, seconds);
            std::fflush(stdout);
            ::_exit(0);
        });
        return QApplication::exec();
    }
    CFirstPaintWidget widget;
    QScreen* screen = QGuiApplication::primaryScreen();
    widget.setGeometry(screen ? screen->geometry() : QRect(0, 0, 1024, 768));
    widget.show();
    QApplication::exec();
    return 1;
}
