#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Text to typed configuration values, in the invariant "en-us" manner: blanks around the text are
// allowed. Each returns false with a description of what is wrong.
namespace boot_config::detail {

std::string_view Trim(std::string_view text);
// Trim, and also the Unicode white space that hand-edited files pick up (no-break space, the
// ideographic space of Chinese input methods, ...), in UTF-8.
std::string_view TrimWhiteSpace(std::string_view text);

bool Convert(std::string_view text, bool& value, std::string& why);  // "true"/"false", any case
bool Convert(std::string_view text, int& value, std::string& why);   // optionally signed decimal
bool Convert(std::string_view text, std::int64_t& value,
             std::string& why);                                        // optionally signed decimal
bool Convert(std::string_view text, double& value, std::string& why);  // decimal, optional exponent

}  // namespace boot_config::detail
