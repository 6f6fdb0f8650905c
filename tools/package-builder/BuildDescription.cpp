/*
 * Turns a package.json and the products given with --add into a checked BuildDescription. Reading
 * runs from the names to the bundles with their assets, then to the dependencies, and last to the
 * products that no bundle listed. Listed files, folder contents and products all end in Add, which
 * keeps locations unique across the whole package. A failed check throws a BuildError at once, so
 * callers never get a partly filled description. A Reader is good for one Read, because the result
 * is moved out of it.
 */
#include "tools/package-builder/BuildDescription.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/packages/format/Manifest.h"
#include "platform/packages/format/PathRules.h"
#include "tools/package-builder/BuildErrors.h"

namespace packagebuilder {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The type names accepted in a "type" field and after the last ':' of an --add argument. Sprite is
// never derived from a file name, so it has to be given.
constexpr std::array<std::string_view, 6> kAssetTypes = {
    "ViewTemplate", "TextAsset", "SettingsAsset", "Texture", "Sprite", "Font"};
// Where build products go when the description names no bundle for them.
constexpr const char* kProductsBundle = "build_products";

// Gives the extension with its dot, or nothing. A dot counts only inside the last path part and
// not as its first character: "ui/a.tar.gz" gives ".gz", while "v1.2/readme" and "ui/.hidden" give
// nothing.
std::string Extension(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash) ||
        dot == (slash == std::string_view::npos ? 0 : slash + 1))
        return {};
    return std::string(path.substr(dot));
}

// Compares whole path parts, so "ui/Prefabs/a.json" has the part "Prefabs" but
// "ui/MyPrefabs/a.json" does not.
bool HasPart(std::string_view path, std::string_view part) {
    std::size_t start = 0;
    while (start < path.size()) {
        // The last part has no slash after it; min turns npos into the length, and the next start
        // then lies past the end and stops the loop.
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (path.substr(start, end - start) == part) return true;
        start = end + 1;
    }
    return false;
}

// Resolves the description against the files; every message starts with the description's path.
class Reader {
public:
    Reader(const fs::path& source, const std::vector<AddedFile>& added)
        : source_(source), descriptionPath_((source / "package.json").string()) {
        std::error_code error;
        // Links are resolved here because Inside compares this path with resolved file paths; an
        // unresolved root would make files within it look foreign.
        root_ = fs::canonical(source, error);
        if (error || !fs::is_directory(root_))
            throw BuildError(source.string() + ": the package source folder cannot be opened");
        for (const AddedFile& product : added) {
            if (const std::string p = packages::RelativePathProblem(product.location); !p.empty())
                throw BuildError("--add " + packages::Quoted(product.location) + ": the location " +
                                 p);
            // The location is the key, so a repeated one is refused instead of being silently
            // dropped by emplace.
            if (!added_.emplace(product.location, product).second)
                throw BuildError("--add " + packages::Quoted(product.location) + ": given twice");
        }
    }

