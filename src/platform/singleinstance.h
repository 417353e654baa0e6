#pragma once
// One running copy of the program per shop: a lock file that the first copy holds while it runs.

#include <QLockFile>
#include <QString>
#include <memory>

class SingleInstance {
public:
    // `lockPath`: a file that only copies of this program over the same data use.
    explicit SingleInstance(const QString& lockPath);
    // False when another live process holds the lock. A lock left by a crashed copy is taken over.
    // The lock file is readable by its owner only.
    bool acquire();

private:
    std::unique_ptr<QLockFile> lock_;
};
