#pragma once

#include "platform/engine/Exceptions.h"

namespace packagebuilder {

// The build description, a source file, a key file or an argument is unusable. The message names
// the file and the problem.
class BuildError : public engine::Exception {
public:
    using Exception::Exception;
};

}  // namespace packagebuilder

namespace packagebuilder {

// An output file could not be written.
class OutputError : public engine::Exception {
public:
    using Exception::Exception;
};

}  // namespace packagebuilder
