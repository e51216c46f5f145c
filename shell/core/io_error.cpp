/*
 * Maps a DOS result to the user's message: known codes get fixed wording, any other "Error Code"
 * and its number, so 6 gives "Error Code 6".
 */
#include "shell/core/io_error.h"

namespace shell {

std::string IoErrorText(::dos::Result result) {
  switch (result) {
    case 0:
    case ::dos::err::kAborted:
      return {};
    case 2:
      return "Cannot Find the File";
    case 3:
      return "Directory is Not Found";
    case 4:
      return "Too Many Files are Open !";
    case 5:
      return "Cannot Access this File !   Probably a Read Only File.";
    case 101:
      return "Disk is Full !";
    default:
      return "Error Code " + std::to_string(result);
  }
}

}  // namespace shell
