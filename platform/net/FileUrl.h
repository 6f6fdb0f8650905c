#pragma once

#include <filesystem>
#include <string>

namespace net {

// The file:// address of a local path (made absolute), with every byte outside the unreserved set
// and "/" percent-encoded, so that blanks, "#", "?" and non-ASCII names survive the trip.
std::string FileUrl(const std::filesystem::path& path);

}  // namespace net
