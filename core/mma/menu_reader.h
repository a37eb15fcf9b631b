// Reading an mma_ucp file into a menu document.
//
// File layout (all numbers big-endian): a 10-byte header (byte 1: 0x03 with the C698p fix,
// else 0x01; byte 2: N, the number of records), N records of 22 or 36 bytes, then the data
// area. The record length is not stored: byte 41 (byte 31 of record 0) is 0xCC only in
// 36-byte files. Records: 0 root, 1 softkey container, 2..8 softkeys, 9 main menu root,
// 10.. main items, each sibling run contiguous. An item's data is DataLength bytes of frames
// (type, u16 length, payload) at DataAreaOffset + DataOffset.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <vector>

#include "messages.h"
#include "mma/menu_document.h"

namespace trellune {

// Every reason a menu cannot be read; what() says it in the user's words. Callers catch
// this one type.
class MenuReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The silent abort: a kind name of the file is not in the active kind list. The open command
// reports the mismatch and reads again with the built-in list. It keeps where the read
// stopped, for the message of a file that no kind list matches (UnknownKindReason).
class ProfileMismatch : public MenuReadError {
 public:
  ProfileMismatch(int record, std::string name)
      : MenuReadError("profile mismatch"), record_(record), name_(std::move(name)) {}
  int Record() const { return record_; }             // the record that named the kind
  const std::string& Name() const { return name_; }  // its name field, up to its NUL

 private:
  int record_ = -1;
  std::string name_;
};

// The file is not a well-formed mma_ucp (or cannot be read at all).
class MalformedMenuFile : public MenuReadError {
 public:
  using MenuReadError::MenuReadError;
};

// What a read gave besides the menu: the warnings to show, in order, and whether the
// built-in kind list was put in effect because the file did not match the profile.
struct MenuRead {
  std::vector<UserMessage> warnings;
  bool builtinKindsUsed = false;
};

// No menu file can use more: 255 records of 36 bytes, then data at 16-bit offsets with
// 16-bit lengths. Bytes past it are never looked at, so they are not read.
inline constexpr std::size_t kMenuReadLimit = 10 + 255 * 36 + 0xFFFF + 0xFFFF + 1;

// The record length the bytes of an mma_ucp show: 36 when byte 41 (the group byte of record
// 0, which only 36-byte records have) is 0xCC, else 22; 0 when they are too short to tell.
int RecordLengthOfFile(std::span<const std::uint8_t> bytes);

// Reads the bytes of an mma_ucp into doc, replacing its tree and data. Sets the save options
// and RecordLength as the file dictates, and counts the custom items read. On a
// MenuReadError doc is left exactly as it was. Returns the warnings to show: a file
// shorter than the records its header counts is read as far as it goes, with
// TruncatedRecordsWarning(); one that ends where its data begins while items announce data
// is read without it, with MissingDataWarning().
std::vector<UserMessage> ReadMenuBytes(std::span<const std::uint8_t> bytes, MenuDocument& doc);

// ReadMenuBytes on a local file. A file that cannot be read is a MalformedMenuFile too; its
// message names the file.
std::vector<UserMessage> ReadMenuFile(const std::filesystem::path& path, MenuDocument& doc);

// The Open command's read: on a profile mismatch it reports "Selected profile doesn't match
// mma_ucp", switches to the built-in kind list and reads again. A second failure is a
// MalformedMenuFile naming the file (one that no kind list matches is no menu file, or names
// a kind no profile knows), with doc, kind list included, as it was.
MenuRead ReadMenuWithProfileCheck(const std::filesystem::path& path, MenuDocument& doc);
// The same on bytes already read; `name` stands for the file in messages.
MenuRead ReadMenuBytesWithProfileCheck(std::span<const std::uint8_t> bytes, const std::string& name,
                                       MenuDocument& doc);

// Why a file whose read stopped at an unknown kind cannot be used, in the user's words:
// a name field that holds no kind name at all shows that the file is no menu; otherwise the
// record and its kind are named, followed by `unknownTo`, which tells whose kind list failed
// ("no profile knows", "the phone's profile R3443H1 does not know").
std::string UnknownKindReason(const ProfileMismatch& e, const std::string& unknownTo);

UserMessage ProfileMismatchWarning();
UserMessage TruncatedRecordsWarning();
UserMessage MissingDataWarning(std::size_t items);

}  // namespace trellune
