#pragma once
// One running copy of the program per program folder.

#include <QLockFile>
#include <QString>
#include <memory>

class SingleInstance {
public:
    // `lockPath`: a file that only copies of this program over the same data use.
    explicit SingleInstance(const QString& lockPath);
    // False when another live process holds the lock. A lock left by a crashed copy is taken over.
    bool acquire();

private:
    std::unique_ptr<QLockFile> lock_;
};
