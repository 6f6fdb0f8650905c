#include "foundation/utility/RegexExtension.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>
#include <string>

#include "foundation/utility/RegexConst.h"
#include "foundation/utility/detail/PatternCache.h"
#include "platform/engine/Exceptions.h"

namespace {

// With the JIT a match steps fast enough that this bounds a hostile text to some tens of
// milliseconds, while an ordinary JSON text of 1 MiB still matches well inside it.
constexpr std::uint32_t kMatchLimit = 10'000'000;
// Only the interpreter (where the JIT is unavailable) uses these.
constexpr std::uint32_t kDepthLimit = 10'000'000;
constexpr std::uint32_t kHeapLimitKiB = 256 * 1024;
// The JIT's backtracking stack: long repeated groups (an array of many thousand items) need more
// than its 32 KiB default. Reserved as address space; pages are used only as a match needs them.
constexpr std::size_t kJitStackStart = 32 * 1024;
constexpr std::size_t kJitStackMax = 64 * 1024 * 1024;
// Distinct patterns kept compiled per thread.
constexpr std::size_t kCachedPatterns = 64;

struct Pattern {
    explicit Pattern(pcre2_code* compiled) : code(compiled) {}
    Pattern(const Pattern&) = delete;
    Pattern& operator=(const Pattern&) = delete;
    ~Pattern() { pcre2_code_free(code); }
    pcre2_code* code;
};

struct MatchDataDeleter {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
struct ContextDeleter {
    void operator()(pcre2_match_context* context) const { pcre2_match_context_free(context); }
};
struct JitStackDeleter {
    void operator()(pcre2_jit_stack* stack) const { pcre2_jit_stack_free(stack); }
};

const pcre2_code& Compiled(std::string_view pattern) {
    thread_local utility::detail::PatternCache<Pattern> cache(kCachedPatterns);
    if (const Pattern* found = cache.Find(pattern)) return *found->code;
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code =
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                      PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF, &error, &offset, nullptr);
    if (!code) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(error, message, sizeof message);
        throw engine::ArgumentError("Invalid pattern '" + std::string(pattern) + "' at offset " +
                                    std::to_string(offset) + ": " +
                                    reinterpret_cast<const char*>(message));
    }
    auto held = std::make_unique<Pattern>(code);
    // Without the JIT (an unsupported processor) the interpreter runs the same pattern.
    (void)pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
    return *cache.Add(std::string(pattern), std::move(held)).code;
}

pcre2_match_context* Limits() {
    thread_local const std::unique_ptr<pcre2_jit_stack, JitStackDeleter> stack(
        pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr));
    thread_local const std::unique_ptr<pcre2_match_context, ContextDeleter> context = [] {
        std::unique_ptr<pcre2_match_context, ContextDeleter> made(
            pcre2_match_context_create(nullptr));
        pcre2_set_match_limit(made.get(), kMatchLimit);
        pcre2_set_depth_limit(made.get(), kDepthLimit);
        pcre2_set_heap_limit(made.get(), kHeapLimitKiB);
        // Without a stack of its own the JIT uses its small default one.
        if (stack) pcre2_jit_stack_assign(made.get(), nullptr, stack.get());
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
    // Negative results are no match, a hit limit (PCRE2_ERROR_MATCHLIMIT, _DEPTHLIMIT, _HEAPLIMIT,
    // _JIT_STACKLIMIT) or a bad subject; none of them is a match.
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
