#include "platform/singleinstance.h"

SingleInstance::SingleInstance(const QString& lockPath)
    : lock_(std::make_unique<QLockFile>(lockPath)) {
    lock_->setStaleLockTime(0);  // stale only when its process is gone
}

bool SingleInstance::acquire() {
    return lock_->tryLock(0);
}