    BuildDescription Read() {
        const json root = Parse();
        if (!root.is_object()) Fail("", "the description must be a JSON object");
        // Unknown fields are errors, so a misspelt optional field such as "addto" is reported and
        // not ignored.
        for (const auto& [key, value] : root.items())
            if (key != "package" && key != "version" && key != "bundles" && key != "addTo")
                Fail("", "unknown field " + packages::Quoted(key));
        description_.package = Name(root, "package", "the package name");
        description_.version = Name(root, "version", "the version");
        const auto bundles = root.find("bundles");
        if (bundles == root.end() || !bundles->is_array())
            Fail("", "field 'bundles' must be an array of bundle descriptions");
        for (std::size_t i = 0; i < bundles->size(); ++i) ReadBundle((*bundles)[i], i);

        // Runs after all bundles are read, so a bundle may depend on one that stands later in the
        // array. A bundle that PlaceProducts creates does not exist yet and cannot be named here.
        for (const SourceBundle& bundle : description_.bundles)
            for (const std::string& dependency : bundle.dependencies)
                if (std::none_of(description_.bundles.begin(), description_.bundles.end(),
                                 [&](const SourceBundle& b) { return b.name == dependency; }))
                    Fail("bundle " + packages::Quoted(bundle.name),
                         "dependency " + packages::Quoted(dependency) + " names no bundle");

        // Has to come last: which products are left over is known only once the assets of all
        // bundles have been read.
        PlaceProducts(root);
        return std::move(description_);
    }

private:
    json Parse() {
        std::ifstream in(source_ / "package.json", std::ios::binary);
        if (!in)
            Fail("", "cannot be read (a package source folder holds its build description there)");
        std::stringstream text;
        text << in.rdbuf();
        try {
            // The library throws on malformed text; the handler turns that into a BuildError that
            // carries the description's path.
            return json::parse(text.str());
        } catch (const json::exception& error) {
            Fail("", std::string("not valid JSON: ") + error.what());
        }
    }

    // Reads a required text field of the top-level object. The field name appears in the message
    // when the value is missing, and the wording in what when the name itself is refused.
    std::string Name(const json& object, const char* field, const char* what) {
        const auto it = object.find(field);
        if (it == object.end() || !it->is_string())
            Fail("", std::string("field '") + field + "' must be text");
        const std::string value = it->get<std::string>();
        if (const std::string p = packages::NameProblem(value); !p.empty())
            Fail("", std::string(what) + " " + packages::Quoted(value) + " " + p);
        return value;
    }

    void ReadBundle(const json& item, std::size_t index) {
        // This prefix grows as reading goes deeper, for example from "bundles[0]" to "bundles[0]
        // (ui)" and then "bundles[0] (ui): assets[2]".
        std::string where = "bundles[" + std::to_string(index) + "]";
        if (!item.is_object()) Fail(where, "must be an object");
        for (const auto& [key, value] : item.items())
            if (key != "name" && key != "builtin" && key != "dependencies" && key != "assets")
                Fail(where, "unknown field " + packages::Quoted(key));
        SourceBundle bundle;
        const auto name = item.find("name");
        if (name == item.end() || !name->is_string()) Fail(where, "field 'name' must be text");
        bundle.name = name->get<std::string>();
        if (const std::string p = packages::NameProblem(bundle.name); !p.empty())
            Fail(where, "the bundle name " + packages::Quoted(bundle.name) + " " + p);
        where += " (" + bundle.name + ")";
        // The current bundle is not in the list yet, so it cannot match itself.
        for (const SourceBundle& other : description_.bundles)
            if (other.name == bundle.name) Fail(where, "a second bundle of this name");
        if (const auto builtin = item.find("builtin"); builtin != item.end()) {
            if (!builtin->is_boolean()) Fail(where, "field 'builtin' must be true or false");
            bundle.builtin = builtin->get<bool>();
        }
        if (const auto deps = item.find("dependencies"); deps != item.end()) {
            if (!deps->is_array())
                Fail(where, "field 'dependencies' must be an array of bundle names");
            for (const json& d : *deps) {
                if (!d.is_string())
                    Fail(where, "field 'dependencies' must be an array of bundle names");
                // Taken as written; Read checks later that the name belongs to a bundle.
                bundle.dependencies.push_back(d.get<std::string>());
            }
        }
        const auto assets = item.find("assets");
        if (assets == item.end() || !assets->is_array())
            Fail(where, "field 'assets' must be an array of files, folders and locations");
        // The bundle goes into the list before its assets are read, because ReadAsset and AddFile
        // add to the last bundle. The local one is moved from and must not be used after this.
        description_.bundles.push_back(std::move(bundle));
        for (std::size_t i = 0; i < assets->size(); ++i)
            ReadAsset((*assets)[i], where + ": assets[" + std::to_string(i) + "]");
    }

