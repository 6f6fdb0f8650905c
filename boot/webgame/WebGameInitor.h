#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "boot/webgame/OceanTrackRecords.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/resources/Assets.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Rect.h"

// Helper for web builds: keeps the font that labels use there, records the screen size, answers
// the safe area and posts JSON to web services. Main thread only.
class WebGameInitor : public engine::Component {
public:
    using OceanTrackData = boot_webgame::detail::OceanTrackData;
    using OceanTrackContextData = boot_webgame::detail::OceanTrackContextData;
    using OceanTrackAdData = boot_webgame::detail::OceanTrackAdData;
    using OceanTrackDeviceData = boot_webgame::detail::OceanTrackDeviceData;

    // Header pairs in the order they are to be sent; a name may occur more than once.
    using HeaderDict = std::vector<std::pair<std::string, std::string>>;
    // (status code, text): the HTTP status and the body or status message, or -1 and the error.
    using PostCallback = std::function<void(int, std::string)>;

    static constexpr const char* kDefaultFontName = "MainPackageRes/Font/smallFont";

    // The component made last; kept (as an empty handle) after it is destroyed.
    static inline engine::Ref<WebGameInitor> Instance;

    // Empty until the built-in font has loaded (and when it could not be).
    engine::Ref<engine::Font> WebFont() const { return _font; }
    const std::string& ClickID() const { return _clickID; }
    const std::string& OsType() const { return _osType; }

    // Records the screen size as it is now; finishes at once.
    tasks::Task<void> InitSDK();
    // The screen's safe area at the time of the call, in pixels.
    engine::Rect GetSafeArea() const;
    // The size recorded by the last InitSDK, (0, 0) before.
    std::pair<int, int> GetScreenSize() const { return _screenSize; }

    // Posts `postData` as JSON to `url` and returns at once; `callback` (may be empty) is called
    // once, on the main thread, when the request has ended. `headerDict` (may be null) adds headers
    // after the JSON content type, never replacing one. An address that is not absolute raises
    // engine::FormatError and sends nothing; without a main-thread scheduler it raises
    // engine::Exception. A post still under way when the engine shuts down is aborted without a
    // callback: there is no main thread left to deliver it on.
    static void HttpPost(const std::string& url, const HeaderDict* headerDict,
                         const std::string* postData, PostCallback callback);

protected:
    void OnCreate() override;

private:
    friend struct WebGameInitorTestAccess;

    void SetLocalFont();
    void SetScreenSettings() {}
    void SetWebFont() {}

    engine::Ref<engine::Font> _font;
    [[maybe_unused]] double _pixelRatio = 0.0;
    std::pair<int, int> _screenSize{0, 0};
    bool _initSDK = false;
    std::string _clickID;
    std::string _osType;
};
