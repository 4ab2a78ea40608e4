// What a user sees, timed on a screen: the installed program runs on a
// virtual X screen of its own (Xvfb) under a small window manager (openbox,
// when installed), keys are typed through XTest and the screen's changes are
// watched through X damage events. A flip in View is done when the screen
// shows it: its time runs from the key to the last damage of its repaint.
//
// For each case it pages down through the view from the first page (the
// first showing) and back up (a second pass through pages already drawn),
// and prints for each pass the median and slowest flip, the flips of 16 ms or
// more and the full-view paints a flip sends to the screen (goal: one).
// Then it times the start to the main list drawn against a plain toolkit
// window with a list, on the same screen (goal: within 2x), and counts the
// program's windows given another size after they were first painted (goal:
// none; each is laid out and painted twice).
//
//   vlm_screen_bench [--quick] VLM MINIMAL_WINDOW PROBE CASE_TEXT[:NOTES]...
//
// VLM is the installed program, PROBE writes the cases' files from their
// texts; the first case is also the one the start opens. Each case shows
// NOTES notes before its pages, one unless said (the projection's years,
// the lead trusts' warning): Enter goes on. Without Xvfb, or an X server without the damage and XTest
// extensions, it says so and succeeds: it measures, it never fails a build.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace {
namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

constexpr int screen_width = 1366, screen_height = 768;

double ms_between(clock_type::time_point a, clock_type::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// The children alive, ended when the benchmark is stopped (a time limit).
volatile pid_t children[8] = {};
void remember(pid_t pid, bool alive) {
  for (auto& c : children)
    if (alive ? c == 0 : c == pid) {
      c = alive ? pid : 0;
      return;
    }
}
void end_children(int) {
  for (auto& c : children)
    if (c > 0) ::kill(c, SIGKILL);
  ::_exit(1);
}

// A child process with its own environment additions.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env_add, int keep_fd = -1,
            bool quiet = true) {
  std::vector<std::string> env_text;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry = *e;
    bool replaced = false;
    for (const auto& add : env_add)
      if (entry.compare(0, add.find('=') + 1, add, 0, add.find('=') + 1) == 0) replaced = true;
    if (!replaced) env_text.push_back(entry);
  }
  for (const auto& add : env_add)
    if (add.back() != '=') env_text.push_back(add);  // "NAME=" removes NAME
  std::vector<char*> argv, envp;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (auto& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (quiet) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  (void)keep_fd;  // inherited: posix_spawn keeps descriptors without close-on-exec
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  if (pid > 0) remember(pid, true);
  return pid;
}

