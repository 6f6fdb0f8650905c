#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/ChildProcess.h"

namespace netbench {

// An nginx serving the files of `root` on 127.0.0.1 with its configuration, logs and temporary
// folders in `work`; stopped and waited for when this ends. Not Ready() when there is no nginx
// or it does not come up.
class LocalNginx {
public:
    LocalNginx(const std::filesystem::path& root, const std::filesystem::path& work);
    ~LocalNginx();
    LocalNginx(const LocalNginx&) = delete;
    LocalNginx& operator=(const LocalNginx&) = delete;

    bool Ready() const { return !url_.empty(); }
    // "http://127.0.0.1:<port>/"
    const std::string& Url() const { return url_; }
    // Why it is not ready.
    const std::string& Problem() const { return problem_; }

private:
    std::optional<testsupport::ChildProcess> process_;
    std::string url_;
    std::string problem_;
};

// The nginx program: on the PATH or where Debian puts it; empty when there is none.
std::filesystem::path FindNginx();

}  // namespace netbench
