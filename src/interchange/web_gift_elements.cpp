#include "interchange/web_gift_elements.h"

#include "interchange/interchange_file.h"

void write_gift_list(std::int16_t, std::int16_t) {
  xml_open_element("giftlists");
  xml_close_element("giftlists");
}

std::int16_t check_option_convertible(int, std::int16_t, std::int16_t) { return 1; }

double part_principal(int, std::int16_t) { return 0.0; }
double part_cost_basis(int, std::int16_t) { return 0.0; }
