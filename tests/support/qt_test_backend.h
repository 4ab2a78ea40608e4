#pragma once
// The real Qt backend on the offscreen platform, as the tests that drive
// windows use it: the process exit throws, the bell is counted, and a
// scripted person may feed the form loops. Each test executable derives what
// it records more and keeps one of them for the whole process (one
// QApplication a process).
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <cstdio>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/qt/qt_backend.h"
#include "support/fake_backend.h"

class QtTestBackend : public platform::QtBackend {
 public:
  using QtBackend::QtBackend;
  int beeps = 0;
  [[noreturn]] void exit_process(int code) override { throw ProcessExit{code}; }
  void beep() override { ++beeps; }
  // Notes of typed letters replaced by their nearest ones, kept instead of
  // shown; the note is given once a run, so a test that looks for it starts
  // the run's count again.
  std::vector<std::string> letter_notices;
  void replaced_letters_notice(const std::string& text) override { letter_notices.push_back(text); }
  void forget_letter_notices() {
    letter_notices.clear();
    replaced_letters_told = false;
  }

  // A scripted person: while `scripted` is set, each step (typing, clicking)
  // runs only when every message of the steps before it has been taken from
  // the queue, so a form loop meets the input in the order a person gives it.
  // A loop still waiting when the script has run out is a failing test: it
  // gets the end of the queue (and the form an Escape), and after a few of
  // those the test is stopped.
  bool scripted = false;
  std::deque<std::function<void()>> script;
  int idle_ends = 0;
  bool get_message(platform::Message& message) override {
    if (scripted) {
      for (;;) {
        platform::Message waiting;
        if (peek_message(waiting, false)) break;
        if (script.empty()) {
          if (++idle_ends > 3) throw std::runtime_error("the form loop waits for input the script does not give");
          ADD_FAILURE() << "the form loop waits for input after the script ended";
          message = platform::Message{};
          message.message = platform::WM_QUIT;
          return false;
        }
        auto step = std::move(script.front());
        script.pop_front();
        step();
      }
    }
    return QtBackend::get_message(message);
  }

  // What the scripted person does.
  // The widget that has the keyboard: the control in focus, else the window on top.
  QWidget* focused_widget() {
    if (platform::Handle h = focus(); h != 0)
      if (auto* w = static_cast<QWidget*>(widget_of(h))) return w;
    return static_cast<QWidget*>(widget_of(active_child()));
  }
  void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    script.push_back([this, key, modifiers] { QTest::keyClick(focused_widget(), key, modifiers); });
  }
  // One key at a time, each after the one before was handled.
  void type(const std::string& text) {
    for (char c : text) script.push_back([this, c] { QTest::keyClick(focused_widget(), c); });
  }
  // Text in any script: a letter beyond ASCII comes, as from a keyboard of
  // its language, as a key with no code of its own and the letter as its text.
  void type_text(const QString& text) {
    for (QChar c : text)
      script.push_back([this, c] {
        if (c.unicode() < 0x80)
          QTest::keyClick(focused_widget(), static_cast<char>(c.unicode()));
        else
          QTest::sendKeyEvent(QTest::Click, focused_widget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
      });
  }
  // The control is looked up when the click is due: it may not exist before.
  void click(std::function<platform::Handle()> control) {
    script.push_back([this, control = std::move(control)] {
      QTest::mouseClick(static_cast<QWidget*>(widget_of(control())), Qt::LeftButton);
    });
  }
  void then(std::function<void()> step) { script.push_back(std::move(step)); }
};

// The backend of a test process, made at its first use and kept to the end
// of the process: Qt must not be torn down among the statics.
template <class B>
B& process_backend(const char* process_name) {
  static char name[64] = {};
  static int argc = 1;
  static char* argv[] = {name, nullptr};
  static B* qt = [process_name] {
    std::snprintf(name, sizeof name, "%s", process_name);
    return new B(argc, argv);
  }();
  return *qt;
}
