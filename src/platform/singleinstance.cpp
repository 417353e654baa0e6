#include "platform/singleinstance.h"

#include <QFile>

SingleInstance::SingleInstance(const QString& lockPath)
    : lock_(std::make_unique<QLockFile>(lockPath)) {
    lock_->setStaleLockTime(0);  // stale only when its process is gone
}

bool SingleInstance::acquire() {
    if (!lock_->tryLock(0)) return false;
    QFile::setPermissions(lock_->fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}
