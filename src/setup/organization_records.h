#pragma once
// The organizations of the configuration as one unit: each is the entry of
// one index in the nine parallel organization arrays. Adding copies the first
// organization; removing moves the later ones down a place.
#include <cstddef>
#include <cstdint>
#include <string>

#include "config/config.h"

// One organization's nine records, copied out of the arrays.
struct organization_copy {
  charity_rec_t charity;
  org_info_t info;
  org_info_53_t info_53;
  org_info_60_t info_60;
  org_info_61_t info_61;
  org_info_62_t info_62;
  org_info_66_t info_66;
  org_info_70_t info_70;
  org_info_72_t info_72;
};
organization_copy organization_at(const configuration_t& c, std::size_t index);
// Puts every field of `from` into organization `index`; the first byte of
// its charity record stays the one of that place.
void put_organization(configuration_t& c, std::size_t index, const organization_copy& from);

// Appends a copy of organization 1 whose heading is one empty line; returns
// its index.
std::size_t append_organization(configuration_t& c);

// Removes organization `index` (never the only one: false then, nothing
// changes). `case_organization` is the case's organization index; it is
// changed so that it names the same organization as before where that one is
// still there, and the organization that took the removed one's place (or the
// new last one) when the case's own was removed. True in `case_changed` when
// the case's index changed.
bool delete_organization(configuration_t& c, std::size_t index, std::int16_t& case_organization, bool& case_changed);

// "%d) %s": the list item of organization `index`.
std::string organization_item(const configuration_t& c, std::size_t index);
