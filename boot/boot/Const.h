#pragma once

#include <string>
#include <string_view>

// Literal constants shared by the launcher and the hot-update code.
class Const {
public:
    Const() = delete;

    static constexpr int targetFrameRate = 60;
    static constexpr bool IsEnableAddressing = false;
    static constexpr const char* UIRoot = "UIRoot";
    static constexpr const char* HotfixRoot = "Assets/HotUpdateResources";
    static constexpr const char* TemplateFolder = "Prefabs";
    static constexpr const char* Canvas = "Canvas";
    static constexpr const char* AOTPath = "Assets/HotUpdateResources/Codes";
    static constexpr const char* HotfixPath = "Assets/HotUpdateResources/Prefabs/Entrance";
    static constexpr const char* HotfixTemplate = "HotfixBoot";
    // The deployment's token; the build puts the issued value here. Nothing in the launcher reads
    // it.
    static constexpr const char* Token =
        "-token="
        "cGxhY2Vob2xkZXIgZGVwbG95bWVudCB0b2tlbjsgdGhlIGJ1aWxkIHJlcGxhY2VzIGl0IHdpdGggdGhlIGlz"
        "c3VlZCBvbmUuIDAxMjM0NTY3ODlhYmNkZWZnaGk=";
    static constexpr const char* Appver = "1.1.1.0000";
    // The folder inside the persistent data folder where the asset-package manager keeps
    // downloaded package files; the clear-cache action removes it.
    static constexpr const char* DefaultSandboxFolderName = "Sandbox";

    // "Prefabs/" + name.
    static std::string GetTemplatePath(std::string_view name);
    // Where a code or metadata module sits in the default package.
    static std::string GetAOTPath(std::string_view name);
    // The hot-update entry template's location in the default package.
    static std::string GetHotfixTemplate();
    // The persistent data folder + "/" + DefaultSandboxFolderName.
    static std::string GetDefaultSandboxRoot();
};
