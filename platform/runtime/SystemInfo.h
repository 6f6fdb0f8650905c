#pragma once

#include <cstdint>
#include <string>

namespace engine {

// Facts about the machine and the operating system. There is no graphics device here (nothing is
// rasterised): the graphics figures name a null device.
struct SystemInfo {
    std::string
        operatingSystem;  // the OS release's name and the kernel, e.g. "Debian ... (Linux 6.1)"
    std::int64_t systemMemoryMB = 0;
    std::string processorType;
    int processorCount = 0;
    std::string graphicsDeviceName = "Null Device";
    std::string graphicsDeviceType = "Null";
    int graphicsMemoryMB = 0;
    int graphicsDeviceID = 0;
    std::string graphicsDeviceVendor = "None";
    int graphicsDeviceVendorID = 0;
    std::string deviceModel;
    std::string deviceName;
    std::string deviceType = "Desktop";
    std::string deviceUniqueIdentifier;

    // From uname, /proc/cpuinfo, /proc/meminfo, the OS release file and the machine id.
    static SystemInfo Read();
};

}  // namespace engine
