#pragma once
// Word rules of the narratives a donor reads, signs or files with a tax
// return, checked on the printed pages:
// - no "the amount of the gift is": a summary lists only what was given, as
//   the amount transferred (Reg. 1.170A-13(f));
// - no date or age left blank ("begin on .", "made on ,", "at age 0");
// - what says a trust does not qualify gives it no deduction figure in that
//   sentence or the two after it (section 664(d)); a gift annuity that is
//   not a qualified one keeps its deduction (section 170, Reg. 1.1011-2);
// - where the figures pages say an option fails a qualification test, the
//   narratives say so too.
#include <regex>
#include <string>
#include <vector>

// What is wrong with one narrative paragraph, each fault a short text.
inline std::vector<std::string> narrative_paragraph_faults(const std::string& paragraph) {
  std::vector<std::string> faults;
  if (paragraph.find("the amount of the gift is") != std::string::npos)
    faults.emplace_back("an amount of the gift for an option, not the amount transferred");
  static const std::regex blank_date(R"(\b(begin|begins|made|beginning) on\s*([.,;:)]|$))");
  if (std::regex_search(paragraph, blank_date)) faults.emplace_back("a date left blank");
  static const std::regex blank_age(R"(\bages? 0\b)");
  if (std::regex_search(paragraph, blank_age)) faults.emplace_back("an age of 0");
  // The sentence that says so and the two after it, the rest of what is
  // said of that option.
  for (std::size_t at = paragraph.find("does not qualify"); at != std::string::npos;
       at = paragraph.find("does not qualify", at + 1)) {
    std::size_t end = at;
    for (int sentences = 0; sentences < 3 && end != std::string::npos; ++sentences) end = paragraph.find(". ", end + 1);
    if (paragraph.substr(at, end == std::string::npos ? std::string::npos : end - at).find("deduction is $") !=
        std::string::npos)
      faults.emplace_back("a deduction for an option that does not qualify");
  }
  return faults;
}

// Whether a figures page's text says an option as figured fails a
// qualification test (the warnings under the calculation sheets).
inline bool figures_say_an_option_fails(const std::string& text) {
  for (const char* warning :
       {"does not qualify as a CRT", "would not qualify for charitable tax benefits",
        "would also not qualify for charitable tax benefits", "To qualify, a lower payment rate will be required"})
    if (text.find(warning) != std::string::npos) return true;
  return false;
}

// The narratives' words for such an option: a trust gets no charitable tax
// benefits, a gift annuity is no qualified gift annuity (its deduction
// stands).
inline bool narratives_say_an_option_fails(const std::string& text) {
  return text.find("does not qualify for charitable tax benefits") != std::string::npos ||
         text.find("is not a qualified charitable gift annuity") != std::string::npos;
}
