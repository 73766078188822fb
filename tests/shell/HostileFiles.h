#pragma once
// Helpers that put hostile things where the shell expects its files: FIFOs, directories,
// symbolic links, and a "full disk" made with the file size limit of the process.

#include <QDir>
#include <QFile>
#include <QString>

#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace torvan::test {

inline bool MakeFifo(const QString& path) {
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

inline bool MakeDirectory(const QString& path) {
    return QDir().mkpath(path);
}

// While it lives, no file of this process may grow beyond limit bytes: a write past it fails
// as on a full disk (the signal that would end the process is ignored).
class CFullDisk {
public:
    explicit CFullDisk(rlim_t limit) {
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit r = old_;
        r.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &r);
    }
    ~CFullDisk() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    CFullDisk(const CFullDisk&) = delete;
    CFullDisk& operator=(const CFullDisk&) = delete;

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

// True when permissions do not bind this process (root): read-only cases cannot be made.
inline bool PermissionsIgnored() {
    return ::geteuid() == 0;
}

// While it lives, the folder refuses every write. Permissions do not bind root, so there the
// file size limit of the process stands in for it: every write and copy then fails as well.
class CRefusingFolder {
public:
    explicit CRefusingFolder(QString folder) : folder_(std::move(folder)) {
        if (PermissionsIgnored())
            full_.emplace(0);
        else
            QFile::setPermissions(folder_, QFile::ReadOwner | QFile::ExeOwner);
    }
    ~CRefusingFolder() {
        if (!full_)
            QFile::setPermissions(folder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    CRefusingFolder(const CRefusingFolder&) = delete;
    CRefusingFolder& operator=(const CRefusingFolder&) = delete;

private:
    QString folder_;
    std::optional<CFullDisk> full_;
};

} // namespace torvan::test