void stop(pid_t& pid) {
  if (pid <= 0) return;
  remember(pid, false);
  ::kill(pid, SIGTERM);
  for (int i = 0; i < 200; ++i) {
    if (::waitpid(pid, nullptr, WNOHANG) == pid) {
      pid = -1;
      return;
    }
    ::usleep(10000);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  pid = -1;
}

struct damage {
  clock_type::time_point at;
  std::uint32_t window;
  int width, height;
};

class Screen {
 public:
  ~Screen() {
    if (c_ != nullptr) xcb_disconnect(c_);
    stop(manager_);
    stop(server_);
  }
  // Starts Xvfb on a free display; false (with the reason) when it cannot.
  bool start(std::string& why) {
    int fds[2];
    if (::pipe(fds) != 0) return why = "no pipe", false;
    server_ = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                     std::to_string(screen_width) + "x" + std::to_string(screen_height) + "x24", "-nolisten", "tcp"},
                    {}, fds[1]);
    ::close(fds[1]);
    if (server_ <= 0) return ::close(fds[0]), why = "Xvfb is not installed", false;
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (::poll(&p, 1, 10000) > 0) {
      char ch;
      if (::read(fds[0], &ch, 1) != 1 || ch == '\n') break;
      number += ch;
    }
    ::close(fds[0]);
    if (number.empty()) return why = "Xvfb did not start", false;
    display_ = ":" + number;
    c_ = xcb_connect(display_.c_str(), nullptr);
    if (xcb_connection_has_error(c_)) return why = "no connection to " + display_, false;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    const xcb_query_extension_reply_t* d = xcb_get_extension_data(c_, &xcb_damage_id);
    const xcb_query_extension_reply_t* t = xcb_get_extension_data(c_, &xcb_test_id);
    if (d == nullptr || !d->present || t == nullptr || !t->present)
      return why = "the X server lacks the damage or XTest extension", false;
    damage_event_ = d->first_event + XCB_DAMAGE_NOTIFY;
    free(xcb_damage_query_version_reply(c_, xcb_damage_query_version(c_, 1, 1), nullptr));
    // The root's damage leaves out its children's drawing: each window is
    // watched on its own, from its creation on.
    const std::uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &events);
    watch(root_);
    xcb_flush(c_);
    start_manager();
    return true;
  }
  const std::string& display() const { return display_; }
  bool managed() const { return manager_ > 0; }

  // The damage the screen reports until none has come for `quiet_ms` (or
  // `most_ms` have passed); with `first`, the quiet time counts from the
  // first damage (a program starting on a busy machine may take longer
  // than the quiet time to draw anything).
  std::vector<damage> collect(int quiet_ms, int most_ms, bool first = false) {
    std::vector<damage> got;
    const auto start = clock_type::now();
    auto last = start;
    const int fd = xcb_get_file_descriptor(c_);
    for (;;) {
      while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
        if ((e->response_type & 0x7f) == XCB_CREATE_NOTIFY) {
          auto* n = reinterpret_cast<xcb_create_notify_event_t*>(e);
          watch(n->window);
          // A window's number may come back for a window of another program.
          if (window_size* w = size_of(n->window))
            *w = {n->window, n->width, n->height, false};
          else
            sizes_.push_back({n->window, n->width, n->height, false});
          xcb_flush(c_);
        } else if ((e->response_type & 0x7f) == XCB_CONFIGURE_NOTIFY) {
          auto* n = reinterpret_cast<xcb_configure_notify_event_t*>(e);
          if (window_size* w = size_of(n->window)) {
            if (w->painted && (w->width != n->width || w->height != n->height)) ++resized_after_paint_;
            w->width = n->width;
            w->height = n->height;
          }
        } else if ((e->response_type & 0x7f) == damage_event_) {
          auto* n = reinterpret_cast<xcb_damage_notify_event_t*>(e);
          if (window_size* w = size_of(n->drawable)) w->painted = true;
          last = clock_type::now();
          got.push_back({last, n->drawable, n->area.width, n->area.height});
        }
        free(e);
      }
      const auto now = clock_type::now();
      const double left_quiet = first && got.empty() ? quiet_ms : quiet_ms - ms_between(last, now);
      const double left_most = most_ms - ms_between(start, now);
      if (left_quiet <= 0 || left_most <= 0) return got;
      pollfd p{fd, POLLIN, 0};
      ::poll(&p, 1, static_cast<int>(std::max(1.0, std::min(left_quiet, left_most))));
      if (xcb_connection_has_error(c_)) return got;
    }
  }
  // The windows given another size after they were first painted since
  // the last call: each such window is laid out and painted twice.
  int take_resized_after_paint() { return std::exchange(resized_after_paint_, 0); }
  // A key (X keysym), with Alt held when asked; returns when it is sent.
  void key(std::uint32_t keysym, bool alt = false) {
    const xcb_keycode_t k = keycode(keysym), a = keycode(0xffe9 /* Alt_L */);
    if (alt) xcb_test_fake_input(c_, XCB_KEY_PRESS, a, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c_, XCB_KEY_PRESS, k, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c_, XCB_KEY_RELEASE, k, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    if (alt) xcb_test_fake_input(c_, XCB_KEY_RELEASE, a, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(c_);
  }

 private:
  void start_manager() {
    manager_ = spawn({"openbox"}, {"DISPLAY=" + display_});
    if (manager_ <= 0) return;
    // A window mapped before the manager has taken the screen stays unmapped.
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        c_, xcb_intern_atom(c_, 0, std::strlen("_NET_SUPPORTING_WM_CHECK"), "_NET_SUPPORTING_WM_CHECK"), nullptr);
    if (atom == nullptr) return;
    for (int i = 0; i < 300; ++i) {
      xcb_get_property_reply_t* r =
          xcb_get_property_reply(c_, xcb_get_property(c_, 0, root_, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
      const bool up = r != nullptr && xcb_get_property_value_length(r) > 0;
      free(r);
      if (up) break;
      if (::waitpid(manager_, nullptr, WNOHANG) == manager_) {
        manager_ = -1;
        break;
      }
      ::usleep(10000);
    }
    free(atom);
    collect(200, 1000);
  }
  void watch(xcb_window_t window) {
    xcb_damage_create(c_, xcb_generate_id(c_), window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    // Its children too, the window manager's frames among them.
    const std::uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c_, window, XCB_CW_EVENT_MASK, &events);
  }
  xcb_keycode_t keycode(std::uint32_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(c_);
    const int first = setup->min_keycode, count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* map =
        xcb_get_keyboard_mapping_reply(c_, xcb_get_keyboard_mapping(c_, setup->min_keycode, count), nullptr);
    xcb_keycode_t found = 0;
    if (map != nullptr) {
      const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
      for (int k = 0; k < count && found == 0; ++k)
        for (int j = 0; j < map->keysyms_per_keycode; ++j)
          if (syms[k * map->keysyms_per_keycode + j] == keysym) {
            found = static_cast<xcb_keycode_t>(first + k);
            break;
          }
      free(map);
    }
    return found;
  }

  struct window_size {
    std::uint32_t window;
    int width, height;
    bool painted;
  };
  window_size* size_of(std::uint32_t window) {
    auto it = std::find_if(sizes_.begin(), sizes_.end(), [window](const window_size& w) { return w.window == window; });
    return it == sizes_.end() ? nullptr : &*it;
  }
  std::vector<window_size> sizes_;
  int resized_after_paint_ = 0;
  pid_t server_ = -1, manager_ = -1;
  std::string display_;
  xcb_connection_t* c_ = nullptr;
  xcb_window_t root_ = 0;
  int damage_event_ = 0;
};

// The view's pages on this screen (the View window filling the frame); a
// large paint may reach the screen in strips, so a flip's paints are counted
// by the area of its large damage (pages, not the status line, a scroll bar
// or a toolbar button) in views.
constexpr double view_area = 1344.0 * 644.0;
double view_paints(const damage& d) { return d.width >= 100 && d.height >= 100 ? d.width * d.height / view_area : 0.0; }

struct flip {
  double ms;
  double full_paints;
};

struct pass_figures {
  std::vector<flip> flips;
  void print(const char* case_name, const char* pass) const {
    if (flips.empty()) {
      std::printf("%-22s %-14s no flips\n", case_name, pass);
      return;
    }
    std::vector<double> ms;
    int slow = 0;
    double most_paints = 0, paints = 0;
    for (const auto& f : flips) {
      ms.push_back(f.ms);
      slow += f.ms >= 16.0;
      most_paints = std::max(most_paints, f.full_paints);
      paints += f.full_paints;
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-22s %-14s flips %3zu  median %6.2f ms  slowest %6.2f ms  16ms+ %3d  full-view paints/flip %.2f "
                "(most %.2f)\n",
                case_name, pass, flips.size(), ms[ms.size() / 2], ms.back(), slow,
                paints / static_cast<double>(flips.size()), most_paints);
  }
};

constexpr std::uint32_t key_page_down = 0xff56, key_page_up = 0xff55, key_return = 0xff0d, key_escape = 0xff1b;

// One key's flip: from the key to the last damage of its repaint. A flip
// that paints no pages moved nothing (the end of the pages).
flip time_flip(Screen& screen, std::uint32_t key) {
  const auto start = clock_type::now();
  screen.key(key);
  std::vector<damage> got = screen.collect(60, 3000);
  flip f{0.0, 0.0};
  // A window's drawing is reported for the window manager's frames around
  // it as well: the paints are those of the window that drew the most.
  std::vector<std::pair<std::uint32_t, double>> by_window;
  for (const auto& d : got) {
    auto it = std::find_if(by_window.begin(), by_window.end(), [&](const auto& w) { return w.first == d.window; });
    if (it == by_window.end()) it = by_window.insert(by_window.end(), {d.window, 0.0});
    it->second += view_paints(d);
  }
  for (const auto& w : by_window) f.full_paints = std::max(f.full_paints, w.second);
  if (!got.empty()) f.ms = ms_between(start, got.back().at);
  return f;
}

struct program_run {
  pid_t pid = -1;
  double start_ms = 0;
  ~program_run() { stop(pid); }
};

std::vector<std::string> program_environment(const Screen& screen, const fs::path& home) {
  return {"DISPLAY=" + screen.display(),
          "QT_QPA_PLATFORM=xcb",
          "HOME=" + home.string(),
          "XDG_CONFIG_HOME=" + (home / ".config").string(),
          "XDG_DATA_HOME=" + (home / ".local/share").string(),
          "XDG_RUNTIME_DIR=" + (home / "run").string(),
          "VLMLIB="};
}

// Starts a program and waits until its screen has settled: the start's time
// is that of its last paint.
void start_program(Screen& screen, program_run& run, const std::vector<std::string>& args, const fs::path& home) {
  const auto start = clock_type::now();
  run.pid = spawn(args, program_environment(screen, home));
  std::vector<damage> got = screen.collect(800, 20000, true);
  run.start_ms = got.empty() ? 0 : ms_between(start, got.back().at);
}

void end_program(Screen& screen, program_run& run) {
  stop(run.pid);
  screen.collect(150, 2000);
}

// The first start of a fresh home asks for the settings and the organization
// (Done) and for the discount rates its table lacks (Continue, a month at a
// time): answered once, so that the timed starts go straight to the case's
// main list.
void first_start(Screen& screen, const std::string& vlm, const fs::path& file) {
  program_run run;
  start_program(screen, run, {vlm, file.string()}, file.parent_path() / "home");
  for (int i = 0; i < 6; ++i) {
    screen.key('d', true);
    screen.collect(500, 10000);
    screen.key('o', true);
    screen.collect(500, 10000);
  }
  end_program(screen, run);
}

struct view_case {
  std::string name;
  fs::path text;  // the case's text
  int notes;      // notes before the pages (the projection's years, warnings): Enter goes on
};

void time_view(Screen& screen, const view_case& case_of, const std::string& vlm, const std::string& probe,
               const fs::path& file, bool quick) {
  const view_case& c = case_of;
  const std::string save = "'" + probe + "' --save '" + file.string() + "' '" + c.text.string() + "' >/dev/null 2>&1";
  if (std::system(save.c_str()) != 0 || !fs::exists(file)) {
    std::printf("%-22s the case could not be written\n", c.name.c_str());
    return;
  }
  if (!fs::exists(file.parent_path() / "home" / ".config")) first_start(screen, vlm, file);
  program_run run;
  start_program(screen, run, {vlm, file.string()}, file.parent_path() / "home");
  // A case may open with a note (a saved rate that differs from the table's):
  // Continue; the main list takes no Alt+O.
  screen.key('o', true);
  screen.collect(300, 10000);
  screen.key('i', true);  // View, from the main list
  screen.collect(400, 30000);
  for (int i = 0; i < c.notes; ++i) {
    screen.key(key_return);
    screen.collect(400, 30000);
  }
  const int most = quick ? 12 : 400;
  pass_figures down, up;
  for (int i = 0; i < most; ++i) {
    flip f = time_flip(screen, key_page_down);
    if (f.full_paints < 0.5) break;
    down.flips.push_back(f);
  }
  for (std::size_t i = 0; i < down.flips.size(); ++i) {
    flip f = time_flip(screen, key_page_up);
    if (f.full_paints < 0.5) break;
    up.flips.push_back(f);
  }
  down.print(c.name.c_str(), "first showing");
  up.print(c.name.c_str(), "second pass");
  screen.key(key_escape);
  screen.collect(200, 5000);
  end_program(screen, run);
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void time_starts(Screen& screen, const std::string& vlm, const std::string& minimal, const fs::path& scratch,
                 const fs::path& file, int rounds) {
  std::vector<double> ours, plain;
  int resized = 0;
  for (int r = 0; r < rounds; ++r) {
    {
      program_run run;
      start_program(screen, run, {minimal}, scratch / "home");
      if (run.start_ms > 0) plain.push_back(run.start_ms);
      end_program(screen, run);
    }
    {
      program_run run;
      std::vector<std::string> args{vlm};
      if (fs::exists(file)) args.push_back(file.string());
      screen.take_resized_after_paint();
      start_program(screen, run, args, scratch / "home");
      resized += screen.take_resized_after_paint();
      if (run.start_ms > 0) ours.push_back(run.start_ms);
      end_program(screen, run);
    }
  }
  const double a = median(ours), b = median(plain);
  std::printf("start to the main list drawn: %.1f ms; a plain window with a list: %.1f ms; ratio %.2f (median of %d); "
              "windows resized after their first paint %d\n",
              a, b, b > 0 ? a / b : 0.0, rounds, resized);
}
}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  if (quick) ++first;
  if (argc - first < 4) {
    std::fprintf(stderr, "usage: %s [--quick] VLM MINIMAL_WINDOW PROBE CASE_TEXT[:NOTES]...\n", argv[0]);
    return 2;
  }
  const std::string vlm = fs::absolute(argv[first]).string(), minimal = fs::absolute(argv[first + 1]).string(),
                    probe = fs::absolute(argv[first + 2]).string();
  std::vector<view_case> view_cases;
  for (int i = first + 3; i < argc; ++i) {
    // CASE_TEXT:N when the case shows N notes before its pages (else one).
    std::string arg = argv[i];
    int notes = 1;
    if (const auto colon = arg.rfind(':'); colon != std::string::npos && colon + 1 < arg.size() &&
                                           std::isdigit(static_cast<unsigned char>(arg[colon + 1]))) {
      notes = std::atoi(arg.c_str() + colon + 1);
      arg.resize(colon);
    }
    const fs::path text = fs::absolute(arg);
    view_cases.push_back({text.stem().string(), text, notes});
  }
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGTERM, end_children);
  ::signal(SIGINT, end_children);
  Screen screen;
  std::string why;
  if (!screen.start(why)) {
    std::printf("screen benchmark skipped: %s\n", why.c_str());
    return 0;
  }
  std::printf("screen %s %dx%d, %s\n", screen.display().c_str(), screen_width, screen_height,
              screen.managed() ? "openbox" : "no window manager");
  char scratch_name[] = "/tmp/vlm-screen-bench-XXXXXX";
  if (::mkdtemp(scratch_name) == nullptr) return 0;
  const fs::path scratch = scratch_name;
  fs::create_directories(scratch / "home" / "run");
  fs::permissions(scratch / "home" / "run", fs::perms::owner_all);
  for (const auto& c : view_cases) time_view(screen, c, vlm, probe, scratch / (c.name + ".inp"), quick);
  time_starts(screen, vlm, minimal, scratch, scratch / (view_cases.front().name + ".inp"), quick ? 3 : 5);
  std::error_code ignored;
  fs::remove_all(scratch, ignored);
  return 0;
}
