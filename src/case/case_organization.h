#pragma once
// The organization a case is prepared for, as the configuration's tables kept
// per organization hold it.
#include <cstddef>
#include <vector>

#include "case/case_records.h"

// The case's organization's entry in one of those tables (entry i belongs to
// organization i): an empty entry when no case exists or its organization
// index is outside the table.
template <class T>
const T& case_organization_entry(const std::vector<T>& records) {
  static const T none{};
  const int i = totlist != nullptr ? totlist->head_save : -1;
  return i >= 0 && i < static_cast<int>(records.size()) ? records[static_cast<std::size_t>(i)] : none;
}
