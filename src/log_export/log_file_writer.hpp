// Writes an exported log into a folder under a name that is not yet taken.
#pragma once

#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace rx20::log_export {

inline constexpr std::size_t max_content_bytes = 8 * 1024 * 1024;

inline constexpr std::string_view invalid_name_failure = "文件名无效，请使用不含路径的 .log 文件名";
inline constexpr std::string_view too_large_failure = "日志超过 8 MB，请缩小筛选范围后重试";
inline constexpr std::string_view folder_failure = "无法访问下载目录，请检查文件夹权限";
inline constexpr std::string_view create_failure = "无法保存日志，请检查下载目录权限和磁盘空间后重试";
inline constexpr std::string_view names_exhausted_failure = "同名日志过多，请更换文件名后重试";
inline constexpr std::string_view write_failure = "日志写入失败，请检查磁盘空间后重试";
inline constexpr std::string_view unfinished_failure = "日志保存任务未完成，请重试";

// Checks the name and the size, creates the folder with its parents, creates the first free name
// of `filename`, "<stem> (1).log" … "<stem> (999).log" (never opening an existing file), writes
// `content` and flushes it to the device. Answers the full path, or the failure text; a file whose
// write or flush failed is deleted again. The folder (a link to one counts as that folder) is
// opened once and every name is created and removed relative to it, so a save stays in that one
// folder even while it is renamed or exchanged; a name is removed only while it still is the file
// this save created.
std::expected<std::filesystem::path, std::string> write_log_export(std::filesystem::path folder, std::string filename,
                                                                   std::string content);

}  // namespace rx20::log_export
