// Helpers shared by the music-input tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/headless/headless.h"
#include "music/music_input.h"

// Little-endian fields of a byte string.
inline std::uint32_t le32_at(const std::string& s, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 3])) << 24;
}
inline std::uint16_t le16_at(const std::string& s, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) |
                                      static_cast<unsigned char>(s[at + 1]) << 8);
}
inline void set32_at(std::string& s, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
}

// As if the player had chosen this path in the dialog.
inline void choose_path(const std::filesystem::path& path) {
    headless::queue_dialog_answer(path.string());
    choose_music_file();
}

// The last message box's text, or "" when none was shown.
inline std::string last_message() {
    const auto& boxes = headless::message_boxes();
    return boxes.empty() ? std::string() : boxes.back().text;
}

// 16-bit samples of a byte string from an offset on.
inline std::vector<std::int16_t> samples_of(const std::string& bytes, std::size_t from) {
    std::vector<std::int16_t> out;
    for (std::size_t i = from; i + 1 < bytes.size(); i += 2)
        out.push_back(static_cast<std::int16_t>(le16_at(bytes, i)));
    return out;
}
