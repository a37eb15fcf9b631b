// Menus read to be compared with the open one: an mma_ucp, read as Open reads it (with the
// document's kind list, else the built-in one when the file does not match it), or the JSON
// form of a menu (text that starts with "{", after white space or a UTF-8 byte-order mark):
// the format RecognisedFormat (mma/menu_formats.h) gives for the bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "mma/menu_reader.h"

namespace trellune {

// Replaces doc's menu with the one the bytes hold; `name` stands for them in messages.
// MenuReadError or MenuJsonError when they hold none; doc is then left as it was.
MenuRead ReadAnyMenu(std::span<const std::uint8_t> bytes, const std::string& name,
                     MenuDocument& doc);
// The same for a file; FileError when it cannot be read.
MenuRead ReadAnyMenuFile(const std::filesystem::path& path, MenuDocument& doc);

}  // namespace trellune
