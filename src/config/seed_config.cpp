// Writes the configuration of a fresh installation, "vlmw32.dat" from the
// built-in defaults, into the folder given. With the folder of the installed
// settings files it also counts the rate tables they list, so that the first
// start does not take them for newly installed ones, and takes in every month
// of the installed "afr.ini", so that the first start finds its discount-rate
// table current with the rate file shipped beside it. It asks to save the
// inputs before exit.
#include <cstdio>

#include "config/config.h"
#include "config/discount_rates.h"
#include "config/gar_list.h"
#include "config/settings_files.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: vlm_seed_config FOLDER [SETTINGS_FOLDER]\n");
    return 2;
  }
  configuration_t c = builtin_configuration();
  // A fresh installation asks to save the case before exit, so nothing typed
  // is lost; the built-in default stays for configurations of older versions.
  c.config_42.prompt_save_inputs = 1;
  if (argc == 3) {
    config_path = std::string(argv[2]) + "/";
    c.config_51.num_gar_tables = static_cast<std::int16_t>(read_gar_file_list(0, 0, 0));
    free_gar_file_list();
  }
  set_configuration(std::move(c));
  if (argc == 3) {
    // The built-in months first, as the reader installs them, then the same
    // merge the program runs at start-up, without its message. It must end at
    // the file's last month: a damaged or off-grid rate file fails the build
    // rather than ship a seed behind its rate file.
    install_builtin_irs_rates();
    int status = AFR_RATE;
    merge_discount_rates(0, status);
    if (status == AFR_RATE || status == AFR_BAD_FILE) {
      std::fprintf(stderr, "vlm_seed_config: %safr.ini could not be merged whole (status %d, %d months)\n",
                   config_path.c_str(), status, irs_rate_count());
      return 1;
    }
  }
  return write_configuration_file(argv[1]) ? 0 : 1;
}
