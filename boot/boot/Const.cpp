/*
 * Joins fixed folder and file names with "/" into resource locations and, from the engine's
 * persistent data folder, the sandbox path.
 */
#include "boot/boot/Const.h"

#include "platform/engine/Application.h"

std::string Const::GetTemplatePath(std::string_view name) {
    return std::string(TemplateFolder) + "/" + std::string(name);
}

std::string Const::GetAOTPath(std::string_view name) {
    return std::string(AOTPath) + "/" + std::string(name);
}

std::string Const::GetHotfixTemplate() {
    return std::string(HotfixPath) + "/" + HotfixTemplate;
}

// DefaultSandboxFolderName must stay the last component, since the clear-cache check compares it
// with the path's file name.
std::string Const::GetDefaultSandboxRoot() {
    return engine::Application::PersistentDataPath().string() + "/" + DefaultSandboxFolderName;
}
