#pragma once

#include "platform/engine/Exceptions.h"

namespace packages {

// A package manager operation was refused: a second package of one name, a package made before
// the manager was initialised, a name that cannot be a folder name.
class PackageError : public engine::Exception {
public:
    using Exception::Exception;
};

// A resource download ended with files that still failed after all their tries. The message
// lists them, one "<file name>: <error>" per line.
class DownloadError : public engine::Exception {
public:
    using Exception::Exception;
};

}  // namespace packages
