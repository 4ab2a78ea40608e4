#include "output/pagination.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/system.h"
#include "calc/compute.h"
#include "calc/mortality.h"
#include "config/block_io.h"
#include "config/config.h"
#include "export/export_calls.h"
#include "export/file_format.h"
#include "output/document_events.h"
#include "output/fonts.h"
#include "output/orientation.h"
#include "output/output_hooks.h"
#include "output/output_state.h"
#include "output/page_hooks.h"
#include "output/page_frame.h"
#include "output/page_metrics.h"
#include "output/page_table.h"
#include "shell/messages.h"

std::int16_t no_pages_flag = 0;
std::int16_t pages_written = 0;

namespace {
struct job_routines {
  job_count_routine count = nullptr;
  job_render_routine render = nullptr;
};
job_routines jobs[job_slots];

// The chart file being written: its bytes are kept in memory until the job
// has ended well, then saved through a temporary file.
struct chart_output {
  std::string path;
  bool append = false;
  std::FILE* stream = nullptr;
};
chart_output chart;
long long chart_write_fault = -1;
// The bytes written so far. The memory stays from one file to the next (up
// to a few megabytes): a growing buffer given back after every file costs
// more than writing the file.
std::string chart_bytes;
constexpr std::size_t kept_chart_memory = 4u << 20;

ssize_t append_chart_bytes(void*, const char* data, std::size_t size) {
  try {
    chart_bytes.append(data, size);
  } catch (const std::bad_alloc&) {
    return 0;  // the stream's error: the file is not saved
  }
  return static_cast<ssize_t>(size);
}

void discard_chart_output() {
  if (chart.stream != nullptr) {
    if (output_file == chart.stream) output_file = nullptr;
    std::fclose(chart.stream);
  }
  chart_bytes.clear();
  if (chart_bytes.capacity() > kept_chart_memory) std::string().swap(chart_bytes);
  chart = chart_output{};
}

// Puts the bytes written in place of (or after) the file. 1 when saved.
int commit_chart_output() {
  if (chart.stream == nullptr) return 0;
  if (output_file == chart.stream) output_file = nullptr;
  const bool flushed = std::fclose(chart.stream) == 0;
  chart.stream = nullptr;
  std::vector<std::uint8_t> old;
  if (chart.append) {
    std::string error;
    load_file_bytes(chart.path, old, error);  // no old file: nothing to keep
  }
  int error = 0;
  const auto result = save_file_safely(
      chart.path,
      [&](block_output& out) {
        return flushed && (old.empty() || out.put(old.data(), old.size())) &&
               (chart_bytes.empty() ||
                out.put(reinterpret_cast<const std::uint8_t*>(chart_bytes.data()), chart_bytes.size()));
      },
      chart_write_fault, "chart file data", &error);
  const std::string path = chart.path;
  discard_chart_output();
  if (result == save_result::saved) return 1;
  // A file that could not be opened says so; a full disk or another failed
  // write says what failed, as saving a case does.
  if (result == save_result::cannot_open &&
      (error == 0 || error == EACCES || error == EPERM || error == EROFS || error == ENOENT || error == ENOTDIR))
    report_message("Can't open " + platform::path_text(path) + "!", MSG_ERROR);
  else
    report_write_error("chart file data", path, error);
  return 0;
}

// The portrait choice of a page kind.
std::int16_t& portrait_choice(std::int16_t kind) {
  switch (kind) {
    case PAGE_NARRATIVE: return config_42->narratives_portrait;
    case PAGE_GRAPH: return config_42->graphs_portrait;
    case PAGE_DIAGRAM: return config_42->diagrams_portrait;
    default: return config_42->charts_portrait;
  }
}
double landscape_scale(std::int16_t kind) {
  switch (kind) {
    case PAGE_NARRATIVE: return config_42->narratives_landscape_scale;
    case PAGE_GRAPH: return config_42->graphs_landscape_scale;
    case PAGE_DIAGRAM: return config_42->diagrams_landscape_scale;
    default: return config_42->charts_landscape_scale;
  }
}
// Landscape pages use the base size times the kind's scale, in whole tenths.
void set_landscape_size(std::int16_t kind) {
  windows_config->font_size_2 = static_cast<std::int16_t>(windows_config->base_font_size * landscape_scale(kind));
}
bool preview_for_powerpoint() { return powerpoint_preview && !file_output; }

int current_program() { return totlist != nullptr ? (totlist->prog_num & 3) : 0; }
int selected_count() {
  if (totlist == nullptr) return 0;
  const int n = totlist->num_charts[current_program()];
  return n < 0 ? 0 : n > max_selected_pages ? max_selected_pages : n;
}
std::int16_t selected_id(int i) { return totlist->chart_format[current_program()][i]; }
bool valid_id(std::int16_t id) { return id >= 0 && id < PAGE_TABLE_ROWS; }

// Message counting for the length of a count, on every way out.
struct CountingMessages {
  CountingMessages() {
    set_message_count(0);
    message_counting = true;
  }
  ~CountingMessages() {
    message_counting = false;
    counting_pass = 0;
  }
};
}  // namespace

