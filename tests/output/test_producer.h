#pragma once
// A small page producer that writes every kind of line of the line writer,
// and a driver that runs it as pagination does: counted with output
// suppressed, then rendered page by page with only the wanted page written.
// Shared by the tests and the benchmark.
#include <cstdint>
#include <cstdio>
#include <functional>

#include "platform/fake_surface.h"

// Every field mode, rows, rules of 10 columns, column headings, each
// double_spread kind and align_double kind, then `body_rows` rows of values.
void test_producer(int body_rows);

// Sets up a fresh output on the fixed-metric surface: letter paper, portrait,
// the built-in presentation settings, zoom 1, the base font and the metrics.
void begin_test_output(std::int16_t device, std::FILE* file, platform::FakeSurface& surface);
// Counts the producer's pages, then writes them to the device (for devices 4
// to 6 the caller opens and closes the document). Returns the page count.
int write_test_document(const std::function<void()>& producer);
