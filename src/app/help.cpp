/*
 * Turns a help id into a page of the help folder and has the platform show it, and offers helpers
 * that test, copy and compare help files. A field's request goes through show_field_help, which
 * may swap the id for the current screen topic before show_help builds the path. That topic and
 * the busy flag are the state kept between calls. The topic must be set before a field asks for
 * help to have an effect.
 */
#include "app/help.h"

#include <filesystem>
#include <cstdint>
#include <system_error>

#include "platform/platform.h"
#include "app/startup.h"
#include "config/block_io.h"
#include "shell/memory.h"
#include "shell/messages.h"

std::int16_t help_busy = 0;

namespace {
// Pages by help id: the programs' main-list lines and buttons, and the
// fields of the gift date windows. Ids not listed show the contents page, or
// from a field of a main-list line's window the line's page.
struct help_page {
  std::int16_t id;
  const char* page;
};
constexpr help_page help_pages[] = {
    {1, help_contents_page},
    {342, "presentation-selection.html"},
    {343, "gift-date.html"},
    {132, "gift-date.html"},
    {170, "gift-date.html"},
    {171, "gift-date.html"},
    {13, "gift-date.html"},
    {832, "gift-date.html"},
    {173, "gift-date.html"},
    {174, "gift-date.html"},
    {658, "gift-date.html"},
    {344, "lives-term.html"},
    {345, "principal.html"},
    {336, "principal.html"},
    {359, "lead-principal.html"},
    {346, "gift-options.html"},
    {347, "narrative-questions.html"},
    {348, "personalization.html"},
    {351, "tax-savings-return.html"},
    {352, "tax-rates.html"},
    {353, "plan-type.html"},
    {354, "projection-end.html"},
    {355, "investment-assumptions.html"},
    {356, "wealth-replacement.html"},
    {357, "present-values.html"},
    {358, "trust-type.html"},
    {360, "term-length.html"},
    {362, "estate-information.html"},
    {365, "payout-survey.html"},
    {349, "view.html"},
    {350, "print.html"},
    {634, "menu.html"},
    {366, "organization.html"},
};
}  // namespace

// Searching backwards from position 0 can match only at the very start, so "\\server\x" gives 1
// while "//server/x" and "c:\\x" give 0.
int is_network_path(const std::string& path) { return path.rfind("\\\\", 0) == 0 ? 1 : 0; }

int file_exists(const std::string& path) {
  // Opened as a reader opens it: a FIFO or a folder of that name is no file.
  std::string error;
  std::FILE* file = open_regular_file(path, SIZE_MAX, error);
  if (file == nullptr) return 0;
  std::fclose(file);
  return 1;
}

int copy_help_file(const std::string& from, const std::string& to) {
  std::error_code error;
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
  if (!error) return 1;
  std::string text = "unable to copy network help file to local temp folder";
  // The path is added only if the whole message, with ": " and the final period, stays within 512
  // bytes: the text has 53, so a path of up to 456 fits.
  if (text.size() + 2 + to.size() + 1 <= 512) text += ": " + to;
  report_message(text + ".", MSG_WARNING);
  return 0;
}

int help_file_changed(const std::string& network_path, const std::string& local_path) {
  if (!file_exists(network_path)) {
    report_message("unable to open network help file to check size.", MSG_ERROR);
    return 1;
  }
  if (!file_exists(local_path)) {
    report_message("unable to open local temp help file to check size.", MSG_ERROR);
    return 1;
  }
  std::error_code error;
  auto network_size = std::filesystem::file_size(network_path, error);
  if (error) {
    report_message("unable to obtain file size for network help file.", MSG_ERROR);
    return 1;
  }
  auto local_size = std::filesystem::file_size(local_path, error);
  if (error) {
    report_message("unable to obtain file size for local temp help file.", MSG_ERROR);
    return 1;
  }
  // Sizes alone decide, so a file edited without changing its length counts as unchanged.
  return network_size == local_size ? 0 : 1;
}

std::string help_folder() { return program_data_folder() + "help/"; }

const char* help_page_of(std::int16_t id) {
  // The first match wins, so a second entry with the same id would never be reached.
  for (const auto& p : help_pages)
    if (p.id == id) return p.page;
  return help_contents_page;
}

namespace {
std::int16_t screen_topic = 0;
}

std::int16_t set_screen_help_topic(std::int16_t id) {
  // The old topic goes back to the caller, who can set it again when its window closes.
  const std::int16_t kept = screen_topic;
  screen_topic = id;
  return kept;
}

int show_field_help(std::int16_t id) {
  // This compares pointers, not text, and relies on help_page_of returning help_contents_page
  // itself. HELP_CONTENTS is listed with that same pointer, so it needs its own test to keep the
  // screen topic from replacing it.
  const bool own_page = help_page_of(id) != help_contents_page || id == HELP_CONTENTS;
  // With topic 343, an unlisted id 500 opens "gift-date.html"; with topic 0 it opens the contents
  // page. Ids -1, 0, 999 and 9999 pass through unchanged, so show_help still beeps or declines.
  if (!own_page && id > 0 && id != 999 && id != 9999 && screen_topic > 0) return show_help(screen_topic);
  return show_help(id);
}

int show_help(std::int16_t id) {
  // Tested before the no-help ids, so even id 0 beeps and gives -1 while help is being opened.
  if (id == -1 || help_busy) {
    error_beep();
    return -1;
  }
  if (id == 0 || id == 999 || id == 9999) return id;
  help_busy = 1;
  std::string page = help_folder() + help_page_of(id);
  if (!platform::current().show_help_page(std::string(product_name) + " Help", page))
    report_message("unable to access VLM help file.", MSG_ERROR);
  help_busy = 0;
  return 0;
}
