#include <string>

#include "forms/message_form.h"
#include "platform/qt/qt_backend.h"
#include "app/startup.h"

int main(int argc, char** argv) {
  // The design reads one command line; the words given are joined back.
  std::string command_line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) command_line += ' ';
    command_line += argv[i];
  }
  static platform::QtBackend backend(argc, argv);
  platform::install(&backend);
  // In the program, messages and questions are forms of the screen framework.
  connect_message_windows_to_shell();
  win_main(command_line);
}
