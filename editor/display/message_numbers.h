// The numbers of the messages the code names, one home for all of them;
// the texts are in messages.txt beside this file.
#pragma once

namespace editor::msg {

// Numbers must be nonzero and fit in 16 bits, because get_message reads each from two bytes and
// stops at 0. The values 2, 3 and 5 equal the DOS error codes of the same names.
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kAccessDenied = 5;
// Shown by key_unget and key_push_text when the typeahead buffer has no room.
constexpr int kTypeaheadOverflow = 21;
constexpr int kWindowTooSmall = 22;
constexpr int kNoBlock = 26;
constexpr int kMarkerNotSet = 29;
constexpr int kMarkerNotFound = 30;
constexpr int kNoFiles = 31;
// kPressEsc and kToContinue are separate messages; show_error uses the combined
// kPressEscToContinue instead.
constexpr int kPressEsc = 32;
constexpr int kToContinue = 33;
constexpr int kCannotReadDevice = 34;
constexpr int kInsufficientMemory = 35;
constexpr int kInvalidInteger = 36;
// Shown when the abort key is pressed during an abortable operation or during playback.
constexpr int kCommandAborted = 37;
constexpr int kLineTooLong = 41;
constexpr int kPlayWhileRecording = 42;
constexpr int kExtensionWild = 49;
constexpr int kNotMacroFile = 50;
constexpr int kOnlyOneWindow = 56;
constexpr int kNoOpenWindowKeys = 62;
constexpr int kNeedEga = 71;
constexpr int kOutOfRange = 72;
constexpr int kDiskReadError = 100;
constexpr int kNoBackup = 104;
constexpr int kInvalidDirectory = 122;
constexpr int kInvalidFileName = 440;
constexpr int kDeviceNotSaved = 441;
constexpr int kOutsideDrives = 442;
constexpr int kOldTextInBackup = 443;
constexpr int kNameTooLong = 444;
// Listed out of numeric order; only distinct values matter, since get_message returns the first
// record with a given number.
constexpr int kCannotCreateWindow = 127;
constexpr int kCriticalError = 128;
constexpr int kUnexpectedEnd = 153;
// write_checked shows this for a full disk or for a write that stored fewer bytes than asked.
constexpr int kDiskWriteErrorOccurred = 240;
constexpr int kForMore = 263;
constexpr int kNewFile = 301;
constexpr int kEditHint = 302;
constexpr int kDirectoryMask = 303;
constexpr int kBrowseHint = 304;
// Appended after a dash to every error box text.
constexpr int kPressEscToContinue = 305;
constexpr int kNotSaved = 306;
constexpr int kLoadPrompt = 307;
constexpr int kStorePrompt = 308;
constexpr int kFileExists = 309;
constexpr int kWriteTo = 310;
constexpr int kGotoColumn = 311;
constexpr int kGotoLine = 312;
constexpr int kCountTitle = 314;
constexpr int kChooseToStore = 316;
constexpr int kNewPath = 317;
constexpr int kOverwriteFile = 319;
constexpr int kPathname = 320;
constexpr int kReadFile = 321;
constexpr int kReading = 325;
constexpr int kWorking = 327;
constexpr int kResizeHint = 355;
constexpr int kTabSize = 356;
constexpr int kAppend = 371;
constexpr int kOverwrite = 372;
constexpr int kExtension = 377;
constexpr int kMacros = 383;
constexpr int kNoName = 384;
constexpr int kMacroName = 385;
constexpr int kFileNameToWrite = 386;
constexpr int kPressEscToExit = 389;
constexpr int kForMenus = 394;
constexpr int kChooseToEdit = 404;
constexpr int kEditorHint = 405;

}  // namespace editor::msg