void register_job_pages(std::int16_t job, job_count_routine count, job_render_routine render) {
  if (job >= 0 && job < job_slots) jobs[job] = {count, render};
}

std::int32_t selected_page_start(int i) { return i >= 0 && i < max_selected_pages ? page_starts[i] : 0; }
void set_selected_page_start(int i, std::int32_t value) {
  if (i >= 0 && i < max_selected_pages) page_starts[i] = value;
}
std::int16_t selected_page_count(int i) { return i >= 0 && i < max_selected_pages ? page_counts[i] : 0; }
void set_selected_page_count(int i, std::int16_t value) {
  if (i >= 0 && i < max_selected_pages) page_counts[i] = value;
}

std::string no_pages_note() {
  std::vector<std::string> unproduced;
  for (int i = 0; i < selected_count(); ++i) {
    const std::int16_t id = selected_id(i);
    if (valid_id(id) && page_table[id].producer == nullptr) unproduced.push_back(page_table[id].title);
  }
  if (unproduced.empty())
    return "Your combination of input selections doesn't create any pages. Please review your choices.";
  std::string names;
  for (std::size_t k = 0; k < unproduced.size(); ++k)
    names += (k == 0 ? "" : k + 1 == unproduced.size() ? " and " : ", ") + unproduced[k];
  return "The " + names + (unproduced.size() == 1 ? " page is" : " pages are") + " not available.";
}

std::int16_t count_presentation_pages() {
  const double saved_zoom = zoom;
  zoom = 1.0;
  // Page checks may value factors (a gift annuity's deferral, a corpus
  // exhaustion) as the drawing will: with the case's mortality table.
  select_irs_mortality_table();
  total_pages = 0;
  if (!compute_ok) {
    zoom = saved_zoom;
    return 0;
  }
  int total = 0;
  const int n = selected_count();
  for (int i = 0; i < n; ++i) {
    page_starts[i] = total;
    const std::int16_t id = selected_id(i);
    int count = 0;
    if (valid_id(id)) {
      const page_row& row = page_table[id];
      std::int16_t page_portrait = 1;
      if (row.kind >= PAGE_TEXT && row.kind <= PAGE_DIAGRAM) {
        page_portrait = preview_for_powerpoint() && config_50->ppt_landscape ? 0 : portrait_choice(row.kind) != 0;
        set_landscape_size(row.kind);
      }
      const bool skipped =
          (output_device == OUTPUT_EXCEL && (row.kind == PAGE_NARRATIVE || row.kind == PAGE_DIAGRAM)) ||
          (preview_for_powerpoint() && config_50->ppt_strip && (row.kind == PAGE_TEXT || row.kind == PAGE_NARRATIVE));
      if (page_portrait == is_portrait() && !skipped) {
        if (!is_portrait()) std::swap(paper_width, paper_length);
        full_page_diagram = 0;
        diagram_drawing = 0;
        forget_page_footer();
        set_font_plain(1.0);
        compute_page_metrics();
        page_top = pos_y = 0;
        clear_page_break_flags();
        // Only the rows of this pass start afresh: the upright pages are
        // drawn after the turned pass is counted, with the breaks their own
        // count found.
        forget_balanced_breaks(id);
        try {
          count = page_check_pages(id);
        } catch (...) {
          if (!is_portrait()) std::swap(paper_width, paper_length);
          throw;
        }
        if (!is_portrait()) std::swap(paper_width, paper_length);
      }
    }
    page_counts[i] = static_cast<std::int16_t>(count);
    total += count;
  }
  total_pages = static_cast<std::int16_t>(total > 32767 ? 32767 : total);
  zoom = saved_zoom;
  return total_pages > 0;
}