    // A plain string is tried as an --add location, then as a folder when it ends in '/', and
    // otherwise as a file. The object form always means a file in the source folder and is the way
    // to set a type or location.
    void ReadAsset(const json& item, const std::string& where) {
        if (item.is_string()) {
            const std::string text = item.get<std::string>();
            // Products come first, so a product whose location equals the path of a source file is
            // taken in place of that file.
            if (const auto product = added_.find(text); product != added_.end()) {
                AddProduct(description_.bundles.back(), product->second);
                // Noted so that PlaceProducts does not add the product a second time.
                placed_.insert(text);
                return;
            }
            if (!text.empty() && text.back() == '/') {
                AddFolder(text.substr(0, text.size() - 1), where);
                return;
            }
            AddFile(text, {}, {}, where);
            return;
        }
        if (!item.is_object()) Fail(where, "must be a path or an object with 'file'");
        for (const auto& [key, value] : item.items())
            if (key != "file" && key != "type" && key != "location")
                Fail(where, "unknown field " + packages::Quoted(key));
        // Gives empty text for an absent field and refuses one that is present but empty, so for
        // AddFile an empty value can only mean "not given".
        const auto text = [&](const char* field) -> std::string {
            const auto it = item.find(field);
            if (it == item.end()) return {};
            if (!it->is_string() || it->get<std::string>().empty())
                Fail(where, std::string("field '") + field + "' must be text");
            return it->get<std::string>();
        };
        const std::string file = text("file");
        if (file.empty()) Fail(where, "field 'file' is missing");
        AddFile(file, text("type"), text("location"), where);
    }

    // The file under the source folder; refused when it is not a regular file there or when a
    // link leads out of the folder.
    fs::path Inside(const std::string& relative, const std::string& where, bool folder) {
        if (const std::string p = packages::RelativePathProblem(relative); !p.empty())
            Fail(where, "the path " + packages::Quoted(relative) + " " + p);
        std::error_code error;
        // Follows links and fails if the path does not exist, so the checks below judge the real
        // target.
        const fs::path resolved = fs::canonical(root_ / relative, error);
        if (error)
            Fail(where, packages::Quoted(relative) + " does not exist in " + source_.string() +
                            (folder ? "" : " (nor is it a location given with --add)"));
        // The target lies inside when all parts of the root are matched. With the root /src/pkg,
        // /src/pkg/ui/a.png matches to the end, while /src/pkg2/a.png stops at "pkg" against
        // "pkg2", which a plain text prefix would have let through.
        const auto [end, _] =
            std::mismatch(root_.begin(), root_.end(), resolved.begin(), resolved.end());
        if (end != root_.end())
            Fail(where, packages::Quoted(relative) + " leads outside the source folder");
        if (folder ? !fs::is_directory(resolved) : !fs::is_regular_file(resolved))
            Fail(where, packages::Quoted(relative) +
                            (folder ? " is not a folder" : " is not a regular file"));
        return resolved;
    }

    // Adds the regular files at any depth below the folder. An empty folder adds nothing and is no
    // error.
    void AddFolder(const std::string& relative, const std::string& where) {
        const fs::path folder = Inside(relative, where, true);
        std::vector<std::string> files;
        for (auto it = fs::recursive_directory_iterator(folder);
             it != fs::recursive_directory_iterator(); ++it) {
            const std::string name = it->path().filename().string();
            if (!name.empty() && name.front() == '.') {
                // Skipping the entry alone would still visit what is inside it, so a hidden folder
                // such as .git is closed to the walk as well.
                if (it->is_directory()) it.disable_recursion_pending();
                continue;
            }
            // Built from the path as the description wrote it, with forward slashes on any
            // platform, because the default location is derived from this text.
            if (it->is_regular_file())
                files.push_back(relative + "/" + fs::relative(it->path(), folder).generic_string());
        }
        // Directory iteration has no fixed order; sorting keeps the asset order the same from one
        // machine to the next.
        std::sort(files.begin(), files.end());
        for (const std::string& file : files)
            AddFile(file, {}, {}, where + " " + packages::Quoted(file));
    }

