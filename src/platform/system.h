#pragma once
// The platform layer's system services: the clock, the environment, the
// process and the bell, and the text encoding. This is all that the engine,
// the case model, the configuration and the file writers may ask of the
// platform; windows are in platform/platform.h. The backend in use provides
// them (tests install fakes that pin the date).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct Date {
  int year = 0;
  int month = 0;
  int day = 0;
};

class SystemServices {
 public:
  virtual ~SystemServices();

  // Clock.
  virtual Date today();
  virtual std::uint32_t tick_count();

  // Environment and process.
  virtual std::optional<std::string> environment(const std::string& name);
  virtual std::string program_path();
  [[noreturn]] virtual void exit_process(int code);
  virtual void beep();
};

// The system services of the backend in use; never null.
SystemServices& services();

// Windows-1252 <-> UTF-8. Characters without a Windows-1252 byte are refused:
// `utf8_to_cp1252` returns nullopt for them.
std::string cp1252_to_utf8(std::string_view text);
std::optional<std::string> utf8_to_cp1252(std::string_view text);

// A file system path (its UTF-8 bytes, as the file dialogs give it) as
// program text for a message or a caption: each character its Windows-1252
// byte; one the code page has not is kept as path_character_mark followed by
// its UTF-8 bytes, which cp1252_to_utf8 shows as that character again (the
// mark is a byte Windows-1252 leaves unused). A path that is not UTF-8 is
// taken as Windows-1252 text already (a folder typed into a setting).
inline constexpr char path_character_mark = '\x81';
std::string path_text(std::string_view path);

}  // namespace platform
