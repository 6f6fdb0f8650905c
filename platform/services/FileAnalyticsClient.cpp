/*
 * Turns each analytics call into one line of JSON and appends it to a file. The public calls build
 * the object, Line serialises it, and Append does the writing under the mutex, so that lines from
 * several threads do not mix. The file is opened again for each line.
 */
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/engine/Console.h"
#include "platform/services/AnalyticsClient.h"

namespace services {
namespace {

std::string Line(const nlohmann::json& object) {
    // Indent -1 keeps the object on one line, and line breaks inside values are escaped. The
    // replace handler matters because the default one throws on invalid UTF-8.
    return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace

FileAnalyticsClient::FileAnalyticsClient(std::filesystem::path file) : file_(std::move(file)) {}

void FileAnalyticsClient::LogEvent(std::string_view name) {
    Append(Line({{"call", "event"}, {"name", name}}));
}

void FileAnalyticsClient::LogEvent(std::string_view name,
                                   std::span<const AnalyticsParameter> parameters) {
    // Made an array from the start, so an empty list is written as [] and not null.
    auto list = nlohmann::json::array();
    for (const auto& parameter : parameters)
        list.push_back({{"name", parameter.name}, {"value", parameter.value}});
    Append(Line({{"call", "event"}, {"name", name}, {"parameters", std::move(list)}}));
}

void FileAnalyticsClient::SetUserId(std::string_view id) {
    Append(Line({{"call", "user_id"}, {"value", id}}));
}

void FileAnalyticsClient::SetUserProperty(std::string_view name, std::string_view value) {
    Append(Line({{"call", "user_property"}, {"name", name}, {"value", value}}));
}

void FileAnalyticsClient::Append(const std::string& line) {
    std::lock_guard lock(mutex_);
    // A folder error is not examined, as the stream check below reports the failed write.
    std::error_code ignored;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ignored);
    std::ofstream out(file_, std::ios::binary | std::ios::app);
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    // Buffered bytes reach the file here, so the check sees a failed write.
    out.flush();
    if (!out) engine::Console::Warning("Analytics: cannot write to " + file_.string());
}

}  // namespace services
