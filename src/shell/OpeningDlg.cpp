/*
 * Puts a borderless splash window in the middle of the primary screen and stretches its picture
 * over the client area on each paint.
 */
#include "shell/OpeningDlg.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace torvan {

void COpeningDlg::ShowCentred() {
    CreateWindowObject(nullptr);
    if (QWidget* w = HostWidget()) w->setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect s = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    MoveWindow(QRect(s.center().x() - kWidth / 2, s.center().y() - kHeight / 2, kWidth, kHeight));
    ShowWindow();
    UpdateWindow();
    // Start-up goes on building objects without returning to the event loop, so waiting events are
    // handled here.
    QCoreApplication::processEvents();
}

void COpeningDlg::OnPaint(QPainter& p, const QRect&) {
    const QRect client = ClientRect().isValid() ? ClientRect() : QRect(0, 0, kWidth, kHeight);
    p.setWindow(0, 0, 1000, 1000);
    p.setViewport(client);
    picture_.Draw(p, QRect(0, 0, 1000, 1000));
}

} // namespace torvan
