#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "forms/message_form.h"
#include "platform/qt/qt_backend.h"
#include "app/startup.h"

int main(int argc, char** argv) {
  // The start-up reads one command line (a case name may hold blanks); the
  // words given are joined back.
  std::string command_line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) command_line += ' ';
    command_line += argv[i];
  }
  // Without a display Qt would abort; a plain line says what is missing.
  auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
  };
  if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("QT_QPA_PLATFORM")) {
    std::fputs("vlm: no display found (DISPLAY and WAYLAND_DISPLAY are not set); VLM needs a desktop session.\n",
               stderr);
    return 1;
  }
  // A write past the file size limit (ulimit -f) fails with EFBIG and is
  // reported, rather than ending the program with SIGXFSZ.
  std::signal(SIGXFSZ, SIG_IGN);
  static platform::QtBackend backend(argc, argv);
  platform::install(&backend);
  // In the program, messages and questions are forms of the screen framework.
  connect_message_windows_to_shell();
  win_main(command_line);
}
