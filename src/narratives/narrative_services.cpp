#include "narratives/narrative_services.h"

#include <algorithm>

#include "calc/reserve_value.h"
#include "case/case_records.h"
#include "narratives/narrative_interpreter.h"
#include "shell/messages.h"

std::int16_t any_gender_blank() {
  if (!case_lists_exist()) return 0;
  const int lives = std::clamp<int>(agelist->num_lives, 0, MAX_LIVES);
  for (int k = 0; k < lives; ++k)
    if (new53list->gender[k] == 0) return 1;
  return 0;
}

void install_narrative_hooks() {
  reserve_hooks().any_gender_blank = [] { return any_gender_blank() != 0; };
  register_narrative_page();
}
