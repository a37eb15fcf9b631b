// The JSON form of a menu: readable (kind names, node texts, titles as text, frames decoded by
// type) and lossless (a menu read from a file, exported and imported, writes the same bytes).
// docs/menu-json.md describes it.
#pragma once

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string_view>

#include "mma/menu_change.h"
#include "mma/menu_document.h"

namespace trellune {

using Json = nlohmann::ordered_json;

// The JSON does not describe a menu; what() says where and why.
class MenuJsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// No menu comes near this size; a larger input is refused before it is parsed.
constexpr std::size_t kMaxMenuJsonBytes = 16u << 20;

// Deeper than any menu's form: a chain of 245 nested folders, the most a menu holds, exports
// at 493 levels. A deeper value is refused while it is parsed, before it is built: every copy
// or comparison of a JSON value costs a stack frame per level.
constexpr std::size_t kMaxMenuJsonDepth = 1024;
// No object of a menu's form (or a patch's) has more than a few dozen keys.
constexpr std::size_t kMaxJsonObjectKeys = 1000;

// Parses the text of a JSON menu (a UTF-8 byte-order mark before it is allowed).
// MenuJsonError when it is larger than kMaxMenuJsonBytes, is not JSON (the message gives the
// line and column; a NUL byte anywhere is not JSON either), nests values more than
// kMaxMenuJsonDepth deep, gives a key twice in one object, or more than kMaxJsonObjectKeys.
Json ParseMenuJson(std::string_view text);

// The menu as JSON. Item types are those the file gets with the document's "Save all data".
Json MenuToJson(const MenuDocument& doc);

// One node of the menu and everything below it, in the form MenuToJson gives each item.
Json SubtreeToJson(const MenuDocument& doc, const MenuNode& node);

// One main item of the JSON form (as SubtreeToJson gives it) and everything below it, as the
// editor puts such nodes in: checked as an import checks a main item against doc's options,
// node texts from doc's kinds (whether the kinds are in doc's list is the editor's to say).
// MenuJsonError when it is no such item.
Subtree SubtreeFromJson(const Json& item, const MenuDocument& doc);

// Replaces doc's tree and data with the menu of the JSON and takes its save options and
// custom counter. Node texts are derived from the names with doc's kind list. On error
// (MenuJsonError) doc is left exactly as it was.
void MenuFromJson(const Json& json, MenuDocument& doc);

}  // namespace trellune
