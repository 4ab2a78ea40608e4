/*
 * Each call looks its slot up afresh, so a hook set later takes effect at once, and the page
 * length feeds the fit that scales the line height.
 */
#include "export/export_hooks.h"

#include <algorithm>

#include "config/config.h"
#include "shell/output_device.h"

ExportHooks& export_hooks() {
  static ExportHooks hooks;
  return hooks;
}

void export_start_next_page() {
  auto& start = export_hooks().start_next_page;
  if (start)
    start();
  else
    page_break_pending = 0;  // a break left pending would be taken again by every text
}

int export_is_portrait() {
  auto& portrait = export_hooks().is_portrait;
  return portrait ? portrait() : 1;
}

int export_base_font_size() {
  auto& size = export_hooks().get_base_font_size;
  return size ? size() : windows_config->base_font_size;
}

void export_add_section_gaps(int count) {
  auto& add = export_hooks().add_section_gaps;
  if (add) add(count);
}

presentation_font_bytes export_presentation_logfont() {
  auto& font = export_hooks().presentation_logfont;
  if (font) return font();
  presentation_font_bytes bytes;
  // A configured weight of 0 or less keeps the struct's 400.
  if (windows_config->font_weight > 0) bytes.weight = windows_config->font_weight;
  return bytes;
}

double export_line_points() {
  auto& line = export_hooks().line_points;
  const double points = line ? line() : windows_config->line_spacing * 1.17;
  // Zero or negative heights, from hook or configuration, become 12.87 points.
  return points > 0 ? points : 11 * 1.17;
}

double export_paper_points() {
  auto& paper = export_hooks().paper_points;
  const double points = paper ? paper() : 11 * 72.0;
  // A positive length keeps the division in export_document_fit defined.
  return points > 0 ? points : 11 * 72.0;
}

double export_document_fit(double top_margin, double bottom_margin) {
  const double paper = export_paper_points();
  // Margins never shrink the area below half the page; two of 0.25 inch leave 756 of 792 points, a
  // fit of about 0.955.
  const double area = std::max(paper / 2, paper - (top_margin + bottom_margin) * 72);
  return std::min(1.0, area / paper);
}

double export_document_line_twips(double top_margin, double bottom_margin) {
  // 20 twips make a point: 12.87 points at that fit give about 245.7.
  return export_line_points() * 20 * export_document_fit(top_margin, bottom_margin);
}
