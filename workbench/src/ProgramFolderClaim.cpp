#include "ProgramFolderClaim.h"

#include "Dialogs.h"

#include <QString>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

ProgramFolderClaim::~ProgramFolderClaim()
{
    ::close(fd_); // releases the lock; the file stays for the next copy
}

std::unique_ptr<ProgramFolderClaim> ProgramFolderClaim::Claim(const std::string& programFolder, Dialogs& dialogs,
                                                              QWidget* parent)
{
    const std::string lockFile = programFolder + "folioset.lock";
    // A lock of the open file, not of the name: it dies with the process that holds it.
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        dialogs.ShowMessage(parent, QStringLiteral("Не удаётся создать файл блокировки ") +
                                        QString::fromStdString(lockFile) + QStringLiteral(": ") +
                                        QString::fromLocal8Bit(std::strerror(errno)));
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        dialogs.ShowMessage(parent, QStringLiteral("Папка программы ") + QString::fromStdString(programFolder) +
                                        QStringLiteral(" уже используется другой копией folioset. Закройте её и "
                                                       "запустите программу снова."));
        return nullptr;
    }
    return std::unique_ptr<ProgramFolderClaim>(new ProgramFolderClaim(fd));
}
