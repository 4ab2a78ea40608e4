#include "output/output_hooks.h"

#include "config/config.h"
#include "export/export_hooks.h"
#include "output/line_writer.h"
#include "output/orientation.h"
#include "output/output_state.h"
#include "output/page_metrics.h"
#include "shell/hooks.h"

OutputHooks& output_hooks() {
  static OutputHooks hooks;
  return hooks;
}

void install_output_hooks() {
  ShellHooks& shell = shell_hooks();
  shell.push_output_state = push_output_state;
  shell.pop_output_state = [] { pop_output_state(); };
  shell.write_right = [](const char* text, std::int16_t columns) { write_right(text, columns); };
  shell.emit_text = [](const char* text) { return emit_text(text); };

  ExportHooks& exports = export_hooks();
  exports.start_next_page = start_next_page;
  exports.turn_page = [] { turn_page(true); };
  exports.is_portrait = [] { return static_cast<int>(is_portrait()); };
  exports.get_base_font_size = [] { return static_cast<int>(get_base_font_size()); };
  // An RTF section start takes the room of one line, as a line advance would,
  // and may fill the page as one does.
  exports.add_section_gaps = advance_document_lines;
  // The line writer's base line height (page metrics: 1.17 times the line
  // spacing) and the length of the paper as the page is turned, in points.
  // With the spacing set by the font, it is the presentation font's, as the
  // page metrics will set it: a document may be begun before its pages are
  // measured in the font's size.
  exports.line_points = [] {
    const double spacing =
        windows_config->auto_text_spacing ? get_base_font_size() / 10.0 : windows_config->line_spacing;
    return spacing * 1.17;
  };
  exports.paper_points = [] { return paper_length / 20.0; };
}
