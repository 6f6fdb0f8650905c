#pragma once

#include <string>

#include "platform/assets/RemoteAddressService.h"

// Download addresses of a package version's files: the version's folder on the resource host, "/",
// and the file name.
class RemoteServices : public assets::RemoteAddressService {
public:
    RemoteServices(std::string defaultHostServer, std::string fallbackHostServer);

    // A name that would leave the version's folder or change the address's meaning (empty, an
    // empty, "." or ".." part, a backslash, "?", "#", or a control character) is refused with
    // engine::ArgumentError: such a name is never a package file's.
    std::string GetMainUrl(const std::string& fileName) override;
    std::string GetFallbackUrl(const std::string& fileName) override;

private:
    const std::string _defaultHostServer;
    const std::string _fallbackHostServer;
};
