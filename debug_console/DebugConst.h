/*
 * Gathers the console's display text as compile-time string views, grouped by the page they belong
 * to. The struct holds no state and needs no instance. The views point at string literals, so they
 * stay valid for the whole run and can be stored without copying. Texts are a mix of Chinese and
 * English, so code should refer to the constant and not to its wording.
 */
#pragma once

#include <string_view>

namespace DebugSystem {

// Every label of the console. Page rows show a constant followed by ": ".
struct DebugConst {
    // Windows, tabs and the console page.
    static constexpr std::string_view Debugger = "DEBUGGER";
    static constexpr std::string_view FPS = "FPS";
    // The titles from here to Environment read console, scene, memory, drawing, system, screen,
    // time and environment. size() counts bytes, not characters: 控制台 is three characters but nine
    // bytes in UTF-8.
    static constexpr std::string_view Console = "控制台";
    static constexpr std::string_view Scene = "场景";
    static constexpr std::string_view Memory = "内存";
    static constexpr std::string_view DrawCall = "绘制";
    static constexpr std::string_view System = "系统";
    static constexpr std::string_view Screen = "屏幕";
    static constexpr std::string_view Time = "时间";
    static constexpr std::string_view Environment = "环境";
    static constexpr std::string_view Clear = "清理";
    // From here to Assert the shown text is the same word as the identifier.
    static constexpr std::string_view Log = "Log";
    static constexpr std::string_view Error = "Error";
    static constexpr std::string_view Warning = "Warning";
    static constexpr std::string_view Exception = "Exception";
    static constexpr std::string_view Assert = "Assert";

    // Memory page.
    static constexpr std::string_view MemoryInformation = "内存信息";
    // Total, used and free memory; the two labels after them name the managed heap (托管堆) and so
    // must not be mixed up with these.
    static constexpr std::string_view TotalMemory = "全部内存";
    static constexpr std::string_view UsedMemory = "已用内存";
    static constexpr std::string_view FreeMemory = "空闲内存";
    static constexpr std::string_view TotalManagedMemory = "全部托管堆内存";
    static constexpr std::string_view UsedManagedMemory = "已用托管堆内存";
    // Reads just "minimum", as Max reads "maximum"; neither says which figure it belongs to, so
    // the rows around it must make that clear.
    static constexpr std::string_view Min = "最小值";
    static constexpr std::string_view Max = "最大值";
    // Reads "release unused resources", which is narrower than the identifier suggests.
    static constexpr std::string_view UninstallResources = "释放未使用资源";
    static constexpr std::string_view GarbageCollections = "垃圾回收";

    // Draw-call page; the figures' labels are shown by no page of the running game.
    static constexpr std::string_view DrawCallInformation = "批处理信息";
    // The English term in brackets is part of the shown text, here and in Batches.
    static constexpr std::string_view DrawCalls = "绘制(DrawCall)总数";
    static constexpr std::string_view Batches = "批处理(Batches)总数";
    // Reads as the number saved by static batching, a reduction, whereas StaticBatches is a total.
    // The dynamic pair below differs in the same way.
    static constexpr std::string_view StaticBatchedDrawCalls = "静态批处理减少数";
    static constexpr std::string_view StaticBatches = "静态批处理总数";
    static constexpr std::string_view DynamicBatchedDrawCalls = "动态批处理减少数";
    static constexpr std::string_view DynamicBatches = "动态批处理总数";
    static constexpr std::string_view Triangles = "三角面总数";
    static constexpr std::string_view Vertices = "顶点总数";

    // System page.
    static constexpr std::string_view SystemInformation = "系统信息";
    static constexpr std::string_view OperatingSystem = "操作系统";
    // Main memory; GraphicsMemory below is labelled as the graphics card's own.
    static constexpr std::string_view SystemMemory = "系统内存";
    static constexpr std::string_view Processor = "处理器";
    static constexpr std::string_view NumberOfProcessor = "处理器数量";
    static constexpr std::string_view GraphicsDeviceName = "显卡名称";
    static constexpr std::string_view GraphicsDeviceType = "显卡类型";
    static constexpr std::string_view GraphicsMemory = "显卡内存";
    static constexpr std::string_view GraphicsDeviceID = "显卡标识";
    static constexpr std::string_view GraphicsDeviceVendor = "显卡供应商";
    // The vendor's label with 标识 (identifier) added: 显卡供应商 becomes 显卡供应商标识.
    static constexpr std::string_view GraphicsDeviceVendorID = "显卡供应商标识";
    static constexpr std::string_view DeviceModel = "设备模式";
    static constexpr std::string_view DeviceName = "设备名称";
    static constexpr std::string_view DeviceType = "设备类型";
    static constexpr std::string_view DeviceUniqueIdentifier = "设备唯一标识符";

    // Screen page.
    static constexpr std::string_view ScreenInformation = "屏幕信息";
    static constexpr std::string_view DPI = "DPI";
    // The program's resolution, as against the device's in the next label.
    static constexpr std::string_view Resolution = "程序分辨率";
    static constexpr std::string_view DeviceResolution = "设备分辨率";
    static constexpr std::string_view DeviceSleep = "设备休眠";
    // This and SystemSetting ("follow the system setting") are worded as states of DeviceSleep,
    // not as captions.
    static constexpr std::string_view NeverSleep = "从不休眠";
    static constexpr std::string_view SystemSetting = "沿用系统设置";
    static constexpr std::string_view ScreenCapture = "截屏";
    static constexpr std::string_view FullScreen = "全屏";

    // Time page.
    static constexpr std::string_view TimeInformation = "时间信息";
    static constexpr std::string_view CurrentTime = "当前时间";
    static constexpr std::string_view ElapseTime = "时间流逝";
    static constexpr std::string_view TimeScale = "时间速率";
    // Reads "times" and belongs after a number: 2倍 means twice.
    static constexpr std::string_view Multiple = "倍";

    // Environment page.
    static constexpr std::string_view EnvironmentInformation = "环境信息";
    static constexpr std::string_view ProductName = "项目名称";
    static constexpr std::string_view ProductIdentifier = "项目标识";
    static constexpr std::string_view ProductVersion = "项目版本";
    static constexpr std::string_view ProductDataPath = "项目路径";
    static constexpr std::string_view CompanyName = "公司名称";
    static constexpr std::string_view EngineVersion = "引擎版本";
    static constexpr std::string_view HasProLicense = "引擎专业版";
    static constexpr std::string_view InternetState = "网络状态";
    // This and the next two are worded as alternative states for InternetState: connected by WIFI,
    // connected by mobile data, no connection. The text says WIFI although the identifier speaks
    // of a local area network.
    static constexpr std::string_view ReachableViaLocalAreaNetwork = "WIFI网络连接中";
    static constexpr std::string_view ReachableViaCarrierDataNetwork = "数据网络连接中";
    static constexpr std::string_view NotReachable = "无网络连接";
    static constexpr std::string_view Quit = "退出程序";

    // Scene page.
    static constexpr std::string_view ObjectCount = "游戏物体数量";
    // The captions from here on read refresh, find, add component and remove component.
    static constexpr std::string_view Refresh = "刷新";
    static constexpr std::string_view Search = "查找";
    static constexpr std::string_view AddComponent = "添加组件";
    static constexpr std::string_view RemoveComponent = "移除组件";
};

}  // namespace DebugSystem
