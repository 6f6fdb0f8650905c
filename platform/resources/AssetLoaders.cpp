#include "platform/resources/AssetLoaders.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/engine/JsonLimits.h"
#include "platform/engine/PathParts.h"
#include "platform/engine/TextAsset.h"
#include "platform/resources/Assets.h"
#include "platform/resources/ViewTemplate.h"

namespace engine {

namespace {

bool ReadWhole(const std::filesystem::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

std::string NameOf(const std::string& resourcePath) {
    const auto slash = resourcePath.rfind('/');
    return slash == std::string::npos ? resourcePath : resourcePath.substr(slash + 1);
}

// Reads a JSON file; null with `problem` set when it cannot be read or parsed.
bool ReadJson(const std::filesystem::path& file, const std::string& what, nlohmann::json& out,
              std::string& problem) {
    std::string text;
    if (!ReadWhole(file, text)) {
        problem = what + ": cannot read " + file.string() + ".";
        return false;
    }
    JsonReadProblem why;
    std::optional<nlohmann::json> parsed = ReadJsonText(text, why);
    if (!parsed) {
        problem = what + ": " + (why.tooDeep ? why.text : "not valid JSON") + ".";
        return false;
    }
    out = std::move(*parsed);
    return true;
}

// Width and height from a PNG's header chunk; the pixels are never decoded.
bool PngSize(const std::string& bytes, int& width, int& height) {
    static constexpr std::array<unsigned char, 8> kSignature{0x89, 'P',  'N',  'G',
                                                             '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < 24) return false;
    for (std::size_t i = 0; i < kSignature.size(); ++i)
        if (static_cast<unsigned char>(bytes[i]) != kSignature[i]) return false;
    if (bytes.compare(12, 4, "IHDR") != 0) return false;
    auto be32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i)
            v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    const std::uint32_t w = be32(16);
    const std::uint32_t h = be32(20);
    if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool IsPng(const std::filesystem::path& file) {
    return file.extension() == ".png";
}

bool ReadNumbers(const nlohmann::json& v, std::size_t n, std::array<float, 4>& out) {
    if (!v.is_array() || v.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (!v[i].is_number()) return false;
        out[i] = v[i].get<float>();
    }
    return true;
}

std::shared_ptr<Object> LoadText(const std::filesystem::path& file, const std::string& path,
                                 std::string& problem) {
    std::string text;
    if (!ReadWhole(file, text)) {
        problem = "Text asset " + path + ": cannot read " + file.string() + ".";
        return nullptr;
    }
    return std::make_shared<TextAsset>(NameOf(path), std::move(text));
}

std::shared_ptr<Object> LoadSettings(const std::filesystem::path& file, const std::string& path,
                                     std::string& problem) {
    nlohmann::json doc;
    if (!ReadJson(file, "Settings asset " + path, doc, problem)) return nullptr;
    return std::make_shared<SettingsAsset>(NameOf(path), std::move(doc));
}

std::shared_ptr<Object> LoadTemplate(const std::filesystem::path& file, const std::string& path,
                                     std::string& problem) {
    std::string text;
    if (!ReadWhole(file, text)) {
        problem = "View template " + path + ": cannot read " + file.string() + ".";
        return nullptr;
    }
    return ViewTemplate::ParseText(path, text, problem);
}

std::shared_ptr<Object> LoadTexture(const std::filesystem::path& file, const std::string& path,
                                    std::string& problem) {
    const std::string what = "Texture " + path;
    int width = 0;
    int height = 0;
    if (IsPng(file)) {
        std::string bytes;
        if (!ReadWhole(file, bytes) || !PngSize(bytes, width, height)) {
            problem = what + ": not a PNG image.";
            return nullptr;
        }
    } else {
        nlohmann::json doc;
        if (!ReadJson(file, what, doc, problem)) return nullptr;
        if (!doc.is_object() || !doc.value("width", nlohmann::json()).is_number_integer() ||
            !doc.value("height", nlohmann::json()).is_number_integer() ||
            doc["width"].get<long long>() <= 0 || doc["height"].get<long long>() <= 0 ||
            doc["width"].get<long long>() > 0x7FFFFFFF ||
            doc["height"].get<long long>() > 0x7FFFFFFF) {
            problem = what + ": 'width' and 'height' must be positive whole numbers.";
            return nullptr;
        }
        width = doc["width"].get<int>();
        height = doc["height"].get<int>();
    }
    return std::make_shared<Texture>(NameOf(path), width, height);
}

std::shared_ptr<Object> LoadSprite(const std::filesystem::path& file, const std::string& path,
                                   std::string& problem) {
    const std::string what = "Sprite " + path;
    if (IsPng(file)) {
        // A whole image as a sprite: its texture is the same file.
        Ref<Texture> texture = Resources::TryLoad<Texture>(path, &problem);
        if (!texture) return nullptr;
        return std::make_shared<Sprite>(NameOf(path), texture,
                                        SpriteRect{0, 0, static_cast<float>(texture->Width()),
                                                   static_cast<float>(texture->Height())});
    }
    nlohmann::json doc;
    if (!ReadJson(file, what, doc, problem)) return nullptr;
    if (!doc.is_object() || !doc.value("texture", nlohmann::json()).is_string()) {
        problem = what + ": 'texture' must name a texture resource.";
        return nullptr;
    }
    Ref<Texture> texture = Resources::TryLoad<Texture>(doc["texture"].get<std::string>(), &problem);
    if (!texture) {
        problem = what + ": " + problem;
        return nullptr;
    }
    std::array<float, 4> rect{0, 0, static_cast<float>(texture->Width()),
                              static_cast<float>(texture->Height())};
    if (doc.contains("rect") && !ReadNumbers(doc["rect"], 4, rect)) {
        problem = what + ": 'rect' must be [x, y, width, height].";
        return nullptr;
    }
    if (rect[2] < 0 || rect[3] < 0 || rect[0] < 0 || rect[1] < 0 ||
        rect[0] + rect[2] > static_cast<float>(texture->Width()) ||
        rect[1] + rect[3] > static_cast<float>(texture->Height())) {
        problem = what + ": 'rect' lies outside its texture.";
        return nullptr;
    }
    std::array<float, 4> pivot{0.5f, 0.5f, 0, 0};
    if (doc.contains("pivot") && !ReadNumbers(doc["pivot"], 2, pivot)) {
        problem = what + ": 'pivot' must be [x, y].";
        return nullptr;
    }
    return std::make_shared<Sprite>(NameOf(path), texture,
                                    SpriteRect{rect[0], rect[1], rect[2], rect[3]},
                                    Vector2{pivot[0], pivot[1]});
}

std::shared_ptr<Object> LoadFont(const std::filesystem::path& file, const std::string& path,
                                 std::string& problem) {
    const std::string what = "Font " + path;
    if (file.extension() != ".json") return std::make_shared<Font>(NameOf(path), file);
    nlohmann::json doc;
    if (!ReadJson(file, what, doc, problem)) return nullptr;
    if (!doc.is_object() || !doc.value("file", nlohmann::json()).is_string()) {
        problem = what + ": 'file' must name a font file next to the descriptor.";
        return nullptr;
    }
    const std::string name = doc["file"].get<std::string>();
    // The font file sits next to its descriptor; its name must not lead anywhere else.
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        FindPathPartFault(name) != PathPartFault::None) {
        problem = what + ": 'file' must be a plain file name.";
        return nullptr;
    }
    int size = 0;
    if (doc.contains("size")) {
        if (!doc["size"].is_number_integer() || doc["size"].get<long long>() < 0 ||
            doc["size"].get<long long>() > 10000) {
            problem = what + ": 'size' must be a whole number of at least 0.";
            return nullptr;
        }
        size = doc["size"].get<int>();
    }
    return std::make_shared<Font>(NameOf(path), file.parent_path() / name, size);
}

}  // namespace

std::map<std::type_index, AssetLoader> BuiltInAssetLoaders() {
    std::map<std::type_index, AssetLoader> loaders;
    loaders[typeid(TextAsset)] = {"TextAsset", {".txt", ".bytes"}, LoadText};
    loaders[typeid(SettingsAsset)] = {"SettingsAsset", {".json"}, LoadSettings};
    loaders[typeid(ViewTemplate)] = {"ViewTemplate", {".json"}, LoadTemplate};
    loaders[typeid(Texture)] = {"Texture", {".png", ".json"}, LoadTexture};
    loaders[typeid(Sprite)] = {"Sprite", {".json", ".png"}, LoadSprite};
    loaders[typeid(Font)] = {"Font", {".json", ".ttf", ".otf"}, LoadFont};
    return loaders;
}

}  // namespace engine
