#pragma once
// The tax settings as the program ships them: read from the source tree's
// data folder as the installed one, through a configuration folder that has
// no tax.ini of its own; the program's folders are put back afterwards.
#include <filesystem>
#include <string>

#include "config/config.h"
#include "config/settings_files.h"
#include "config/tax_settings.h"

inline void read_shipped_tax_settings(const std::filesystem::path& empty_config_folder) {
  const std::string kept_config = config_path, kept_installed = installed_data_path;
  config_path = empty_config_folder.string();
  installed_data_path = VLM_INSTALLED_DATA_DIR;
  reset_tax_settings();
  read_tax_ini();
  config_path = kept_config;
  installed_data_path = kept_installed;
}
