/*
 * Owns the single print output. Each Open function resets it and makes the screen, a printer
 * device or a new file the target; ClosePrintOutput flushes, closes and resets it. Device and file
 * writes collect in the buffer and go to DOS in one write when the buffer reaches the flush size,
 * or when the output is flushed or closed. A DOS error is reported once by Check, which marks the
 * output failed so every later write and flush returns false. The setup string is decoded here and
 * sent through the same write path.
 */
#include <string>

#include "platform/text_window.h"
#include "shell/core/shell_state.h"
#include "shell/directory/io_check.h"
#include "shell/print/print_engine.h"

namespace shell {

PrintOutput printOutput;

namespace {

// Large enough that a print file is written in few calls, small enough
// that a stalled printer is noticed while the user watches.
constexpr size_t kFlushSize = 64 * 1024;

// Reports a failed result and turns the output off; buffered text is dropped because it can no
// longer be written.
bool Check(::dos::Result r) {
  if (ReportIoError(CheckIo(r))) {
    printOutput.failed = true;
    printOutput.buffer.clear();
    return false;
  }
  return true;
}

}  // namespace

::dos::Result OpenPrinterOutput() {
  // Starting from a fresh record clears any failure mark or buffered text left by an earlier
  // output.
  printOutput = PrintOutput();
  std::string port = session.config->print.port.str();
  // Only a device: a port text naming a file would print into that file.
  if (!::dos::IsDeviceName(port) || port.find('.') != std::string::npos) port = "LPT1";
  ::dos::Handle h = 0;
  const ::dos::Result r = ::dos::Open(port, ::dos::OpenMode::Write, h);
  if (r == 0) {
    printOutput.kind = OutputKind::Printer;
    printOutput.handle = h;
  }
  return r;
}

::dos::Result OpenFileOutput(const std::string& dosName) {
  printOutput = PrintOutput();
  ::dos::Handle h = 0;
  const ::dos::Result r = ::dos::Create(dosName, 0, h);
  if (r == 0) {
    printOutput.kind = OutputKind::File;
    printOutput.handle = h;
  }
  return r;
}

void OpenScreenOutput() {
  printOutput = PrintOutput();
  printOutput.kind = OutputKind::Screen;
  printOutput.screen = platform::text();
}

bool PrintFlush() {
  if (printOutput.failed) return false;
  if (printOutput.buffer.empty()) return true;
  uint32_t written = 0;
  const ::dos::Result r = ::dos::Write(printOutput.handle, printOutput.buffer.data(),
                                       uint32_t(printOutput.buffer.size()), written);
  // The buffer is emptied whether or not the write succeeded, so a failed flush never sends the
  // same text again.
  printOutput.buffer.clear();
  return Check(r);
}

bool PrintWrite(std::string_view text) {
  if (printOutput.failed) return false;
  switch (printOutput.kind) {
    case OutputKind::Screen:
      // The saved window is swapped in for the write and copied back after it, so the position in
      // the box survives prompts drawn through the global window between writes.
      platform::text() = printOutput.screen;
      platform::text().write(text);
      printOutput.screen = platform::text();
      return true;
    case OutputKind::Printer:
    case OutputKind::File:
      printOutput.buffer.append(text);
      if (printOutput.buffer.size() >= kFlushSize) return PrintFlush();
      return true;
    // Writing with no output open returns false without setting the failure mark.
    case OutputKind::None:
      break;
  }
  return false;
}

bool PrintLine(std::string_view text) {
  if (!PrintWrite(text)) return false;
  return PrintWrite("\r\n");
}

bool ClosePrintOutput() {
  bool ok = true;
  if (printOutput.kind == OutputKind::Printer || printOutput.kind == OutputKind::File) {
    ok = PrintFlush();
    const ::dos::Result r = ::dos::Close(printOutput.handle);
    // A close the failed writes already explained is not reported twice.
    if (ok) ok = Check(r);
  }
  // A screen output is reset to none as well; only device and file outputs hold a handle to close.
  printOutput = PrintOutput();
  return ok;
}

}  // namespace shell

namespace shell {

std::string DecodeInitString(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    // A backslash needs three characters after it: in "A\01" the escape is cut off and only "A" is
    // sent.
    if (i + 3 >= text.size()) break;  // an incomplete escape sends nothing
    const std::string_view digits = text.substr(i + 1, 3);
    bool numeric = true;
    int code = 0;
    for (char d : digits) {
      numeric = numeric && d >= '0' && d <= '9';
      code = code * 10 + (d - '0');
    }
    if (numeric) {
      // Three digits give up to 999, of which only the low byte is kept, so "\300" sends the byte
      // 44.
      out += char(code & 0xFF);
    } else {
      out.append(text.substr(i, 4));  // not an escape: sent as typed
    }
    // Steps past the three characters after the backslash, whether they were digits or copied as
    // typed.
    i += 3;
  }
  return out;
}

void SendInitString() {
  const std::string init = DecodeInitString(session.config->print.initString.str());
  // A failed write is reported by the output itself, so its result is not checked here.
  if (!init.empty()) PrintWrite(init);
}

}  // namespace shell
