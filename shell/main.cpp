#include "platform/terminal/terminal.h"

int main() {
  return platform::terminal::Run([](platform::Machine&) { return 0; });
}
