#include "foundation/utility/RegexExtension.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "foundation/utility/RegexConst.h"
#include "platform/engine/Exceptions.h"

namespace {

// Enough for any real input to these patterns; a pathological one stops here instead of hanging.
constexpr std::uint32_t kMatchLimit = 1'000'000;
constexpr std::uint32_t kDepthLimit = 10'000;

struct CodeDeleter {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct MatchDataDeleter {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
struct ContextDeleter {
    void operator()(pcre2_match_context* context) const { pcre2_match_context_free(context); }
};
using Code = std::unique_ptr<pcre2_code, CodeDeleter>;

const pcre2_code& Compiled(std::string_view pattern) {
    thread_local std::unordered_map<std::string, Code> cache;
    const std::string key(pattern);
    if (const auto found = cache.find(key); found != cache.end()) return *found->second;
    int error = 0;
    PCRE2_SIZE offset = 0;
    Code code(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                            PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF, &error, &offset,
                            nullptr));
    if (!code) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(error, message, sizeof message);
        throw engine::ArgumentError("Invalid pattern '" + key + "' at offset " +
                                    std::to_string(offset) + ": " +
                                    reinterpret_cast<const char*>(message));
    }
    return *cache.emplace(key, std::move(code)).first->second;
}

pcre2_match_context* Limits() {
    thread_local const std::unique_ptr<pcre2_match_context, ContextDeleter> context = [] {
        std::unique_ptr<pcre2_match_context, ContextDeleter> made(
            pcre2_match_context_create(nullptr));
        pcre2_set_match_limit(made.get(), kMatchLimit);
        pcre2_set_depth_limit(made.get(), kDepthLimit);
        return made;
    }();
    return context.get();
}

bool Matches(std::string_view str, std::string_view pattern) {
    const pcre2_code& code = Compiled(pattern);
    const std::unique_ptr<pcre2_match_data, MatchDataDeleter> data(
        pcre2_match_data_create_from_pattern(&code, nullptr));
    const int rc = pcre2_match(&code, reinterpret_cast<PCRE2_SPTR>(str.data()), str.size(), 0, 0,
                               data.get(), Limits());
    // Negative results are no match, a hit limit (PCRE2_ERROR_MATCHLIMIT, _DEPTHLIMIT, _HEAPLIMIT)
    // or a bad subject; none of them is a match.
    return rc >= 0;
}

const std::string& AnchoredJson() {
    static const std::string pattern = "^(?:" + std::string(RegexConst::json) + ")$";
    return pattern;
}

}  // namespace

bool RegexExtension::IsRegexMatch(std::string_view str, std::string_view regex) {
    if (str.empty()) return false;
    return Matches(str, regex);
}

bool RegexExtension::IsRegexMatch(const char* str, std::string_view regex) {
    return str != nullptr && IsRegexMatch(std::string_view(str), regex);
}

bool RegexExtension::IsJson(std::string_view str) {
    if (str.empty()) return false;
    return Matches(str, AnchoredJson());
}

bool RegexExtension::IsJson(const char* str) {
    return str != nullptr && IsJson(std::string_view(str));
}
