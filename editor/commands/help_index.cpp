// The help file's opening, the Help command's index of subjects and the
// status section.
#include <string>

#include "editor/commands/help.h"
#include "editor/commands/home_files.h"
#include "editor/display/dialog.h"
#include "editor/display/message.h"
#include "editor/display/message_numbers.h"
#include "editor/display/pick_list.h"
#include "editor/text/heap.h"

namespace editor {

namespace {

// A subject as the list shows it: the message without its outer blanks.
std::string subject_text(int k) {
  std::string t = get_message(msg::kFirstHelpSubject + k);
  const size_t first = t.find_first_not_of(' ');
  const size_t last = t.find_last_not_of(' ');
  return first == std::string::npos ? std::string() : t.substr(first, last - first + 1);
}

}  // namespace

void help_open() {
  if (HelpAvailable) dos::Close(HelpFile);
  HelpAvailable = false;
  // An installed copy in the home directory wins; the one shipped with
  // the program serves when there is none.
  if (!HelpFileName.empty() && dos::Exists(HelpFileName) &&
      dos::Open(HelpFileName, dos::OpenMode::Read, HelpFile) == dos::err::kOk) {
    HelpAvailable = true;
    return;
  }
  HelpAvailable = dos::OpenBesideProgram("ZAW.HLP", HelpFile) == dos::err::kOk;
}

void help_index() {
  if (!HelpAvailable) {
    show_error(msg::kHelpFileNotFound);
    return;
  }
  PickList list;
  list.left = 36;
  list.top = 7;
  list.first = 1;
  list.current = 1;
  list.hintMessage = msg::kBrowseHint;
  list.titleMessage = msg::kHelpSections;
  size_t bytes = 0;
  for (int k = 0; k < kHelpSubjects; ++k) {
    list.items.push_back(subject_text(k));
    bytes += heap_round(list.items.back().size() + 1);
  }
  if (!memory_available(bytes, kDialogReserve)) {
    show_error(msg::kInsufficientMemory);
    return;
  }
  for (;;) {
    const int chosen = pick_list(list);
    if (chosen < 0) break;
    help_show(kFirstSubjectSection - 1 + chosen);
    if (AbortFlag) break;
  }
}

void help_status() { help_show(kFirstSubjectSection); }

}  // namespace editor
