/*
 * Treats the nine parallel organization arrays of the configuration as one record per index:
 * reading, writing, appending and erasing touch all nine together. Appending goes through
 * organization_at and put_organization, and both appending and deleting bring num_orgs in the
 * header up to date.
 */
#include "setup/organization_records.h"

#include <cstdio>

// The order of the initializers is the order of the members in organization_copy.
organization_copy organization_at(const configuration_t& c, std::size_t i) {
  return {c.charity_rec[i], c.org_info[i],    c.org_info_53[i], c.org_info_60[i], c.org_info_61[i],
          c.org_info_62[i], c.org_info_66[i], c.org_info_70[i], c.org_info_72[i]};
}

void put_organization(configuration_t& c, std::size_t i, const organization_copy& from) {
  // Saved because the assignment of the whole record overwrites it.
  const char letter = c.charity_rec[i].letter;
  c.charity_rec[i] = from.charity;
  c.charity_rec[i].letter = letter;
  c.org_info[i] = from.info;
  c.org_info_53[i] = from.info_53;
  c.org_info_60[i] = from.info_60;
  c.org_info_61[i] = from.info_61;
  c.org_info_62[i] = from.info_62;
  c.org_info_66[i] = from.info_66;
  c.org_info_70[i] = from.info_70;
  c.org_info_72[i] = from.info_72;
}

std::size_t append_organization(configuration_t& c) {
  const std::size_t n = c.organization_count();
  // A copy by value, so the resize below can move the arrays. At least one organization has to
  // exist.
  organization_copy first = organization_at(c, 0);
  first.charity.heading = {""};
  c.resize_organizations(n + 1);
  // Set before put_organization, which keeps the letter it finds.
  c.charity_rec[n].letter = 0;
  put_organization(c, n, first);
  c.config_header.num_orgs = static_cast<std::int16_t>(n + 1);
  return n;
}

namespace {
template <class T>
void erase_at(std::vector<T>& v, std::size_t i) {
  // An array too short to hold this index is left as it is.
  if (i < v.size()) v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
}
}  // namespace

bool delete_organization(configuration_t& c, std::size_t index, std::int16_t& case_organization, bool& case_changed) {
  case_changed = false;
  const std::size_t n = c.organization_count();
  if (n < 2 || index >= n) return false;
  // The first bytes stay where they are: only the organizations move.
  std::vector<char> letters;
  for (const auto& r : c.charity_rec) letters.push_back(r.letter);
  erase_at(c.charity_rec, index);
  erase_at(c.org_info, index);
  erase_at(c.org_info_53, index);
  erase_at(c.org_info_60, index);
  erase_at(c.org_info_61, index);
  erase_at(c.org_info_62, index);
  erase_at(c.org_info_66, index);
  erase_at(c.org_info_70, index);
  erase_at(c.org_info_72, index);
  // `letters` has one element more than there are records now; the last one is dropped.
  for (std::size_t i = 0; i < c.charity_rec.size(); ++i) c.charity_rec[i].letter = letters[i];
  c.config_header.num_orgs = static_cast<std::int16_t>(n - 1);
  // The case keeps its organization: one after the removed one is now a
  // place further up. A case whose own organization was removed takes the
  // one that moved into its place, or the new last one.
  const auto count = static_cast<std::int16_t>(n - 1);
  // With three organizations and index 1 removed, a case at 2 goes to 1 and one at 0 stays. With
  // index 2 removed, a case at 2 is past the end and goes to 1.
  std::int16_t at = case_organization;
  if (at > static_cast<std::int16_t>(index)) --at;
  if (at >= count) at = static_cast<std::int16_t>(count - 1);
  if (at < 0) at = 0;
  case_changed = at != case_organization;
  case_organization = at;
  return true;
}

std::string organization_item(const configuration_t& c, std::size_t index) {
  const text_list& heading = c.charity_rec[index].heading;
  char text[120];
  std::snprintf(text, sizeof text, "%d) %s", static_cast<int>(index + 1),
                heading.empty() ? "(Blank Charity Heading)" : heading.front().c_str());
  return text;
}