    // Both type and location may be empty, which means they are derived from the path. The file
    // passes through Inside even when AddFolder found it.
    void AddFile(const std::string& relative, std::string type, std::string location,
                 const std::string& where) {
        const fs::path file = Inside(relative, where, false);
        if (location.empty()) {
            // The default location is the path without its extension: "ui/ok.png" becomes "ui/ok".
            // A "ui/ok.txt" beside it gets the same location, and Add refuses the second unless
            // one of them is given its own.
            location = relative.substr(0, relative.size() - Extension(relative).size());
        } else if (const std::string p = packages::RelativePathProblem(location); !p.empty()) {
            Fail(where, "the location " + packages::Quoted(location) + " " + p);
        }
        if (type.empty()) {
            type = TypeFromFileName(relative);
            if (type.empty())
                Fail(where, packages::Quoted(relative) +
                                ": no asset type for its extension (give \"type\")");
        } else if (!IsKnownAssetType(type)) {
            Fail(where, "unknown asset type " + packages::Quoted(type));
        }
        Add(description_.bundles.back(), SourceAsset{location, type, relative, file}, where);
    }

    // A product's file may lie anywhere, so it is tested directly and not through Inside.
    void AddProduct(SourceBundle& bundle, const AddedFile& product) {
        std::error_code error;
        if (!fs::is_regular_file(product.file, error))
            throw BuildError("--add " + packages::Quoted(product.location) + ": " +
                             product.file.string() + " is not a readable file");
        std::string type = product.type;
        // A given type wins, then the file name decides, then TextAsset. Only the name is passed
        // and not its folders, so a .json product from a Prefabs folder becomes a SettingsAsset
        // unless its type is given.
        if (type.empty()) type = TypeFromFileName(product.file.filename().string());
        if (type.empty()) type = "TextAsset";
        if (!IsKnownAssetType(type))
            throw BuildError("--add " + packages::Quoted(product.location) +
                             ": unknown asset type " + packages::Quoted(type));
        // The source path is made up from the location. A file out.dat placed at "data/table"
        // falls back to TextAsset and becomes "data/table.bytes", while a Texture from logo.png
        // placed at "ui/logo" becomes "ui/logo.png".
        std::string extension = Extension(product.file.filename().string());
        if (type == "TextAsset" && extension != ".txt" && extension != ".bytes")
            extension = ".bytes";
        Add(bundle, SourceAsset{product.location, type, product.location + extension, product.file},
            "--add " + packages::Quoted(product.location));
    }

    // One map covers all bundles, so two bundles cannot hold the same location either. A failed
    // emplace leaves the first entry in place, and its text tells where the location was given
    // before.
    void Add(SourceBundle& bundle, SourceAsset asset, const std::string& where) {
        const auto [it, inserted] = locations_.emplace(asset.location, where);
        if (!inserted)
            Fail(where, "location " + packages::Quoted(asset.location) + " is already given by " +
                            it->second);
        bundle.assets.push_back(std::move(asset));
    }

