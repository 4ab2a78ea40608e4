#include "pages/estate_flow_diagrams.h"

std::int16_t estate_plan_diagram(std::int16_t, std::int16_t, std::int16_t) { return 0; }
std::int16_t two_estate_plan_diagram(std::int16_t, std::int16_t, std::int16_t) { return 0; }
std::int16_t two_estate_replacement_diagram(std::int16_t, std::int16_t, std::int16_t) { return 0; }
std::int16_t bequest_to_charity_diagram(std::int16_t, std::int16_t, std::int16_t) { return 0; }
std::int16_t simple_will_heir_diagram(std::int16_t, std::int16_t, std::int16_t) { return 0; }
void append_bequest_distribution(std::string&, int) {}
void heir_replacement_results(int, int, int, int, int) {}
void couple_replacement_results(int, int, int, int, int) {}
void heir_replacement_how_it_works(int, int, int, int, int, int) {}
void couple_replacement_how_it_works(int, int, int, int, int, int) {}
