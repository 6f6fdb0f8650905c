#pragma once

#include <string>

namespace assets {

// Where the package manager downloads a package file from: the file's address on the main host,
// and on the host it tries when the main one fails.
class RemoteAddressService {
public:
    virtual ~RemoteAddressService() = default;
    virtual std::string GetMainUrl(const std::string& fileName) = 0;
    virtual std::string GetFallbackUrl(const std::string& fileName) = 0;
};

}  // namespace assets
