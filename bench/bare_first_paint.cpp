// The yardstick for start-up: a bare Qt program that shows one widget and quits at its first
// paint. Prints its peak resident set size in kilobytes.

#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <sys/resource.h>

#include <cstdio>

namespace {

class CFirstPaintWidget : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(192, 192, 192));
        if (!painted_) QApplication::quit();
        painted_ = true;
    }

private:
    bool painted_ = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    CFirstPaintWidget widget;
    widget.resize(800, 600);
    widget.show();
    const int rc = QApplication::exec();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("maxrss_kb %ld\n", usage.ru_maxrss);
    return rc;
}