    // Products no bundle lists go to the bundle "addTo" names, or to one of their own that ships
    // with the application.
    void PlaceProducts(const json& root) {
        // The pointers stay valid because added_ does not change after construction. The map is
        // ordered by location, so the leftovers are added in that order whatever the order of the
        // arguments.
        std::vector<const AddedFile*> rest;
        for (const auto& [location, product] : added_)
            if (!placed_.contains(location)) rest.push_back(&product);
        // With nothing left over, "addTo" is not looked at and no bundle is created.
        if (rest.empty()) return;
        std::string target = kProductsBundle;
        if (const auto addTo = root.find("addTo"); addTo != root.end()) {
            if (!addTo->is_string()) Fail("", "field 'addTo' must be a bundle name");
            target = addTo->get<std::string>();
            // A bundle named by "addTo" has to exist; only the default one may be created below.
            if (std::none_of(description_.bundles.begin(), description_.bundles.end(),
                             [&](const SourceBundle& b) { return b.name == target; }))
                Fail("", "field 'addTo' names no bundle: " + packages::Quoted(target));
        }
        auto bundle = std::find_if(description_.bundles.begin(), description_.bundles.end(),
                                   [&](const SourceBundle& b) { return b.name == target; });
        // The description may declare a bundle with the default name itself, and the products then
        // join it.
        if (bundle == description_.bundles.end()) {
            description_.bundles.push_back(SourceBundle{target, true, {}, {}});
            // push_back may move the vector's storage, so the iterator is taken afresh.
            bundle = std::prev(description_.bundles.end());
        }
        for (const AddedFile* product : rest) AddProduct(*bundle, *product);
    }

    // Being noreturn lets Parse end in a call to it without a return value, and lets callers go on
    // as if the check had passed.
    [[noreturn]] void Fail(const std::string& where, const std::string& problem) const {
        throw BuildError(descriptionPath_ + ": " + (where.empty() ? "" : where + ": ") + problem);
    }

    // Kept as the caller wrote it, for opening the description and for messages; root_ is the
    // resolved form used for comparisons.
    fs::path source_;
    fs::path root_;
    std::string descriptionPath_;
    std::map<std::string, AddedFile> added_;
    // Locations of the products that some bundle listed by name.
    std::set<std::string> placed_;
    std::map<std::string, std::string> locations_;  // location -> where it was given
    BuildDescription description_;
};

}  // namespace

bool IsKnownAssetType(std::string_view type) {
    return std::find(kAssetTypes.begin(), kAssetTypes.end(), type) != kAssetTypes.end();
}

// Matching is case-sensitive, so "a.PNG" has no type. An empty result is no error here: AddFile
// refuses it, while AddProduct falls back to TextAsset.
std::string TypeFromFileName(std::string_view relativePath) {
    const std::string extension = Extension(relativePath);
    if (extension == ".json")
        return HasPart(relativePath, "Prefabs") ? "ViewTemplate" : "SettingsAsset";
    if (extension == ".txt" || extension == ".bytes") return "TextAsset";
    if (extension == ".png") return "Texture";
    if (extension == ".ttf" || extension == ".otf") return "Font";
    return {};
}

// Splits at the first '=', so the file part may contain more of them.
// "ui/logo=out/logo.png:Sprite" gives the location "ui/logo", the file "out/logo.png" and the type
// Sprite.
AddedFile ParseAddArgument(std::string_view argument) {
    const std::size_t equals = argument.find('=');
    if (equals == std::string_view::npos || equals == 0 || equals + 1 == argument.size())
        throw BuildError("--add " + packages::Quoted(argument) + ": expected LOCATION=FILE[:TYPE]");
    AddedFile product;
    product.location = std::string(argument.substr(0, equals));
    std::string_view file = argument.substr(equals + 1);
    // A type is recognised only as a known name after the last ':', so file names with ':' work.
    if (const std::size_t colon = file.rfind(':'); colon != std::string_view::npos) {
        const std::string_view type = file.substr(colon + 1);
        // In "data=C:/out/a.bin" the text after the colon is no known type, so the whole
        // "C:/out/a.bin" stays the file and the type stays empty.
        if (IsKnownAssetType(type)) {
            product.type = std::string(type);
            file = file.substr(0, colon);
        }
    }
    // Reached by an argument such as "a=:Font", where nothing is left once the type is cut off.
    if (file.empty())
        throw BuildError("--add " + packages::Quoted(argument) + ": expected LOCATION=FILE[:TYPE]");
    product.file = std::string(file);
    return product;
}

BuildDescription ReadBuildDescription(const std::filesystem::path& source,
                                      const std::vector<AddedFile>& added) {
    return Reader(source, added).Read();
}

}  // namespace packagebuilder
