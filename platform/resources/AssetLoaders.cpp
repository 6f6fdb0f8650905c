/*
 * Turns the raw bytes of a resource into an asset object, with one loader function per asset type,
 * and hands the loaders out in a map keyed by that type. A loader returns the asset, or null with
 * the reason in `problem`. Textures, sprites and fonts come in two forms, the image or font file
 * itself or a JSON descriptor, and their loaders choose by extension. A sprite gets its texture
 * through the source's loadRelated callback and a packaged font gets its file through readSibling,
 * so the code here opens no file itself.
 */
#include "platform/resources/AssetLoaders.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/engine/JsonLimits.h"
#include "platform/engine/PathParts.h"
#include "platform/engine/TextAsset.h"
#include "platform/resources/Assets.h"
#include "platform/resources/SettingsAsset.h"
#include "platform/resources/ViewTemplate.h"

namespace engine {

namespace {

// The last part of the path becomes the asset's name: "ui/icons/star" gives "star", and a path
// without a slash is used whole.
std::string NameOf(const std::string& resourcePath) {
    const auto slash = resourcePath.rfind('/');
    return slash == std::string::npos ? resourcePath : resourcePath.substr(slash + 1);
}

// A view of the same bytes, not a copy. It is valid only while the source's buffer lives, which is
// why LoadText builds a string from it before keeping it.
std::string_view TextOf(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Parses JSON bytes; false with `problem` set when they are not JSON.
bool ReadJson(std::span<const std::uint8_t> bytes, const std::string& what, nlohmann::json& out,
              std::string& problem) {
    JsonReadProblem why;
    std::optional<nlohmann::json> parsed = ReadJsonText(TextOf(bytes), why);
    if (!parsed) {
        // Nesting that is too deep is reported in the reader's own words, since such a text may
        // still be valid JSON. `out` is left as it was on failure.
        problem = what + ": " + (why.tooDeep ? why.text : "not valid JSON") + ".";
        return false;
    }
    out = std::move(*parsed);
    return true;
}

// Width and height from a PNG's header chunk; the pixels are never decoded.
bool PngSize(std::string_view bytes, int& width, int& height) {
    static constexpr std::array<unsigned char, 8> kSignature{0x89, 'P',  'N',  'G',
                                                             '\r', '\n', 0x1A, '\n'};
    // 24 bytes reach exactly to the end of the height: 8 of signature, 4 of chunk length, 4 of
    // chunk type, then 4 each for width and height. The fixed offsets 12, 16 and 20 below rely on
    // this check.
    if (bytes.size() < 24) return false;
    for (std::size_t i = 0; i < kSignature.size(); ++i)
        if (static_cast<unsigned char>(bytes[i]) != kSignature[i]) return false;
    if (bytes.compare(12, 4, "IHDR") != 0) return false;
    // PNG stores its numbers with the most significant byte first, so 00 00 01 00 reads as 256.
    // The cast to unsigned char keeps bytes of 0x80 and above from being sign-extended where char
    // is signed.
    auto be32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i)
            v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    const std::uint32_t w = be32(16);
    const std::uint32_t h = be32(20);
    // The upper bound makes the casts to int below lossless. The outputs are written only after
    // every check has passed.
    if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// The comparison is exact, in the lower case that BuiltInAssetLoaders lists.
bool IsPng(const AssetSource& source) {
    return source.extension == ".png";
}

// Fills the first n slots of `out` from an array of exactly n numbers and leaves the later slots
// alone; n must not exceed 4. A wrong element may be found after earlier slots were overwritten,
// so callers give up on `out` when this returns false.
bool ReadNumbers(const nlohmann::json& v, std::size_t n, std::array<float, 4>& out) {
    if (!v.is_array() || v.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (!v[i].is_number()) return false;
        out[i] = v[i].get<float>();
    }
    return true;
}

// Asks for the texture by path and type through the source's callback, which may be unset. The
// test comes first because calling an empty std::function throws.
Ref<Texture> LoadRelatedTexture(const AssetSource& source, const std::string& path,
                                std::string& problem) {
    if (!source.loadRelated) {
        problem = "no source of related assets for \"" + path + "\"";
        return nullptr;
    }
    return source.loadRelated(path, typeid(Texture), problem).As<Texture>();
}

// Any bytes are accepted as text, including none, so this loader has no failure to report.
std::shared_ptr<Object> LoadText(const AssetSource& source, std::string&) {
    return std::make_shared<TextAsset>(NameOf(source.path), std::string(TextOf(source.bytes)));
}

std::shared_ptr<Object> LoadSettings(const AssetSource& source, std::string& problem) {
    nlohmann::json doc;
    if (!ReadJson(source.bytes, "Settings asset " + source.path, doc, problem)) return nullptr;
    return std::make_shared<SettingsAsset>(NameOf(source.path), std::move(doc));
}

std::shared_ptr<Object> LoadTemplate(const AssetSource& source, std::string& problem) {
    return ViewTemplate::ParseText(source.path, TextOf(source.bytes), problem);
}

// Both branches yield only a size: a PNG gives it in its header, a JSON descriptor states it
// outright.
std::shared_ptr<Object> LoadTexture(const AssetSource& source, std::string& problem) {
    const std::string what = "Texture " + source.path;
    int width = 0;
    int height = 0;
    if (IsPng(source)) {
        if (!PngSize(TextOf(source.bytes), width, height)) {
            problem = what + ": not a PNG image.";
            return nullptr;
        }
    } else {
        nlohmann::json doc;
        if (!ReadJson(source.bytes, what, doc, problem)) return nullptr;
        // The tests depend on their order. value() throws on anything but an object, and its null
        // default makes a missing key fail the integer test, so doc["width"] is read only once it
        // is known to exist. Comparing as long long refuses 3000000000 before it could be narrowed
        // to int.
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
    return std::make_shared<Texture>(NameOf(source.path), width, height);
}

std::shared_ptr<Object> LoadSprite(const AssetSource& source, std::string& problem) {
    const std::string what = "Sprite " + source.path;
    if (IsPng(source)) {
        // A whole image as a sprite: its texture is the same file.
        Ref<Texture> texture = LoadRelatedTexture(source, source.path, problem);
        // `problem` is passed on as it stands here, while the descriptor branch below puts the
        // sprite's path in front of it.
        if (!texture) return nullptr;
        return std::make_shared<Sprite>(NameOf(source.path), texture,
                                        SpriteRect{0, 0, static_cast<float>(texture->Width()),
                                                   static_cast<float>(texture->Height())});
    }
    nlohmann::json doc;
    if (!ReadJson(source.bytes, what, doc, problem)) return nullptr;
    if (!doc.is_object() || !doc.value("texture", nlohmann::json()).is_string()) {
        problem = what + ": 'texture' must name a texture resource.";
        return nullptr;
    }
    Ref<Texture> texture = LoadRelatedTexture(source, doc["texture"].get<std::string>(), problem);
    if (!texture) {
        problem = what + ": " + problem;
        return nullptr;
    }
    // Without a 'rect' the sprite covers the whole texture. The texture has to be loaded first, as
    // both this default and the bounds check need its size.
    std::array<float, 4> rect{0, 0, static_cast<float>(texture->Width()),
                              static_cast<float>(texture->Height())};
    if (doc.contains("rect") && !ReadNumbers(doc["rect"], 4, rect)) {
        problem = what + ": 'rect' must be [x, y, width, height].";
        return nullptr;
    }
    // Touching the texture's edge is allowed, going past it is not: on a texture 64 wide, x 32
    // with width 32 ends at 64 and passes, while x 48 with width 32 ends at 80 and is refused.
    if (rect[2] < 0 || rect[3] < 0 || rect[0] < 0 || rect[1] < 0 ||
        rect[0] + rect[2] > static_cast<float>(texture->Width()) ||
        rect[1] + rect[3] > static_cast<float>(texture->Height())) {
        problem = what + ": 'rect' lies outside its texture.";
        return nullptr;
    }
    // The centre is the default. Four slots are there only because ReadNumbers takes an array of
    // four; the last two are not used.
    std::array<float, 4> pivot{0.5f, 0.5f, 0, 0};
    if (doc.contains("pivot") && !ReadNumbers(doc["pivot"], 2, pivot)) {
        problem = what + ": 'pivot' must be [x, y].";
        return nullptr;
    }
    return std::make_shared<Sprite>(NameOf(source.path), texture,
                                    SpriteRect{rect[0], rect[1], rect[2], rect[3]},
                                    Vector2{pivot[0], pivot[1]});
}

// Builds the font from a file next to the descriptor. `fileName` must already be a plain name, as
// LoadFont makes sure, because it is joined to the descriptor's folder unchecked.
std::shared_ptr<Object> FontFrom(const AssetSource& source, const std::string& fileName, int size,
                                 std::string& problem) {
    // A source with a file on disk records just the path, so a missing font file is not noticed
    // here. The packaged case below reads the bytes at once and does report it.
    if (!source.file.empty())
        return std::make_shared<Font>(NameOf(source.path), source.file.parent_path() / fileName,
                                      size);
    // In a package the font file is an entry of its own, beside the descriptor.
    if (!source.readSibling) {
        problem = "Font " + source.path + ": no font file beside the descriptor.";
        return nullptr;
    }
    auto bytes = source.readSibling(fileName);
    if (!bytes) {
        problem = "Font " + source.path + ": the font file '" + fileName + "' is missing.";
        return nullptr;
    }
    // The bytes are moved into a shared, constant buffer, so the font owns them independently of
    // the source.
    return std::make_shared<Font>(
        NameOf(source.path), std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes)),
        size);
}

std::shared_ptr<Object> LoadFont(const AssetSource& source, std::string& problem) {
    const std::string what = "Font " + source.path;
    // Any other extension means the source is the font itself. Its default size stays 0, since
    // only a descriptor can state one.
    if (source.extension != ".json") {
        if (!source.file.empty()) return std::make_shared<Font>(NameOf(source.path), source.file);
        // The bytes are copied because the source only lends them, whereas the font keeps its
        // data.
        return std::make_shared<Font>(NameOf(source.path),
                                      std::make_shared<const std::vector<std::uint8_t>>(
                                          source.bytes.begin(), source.bytes.end()));
    }
    nlohmann::json doc;
    if (!ReadJson(source.bytes, what, doc, problem)) return nullptr;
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
    // A descriptor without 'size' gives 0, the same as a bare font file.
    int size = 0;
    if (doc.contains("size")) {
        if (!doc["size"].is_number_integer() || doc["size"].get<long long>() < 0 ||
            doc["size"].get<long long>() > 10000) {
            problem = what + ": 'size' must be a whole number of at least 0.";
            return nullptr;
        }
        size = doc["size"].get<int>();
    }
    return FontFrom(source, name, size, problem);
}

}  // namespace

// Builds a new map on each call, so a caller may alter its copy freely. The type is the key
// because the extension alone does not decide: ".json" is listed for five of the six types, and
// each reads a different document from it.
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