std::int16_t count_pages(std::int16_t job) {
  std::int16_t job_portrait = config_42->charts_portrait != 0;
  if (!file_output && powerpoint_preview)
    job_portrait = config_50->ppt_landscape ? 0 : config_50->ppt_strip ? config_42->graphs_portrait != 0 : job_portrait;
  CountingMessages counting;
  output_job = job;
  if (job != JOB_PRESENTATION && job_portrait != is_portrait()) {
    total_pages = 0;
    if (get_message_count() == 0) no_pages_flag = 1;
    return 0;
  }
  counting_pass = 1;
  if (job == JOB_ONE_PAGE) {
    total_pages = 1;
  } else {
    compute_lines_per_page();
    if (job == JOB_PRESENTATION)
      count_presentation_pages();
    else
      total_pages = job >= 0 && job < job_slots && jobs[job].count != nullptr ? jobs[job].count() : 0;
  }
  counting_pass = 0;
  if (total_pages <= 0 && get_message_count() == 0) no_pages_flag = 1;
  return total_pages > 0;
}

int count_both_orientations(std::int16_t job, std::int16_t& upright) {
  set_portrait(1);
  select_base_font();
  compute_page_metrics();
  const int p = count_pages(job) ? total_pages : 0;
  std::int32_t starts[max_selected_pages];
  std::int16_t counts[max_selected_pages];
  std::memcpy(starts, page_starts, sizeof starts);
  std::memcpy(counts, page_counts, sizeof counts);
  set_portrait(0);
  select_base_font();
  compute_page_metrics();
  const int l = count_pages(job) ? total_pages : 0;
  for (int i = 0; i < max_selected_pages; ++i) {
    if (page_counts[i] < 1 || l == 0) {
      page_starts[i] = starts[i];
      page_counts[i] = counts[i];
    } else {
      page_starts[i] += p;
    }
  }
  set_portrait(1);
  upright = static_cast<std::int16_t>(p);
  total_pages = static_cast<std::int16_t>(p + l);
  return p + l;
}

void begin_job_page(const char* name, int page, int first_page, int margin, int width) {
  // No diagram of an earlier page lends this one its page size.
  full_page_diagram = 0;
  diagram_drawing = 0;
  forget_page_footer();
  set_font_plain(1.0);
  compute_page_metrics();
  if (output_device == OUTPUT_EXCEL) {
    char sheet[81];
    if (page == first_page)
      std::snprintf(sheet, sizeof sheet, "%s", name);
    else
      std::snprintf(sheet, sizeof sheet, "%s %d", name, page - first_page + 1);
    SetChartName(sheet);
  }
  if (output_device >= OUTPUT_WORD && output_device <= OUTPUT_EXCEL) {
    SetPageIndent2(static_cast<std::int16_t>(margin));
    SetPageSpan(static_cast<std::int16_t>(width));
    IsNarrative(0);
  }
  clear_page_break_flags();
}

std::int16_t render_presentation_page(std::int16_t page) {
  const int n = selected_count();
  if (n == 0) return 0;
  int i = 0;
  while (i < n - 1 && !(page_starts[i] <= page && page < page_starts[i] + page_counts[i])) ++i;
  const std::int16_t id = selected_id(i);
  if (!valid_id(id) || page_table[id].producer == nullptr) return 0;
  const page_row& row = page_table[id];
  if (row.kind >= PAGE_TEXT && row.kind <= PAGE_DIAGRAM) set_landscape_size(row.kind);
  begin_job_page(row.title, page, page_starts[i], page_left_margin(id), row.width);
  struct Balanced {
    Balanced(std::int16_t id, int index) { draw_balanced_page(id, index); }
    ~Balanced() { draw_balanced_page(-1, -1); }
  } balanced(id, page - page_starts[i]);
  return row.producer(id, static_cast<std::int16_t>(page - page_starts[i]));
}

std::int16_t render_job_page(std::int16_t job, std::int16_t page) {
  wanted_page = -1;
  const int width = job == JOB_RATE_TABLES ? 70 : 65;
  switch (job) {
    case JOB_PRESENTATION: return render_presentation_page(page);
    case JOB_IRS_RATES:
    case JOB_CONFIGURATION:
    case JOB_RATE_TABLES:
    case JOB_CALCULATORS: {
      const char* name = job == JOB_IRS_RATES ? "Rates" : job == JOB_CONFIGURATION ? "Config" : "Chart";
      if (job == JOB_RATE_TABLES)
        name = page == 0 ? "One Life" : page == 1 ? "Two Life" : page == 2 ? "Deferal Factors" : "GAR";
      begin_job_page(name, page, 0, job == JOB_CALCULATORS ? 5 : 10, job == JOB_CALCULATORS ? 70 : width);
      return jobs[job].render != nullptr ? jobs[job].render(page) : 0;
    }
    default: return job;
  }
}

void set_chart_write_fault(long long bytes) { chart_write_fault = bytes; }

