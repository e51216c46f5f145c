#include "editor/app/startup.h"

#include <filesystem>

#include "editor/app/dispatch.h"
#include "editor/app/hooks.h"
#include "editor/commands/command_state.h"
#include "editor/commands/files.h"
#include "editor/commands/help.h"
#include "editor/commands/install_areas.h"
#include "editor/commands/macro_commands.h"
#include "editor/commands/menus.h"
#include "editor/commands/screen_toggles.h"
#include "editor/commands/setup.h"
#include "editor/commands/window_commands.h"
#include "editor/display/bindings.h"
#include "editor/display/critical.h"
#include "editor/display/key_names.h"
#include "editor/display/keyboard.h"
#include "editor/display/macros.h"
#include "editor/display/message.h"
#include "editor/display/message_numbers.h"
#include "editor/display/prompt.h"
#include "editor/display/screen.h"
#include "editor/text/block.h"
#include "editor/text/defaults.h"
#include "editor/text/heap.h"
#include "editor/text/state.h"
#include "editor/text/text_line.h"
#include "editor/text/undo_stack.h"
#include "editor/text/window.h"

namespace editor {

namespace {

constexpr size_t kMaxCommandLine = 255;
constexpr int kMaxArguments = 3;
constexpr size_t kMaxPromptName = 80;

// A message without the blank get_message adds.
std::string message_text(int number) {
  std::string text = get_message(number);
  if (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

bool has_wildcard(const std::string& arg) { return arg.find_first_of("*?") != std::string::npos; }

std::string find_home_directory() {
  std::string home = main_area_string(main_area::kHomeDirectory, 64);
  if (home.empty() && dos::GetCurrentDirectory(0, home) != dos::err::kOk) home.clear();
  if (!home.empty() && home.back() != ':' && home.back() != '\\') home += '\\';
  return home;
}

void reset_state() {
  AbortFlag = ErrorFlag = AbortableOperation = false;
  marks_reset();
  ExitRequested = false;
  MacroRecording = false;
  MemoryReserve = kNormalReserve;
  OpenWindowCount = 0;
  windows_init();
  char_class_init();
}

}  // namespace

void editor_init(const std::vector<std::string>& args) {
  std::string consoleText;
  editor_init(args, consoleText);
}

bool editor_init(const std::vector<std::string>& args, std::string& consoleText) {
  hooks_install();
  load_cancel();  // its lines go with the old heap
  heap_init(heap_default_size());
  undo_forget();  // its lines went with the old arena
  install_areas_apply();
  ProgramFile = dos::ProgramHostPath();
  UndoStackLimit = Installed.undoLimit;
  file_options_from_install_area();
  file_formats_reset();
  reset_state();
  screen_init();
  file_id_reset();
  bindings_derive();
  critical_install();
  key_flush();
  // A menu description the menus cannot be built from ends the program
  // before anything is drawn.
  const int menuFault =
      menus_prepare(MenuDescription.empty() ? default_menu_description() : MenuDescription);
  if (menuFault != 0) {
    consoleText = "\r\n" + message_text(menuFault) + "\r\n";
    return false;
  }
  macros_clear();
  commands_register();
  ArgumentCount = static_cast<int>(args.size());
  return true;
}

bool editor_startup(std::string& consoleText) {
  if (DerivedKeys.openWindow.empty()) {
    consoleText = "\r\n" + message_text(msg::kNoOpenWindowKeys) + "\r\n";
    return false;
  }
  window_open_startup();
  Zoomed = false;
  if (Installed.startZoomed) zoom_toggle(false);
  LastPosition = TextPos{CurrentWindow->curLine, 1};
  HomeDirectory = find_home_directory();
  HelpFileName = HomeDirectory + "ZAW" + "." + "HLP";
  MacroFileName = HomeDirectory + "ZAW" + "." + "MAC";
  help_open();
  if (dos::Exists(MacroFileName)) macro_load_file(MacroFileName);
  prompt_set_resting(keys_text(DerivedKeys.menu[0]));
  prompt_restore();
  return true;
}

bool command_line_switch(const std::string& arg) {
  if (arg.empty() || arg[0] != '/') return false;
  for (size_t i = 1; i < arg.size(); ++i) {
    const char c = arg[i];
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  }
  return true;
}

bool command_line_host_path(const std::string& arg) {
  return arg.find('/') != std::string::npos && !command_line_switch(arg);
}

int host_path_to_dos(const std::string& given, std::string& dosName) {
  std::string host = given;
  if (host.empty()) return msg::kFileNotFound;
  if (host[0] != '/') {
    std::string here;
    if (dos::CurrentHostDirectory(here) != dos::err::kOk) return msg::kOutsideDrives;
    host = here + "/" + host;
  }
  // "sub/../x" names x even when sub is missing, and a ".." must not be
  // taken for a step above the drive that holds the whole path.
  host = std::filesystem::path(host).lexically_normal().string();
  while (host.size() > 1 && host.back() == '/') host.pop_back();
  if (dos::ToDosPath(host, dosName) == dos::err::kOk) return 0;
  // A new file: its directory must be on a drive, its name is its own.
  const size_t slash = host.find_last_of('/');
  const std::string last = host.substr(slash + 1);
  const std::string parent = slash == 0 ? "/" : host.substr(0, slash);
  std::string dir;
  const dos::Result r = dos::ToDosPath(parent, dir);
  // No drive holds it (or a ".." climbed out of one).
  if (r == dos::err::kPathNotFound) return msg::kOutsideDrives;
  if (r != dos::err::kOk || last == "." || last == "..") return msg::kPathNotFound;
  if (dir.back() != '\\') dir += '\\';
  dosName = dir + dos::UpperAscii(last);
  return 0;
}

std::string command_line_text(const std::vector<std::string>& args, bool& lines43) {
  int message = 0;
  return command_line_text(args, lines43, message);
}

std::string command_line_text(const std::vector<std::string>& args, bool& lines43, int& message) {
  const std::string& open = DerivedKeys.openWindow;
  lines43 = false;
  message = 0;
  if (args.empty()) return open + "\x18\r";
  std::string keys;
  const int count =
      static_cast<int>(args.size()) < kMaxArguments ? static_cast<int>(args.size()) : kMaxArguments;
  for (int i = 0; i < count; ++i) {
    std::string arg = args[static_cast<size_t>(i)];
    if (command_line_switch(arg)) {
      lines43 = true;
      continue;
    }
    std::string dosName;
    const bool hostPath = command_line_host_path(arg) && !has_wildcard(arg);
    // A host name of the current directory (with blanks, say) would be cut
    // at its first blank by the file prompt: it goes as its alias.
    const bool hostName = !hostPath && !has_wildcard(arg) &&
                          arg.find_first_of("\\:") == std::string::npos &&
                          host_path_to_dos(arg, dosName) == 0 && dos::Exists(dosName);
    if (hostPath || hostName) {
      // Taken as a DOS name it would be cut up at its slashes and open
      // some other file, or none.
      if (hostPath) message = host_path_to_dos(arg, dosName);
      // The file prompt takes 80 characters: a name within the current
      // directory goes without it, and a longer one is refused rather
      // than cut to some other name.
      std::string here;
      if (message == 0 && dos::GetCurrentDirectory(0, here) == dos::err::kOk && !here.empty()) {
        if (here.back() != '\\') here += '\\';
        if (dosName.size() > here.size() && dosName.compare(0, here.size(), here) == 0)
          dosName.erase(0, here.size());
      }
      if (message == 0 && dosName.size() > kMaxPromptName) message = msg::kNameTooLong;
      if (message != 0) break;
      arg = dosName;
    }
    if (has_wildcard(arg) && i == 0) {
      keys = DerivedKeys.menu[0] + "FO" + arg + "\r";
      break;
    }
    keys += open + arg + "\r";
    if (has_wildcard(arg)) break;
  }
  if (keys.size() > kMaxCommandLine) keys.resize(kMaxCommandLine);
  return keys;
}

void command_line_keys(const std::vector<std::string>& args) {
  bool lines43 = false;
  int message = 0;
  std::string keys = command_line_text(args, lines43, message);
  if (lines43) {
    Installed.lines43 = false;
    Toggle43Lines();
  }
  if (message != 0) {
    show_error(message);
    // The editor still starts with a window to work in.
    if (keys.empty()) keys = DerivedKeys.openWindow + "\x18\r";
  }
  key_push_text(keys);
}

int editor_main(const std::vector<std::string>& args, std::string& consoleText) {
  BreakCheckOff breakOff;
  if (!editor_init(args, consoleText)) return 1;
  if (!editor_startup(consoleText)) return 1;
  if (InstallAreasDamaged) {
    redraw_all();
    show_error(msg::kStoredSetupDamaged);
  }
  command_line_keys(args);
  main_loop();
  screen_restore();
  return 0;
}

}  // namespace editor
