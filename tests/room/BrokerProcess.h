#pragma once
// CBrokerProcess: a classroom broker on a free loopback port, for tests, the soak and the
// benchmark. Configured by the classroom's own set-up script, so what runs here is what an
// instructor runs; stopped when the object goes.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <map>

namespace torvan::room {

// Runs the event loop until done() holds or timeout_ms passes, asleep between events (a 20 ms
// timer wakes it to look again).
template <typename Fn> bool PumpUntil(Fn done, int timeout_ms = 5000) {
    QElapsedTimer t;
    t.start();
    QTimer wake;
    wake.start(20);
    while (!done()) {
        if (t.elapsed() > timeout_ms) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

class CBrokerProcess {
public:
    ~CBrokerProcess() { Stop(); }

    // The broker program, or empty when it is not installed.
    static QString Program() {
        return QStandardPaths::findExecutable("mosquitto", {"/usr/sbin", "/usr/bin"});
    }

    // Writes the configuration for room `room` and these seats; why it failed, or empty.
    QString Configure(const QString& room, const QStringList& seats) {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0)) return "no free port";
        port_ = probe.serverPort();
        probe.close();
        QProcess setup;
        setup.start(QStringLiteral(TORVAN_SOURCE "/tools/classroom/broker-setup.sh"),
                    QStringList{dir_.path(), room, "127.0.0.1", QString::number(port_)} + seats);
        if (!setup.waitForFinished(30000) || setup.exitCode() != 0)
            return "set-up failed: " + QString::fromUtf8(setup.readAllStandardError());
        QFile file(dir_.path() + "/seats.txt");
        if (!file.open(QIODevice::ReadOnly)) return "no seats.txt";
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QList<QByteArray> f = line.split(' ');
            if (f.size() == 2) passwords_[QString::fromUtf8(f[0])] = QString::fromUtf8(f[1]);
        }
        return QString();
    }

    // Starts the broker and waits for its port; false when it did not open.
    bool Start() {
        process_.start(Program(), {"-c", dir_.path() + "/mosquitto.conf"});
        if (!process_.waitForStarted()) return false;
        return PumpUntil([&] {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, port_);
            return s.waitForConnected(100);
        });
    }

    // Stops it as a shutdown does: its sessions and queued messages are saved.
    void Stop() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.terminate();
        process_.waitForFinished(5000);
    }

    quint16 Port() const { return port_; }
    QString Password(const QString& user) const {
        auto it = passwords_.find(user);
        return it == passwords_.end() ? QString() : it->second;
    }
    QString Folder() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    quint16 port_ = 0;
    std::map<QString, QString> passwords_;
    QProcess process_;
};

} // namespace torvan::room