int open_chart_file(const std::string& path, int append) {
  discard_chart_output();
  // The file is written later through a temporary file in its folder; what
  // cannot be written there is refused now, as opening it would be.
  std::string folder = path.substr(0, path.find_last_of('/') + 1);
  const bool target_ok = !path.empty() && path.back() != '/' &&
                         (::access(path.c_str(), F_OK) != 0 || ::access(path.c_str(), W_OK) == 0) &&
                         ::access(folder.empty() ? "." : folder.c_str(), W_OK) == 0;
  static const cookie_io_functions_t to_memory{nullptr, append_chart_bytes, nullptr, nullptr};
  std::FILE* stream = target_ok ? ::fopencookie(nullptr, "w", to_memory) : nullptr;
  if (stream == nullptr) {
    report_message("Can't open " + platform::path_text(path) + "!", MSG_ERROR);
    return 0;
  }
  chart.stream = stream;
  chart.path = path;
  chart.append = append != 0;
  output_file = stream;
  file_output = 1;
  return 1;
}

int write_presentation_file(std::int16_t job) {
  forget_page_notes();
  // What the job borrows and gives back on every way out, the error exit
  // of a fatal message included.
  struct Restore {
    double zoom_ = zoom;
    std::int16_t portraits[4] = {config_42->charts_portrait, config_42->narratives_portrait, config_42->graphs_portrait,
                                 config_42->diagrams_portrait};
    std::int16_t font_size_2 = windows_config->font_size_2;
    std::int32_t starts[max_selected_pages];
    std::int16_t counts[max_selected_pages];
    std::int16_t total = total_pages;
    std::int16_t portrait_ = is_portrait();
    Restore() {
      std::memcpy(starts, page_starts, sizeof starts);
      std::memcpy(counts, page_counts, sizeof counts);
    }
    ~Restore() {
      zoom = zoom_;
      config_42->charts_portrait = portraits[0];
      config_42->narratives_portrait = portraits[1];
      config_42->graphs_portrait = portraits[2];
      config_42->diagrams_portrait = portraits[3];
      windows_config->font_size_2 = font_size_2;
      std::memcpy(page_starts, starts, sizeof starts);
      std::memcpy(page_counts, counts, sizeof counts);
      total_pages = total;
      set_portrait(portrait_);
      counting_pass = output_suppressed = one_page_mode = 0;
      auto_page_breaks = starting_page = 0;
      wanted_page = -1;
      clear_page_break_flags();
      output_device = OUTPUT_SCREEN;
    }
  };
  const std::int16_t device = output_device;
  int written = 0;
  std::int16_t pages = 0;
  pages_written = 0;
  const int exit = run_long_operation([&] {
    Restore restore;
    zoom = 1.0;
    OutputStateScope state;
    platform::Surface* surface = output_hooks().output_surface ? output_hooks().output_surface() : nullptr;
    draw_dc = measure_dc = surface;
    output_device = device;
    select_base_font();
    compute_page_metrics();
    set_portrait(1);
    for (std::int16_t kind = PAGE_TEXT; kind <= PAGE_DIAGRAM; ++kind) portrait_choice(kind) = 1;
    counting_pass = output_suppressed = one_page_mode = 0;
    if (!compute_ok) return;
    if (!count_pages(job)) {
      if (no_pages_flag) {
        report_message(no_pages_note(), MSG_NOTE);
        no_pages_flag = 0;
      }
      return;
    }
    before_output_stub();
    // A document of the open file (RTF, the plain-text chart file) is
    // written into it as its pages are; Word, WordPerfect and Excel keep
    // theirs until the job is saved.
    const bool in_stream = !document_states_layout();
    FileFormat* const stream_document = in_stream ? document_writer() : nullptr;
    if (stream_document != nullptr) stream_document->OpenDocument();
    for (int page = 0; page < total_pages && !check_stop_printing(); page += page_number_step()) {
      if (stream_document != nullptr) stream_document->BeginPage();
      pos_x = pos_y = page_top = 0;
      chart_line_blanks = 0;
      clear_page_break_flags();
      render_job_page(job, static_cast<std::int16_t>(page));
      output_suppressed = 0;
      auto_page_breaks = 0;
      if (page + page_number_step() >= total_pages) break;
      if (stream_document != nullptr) stream_document->PageBreak();
      if (!in_stream) PageBreak();
      pos_x = pos_y = 0;
    }
    if (stream_document != nullptr) stream_document->CloseDocument();
    pages = total_pages;
    written = 1;
  });
  if (exit == 0 && written) pages_written = pages;
  // A file is put in place only when the whole job was written.
  if (exit == 0 && written && chart.stream != nullptr) return commit_chart_output();
  discard_chart_output();
  return exit == 0 && written && (device < OUTPUT_RTF || device > OUTPUT_TEXT) ? 1 : 0;
}
