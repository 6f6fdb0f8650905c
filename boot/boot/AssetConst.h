#pragma once

// Limits for resource downloads, for the hot-update code (the launcher passes its own numbers).
class AssetConst {
public:
    AssetConst() = delete;

    static constexpr int DownLoadingMaxNum = 100;
    static constexpr int FailedTryAgain = 3;
    static constexpr int TimeOut = 120;
};
