#pragma once
// The one Qt backend (and QApplication) of the platform test process.
#include "platform/qt/qt_backend.h"

platform::QtBackend& shared_qt_backend();
