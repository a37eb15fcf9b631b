// The forms a whole menu is read from and written to, in one list: the mma_ucp file (either
// record length; writing uses the document's save options) and the JSON form of a menu
// (docs/menu-json.md). MenuEditor::Open, ReadAnyMenu and the command line's convert, export,
// import and diff read and write through this list.
//
// A new format is one class deriving from MenuFormat (menu_formats.cpp) and one line in the
// registry there; the code that picks a format by its bytes or by its id needs no change.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "mma/menu_document.h"
#include "mma/menu_reader.h"
#include "mma/menu_writer.h"

namespace trellune {

// How sure a format is that bytes are its own.
enum class Recognition {
  No,        // they are not
  Fallback,  // the format has no mark of its own: bytes no other format claims are read as it
  Yes,       // they carry the format's mark
};

class MenuFormat {
 public:
  virtual ~MenuFormat() = default;

  // Stable: options and settings name a format by it ("mma_ucp", "json").
  virtual std::string_view Id() const = 0;
  // What the user is shown.
  virtual std::string Name() const = 0;
  virtual Recognition Recognise(std::span<const std::uint8_t> bytes) const = 0;
  // The most bytes a read of a file needs: bytes past it are never looked at (or, for a form
  // with a size limit, one byte more lets the read refuse a larger one).
  virtual std::size_t ReadLimit() const = 0;
  // Replaces doc's menu with the one the bytes hold; `name` stands for them in messages.
  // MenuReadError or MenuJsonError when they hold none; doc is then left as it was.
  virtual MenuRead Read(std::span<const std::uint8_t> bytes, const std::string& name,
                        MenuDocument& doc) const = 0;
  // The bytes of the menu in this format, or why it cannot be written; doc is not changed.
  virtual WriteOutcome Write(const MenuDocument& doc) const = 0;
};

inline constexpr std::string_view kMmaUcpFormatId = "mma_ucp";
inline constexpr std::string_view kJsonFormatId = "json";

// Every format, the mma_ucp file first; the order is fixed.
const std::vector<const MenuFormat*>& MenuFormats();
// nullptr when no format has the id.
const MenuFormat* FindMenuFormat(std::string_view id);
// The format the bytes are read as: the first that claims them, else the first that takes
// bytes nobody claims (the mma_ucp file, whose reader says why they are no menu). So a text
// that starts with "{", after white space or a UTF-8 byte-order mark, is a JSON form and
// anything else an mma_ucp file.
const MenuFormat& RecognisedFormat(std::span<const std::uint8_t> bytes);
// The most bytes a read of a file of unknown format needs: the largest ReadLimit.
std::size_t AnyMenuReadLimit();

const MenuFormat& MmaUcpFormat();
const MenuFormat& JsonMenuFormat();

// The filter of the file dialogs that open and save menus: menu files have no extension.
std::string MenuFileDialogFilter();

}  // namespace trellune
