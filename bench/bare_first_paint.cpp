// The yardstick for start-up: a bare Qt program with one full-screen widget that draws one
// line of text, ending right after its first paint. Prints its peak resident set size in
// kilobytes.

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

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

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    CFirstPaintWidget widget;
    QScreen* screen = QGuiApplication::primaryScreen();
    widget.setGeometry(screen ? screen->geometry() : QRect(0, 0, 1024, 768));
    widget.show();
    QApplication::exec();
    return 1;
}
